#pragma once
// TFXDataTip: a small bordered tip window that shows the full text of what the pointer rests on.
// Its owner tells it on every pointer move the text of the point; after 500 ms of rest at that
// point the tip shows next to it (wrapped to the screen), and a move away from the point, a button
// press or any key hides it.

#include <wx/frame.h>
#include <wx/timer.h>

#include <string>
#include <vector>

class TFXDataTip : public wxFrame
{
public:
    TFXDataTip();
    ~TFXDataTip() override;
    // Creates the hidden tip for the owner, shown at the offset from the resting point.
    bool Create(wxWindow* owner, const wxPoint& offset = wxPoint(10, 5));
    void EnableTip(bool enable);
    bool IsTipEnabled() const { return m_enabled; }
    // The text of a point in the owner's client coordinates; a new point restarts the delay.
    void SetText(const wxPoint& clientPoint, const std::string& text);
    void HideTip();
    bool IsTipShown() const { return theVisibleTip == this && IsShown(); }
    const std::string& GetText() const { return m_text; }
    // The lines painted: a long line broken after perLine characters, or at the blank nearest
    // before that among its last six characters.
    static std::vector<std::string> BreakLines(const std::string& text, int perLine);

private:
    void OnDelay(wxTimerEvent& event);
    void ShowTip();
    void OnPaint(wxPaintEvent& event);
    void OnOwnerMouse(wxMouseEvent& event);
    void OnTipButton(wxMouseEvent& event);
    void OnOwnerDestroy(wxWindowDestroyEvent& event);

    wxWindow* m_owner = nullptr;
    bool m_enabled = false;
    bool m_counted = false; // holds a share of the key filter
    wxPoint m_offset;
    wxPoint m_point{-1, -1}; // the pending point, on the screen
    std::string m_text;
    wxTimer m_delay;
    int m_perLine = 0; // 0: no line of the shown text wraps
    wxRect m_hover;

    static TFXDataTip* theVisibleTip;
};
