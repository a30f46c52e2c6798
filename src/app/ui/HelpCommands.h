#pragma once
// The application's Help menu commands and the maker's site commands, in the main window.

class CMainFrame;

void AddHelpCommands(CMainFrame& frame);
