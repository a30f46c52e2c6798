#pragma once
// What window tests ask of the X server itself.

// Keys and pointer buttons that a test before this one left held on the display (its input tool
// ended half-way through a key or a drag) are released, so that no key repeats into this test.
// Answers whether the display was reached.
bool ReleaseHeldInput();

// Switches the display's key repeat off or on again. On a busy machine a key's release can reach
// the server late enough for it to repeat the key (a Return pressed twice, an Escape that closes
// the next dialog). Answers whether the display was reached.
bool SetDisplayKeyRepeat(bool on);

// Whether the window manager of the display has taken the top-level window (a GtkWidget) in:
// framed and placed, so that its screen position no longer moves. True on a display without a
// window manager once the window is mapped.
bool IsPlacedByWindowManager(void* topLevelWidget);

// Whether a popup window of this process (a menu, a list's drop-down) is shown on the display.
bool OwnPopupShown();
