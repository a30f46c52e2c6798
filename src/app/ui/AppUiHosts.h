#pragma once
// The hosts the window code provides, installed after InstallProgramHosts: the message box, the
// data-file questions as dialogs and the delete confirmation.

void InstallProgramUiHosts();
