#pragma once
// Real pointer input for dialogs that a function under test opens and runs itself.

#include <wx/app.h>
#include <wx/clipbrd.h>
#include <wx/toplevel.h>

#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "support/WxTestLoop.h"

// Clicks, with real pointer input, the controls of the dialog with the id once it shows, while
// the test's thread runs it; the places are asked of the user-interface thread.
inline std::thread ClickInto(int dialogId, std::vector<int> controls)
{
    return std::thread([=] {
        for (int control : controls) {
            const std::optional<wxRect> r = SettledScreenRect([=]() -> std::optional<wxRect> {
                for (wxWindow* top : wxTopLevelWindows)
                    if (top->GetId() == dialogId && top->IsShownOnScreen())
                        if (wxWindow* child = top->FindWindow(control))
                            return child->GetScreenRect();
                return std::nullopt;
            });
            if (!r)
                return;
            // The pointer's arrival served before the press, the click's work before the next step.
            XDoTool("mousemove " + std::to_string(r->x + r->width / 2) + " " +
                    std::to_string(r->y + r->height / 2) + " >/dev/null 2>&1");
            WaitForUiQuiet();
            XDoTool("click 1 >/dev/null 2>&1");
            WaitForUiQuiet();
        }
    });
}

// The centre of a control in its dialog, as xdotool's "mousemove --window" takes it.
inline std::string ControlCentre(wxWindow* child)
{
    const wxRect r = child->GetRect();
    return std::to_string(r.x + r.width / 2) + " " + std::to_string(r.y + r.height / 2);
}

// The desktop clipboard's text, or "<none>".
inline std::string ClipboardText()
{
    wxTextDataObject text;
    wxClipboardLocker locker;
    return !!locker && wxTheClipboard->GetData(text) ? text.GetText().ToStdString() : std::string("<none>");
}
