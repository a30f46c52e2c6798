#pragma once
// The main window's scanning: its engine (made with the window, ended with it), the commands
// "&Select Source..." and "From S&canner" with their enabling, and the windows scanning asks
// for (source list, options, progress with Cancel, the compression dialog).

class CMainFrame;
class CScanEngine;

void InstallScanCommands(CMainFrame& frame);
// The main window's engine; null without one.
CScanEngine* GetMainScanEngine();
