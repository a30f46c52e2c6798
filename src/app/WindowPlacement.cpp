/*
 * Turns the saved window states and the start's show command into a placement, and records later
 * state changes back into the settings. RestoreWindowPlacement reads and adjusts the settings once
 * for the start, and the OnWindow functions update them afterwards. The minimized and maximized
 * flags are independent: a window that is both comes back maximized when it is restored.
 */
#include "app/WindowPlacement.h"

#include <algorithm>

#include "app/AppSettings.h"

namespace {

constexpr RECT kDefaultRestored{50, 50, 500, 500};

bool IsShowingNormally(int showCommand)
{
    return showCommand == SW_SHOWNORMAL || showCommand == SW_SHOW || showCommand == SW_RESTORE ||
           showCommand == SW_SHOWDEFAULT;
}

} // namespace

bool IsMinimizingShowCommand(int showCommand)
{
    return showCommand == SW_SHOWMINIMIZED || showCommand == SW_MINIMIZE || showCommand == SW_SHOWMINNOACTIVE;
}

CWindowPlacement RestoreWindowPlacement(CAppSettings& settings, int showCommand)
{
    CWindowPlacement placement;
    placement.showCommand = showCommand;
    const RECT& saved = settings.restored;
    // An all-zero rectangle counts as nothing saved. The start is then maximized over the default
    // rectangle, except for SW_SHOWMINNOACTIVE, which keeps its command and leaves the rectangle
    // at zero.
    if (saved.left == 0 && saved.top == 0 && saved.right == 0 && saved.bottom == 0) {
        if (showCommand != SW_SHOWMINNOACTIVE) {
            placement.showCommand = SW_SHOWMAXIMIZED;
            settings.restored = kDefaultRestored;
        }
        placement.normal = settings.restored;
        return placement;
    }
    if (showCommand == SW_SHOWMAXIMIZED) {
        settings.maximized = true;
        settings.minimized = false;
    } else if (IsMinimizingShowCommand(showCommand)) {
        settings.minimized = true;
        // The maximized flag stays as saved, so it can say what the window returns to.
        placement.restoreToMaximized = settings.maximized;
    } else if (settings.minimized && !IsShowingNormally(showCommand)) {
        // Reached with commands such as SW_SHOWNA (8) when the window was last minimized: it
        // starts minimized again, without being activated.
        placement.restoreToMaximized = settings.maximized;
        placement.showCommand = SW_SHOWMINNOACTIVE;
    } else {
        settings.minimized = false;
        // A saved maximized state wins over a plain show command: SW_SHOWNORMAL (1) becomes
        // SW_SHOWMAXIMIZED (3).
        placement.showCommand = settings.maximized ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL;
    }
    placement.normal = settings.restored;
    return placement;
}

RECT FitRectOnScreen(const RECT& rect, const RECT& workArea)
{
    RECT fitted = rect;
    // An empty or inverted rectangle keeps its left and top and becomes 450 by 450, the size of
    // the default rectangle.
    if (fitted.right <= fitted.left || fitted.bottom <= fitted.top) {
        fitted.right = fitted.left + (kDefaultRestored.right - kDefaultRestored.left);
        fitted.bottom = fitted.top + (kDefaultRestored.bottom - kDefaultRestored.top);
    }
    const LONG areaWidth = workArea.right - workArea.left;
    const LONG areaHeight = workArea.bottom - workArea.top;
    // Without a usable area there is nothing to fit into, and std::clamp below needs a lower bound
    // that does not exceed the upper one.
    if (areaWidth <= 0 || areaHeight <= 0)
        return fitted;
    const LONG width = std::min(fitted.right - fitted.left, areaWidth);
    const LONG height = std::min(fitted.bottom - fitted.top, areaHeight);
    // The size was cut first, so the upper bound cannot fall below the lower. In an area from 0 to
    // 1920, a 450 wide window at 1800 moves to 1470 and ends at 1920.
    const LONG left = std::clamp(fitted.left, workArea.left, workArea.right - width);
    const LONG top = std::clamp(fitted.top, workArea.top, workArea.bottom - height);
    return RECT{left, top, left + width, top + height};
}

void OnWindowMinimized(CAppSettings& settings) { settings.minimized = true; }

void OnWindowMaximized(CAppSettings& settings)
{
    settings.maximized = true;
    settings.minimized = false;
}

bool OnWindowRestored(CAppSettings& settings, bool wasMinimized)
{
    // Restoring a window that was not minimized means it left the maximized state. Coming back
    // from minimized keeps the maximized flag and returns it, so the caller knows which way to
    // show the window.
    if (!wasMinimized) {
        settings.maximized = false;
        return false;
    }
    settings.minimized = false;
    return settings.maximized;
}

void OnExitSizeMove(CAppSettings& settings, const RECT& screenRect) { settings.restored = screenRect; }
