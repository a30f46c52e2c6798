#pragma once
// wx key codes and the virtual-key codes the model code works with, and where typed keys go.

// The virtual key of a wx key code of a key-down or char-hook event (0 for keys without one).
int WxKeyToVirtualKey(int wxKeyCode);

class wxWindow;

// Whether the control is the one its window sends typed keys to. Asks the toolkit: wx's own focus
// record misses a dialog opened from a command posted by a popup menu.
bool IsTypingInto(const wxWindow* control);
