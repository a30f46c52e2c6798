#pragma once
// Real input into a modal dialog: the dialog runs on this thread while a second thread sends
// xdotool input, one step at a time.

#include <wx/dialog.h>
#include <wx/gdicmn.h>
#include <wx/utils.h>
#include <wx/settings.h>
#include <wx/textentry.h>
#include <wx/toplevel.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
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
    // A step of fixed xdotool arguments.
    DialogStep(std::string arguments) : input([arguments] { return arguments; }) {}
    DialogStep(const char* arguments) : DialogStep(std::string(arguments)) {}
    DialogStep(std::function<bool()> ready, std::string arguments)
        : ready(std::move(ready)), input([arguments] { return arguments; })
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

// The shown top-level window of wx with the title that takes input (placed by the window manager,
// holding the keyboard focus or showing a popup of its own); null when none does.
inline wxTopLevelWindow* TopLevelTakingInput(const std::string& title)
{
    for (wxWindow* window : wxTopLevelWindows)
        if (auto* top = dynamic_cast<wxTopLevelWindow*>(window);
            top && top->GetTitle().utf8_string() == title && top->IsShownOnScreen() &&
            IsPlacedByWindowManager(top->GetHandle()) &&
            (top->IsActive() || HasKeyboardFocus(top->GetHandle()) || OwnPopupShown()))
            return top;
    return nullptr;
}

// The value of the text control of wx that has the keyboard focus; empty when none has.
inline std::string FocusedTextValue()
{
    auto* text = dynamic_cast<wxTextEntry*>(wxWindow::FindFocus());
    return text ? text->GetValue().utf8_string() : std::string();
}

// The screen point in the middle of a window.
inline wxPoint ScreenCentreOf(wxWindow* window)
{
    const wxRect rect = window->GetScreenRect();
    return wxPoint(rect.x + rect.width / 2, rect.y + rect.height / 2);
}

// From the input thread: waits until the user-interface thread and the X server have followed the
// input so far and the state holds (asked on the user-interface thread, also inside a modal loop),
// or the limit passed (the input then goes ahead and the checks tell); false when the
// user-interface thread no longer answers.
inline bool WaitForUiState(const std::function<bool()>& state, std::chrono::milliseconds limit = std::chrono::seconds(10))
{
    const auto end = std::chrono::steady_clock::now() + limit;
    while (true) {
        WaitForUiQuiet(std::chrono::seconds(2));
        const std::optional<bool> ready = AskUiThread<bool>(state);
        if (!ready)
            return false;
        if (*ready)
            return true;
        if (std::chrono::steady_clock::now() >= end) {
            std::fprintf(stderr, "an input step's state did not come; its input goes ahead\n");
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

// From the input thread: waits as WaitForUiState until the top modal dialog takes input and the
// step's state holds; false when the user-interface thread no longer answers (the dialog has ended).
inline bool WaitForStep(const DialogStep& step, std::chrono::milliseconds limit = std::chrono::seconds(10))
{
    // The check is a copy: a call the user-interface thread runs after the wait gave up must not
    // reach a step that has ended.
    return WaitForUiState([ready = step.ready] { return TopModalDialogTakesInput() && (!ready || ready()); }, limit);
}

// From the input thread: waits until the top modal dialog takes input (at most the limit); false
// when the user-interface thread no longer answers.
inline bool WaitForModalInput(std::chrono::milliseconds limit = std::chrono::seconds(10))
{
    return WaitForStep(DialogStep([] { return std::string(); }), limit);
}

// From the input thread: sends a step's xdotool arguments (nothing when empty). A click or a press
// within the double-click time of the one before would be taken as its second, and within twice
// that time after a double click as a triple click: it waits that time out. Answers whether
// xdotool ran (true for nothing to send).
inline bool SendStepInput(const std::string& arguments)
{
    static std::chrono::steady_clock::time_point lastClick;
    static const int doubleClick =
        AskUiThread<int>([] { return wxSystemSettings::GetMetric(wxSYS_DCLICK_MSEC); }).value_or(400);
    if (arguments.empty())
        return true;
    if (arguments.find("click") == std::string::npos && arguments.find("mousedown") == std::string::npos)
        return XDoTool(arguments);
    std::this_thread::sleep_until(lastClick + std::chrono::milliseconds(2 * std::max(doubleClick, 0) + 100));
    const bool ran = XDoTool(arguments);
    lastClick = std::chrono::steady_clock::now();
    return ran;
}

// Runs the steps of input on a second thread while this thread serves the events, also inside a
// modal loop that a step opens, until every step went and done holds (at most ten seconds after
// the last step); answers done(). Each step goes once the user-interface thread and the X server
// have followed the input before and its ready state holds (given up after ten seconds: the step
// goes ahead and the checks tell). No modal dialog is needed: a step that sends input to one
// says so in its ready state (TopModalDialogTakesInput).
inline bool RunStepsUntil(std::vector<DialogStep> steps, const std::function<bool()>& done)
{
    std::atomic<bool> finished{false};
    std::thread input([&] {
        for (auto& step : steps) {
            if (!WaitForUiState([&step] { return !step.ready || step.ready(); }))
                break;
            const std::optional<std::string> arguments = AskUiThread<std::string>(step.input);
            if (!arguments)
                break;
            SendStepInput(*arguments);
        }
        finished = true;
    });
    RunEventsUntil([&] { return finished.load(); }, 10 * 60 * 1000);
    const bool result = RunEventsUntil([&] { return finished && done(); }, 10000);
    input.join();
    return result;
}

// Runs run() (a modal loop) on this thread while a second thread sends each step's input once the
// step's dialog takes it; answers run()'s result.
template <class Run>
auto RunWithInputSteps(wxWindow& anchor, Run run, std::vector<DialogStep> steps)
{
    std::thread input;
    anchor.CallAfter([&] {
        input = std::thread([&] {
            for (auto& step : steps) {
                if (!WaitForStep(step))
                    return; // the dialog has ended
                const std::optional<std::string> arguments = AskUiThread<std::string>(step.input);
                if (!arguments)
                    return;
                SendStepInput(*arguments);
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

// xdotool arguments that move the pointer to a screen point.
inline std::string PointerMoveTo(const wxPoint& screen)
{
    return "mousemove " + std::to_string(screen.x) + " " + std::to_string(screen.y);
}

// Whether the pointer is at the screen point.
inline std::function<bool()> PointerIsAt(const wxPoint& screen)
{
    return [screen] { return wxGetMousePosition() == screen; };
}

// Steps that move the pointer to a screen point and, once it is there and the program has
// followed the move, click (xdotool's words: "click 3", "click --repeat 2 1").
inline std::vector<DialogStep> ClickAtScreen(const wxPoint& screen, const std::string& click = "click 1")
{
    return {PointerMoveTo(screen), DialogStep(PointerIsAt(screen), click)};
}

// Steps that click the middle of a window of wx once ready holds: found holds the window then
// (asked on the user-interface thread when the step's turn comes), null while there is none; the
// click in xdotool's words ("click --repeat 3 1").
inline std::vector<DialogStep> ClickCentreOnceShown(std::function<bool()> ready, std::function<wxWindow*()> found,
                                                    const std::string& click = "click 1")
{
    auto at = std::make_shared<wxPoint>(-1, -1);
    return {DialogStep(
                [ready, found] { return ready() && found() != nullptr; },
                [at, found] {
                    wxWindow* window = found();
                    if (!window)
                        return std::string();
                    *at = ScreenCentreOf(window);
                    return PointerMoveTo(*at);
                }),
            DialogStep([at] { return wxGetMousePosition() == *at; }, click)};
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
