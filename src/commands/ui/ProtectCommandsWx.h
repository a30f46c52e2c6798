#pragma once
// The password questions of Encrypt, as one-line inputs over the main window.

void InstallProtectCommandsUi();
