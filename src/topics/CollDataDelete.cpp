// Deleting with confirmation: one child of a topic, or the shown children of an expanded topic.

#include <string>
#include <vector>

#include "elements/ElementsHost.h"
#include "elements/ElemOptions.h"
#include "foundation/AppUtil.h"
#include "foundation/Threads.h"
#include "foundation/WaitCursor.h"
#include "topics/CollData.h"
#include "topics/TopicsHost.h"
#include "topics/Undo.h"

namespace {

constexpr int kReleaseLink = 145;
constexpr int kReleaseLinkCut = 146;
// An item that already has colour 7 is marked with 12 instead, so that the mark shows on it too.
constexpr int kMarkColor = 7;
constexpr int kMarkColorAlt = 12;

// True for an item in one of the DefaultTemplates slots or with the Template attribute; such an
// item costs the user a second question. The item must not be null, since the last test uses it.
bool IsModelTemplate(CElementData* item)
{
    for (CElementData* slot : CElementData::DefaultTemplates)
        if (slot == item) return true;
    return item->HasAttr(Attr::Template);
}

// A form that shows as a plain form: all its children are form fields.
bool ShowsAsPlainForm(CCollectionData* topic)
{
    if (!topic->AsForm()) return false;
    // A form without children passes this loop and so counts as a plain form; null entries are
    // skipped.
    for (int i = topic->GetChildCount() - 1; i >= 0; --i) {
        CElementData* child = topic->GetChildAt(i);
        if (child && !child->IsFieldLike() && !child->IsFormFieldKind()) return false;
    }
    return true;
}

// Expansion is kept in two separate bits, one for filter mode and one for normal mode. Code that
// clears and restores it touches the bit of the current mode only, or the topic would change in
// the other mode as well.
uint32_t ExpandedBit()
{
    return ElementsHost().application.Get().IsFilterModeOn() ? CCollectionData::DS_EXPANDED_FILTER : CCollectionData::DS_EXPANDED;
}

} // namespace

// Asks first, then works in a fixed order: link partner, view, place, undo record, removal,
// Recycle Bin. Returns 1 once the child has been taken out, otherwise 0. With silent set there is
// no question and no colour mark.
int CCollectionData::DeleteChildWithConfirm(CElementData* child, bool silent)
{
    IElementHost& host = ElementsHost().application.Get();
    IElementRecycleBinHost& bins = ElementsHost().recycleBin.Get();
    if (!child || child->GetParentElement() != this) {
        ASSERT_FAILED();
        return 0;
    }

    // An item inside a folder link stands for a file on disk.
    if (child->IsInsideFolderLink()) {
        if (!ElementsHost().diskFiles.Get().DeleteDiskFile(child->GetExternalFileName(), silent)) return 0;
        RemoveChildWithClones(child, true);
        return 1;
    }
    if (ElementsHost().dataFiles.Get().RaiseSavingPriority(this)) {
        host.Beep();
        return 0;
    }

    // Show the user which item is meant.
    const int oldColor = child->GetBackgroundColorIndex();
    const bool marked = !silent && child->HasView();
    if (marked) {
        child->SetBackgroundColor(oldColor == kMarkColor ? kMarkColorAlt : kMarkColor);
        child->RedrawView();
    }

    // No undo is recorded while recording is suspended or for an item in a foreign Recycle Bin.
    // Without undo the Recycle Bin is not used either.
    const bool withUndo = UndoSuspendCount == 0 && !child->IsInForeignRecycleBin(false);
    // A cut item is on the clipboard; it does not go to the Recycle Bin as well.
    const bool toRecycleBin = withUndo && IsCutting() == 0 && bins.CanUseRecycleBin(child);

    bool yes = silent;
    if (!silent) {
        yes = child->DeleteItem();
        if (yes && IsModelTemplate(child) &&
            SafeMessageBox("Confirm deleting a Template.", Msg::OkCancel | Msg::IconQuestion) == Msg::IdCancel)
            yes = false;
    }
    if (marked) {
        child->SetBackgroundColor(oldColor);
        if (!yes) child->RedrawView();
    }
    if (!yes) return 0;

    if (withUndo && IsReadOnly(true)) return 0;

    CElementData* bin = nullptr;
    if (toRecycleBin && bins.IsAutoRecycleBinOn()) bin = bins.CreateRecycleBin(false);

    const bool cutting = IsCutting() != 0;
    child->ReleaseLastLinkPartner(cutting ? kReleaseLinkCut : kReleaseLink);
    const int undoCode = cutting ? 2 : 1;
    child->CloseView(1);
    // Only the Recycle Bin needs the place (a database's records renumber for it).
    const int index = bin ? IndexOf(child, 1) : -1;

    // Removal may destroy the child. This reference tells afterwards whether the item still
    // exists, where the raw pointer could dangle.
    CElementRef kept(child);
    // The record is made while the child still sits in the topic. Without undo, older records of
    // the child are dropped too.
    if (withUndo)
        RecordUndo(child, undoCode, false, bin);
    else
        child->ForgetUndoRecords();
    // The pointer refers to a child of this topic and must not outlive its removal.
    if (child == m_pGridHeader) m_pGridHeader = nullptr;
    RemoveChildWithClones(child, !withUndo);
    if (CElementData* still = kept.Get()) {
        RemoveFromCloneGroup(still);
        if (bin) bins.TakeIntoRecycleBin(bin, still, this, index);
    }
    return 1;
}

// Deletes the shown children of an expanded topic; with none shown, or with the topic collapsed,
// the base class handles the request for the topic itself. Returns 1 once the loop has run, even
// if delete locks kept every child in place.
int CCollectionData::DeleteWithConfirm(bool silent)
{
    IElementHost& host = ElementsHost().application.Get();
    IElementRecycleBinHost& bins = ElementsHost().recycleBin.Get();
    if (IsHandheldSyncTarget()) {
        m_dwDisplayState &= ~ExpandedBit();
        return CElementData::DeleteWithConfirm(silent);
    }
    if (TopicsHost().selector.Get().IsContextMenuOpen() || !IsExpandedInCurrentMode() || GetVisibleChildCount(2) == 0)
        return CElementData::DeleteWithConfirm(silent);

    LogUserAction(("Delete items in " + GetTypeName()).c_str());
    if (IsReadOnly(true)) return 0;
    if (ElementsHost().dataFiles.Get().RaiseSavingPriority(this)) {
        host.Beep();
        return 0;
    }

    const ElementOptions& options = GetElementOptions();
    // Permanent means that no undo is recorded and no Recycle Bin is offered.
    const bool permanent =
        IsInForeignRecycleBin(false) || (options.recycleBinIsReadOnly && FindRecycleBinAncestor() != nullptr);
    const bool offerRecycleBin = !permanent && bins.CanUseRecycleBin(this) && !IsInOrIsRecycleBin() &&
                                 !AsDatabase() && !ShowsAsPlainForm(this) && !IsInForeignRecycleBin(false) &&
                                 !IsInsideFolderLink();
    bool createRecycleBin = false;
    if (!silent) {
        CDeleteDialogRequest request;
        request.item = this;
        request.recycleBinPreselected = offerRecycleBin;
        request.text = std::string("Delete") + (host.IsFilterModeOn() ? " filtered" : "") + " items in this " +
                       GetTypeName() + (permanent ? " permanently" : "") + "?";
        if (permanent) request.text += "\nWarning: this operation cannot be undone!";
        request.buttons = {{"&Yes", Msg::IdOk, true}, {"&No", Msg::IdCancel, false}};
        if (host.ShowDeleteDialog(request) != Msg::IdOk) return 0;
        createRecycleBin = request.createRecycleBin;
    }
    CElementData* bin = nullptr;
    if (createRecycleBin) bin = bins.CreateRecycleBin(true);
    if (offerRecycleBin && bins.IsAutoRecycleBinOn()) bin = bins.CreateRecycleBin(false);
    if (!offerRecycleBin) bin = nullptr;

    // The shown children, top down; delete-locked ones (and topics holding one) stay.
    std::vector<CElementRef> victims;
    // The victims are gathered before the first removal, because removals shift the indices this
    // walk relies on. The bin is left out, as it may itself be one of the shown children.
    for (int i = GetLastVisibleChild(2); i >= 0; i = GetPrevVisibleChild(i, 2)) {
        CElementData* child = GetChild(i, 2);
        if (!child || child == bin || child->HasDeleteLocks()) continue;
        victims.emplace_back(child);
    }

    COurWaitCursor wait("Deleting...", 0, uint32_t(victims.size()));
    ElementsHost().selector.Get().LockSelectorRedraw(true);
    // Kept in a variable so that the same bit is set again at the end, even if the filter mode
    // changes during the loop.
    const uint32_t expandedBit = ExpandedBit();
    m_dwDisplayState &= ~expandedBit;
    // One step spans the whole loop, so a single undo brings all the removed children back.
    BeginUndoStep();
    const bool withUndo = UndoSuspendCount == 0 && !permanent;
    for (CElementRef& ref : victims) {
        CElementData* child = ref.Get();
        // An earlier removal can have destroyed this item or taken it out of the topic; then it is
        // passed over.
        if (!child || child->GetParentElement() != this) continue;
        child->ReleaseLastLinkPartner(kReleaseLink);
        const int index = IndexOf(child, 1);
        // The bin is decided for each child; one that cannot go there is still removed and has its
        // undo record.
        CElementData* target = withUndo && bin && bins.CanUseRecycleBin(child) ? bin : nullptr;
        if (withUndo)
            RecordUndo(child, 1, false, target);
        else
            child->ForgetUndoRecords();
        if (child == m_pGridHeader) m_pGridHeader = nullptr;
        RemoveChildWithClones(child, !withUndo);
        if (CElementData* still = ref.Get(); still && target) bins.TakeIntoRecycleBin(target, still, this, index);
        StepStatusProgress(1);
    }
    EndUndoStep();
    m_dwDisplayState |= expandedBit;
    ElementsHost().selector.Get().LockSelectorRedraw(false);
    wait.End();
    return 1;
}
