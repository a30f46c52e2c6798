/*
 * Opens the map on the topic around the current item and owns the lock that decides whether the
 * command is enabled. OnMap does nothing while a map is open or when MapFocusFor finds no topic,
 * and reports a map that fails to open.
 */
#include "commands/MapCommands.h"

#include "commands/CommandFrame.h"
#include "commands/CommandsHost.h"
#include "elements/ElemData.h"
#include "elements/ElementModel.h"
#include "elements/ElementsHost.h"
#include "foundation/AppUtil.h"
#include "foundation/Messages.h"
#include "topics/CollData.h"

namespace {

void RunMap(int) { OnMap(); }
void UpdateMap(int, CItemCommandState& state) { state.enabled = OnUpdateMap(); }

const CMainCommand kMapCommands[] = {
    {ID_MAP, &RunMap, &UpdateMap, false, true},
};

} // namespace

std::mutex& GetMapLock()
{
    static std::mutex lock;
    return lock;
}

CElementData* MapFocusFor(CElementData* current)
{
    if (!current)
        return nullptr;
    CElementData* topic = current->AsCollection() ? current : current->GetParent();
    // For a field in a form that lies in a form, this climbs past both forms; it ends with null
    // when the parents run out.
    while (topic && topic->AsForm())
        topic = topic->GetParent();
    return topic;
}

void OnMap()
{
    if (CommandsHost().map.Get().IsMapOpen())
        return;
    CElementData* focus = MapFocusFor(GetCurrentTarget());
    if (!focus)
        return;
    if (!CommandsHost().map.Get().OpenMap(CElementModel::GetRootFile(), focus))
        SafeMessageBox("Could not create the Map.", Msg::Ok | Msg::IconStop);
}

bool OnUpdateMap()
{
    // The probe gives the lock back on return, so the answer holds just for that moment.
    std::unique_lock lock(GetMapLock(), std::try_to_lock);
    return lock.owns_lock();
}

std::span<const CMainCommand> MapCommands() { return kMapCommands; }
