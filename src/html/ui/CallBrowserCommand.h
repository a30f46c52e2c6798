#pragma once
// "Call Browser" (1407): a web page item's window becomes its browser window.

class CElementData;
class CMainFrame;

constexpr int kCallBrowserCommand = 1407;

// Traces the command; for a web page item its browser window is made. True when it has one.
bool RunCallBrowserCommand(CElementData* item);
void InstallCallBrowserCommand(CMainFrame& frame);
