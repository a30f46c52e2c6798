#include "platform/HotKeys.h"

unsigned HotKeyVirtualKey(std::uint16_t value) { return value & 0xFFu; }

unsigned HotKeyModifiers(std::uint16_t value)
{
    const unsigned control = value >> 8;
    return ((control & 1) ? MOD_SHIFT : 0) | ((control & 2) ? MOD_CONTROL : 0) | ((control & 4) ? MOD_ALT : 0);
}
