#pragma once
// Arithmetic of the main window's work area: where the selector, the splitter, the screen labels
// and the workspace go, and how the selector's size follows a resized window or a dragged
// splitter. No window is touched here; the main window places its children from the answers.

#include "platform/Types.h"

struct CAppSettings;

enum SelectorLocation : int { SELECTOR_LEFT = 0, SELECTOR_RIGHT = 1, SELECTOR_TOP = 2, SELECTOR_BOTTOM = 3 };

// Selector size modes.
constexpr int SELECTOR_FIXED = -3;
constexpr int SELECTOR_COLLAPSED = -2;
constexpr int SELECTOR_EXPANDED = -1;

// Which settings size the selector while AnimatedSelector is on: those of the current item's
// kind (short or long); with no current item, or with it off, the still settings.
enum class SelectorKind { None, Short, Long };

constexpr int kSplitterThickness = 3;
constexpr int kCollapsedSelectorSize = 4;
constexpr int kScreenLabelsHeight = 20;

// The split the user set, stored as SelectorWidth: the width read at start-up, a drag of the
// splitter or the still layout; the width an item's kind gives while AnimatedSelector is on
// leaves it alone. kNoUserSelectorWidth until settings are read or a layout runs.
constexpr int kNoUserSelectorWidth = -1000;
int& UserSelectorWidth();

inline bool IsSideLocation(int location) { return location == SELECTOR_LEFT || location == SELECTOR_RIGHT; }

// Where the children go. Empty rectangles are windows that are not shown.
struct CPanePlaces
{
    CRect selector;
    CRect splitter;
    CRect workspace;
    CRect labels;          // the screen-labels strip; empty when not shown
    CRect dragRange;       // the splitter may be dragged inside it
    bool vertical = true;  // the splitter bar stands upright (side locations)
    // Horizontal spans of the two labels, in the strip's own co-ordinates (0 width: not drawn).
    int selectorLabelLeft = 0, selectorLabelWidth = 0;
    int workspaceLabelLeft = 0, workspaceLabelWidth = 0;
};

class CMainLayout
{
public:
    // The settings used: SelectorLocation, SelectorWidth, StillSelectorType and the three remembered
    // widths, MinWorkspaceWidth and ShowScreenLabels.
    explicit CMainLayout(CAppSettings& settings) : m_settings(settings) {}

    // The whole layout for a new work area (client area less bars, margins and the contexts
    // pane): remembered widths follow their percentages, then the panes are placed. A passing
    // layout (a window at a size the desktop is about to change, as one still waiting to be
    // maximised) places the panes but leaves the remembered widths and percentages as they were:
    // they belong to the extent they were kept for, which the next layout that is not passing
    // takes as the old extent.
    CPanePlaces Layout(const CRect& area, bool passing = false);
    // Places the panes in the stored area from the current selector size.
    CPanePlaces Place() const;
    // The splitter was dragged so that the selector is `position` pixels long.
    CPanePlaces SplitterMoved(int position);

    // Selector size type (still mode): the size the current mode gives, and setting a mode
    // (negative) or a fixed width (0 or more).
    int GetSelectorType() const;
    int GetStillSelectorType() const;
    void SetSelectorType(int value);

    // ownWindow: the current item shows its own window in the workspace (a form, a database, a
    // grid, a calendar); a long selector then leaves that window at least half the extent, unless
    // the user dragged the splitter past that while such an item was current.
    void SetCurrentKind(SelectorKind kind, bool ownWindow = false)
    {
        m_kind = kind;
        m_ownWindow = ownWindow;
    }
    SelectorKind GetCurrentKind() const { return m_kind; }
    bool GetCurrentHasOwnWindow() const { return m_ownWindow; }
    // The mode of the current state (the current kind's, else StillSelectorType), and setting it:
    // a negative value is the mode, a width makes the mode -3 and becomes the normal width.
    int GetSelectorMode() const;
    void SetSelectorMode(int value);
    // The normal width of the current state, and the width its mode gives (SelectorWidth wanted).
    int GetNormalWidth() const;
    int GetWantedSelectorWidth() const { return GetSelectorType(); }
    void SetPercent(int which, double percent) { m_percent[which] = percent; }

    CAppSettings& GetSettings() const { return m_settings; }
    int GetExtent() const { return ExtentOf(m_area); }
    // Percentage of the area's extent of still (0), short (1) and long (2) widths; -1 unknown.
    double GetPercent(int which) const { return m_percent[which]; }
    const CRect& GetArea() const { return m_area; }

private:
    CPanePlaces LayoutFrom(const CRect& area, int oldExtent);
    int ExtentOf(const CRect& area) const;
    int* RememberedWidth(int which) const;
    bool IsAnimated() const;
    int* ModeSetting() const;

    CAppSettings& m_settings;
    double m_percent[3] = {-1.0, -1.0, -1.0};
    CRect m_area;
    bool m_passing = false; // the last layout was a passing one
    int m_keptExtent = 0;   // then: the extent before the passing layouts
    int m_rangeStart = 0;
    bool m_labelsShown = false;
    SelectorKind m_kind = SelectorKind::None;
    bool m_ownWindow = false;
    bool m_ownWindowWidthDragged = false; // the user's drag sized the selector beside such a window
};
