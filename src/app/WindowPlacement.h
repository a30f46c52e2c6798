#pragma once
// The main window's placement: the saved maximised and minimised states and the restored
// rectangle decide how the window is shown at start, and the window's own state changes keep
// them current.

#include "platform/Types.h"

struct CAppSettings;

// Show commands, with their Windows values.
enum : int {
    SW_HIDE = 0,
    SW_SHOWNORMAL = 1,
    SW_SHOWMINIMIZED = 2,
    SW_SHOWMAXIMIZED = 3,
    SW_SHOWNOACTIVATE = 4,
    SW_SHOW = 5,
    SW_MINIMIZE = 6,
    SW_SHOWMINNOACTIVE = 7,
    SW_SHOWNA = 8,
    SW_RESTORE = 9,
    SW_SHOWDEFAULT = 10,
};

struct CWindowPlacement
{
    int showCommand = SW_SHOWNORMAL;
    bool restoreToMaximized = false; // a minimised window comes back maximised
    RECT normal{0, 0, 0, 0};         // the restored (normal) rectangle
};

bool IsMinimizingShowCommand(int showCommand);

// Decides the start's placement from the saved states and the show command the program was
// started with, changing the saved states as the start shows the window.
CWindowPlacement RestoreWindowPlacement(CAppSettings& settings, int showCommand);

// The rectangle moved and cut so that it lies inside the screen's work area; a rectangle
// without width or height gets the start's default size.
RECT FitRectOnScreen(const RECT& rect, const RECT& workArea);

// The window's own state changes: minimised, maximised, restored (from minimised, or from
// maximised to normal), and moved or sized while normal.
void OnWindowMinimized(CAppSettings& settings);
void OnWindowMaximized(CAppSettings& settings);
// Answers whether the restored window is to be shown maximised.
bool OnWindowRestored(CAppSettings& settings, bool wasMinimized);
void OnExitSizeMove(CAppSettings& settings, const RECT& screenRect);
