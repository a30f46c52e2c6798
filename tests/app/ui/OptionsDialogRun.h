#pragma once
// Runs the Options dialog modally over the test's main window with real X input sent from a
// thread: script answers, once the dialog is placed, the xdotool steps; after them check runs on
// the dialog and answers whether to press Cancel (true) or OK.
// shot names the picture of the screen taken before the check when KV_SHOT_DIR is set; then, when
// given, is the page selected after the first one is shown, laid out before the script runs.

#include <gtest/gtest.h>
#include <wx/checkbox.h>
#include <wx/window.h>

#include <cstdlib>
#include <wx/image.h>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/ui/OptionsDlg.h"
#include "support/HeldInput.h"
#include "support/ScreenCapture.h"
#include "support/WxTestLoop.h"

inline int RunOptionsDialog(wxWindow* parent, int page,
                            const std::function<std::vector<std::string>(CGlobalOptionsDialog&)>& script,
                            const std::function<bool(CGlobalOptionsDialog&)>& check, const char* shot = nullptr,
                            int then = -1)
{
    CGlobalOptionsDialog dialog(parent, page);
    std::thread input;
    dialog.CallAfter([&] {
        input = std::thread([&] {
            SettledScreenRect([&dialog]() -> std::optional<wxRect> { return dialog.GetScreenRect(); });
            // Keys typed before the window manager gives the dialog the keyboard would go elsewhere.
            SettledScreenRect([&dialog]() -> std::optional<wxRect> {
                if (!HasKeyboardFocus(dialog.GetHandle()))
                    return std::nullopt;
                return dialog.GetScreenRect();
            });
            if (then >= 0 && AskUiThread<bool>([&] { return dialog.SelectPage(then); }).value_or(false))
                SettledScreenRect([&dialog, then]() -> std::optional<wxRect> {
                    COptionsPage* shown = dialog.GetPage(then);
                    if (!shown || !shown->IsShownOnScreen())
                        return std::nullopt;
                    return shown->GetScreenRect();
                });
            const auto steps = AskUiThread<std::vector<std::string>>([&] { return script(dialog); });
            for (const std::string& step : steps.value_or(std::vector<std::string>{})) {
                XDoTool(step);
                WaitForUiQuiet();
            }
            // A picture of the screen for KV_SHOT_DIR, taken while the dialog paints.
            if (const char* folder = std::getenv("KV_SHOT_DIR"); folder && shot)
                AskUiThread<bool>([&] {
                    const wxImage image = CaptureScreen(dialog.GetScreenRect());
                    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
                        wxImage::AddHandler(new wxPNGHandler);
                    return image.IsOk() && image.SaveFile(std::string(folder) + "/" + shot + ".png", wxBITMAP_TYPE_PNG);
                });
            AskUiThread<bool>([&] {
                const int button = check(dialog) ? 2 : 1;
                dialog.CallAfter([&dialog, button] {
                    wxCommandEvent press(wxEVT_BUTTON, button);
                    dialog.FindWindow(button)->GetEventHandler()->ProcessEvent(press);
                });
                return true;
            });
        });
    });
    const int result = dialog.ShowModal();
    if (input.joinable())
        input.join();
    return result;
}

// The xdotool step that clicks the middle of a control of a page.
inline std::string ClickOn(CGlobalOptionsDialog& dialog, int page, int controlId)
{
    COptionsPage* shown = dialog.GetPage(page);
    wxWindow* control = shown ? shown->FindWindow(controlId) : nullptr;
    if (!control)
        return std::string();
    const wxPoint point = control->ClientToScreen(wxPoint(control->GetClientSize().x / 2 > 12 ? 8 : 2,
                                                          control->GetClientSize().y / 2));
    return "mousemove " + std::to_string(point.x) + " " + std::to_string(point.y) + " click 1";
}
