#pragma once
// What the wait cursor, the status line and the worker panes need of the main window's status
// bar. The main window installs its bar when it is made and null when it goes; until then the
// default bar has no panes and draws nothing. Every operation is called on the user-interface thread.

#include <memory>
#include <string>

class XProgressCtrl;

class IMainStatusBar
{
public:
    virtual ~IMainStatusBar() = default;

    // Worker panes 1 to 4; -1 when all are taken or the bar is too narrow for another.
    virtual int AddWorkerPane() { return -1; }
    virtual int GetPaneWidth(int /*pane*/) { return 0; }
    virtual void RemoveWorkerPane(int /*pane*/) {}
    // Draws the progress state in the pane (null takes it away).
    virtual void SetPaneProgress(int /*pane*/, std::shared_ptr<XProgressCtrl> /*progress*/) {}

    virtual void SetPaneText(int /*pane*/, const std::string& /*text*/) {}
    virtual void RedrawNow() {}
    // Pane with that command id: no borders and width 0, or normal style and width 1.
    virtual void SetPaneVisible(int /*paneId*/, bool /*visible*/) {}

    virtual void BeginWaitCursor() {}
    virtual void RestoreWaitCursor() {}
    virtual void EndWaitCursor() {}

    // The progress bar over the right half of pane 0 (control id 122), in percent 0 to 100.
    virtual bool HasMainProgress() { return false; }
    virtual void CreateMainProgress() {}
    virtual void SetMainProgressPos(int /*percent*/) {}
    virtual void DestroyMainProgress() {}
};

// The installed bar (never null); installing null restores the default. Answers the previous.
IMainStatusBar& GetMainStatusBar();
IMainStatusBar* SetMainStatusBar(IMainStatusBar* bar);
// Whether a main window's bar is installed (the default bar is not one).
bool HasMainStatusBar();
