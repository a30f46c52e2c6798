/*
 * Resets the text styles of items to their defaults, with a dialog in front and undo snapshots
 * around it. OnRemoveFormatting picks the target and takes the snapshot; ApplyRemoveFormatting
 * receives the dialog's scope word and passes it to one item, a topic's children or the whole
 * selection. Afterwards an item is compared with its snapshot: if they are equal the record is
 * dropped and the redo list survives, otherwise the redo list is cleared.
 * SetRemoveFormattingStyles keeps the style choice equal in the three settings that hold it.
 */
#include "commands/RemoveFormatting.h"

#include <string>

#include "app/AppSettings.h"
#include "commands/CommandFrame.h"
#include "commands/CommandSupport.h"
#include "commands/CommandsHost.h"
#include "datafiles/SavingThreads.h"
#include "document/DocViewIface.h"
#include "elements/ElemData.h"
#include "elements/ElementsHost.h"
#include "elements/ElemOptions.h"
#include "foundation/AppUtil.h"
#include "foundation/CommandIds.h"
#include "foundation/Messages.h"
#include "foundation/WaitCursor.h"
#include "topics/CollData.h"
#include "topics/Undo.h"

namespace {

constexpr int kShown = 2;

// The item's snapshot; the redo list stays until the reset shows whether anything changed.
CUndo* SnapshotKeepingRedo(CElementData* item)
{
    // A count instead of a flag, so that a hold taken further out survives the decrement below.
    ++KeepRedoCount;
    CUndo* snapshot = RecordUndoSnapshot(item, kUndoRemoveFormatting);
    --KeepRedoCount;
    return snapshot;
}

// Resets the item by the scope word; the view and the selector line follow.
void ResetItem(CElementData* item, uint32_t scope)
{
    int word = int(scope);
    item->ResetAppearanceVisitor(&word);
    item->RedrawView();
    ElementsHost().selector.Get().RefreshSelectorLine(item);
}

int ResetChild(CElementData* element, void* context, int)
{
    // Read-only elements are passed over, but the walk goes on behind them.
    if (!element->IsReadOnlyQuick())
        ResetItem(element, *static_cast<const uint32_t*>(context));
    return 1;
}

// The selected items, each with a snapshot that is dropped again when nothing changed.
void ResetSelection(uint32_t scope)
{
    // A copy of the list, because the loop below takes items out of the selection while it runs.
    const std::vector<CElementData*> selected = GetSelectedItems();
    if (SafeMessageBox(FormatText("Remove formatting from %d selected items?", int(selected.size())),
                       Msg::OkCancel | Msg::IconQuestion) != Msg::IdOk)
        return;
    COurWaitCursor wait("Remove formatting...");
    CRedrawLock freeze(GetCommandScope().lines);
    bool changed = false;
    BeginUndoStep();
    for (CElementData* item : selected) {
        if (item->IsReadOnlyQuick())
            continue;
        CUndo* snapshot = SnapshotKeepingRedo(item);
        ResetItem(item, scope);
        // Without a snapshot nothing proves that the item stayed the same, so it counts as
        // changed.
        if (snapshot && snapshot->GetKept() && item->IsSameAs(snapshot->GetKept()))
            RemoveUndoRecord(snapshot, true);
        else
            changed = true;
        // Read-only items were skipped above and stay selected, so the remaining selection shows
        // what was not reset.
        CommandsHost().selector.Get().RemoveFromSelection(item);
        ElementsHost().selector.Get().RefreshSelectorLine(item);
    }
    EndUndoStep();
    // Cleared once for all items. If none of them changed, the redo entries held back by
    // SnapshotKeepingRedo remain usable.
    if (changed)
        ClearRedoList();
}

// A topic's children, or all its descendants, as the user chooses; the walk over a collapsed
// topic, which shows no children, resets the topic itself.
void ResetTopic(CCollectionData* topic, uint32_t scope)
{
    uint32_t options = FEC_CHILDREN;
    bool allDescendants = false;
    // A refusal resets nothing, yet ApplyRemoveFormatting still answers true; OnRemoveFormatting
    // then learns from the snapshot comparison that nothing changed.
    if (!topic->ApplyToChildrenConfirmed(kShown, "Remove formatting?", FEC_SELF_FIRST | FEC_CHILDREN | FEC_RECURSIVE,
                                         options, nullptr, -1, -1, &allDescendants))
        return;
    // The answer for all descendants comes back apart from the options, so the recursion is added
    // here.
    const int walk = int(options) | (allDescendants ? FEC_RECURSIVE : 0) | FEC_KEEP_UNDO;
    topic->ForEachChild(kShown, &ResetChild, &scope, walk);
}

bool IsNoteLockedElsewhere(CElementData* item)
{
    // Only notes are tested for a lock; for other items the answer is false.
    if (!item->AsDocument())
        return false;
    CElementLocker lock(item);
    return lock.Lock(0) == nullptr;
}

// The item the command works on: the current item, resolved through its parent unless the item
// window is active.
CElementData* CommandTarget() { return IsItemViewActive() ? CElementData::CurrentElement : GetCurrentTarget(); }

// In an active item window the command means the item shown there, whatever is selected in the
// selector.
bool SeveralInSelector() { return HasMultiSelection() && !IsItemViewActive(); }

} // namespace

const std::vector<CFormattingStyleBox>& RemoveFormattingStyleBoxes()
{
    // The bits are not consecutive: 9 and 11 to 13 belong to no box, so SetRemoveFormattingStyles
    // carries them over.
    static const std::vector<CFormattingStyleBox> boxes = {
        {346, "&Point Size", 0},  {369, "&Color", 1},           {377, "&Font Name", 2},
        {354, "&Bold", 3},        {387, "&Italics", 4},         {399, "&Underline", 5},
        {362, "&Strikeout", 6},   {1343, "Sup&erscript", 7},    {400, "Subsc&ript", 8},
        {370, "&Text Background Color", 10}, {1342, "I&ndentation", 14},
    };
    return boxes;
}

uint32_t RemoveFormattingStyleBits()
{
    // With the boxes above, bits 0 to 8 give 0x1FF, bit 10 adds 0x400 and bit 14 adds 0x4000:
    // 0x45FF in all.
    uint32_t bits = 0;
    for (const CFormattingStyleBox& box : RemoveFormattingStyleBoxes())
        bits |= 1u << box.bit;
    return bits;
}

uint32_t GetRemoveFormattingWord() { return uint32_t(theAppSettings.defaultAttributes); }

void SetRemoveFormattingStyles(uint32_t styles)
{
    const uint32_t own = RemoveFormattingStyleBits();
    // Example: a word of 0x0A03 with styles 0x0008 keeps 0x0A00, which no box owns, loses its old
    // style bits and becomes 0x0A08.
    const uint32_t word = (GetRemoveFormattingWord() & ~own) | (styles & own);
    theAppSettings.defaultAttributes = int(word);
    // The note text and the captions read the same choice.
    theDocEditSettings.defaultAttributes = word;
    // Read, changed in one field and written back, so the other options stay as they are.
    ElementOptions options = GetElementOptions();
    options.appearanceReset = word;
    SetElementOptions(options);
}

CFormattingScope InitialFormattingScope(CElementData* item)
{
    CFormattingScope scope;
    if (!item)
        return scope;
    if (item->AsDocument() || item->AsDatabase()) {
        // From inside the item's window only its text is meant.
        if (IsItemViewActive())
            scope.caption = false;
        return scope;
    }
    // A single topic that is collapsed starts with its caption only. With several items selected
    // both parts stay on.
    if (CCollectionData* topic = item->AsCollection(); topic && !HasMultiSelection())
        scope.text = topic->IsExpandedInCurrentMode();
    return scope;
}

bool ApplyRemoveFormatting(CElementData* item, uint32_t scope)
{
    // Only the two scope bits count. The value 0x100 means captions here, while bit 8 of the style
    // word is the Subscript box, so the two words must not be mixed.
    scope &= kFormatText | kFormatCaption;
    if (!scope)
        return false;
    if (!item) {
        ResetSelection(scope);
        return true;
    }
    // A database is reset as one item, without the question about children, even where it answers
    // as a collection.
    CCollectionData* topic = item->AsCollection();
    if (topic && !item->AsDatabase())
        ResetTopic(topic, scope);
    else
        ResetItem(item, scope);
    ElementsHost().selector.Get().RefreshOutline();
    return true;
}

void OnRemoveFormatting()
{
    if (SeveralInSelector()) {
        LogUserAction("Remove formatting from multiselected items");
        CommandsHost().dialogs.Get().EditRemoveFormatting(nullptr);
        return;
    }
    CElementData* item = CommandTarget();
    if (!item)
        return;
    TraceCommand("Remove formatting from ", item);
    if (item->IsReadOnly(true))
        return;
    if (IsNoteLockedElsewhere(item) || (item->AsCollection() && RaiseSavingPriority(item))) {
        ElementsHost().application.Get().Beep();
        return;
    }
    // Read once before the dialog, so that taking the snapshot and clearing the redo list rest on
    // the same answer.
    const bool fromView = IsItemViewActive();
    CUndo* snapshot = nullptr;
    if (item->GetParent()) {
        if (!fromView) {
            // The undo step is closed before the dialog opens and holds just this snapshot, which
            // is taken out again below if it turns out not to be needed.
            BeginUndoStep();
            snapshot = SnapshotKeepingRedo(item);
            EndUndoStep();
        }
    } else if (SafeMessageBox("The REMOVE FORMATTING operation cannot be undone on the Overview.\n\nClick OK to "
                              "continue anyway.",
                              Msg::OkCancel | Msg::IconQuestion) != Msg::IdOk) {
        return;
    }
    const bool applied = CommandsHost().dialogs.Get().EditRemoveFormatting(item);
    // The record goes in two cases: the dialog was not applied, or it was but left the item equal
    // to its snapshot. An applied change without a snapshot, as on the Overview, goes on to clear
    // the redo list.
    if (!applied || (snapshot && snapshot->GetKept() && item->IsSameAs(snapshot->GetKept()))) {
        if (snapshot)
            RemoveUndoRecord(snapshot, true);
    } else if (!fromView) {
        ClearRedoList();
    }
}

bool CanRemoveFormatting()
{
    // One changeable item is enough, as ResetSelection skips the read-only ones.
    if (SeveralInSelector()) {
        for (CElementData* item : GetSelectedItems())
            if (!item->IsReadOnlyQuick())
                return true;
        return false;
    }
    CElementData* item = CommandTarget();
    return item && !item->IsReadOnlyQuick();
}

namespace {

void RunRemoveFormatting(int) { OnRemoveFormatting(); }
void UpdateRemoveFormatting(int, CItemCommandState& state) { state.enabled = CanRemoveFormatting(); }

// Its own rule decides while several lines are selected.
const CMainCommand kRemoveFormattingCommands[] = {
    {ID_REMOVE_FORMATTING, &RunRemoveFormatting, &UpdateRemoveFormatting, false, true},
};

} // namespace

std::span<const CMainCommand> RemoveFormattingCommands() { return kRemoveFormattingCommands; }
