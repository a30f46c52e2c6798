#pragma once
// Real pointer input for dialogs that a function under test opens and runs itself.

#include <wx/app.h>
#include <wx/clipbrd.h>
#include <wx/toplevel.h>

#include <chrono>
#include <mutex>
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
            std::string place;
            std::mutex lock;
            const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
            while (std::chrono::steady_clock::now() < end) {
                wxTheApp->CallAfter([&] {
                    for (wxWindow* top : wxTopLevelWindows)
                        if (top->GetId() == dialogId && top->IsShown())
                            if (wxWindow* child = top->FindWindow(control)) {
                                const wxRect r = child->GetScreenRect();
                                std::lock_guard guard(lock);
                                place = std::to_string(r.x + r.width / 2) + " " + std::to_string(r.y + r.height / 2);
                            }
                });
                std::this_thread::sleep_for(std::chrono::milliseconds(300));
                std::lock_guard guard(lock);
                if (!place.empty())
                    break;
            }
            std::string at;
            {
                std::lock_guard guard(lock);
                at = place;
            }
            if (at.empty())
                return;
            XDoTool("mousemove " + at + " sleep 0.2 click 1 sleep 0.4 >/dev/null 2>&1");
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
