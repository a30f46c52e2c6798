#pragma once
// The main window put together with the parts that the folders above the application make: the
// selector, the contexts pane and the commands of the commands', dialogs' and exchange folders.

class CMainFrame;

// A new main window with every part; item windows open in its workspace while it exists.
CMainFrame* AssembleMainFrame();
