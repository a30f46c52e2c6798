// Keyword tables and the colouring of a note's text.
#include "document/DocKeywords.h"

#include <algorithm>
#include <cstdio>

#include "document/DocCmd.h"
#include "document/DocData.h"
#include "elements/SearchKey.h"
#include "document/DocText.h"
#include "document/DocUndo.h"
#include "document/DocViewIface.h"

namespace {

// Marks keywords in a note by writing font commands around them. PrepareKeywords turns the user's
// list into a searchable string and a colour for each position in it. ColorizeText copies a text
// word by word, following the font in effect and the caret, and Colorize puts the result into the
// note as one undo step. The position answered by Find links the parts: it is the key to the
// colour and the entry collected in found.
constexpr int kKeywordColors[] = {9, 2, 12, 5, 6};

char ColorLetterOf(int index)
{
    // Index 0 is A, so 9 gives J and 2 gives C. Indexes 24 and 25 keep their letters Y and Z;
    // others are held within A to P, so 20 gives P.
    char letter = static_cast<char>('A' + index);
    if (letter == 'Y' || letter == 'Z')
        return letter;
    return std::clamp(letter, 'A', 'P');
}

} // namespace

int32_t CKeywordTable::Find(const std::string& upperWord) const
{
    // An empty word would search for two blanks in a row and could hit a double blank in the
    // user's list.
    if (upperWord.empty())
        return -1;
    // The blanks on both sides make this a whole-word match: FOR is not found inside FORMAT. A
    // keyword listed twice is found at its first place.
    const size_t at = prepared.find(" " + upperWord + " ");
    return at == std::string::npos ? -1 : static_cast<int32_t>(at);
}

bool CKeywordTable::IsWordChar(char c) const
{
    return IsCodePageAlnum(c) || (c != '\0' && separators.find(c) != std::string::npos);
}

CKeywordTable PrepareKeywords(const std::string& keywordText)
{
    CKeywordTable table;
    for (char c : keywordText)
        if (!IsCodePageAlnum(c) && c != ' ' && table.separators.find(c) == std::string::npos)
            table.separators += c;
    table.prepared = " ";
    for (char c : keywordText)
        table.prepared += UpperCodePageChar(c);
    table.prepared += ' ';
    int n = 0;
    // A keyword starts where a blank is followed by something else, so double blanks and the
    // closing one get no entry. "if #include" becomes " IF #INCLUDE " with colour 9 at position 0
    // and 2 at position 3; a sixth keyword takes 9 again.
    for (size_t i = 0; i + 1 < table.prepared.size(); ++i)
        if (table.prepared[i] == ' ' && table.prepared[i + 1] != ' ')
            table.colors[static_cast<int32_t>(i)] = kKeywordColors[n++ % 5];
    return table;
}

bool ColorizeText(const std::string& text, const CKeywordTable& table, std::string& out, std::set<int32_t>* found,
                  int32_t* caret)
{
    out.clear();
    out.reserve(text.size() + text.size() / 8);
    std::string font = kDefaultFontCommand; // the font in effect
    int32_t newCaret = caret ? *caret : -1;
    const auto at = [&](size_t i) {
        if (caret && static_cast<int32_t>(i) == *caret)
            newCaret = static_cast<int32_t>(out.size());
    };
    bool changed = false;
    const size_t n = text.size();
    size_t i = 0;
    while (i < n) {
        const char c = text[i];
        if (c == kCmdStart) {
            at(i);
            const int32_t length = CommandLength(std::string_view(text).substr(i));
            // A command is copied whole, so that its letters are not taken for a keyword. Where no
            // length can be told, one byte is copied, which keeps the loop moving.
            const size_t step = length > 0 ? static_cast<size_t>(length) : 1;
            const std::string command = text.substr(i, step);
            if (length > 0 && command.size() > 1 && command[1] == 'F' && IsValidFontCommand(command))
                font = command;
            out += command;
            i += step;
            continue;
        }
        if (!table.IsWordChar(c)) {
            at(i);
            out += c;
            ++i;
            continue;
        }
        size_t j = i;
        std::string upper;
        while (j < n && table.IsWordChar(text[j]))
            upper += UpperCodePageChar(text[j++]);
        const int32_t k = table.Find(upper);
        // Moved on below if a font command goes in before the word, so that a caret in the word
        // keeps its distance from the word's first letter.
        size_t wordStart = out.size();
        if (k >= 0) {
            if (found)
                found->insert(k);
            const auto color = table.colors.find(k);
            const char letter = ColorLetterOf(color == table.colors.end() ? 9 : color->second);
            // Compared with the font in effect, which is the default one until the text brings a
            // valid font command.
            if (FontCmdGetColorLetter(font) != letter) {
                std::string colored = font;
                FontCmdSetColorLetter(colored, letter, false);
                out += colored;
                wordStart = out.size();
                out.append(text, i, j - i);
                out += font;
                changed = true;
            } else {
                out.append(text, i, j - i);
            }
        } else {
            out.append(text, i, j - i);
        }
        if (caret && *caret >= static_cast<int32_t>(i) && *caret < static_cast<int32_t>(j))
            newCaret = static_cast<int32_t>(wordStart) + (*caret - static_cast<int32_t>(i));
        i = j;
    }
    at(i);
    if (caret)
        *caret = newCaret;
    return changed;
}

std::string UniqueKeywordsCaption(const std::string& caption, int count)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, " (%i unique keywords)", count);
    return caption + buffer;
}

void CDocData::Colorize(const CKeywordTable& table, std::set<int32_t>* found)
{
    if (IsReadOnly(true))
        return;
    EnsureBodyLoaded();
    if (m_strText.size() < 2)
        return;
    std::string colored;
    int32_t caret = m_nCaret;
    // When nothing was recoloured the note gets no undo step and no change mark, though found has
    // been filled all the same.
    if (!ColorizeText(m_strText, table, colored, found, &caret) || colored.size() < 2 || colored.back() != kEndMarker)
        return;
    BeginUndoStep("Colorize", false);
    {
        CElementAutoLock lock(this);
        // The last position is inclusive and the end marker stays out on both sides: a text of 10
        // bytes recoloured to 24 has its bytes 0 to 8 replaced by 23 new ones.
        ReplaceRange(0, static_cast<int32_t>(m_strText.size()) - 2, colored.data(),
                     static_cast<int32_t>(colored.size()) - 1);
        // The anchor is not carried through the rewrite as the caret is, so the selection is
        // dropped.
        m_nAnchor = -1;
        SetCaret(std::clamp(caret, 0, static_cast<int32_t>(m_strText.size()) - 1));
    }
    NotifyTextChange(0, static_cast<int32_t>(m_strText.size()) - 1, false);
    SetChanged(true, true);
    EndTypingStep(true);
}
