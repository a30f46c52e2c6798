#pragma once
// The folder's install entries, run from the program's table in building order: the model entry
// answers the hosts of lower folders without a display; the window entry, after every model
// entry, answers them with windows.

void InstallApp();
void InstallAppWindows();
// The main window's new-mail signs (part of the window entry).
void InstallNewMailSigns();
