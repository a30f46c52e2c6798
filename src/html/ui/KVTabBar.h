#pragma once
// CKVTabBar: a row of flat tabs hanging from a strip at the top of the window; a click on a tab
// that is not the current one makes it current and tells the listener.

#include <string>
#include <vector>

#include <wx/font.h>
#include <wx/window.h>

#include "html/FlatTabBar.h"

class IKVTabNotify
{
public:
    virtual ~IKVTabNotify() = default;
    virtual void OnTabSelected(int index) = 0;
};

class CKVTabBar : public wxWindow
{
public:
    CKVTabBar(wxWindow* parent, wxWindowID id);

    int GetBarHeight() const { return m_metrics.BarHeight(); }
    void AddTab(const std::string& caption);
    void SetListener(IKVTabNotify* listener) { m_listener = listener; }
    int GetCurrentTab() const { return m_current; }
    // Makes a tab current without telling the listener.
    void SetCurrentTab(int index);
    // The tabs' rectangles as the last painting placed them (none before it).
    const std::vector<RECT>& GetTabRects() const { return m_rects; }

private:
    void OnPaint(wxPaintEvent& event);
    void OnLeftUp(wxMouseEvent& event);

    CFlatTabMetrics m_metrics;
    std::vector<std::string> m_captions;
    std::vector<RECT> m_rects;
    int m_current = 0;
    IKVTabNotify* m_listener = nullptr;
    wxFont m_normal;
    wxFont m_bold;
};
