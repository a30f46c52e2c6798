#pragma once
// The transporter in the program: its notification-area icon with its three looks and its
// menu, the X11 desktop behind it, and the end of a capture's wait on the housekeeping tick.

#include <ctime>

class CMainFrame;

// Shows the icon when the setting ShowShooter is on and the session allows it.
void InstallTransporter(CMainFrame& frame);
// The housekeeping tick's second.
void EndTransporterWait(time_t now);
// Removes the icon (closing).
void RemoveTransporter();
