#pragma once
// The transporter in the program: its notification-area icon with its three looks and its
// menu, the X11 desktop behind it, and the end of a capture's wait on the housekeeping tick.

#include <ctime>
#include <functional>

class CMainFrame;

// Shows the icon when the setting ShowShooter is on and the session allows it.
void InstallTransporter(CMainFrame& frame);
// The housekeeping tick's second.
void EndTransporterWait(time_t now);
// Removes the icon (closing).
void RemoveTransporter();
// Whether the icon is in the notification area.
bool IsTransporterShown();
// The transporter hot key: the desktop's active window becomes the source and the capture starts
// as by a click on the icon; for another program's window only once afterKeysUp calls back (its
// keys are up by then). False without a transporter or an active window.
bool StartTransporterByHotKey(const std::function<void(std::function<void()>)>& afterKeysUp);
