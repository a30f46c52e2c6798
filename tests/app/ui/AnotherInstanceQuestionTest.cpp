// The question before a second instance, answered with real input: the box that stops it counts
// for Yes and No, never for Escape.

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/toplevel.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <thread>

#include "app/ui/AppWindowUtil.h"
#include "support/WxTestLoop.h"

namespace {

// The screen centre of the first shown control of kind T in a top-level window (and, for a
// button, with that caption), once the window manager has placed its window; (-1, -1) when none
// came up.
template <class T>
wxPoint WaitForControl(const wxString& caption = wxString())
{
    const std::optional<wxRect> r = SettledScreenRect(
        [caption]() -> std::optional<wxRect> {
            std::function<std::optional<wxRect>(wxWindow*)> walk = [&](wxWindow* window) -> std::optional<wxRect> {
                for (wxWindow* child : window->GetChildren()) {
                    auto* control = dynamic_cast<T*>(child);
                    if (control && control->IsShownOnScreen() && (caption.empty() || control->GetLabel() == caption))
                        return control->GetScreenRect();
                    if (std::optional<wxRect> inner = walk(child))
                        return inner;
                }
                return std::nullopt;
            };
            for (wxWindow* top : wxTopLevelWindows)
                if (top->IsShown())
                    if (std::optional<wxRect> found = walk(top))
                        return found;
            return std::nullopt;
        },
        std::chrono::seconds(5));
    return r ? wxPoint(r->x + r->width / 2, r->y + r->height / 2) : wxPoint(-1, -1);
}

// From the input thread: waits until a shown top-level window has the keyboard focus, so that a
// key goes to the question and not to where the focus was before; false when none had it in time.
bool WaitForActiveWindow()
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < end) {
        const std::optional<bool> active = AskUiThread<bool>([] {
            for (wxWindow* top : wxTopLevelWindows)
                if (top->IsShown() && static_cast<wxTopLevelWindow*>(top)->IsActive())
                    return true;
            return false;
        });
        if (active && *active)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

std::string ClickAt(wxPoint at)
{
    return "mousemove --sync " + std::to_string(at.x) + " " + std::to_string(at.y) + " click 1";
}

TEST(AnotherInstanceQuestionTest, TheTickedBoxCountsForYesAndNotForEscape)
{
    const struct
    {
        bool escape; // else the Yes button
        bool yes;
        bool stopAsking;
    } cases[] = {
        {true, false, false},
        {false, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.escape ? "Escape" : "Yes");
        std::thread input([&] {
            const wxPoint box = WaitForControl<wxCheckBox>();
            if (box.x >= 0)
                XDoTool(ClickAt(box));
            WaitForUiQuiet();
            // The window manager gives the question the focus on the click; the key waits for it.
            WaitForActiveWindow();
            const wxPoint yes = c.escape ? wxPoint(-1, -1) : WaitForControl<wxButton>("Yes");
            // Escape also ends a question whose controls could not be found.
            XDoTool(yes.x >= 0 ? ClickAt(yes) : std::string("key Escape"));
        });
        bool stopAsking = !c.stopAsking;
        const bool answer = AskForAnotherInstance(stopAsking);
        input.join();
        EXPECT_EQ(answer, c.yes);
        EXPECT_EQ(stopAsking, c.stopAsking);
    }
}

} // namespace
