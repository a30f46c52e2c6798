#include "app/MainLayout.h"

#include "app/AppSettings.h"

#include <algorithm>
#include <iterator>

namespace {

// Default shares of the extent for remembered widths not set yet: still, short, long.
constexpr int kDefaultShare[3] = {30, 25, 90};

} // namespace

int& UserSelectorWidth()
{
    static int width = kNoUserSelectorWidth;
    return width;
}

int CMainLayout::ExtentOf(const CRect& area) const
{
    return IsSideLocation(m_settings.selectorLocation) ? area.Width() : area.Height();
}

int* CMainLayout::RememberedWidth(int which) const
{
    switch (which) {
    case 0: return &m_settings.stillSelectorWidth;
    case 1: return &m_settings.shortSelectorWidth;
    default: return &m_settings.longSelectorWidth;
    }
}

int CMainLayout::GetStillSelectorType() const { return m_settings.stillSelectorType; }

bool CMainLayout::IsAnimated() const { return m_settings.animatedSelector != 0 && m_kind != SelectorKind::None; }

int* CMainLayout::ModeSetting() const
{
    if (!IsAnimated())
        return &m_settings.stillSelectorType;
    return m_kind == SelectorKind::Short ? &m_settings.shortSelectorType : &m_settings.longSelectorType;
}

int CMainLayout::GetSelectorMode() const { return *ModeSetting(); }

int CMainLayout::GetNormalWidth() const
{
    const int which = !IsAnimated() ? 0 : m_kind == SelectorKind::Short ? 1 : 2;
    const int width = *RememberedWidth(which);
    // Not set yet (only passing layouts so far): its share of the extent shown.
    return width >= 0 ? width : GetExtent() * kDefaultShare[which] / 100;
}

int CMainLayout::GetSelectorType() const
{
    switch (GetSelectorMode()) {
    case SELECTOR_COLLAPSED: return kCollapsedSelectorSize;
    case SELECTOR_EXPANDED: return GetExtent() - 8;
    default: break;
    }
    const int normal = GetNormalWidth();
    if (!IsAnimated() || m_kind != SelectorKind::Long || !m_ownWindow || m_ownWindowWidthDragged)
        return normal;
    // The item's window keeps at least half the extent beside the long selector.
    return std::max(kCollapsedSelectorSize, std::min(normal, GetExtent() / 2 - kSplitterThickness));
}

void CMainLayout::SetSelectorType(int value) { SetSelectorMode(value); }

void CMainLayout::SetSelectorMode(int value)
{
    int* mode = ModeSetting();
    if (value < 0) {
        *mode = value;
        return;
    }
    *mode = SELECTOR_FIXED;
    *RememberedWidth(!IsAnimated() ? 0 : m_kind == SelectorKind::Short ? 1 : 2) = value;
}

CPanePlaces CMainLayout::Layout(const CRect& newArea, bool passing)
{
    const int oldExtent = m_passing ? m_keptExtent : GetExtent();
    if (!passing) {
        m_passing = false;
        return LayoutFrom(newArea, oldExtent);
    }
    // Placed from the widths as they would be, which are then put back.
    CAppSettings& s = m_settings;
    const int widths[3] = {s.stillSelectorWidth, s.shortSelectorWidth, s.longSelectorWidth};
    const int types[3] = {s.stillSelectorType, s.shortSelectorType, s.longSelectorType};
    double percent[3];
    std::copy(std::begin(m_percent), std::end(m_percent), percent);
    const CPanePlaces places = LayoutFrom(newArea, oldExtent);
    for (int which = 0; which < 3; ++which)
        *RememberedWidth(which) = widths[which];
    s.stillSelectorType = types[0];
    s.shortSelectorType = types[1];
    s.longSelectorType = types[2];
    std::copy(std::begin(percent), std::end(percent), m_percent);
    m_keptExtent = oldExtent;
    m_passing = true;
    return places;
}

CPanePlaces CMainLayout::LayoutFrom(const CRect& newArea, int oldExtent)
{
    CRect area = newArea;
    const int extent = ExtentOf(area);

    for (int which = 0; which < 3; ++which) {
        int& width = *RememberedWidth(which);
        double& percent = m_percent[which];
        if (width < 0) {
            width = extent * kDefaultShare[which] / 100;
            continue;
        }
        // A width wider than the old extent was not set for it (a width read at start-up, met
        // by a passing size of the window): it waits for an extent it fits.
        if (percent == -1.0 && oldExtent > 0 && width <= oldExtent)
            percent = width * 100.0 / oldExtent;
        if (percent >= 0.0 && extent != oldExtent)
            width = static_cast<int>(percent * extent * 0.01);
    }

    const bool side = IsSideLocation(m_settings.selectorLocation);
    m_rangeStart = side ? area.top : area.left;
    m_labelsShown = m_settings.showScreenLabels != 0 && side;
    if (m_labelsShown)
        area.top += kScreenLabelsHeight;
    m_area = area;

    m_settings.selectorWidth = GetSelectorType();
    switch (GetSelectorMode()) {
    case SELECTOR_FIXED:
        // Never below 0: a negative width would be stored as a mode.
        if (m_settings.selectorWidth > extent - 3) {
            m_settings.selectorWidth = std::max(extent - 3, 0);
            SetSelectorType(m_settings.selectorWidth);
        }
        break;
    case SELECTOR_COLLAPSED: m_settings.selectorWidth = kCollapsedSelectorSize; break;
    case SELECTOR_EXPANDED: m_settings.selectorWidth = extent - 8; break;
    }
    if (!IsAnimated())
        UserSelectorWidth() = m_settings.selectorWidth;
    return Place();
}

CPanePlaces CMainLayout::Place() const
{
    CPanePlaces places;
    const CRect& area = m_area;
    const int location = m_settings.selectorLocation;
    const bool side = IsSideLocation(location);
    places.vertical = side;
    places.workspace = area;
    places.selector = area;
    places.splitter = area;
    if (side)
        places.splitter.top = m_rangeStart;
    else
        places.splitter.left = m_rangeStart;

    CRect& range = places.dragRange;
    range = places.splitter;
    switch (location) {
    case SELECTOR_LEFT: range.left += 4; range.right -= 8; break;
    case SELECTOR_RIGHT: range.left += 8; range.right -= 4; break;
    case SELECTOR_TOP: range.top += 4; range.bottom -= 8; break;
    default: range.top += 8; range.bottom -= 4; break;
    }

    // A fixed selector gives way so that the workspace keeps its minimum size.
    int size = m_settings.selectorWidth;
    const int room = ExtentOf(area) - kSplitterThickness - m_settings.minWorkspaceWidth;
    if (GetSelectorMode() == SELECTOR_FIXED && size > room)
        size = std::max(kCollapsedSelectorSize, room);

    switch (location) {
    case SELECTOR_LEFT:
        places.selector.right = area.left + size;
        places.splitter.left = places.selector.right;
        places.splitter.right = places.splitter.left + kSplitterThickness;
        places.workspace.left = places.splitter.right;
        break;
    case SELECTOR_RIGHT:
        places.selector.left = area.right - size;
        places.splitter.right = places.selector.left;
        places.splitter.left = places.splitter.right - kSplitterThickness;
        places.workspace.right = places.splitter.left;
        break;
    case SELECTOR_TOP:
        places.selector.bottom = area.top + size;
        places.splitter.top = places.selector.bottom;
        places.splitter.bottom = places.splitter.top + kSplitterThickness;
        places.workspace.top = places.splitter.bottom;
        break;
    default:
        places.selector.top = area.bottom - size;
        places.splitter.bottom = places.selector.top;
        places.splitter.top = places.splitter.bottom - kSplitterThickness;
        places.workspace.bottom = places.splitter.top;
        break;
    }

    if (m_labelsShown) {
        places.labels = CRect(area.left, area.top - kScreenLabelsHeight, area.right, area.top);
        const CRect& selector = places.selector;
        const CRect& workspace = places.workspace;
        places.selectorLabelLeft = selector.left - area.left;
        places.selectorLabelWidth = std::max<LONG>(0, selector.Width());
        places.workspaceLabelLeft = workspace.left - area.left;
        places.workspaceLabelWidth = std::max<LONG>(0, workspace.Width());
    }
    return places;
}

CPanePlaces CMainLayout::SplitterMoved(int position)
{
    const int extent = GetExtent();
    if (position <= kCollapsedSelectorSize) {
        m_settings.selectorWidth = kCollapsedSelectorSize;
        SetSelectorType(SELECTOR_COLLAPSED);
    } else if (position >= extent - 8) {
        m_settings.selectorWidth = extent - 8;
        SetSelectorType(SELECTOR_EXPANDED);
    } else {
        m_passing = false; // the user's width, for the extent shown
        m_settings.selectorWidth = std::min(position, extent - 11);
        SetSelectorType(m_settings.selectorWidth);
        if (IsAnimated() && m_kind == SelectorKind::Long)
            m_ownWindowWidthDragged = m_ownWindow;
        if (extent > 0)
            for (int which = 0; which < 3; ++which)
                m_percent[which] = *RememberedWidth(which) * 100.0 / extent;
    }
    UserSelectorWidth() = m_settings.selectorWidth;
    return Place();
}
