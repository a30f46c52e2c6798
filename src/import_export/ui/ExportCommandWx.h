#pragma once
// The Export command of the main window, with its file dialog.

class CMainFrame;

void InstallExportCommand(CMainFrame& frame);
