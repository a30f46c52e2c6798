#pragma once
// Hands every command of the commands folder to the main window with its enabling, and gives
// the commands the main window's selector, menus and dialogs.

class CMainFrame;

// The commands' window hosts that need no main window (the program's installation).
void InstallCommandsUi();
// The main window's commands installer (registered by the program at start-up).
void InstallMainCommands(CMainFrame& frame);
