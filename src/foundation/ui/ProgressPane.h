#pragma once
// Draws a worker's progress state in its status-bar pane; only the user-interface thread
// touches the window, the worker only the shared state.

#include <wx/timer.h>
#include <wx/window.h>

#include <memory>

class XProgressCtrl;

class CProgressPaneWnd : public wxWindow
{
public:
    CProgressPaneWnd(wxWindow* statusBar, const wxRect& paneRect, std::shared_ptr<XProgressCtrl> progress);

    const std::shared_ptr<XProgressCtrl>& GetProgress() const { return m_progress; }

private:
    void OnPaint(wxPaintEvent& event);
    void OnTimer(wxTimerEvent& event);
    void OnLeftDown(wxMouseEvent& event);

    std::shared_ptr<XProgressCtrl> m_progress;
    wxTimer m_timer;
};
