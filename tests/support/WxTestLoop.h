#pragma once
// Helpers of window tests: an event loop run until a condition holds, and real pointer and key
// input through xdotool on the test display.

#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/window.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>

// Runs the user-interface events until done answers true or the time is over; answers done().
inline bool RunEventsUntil(const std::function<bool()>& done, int milliseconds = 5000)
{
    wxGUIEventLoop loop;
    wxEventLoopActivator active(&loop);
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (!done() && std::chrono::steady_clock::now() < end) {
        while (loop.Pending())
            loop.Dispatch();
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

// xdotool with the given arguments; answers whether it ran.
inline bool XDoTool(const std::string& arguments)
{
    return std::system(("xdotool " + arguments).c_str()) == 0;
}

// Moves the pointer to a point of a window (client co-ordinates) with real X input.
inline bool MovePointerTo(wxWindow* window, const wxPoint& point)
{
    wxPoint screen = window->ClientToScreen(point);
    return XDoTool("mousemove " + std::to_string(screen.x) + " " + std::to_string(screen.y));
}

// Runs a shell script of real input on a thread while this thread serves the events, until the
// script has ended and done answers true or ten seconds passed; answers done().
inline bool RunInputUntil(const std::string& script, const std::function<bool()>& done)
{
    std::atomic<bool> finished{false};
    std::thread input([&] {
        std::system(("{ " + script + "; } >/dev/null 2>&1").c_str());
        finished = true;
    });
    const bool result = RunEventsUntil([&] { return finished && done(); }, 10000);
    input.join();
    return result;
}
