#pragma once
// The main window's Send (860, Shift+F12) and Send && Stay (1242) for the open e-mail.

class CMainFrame;

void InstallSendCommands(CMainFrame& frame);
