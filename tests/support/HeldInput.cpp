#include "support/HeldInput.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

bool ReleaseHeldInput()
{
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return false;
    int eventBase = 0, errorBase = 0, major = 0, minor = 0;
    if (XTestQueryExtension(display, &eventBase, &errorBase, &major, &minor)) {
        char keys[32] = {};
        XQueryKeymap(display, keys);
        for (int code = 8; code < 256; ++code)
            if (keys[code / 8] & (1 << (code % 8)))
                XTestFakeKeyEvent(display, unsigned(code), False, CurrentTime);
        Window root = 0, child = 0;
        int rootX = 0, rootY = 0, x = 0, y = 0;
        unsigned mask = 0;
        XQueryPointer(display, DefaultRootWindow(display), &root, &child, &rootX, &rootY, &x, &y, &mask);
        const unsigned buttonMasks[] = {Button1Mask, Button2Mask, Button3Mask, Button4Mask, Button5Mask};
        for (unsigned button = 1; button <= 5; ++button)
            if (mask & buttonMasks[button - 1])
                XTestFakeButtonEvent(display, button, False, CurrentTime);
        XSync(display, False);
    }
    XCloseDisplay(display);
    return true;
}
