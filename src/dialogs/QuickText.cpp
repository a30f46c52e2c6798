/*
 * Completes a typed prefix from a list of phrases and makes the note edits for the popup that
 * offers the choices. CompleteQuickText and StartQuickText begin a session: they check that the
 * note may be edited, settle the prefix and its start, and fill the shared match list.
 * TypeQuickTextChar and EraseQuickTextChar then change note, prefix and list together, so the
 * caller has to hand the same prefix string back each time. AcceptQuickText ends the session by
 * exchanging the text from start up to the caret for the chosen phrase.
 */
#include "dialogs/QuickText.h"

#include <algorithm>

#include "document/DocCmd.h"
#include "document/DocData.h"
#include "document/DocEdit.h"
#include "document/DocText.h"
#include "document/DocViewIface.h"
#include "foundation/UtilText.h"
#include "platform/DataSource.h"

namespace {

// The matches of the last completion; only one popup exists at a time.
std::vector<std::string> g_quickTextMatches;

constexpr const char* kUndoStep = "Quick Text";

// The parameter is unsigned so that bytes from 0x80 up can't turn negative, pass as less than 0x20
// and cut a word short.
bool EndsWord(unsigned char c) { return c < 0x20 || IsWordSeparator(c); }

// Both entry points ask this before anything else, so a refused request leaves the note, the
// prefix and the match list as they were.
bool MayComplete(CDocData& note, bool activePane)
{
    IDocEditHost& host = DocumentHost().editor.Get();
    return activePane && DocumentHost().viewLink.Get().IsInEditMode(&note) && !host.IsActiveElementReadOnly() &&
           !note.GetReadOnlySource() && !note.IsInEncryptedText(note.GetCaret());
}

// A quick text goes in as pasted plain text: the setting may hold command bytes.
void PutInAtCaret(CDocData& note, const std::string& quickText)
{
    std::string text = quickText;
    note.InsertClipboardText(text, nullptr, -1, CF_TEXT, false);
}

// The insertion is enclosed in one undo step of its own, so callers must not already be inside
// one; AcceptQuickText, which has its own step open, calls PutInAtCaret instead.
void InsertAtCaret(CDocData& note, const std::string& text)
{
    note.BeginUndoStep(kUndoStep, false);
    PutInAtCaret(note, text);
    note.EndTypingStep(true);
    note.SetChanged(true, true);
}

// The typed character before the caret goes. Typed after an automatic link it went into the link:
// the link shows (and leads to) one character less, or goes with its only one.
void EraseTypedChar(CDocData& note)
{
    // This refers to the note's live text, and the command view below points into it, so neither
    // is read again once an edit has been made.
    const std::string& t = note.GetTextRef();
    const int32_t caret = note.GetCaret();
    if (caret <= 0 || caret > static_cast<int32_t>(t.size()))
        return;
    // Stays -1 unless a command ends directly before the caret.
    const int32_t s = t[static_cast<size_t>(caret - 1)] == kCmdEnd ? DocText::FindCommandStartBackward(t, caret - 1, 0) : -1;
    const std::string_view command =
        s >= 0 ? std::string_view(t).substr(static_cast<size_t>(s), static_cast<size_t>(caret - s)) : std::string_view();
    if (s >= 0 && (DocText::IsCommandOfKind(t, s, 'C', CK_HYPERLINK) || DocText::IsCommandOfKind(t, s, 'C', CK_RECIPIENT)) &&
        IsValidCommentCommand(command)) {
        CCommentCmd link(command, caret - s);
        const std::string shown = link.GetField(0);
        // Only a link whose first two fields are equal is shortened: "abc" in both becomes "ab" in
        // both. A link with a different text in each is left whole and stepped over by the loop
        // further down.
        if (shown.size() == 1 && shown == link.GetField(1)) {
            note.DeleteRange(s, caret - 1, 0);
            return;
        }
        if (shown.size() > 1 && shown == link.GetField(1)) {
            link.SetField(shown.substr(0, shown.size() - 1), 0);
            link.SetField(shown.substr(0, shown.size() - 1), 1);
            const std::string& replaced = link.GetText();
            const int32_t n = static_cast<int32_t>(replaced.size());
            {
                CElementAutoLock lock(&note);
                note.ReplaceRange(s, caret - 1, replaced.data(), n);
            }
            // The old extent is reported first, then the new one. The rebuilt command has its own
            // length n, so the caret is set from s and n, not from its former place.
            note.NotifyTextChange(s, caret, true);
            note.NotifyTextChange(s, s + n, false);
            note.SetCaret(s + n);
            return;
        }
    }
    // Commands between the character and the caret stay.
    int32_t p = caret;
    // Example: "ab", then a command of five bytes, caret at 7. The loop moves p from 7 to 2, and
    // the deletion takes index 1, the "b". DeleteRange includes its end index, hence the same
    // index twice.
    while (p > 0 && t[static_cast<size_t>(p - 1)] == kCmdEnd) {
        const int32_t start = DocText::FindCommandStartBackward(t, p - 1, 0);
        if (start < 0)
            break;
        p = start;
    }
    if (p > 0)
        note.DeleteRange(p - 1, p - 1, 0);
}

// A typed letter goes in as typed; a control byte (a command's, a zero) goes in as the quick texts
// do, through the plain-text entry that makes it valid note text.
void TypeIntoNote(CDocData& note, char character)
{
    if (static_cast<unsigned char>(character) >= ' ') {
        note.OnChar(static_cast<unsigned char>(character));
        return;
    }
    InsertAtCaret(note, std::string(1, character));
}

} // namespace

bool QuickTextMatches(const std::string& quickText, const std::string& prefix)
{
    // The strict size test rules out a phrase equal to the prefix, so a match has at least one
    // character left to insert. It also rejects empty lines, even for an empty prefix.
    return prefix.size() < quickText.size() && CompareByUpperChar(quickText.substr(0, prefix.size()), prefix) == 0;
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
    // The last line needs no line feed after it: "Best regards\r\nBye" with prefix "b" yields both
    // phrases.
    take();
}

void RefineQuickTextList(const std::string& prefix)
{
    // Narrowing is enough only while the prefix grows. A shorter or different prefix can match
    // phrases already dropped, which takes BuildQuickTextList.
    std::erase_if(g_quickTextMatches, [&](const std::string& text) { return !QuickTextMatches(text, prefix); });
}

const std::vector<std::string>& GetQuickTextMatches() { return g_quickTextMatches; }

std::vector<std::string> SortedQuickTextMatches()
{
    // A copy is sorted, so the shared list keeps the order of the source.
    std::vector<std::string> sorted = g_quickTextMatches;
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const std::string& a, const std::string& b) { return CompareByUpperChar(a, b) < 0; });
    return sorted;
}

void GetQuickTextPrefix(CDocData& note, std::string& text, int32_t& start)
{
    const std::string& t = note.GetTextRef();
    if (note.HasSelection()) {
        start = note.GetSelectionStart();
        const int32_t end = note.GetSelectionEnd();
        text = t.substr(static_cast<size_t>(start), static_cast<size_t>(end - start));
        // Both ends are read before the selection is cleared; the caret then goes to the end, so
        // start up to the caret still spans the prefix.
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
    // Only the rest goes in, so what was typed keeps its case: "be" with "Best regards" becomes
    // "best regards". Accepting from the popup replaces the prefix and gives the phrase's own
    // case.
    InsertAtCaret(note, g_quickTextMatches.front().substr(prefix.size()));
    return QuickTextOutcome::Completed;
}

QuickTextOutcome StartQuickText(CDocData& note, bool activePane, const std::string& source, char character,
                                std::string& prefix, int32_t& start)
{
    if (!MayComplete(note, activePane))
        return QuickTextOutcome::Refused;
    // Taken before typing, because the character moves the caret; with a selection, its beginning
    // counts.
    start = note.HasSelection() ? note.GetSelectionStart() : note.GetCaret();
    TypeIntoNote(note, character);
    prefix.assign(1, character);
    BuildQuickTextList(source, prefix);
    return g_quickTextMatches.empty() ? QuickTextOutcome::NoMatch : QuickTextOutcome::Offer;
}

bool TypeQuickTextChar(CDocData& note, std::string& prefix, char character)
{
    TypeIntoNote(note, character);
    prefix += character;
    RefineQuickTextList(prefix);
    return !g_quickTextMatches.empty();
}

bool EraseQuickTextChar(CDocData& note, std::string& prefix, const std::string& source)
{
    if (prefix.empty())
        return false;
    const int32_t caret = note.GetCaret();
    // The prefix shrinks even when the caret is at 0 and nothing can be taken from the note.
    prefix.pop_back();
    if (caret > 0) {
        note.BeginUndoStep(kUndoStep, false);
        EraseTypedChar(note);
        note.EndTypingStep(true);
        note.SetChanged(true, true);
    }
    // With the last character gone the popup closes, and the match list is left as it was.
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
    // With start 10 and caret 13, indexes 10 to 12 go. A negative start, or one not before the
    // caret, deletes nothing. Deletion and insertion share one undo step, so a single undo brings
    // the prefix back.
    if (start >= 0 && start < caret)
        note.DeleteRange(start, caret - 1, 0);
    if (chosen && !chosen->empty())
        PutInAtCaret(note, *chosen);
    note.EndTypingStep(true);
    note.SetChanged(true, true);
}

void FitPopupToScreen(int caretX, int lineTop, int lineHeight, int width, int height, int screenWidth,
                      int screenHeight, int& x, int& y)
{
    // Example: caretX 900 and width 200 on a screen 1000 wide give x = 800. A popup that ends
    // exactly at the edge isn't moved.
    x = caretX + width > screenWidth ? screenWidth - width : caretX;
    y = lineTop + lineHeight + height > screenHeight ? lineTop - height : lineTop + lineHeight;
}
