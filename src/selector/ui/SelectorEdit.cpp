// In-place caption editing in the selector: the whole caption or one of its tab-separated
// columns, stored with undo; the keys inside the edit move between columns and lines, join and
// split columns, and split a topic's caption into a new child topic.

#include <wx/dialog.h>
#include <wx/toplevel.h>
#include <wx/weakref.h>

#include <algorithm>

#include "elements/ElementsHost.h"
#include "elements/ElemQuestions.h"
#include "foundation/AppUtil.h"
#include "foundation/ClipFormats.h"
#include "foundation/FoundationHost.h"
#include "foundation/Messages.h"
#include "foundation/RtfString.h"
#include "document/DocStamps.h"
#include "platform/ui/WxCommandId.h"
#include "platform/ui/WxText.h"
#include "selector/ui/Selector.h"
#include "selector/ui/XEdit.h"
#include "topics/CollData.h"
#include "topics/Undo.h"
#include "views/ItemCreation.h"
#include "views/NoteSpelling.h"
#include "views/SpellScan.h"
#include "views/Speller.h"
#include "views/ViewsHost.h"
#include "views/ui/MisspelledDlg.h"
#include "foundation/CommandIds.h"

namespace {

constexpr int kUndoCaption = 112;
constexpr int kUndoSplitTopic = 121;
constexpr int kUndoInsert = 90;
constexpr int kCommandToggleChildren = ID_TOGGLE_CHILDREN;
constexpr unsigned kCommandPaste = ID_EDIT_PASTE, kCommandPastePlain = ID_PASTE_PLAIN_TEXT;
constexpr unsigned kStampCommands[] = {ID_STAMP_DATE, ID_STAMP_TIME, ID_STAMP_COUNT};
// These two differ when nothing is selected: the first then does nothing, the second checks the
// whole text.
constexpr unsigned kCommandSpellCheck = 61672;
constexpr unsigned kCommandSpelling = 784;
constexpr int kPasteTabsHelpTopic = 159;

void Beep() { ElementsHost().application.Get().Beep(); }

// The selector's edit control. Its menu handlers hold a reference to the selector and not to the
// edit, and the selector's methods look up the current edit when they run, so a deferred command
// that arrives after the edit has closed finds none and returns.
class CSelectorEdit : public XEdit
{
public:
    // The main window's Paste commands reach the focused edit first.
    explicit CSelectorEdit(CSelector& selector)
    {
        // Pasting may open a question box, so it runs after the menu event has been dealt with.
        for (const unsigned command : {kCommandPaste, kCommandPastePlain})
            Bind(wxEVT_MENU, [&selector](wxCommandEvent&) { selector.CallAfter([&selector] { selector.PasteIntoEdit(); }); },
                 CommandToWxId(command));
        // Stamps need no dialog, so they are inserted straight from the handler.
        for (const unsigned command : kStampCommands)
            Bind(wxEVT_MENU, [&selector, command](wxCommandEvent&) { selector.InsertStampIntoEdit(int(command)); },
                 CommandToWxId(command));
        for (const unsigned command : {kCommandSpellCheck, kCommandSpelling})
            Bind(wxEVT_MENU,
                 [&selector, command](wxCommandEvent&) {
                     selector.CallAfter([&selector, command] { selector.SpellCheckEdit(command == kCommandSpelling); });
                 },
                 CommandToWxId(command));
        // Stamps and spelling are greyed while the edit is read-only. The paste commands are not
        // in this list; PasteIntoEdit tests for a read-only edit itself.
        for (const unsigned command :
             {kStampCommands[0], kStampCommands[1], kStampCommands[2], kCommandSpellCheck, kCommandSpelling})
            Bind(wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& event) { event.Enable(IsEditable()); }, CommandToWxId(command));
    }
    long GetCreateStyle(bool multiLine) const override
    {
        // Without the two process styles Tab and Enter could be taken for dialog navigation
        // instead of reaching the key handlers. The last style keeps the selection visible while
        // the edit lacks the focus, as when the spelling dialog asks about a selected word.
        return XEdit::GetCreateStyle(multiLine) | wxTE_PROCESS_TAB | wxTE_PROCESS_ENTER | wxTE_NOHIDESEL;
    }
    void OnEditStarted() override
    {
        // A read-only item still gets an edit, so its text can be selected, but typing is switched
        // off.
        CElementData* active = CElementData::CurrentElement;
        if (active && active->GetReadOnlySource())
            SetEditable(false);
    }
    void OnEditEnd() override
    {
        if (XListBox* owner = GetOwnerList())
            owner->InvalidateLine(owner->GetCurLine());
    }
    // The edit stays open while a dialog has the focus or the focus left the program.
    bool EndsEditOnFocusTo(wxWindow* window) const override
    {
        // A null window means that the focus went to no window of this program.
        if (!window)
            return false;
        if (XEdit::EndsEditOnFocusTo(window))
            return true;
        // wxDynamicCast casts down before it tests the kind, which the sanitizer rejects.
        return !dynamic_cast<wxDialog*>(wxGetTopLevelParent(window));
    }
};

// A check of a range of the caption edit's text. Every step first checks that the edit is still
// open and holds the text the check left in it.
class CEditSpellCheck : public CSpellRun
{
public:
    // The end is cut to the length of the text. The total is at least 1, even for an empty range.
    CEditSpellCheck(CSpeller& speller, XEdit* edit, long from, long to)
        : CSpellRun(speller, false), m_edit(edit), m_text(edit->GetCodePageText()), m_start(int32_t(from)),
          m_pos(int32_t(from)), m_end(int32_t(std::min(to, long(m_text.size()))))
    {
        m_total = std::max(m_end - m_pos, 1);
        m_readOnly = !edit->IsEditable();
    }
    // Moves on to the next word that needs an answer. Gone means that the edit closed or its text
    // was changed by someone else, Stopped that the search itself failed, Done that the range is
    // used up, and Asking that a word is selected and waits for the user.
    SpellStep Next() override
    {
        if (IsFinished())
            return SpellStep::Done;
        if (!Validate())
            return SpellStep::Gone;
        for (;;) {
            uint32_t code = 0;
            int32_t length = 0;
            // A negative result is a failure; a position at or past the end means that no further
            // word was found.
            const int32_t found = FindMisspelledWord(m_speller, m_text, m_pos, m_end, &code, &length);
            if (found < 0) {
                m_failed = true;
                return SpellStep::Stopped;
            }
            if (found >= m_end) {
                m_passed = m_total;
                return SpellStep::Done;
            }
            // Progress counts the text skipped as well as the word. From position 10, a word found
            // at 14 with length 5 adds 9 and moves the position to 19.
            m_passed += found + length - m_pos;
            m_pos = found + length;
            m_word = CSpellWord{};
            m_word.start = found;
            m_word.length = length;
            m_word.code = code;
            m_word.readOnly = m_readOnly;
            m_word.inCaption = true;
            m_word.text = m_text.substr(size_t(found), size_t(length));
            // A word with a set replacement is exchanged without asking and the loop goes on. If
            // the edit is read-only or the replacement is empty, the word is put to the user like
            // any other.
            if (code == SpellCode::AutoReplace) {
                m_speller.GetReplacement(m_word.text, &m_word.replacement);
                if (!m_readOnly && !m_word.replacement.empty()) {
                    ReplaceCurrent(m_word.replacement);
                    continue;
                }
            }
            m_edit->SetSelection(found, found + length);
            return SpellStep::Asking;
        }
    }

protected:
    // The weak reference turns null when the edit is destroyed, and the text comparison catches
    // typing between two steps, after which the stored offsets would no longer fit.
    bool Validate() override { return m_edit && m_edit->GetCodePageText() == m_text; }
    void ReplaceCurrent(const std::string& replacement) override
    {
        m_edit->Replace(m_word.start, m_word.start + m_word.length, CodePageToWx(replacement));
        m_edit->MarkDirty();
        // The text is read back from the control so that the next Validate compares against what
        // the edit really holds.
        m_text = m_edit->GetCodePageText();
        // The range grows or shrinks with the replacement. Putting 5 bytes in place of 3 at
        // position 10 moves the end by 2 and continues at 15, so the new word is not checked
        // again.
        const int32_t change = int32_t(replacement.size()) - m_word.length;
        m_pos = m_word.start + int32_t(replacement.size());
        m_end += change;
        ++m_replaced;
    }
    void OnFinish() override
    {
        if (!m_edit)
            return;
        // After the dialog has gone: taking the focus selects an entry's whole text.
        m_edit->CallAfter([edit = m_edit, start = m_start] {
            // The edit may have closed between the end of the check and this deferred call.
            if (!edit)
                return;
            edit->SetFocus();
            edit->SetInsertionPoint(start);
        });
    }

private:
    // Weak, because the dialog that runs the check can outlive the edit.
    wxWeakRef<XEdit> m_edit;
    std::string m_text;
    int32_t m_start;
    int32_t m_pos;
    int32_t m_end;
    bool m_readOnly = false;
};

// The caption check's editor: the in-place edit of the selector made last.
class CSelectorSpellEditor : public ICaptionSpellEditor
{
public:
    bool ShowWord(CElementData* item, int column, int32_t start, int32_t length) override
    {
        return selector && selector->ShowSpellWord(item, column, start, length);
    }
    void ReplaceWord(int32_t start, int32_t length, const std::string& text) override
    {
        XEdit* edit = selector ? selector->GetEdit() : nullptr;
        if (!edit)
            return;
        edit->Replace(start, start + length, CodePageToWx(text));
        edit->MarkDirty();
    }
    void Close(bool keep) override
    {
        XEdit* edit = selector ? selector->GetEdit() : nullptr;
        if (!edit)
            return;
        // The edit is closed through EndEdit in both cases; dropping the edits just clears its
        // modified mark beforehand.
        if (!keep)
            edit->DiscardEdits();
        selector->EndEdit();
    }

    CSelector* selector = nullptr;
};
// User-interface thread only.
CSelectorSpellEditor g_spellEditor;

} // namespace

// One shared editor object serves all selectors, so installing another selector simply redirects
// it.
void InstallSelectorSpellEditor(CSelector* selector)
{
    g_spellEditor.selector = selector;
    ViewsHost().captionSpelling.Install(&g_spellEditor);
}

void RemoveSelectorSpellEditor(CSelector* selector)
{
    // A selector that goes away after a newer one was installed must not disconnect the newer one.
    if (g_spellEditor.selector != selector)
        return;
    g_spellEditor.selector = nullptr;
    // Another caption editor may have been registered in the meantime, and that one is left in
    // place.
    if (&ViewsHost().captionSpelling.Get() == &g_spellEditor)
        ViewsHost().captionSpelling.Uninstall();
}

// An edit already open on the right line is reused, and in column mode it must also show the right
// column. Otherwise the edit is moved there, which stores the text of the one open before.
bool CSelector::ShowSpellWord(CElementData* item, int column, long start, long length)
{
    const int line = FindElementLine(item, 2);
    if (line < 0)
        return false;
    if (!IsEditing() || GetEditedLine() != line || (m_columnMode && GetCurrentColumn() != column))
        MoveEditToLine(line, column, 0);
    // Moving the edit can fail, so the state is tested again before anything is selected.
    XEdit* edit = GetEdit();
    if (!IsEditing() || !edit || GetEditedLine() != line)
        return false;
    // A new edit takes its caret once it is shown: the word is selected again after that. The
    // entry scrolls to the selection's end (showing a position would drop the selection).
    const auto select = [start, length](XEdit* e) { e->SetSelection(start, start + length); };
    select(edit);
    // The second selection is skipped if the edit has gone or its text has changed by then, since
    // the offsets belong to the text captured here.
    edit->CallAfter([weak = wxWeakRef<XEdit>(edit), select, text = edit->GetValue()] {
        if (XEdit* e = weak.get(); e && e->GetValue() == text)
            select(e);
    });
    return true;
}

// The new control refers back to this selector in its handlers and so must not outlive it.
XEdit* CSelector::CreateEditControl() { return new CSelectorEdit(*this); }

std::string CSelector::GetLineText(int line)
{
    CElementData* element = GetLineElement(line);
    if (!element) {
        ASSERT_FAILED();
        return std::string();
    }
    // Column mode is decided when the edit begins. Until the edit ends, this method and
    // SetLineText have to work on the same part of the caption, or a single column would be stored
    // over the whole caption.
    return m_columnMode ? element->GetCaptionColumn(m_lines.GetCurrentColumn()) : element->GetCaption();
}

// False means that the text differs and the item may not be changed. A line without an item and an
// unchanged text both count as stored, so a read-only item can be left without a beep.
bool CSelector::SetLineText(int line, const std::string& text)
{
    CElementData* element = GetLineElement(line);
    if (!element)
        return true;
    const std::string old = m_columnMode ? element->GetCaptionColumn(m_lines.GetCurrentColumn()) : element->GetCaption();
    // The text is made plain before the comparison, so that characters which would be dropped
    // anyway do not count as a change.
    std::string plain = text;
    MakePlainText(plain);
    if (plain != old) {
        if (!element->CanModify()) {
            Beep();
            return false;
        }
        if (m_columnMode)
            element->SetCaptionColumn(m_lines.GetCurrentColumn(), plain);
        else
            element->SetCaption(plain);
    }
    RefreshElement(element, true);
    return true;
}

bool CSelector::IsLineEditable(int line)
{
    CElementData* element = GetLineElement(line);
    return element && element->CanModify();
}

void CSelector::BeginEdit(int initialKey, bool keyIsKeyDown)
{
    if (IsEditing() || m_beginGuard)
        return;
    // Telling the user about a read-only item can let other events run, and this flag keeps such
    // an event from starting a second edit inside the first.
    m_beginGuard = true;
    CElementRef active(CElementData::CurrentElement);
    if (active.Get()) {
        active->IsReadOnly(true); // tells the user; the edit still opens, read-only
        // The item can vanish while the notice is up; the item that is current afterwards is
        // edited instead.
        if (!active.Get())
            active = CElementData::CurrentElement;
    }
    // The list may still stand on another line. It is brought to the current item first, and if
    // that does not succeed no edit opens.
    if (active.Get() && GetCurrentElement() != active.Get())
        m_keys.SyncToCurrent();
    if (active.Get() && GetCurrentElement() == active.Get()) {
        // Set before the base class opens the edit, because GetLineText chooses between the column
        // and the whole caption by it. An edit that did not open resets it.
        m_columnMode = active->GetSelectorColumnCount() > 1;
        XListBox::BeginEdit(initialKey, keyIsKeyDown);
        if (!IsEditing())
            m_columnMode = false;
        else
            ArmClickToEdit(nullptr); // a click's pending edit would reopen this one once it ends
    }
    m_beginGuard = false;
}

// The old text is read and the undo record made while the caption is still unchanged; after that
// the base class ends the edit. Column mode is switched off last, since storing through
// SetLineText depends on it.
void CSelector::EndEdit()
{
    if (!IsEditing() || !GetEdit())
        return;
    CElementData* item = GetLineElement(GetEditedLine());
    if (!item)
        ASSERT_FAILED();
    bool modified = false;
    std::string text = ReadEditText(modified);
    MakePlainText(text);
    // Without an item the old text is set equal to the new one, so nothing counts as changed.
    const std::string old = !item ? text : m_columnMode ? item->GetCaptionColumn(m_lines.GetCurrentColumn()) : item->GetCaption();
    const bool changed = item && modified && text != old;
    if (changed && item->CanModify())
        RecordUndo(item, kUndoCaption);
    XListBox::EndEdit();
    m_columnMode = false;
    AfterEditEnded(item, changed);
}

void CSelector::CancelEdit()
{
    if (!IsEditing() || !GetEdit())
        return;
    CElementData* item = GetLineElement(GetEditedLine());
    XListBox::CancelEdit();
    m_columnMode = false;
    AfterEditEnded(item, false);
}

void CSelector::SelectWholeEdit()
{
    XEdit* edit = GetEdit();
    if (!IsEditing() || !edit)
        return;
    // A new edit takes its caret once it is shown: the text is selected again after that.
    edit->SelectAll();
    edit->CallAfter([weak = wxWeakRef<XEdit>(edit), text = edit->GetValue()] {
        // The selection is repeated only for an untouched edit; otherwise the next key would
        // overwrite what the user has just typed.
        if (XEdit* e = weak.get(); e && e->GetValue() == text && !e->IsModified())
            e->SelectAll();
    });
}

bool CSelector::EndEditSplit(std::string& rest)
{
    // With no edit open there is nothing to split, which counts as success with an empty rest.
    if (!IsEditing()) {
        rest.clear();
        return true;
    }
    CElementData* item = GetLineElement(GetEditedLine());
    const bool stored = XListBox::EndEditSplit(rest);
    m_columnMode = false;
    if (stored)
        AfterEditEnded(item, true);
    return stored;
}

void CSelector::AfterEditEnded(CElementData* item, bool changed)
{
    if (item && changed)
        RefreshElement(item, true);
    // The focus goes back to the active pane whether the edit was stored or cancelled.
    ElementsHost().application.Get().FocusActivePane();
}

bool CSelector::GetEditText(std::string& text, int& selectionStart) const
{
    XEdit* edit = GetEdit();
    if (!IsEditing() || !edit)
        return false;
    long from = 0;
    long to = 0;
    edit->GetSelection(&from, &to);
    const wxString value = edit->GetValue();
    // The text is returned in the code page, so the selection start has to be counted in the same
    // units. Two characters of two bytes each before the selection give 4, not 2.
    text = WxToCodePage(value);
    // The code page's bytes before the selection, not the characters.
    selectionStart = int(WxToCodePage(value.Left(size_t(std::max(from, 0L)))).size());
    return true;
}

std::string CSelector::TextBeforeCaret() const
{
    XEdit* edit = GetEdit();
    if (!edit)
        return std::string();
    // This is the insertion point, which can be either end of a selection, and not the selection's
    // start.
    const long caret = edit->GetInsertionPoint();
    return WxToCodePage(edit->GetValue().Left(size_t(std::max(caret, 0L))));
}

// A negative caret means the end of the text, and a caret past the end is pulled back to it. A
// caretX of 0 or more overrides the caret and is used to keep the column of pixels when moving up
// or down.
void CSelector::RestartEdit(long caret, int caretX)
{
    BeginEdit();
    XEdit* edit = GetEdit();
    if (!edit)
        return;
    const wxString text = edit->GetValue();
    long position = caret < 0 ? long(text.length()) : std::min(caret, long(text.length()));
    if (caretX >= 0) {
        // The character position whose left edge lies nearest the remembered x.
        position = 0;
        // Takes the last position that does not lie beyond the remembered x. With prefix widths 7,
        // 14 and 21 and an x of 20, the caret goes to position 2.
        for (size_t i = 1; i <= text.length(); ++i) {
            if (edit->GetTextExtent(text.Left(i)).x > caretX)
                break;
            position = long(i);
        }
    }
    edit->SetSelection(position, position);
    edit->SetInsertionPoint(position);
}

void CSelector::MoveEditToLine(int line, int column, long caret, int caretX)
{
    // The open edit is stored before the line or column changes, because storing uses the current
    // column.
    EndEdit();
    CElementData* old = GetCurrentElement();
    // If the list refuses the line, the edit stays closed.
    if (line != XListBox::GetCurLine() && SetCurLine(line) < 0)
        return;
    CElementData* now = GetLineElement(line);
    // A line under another parent is made the current item explicitly before the edit restarts,
    // since BeginEdit opens on the current item.
    if (now && old && now->GetParentElement() != old->GetParentElement())
        now->MakeCurrent(false, false, 0);
    m_lines.SetCurrentColumn(column);
    // The new line may have fewer columns than the one asked for, so the column is limited to what
    // the item has.
    m_lines.ClampCurrentColumn(now);
    RestartEdit(caret, caretX);
}

void CSelector::SplitTopicCaption(CElementData* item)
{
    CCollectionData* topic = item ? item->AsCollection() : nullptr;
    if (!topic)
        return;
    // The step is opened before the edit is split, so the shortened caption and the new child are
    // undone together. If the split is refused, the step is dropped again.
    BeginUndoStep();
    RecordUndo(topic, kUndoSplitTopic);
    std::string rest;
    if (!EndEditSplit(rest)) {
        DropLastUndoStep(true);
        EndUndoStep();
        return;
    }
    CCollectionData* child = NewTopicElement();
    child->SetCaption(rest);
    // A negative result means that the topic did not take the child, which then still belongs to
    // this method and is deleted here.
    if (topic->InsertChildWithClones(0, child, false, 1, 1) < 0) {
        delete child;
    } else {
        topic->SetExpanded(true);
        RecordUndo(child, kUndoInsert);
    }
    EndUndoStep();
}

void CSelector::PasteIntoEdit()
{
    XEdit* edit = GetEdit();
    if (!edit || !edit->IsEditable())
        return;
    TraceOut("Paste from clipboard while editing in selector\n");
    std::string pasted;
    if (!GetDataObjectText(ReadClipboardDataObject(), CF_TEXT, pasted) || pasted.empty())
        return;
    // Kept so that Cancel can bring back the text from before the paste.
    const wxString before = edit->GetValue();
    edit->WriteText(CodePageToWx(pasted));
    const wxString after = edit->GetValue();
    // The whole text is searched, not just the pasted part, so a tab that was there before also
    // raises the question, and Yes replaces it too.
    if (after.Find('\t') != wxNOT_FOUND) {
        const int answer = FoundationHost().messages.Get().AskWithButtons(
            "Pasted data contains Tab characters which may result in creating of new Selector Columns.\n\n"
            "Would you like to replace all Tab characters with spaces?",
            {{"&Yes", Msg::IdYes, true}, {"&No", Msg::IdNo}, {"&Cancel", Msg::IdCancel}, {"&Help", 0, false, kPasteTabsHelpTopic}},
            CMessageOptions{});
        // No leaves the tabs in, and they divide the caption into columns once it is stored.
        if (answer == Msg::IdCancel || answer == Msg::IdYes) {
            wxString text = answer == Msg::IdCancel ? before : after;
            if (answer == Msg::IdYes)
                text.Replace("\t", " ");
            const long caret = edit->GetInsertionPoint();
            edit->ChangeValue(text);
            // Cancel can make the text shorter than the caret's position, hence the limit.
            edit->SetInsertionPoint(std::min(caret, long(text.length())));
            // Setting the value from code clears the control's modified mark, so it is set again;
            // otherwise the text could pass for unchanged when the edit ends.
            edit->MarkDirty();
        }
    }
    edit->SetFocus();
}

void CSelector::InsertStampIntoEdit(int command)
{
    XEdit* edit = GetEdit();
    if (!edit || !edit->IsEditable())
        return;
    TraceOut("Selector - insert stamp\n");
    std::string stamp, stepName;
    BuildStampText(StampKindFromCommand(command), stamp, stepName);
    const wxString text = CodePageToWx(stamp);
    long from = 0, to = 0;
    edit->GetSelection(&from, &to);
    const wxString value = edit->GetValue();
    // The stamp takes the place of the selection, or goes in at the caret if both ends are equal.
    // With positions 2 to 4 selected and a stamp of 8 characters, the caret ends up at 10.
    edit->ChangeValue(value.Left(size_t(from)) + text + value.Mid(size_t(to)));
    const long caret = from + long(text.length());
    edit->SetInsertionPoint(caret);
    edit->ShowPosition(caret);
    edit->MarkDirty();
}

void CSelector::SpellCheckEdit(bool wholeWithoutSelection)
{
    XEdit* edit = GetEdit();
    CSpeller* speller = GetSpeller();
    if (!edit || !speller || !speller->IsUsable())
        return;
    TraceOut("Selector - spell check\n");
    long from = 0, to = 0;
    edit->GetSelection(&from, &to);
    // An empty selection widens to the whole text for one of the two commands and ends the call
    // for the other.
    if (from >= to) {
        if (!wholeWithoutSelection)
            return;
        from = 0;
        to = edit->GetLastPosition();
    }
    // A check that is already running is brought to the front rather than replaced.
    if (CMisspelledDlg* open = GetMisspelledDialog(); open && open->Run()) {
        open->Raise();
        return;
    }
    wxWindow* top = wxGetTopLevelParent(this);
    OpenMisspelledDialog(top ? top : this, std::make_unique<CEditSpellCheck>(*speller, edit, from, to),
                         kSpellCheckCaption);
}

// A null source is passed on as it is; JoinBelowIntoEdited uses it for the item below. Redrawing
// is back on before the message box appears.
bool CSelector::MergeEditedLines(CElementData* receiver, CElementData* source)
{
    CCollectionData* parent = receiver->GetParent();
    if (!parent)
        return false;
    LockRedraw(false);
    const bool merged = parent->MergeChild(receiver, source) != 0;
    LockRedraw(true);
    if (!merged && !receiver->AsDatabase())
        FoundationHost().messages.Get().ShowMessage("Selected items are too large to be joined.", Msg::IconStop);
    return merged;
}

void CSelector::JoinEditedIntoAbove(CElementData* item, int line)
{
    EndEdit();
    // Storing the text can change the list, so the line is checked to still hold the item before
    // the one above it becomes current.
    if (!item || GetLineElement(line) != item || SetCurLine(line - 1) < 0)
        return;
    CElementData* above = GetLineElement(line - 1);
    if (!above)
        return;
    if (above->GetParentElement() != item->GetParentElement())
        above->MakeCurrent(false, false, 0);
    // Only siblings are joined: the line above may be another topic's child or the item's own
    // parent.
    const bool joinable = above != item && above->GetParentElement() == item->GetParentElement() &&
                          !above->IsReadOnlyQuick() && above->CanJoinWith(item);
    // The length is taken now because the merge can delete the item; the reference below tells
    // whether it did.
    const size_t sourceLength = item->GetCaption().size();
    const CElementRef source(item);
    if (joinable && AskJoinItems(above, item) && MergeEditedLines(above, item)) {
        // The caret goes where the joined caption's second part begins.
        const std::string joined = above->GetCaption();
        // Counted from the end, as the merge may put something between the parts. A joined caption
        // of 12 bytes with a source of 5 puts the caret after the first 7, converted to
        // characters. The inner minimum keeps the subtraction from going below zero.
        RestartEdit(long(CodePageToWx(joined.substr(0, joined.size() - std::min(sourceLength, joined.size()))).length()));
        return;
    }
    // Without a join, editing resumes on the current item with the caret at the end, provided the
    // source item still exists.
    if (source.Get())
        RestartEdit(-1);
}

void CSelector::JoinBelowIntoEdited(CElementData* item)
{
    if (!item || !item->CanJoinWith(nullptr) || !AskJoinItems(item, nullptr))
        return;
    EndEdit();
    // Measured after the edit was stored and before the merge, so it marks the seam between the
    // two captions.
    const long oldEnd = long(CodePageToWx(item->GetCaption()).length());
    MergeEditedLines(item, nullptr);
    RestartEdit(oldEnd);
}

// Here and in the other key methods, false means that the edit must not process the key itself.
// Work that closes the edit is deferred with CallAfter, because the edit is still inside its own
// key handler, and the item is held by reference as it may be gone by then.
bool CSelector::OnEditEnterKey(const CEditKeyContext& at, bool ctrl)
{
    CElementData* item = at.item;
    CCollectionData* topic = item->AsCollection();
    if (ctrl && topic && !topic->AsForm() && item->GetParentElement()) {
        CallAfter([this, ref = CElementRef(item)] { SplitTopicCaption(ref.Get()); });
    } else if (item->AsDocument()) {
        CallAfter([this, ref = CElementRef(item)] {
            EndEdit();
            if (CElementData* note = ref.Get())
                note->EnterEditMode();
        });
    } else {
        CallAfter([this] { EndEdit(); });
    }
    return false;
}

bool CSelector::OnEditTabKey(const CEditKeyContext& edited, bool shift, bool ctrl)
{
    CElementData* item = edited.item;
    const int column = edited.column;
    if (ctrl)
        return false;
    // An item without a parent gets no columns this way, and from column 0 there is nothing
    // further left to go to.
    if (!item->GetParentElement() || (shift && column == 0)) {
        Beep();
        return false;
    }
    if (shift) {
        CallAfter([this, column] {
            if (XEdit* e = GetEdit())
                e->MarkDirty();
            EndEdit();
            m_lines.SetCurrentColumn(column - 1);
            RestartEdit(0);
        });
        return false;
    }
    CallAfter([this, ref = CElementRef(item), column] {
        // Read before EndEdit, which closes the edit and its caret with it.
        const std::string before = TextBeforeCaret();
        if (XEdit* e = GetEdit())
            e->MarkDirty();
        EndEdit();
        CElementData* element = ref.Get();
        if (!element)
            return;
        const bool hasColumns = element->GetCaption().find('\t') != std::string::npos;
        // The question appears only for a caption without any tab, when this key would create its
        // first extra column.
        if (!hasColumns && FoundationHost().messages.Get().ShowMessage("Would you like to create a Selector Grid structure?",
                                                        Msg::OkCancel | Msg::IconQuestion) != Msg::IdOk) {
            RestartEdit(long(CodePageToWx(before).length()));
            return;
        }
        std::string text = element->GetCaptionColumn(column);
        // The stored text can be shorter than what was typed, since it was made plain, so the
        // split position is limited. "redblue" with the caret after "red" becomes "red", a tab and
        // "blue", and editing continues at the start of "blue".
        const size_t at = std::min(before.size(), text.size());
        element->SetCaptionColumn(column, text.substr(0, at) + '\t' + text.substr(at));
        if (column + 1 < element->GetCaptionColumnCount())
            m_lines.SetCurrentColumn(column + 1);
        RefreshElement(element, true);
        RestartEdit(0);
    });
    return false;
}

bool CSelector::OnEditUpDownKey(const CEditKeyContext& at, int key, bool shift, bool ctrl)
{
    if (shift || ctrl) {
        Beep();
        return false;
    }
    const int target = at.line + (key == WXK_UP ? -1 : 1);
    if (!GetLineElement(target) || !IsLineEditable(target)) {
        Beep();
        return false;
    }
    // The caret's x is measured now, while the edit still exists, and handed to RestartEdit to
    // find the matching position in the other line.
    const int caretX = at.edit->GetTextExtent(at.edit->GetValue().Left(size_t(std::max(at.caret, 0L)))).x;
    CallAfter([this, target, caretX] { MoveEditToLine(target, 0, 0, caretX); });
    return false;
}

bool CSelector::OnEditLeftKey(const CEditKeyContext& at, bool ctrl)
{
    const int line = at.line, column = at.column;
    // Inside the text, or with a selection, the key moves the caret as usual. At the very start it
    // goes to the end of the previous column, or to the last column of the line above.
    if (ctrl || at.caret != 0 || !at.noSelection)
        return true;
    if (m_columnMode && column > 0) {
        CallAfter([this, line, column] { MoveEditToLine(line, column - 1, -1); });
    } else if (!GetLineElement(line - 1) || !IsLineEditable(line - 1)) {
        Beep();
    } else {
        CallAfter([this, line] {
            CElementData* above = GetLineElement(line - 1);
            // With 3 columns above, the edit opens in column 2; an item that reports no columns
            // gives 0.
            MoveEditToLine(line - 1, above ? std::max(above->GetSelectorColumnCount(), 1) - 1 : 0, -1);
        });
    }
    return false;
}

bool CSelector::OnEditRightKey(const CEditKeyContext& at, bool ctrl)
{
    const int line = at.line, column = at.column;
    // The mirror of the left key: from the end of the text to the start of the next column, and
    // from the last column to column 0 of the line below.
    if (ctrl || at.caret != at.end || !at.noSelection)
        return true;
    if (m_columnMode && column + 1 < at.columnCount) {
        CallAfter([this, line, column] { MoveEditToLine(line, column + 1, 0); });
    } else if (!GetLineElement(line + 1) || !IsLineEditable(line + 1)) {
        Beep();
    } else {
        CallAfter([this, line] { MoveEditToLine(line + 1, 0, 0); });
    }
    return false;
}

bool CSelector::OnEditBackKey(const CEditKeyContext& at)
{
    const int line = at.line, column = at.column;
    if (!at.noSelection)
        return at.from != 0;
    if (at.caret > 0)
        return true;
    if (m_columnMode && column > 0) {
        CallAfter([this, ref = CElementRef(at.item), line, column] {
            CElementData* element = ref.Get();
            if (!element)
                return;
            // The length of the column before is where the two texts will meet: with "red" in
            // front of "blue" the caret returns to position 3.
            const long joinPoint = long(CodePageToWx(element->GetCaptionColumn(column - 1)).length());
            EndEdit();
            // Asked again after the edit has ended, because a read-only item can be in edit too;
            // the edit then just moves to the previous column.
            if (element->CanModify()) {
                RecordUndo(element, kUndoCaption);
                element->JoinCaptionColumns(column - 1, false);
                RefreshElement(element, true);
            }
            MoveEditToLine(line, column - 1, joinPoint);
        });
    } else if (!GetLineElement(line - 1) || !IsLineEditable(line - 1)) {
        Beep();
    } else {
        CallAfter([this, ref = CElementRef(at.item), line] { JoinEditedIntoAbove(ref.Get(), line); });
    }
    return false;
}

bool CSelector::OnEditDeleteKey(const CEditKeyContext& at)
{
    CElementData* item = at.item;
    const int line = at.line, column = at.column;
    // Joining starts only at the end of the text with nothing selected; otherwise the edit deletes
    // as usual.
    if (at.caret != at.end || !at.noSelection)
        return true;
    if (m_columnMode && column + 1 < item->GetCaptionColumnCount()) {
        CallAfter([this, ref = CElementRef(item), line, column] {
            CElementData* element = ref.Get();
            if (!element)
                return;
            const long oldEnd = long(CodePageToWx(element->GetCaptionColumn(column)).length());
            EndEdit();
            if (element->CanModify()) {
                RecordUndo(element, kUndoCaption);
                element->JoinCaptionColumns(column, false);
                RefreshElement(element, true);
            }
            MoveEditToLine(line, column, oldEnd);
        });
    } else if (m_columnMode) {
        // In the last column there is nothing to the right to join, and the line below is not
        // drawn in while columns are edited.
        Beep();
    } else if (CCollectionData* topic = item->AsCollection(); !topic || !topic->IsExpandedInCurrentMode()) {
        // An expanded topic is left out, and the key then does nothing: the line below it may be
        // its own child rather than a sibling.
        CallAfter([this, ref = CElementRef(item)] { JoinBelowIntoEdited(ref.Get()); });
    }
    return false;
}

bool CSelector::OnEditKeyDown(int key, bool shift, bool ctrl)
{
    XEdit* edit = GetEdit();
    CElementData* item = GetLineElement(GetEditedLine());
    if (!edit || !item)
        return XListBox::OnEditKeyDown(key, shift, ctrl);
    long from = 0, to = 0;
    edit->GetSelection(&from, &to);
    // One snapshot of the edit's state goes to all key methods, so they decide on the same caret,
    // column and line. The column count is at least 1, even for an item that reports none.
    const CEditKeyContext at{edit, item, from, edit->GetInsertionPoint(), edit->GetLastPosition(), from == to,
                             m_lines.GetCurrentColumn(), GetEditedLine(),
                             std::max(item->GetSelectorColumnCount(), 1)};

    if ((ctrl && !shift && key == 'V') || (shift && !ctrl && key == WXK_INSERT)) {
        CallAfter([this] { PasteIntoEdit(); });
        return false;
    }
    // The stamp commands' keys, for an edit outside the main window.
    if (ctrl && !shift && (key == 'D' || key == 'M' || key == 'K')) {
        InsertStampIntoEdit(key == 'D' ? 713 : key == 'M' ? 714 : 715);
        return false;
    }
    switch (key) {
    case WXK_RETURN:
    case WXK_NUMPAD_ENTER:
        return OnEditEnterKey(at, ctrl);
    case WXK_ESCAPE:
        // Deferred like the other endings, so the edit is not closed from within its own key
        // event.
        CallAfter([this] { CancelEdit(); });
        return false;
    case WXK_TAB:
        return OnEditTabKey(at, shift, ctrl);
    case WXK_UP:
    case WXK_DOWN:
        return OnEditUpDownKey(at, key, shift, ctrl);
    case WXK_LEFT:
        return OnEditLeftKey(at, ctrl);
    case WXK_RIGHT:
        return OnEditRightKey(at, ctrl);
    case WXK_BACK:
        return OnEditBackKey(at);
    case WXK_DELETE:
        return OnEditDeleteKey(at);
    case WXK_SPACE:
        if (!ctrl)
            return true;
        // Plain Space is typed as text; with Ctrl it opens or closes the item's children while the
        // edit stays in charge.
        SendCommand(kCommandToggleChildren);
        return false;
    case WXK_PAGEUP:
    case WXK_PAGEDOWN:
        // The page keys are swallowed, so they cannot scroll or leave the line under edit.
        return false;
    default:
        return true;
    }
}

bool CSelector::OnEditChar(int key)
{
    // The key-down handler has already acted on Tab, and letting the character through would put a
    // tab into the text as well.
    if (key == WXK_TAB)
        return false;
    if (wxGetKeyState(WXK_CONTROL) && (key == ' ' || (key >= 37 && key <= 40)))
        return false;
    CElementData* item = GetLineElement(GetEditedLine());
    // Characters are refused for an item that cannot be modified, even though its edit is open.
    return item && item->CanModify();
}
