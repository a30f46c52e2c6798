#pragma once
// CTicklerBar: the main window's band 1548 that sets the active item's tickler with one click on
// a cell (a point in time hours or days from now), clears it ("0") or opens the Tickler Items
// topic ("L"). The bar only chooses a time: it sends its command to the main window, whose
// handler asks it for the time and marks the items; the enabling update reports the active
// item's tickler back.

#include <functional>
#include <string>

#include "app/TicklerBarData.h"
#include "app/ui/ToolBarMgr.h"
#include "platform/Time.h"
#include "selector/ui/BasePane.h"

class CTicklerBar : public CBasePane, public ITicklerBandPane
{
public:
    // rect: left, top, width and height (made odd); the id is the command the bar sends.
    CTicklerBar(wxWindow* parent, int id, const wxRect& rect, const TicklerBarData& data);
    ~CTicklerBar() override;

    // ITicklerBandPane
    wxWindow* GetPaneWindow() override { return this; }
    // A copy of the record, its cell counts clamped; the bar repaints.
    void SetData(const TicklerBarData& data) override;
    const TicklerBarData& GetData() const override { return m_data; }
    // Three pixels a horizontal cell and 16 a box wide inside the border, 10/8 of a dialog unit's
    // line high (odd).
    wxSize GetBandSize() const override;
    CTime GetTicklerTime() const override { return m_time; }
    // The enabling update's report (0: none); a new value repaints at once.
    void ShowTicklerTime(CTime time) override;
    CTime TakeSelectedTime() override;

    // Takes a clicked time and sends the command (nothing when it equals a time already held).
    void SelectTime(CTime time);
    // The clock the cells are counted from; the wall clock unless a test sets one.
    void SetClock(std::function<CTime()> clock) { m_clock = std::move(clock); }
    const std::string& GetTipText() const { return m_tip; }

private:
    void OnPaint(wxPaintEvent& event);
    void OnLeftDown(wxMouseEvent& event);
    void OnMotion(wxMouseEvent& event);
    CTime Now() const;

    TicklerBarData m_data;
    CTime m_time;
    bool m_commandPending = false; // a click's command not yet handled
    std::string m_tip;
    std::function<CTime()> m_clock;
};

// The band's bar in the rebar, of its band size for the record.
ITicklerBandPane* CreateTicklerBarPane(wxWindow* rebar, const TicklerBarData& data);
// The fonts of the bar's boxes made and their faces loaded, ahead of the first bar's paint.
void PrepareTicklerBarFonts();
