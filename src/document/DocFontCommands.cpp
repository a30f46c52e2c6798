// The editor's font commands on a note: attribute toggles and colours, the font dialog, the
// size steps and removing formatting. ApplyFontChange (DocFontChange.cpp) places the commands.
#include "document/DocData.h"
#include "document/DocEdit.h"
#include "document/DocViewIface.h"
#include "foundation/AppUtil.h"
#include "foundation/CommandIds.h"

namespace {

// The change word of a formatting command; 0 for a command that is none.
uint32_t ChangeWordOf(int command)
{
    switch (command) {
    case ID_ITALIC: return FC_ITALIC;
    case ID_STRIKEOUT: return FC_STRIKEOUT;
    case ID_UNDERLINE: return FC_UNDERLINE;
    case ID_BOLD: return FC_BOLD;
    case ID_SUPERSCRIPT: return FC_SUPERSCRIPT;
    case ID_SUBSCRIPT: return FC_SUBSCRIPT;
    case ID_COLOR_LAST: return FC_RESET | FC_COLOR;
    case ID_TEXT_BACKGROUND_LAST: return FC_RESET | FC_BACKGROUND;
    default: break;
    }
    // The shift keeps just the low four bits of the id and moves them to the top of the word: an
    // id ending in hex 5 gives 0x50000000. The switch has already taken both LAST ids, so the
    // ranges stop short of them.
    if (command >= ID_COLOR_FIRST && command < ID_COLOR_LAST)
        return (static_cast<uint32_t>(command) << 28) | FC_COLOR;
    if (command >= ID_TEXT_BACKGROUND_FIRST && command < ID_TEXT_BACKGROUND_LAST)
        return (static_cast<uint32_t>(command) << 28) | FC_BACKGROUND;
    return 0;
}

} // namespace

// Returns 1 for a handled command, and also when a read-only note refuses it with a beep; 0 is for
// an id that is no font command. The dialog branch lays the note out here, while the other changes
// leave that to ApplyFontChange.
int CDocData::FontCommand(int command)
{
    IDocEditHost& host = DocumentHost().editor.Get();
    const bool edited = DocumentHost().viewLink.Get().IsInEditMode(this);
    if ((!edited && IsReadOnly(true)) || host.IsActiveElementReadOnly()) {
        host.Beep();
        return 1;
    }
    if (command == ID_FONT_DIALOG) {
        if (HasSelection())
            FontDialogOverSelection();
        else
            FontDialogAtCaret();
        SetChanged(false, true);
        host.LayoutAfter(this, 0);
        m_bTakeCaretColumn = true;
        theRedisplayRequested = true;
        return 1;
    }
    const uint32_t change = ChangeWordOf(command);
    if (change == 0) {
        if (command == ID_INCREASE_FONT_SIZE || command == ID_DECREASE_FONT_SIZE) {
            ChangeFontSize(command == ID_INCREASE_FONT_SIZE ? 1 : -1);
            return 1;
        }
        ASSERT_FAILED();
        return 0;
    }
    ApplyFontChange(change, 0, std::string(), true);
    return 1;
}

void CDocData::FontDialogAtCaret()
{
    SelectDefaultFont();
    UpdateFontDisplay(true);
    BeginUndoStep("font formatting", true);
    const CFontCmd old(theTypingFont);
    CFontCmd font(theTypingFont);
    // The undo step was opened before the dialog, so cancelling it or choosing the same font has
    // to close the step as well.
    if (!DocumentHost().editor.Get().ChooseFont(this, font) || font.GetText() == old.GetText()) {
        EndTypingStep(false);
        return;
    }
    CElementAutoLock lock(this);
    SetCaret(PositionForInsertion(m_nCaret, 'F'));
    ReplaceSelection(font.GetText());
    const int32_t caret = m_nCaret;
    // The old font goes in behind the new one and the caret returns between them, so that typed
    // text takes the new font and the text behind keeps its own. A font command already there, or
    // the end marker, makes this needless.
    if (!IsCommandOfKind(caret, 'F') && m_strText[static_cast<size_t>(caret)] != kEndMarker) {
        ReplaceSelection(old.GetText());
        SetCaret(caret);
    }
    EndTypingStep(true);
    theRedisplayRequested = true;
}

void CDocData::FontDialogOverSelection()
{
    CElementAutoLock lock(this);
    SelectDefaultFont();
    UpdateFontDisplay(true);
    BeginUndoStep("font formatting", true);
    const bool caretAtStart = m_nCaret < m_nAnchor;
    int32_t start = GetSelectionStart();
    int32_t end = GetSelectionEnd();
    if (start <= ParagraphTextStart(start))
        start = PositionForInsertion(ParagraphStart(start), 'F');
    CFontCmd shown(theTypingFont);
    const std::string remembered = shown.GetText();
    if (!DocumentHost().editor.Get().ChooseFont(this, shown)) {
        EndTypingStep(false);
        return;
    }
    const CGapText& t = m_strText;
    const int32_t f = PositionForInsertion(start, 'F');
    // The loop below changes existing font commands only, so a range without one at its start
    // first gets the font remembered from before the dialog.
    if (!IsCommandOfKind(f, 'F')) {
        InsertRaw(f, remembered);
        end += static_cast<int32_t>(remembered.size());
    }
    std::string lastBefore = remembered;
    for (int32_t q = FindCommandForward('F', f, end); q < end; q = FindCommandForward('F', q + 1, end)) {
        const int32_t n = CommandLengthAt(q);
        lastBefore = t.substr(static_cast<size_t>(q), static_cast<size_t>(n));
        CFontCmd cmd(lastBefore);
        cmd.TakeDeterminedFrom(shown);
        if (cmd.GetText() != lastBefore) {
            ReplaceRange(q, q + n - 1, cmd.GetText().data(), static_cast<int32_t>(cmd.GetText().size()));
            // t is the live text, so end follows each change in length: a 12-byte command that
            // becomes 14 bytes moves end from 100 to 102.
            end += static_cast<int32_t>(cmd.GetText().size()) - n;
        }
    }
    // lastBefore is the last font command of the range as it stood before the change. Repeating it
    // here stops the new font from running on into the text behind.
    if (end < static_cast<int32_t>(t.size()) - 1 && !IsCommandOfKind(end, 'F'))
        InsertRaw(end, lastBefore);
    NotifyTextChange(f, end, false);
    theRedisplayRequested = true;
    m_nAnchor = -1;
    SetSelection(PositionForInsertion(f, 'F'), end - 1, caretAtStart);
    EndTypingStep(true);
}

// Returns the size before the step, so a step of 0 changes nothing and just reports it. New sizes
// are held to 1 to 99: at 99 a step of 1 has no effect. ApplyFontChange receives the step, not the
// new size.
int CDocData::ChangeFontSize(int step)
{
    DocumentHost().editor.Get().TraceUserAction("Change Font Size");
    UpdateFontDisplay(true);
    int size = FontCmdGetSize(theTypingFont.GetText());
    if (size <= 0)
        size = SelectDefaultFont().lfHeight < 0 ? -SelectDefaultFont().lfHeight : 10;
    const int target = size + step;
    if (step != 0 && target > 0 && target < 100)
        ApplyFontChange(FC_SIZE, step, std::string(), true);
    return size;
}

bool CDocData::ResetAppearanceVisitor(void* options)
{
    RemoveFormatting(options ? uint32_t(*static_cast<const int*>(options)) : 0);
    return true;
}

int CDocData::RemoveFormatting(uint32_t flags)
{
    if (GetReadOnlySource())
        return 1;
    const uint32_t word = theDocEditSettings.defaultAttributes;
    if (!DocumentHost().viewLink.Get().IsInEditMode(this)) {
        int scope = int(flags);
        // The base class version is named outright; an unqualified call would come back through
        // this class's ResetAppearanceVisitor into RemoveFormatting without end.
        CElementData::ResetAppearanceVisitor(&scope);
        if (flags & 0x200) {
            const int32_t caret = m_nCaret;
            SelectAll();
            if (word & 0x4000)
                ResetParagraphIndents();
            // The 0x4000 bit only selects the indent reset above and is masked out of the font
            // change word.
            ApplyFontChange(word & ~0x4000u, 0, std::string(), true);
            DropSelection();
            // Removed commands can leave the text shorter than the old caret position, so the
            // caret is held to the last byte.
            SetCaret(std::min(caret, static_cast<int32_t>(m_strText.size()) - 1));
            CompactCommands();
            RedrawView();
        }
        return 1;
    }
    if (!HasSelection())
        return 1;
    BeginUndoStep("remove formatting", true);
    if (word & 0x4000)
        ResetParagraphIndents();
    ApplyFontChange(word & ~0x4000u, 0, std::string(), true);
    EndTypingStep(true);
    return 1;
}
