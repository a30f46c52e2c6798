#pragma once
// The main window's command "Get Local Mail" (798), enabled while a local mail file is set.

class CMainFrame;

void InstallLocalMailCommand(CMainFrame& frame);
