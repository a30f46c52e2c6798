/*
 * Hands the selected items, or else the current one, to the HotSpots dialog and redraws the
 * selector only when the dialog answers true.
 */
#include "commands/HotSpotCommands.h"

#include "commands/CommandFrame.h"
#include "commands/CommandsHost.h"
#include "elements/ElemData.h"
#include "elements/ElementsHost.h"

namespace {

void RunSendToHotSpots(int) { OnSendToHotSpots(); }

const CMainCommand kHotSpotCommands[] = {
    {ID_SEND_TO_HOTSPOTS, &RunSendToHotSpots, &OnUpdateSendToHotSpots, false, true},
};

} // namespace

std::vector<CElementData*> ItemsForHotSpots()
{
    std::vector<CElementData*> items = GetSelectedItems();
    if (items.empty())
        if (CElementData* target = GetCurrentTarget())
            items.push_back(target);
    return items;
}

void OnSendToHotSpots()
{
    const std::vector<CElementData*> items = ItemsForHotSpots();
    // With neither a selection nor a current item the dialog does not open.
    if (items.empty())
        return;
    if (CommandsHost().dialogs.Get().SendToHotSpots(items))
        ElementsHost().selector.Get().RedrawSelector();
}

void OnUpdateSendToHotSpots(int, CItemCommandState& state)
{
    CElementData* target = GetCurrentTarget();
    // Without a multi-selection the current item needs a parent, so an item at the very top does
    // not enable the command.
    state.enabled = HasMultiSelection() || (target && target->GetParentElement());
}

std::span<const CMainCommand> HotSpotCommands() { return kHotSpotCommands; }
