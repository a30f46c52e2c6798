/*
 * Switches wrap mode, markup mode and the highlighting of misspelled words. For a multi-selection,
 * wrap and markup take their new state from the first selected note, ask once and then bring the
 * other notes to that same state, so a mixed selection ends up uniform. Without one, wrap is left
 * to the current topic's view and markup flips the current note. The update functions read the
 * same first note, so the check mark shows the state the command would leave.
 */
#include "commands/NoteModeCommands.h"

#include <cstdio>
#include <vector>

#include "commands/CommandFrame.h"
#include "app/AppSettings.h"
#include "commands/CommandSupport.h"
#include "commands/CommandsHost.h"
#include "commands/TopicViewCommands.h"
#include "document/DocData.h"
#include "elements/ElemTypes.h"
#include "foundation/AppUtil.h"
#include "foundation/Messages.h"
#include "foundation/WaitCursor.h"
#include "topics/Undo.h"
#include "views/Speller.h"

namespace {

constexpr int kWrapScreen = 1;
constexpr int kWrapPrinter = 2;

// Collects the notes in selection order, dropping other items and, on request, read-only notes.
// The result is a separate list, so callers may change the selection while they go through it.
std::vector<CDocData*> SelectedNotes(bool writableOnly)
{
    std::vector<CDocData*> notes;
    for (CElementData* item : GetSelectedItems())
        if (CDocData* note = item->AsDocument(); note && !(writableOnly && note->IsReadOnlyQuick()))
            notes.push_back(note);
    return notes;
}

bool HasNoWrapCommand(CElementData* item)
{
    switch (item->GetTypeCode()) {
    case ET_DATABASE: case ET_DIVIDER: case ET_CALENDAR_TASK: case ET_CALENDAR_TOPIC:
        return true;
    default:
        return false;
    }
}

std::string MarkupQuestion(bool on, int notes)
{
    char text[96];
    std::snprintf(text, sizeof text, "Set Markup Mode to %s for %d selected Note(s)?", on ? "On" : "Off", notes);
    return text;
}

// Without a multi-selection the current topic's view switches its children.
CCollectionData* WrapTopic()
{
    CElementData* target = HasMultiSelection() ? nullptr : GetCurrentTarget();
    return target ? target->AsCollection() : nullptr;
}

void RunWrap(int)
{
    // Without a multi-selection and with a current item that is no topic, the call further down
    // returns at once and nothing changes.
    if (CCollectionData* topic = WrapTopic()) {
        RunTopicCommand(topic, ID_WRAP_TO_SCREEN);
        return;
    }
    OnWrapSelectedNotes();
}
void RunMarkup(int) { OnMarkupMode(); }
void RunAutoSpell(int) { OnAutoSpellCheck(); }

const CMainCommand kNoteModeCommands[] = {
    {ID_WRAP_TO_SCREEN, &RunWrap, &OnUpdateWrapToScreen, true, true},
    {ID_MARKUP_MODE, &RunMarkup, &OnUpdateMarkupMode, true, true},
    {ID_AUTO_SPELL_CHECK, &RunAutoSpell, nullptr},
};

} // namespace

// Takes the old mode and names the new one: WrapQuestion(1, 3) gives "Set Wrap to Screen mode to
// Printer for 3 selected items?". An old mode other than 1 yields "Screen", matching the choice
// made in OnWrapSelectedNotes.
std::string WrapQuestion(int oldMode, int notes)
{
    char text[128];
    std::snprintf(text, sizeof text, "Set Wrap to Screen mode to %s for %d selected item%s?",
                  oldMode == kWrapScreen ? "Printer" : "Screen", notes, notes > 1 ? "s" : "");
    return text;
}

void OnWrapSelectedNotes()
{
    if (!HasMultiSelection())
        return;
    LogUserAction("Set Wrap to Screen mode for multiple items");
    const std::vector<CDocData*> notes = SelectedNotes(false);
    if (notes.empty()) {
        SafeMessageBox("No items were selected", Msg::IconInformation);
        return;
    }
    // With three notes in modes 1, 2 and 1 the new mode is 2. The first and third change; the
    // second has it already and gets no undo record, though the question counts all three.
    const int oldMode = notes.front()->GetWrapMode();
    const int newMode = oldMode == kWrapScreen ? kWrapPrinter : kWrapScreen;
    if (SafeMessageBox(WrapQuestion(oldMode, int(notes.size())), Msg::OkCancel | Msg::IconQuestion) != Msg::IdOk)
        return;
    CRedrawLock freeze(GetCommandScope().lines);
    // Opened after the question, so that cancelling leaves no undo step behind.
    BeginUndoStep();
    for (CDocData* note : notes) {
        if (note->GetWrapMode() != newMode) {
            // The snapshot has to come before SetWrapMode, or it would hold the new mode and undo
            // would bring nothing back.
            RecordUndoSnapshot(note, kUndoGroupWrapMode);
            note->SetWrapMode(newMode);
            note->SetChanged(true, true);
        }
        // The notes leave the selection; the other items stay selected.
        CommandsHost().selector.Get().RemoveFromSelection(note);
    }
    EndUndoStep();
}

void OnUpdateWrapToScreen(int, CItemCommandState& state)
{
    // The topic's view answers first. When it declines, or there is no such topic, the general
    // rules below set both fields.
    if (CCollectionData* topic = WrapTopic(); topic && UpdateTopicCommand(topic, ID_WRAP_TO_SCREEN, state))
        return;
    state.checked = false;
    if (HasMultiSelection()) {
        const std::vector<CDocData*> notes = SelectedNotes(false);
        state.checked = !notes.empty() && notes.front()->GetWrapMode() == kWrapScreen;
    }
    CElementData* target = GetCurrentTarget();
    state.enabled = target && !HasNoWrapCommand(target);
    if (!state.enabled)
        state.checked = false;
}

void OnMarkupMode()
{
    LogUserAction("Highlight changes");
    // A single note is switched without a question. The read-only test for this case is made in
    // OnUpdateMarkupMode, not here.
    if (!HasMultiSelection()) {
        CElementData* current = CElementData::CurrentElement;
        if (CDocData* note = current ? current->AsDocument() : nullptr)
            note->SetTrackChanges(!note->GetTrackChanges());
        return;
    }
    // Read-only notes are left out before the first note is taken, so they neither decide the new
    // state nor count in the question.
    const std::vector<CDocData*> notes = SelectedNotes(true);
    if (notes.empty())
        return;
    const bool on = !notes.front()->GetTrackChanges();
    if (SafeMessageBox(MarkupQuestion(on, int(notes.size())), Msg::OkCancel | Msg::IconQuestion) != Msg::IdOk)
        return;
    COurWaitCursor wait("Changing Markup Mode...");
    for (CDocData* note : notes)
        note->SetTrackChanges(on);
}

void OnUpdateMarkupMode(int, CItemCommandState& state)
{
    if (HasMultiSelection()) {
        const std::vector<CDocData*> notes = SelectedNotes(true);
        state.enabled = !notes.empty();
        state.checked = !notes.empty() && notes.front()->GetTrackChanges();
        return;
    }
    CElementData* current = CElementData::CurrentElement;
    CDocData* note = current ? current->AsDocument() : nullptr;
    state.checked = note && note->GetTrackChanges();
    state.enabled = note && !note->IsReadOnlyQuick();
}

void OnAutoSpellCheck()
{
    // The checker's copy and the one the settings file is written from stay the same.
    const int on = theSpellerSettings.alwaysHighlightMisspelledWords ? 0 : 1;
    // Both copies receive the value worked out from the speller's one; setting just one would let
    // them drift apart.
    theSpellerSettings.alwaysHighlightMisspelledWords = on;
    theAppSettings.alwaysHighlightMisspelledWords = on;
    CElementData* current = CElementData::CurrentElement;
    // The redraw covers the current item, and just when it is a note; other open notes are not
    // redrawn from here.
    if (current && current->AsDocument())
        current->RedrawView();
}

std::span<const CMainCommand> NoteModeCommands() { return kNoteModeCommands; }
