#include "commands/CloneCommands.h"

#include <string>
#include <vector>

#include "commands/ChangeType.h"
#include "commands/FilterCommands.h"
#include "elements/ElemData.h"
#include "elements/ElementModel.h"
#include "elements/ElementsHost.h"
#include "foundation/AppUtil.h"
#include "foundation/Messages.h"
#include "foundation/WaitCursor.h"
#include "topics/CollData.h"
#include "topics/TopicFilter.h"
#include "topics/Undo.h"

namespace {

bool LiesInCalendar(CElementData* item)
{
    for (CElementData* p = item->GetParentElement(); p; p = p->GetParentElement())
        if (p->AsCalendar())
            return true;
    return false;
}

// A topic answers the first item below it that may not be cloned; others answer null.
CElementData* FindUncloneable(CElementData* item)
{
    CCollectionData* topic = item->AsCollection();
    if (!topic)
        return nullptr;
    for (int i = 0; i < topic->GetChildCount(2); ++i)
        if (CElementData* child = topic->GetChild(i, 2))
            if (CElementData* found = child->FindUnwritablePlace())
                return found;
    return nullptr;
}

void RunClone(int) { OnCloneSelectedItem(); }
void RunDeClone(int) { OnDeClone(); }
void RunViewClones(int) { OnViewClones(); }
static_assert(CloneCmd::ShowAllClones == ID_VIEW_CLONES);
void RunShowAllClones(int) { ViewItemsByType({ID_VIEW_CLONES}); }

void UpdateClone(int, CItemCommandState& state)
{
    const std::vector<CElementData*> selected = GetSelectedItems();
    if (selected.empty()) {
        CElementData* item = GetCurrentTarget();
        state.enabled = item && IsCloneable(item);
        return;
    }
    state.enabled = true;
    for (CElementData* item : selected)
        state.enabled = state.enabled && IsCloneable(item);
}

void UpdateDeClone(int, CItemCommandState& state)
{
    CElementData* item = GetCurrentTarget();
    state.enabled = item && item->GetParent() && item->IsClone();
}

void UpdateViewClones(int, CItemCommandState& state) { state.enabled = GetCurrentTarget() != nullptr; }
void UpdateShowAllClones(int, CItemCommandState& state) { state.enabled = CElementModel::GetRootFile() != nullptr; }

const CMainCommand kCloneCommands[] = {
    {CloneCmd::Clone, &RunClone, &UpdateClone},
    {CloneCmd::DeClone, &RunDeClone, &UpdateDeClone},
    {CloneCmd::ViewClones, &RunViewClones, &UpdateViewClones},
    {CloneCmd::ShowAllClones, &RunShowAllClones, &UpdateShowAllClones},
};

} // namespace

bool IsCloneable(CElementData* item)
{
    return item->IsParentWritable() && !LiesInCalendar(item) && item->GetExternalFileType() == EXTERNAL_FILE_NONE;
}

void OnCloneSelectedItem()
{
    CElementData* item = GetCurrentTarget();
    CCollectionData* topic = item ? item->GetParent() : nullptr;
    if (!topic)
        return;
    if (CElementData* refused = FindUncloneable(item)) {
        SafeMessageBox("This topic can't be cloned because it contains a " + GetChangeKindName(refused->GetTypeCode()) +
                           " '" + refused->GetDisplayCaptionDefault() + "'",
                       Msg::Ok | Msg::IconStop);
        return;
    }
    CElementData* clone = item->CreateClone();
    if (!clone)
        return;
    const int index = topic->IndexOf(item, 1);
    if (topic->InsertChildWithClones(index + 1, clone) < INSERT_NO_SELECTOR_ROOM) {
        delete clone; // leaves the clone group
        return;
    }
    RecordUndo(clone, kUndoInsertClone);
    clone->MakeCurrent(false, false, 0);
}

void OnDeClone()
{
    CElementData* item = GetCurrentTarget();
    if (!item || !item->IsClone())
        return;
    if (AskYesNo("Please, confirm de-cloning an item.\nWarning: this item will loose it's link to other clones in the "
                 "Selector.",
                 Msg::IdiQuestion))
        item->DeClone();
}

void OnViewClones()
{
    LogUserAction("View clones");
    COurWaitCursor wait;
    CElementData* item = GetCurrentTarget();
    CElementData* root = CElementModel::GetRootFile();
    CCollectionData* top = root ? root->AsCollection() : nullptr;
    if (!item || !top)
        return;
    // Every item is marked afresh: the group's members and the topics on their paths.
    top->SetFilterMark(true);
    top->MarkIfCloneOf(item);
    EnterFilterMode(true, true, true);
}

std::span<const CMainCommand> CloneCommands() { return kCloneCommands; }
