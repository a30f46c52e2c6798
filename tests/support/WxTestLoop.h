#pragma once
// Helpers of window tests: an event loop run until a condition holds, and real pointer and key
// input through xdotool on the test display.

#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/toplevel.h>
#include <wx/window.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "support/HeldInput.h"
#include "support/ProcessQuiet.h"
#include "support/XDoInput.h"

// Runs the user-interface events until done answers true or the time is over; answers done().
// done is asked after every event: on a loaded machine a run of pending events can last longer
// than a timer, and a state that one event makes and a later one ends would be missed.
inline bool RunEventsUntil(const std::function<bool()>& done, int milliseconds = 5000)
{
    wxGUIEventLoop loop;
    wxEventLoopActivator active(&loop);
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (!done() && std::chrono::steady_clock::now() < end) {
        while (loop.Pending()) {
            loop.Dispatch();
            if (done())
                return true;
        }
        if (wxTheApp)
            wxTheApp->ProcessPendingEvents();  // CallAfter and queued events
        loop.ProcessIdle();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return done();
}

// Lets pending events and idle work run for a while.
inline void RunEventsFor(int milliseconds)
{
    RunEventsUntil([] { return false; }, milliseconds);
}

// Waits until the user-interface thread and the X server have followed the input sent so far:
// from another thread, until both sleep; on the user-interface thread, serving the events until
// none is pending and the X server sleeps. False when that did not happen within the limit.
inline bool WaitForUiQuiet(std::chrono::milliseconds limit = std::chrono::seconds(10))
{
    const pid_t self = getpid();
    if (gettid() != self)
        return WaitUntilQuiet([self] { return ProcessBusy(self, self); }, limit);
    wxGUIEventLoop loop;
    wxEventLoopActivator active(&loop);
    return WaitUntilQuiet(
        [&loop]() -> std::optional<bool> {
            bool served = false;
            while (loop.Pending()) {
                loop.Dispatch();
                served = true;
            }
            if (wxTheApp && wxTheApp->HasPendingEvents()) {
                wxTheApp->ProcessPendingEvents();
                served = true;
            }
            loop.ProcessIdle();
            return served;
        },
        limit);
}

// Asks the user-interface thread, from another thread, for a value; nullopt when it did not answer
// within the limit.
template <class T>
std::optional<T> AskUiThread(std::function<T()> ask, std::chrono::milliseconds limit = std::chrono::seconds(5))
{
    auto answer = std::make_shared<std::promise<T>>();
    std::future<T> ready = answer->get_future();
    wxTheApp->CallAfter([answer, ask] { answer->set_value(ask()); });
    if (ready.wait_for(limit) != std::future_status::ready)
        return std::nullopt;
    return ready.get();
}

// From another thread: the screen rectangle that find answers once the window manager has placed
// the window (the same rectangle before and after the user-interface thread, the X server and the
// window manager went quiet); nullopt when find found nothing within the limit.
inline std::optional<wxRect> SettledScreenRect(const std::function<std::optional<wxRect>()>& find,
                                               std::chrono::milliseconds limit = std::chrono::seconds(10))
{
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        const std::optional<std::optional<wxRect>> before = AskUiThread<std::optional<wxRect>>(find);
        if (!before || !*before) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            continue;
        }
        WaitForUiQuiet(std::chrono::seconds(2));
        const std::optional<std::optional<wxRect>> after = AskUiThread<std::optional<wxRect>>(find);
        if (after && *after && **after == **before)
            return **after;
    }
    return std::nullopt;
}

// xdotool with the given arguments; answers whether it ran.
inline bool XDoTool(const std::string& arguments)
{
    return std::system(("timeout 60 xdotool " + KeysThroughTheServer(arguments)).c_str()) == 0; // a --sync wait ends
}

// On the user-interface thread: serves the events until the window's top-level window is on
// screen where the window manager placed it (framed, no longer moving), and those events have
// been served; answers whether that happened within the time.
inline bool WaitUntilPlaced(wxWindow* window, int milliseconds = 5000)
{
    wxWindow* top = wxGetTopLevelParent(window);
    if (!top || !RunEventsUntil([top] { return top->IsShownOnScreen() && IsPlacedByWindowManager(top->GetHandle()); },
                                milliseconds))
        return false;
    return WaitForUiQuiet(std::chrono::milliseconds(milliseconds));
}

// Whether keys typed now reach the window: it has the focus within its top-level window and that
// window holds the X server's keyboard focus. HasFocus() alone answers true as soon as SetFocus()
// was called, before the window manager has given the top-level window the focus.
inline bool TakesKeys(wxWindow* window)
{
    wxWindow* top = wxGetTopLevelParent(window);
    return window->HasFocus() && top && HasKeyboardFocus(top->GetHandle());
}

// Moves the pointer to a point of a window (client co-ordinates) with real X input, once the
// window is where the window manager placed it.
inline bool MovePointerTo(wxWindow* window, const wxPoint& point)
{
    if (gettid() == getpid())
        WaitUntilPlaced(window);
    wxPoint screen = window->ClientToScreen(point);
    return XDoTool("mousemove " + std::to_string(screen.x) + " " + std::to_string(screen.y));
}

// Runs a shell script of real input on a thread while this thread serves the events, until the
// script has ended and done answers true or ten seconds passed; answers done().
inline bool RunInputUntil(const std::string& script, const std::function<bool()>& done)
{
    std::atomic<bool> finished{false};
    std::thread input([&] {
        std::system(("{ " + KeysThroughTheServer(script) + "; } >/dev/null 2>&1").c_str());
        finished = true;
    });
    const bool result = RunEventsUntil([&] { return finished && done(); }, 10000);
    input.join();
    return result;
}

// The xdotool words of a mouse drag with real X input from one screen point to another in eight
// steps: keys held at the press (released after it) and keys held at the drop (released after it);
// the pointer rests at the end for restMs before the release.
inline std::string DragGesture(const wxPoint& from, const wxPoint& to, const std::string& pressKeys = "",
                               const std::string& dropKeys = "", int restMs = 400)
{
    const auto at = [](int x, int y) { return std::to_string(x) + " " + std::to_string(y); };
    std::string gesture = "mousemove " + at(from.x, from.y) + " sleep 0.2";
    if (!pressKeys.empty())
        gesture += " keydown " + pressKeys + " sleep 0.1";
    gesture += " mousedown 1 sleep 0.1";
    if (!pressKeys.empty())
        gesture += " keyup " + pressKeys;
    for (int step = 1; step <= 8; ++step) {
        const wxPoint now(from.x + (to.x - from.x) * step / 8, from.y + (to.y - from.y) * step / 8);
        gesture += " sleep 0.1 mousemove " + at(now.x, now.y);
        if (step == 6 && !dropKeys.empty())
            gesture += " keydown " + dropKeys;
    }
    gesture += " sleep " + std::to_string(restMs / 1000) + "." + std::to_string(restMs % 1000 / 100) + " mouseup 1";
    if (!dropKeys.empty())
        gesture += " keyup " + dropKeys;
    return gesture;
}
