#pragma once
// The main window's commands that run the dialogs of this folder.

class CMainFrame;

// About 766, technical information 758, Startup Guide 1056, password generator 61661.
void InstallDialogCommands(CMainFrame& frame);
