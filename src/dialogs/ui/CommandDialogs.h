#pragma once
// The dialogs that the commands open, installed as the commands' dialogs.

void InstallCommandDialogs();
