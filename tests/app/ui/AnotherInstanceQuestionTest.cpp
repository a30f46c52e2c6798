// The question before a second instance, answered with real input: the box that stops it counts
// for Yes and No, never for Escape.

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/button.h>
#include <wx/checkbox.h>

#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <thread>

#include "app/ui/AppWindowUtil.h"
#include "support/WxTestLoop.h"

namespace {

// The screen centre of the first shown control of kind T in a top-level window (and, for a
// button, with that caption), found on the user-interface thread; (-1, -1) when none is up.
template <class T>
wxPoint FindShownControl(const wxString& caption = wxString())
{
    // Shared with the call, which may run after this one gave up waiting.
    auto found = std::make_shared<std::promise<wxPoint>>();
    std::future<wxPoint> answer = found->get_future();
    wxTheApp->CallAfter([found, caption] {
        std::function<wxPoint(wxWindow*)> walk = [&](wxWindow* window) {
            for (wxWindow* child : window->GetChildren()) {
                auto* control = dynamic_cast<T*>(child);
                if (control && control->IsShownOnScreen() && (caption.empty() || control->GetLabel() == caption)) {
                    const wxRect r = control->GetScreenRect();
                    return wxPoint(r.x + r.width / 2, r.y + r.height / 2);
                }
                const wxPoint inner = walk(child);
                if (inner.x >= 0)
                    return inner;
            }
            return wxPoint(-1, -1);
        };
        wxPoint at(-1, -1);
        for (wxWindow* top : wxTopLevelWindows)
            if (at.x < 0 && top->IsShown())
                at = walk(top);
        found->set_value(at);
    });
    if (answer.wait_for(std::chrono::seconds(2)) != std::future_status::ready)
        return wxPoint(-1, -1);
    return answer.get();
}

template <class T>
wxPoint WaitForControl(const wxString& caption = wxString())
{
    for (int i = 0; i < 50; ++i) {
        const wxPoint at = FindShownControl<T>(caption);
        if (at.x >= 0)
            return at;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return wxPoint(-1, -1);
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
