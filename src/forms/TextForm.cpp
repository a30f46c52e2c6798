/*
 * Turns a note whose text marks its input places, such as "City [Rome]", into a form of text
 * fields. SplitTextForm chooses one marker for the whole text and walks from marker to marker,
 * finding positions in a masked copy and cutting the pieces from the real text, so commands inside
 * them survive. ConvertTextFormToForm then makes one field of each piece, in text order.
 */
#include "forms/TextForm.h"

#include <algorithm>
#include <memory>
#include <new>

#include "document/DocData.h"
#include "document/DocTextUtil.h"
#include "forms/FieldData.h"
#include "forms/FormData.h"
#include "foundation/RtfString.h"
#include "foundation/UtilText.h"
#include "topics/TopicsHost.h"
#include "topics/Undo.h"

namespace {

constexpr int kFieldWidth = 20;
constexpr int kFieldHeight = 2;
constexpr size_t npos = std::string::npos;

// The text with every byte of its commands made a command byte, so that searches for markers,
// blanks and line ends see only visible text.
std::string MaskCommands(const std::string& text)
{
    // The mask keeps the text's length, so a position found in one is valid in the other.
    std::string mask = text;
    for (int32_t i = 0; i < int32_t(text.size());) {
        if (text[size_t(i)] != kCmdStart) {
            ++i;
            continue;
        }
        const int32_t n = std::min(DocText::CmdLen(text, i), int32_t(text.size()) - i);
        std::fill_n(mask.begin() + i, n, kCmdStart);
        i += n;
    }
    return mask;
}

// For a marker without a partner, such as ':', the value ends at the next caption, a line end or
// the end of the text.
char ClosingOf(char marker)
{
    switch (marker) {
    case '(': return ')';
    case '<': return '>';
    case '[': return ']';
    case '{': return '}';
    default: return 0; // never closed
    }
}

std::string Trimmed(const std::string& text)
{
    size_t from = 0, to = text.size();
    while (from < to && IsSpaceOrTab(text[from]))
        ++from;
    while (to > from && IsSpaceOrTab(text[to - 1]))
        --to;
    return text.substr(from, to - from);
}

// Expects the mask; in the raw text the inner bytes of commands would count as visible.
bool HasVisibleText(const std::string& mask, size_t from, size_t to)
{
    for (size_t i = from; i < to; ++i)
        if (!IsSpaceOrTab(mask[i]) && mask[i] != '\r' && mask[i] != '\n' && mask[i] != kCmdStart)
            return true;
    return false;
}

} // namespace

std::vector<CTextFormField> SplitTextForm(const std::string& source, char locating)
{
    std::string text = source;
    while (!text.empty() && text.back() == kEndMarker)
        text.pop_back();
    const std::string mask = MaskCommands(text);
    // A line end, blank or command byte cannot stand for a field.
    auto canMark = [](char c) {
        return c != 0 && c != '\r' && c != '\n' && !IsSpaceOrTab(c) && c != kCmdStart && c != kCmdEnd;
    };
    char marker = 0;
    // The first candidate that occurs in visible text wins, the caller's before '[' and '<'; the
    // others are then ordinary text.
    for (char candidate : {locating, '[', '<'})
        if (canMark(candidate) && mask.find(candidate) != npos) {
            marker = candidate;
            break;
        }
    std::vector<CTextFormField> fields;
    // Without a marker the whole text becomes one label, and a blank text gives no entries.
    if (marker == 0) {
        if (HasVisibleText(mask, 0, text.size()))
            fields.push_back({true, std::string(), text});
        return fields;
    }
    const char closing = ClosingOf(marker);
    size_t pos = 0;
    for (size_t at = mask.find(marker); at != npos; at = mask.find(marker, pos)) {
        // The lines before the marker's line are a label; the rest of its line is the caption.
        size_t lineStart = pos;
        if (const size_t cr = mask.rfind('\r', at); cr != npos && cr >= pos) {
            if (HasVisibleText(mask, pos, cr))
                fields.push_back({true, std::string(), text.substr(pos, cr - pos)});
            lineStart = cr + 1;
        }
        const std::string caption = Trimmed(text.substr(lineStart, at - lineStart));
        pos = at + 1;

        const size_t next = mask.find(marker, pos);
        const size_t close = closing ? mask.find(closing, pos) : npos;
        size_t valueEnd = text.size();
        size_t restStart = text.size();
        // The last value may run over several lines, up to its closing sign or the end of the
        // text.
        if (next == npos) {
            if (close != npos)
                valueEnd = close;
        } else if (close != npos && close < next) {
            // "City [Rome] Zip [00100]" gives City with "Rome"; the walk resumes after ']', so the
            // next caption is "Zip".
            valueEnd = close;
            restStart = close + 1;
        } else if (const size_t lineEnd = mask.find('\r', pos); lineEnd == npos || lineEnd > next) {
            // The next marker's caption is the word before it on this line.
            size_t word = next;
            while (word > pos && IsSpaceOrTab(mask[word - 1]))
                --word;
            while (word > pos && !IsSpaceOrTab(mask[word - 1]))
                --word;
            valueEnd = restStart = word;
        } else {
            // The value reaches to the last line end before the next marker: in "Note: a\rb\rAge:
            // 7" it is "a\rb".
            valueEnd = mask.rfind('\r', next);
            restStart = valueEnd + 1;
        }
        fields.push_back({false, caption, Trimmed(text.substr(pos, valueEnd - pos))});
        pos = restStart;
    }
    return fields;
}

CFormData* ConvertTextFormToForm(CDocData& note)
{
    // Null is returned for a note without this flag, and also when memory or an insertion fails;
    // otherwise the caller owns the form.
    if (!(note.GetDocFlags() & DOCF_TEXT_FORMS))
        return nullptr;
    note.EnsureTextLoaded();
    const std::vector<CTextFormField> fields =
        SplitTextForm(note.GetTextRef(), TopicsHost().settings.Get().GetFieldCharacter());
    CUndoSuspender quiet;
    std::unique_ptr<CFormData> form(new (std::nothrow) CFormData);
    if (!form)
        return nullptr;
    // The qualified call copies only the element part of the note, not its text.
    form->CElementData::CopyFrom(note, false, true);
    for (const CTextFormField& entry : fields) {
        std::unique_ptr<CStringField> field(new (std::nothrow) CStringField);
        if (!field)
            return nullptr;
        // Labels become the same kind of field, with an empty caption.
        field->InsertIntoForm(nullptr, entry.caption, kFieldWidth, kFieldHeight, 0);
        field->SetText(entry.text, false);
        // Index 0 is the form's bottom line: each field goes below the ones before.
        if (form->InsertChild(0, field.get(), false) < INSERT_NO_SELECTOR_ROOM)
            return nullptr;
        // Released only after a successful insertion, when the form owns the field; on failure the
        // pointer still deletes it.
        field.release();
    }
    return form.release();
}
