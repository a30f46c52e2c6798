#pragma once
// What the wait cursor, the status line and the worker panes need of the main window's status
// bar. The main window installs its bar (FoundationHost().statusBar) when it is made and null when
// it goes; until then the default bar has no panes and draws nothing. Every method is MAY, called
// on the user-interface thread.

#include <memory>
#include <string>

class XProgressCtrl;

class IMainStatusBar
{
public:
    virtual ~IMainStatusBar() = default;

    // MAY: a new worker pane, 1 to 4; -1 when all are taken or the bar is too narrow for
    // another, as by default (no panes).
    virtual int AddWorkerPane() { return -1; }
    // MAY: the pane's width; by default 0.
    virtual int GetPaneWidth(int /*pane*/) { return 0; }
    // MAY: takes the worker pane away; by default nothing.
    virtual void RemoveWorkerPane(int /*pane*/) {}
    // MAY: draws the progress state in the pane (null takes it away); by default nothing.
    virtual void SetPaneProgress(int /*pane*/, std::shared_ptr<XProgressCtrl> /*progress*/) {}
    // MAY: the pane's text; by default nothing.
    virtual void SetPaneText(int /*pane*/, const std::string& /*text*/) {}
    // MAY: draws the bar at once; by default nothing.
    virtual void RedrawNow() {}
    // MAY: the pane with that command id gets no borders and width 0, or normal style and width 1;
    // by default nothing.
    virtual void SetPaneVisible(int /*paneId*/, bool /*visible*/) {}
    // MAY: the image an image pane shows (the special messages' pane 11: 32 new, 33 none); by
    // default nothing.
    virtual void SetPaneImage(int /*pane*/, int /*image*/) {}
    // MAY: the pane's tool tip; by default nothing.
    virtual void SetPaneTip(int /*pane*/, const std::string& /*tip*/) {}

    // MAY: the wait cursor over the main window; by default none.
    virtual void BeginWaitCursor() {}
    virtual void RestoreWaitCursor() {}
    virtual void EndWaitCursor() {}

    // MAY: the progress bar over the right half of pane 0 (control id 122), in percent 0 to 100;
    // by default there is none and nothing is drawn.
    virtual bool HasMainProgress() { return false; }
    virtual void CreateMainProgress() {}
    virtual void SetMainProgressPos(int /*percent*/) {}
    virtual void DestroyMainProgress() {}
};
