#pragma once
// The picture shown while the program starts, with a line of start-up text over it. It removes
// itself on a click, when its display time is over, or when its owner sets the duration to 0;
// the owner's pointer to it is cleared then. It stays on top of the desktop, and steps aside while
// any modal dialog of the program (a question, a password) is shown.

#include <wx/bitmap.h>
#include <wx/frame.h>
#include <wx/timer.h>

#include <ctime>
#include <memory>
#include <string>

class wxStaticText;

class CSplashWindow : public wxFrame
{
public:
    // seconds > 0 counts down from Create; 0 stays until removed. A mask's black pixels are left
    // out of the window's shape.
    CSplashWindow(const wxBitmap& picture, int seconds, const wxBitmap& mask = wxBitmap());
    ~CSplashWindow() override;

    // Shows the splash centred on the screen, with a status line in textRect when one is given
    // (width 0: none). owner is cleared when the splash goes. False when nothing could be shown.
    bool Create(const wxRect& textRect, CSplashWindow** owner);
    void SetText(const std::string& text);
    // seconds other than 0 count down anew from now; 0 removes the splash at once.
    void SetDuration(int seconds);

    // 0 paints the picture; 1 a frame of eight nested edges, without status texts.
    int m_paintStyle = 0;
    const std::string& GetLastText() const { return m_lastText; }
    int GetDisplayTime() const { return m_displayTime; }

private:
    void OnPaint(wxPaintEvent& event);
    void OnTimer(wxTimerEvent& event);
    void Remove();
    void StepAside(bool aside);
    class CDialogHook;

    wxBitmap m_picture;
    wxBitmap m_mask;
    int m_displayTime;
    bool m_created = false;
    std::time_t m_startTime = 0;
    wxStaticText* m_status = nullptr;
    CSplashWindow** m_owner = nullptr;
    std::string m_lastText;
    wxTimer m_timer;
    bool m_removing = false;
    int m_dialogsShown = 0;
    std::unique_ptr<CDialogHook> m_dialogHook;
};
