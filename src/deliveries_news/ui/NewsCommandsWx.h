#pragma once
// The News menu's commands on the main window: Get Headers, Get Articles, Get Body, Get All and
// the account entries of News | Get, Abort and Setup, with their enabling; the account entries and
// the top of the News menu kept as they stand; the automatic check at idle time.

class CMainFrame;

void InstallNewsCommands(CMainFrame& frame);
