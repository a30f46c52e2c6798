#pragma once
// What the wait cursor, the status line and the worker panes need of the main window's status
// bar. The main window registers its bar at start-up; without one they do nothing.
// Every operation is called on the user-interface thread.

#include <memory>
#include <string>

class XProgressCtrl;

class IMainStatusBar
{
public:
    virtual ~IMainStatusBar() = default;

    // Worker panes 1 to 4; -1 when all are taken or the bar is too narrow for another.
    virtual int AddWorkerPane() = 0;
    virtual int GetPaneWidth(int pane) = 0;
    virtual void RemoveWorkerPane(int pane) = 0;
    // Draws the progress state in the pane (null takes it away).
    virtual void SetPaneProgress(int pane, std::shared_ptr<XProgressCtrl> progress) = 0;

    virtual void SetPaneText(int pane, const std::string& text) = 0;
    virtual void RedrawNow() = 0;
    // Pane with that command id: no borders and width 0, or normal style and width 1.
    virtual void SetPaneVisible(int paneId, bool visible) = 0;

    virtual void BeginWaitCursor() = 0;
    virtual void RestoreWaitCursor() = 0;
    virtual void EndWaitCursor() = 0;

    // The progress bar over the right half of pane 0 (control id 122), in percent 0 to 100.
    virtual bool HasMainProgress() = 0;
    virtual void CreateMainProgress() = 0;
    virtual void SetMainProgressPos(int percent) = 0;
    virtual void DestroyMainProgress() = 0;
};

void RegisterMainStatusBar(IMainStatusBar* bar); // null when the window goes
IMainStatusBar* GetMainStatusBar();
