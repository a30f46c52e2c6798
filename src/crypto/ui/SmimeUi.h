#pragma once
// The password question of the user's own certificate files, over the main window.

void InstallSmimeUi();
