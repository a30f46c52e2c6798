#pragma once
// The main window's smart-folder commands: they show the folder band and hand the command to
// the pane, through the folder chooser when there is more than one folder.

class CMainFrame;

void InstallFolderCommands(CMainFrame& frame);
