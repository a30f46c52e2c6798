#pragma once
// wx key codes and the virtual-key codes the model code works with.

// The virtual key of a wx key code of a key-down or char-hook event (0 for keys without one).
int WxKeyToVirtualKey(int wxKeyCode);
