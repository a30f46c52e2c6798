#pragma once
// The stopwatch and count-down timer window, with its seven-segment display. At most one timer
// window exists; its count-down settings last until the program ends.

#include <wx/timer.h>
#include <wx/window.h>

#include <string>

#include "dialogs/Timer.h"
#include "foundation/ui/FixPosDialog.h"

class wxButton;
class wxCheckBox;
class wxDC;
class wxTimePickerCtrl;

// Draws its text as seven-segment digits; the mouse may change its number.
class CStaticCounter : public wxWindow
{
public:
    CStaticCounter(wxWindow* parent, int id, const wxSize& size);

    void SetNumber(int number, bool storeFormat = false, const std::string& format = "%.3d");
    void SetDecimal(double number, bool storeFormat = false, const std::string& format = "%.2f");
    void SetText(const std::string& text);
    const std::string& GetText() const { return m_text; }
    const CCounterNumber& GetNumber() const { return m_number; }
    // The metrics of the first painting; they stay after a resize.
    bool MetricsReady() const { return m_metricsReady; }
    const CCounterMetrics& GetMetrics() const { return m_metrics; }
    // Paints the display into dc, the client area being size.
    void Draw(wxDC& dc, const wxSize& size);

    // Set by the owner directly.
    int barHeight = 10;
    bool showBar = true;
    bool showUnlit = true;
    bool customUnlit = false;
    bool mouseAdjustable = true;
    int minimumWidth = 0;
    wxColour background = *wxBLACK;
    wxColour lit = wxColour(100, 255, 100);
    wxColour unlit;
    float minimum = 0.0f;
    float maximum = 100.0f;

private:
    void OnPaint();
    void OnButtonDown(wxMouseEvent& event, bool right);
    void OnButtonUp(wxMouseEvent& event);
    void OnMotion(wxMouseEvent& event);
    void ShowNumber();

    std::string m_text = "0";
    std::string m_format = "%.3d";
    CCounterNumber m_number;
    CCounterMetrics m_metrics;
    bool m_metricsReady = false;
    bool m_leftDown = false;
    bool m_rightDown = false;
    int m_lastX = 0;
    int m_dragDelta = 0;
};

class CTimer : public CFixPosDialog
{
public:
    enum {
        IDD = 23120,
        IDC_DISPLAY = 1592,
        IDC_START = 1129,
        IDC_RESET = 1593,
        IDC_COUNTDOWN = 1719,
        IDC_LENGTH = 1722,
        IDC_COPY = 1324,
        IDC_INSERT = 1325,
        kRefreshTimerId = 1,
    };

    explicit CTimer(wxWindow* parent);
    ~CTimer() override;

    void StartStop();
    void Reset();
    void Copy();
    // Copies the time and has the main window paste it into the current item.
    void Insert();
    void RefreshDisplay();

    const CTimerState& GetState() const { return m_state; }
    CStaticCounter* GetDisplay() const { return m_display; }

private:
    void Open();
    void PlaceByDefault() override;
    void OnCountdownSwitch();
    void ReadControls();
    void Alarm();
    void NormalColours();
    void OnClose();
    void Dismiss();

    CTimerState m_state;
    wxTimer m_refresh;
    bool m_initialised = false;
    CStaticCounter* m_display = nullptr;
    wxButton* m_startStop = nullptr;
    wxCheckBox* m_countdown = nullptr;
    wxTimePickerCtrl* m_length = nullptr;

    friend bool ShowTimerWindow(bool keepFocus);
};

// Opens the timer unless one is open; without keepFocus the focus goes back where it was.
// Answers whether a timer window exists.
bool ShowTimerWindow(bool keepFocus);
// The open timer, or null.
CTimer* GetTimerWindow();
