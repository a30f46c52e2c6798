#pragma once
// A host that answers for one main window holds a reference to it; it stays installed for as long
// as that window lives. When the window is destroyed its slot gets the interface's default again,
// so that nothing asks a window that is gone (a later window installs its own).

#include <wx/window.h>

#include <memory>

#include "app/ui/MainFRM.h"
#include "platform/HostSlot.h"

// `holder` keeps the host alive; it is the caller's, one a slot.
template <class Host, class Default, class Made>
void InstallForFrame(CMainFrame& frame, CHostSlot<Host, Default>& slot, std::unique_ptr<Made>& holder,
                     std::unique_ptr<Made> made)
{
    Made* const mine = made.get();
    slot.Install(mine);
    holder = std::move(made);
    frame.Bind(wxEVT_DESTROY, [&frame, &slot, &holder, mine](wxWindowDestroyEvent& event) {
        event.Skip();
        if (event.GetEventObject() != &frame || holder.get() != mine)
            return;
        if (&slot.Get() == mine)
            slot.Uninstall();
        holder.reset();
    });
}
