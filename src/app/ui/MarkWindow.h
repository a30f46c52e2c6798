#pragma once
// The screen-labels strip above the work area: names the selector and the workspace below it.

#include <wx/window.h>

#include <functional>

class CMarkWindow : public wxWindow
{
public:
    explicit CMarkWindow(wxWindow* parent);

    // Horizontal spans of the two labels in the strip's co-ordinates; a width of 0 draws nothing.
    void SetSpans(int selectorLeft, int selectorWidth, int workspaceLeft, int workspaceWidth);
    // Run when the user chooses "Hide" from the strip's menu.
    void SetHideHandler(std::function<void()> handler) { m_onHide = std::move(handler); }

    int GetSelectorSpan() const { return m_selectorWidth; }
    int GetWorkspaceSpan() const { return m_workspaceWidth; }

private:
    void OnPaint(wxPaintEvent& event);
    void OnRightUp(wxMouseEvent& event);

    int m_selectorLeft = 0, m_selectorWidth = 0;
    int m_workspaceLeft = 0, m_workspaceWidth = 0;
    std::function<void()> m_onHide;
};
