#pragma once
// The main window's commands that run the dialogs of this folder.

class CMainFrame;

// About 766, technical information 758, Startup Guide 1056, password generator 61661, the timer
// 61531, 61701 (start or stop it, or open it) and 61702 (insert its time), the skill level setup
// 1264 (and the level page of the Options dialog), the change-link wizard 1498, the search for
// scattered data files 61540, the dialog of Send to HotSpots 1527 and the tickler manager 1234.
void InstallDialogCommands(CMainFrame& frame);
