#pragma once
// The Import Favorites command of the main window, with a file dialog for the bookmark files.

class CMainFrame;

void InstallFavoritesCommand(CMainFrame& frame);
