/*
 * Carries out the spelling commands of notes and of captions, checks the word just typed and draws
 * the wavy underlines while a note is painted. The Update and Run functions come in pairs that
 * accept the same commands; from a Run function, true means the command was recognized, even if no
 * usable speller let it do anything. A check is built as a CSpellRun and handed over to
 * OpenMisspelledDialog, which owns it from then on. A dialog that is already serving a run keeps
 * it, and no second check is built.
 */
#include "views/ui/NoteSpellCommands.h"

#include <wx/choicdlg.h>
#include <wx/dc.h>
#include <wx/toplevel.h>
#include <wx/weakref.h>

#include "document/DocData.h"
#include "topics/CollData.h"
#include "document/DocViewIface.h"
#include "foundation/Messages.h"
#include "platform/ui/WxText.h"
#include "views/NoteSpelling.h"
#include "views/Speller.h"
#include "views/ui/DocView.h"
#include "views/ui/AddWordDlg.h"
#include "views/ui/MisspelledDlg.h"
#include "foundation/CommandIds.h"

namespace {

// The word's rectangle in the note's view, for as long as the view exists.
SpellWordLocator LocatorFor(wxWindow* window)
{
    auto* view = dynamic_cast<CDocView*>(window);
    // An empty locator tells the dialog that the word's place is unknown, so it does not move.
    if (!view)
        return {};
    // The dialog is modeless and may outlast the view; the weak reference turns null when the view
    // is destroyed, where a plain pointer would dangle.
    wxWeakRef<CDocView> weak(view);
    return [weak](const CSpellWord& word, RECT* rectangle) {
        CDocView* shown = weak.get();
        if (!shown || word.inCaption)
            return false;
        // The text has to be laid out as far as the word's end before the line and the x positions
        // below are asked for.
        shown->LayOutTo(word.start + word.length);
        const int line = shown->LineFromPosition(word.start);
        int width = 0, height = 0;
        shown->GetCaretMetrics(line, &width, &height);
        const int top = shown->m_rulerHeight + shown->LineTop(line);
        const wxPoint from = shown->ClientToScreen(
            wxPoint(CDocLayout::SideMargin() + shown->PositionToX(line, word.start), top));
        // Both ends are measured on the line where the word starts. The height is at least 2
        // pixels, so the rectangle does not collapse when the caret metrics give 0.
        const wxPoint to = shown->ClientToScreen(
            wxPoint(CDocLayout::SideMargin() + shown->PositionToX(line, word.start + word.length), top + std::max(height, 2)));
        *rectangle = RECT{from.x, from.y, to.x, to.y};
        return true;
    };
}

// Uses the top-level window as parent, because a wxWidgets child window is destroyed with its
// parent and the dialog should not vanish with a single view. A view without a top-level window is
// returned itself, and null gives null.
wxWindow* DialogParent(wxWindow* view)
{
    wxWindow* top = view ? wxGetTopLevelParent(view) : nullptr;
    return top ? top : view;
}

void CheckNote(wxWindow* view, CDocData* doc, bool inEditMode)
{
    CSpeller* speller = GetSpeller();
    if (!speller || !speller->IsUsable())
        return;
    DocumentHost().editor.Get().TraceUserAction("Activate Spell Checking Dialog");
    CMisspelledDlg* open = GetMisspelledDialog();
    if (open && open->Run()) {
        open->Raise();
        return;
    }
    // The caption is included only when the note is not being edited and the setting asks for it.
    const bool caption = !inEditMode && theSpellerSettings.checkDocCaptions != 0;
    OpenMisspelledDialog(DialogParent(view), std::make_unique<CItemSpellCheck>(*speller, doc, inEditMode, caption),
                         kSpellCheckCaption, LocatorFor(view));
}

void ReplaceWithChoice(wxWindow* view, CDocData* doc, int command)
{
    CSpeller* speller = GetSpeller();
    std::string word;
    int32_t start = 0, end = 0;
    if (!speller || !GetWordAtCaret(doc, word, start, end))
        return;
    std::vector<std::string> choices;
    if (!GetWordChoices(*speller, word, choices)) {
        SafeMessageBox("No Suggestions", Msg::IconInformation);
        return;
    }
    // The numbered commands pick directly from the list: FirstChoice + 2 takes choices[2], the
    // third entry. MoreChoices and Thesaurus replace this index with the one chosen in a dialog.
    int index = command - SpellCmd::FirstChoice;
    if (command == SpellCmd::MoreChoices || command == SpellCmd::Thesaurus) {
        wxArrayString lines;
        for (const std::string& choice : choices)
            lines.Add(CodePageToWx(choice));
        wxSingleChoiceDialog dialog(DialogParent(view), CodePageToWx("Choose which synonym to replace " + word + " by:"),
                                    "Replace Word...", lines);
        if (dialog.ShowModal() != wxID_OK)
            return;
        index = dialog.GetSelection();
    }
    // The list is looked up afresh for each command, so it can be shorter than the command number
    // implies: FirstChoice + 5 with three choices changes nothing.
    if (index < 0 || index >= static_cast<int>(choices.size()))
        return;
    ReplaceWordWithChoice(doc, start, end, choices[static_cast<size_t>(index)]);
    doc->RedrawView();
}

void AddToDictionary(wxWindow* view, CDocData* doc)
{
    DocumentHost().editor.Get().TraceUserAction("Add to Dictionary");
    std::string word;
    int32_t start = 0, end = 0;
    CSpeller* speller = GetSpeller();
    if (!speller || !speller->IsUsable() || !GetWordAtCaret(doc, word, start, end))
        return;
    // The flag and the opened user dictionaries belong together: both last through the message and
    // the dialog below and are undone at the end, so a return added in between would have to undo
    // them too.
    theDictionaryDialogOpen = true;
    speller->OpenUserDictionaries(theSpellerSettings);
    bool failed = false;
    // On a false result, failed only decides whether an error message comes first;
    // RunAddWordDialog is offered either way.
    if (!AddWordToDefaultDictionary(*speller, theSpellerSettings, word, failed)) {
        if (failed)
            SafeMessageBox("Could not add the word to " + theSpellerSettings.defaultDictionary + " dictionary!",
                           Msg::IconStop);
        RunAddWordDialog(DialogParent(view), *speller, word);
    }
    speller->CloseUserDictionaries();
    theDictionaryDialogOpen = false;
    // The word's misspelling underline goes.
    doc->RedrawRange(start, end + 1);
}

} // namespace

// Relies on the choice commands being numbered without foreign ones between MoreChoices and
// LastChoice. A command accepted here that is neither a check nor an addition ends up in
// ReplaceWithChoice.
bool IsNoteSpellingCommand(int command)
{
    return command == ID_ADD_TO_DICTIONARY || command == SpellCmd::Spelling || command == ID_SPELL_CHECK_DIALOG || command == SpellCmd::Thesaurus ||
           (command >= SpellCmd::MoreChoices && command <= SpellCmd::LastChoice);
}

bool UpdateNoteSpellingCommand(CDocData* doc, int command, CItemCommandState& state)
{
    if (!doc || !IsNoteSpellingCommand(command))
        return false;
    const CSpeller* speller = GetSpeller();
    // Without a usable speller the command is still claimed by the true result, but shown as
    // disabled.
    state.enabled = speller && speller->IsUsable();
    return true;
}

bool RunNoteSpellingCommand(wxWindow* view, CDocData* doc, bool inEditMode, int command)
{
    if (!doc || !IsNoteSpellingCommand(command))
        return false;
    if (command == SpellCmd::Spelling || command == ID_SPELL_CHECK_DIALOG)
        CheckNote(view, doc, inEditMode);
    else if (command == ID_ADD_TO_DICTIONARY)
        AddToDictionary(view, doc);
    else
        ReplaceWithChoice(view, doc, command);
    return true;
}

namespace {
// Topics check their subtree (their own caption only with the topic-caption switch).
bool ChecksCaptionOf(CElementData* item) { return item && !item->AsDocument(); }

// A collection gets a check of its subtree, with separate switches for topic and document
// captions; any other item is checked alone. The item must not be null, which the caller ensures
// through ChecksCaptionOf.
std::unique_ptr<CSpellRun> CaptionCheckOf(CSpeller& speller, CElementData* item)
{
    if (item->AsCollection())
        return std::make_unique<CSubtreeSpellCheck>(speller, item, theSpellerSettings.checkTopicCaptions != 0,
                                                    theSpellerSettings.checkDocCaptions != 0);
    return std::make_unique<CItemSpellCheck>(speller, item);
}
} // namespace

bool UpdateCaptionSpellingCommand(CElementData* item, int command, CItemCommandState& state)
{
    if (command != SpellCmd::Spelling && command != ID_SPELL_CHECK_DIALOG)
        return false;
    const CSpeller* speller = GetSpeller();
    state.enabled = ChecksCaptionOf(item) && speller && speller->IsUsable();
    return ChecksCaptionOf(item);
}

bool RunCaptionSpellingCommand(wxWindow* view, CElementData* item, int command)
{
    if ((command != SpellCmd::Spelling && command != ID_SPELL_CHECK_DIALOG) || !ChecksCaptionOf(item))
        return false;
    CSpeller* speller = GetSpeller();
    if (!speller || !speller->IsUsable())
        return true;
    if (CMisspelledDlg* open = GetMisspelledDialog(); open && open->Run()) {
        open->Raise();
        return true;
    }
    DocumentHost().editor.Get().TraceUserAction("Activate Spell Checking Dialog");
    // No locator is passed, so the dialog does not move out of the way for words in captions.
    OpenMisspelledDialog(DialogParent(view), CaptionCheckOf(*speller, item), kSpellCheckCaption);
    return true;
}

void CheckLastTypedWord(wxWindow* view, CDocData* doc, int32_t pos)
{
    CSpeller* speller = GetSpeller();
    if (!theSpellerSettings.warnMisspelledWords || !doc || !speller || !speller->IsUsable() || pos <= 0 ||
        doc->GetTextRef().size() <= 1 || doc->GetReadOnlySource())
        return;
    // Unlike the commands, this does not raise the open dialog, so typing is not interrupted while
    // another check runs.
    if (CMisspelledDlg* open = GetMisspelledDialog(); open && open->Run())
        return;
    int32_t first = 0, end = 0;
    if (!FindLastWordRange(doc->GetTextRef(), pos, &first, &end))
        return;
    // The run covers only the range from first to end, and its caption has no percent sign, so the
    // title shows no progress.
    OpenMisspelledDialog(DialogParent(view), std::make_unique<CItemSpellCheck>(*speller, doc, first, end),
                         kCorrectWordCaption, LocatorFor(view));
}

void UnderlineMisspelledWords(CDocView& view, wxDC& dc, CDocData* doc)
{
    CSpeller* speller = GetSpeller();
    if (!doc || !theSpellerSettings.alwaysHighlightMisspelledWords || !speller || !speller->IsUsable())
        return;
    // Only the painted part of the text is checked, which keeps the cost of a repaint independent
    // of the note's length. Starting at -1 makes a range that the view leaves unset fail the test
    // below.
    int from = -1, to = -1;
    view.GetPaintedTextRange(&from, &to);
    if (from < 0 || to <= from)
        return;
    const auto ranges = FindMisspelledRanges(*speller, doc->GetTextRef(), from, to, doc->GetCaret());
    if (ranges.empty())
        return;
    dc.SetPen(wxPen(wxColour(255, 0, 0)));
    for (const auto& [start, end] : ranges)
        view.DrawWavyUnderline(dc, start, end);
}

// Ends the check directly on a click, without waiting for the delayed focus test in OnActivate. A
// dialog with no run, or one not yet shown, is left alone.
void OnNoteViewClicked()
{
    CMisspelledDlg* dialog = GetMisspelledDialog();
    if (dialog && dialog->Run() && dialog->IsShown())
        dialog->EnterResumeState();
}
