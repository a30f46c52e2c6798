#pragma once
// The dialogs of the File commands and the main window for the selector size commands.

class CMainFrame;

void InstallFileCommandsUi(CMainFrame& frame);
