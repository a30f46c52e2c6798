/*
 * Runs the Search dialog through a host slot and then closes the grid view that depends on the
 * search filter. The dialog's answer is not looked at, so the view closes after a cancelled search
 * too.
 */
#include "commands/SearchCommand.h"

#include "commands/CommandFrame.h"
#include "elements/ElemData.h"
#include "foundation/AppUtil.h"
#include "topics/CollData.h"

CSearchCommandHost& SearchCommandHost()
{
    static CSearchCommandHost host;
    return host;
}

void CloseFilterSensitiveView()
{
    CElementData* current = CElementData::CurrentElement;
    if (!current) return;
    // At most one view closes: the item's own grid comes first, and the parent is looked at only
    // when the item is not a grid itself.
    if (current->IsShownAsGrid()) {
        current->CloseView(0);
        return;
    }
    if (CElementData* parent = current->GetParent(); parent && parent->IsShownAsGrid()) parent->CloseView(0);
}

void OnSearch(int)
{
    LogUserAction("Search");
    SearchCommandHost().dialog.Get().RunSearchDialog();
    CloseFilterSensitiveView();
    LogUserAction("Search finished");
}

namespace {

void OnUpdateSearch(int, CItemCommandState& state) { state.enabled = true; }

const CMainCommand kSearchCommands[] = {
    {ID_SEARCH_COMMAND, OnSearch, OnUpdateSearch, false, true},
};

} // namespace

std::span<const CMainCommand> SearchCommands() { return kSearchCommands; }
