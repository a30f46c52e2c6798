#pragma once
// The main window's e-mail commands on the open e-mail or the Selector's multi-selection: Send
// (860, Shift+F12), Send && Stay (1242), Resend (61668), Mark as Read or New (65), Abort (1080),
// Remove from Sending List (1357), Mark note as form reply (1263), Open for data (1266),
// Request delivery confirmation (1207), E-mail options (1293), Show Progress (1356) and the
// enabling of Insert image (61494).

class CMainFrame;

void InstallEMailMainCommands(CMainFrame& frame);
