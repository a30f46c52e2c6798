#pragma once
#include <string>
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

// Whether the X server's keyboard focus is in the top-level window (a GtkWidget): also for a
// dialog that does not tell the toolkit it is active (the file chooser).
bool HasKeyboardFocus(void* topLevelWidget);

// The title of the window that holds the X server's keyboard focus (from any thread); empty
// when none. The toolkit's own dialogs (the file chooser) are no windows of wx.
std::string FocusedWindowName();

// The text of the entry (a spin box's too) that has the focus in this process's top-level window
// with the title (also the toolkit's own file chooser, no window of wx); empty when the focus is
// elsewhere. On the user-interface thread.
std::string FocusedEntryText(const std::string& title);

// Whether a popup window of this process (a menu, a list's drop-down) is shown on the display.
bool OwnPopupShown();

// How many popup windows of this process are shown (a menu with its open submenus).
int OwnPopupCount();
