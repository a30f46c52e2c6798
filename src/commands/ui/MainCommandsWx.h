#pragma once
// Hands every command of the commands folder to the main window with its enabling, and gives
// the commands the main window's selector.

class CMainFrame;

// The main window's commands installer (registered by the program at start-up).
void InstallMainCommands(CMainFrame& frame);
