/*
 * Translates wx key codes into virtual-key codes and asks GTK where typed keys go. Ranges with
 * consecutive codes are shifted by arithmetic, the remaining keys go through a switch.
 */
#include "platform/ui/WxKeys.h"

#include <gtk/gtk.h>
#include <wx/defs.h>
#include <wx/window.h>

#include "platform/Types.h"
#include "platform/AsciiText.h"

int WxKeyToVirtualKey(int key)
{
    // Virtual keys of letters and digits equal their upper-case ASCII codes, so 'a' (97) becomes
    // 65 and '7' stays 55.
    if (key >= 'a' && key <= 'z')
        return UpperAscii(static_cast<char>(key));
    if ((key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9'))
        return key;
    // Both sets number their function keys consecutively: WXK_F5 gives VK_F1 + 4.
    if (key >= WXK_F1 && key <= WXK_F24)
        return static_cast<int>(VK_F1) + (key - WXK_F1);
    if (key >= WXK_NUMPAD0 && key <= WXK_NUMPAD9)
        return static_cast<int>(VK_NUMPAD0) + (key - WXK_NUMPAD0);
    switch (key) {
    case WXK_BACK: return VK_BACK;
    // Keypad variants fold into the main key here, so callers can't tell the two apart.
    case WXK_TAB:
    case WXK_NUMPAD_TAB: return VK_TAB;
    case WXK_RETURN:
    case WXK_NUMPAD_ENTER: return VK_RETURN;
    case WXK_ESCAPE: return VK_ESCAPE;
    case WXK_SPACE:
    case WXK_NUMPAD_SPACE: return VK_SPACE;
    case WXK_PAGEUP:
    case WXK_NUMPAD_PAGEUP: return VK_PRIOR;
    case WXK_PAGEDOWN:
    case WXK_NUMPAD_PAGEDOWN: return VK_NEXT;
    case WXK_END:
    case WXK_NUMPAD_END: return VK_END;
    case WXK_HOME:
    case WXK_NUMPAD_HOME: return VK_HOME;
    case WXK_LEFT:
    case WXK_NUMPAD_LEFT: return VK_LEFT;
    case WXK_UP:
    case WXK_NUMPAD_UP: return VK_UP;
    case WXK_RIGHT:
    case WXK_NUMPAD_RIGHT: return VK_RIGHT;
    case WXK_DOWN:
    case WXK_NUMPAD_DOWN: return VK_DOWN;
    case WXK_INSERT:
    case WXK_NUMPAD_INSERT: return VK_INSERT;
    case WXK_DELETE:
    case WXK_NUMPAD_DELETE: return VK_DELETE;
    case WXK_NUMPAD_ADD: return VK_ADD;
    case WXK_NUMPAD_SUBTRACT: return VK_SUBTRACT;
    case WXK_WINDOWS_MENU: return VK_APPS;
    // Both characters map to one virtual key, whether or not Shift was held.
    case '+':
    case '=': return VK_OEM_PLUS;
    case '-': return VK_OEM_MINUS;
    default: return 0;
    }
}

bool IsTypingInto(const wxWindow* control)
{
    if (!control)
        return false;
    GtkWidget* widget = control->GetHandle();
    // This asks for the focus widget within its own window, which need not be the active window.
    return widget && gtk_widget_is_focus(widget);
}
