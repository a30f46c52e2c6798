#include "search/ui/SearchKeyPollWx.h"

#include <chrono>

#include <wx/evtloop.h>

#include "foundation/ui/WindowUtilWx.h"
#include "search/SearchHost.h"

// X11's headers last: their macros would take the names of the ones above.
#include <gdk/gdk.h>
#include <gdk/gdkx.h>
#include <X11/Xlib.h>
#include <X11/extensions/XI2.h>

namespace {

constexpr auto kSliceTime = std::chrono::milliseconds(20);

struct CKeyPressLook {
    int inputOpcode = -1; // the X Input extension's, whose key events GDK may take instead of the core ones
    bool seen = false;
};

// Looks at each queued event without taking it out of the queue.
Bool NoteKeyPress(Display*, XEvent* event, XPointer argument)
{
    auto* look = reinterpret_cast<CKeyPressLook*>(argument);
    if (event->type == KeyPress)
        look->seen = true;
    else if (event->type == GenericEvent && event->xcookie.extension == look->inputOpcode &&
             event->xcookie.evtype == XI_KeyPress)
        look->seen = true;
    return False;
}

// Whether a key press waits: first in GDK's queue (only its first event can be looked at),
// then among the events on the display's connection that GDK has not read yet.
bool IsKeyPressWaiting()
{
    GdkDisplay* display = gdk_display_get_default();
    if (!display)
        return false;
    if (GdkEvent* first = gdk_display_peek_event(display)) {
        const bool key = first->type == GDK_KEY_PRESS;
        gdk_event_free(first);
        if (key)
            return true;
    }
    if (!GDK_IS_X11_DISPLAY(display))
        return false;
    Display* x = GDK_DISPLAY_XDISPLAY(display);
    static Display* s_queried = nullptr;
    static int s_opcode = -1;
    if (s_queried != x) {
        int event = 0, error = 0;
        if (!XQueryExtension(x, "XInputExtension", &s_opcode, &event, &error))
            s_opcode = -1;
        s_queried = x;
    }
    CKeyPressLook look;
    look.inputOpcode = s_opcode;
    XEvent unused;
    XCheckIfEvent(x, &unused, NoteKeyPress, reinterpret_cast<XPointer>(&look));
    return look.seen;
}

class CSearchKeyPollWx final : public ISearchKeyPoll
{
public:
    void BeginSlice() override { m_start = std::chrono::steady_clock::now(); }
    bool ShouldPause() override
    {
        if (std::chrono::steady_clock::now() - m_start >= kSliceTime) return true;
        wxEventLoopBase* loop = wxEventLoopBase::GetActive();
        return loop && loop->Pending();
    }
    bool IsEscapePending() override { return ::IsEscapePending(true); }
    bool IsKeyDownPending() override { return IsKeyPressWaiting(); }

private:
    std::chrono::steady_clock::time_point m_start = std::chrono::steady_clock::now();
};

} // namespace

void InstallSearchKeyPoll(bool install)
{
    static CSearchKeyPollWx poll;
    SearchHost().keyPoll.Install(install ? &poll : nullptr);
}
