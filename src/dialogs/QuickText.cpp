#include "dialogs/QuickText.h"

#include <algorithm>

#include "document/DocData.h"
#include "document/DocEdit.h"
#include "document/DocViewIface.h"
#include "foundation/UtilText.h"

namespace {

// The matches of the last completion; only one popup exists at a time.
std::vector<std::string> g_quickTextMatches;

constexpr const char* kUndoStep = "Quick Text";

int CompareNoCase(const std::string& a, const std::string& b)
{
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        const unsigned char x = static_cast<unsigned char>(UpperChar(a[i]));
        const unsigned char y = static_cast<unsigned char>(UpperChar(b[i]));
        if (x != y)
            return x < y ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : a.size() < b.size() ? -1 : 1;
}

bool EndsWord(unsigned char c) { return c < 0x20 || IsWordSeparator(c); }

bool MayComplete(CDocData& note, bool activePane)
{
    IDocEditHost& host = GetDocEditHost();
    return activePane && GetDocViewLink().IsInEditMode(&note) && !host.IsActiveElementReadOnly() &&
           !note.GetReadOnlySource() && !note.IsInEncryptedText(note.GetCaret());
}

void InsertAtCaret(CDocData& note, const std::string& text)
{
    note.BeginUndoStep(kUndoStep, false);
    note.ReplaceSelection(text);
    note.EndTypingStep(true);
    note.SetChanged(true, true);
}

} // namespace

bool QuickTextMatches(const std::string& quickText, const std::string& prefix)
{
    return prefix.size() < quickText.size() && CompareNoCase(quickText.substr(0, prefix.size()), prefix) == 0;
}

void BuildQuickTextList(const std::string& source, const std::string& prefix)
{
    g_quickTextMatches.clear();
    std::string line;
    auto take = [&] {
        if (QuickTextMatches(line, prefix))
            g_quickTextMatches.push_back(line);
        line.clear();
    };
    for (char c : source) {
        if (c == '\r')
            continue;
        if (c == '\n')
            take();
        else
            line += c;
    }
    take();
}

void RefineQuickTextList(const std::string& prefix)
{
    std::erase_if(g_quickTextMatches, [&](const std::string& text) { return !QuickTextMatches(text, prefix); });
}

const std::vector<std::string>& GetQuickTextMatches() { return g_quickTextMatches; }

std::vector<std::string> SortedQuickTextMatches()
{
    std::vector<std::string> sorted = g_quickTextMatches;
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const std::string& a, const std::string& b) { return CompareNoCase(a, b) < 0; });
    return sorted;
}

void GetQuickTextPrefix(CDocData& note, std::string& text, int32_t& start)
{
    const std::string& t = note.GetTextRef();
    if (note.HasSelection()) {
        start = note.GetSelectionStart();
        const int32_t end = note.GetSelectionEnd();
        text = t.substr(static_cast<size_t>(start), static_cast<size_t>(end - start));
        note.ClearSelection();
        note.SetCaret(end);
        return;
    }
    const int32_t caret = std::clamp<int32_t>(note.GetCaret(), 0, static_cast<int32_t>(t.size()));
    start = caret;
    while (start > 0 && !EndsWord(static_cast<unsigned char>(t[static_cast<size_t>(start - 1)])))
        --start;
    text = t.substr(static_cast<size_t>(start), static_cast<size_t>(caret - start));
}

QuickTextOutcome CompleteQuickText(CDocData& note, bool activePane, const std::string& source, std::string& prefix,
                                   int32_t& start)
{
    if (!MayComplete(note, activePane))
        return QuickTextOutcome::Refused;
    GetQuickTextPrefix(note, prefix, start);
    if (prefix.empty())
        return QuickTextOutcome::Nothing;
    BuildQuickTextList(source, prefix);
    if (g_quickTextMatches.empty())
        return QuickTextOutcome::NoMatch;
    if (g_quickTextMatches.size() > 1)
        return QuickTextOutcome::Offer;
    InsertAtCaret(note, g_quickTextMatches.front().substr(prefix.size()));
    return QuickTextOutcome::Completed;
}

QuickTextOutcome StartQuickText(CDocData& note, bool activePane, const std::string& source, char character,
                                std::string& prefix, int32_t& start)
{
    if (!MayComplete(note, activePane))
        return QuickTextOutcome::Refused;
    start = note.HasSelection() ? note.GetSelectionStart() : note.GetCaret();
    note.OnChar(static_cast<unsigned char>(character));
    prefix.assign(1, character);
    BuildQuickTextList(source, prefix);
    return g_quickTextMatches.empty() ? QuickTextOutcome::NoMatch : QuickTextOutcome::Offer;
}

bool TypeQuickTextChar(CDocData& note, std::string& prefix, char character)
{
    note.OnChar(static_cast<unsigned char>(character));
    prefix += character;
    RefineQuickTextList(prefix);
    return !g_quickTextMatches.empty();
}

bool EraseQuickTextChar(CDocData& note, std::string& prefix, const std::string& source)
{
    if (prefix.empty())
        return false;
    const int32_t caret = note.GetCaret();
    prefix.pop_back();
    if (caret > 0) {
        note.BeginUndoStep(kUndoStep, false);
        note.DeleteRange(caret - 1, caret - 1, 0);
        note.EndTypingStep(true);
        note.SetChanged(true, true);
    }
    if (prefix.empty())
        return false;
    BuildQuickTextList(source, prefix);
    return true;
}

void AcceptQuickText(CDocData& note, int32_t start, const std::string* chosen)
{
    const int32_t caret = note.GetCaret();
    note.BeginUndoStep(kUndoStep, false);
    note.DropSelection();
    if (start >= 0 && start < caret)
        note.DeleteRange(start, caret - 1, 0);
    if (chosen && !chosen->empty())
        note.ReplaceSelection(*chosen);
    note.EndTypingStep(true);
    note.SetChanged(true, true);
}

void FitPopupToScreen(int caretX, int lineTop, int lineHeight, int width, int height, int screenWidth,
                      int screenHeight, int& x, int& y)
{
    x = caretX + width > screenWidth ? screenWidth - width : caretX;
    y = lineTop + lineHeight + height > screenHeight ? lineTop - height : lineTop + lineHeight;
}
