#include "platform/ui/WxFirstAllocation.h"

#include <dlfcn.h>

#include <wx/event.h>
#include <wx/toplevel.h>

void GiveFirstAllocation(wxTopLevelWindow& window)
{
#ifdef __WXGTK__
    // The toolkit is loaded by wx: its function is looked up rather than linked.
    struct CAllocation { int x, y, width, height; };
    using SetAllocation = void (*)(void*, const CAllocation*);
    static auto setAllocation = reinterpret_cast<SetAllocation>(dlsym(RTLD_DEFAULT, "gtk_widget_set_allocation"));
    if (!setAllocation || !window.m_widget)
        return;
    const CAllocation allocation{0, 0, window.GetSize().x, window.GetSize().y};
    setAllocation(static_cast<void*>(window.m_widget), &allocation);
#endif
}

void GiveFirstAllocationOnCreate(const wxEvent& event)
{
    if (event.GetEventType() != wxEVT_CREATE)
        return;
    if (auto* window = dynamic_cast<wxTopLevelWindow*>(event.GetEventObject()))
        GiveFirstAllocation(*window);
}

bool IsPassingTinySize(const wxEvent& event)
{
    if (event.GetEventType() != wxEVT_SIZE)
        return false;
    auto* window = dynamic_cast<wxTopLevelWindow*>(event.GetEventObject());
    if (!window)
        return false;
    // A window whose content wants more than a few pixels (a small tip wants no more) waits for
    // the desktop's size.
    constexpr int kTiny = 16;
    const wxSize size = static_cast<const wxSizeEvent&>(event).GetSize();
    const wxSize wanted = window->GetBestSize();
    return (size.x < kTiny && wanted.x >= kTiny) || (size.y < kTiny && wanted.y >= kTiny);
}
