#pragma once
// The hosts the window code provides, installed after InstallProgramHosts: the message box, the
// data-file questions as dialogs and the delete confirmation.

void InstallProgramUiHosts();

// The items' right-click menus as native popups of the main window.
void InstallContextMenuUi();
