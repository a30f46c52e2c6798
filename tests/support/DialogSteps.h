#pragma once
// Real input into a modal dialog: the dialog runs on this thread while a second thread sends
// xdotool input, one step at a time.

#include <wx/dialog.h>
#include <wx/settings.h>
#include <wx/toplevel.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <future>
#include <string>
#include <thread>
#include <type_traits>
#include <utility>
#include <vector>

#include "support/HeldInput.h"
#include "support/WxTestLoop.h"

// A step of input: its xdotool arguments, worked out on the user-interface thread when its turn
// comes (what it clicks may have moved by then); ready, when given, is the state the step waits
// for first (a dialog the step before opened). A step answering "" sends nothing.
struct DialogStep
{
    template <class Input, class = std::enable_if_t<std::is_invocable_r_v<std::string, Input&>>>
    DialogStep(Input input) : input(std::move(input))
    {
    }
    DialogStep(std::function<bool()> ready, std::function<std::string()> input)
        : ready(std::move(ready)), input(std::move(input))
    {
    }
    std::function<bool()> ready;
    std::function<std::string()> input;
};

// The modal dialog shown last, which takes the input; null when none is shown.
inline wxDialog* TopModalDialog()
{
    wxDialog* top = nullptr;
    for (wxWindow* window : wxTopLevelWindows)
        if (auto* dialog = dynamic_cast<wxDialog*>(window); dialog && dialog->IsModal() && dialog->IsShown())
            top = dialog;
    return top;
}

// Whether input can go to the top modal dialog: on screen where the window manager placed it and
// holding the keyboard focus, or showing a popup of its own (a list's drop-down holds the input
// then, and the dialog counts as inactive).
inline bool TopModalDialogTakesInput()
{
    wxDialog* top = TopModalDialog();
    return top && top->IsShownOnScreen() && IsPlacedByWindowManager(top->GetHandle()) &&
           (top->IsActive() || HasKeyboardFocus(top->GetHandle()) || OwnPopupShown());
}

// From the input thread: waits until the user-interface thread and the X server have followed the
// input so far, the top modal dialog takes input and the step's state holds, or the limit passed
// (the step then goes ahead and its checks tell); false when the user-interface thread no longer
// answers (the dialog has ended).
inline bool WaitForStep(const DialogStep& step, std::chrono::milliseconds limit = std::chrono::seconds(10))
{
    const auto end = std::chrono::steady_clock::now() + limit;
    while (true) {
        WaitForUiQuiet(std::chrono::seconds(2));
        const std::optional<bool> ready = AskUiThread<bool>(
            [&step] { return TopModalDialogTakesInput() && (!step.ready || step.ready()); });
        if (!ready)
            return false;
        if (*ready || std::chrono::steady_clock::now() >= end)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

// From the input thread: waits until the top modal dialog takes input (at most the limit); false
// when the user-interface thread no longer answers.
inline bool WaitForModalInput(std::chrono::milliseconds limit = std::chrono::seconds(10))
{
    return WaitForStep(DialogStep([] { return std::string(); }), limit);
}

// Runs run() (a modal loop) on this thread while a second thread sends each step's input once the
// step's dialog takes it; answers run()'s result.
template <class Run>
auto RunWithInputSteps(wxWindow& anchor, Run run, std::vector<DialogStep> steps)
{
    std::thread input;
    anchor.CallAfter([&] {
        input = std::thread([&] {
            // A click within the double-click time of the one before would be taken as its second.
            const int doubleClick = AskUiThread<int>([] { return wxSystemSettings::GetMetric(wxSYS_DCLICK_MSEC); })
                                        .value_or(400);
            auto lastClick = std::chrono::steady_clock::time_point();
            for (auto& step : steps) {
                if (!WaitForStep(step))
                    return; // the dialog has ended
                const std::optional<std::string> arguments = AskUiThread<std::string>(step.input);
                if (!arguments)
                    return;
                if (arguments->empty())
                    continue;
                if (arguments->find("click") != std::string::npos) {
                    std::this_thread::sleep_until(lastClick + std::chrono::milliseconds(std::max(doubleClick, 0) + 100));
                    XDoTool(*arguments);
                    lastClick = std::chrono::steady_clock::now();
                } else {
                    XDoTool(*arguments);
                }
            }
        });
    });
    auto result = run();
    if (input.joinable())
        input.join();
    return result;
}

// Runs the dialog modally with the steps of input; answers its result.
inline int RunDialogSteps(wxDialog& dialog, std::vector<DialogStep> steps)
{
    return RunWithInputSteps(dialog, [&dialog] { return dialog.ShowModal(); }, std::move(steps));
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
