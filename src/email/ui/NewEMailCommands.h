#pragma once
// The main window's commands that make e-mails: New e-mail (853, F12) and the HTML e-mail
// (1453), Reply (863), Reply All (1240), the Form Replies (6145-8192) and Forward (867).

class CMainFrame;

void InstallNewEMailCommands(CMainFrame& frame);
