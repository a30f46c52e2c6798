#include "commands/HotSpotCommands.h"

#include "commands/CommandFrame.h"
#include "elements/ElemData.h"
#include "elements/ElemHost.h"
#include "platform/HostSlot.h"

namespace {

CHostSlot<ISendToHotSpotsHost> g_host("send to HotSpots");

void RunSendToHotSpots(int) { OnSendToHotSpots(); }

const CMainCommand kHotSpotCommands[] = {
    {ID_SEND_TO_HOTSPOTS, &RunSendToHotSpots, &OnUpdateSendToHotSpots, false, true},
};

} // namespace

ISendToHotSpotsHost& GetSendToHotSpotsHost() { return g_host.Get(); }
ISendToHotSpotsHost* SetSendToHotSpotsHost(ISendToHotSpotsHost* host) { return g_host.Install(host); }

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
    if (items.empty())
        return;
    if (GetSendToHotSpotsHost().SendToHotSpots(items))
        GetElementSelectorHost().RedrawSelector();
}

void OnUpdateSendToHotSpots(int, CItemCommandState& state)
{
    CElementData* target = GetCurrentTarget();
    state.enabled = HasMultiSelection() || (target && target->GetParentElement());
}

std::span<const CMainCommand> HotSpotCommands() { return kHotSpotCommands; }
