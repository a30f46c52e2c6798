#pragma once
// Real input into a modal dialog: the dialog runs on this thread while a second thread sends
// xdotool input, one step at a time.

#include <wx/dialog.h>

#include <chrono>
#include <functional>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "support/WxTestLoop.h"

// Runs the dialog modally; each step answers its xdotool arguments, worked out on the
// user-interface thread when its turn comes (what it clicks may have moved by then).
inline int RunDialogSteps(wxDialog& dialog, std::vector<std::function<std::string()>> steps)
{
    std::thread input;
    dialog.CallAfter([&] {
        input = std::thread([&] {
            for (auto& step : steps) {
                // The step's dialog may still be coming up inside the one before: a fixed pause.
                std::this_thread::sleep_for(std::chrono::milliseconds(300));
                std::promise<std::string> arguments;
                std::future<std::string> ready = arguments.get_future();
                dialog.CallAfter([&] { arguments.set_value(step()); });
                if (ready.wait_for(std::chrono::seconds(5)) != std::future_status::ready)
                    return; // the dialog has ended
                XDoTool(ready.get());
            }
        });
    });
    const int result = dialog.ShowModal();
    if (input.joinable())
        input.join();
    return result;
}

// xdotool arguments that move the pointer to a client point of a window and click there.
inline std::string ClickAtPoint(wxWindow* window, wxPoint point, const std::string& click = "click 1")
{
    point = window->ClientToScreen(point);
    return "mousemove " + std::to_string(point.x) + " " + std::to_string(point.y) + " " + click;
}

inline std::string ClickCentreOf(wxWindow* window)
{
    return ClickAtPoint(window, wxPoint(window->GetClientSize().x / 2, window->GetClientSize().y / 2));
}
