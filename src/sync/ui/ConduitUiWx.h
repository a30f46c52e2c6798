#pragma once
// The main window's part of the handheld conduit's requests: raising the window, the modal state,
// and the dispatcher's timed waits on the event loop.

class CMainFrame;

void InstallConduitUi(CMainFrame& frame);
