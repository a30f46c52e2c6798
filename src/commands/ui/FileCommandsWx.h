#pragma once
// The file dialogs of the commands (open, site browser, recipients of Send to File), and the main
// window for the selector size commands.

class CMainFrame;

// The commands' files, installed by the program.
void InstallFileCommandsUi();
void InstallSelectorSizeUi(CMainFrame& frame);
