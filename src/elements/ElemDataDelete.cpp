// Deleting items: the confirmation, the preparation of an item that leaves the tree, restoring
// from a Recycle Bin and forgetting undo records.

#include <string>
#include <vector>

#include "elements/ElemData.h"
#include "elements/ElemDataInternal.h"
#include "elements/ElementsHost.h"
#include "elements/ElemOptions.h"
#include "elements/ElemQuestions.h"
#include "foundation/AppUtil.h"
#include "foundation/CommandIds.h"

namespace {

constexpr const char* kSuppliedTopicsTitle = "Supplied Topics (double-click here)";

} // namespace

bool CElemConversionOps::DeleteItem(const char* prompt, bool noByDefault)
{
    auto& self = *Self();
    IElementHost& host = ElementsHost().application.Get();
    IElementRecycleBinHost& bins = ElementsHost().recycleBin.Get();
    CDeleteDialogRequest request;
    request.item = &self;
    request.recycleBinPreselected = bins.CanUseRecycleBin(&self);
    const bool permanent =
        GetElementOptions().recycleBinIsReadOnly && elements_detail::IsBelowForeignRecycleBin(&self);

    std::string& text = request.text;
    text = prompt ? std::string(prompt) : "Delete " + GetTypeName();
    if (permanent) text += " permanently";
    text += "?";
    if (GetTypeCode() == ET_FILE_LINK) text += "\nThis will not remove the actual file(s).";
    if (self.HasState(State::ExternalInForce))
        text += "\nThis will delete only the Selector item\ncorresponding to the external file stored on disk. "
                "\nThe actual file will not be deleted from your hard disk.";
    if (permanent) text += "\nWarning: this operation cannot be undone!";
    if (host.IsFilterModeOn()) text += "\n(To remove from filter press Ctrl+[ )";
    text += "\n\nUse 'Properties | Lock from deleting' to protect this item\nfrom being accidentally deleted.";

    if (OfferLinkOnly && self.HasAttr(Attr::Linked) && !IsReadOnlyQuick())
        request.buttons = {{"&" + GetTypeName(), Msg::IdYes, false}, {"&Link Only", Msg::IdNo, true},
                           {"&Cancel", Msg::IdCancel, false}};
    else
        request.buttons = {{"&Yes", Msg::IdYes, !noByDefault}, {"&No", Msg::IdCancel, noByDefault}};

    int answer = host.ShowDeleteDialog(request);
    if (answer == Msg::IdYes && IsTopicKind() && GetTitle() == kSuppliedTopicsTitle)
        answer = SafeAsk("Are you sure want to delete the Supplied Topics?\n"
                         "This item can be restored only by reinstalling  Korvane.",
                         {{"&Yes, remove it", Msg::IdYes, true},
                          {"&No, keep it", Msg::IdCancel, false},
                          {"&Help", Msg::IdHelp, false, 0}});
    if (answer == Msg::IdYes && request.createRecycleBin) bins.CreateRecycleBin(true);
    if (answer == Msg::IdNo) host.PostCommand(ID_REMOVE_LINK);
    return answer == Msg::IdYes;
}

bool CElemConversionOps::PrepareForDeletion(bool reentering)
{
    auto& self = *Self();
    if (self.m_pView) CloseView(1);
    if (self.HasAttr(Attr::Template)) {
        if (reentering) {
            RegisterTemplate();
        } else {
            for (CElementData*& slot : CElementData::TemplateList)
                if (slot == &self) {
                    slot = nullptr;
                    --CElementData::TemplateListCount;
                }
        }
    }
    bool wasModel = false;
    for (CElementData*& slot : CElementData::DefaultTemplates)
        if (slot == &self) {
            slot = nullptr;
            wasModel = true;
        }
    if (wasModel) SetChanged(false, true);
    RemoveFromBrowseHistory();
    return true;
}

bool CElemRecordOps::CanRestoreFromRecycleBin()
{
    if (AsRecord() || AsCalTask() || GetTypeCode() == ET_CALENDAR_TOPIC) return false;
    for (CElementData* p = Self()->m_pParent; p; p = p->m_pParent) {
        if (p->IsReadOnlyQuick()) return false;
        if (elements_detail::IsRecycleBinKind(p)) return true;
    }
    return false;
}

void CElemRecordOps::ForgetUndoRecords()
{
    if (uint32_t stamp = Self()->GetStampRaw()) ElementsHost().undo.Get().RemoveUndoRecordsOf(stamp);
}

int CElemConversionOps::DeleteWithConfirm(bool silent)
{
    auto& self = *Self();
    LogUserAction(("Delete " + GetTypeName()).c_str());
    IElementHost& host = ElementsHost().application.Get();
    if (!self.m_pParent) {
        if (!silent && self.HasAttr(Attr::Linked)) return AskRemoveLink() ? 1 : 0;
        return 0;
    }
    // A delete-locked item, or a topic holding one, stays.
    if (self.HasDeleteLocks()) {
        host.Beep();
        return 0;
    }
    return self.m_pParent->DeleteChildWithConfirm(&self, silent);
}
