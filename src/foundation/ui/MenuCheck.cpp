#include "foundation/ui/MenuCheck.h"

#include <wx/event.h>
#include <wx/menu.h>

bool CanShowCheck(const wxUpdateUIEvent& event)
{
    if (auto* menu = dynamic_cast<wxMenu*>(event.GetEventObject())) {
        const wxMenuItem* item = menu->FindItem(event.GetId());
        return item && item->IsCheckable();
    }
    return true;
}
