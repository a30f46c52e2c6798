#pragma once
// Global hot keys: keys with modifiers that reach the program whichever window has the input.
// The settings keep a hot key as a 16-bit word: low byte the virtual key, high byte the hot-key
// control's flags (1 Shift, 2 Ctrl, 4 Alt); registering takes the system's MOD_ flags.

#include <cstdint>

constexpr unsigned MOD_ALT = 0x1, MOD_CONTROL = 0x2, MOD_SHIFT = 0x4;

unsigned HotKeyVirtualKey(std::uint16_t value);
unsigned HotKeyModifiers(std::uint16_t value);

class IGlobalHotKeys
{
public:
    virtual ~IGlobalHotKeys() = default;
    // False when the desktop has no global keys, the key has no counterpart there, or another
    // program holds it.
    virtual bool Register(int id, unsigned virtualKey, unsigned modifiers) = 0;
    virtual void Unregister(int id) = 0;
};
