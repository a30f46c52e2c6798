#pragma once
// The site browser of the commands for data files on web sites.

void InstallRemoteFileCommandsUi();
