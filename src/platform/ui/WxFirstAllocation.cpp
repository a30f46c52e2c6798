/*
 * Works on GTK beneath wx: it sizes, places and re-lays-out top-level windows, watches their
 * maximised state and measures scroll bars. Some GTK functions are looked up by name with dlsym
 * and kept in function-local statics, so each search runs once per process; when a needed one or
 * the native widget is absent, the caller does nothing or gets a zero size. The two functions
 * taking a plain wxEvent test its type themselves, so they can be handed events of other kinds.
 * Without __WXGTK__ the GTK work compiles away.
 */
#include "platform/ui/WxFirstAllocation.h"

#include <algorithm>

#include <dlfcn.h>

#ifdef __WXGTK__
#include <gtk/gtk.h>
#endif

#include <wx/event.h>
#include <wx/toplevel.h>
#include <wx/window.h>

void GiveFirstAllocation(wxTopLevelWindow& window)
{
#ifdef __WXGTK__
    // The toolkit is loaded by wx: its function is looked up rather than linked.
    struct CAllocation { int x, y, width, height; };
    using SetAllocation = void (*)(void*, const CAllocation*);
    // A failed lookup is remembered as null for the rest of the run. CAllocation must keep GTK's
    // layout of four ints in this order, since only a raw pointer crosses the call.
    static auto setAllocation = reinterpret_cast<SetAllocation>(dlsym(RTLD_DEFAULT, "gtk_widget_set_allocation"));
    if (!setAllocation || !window.m_widget)
        return;
    const CAllocation allocation{0, 0, window.GetSize().x, window.GetSize().y};
    setAllocation(static_cast<void*>(window.m_widget), &allocation);
#endif
}

void QueueTopLevelLayout(wxWindow& window)
{
#ifdef __WXGTK__
    using QueueResize = void (*)(void*);
    static auto queueResize = reinterpret_cast<QueueResize>(dlsym(RTLD_DEFAULT, "gtk_widget_queue_resize"));
    wxWindow* top = wxGetTopLevelParent(&window);
    if (queueResize && top && top->m_widget)
        queueResize(static_cast<void*>(top->m_widget));
#endif
}

void GiveFirstAllocationOnCreate(const wxEvent& event)
{
    // The type test comes first because ordinary controls and other events pass through here too;
    // the cast then drops creation events of anything but a top-level window.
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
    // The cast to wxSizeEvent is valid only because of the type test above.
    const wxSize size = static_cast<const wxSizeEvent&>(event).GetSize();
    const wxSize wanted = window->GetBestSize();
    // One squeezed axis is enough. A window passing through 2 by 1 that wants 300 by 200 gives
    // true; a tip of 40 by 12 that wants just that gives false, as its wanted height is itself
    // under 16.
    return (size.x < kTiny && wanted.x >= kTiny) || (size.y < kTiny && wanted.y >= kTiny);
}

wxSize ScrollBarsLeastSize(wxWindow& window)
{
#ifdef __WXGTK__
    // A window with scroll bars is a scrolled window of the toolkit's around wx's own area.
    using GetBar = void* (*)(void*);
    using Preferred = void (*)(void*, int*, int*);
    using IsVisible = int (*)(void*);
    using IsA = int (*)(void*, unsigned long);
    using TypeOf = unsigned long (*)();
    static auto vertical = reinterpret_cast<GetBar>(dlsym(RTLD_DEFAULT, "gtk_scrolled_window_get_vscrollbar"));
    static auto horizontal = reinterpret_cast<GetBar>(dlsym(RTLD_DEFAULT, "gtk_scrolled_window_get_hscrollbar"));
    static auto width = reinterpret_cast<Preferred>(dlsym(RTLD_DEFAULT, "gtk_widget_get_preferred_width"));
    static auto height = reinterpret_cast<Preferred>(dlsym(RTLD_DEFAULT, "gtk_widget_get_preferred_height"));
    static auto visible = reinterpret_cast<IsVisible>(dlsym(RTLD_DEFAULT, "gtk_widget_get_visible"));
    static auto isA = reinterpret_cast<IsA>(dlsym(RTLD_DEFAULT, "g_type_check_instance_is_a"));
    static auto scrolledType = reinterpret_cast<TypeOf>(dlsym(RTLD_DEFAULT, "gtk_scrolled_window_get_type"));
    // The type test stands last because it calls through two of the looked-up pointers, and the
    // bar getters below accept only a scrolled window.
    if (!vertical || !horizontal || !width || !height || !visible || !isA || !scrolledType || !window.m_widget ||
        !isA(window.m_widget, scrolledType()))
        return wxSize(0, 0);
    void* vbar = vertical(window.m_widget);
    void* hbar = horizontal(window.m_widget);
    int vLength = 0, vThickness = 0, hLength = 0, hThickness = 0, natural = 0;
    // Only minimum sizes count; the natural size is received and ignored. A hidden bar leaves its
    // length and thickness at 0.
    if (vbar && visible(vbar)) {
        height(vbar, &vLength, &natural);
        width(vbar, &vThickness, &natural);
    }
    if (hbar && visible(hbar)) {
        width(hbar, &hLength, &natural);
        height(hbar, &hThickness, &natural);
    }
    if (!vLength && !hLength)
        return wxSize(0, 0);
    // With both bars at least 40 long and 14 thick the result is 54 by 54; with the vertical one
    // alone it is 14 by 40.
    return wxSize(std::max(hLength + vThickness, vThickness), std::max(vLength + hThickness, hThickness));
#else
    (void)window;
    return wxSize(0, 0);
#endif
}

#ifdef __WXGTK__
namespace {

using MaximizedChange = std::function<void(bool maximized)>;

gboolean OnWindowState(GtkWidget*, GdkEventWindowState* event, gpointer data)
{
    // Window state events also report other changes, such as focus, so the mask keeps the callback
    // to real changes of the maximised bit.
    if (event->changed_mask & GDK_WINDOW_STATE_MAXIMIZED)
        (*static_cast<MaximizedChange*>(data))((event->new_window_state & GDK_WINDOW_STATE_MAXIMIZED) != 0);
    // FALSE lets the event go on to further handlers.
    return FALSE;
}

void FreeMaximizedChange(gpointer data, GClosure*)
{
    delete static_cast<MaximizedChange*>(data);
}

} // namespace
#endif

void BindMaximizedChange(wxTopLevelWindow& window, std::function<void(bool maximized)> changed)
{
#ifdef __WXGTK__
    if (!window.m_widget || !changed)
        return;
    // The callback is copied to the heap and owned by the signal connection: GLib runs
    // FreeMaximizedChange when the connection goes, for instance with the widget. A second call
    // adds another callback and leaves the first in place.
    g_signal_connect_data(window.m_widget, "window-state-event", G_CALLBACK(OnWindowState),
                          new MaximizedChange(std::move(changed)), FreeMaximizedChange, G_CONNECT_AFTER);
#endif
}

void AskGivenPlaceAfterShow(wxTopLevelWindow& window)
{
#ifdef __WXGTK__
    if (!window.m_widget)
        return;
    const wxPoint place = window.GetPosition();
    gtk_window_move(GTK_WINDOW(window.m_widget), place.x, place.y);
#endif
}
