/*
 * Lets window tests query and adjust the X display, and read from the GTK already loaded in the
 * process. The functions that change the display, and FocusedWindowName, open a connection and
 * close it again; the other X queries each keep a static one for the life of the program. GTK is
 * reached through dlsym alone, so no GTK header is needed, and a function that is not found leads
 * to an empty or false answer. Focus questions start at the focused window and climb towards the
 * root.
 */
#include "support/HeldInput.h"

#include <string>

#include <dlfcn.h>
#include <unistd.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include "support/X11WindowPid.h"

// The setting belongs to the server and outlasts this connection, so a test that switches repeat
// off has to switch it on again.
bool SetDisplayKeyRepeat(bool on)
{
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return false;
    if (on)
        XAutoRepeatOn(display);
    else
        XAutoRepeatOff(display);
    // Waits until the server has handled the request, so the setting is in force when the caller
    // goes on.
    XSync(display, False);
    XCloseDisplay(display);
    return true;
}

bool ReleaseHeldInput()
{
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return false;
    int eventBase = 0, errorBase = 0, major = 0, minor = 0;
    // Without the XTEST extension nothing is released, yet the answer stays true, as it tells only
    // that the display was opened.
    if (XTestQueryExtension(display, &eventBase, &errorBase, &major, &minor)) {
        char keys[32] = {};
        XQueryKeymap(display, keys);
        // The key map has one bit for each key code, and X key codes begin at 8. Code 38, for
        // example, is bit 6 of byte 4.
        for (int code = 8; code < 256; ++code)
            if (keys[code / 8] & (1 << (code % 8)))
                XTestFakeKeyEvent(display, unsigned(code), False, CurrentTime);
        Window root = 0, child = 0;
        int rootX = 0, rootY = 0, x = 0, y = 0;
        unsigned mask = 0;
        // Only mask is used; the other results are there because the call demands them.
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

namespace {

// The X window of a top-level GtkWidget, through the toolkit that wx has loaded; 0 while it has none.
Window XWindowOf(void* widget)
{
    using GetWindow = void* (*)(void*);
    using GetXid = unsigned long (*)(void*);
    // Looked up once and kept, a null too, so GTK must be loaded before the first call.
    static auto getWindow = reinterpret_cast<GetWindow>(dlsym(RTLD_DEFAULT, "gtk_widget_get_window"));
    static auto getXid = reinterpret_cast<GetXid>(dlsym(RTLD_DEFAULT, "gdk_x11_window_get_xid"));
    // A widget has no window until it is realized; the answer is then 0.
    void* window = widget && getWindow ? getWindow(widget) : nullptr;
    return window && getXid ? Window(getXid(window)) : 0;
}

bool HasProperty(Display* display, Window of, const char* name)
{
    // True asks for an existing atom only: a name that no client has ever used gives 0, and then
    // no window can carry the property.
    const Atom property = XInternAtom(display, name, True);
    if (property == 0)
        return false;
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    // Reads at most one 32-bit unit, since only existence matters. The call also succeeds for an
    // absent property, but leaves the type 0, hence the second test.
    const bool found = XGetWindowProperty(display, of, property, 0, 1, False, AnyPropertyType, &type, &format, &count,
                                          &after, &data) == Success &&
                       type != 0;
    if (data)
        XFree(data);
    return found;
}

} // namespace

bool IsPlacedByWindowManager(void* topLevelWidget)
{
    const Window window = XWindowOf(topLevelWidget);
    if (window == 0)
        return false;
    static Display* display = XOpenDisplay(nullptr); // one display a test program
    if (!display)
        return false;
    XWindowAttributes attributes{};
    // A window that is not yet mapped, or has an unmapped ancestor, is not viewable and counts as
    // not placed.
    if (!XGetWindowAttributes(display, window, &attributes) || attributes.map_state != IsViewable)
        return false;
    // A window manager marks the root window, and each window it manages with WM_STATE and its
    // frame's extents; an override-redirect window (a tip, a menu) it never manages.
    if (attributes.override_redirect || !HasProperty(display, DefaultRootWindow(display), "_NET_SUPPORTING_WM_CHECK"))
        return true;
    return HasProperty(display, window, "WM_STATE") && HasProperty(display, window, "_NET_FRAME_EXTENTS");
}

bool HasKeyboardFocus(void* topLevelWidget)
{
    const Window window = XWindowOf(topLevelWidget);
    static Display* display = XOpenDisplay(nullptr); // one display a test program
    if (window == 0 || !display)
        return false;
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(display, &focus, &revert);
    // The focus may lie in a child of the top-level window, so the walk goes up through the
    // parents. 0 and PointerRoot stand for no particular window and cannot be queried.
    for (Window at = focus; at != 0 && at != PointerRoot;) {
        if (at == window)
            return true;
        Window root = 0, parent = 0, *children = nullptr;
        unsigned int count = 0;
        if (!XQueryTree(display, at, &root, &parent, &children, &count))
            return false;
        if (children)
            XFree(children);
        // The walk has reached a direct child of the root without meeting the window, so the focus
        // is in another one.
        if (parent == root)
            return false;
        at = parent;
    }
    return false;
}

std::string FocusedWindowName()
{
    // A connection of its own: asked from an input thread while the user-interface thread uses
    // the shared one.
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return std::string();
    std::string name;
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(display, &focus, &revert);
    // Climbs until a window has a name that is not empty, because the focus is often on an unnamed
    // child.
    for (Window at = focus; at != 0 && at != PointerRoot && name.empty();) {
        char* text = nullptr;
        if (XFetchName(display, at, &text) && text)
            name = text;
        if (text)
            XFree(text);
        Window root = 0, parent = 0, *children = nullptr;
        unsigned int count = 0;
        if (!XQueryTree(display, at, &root, &parent, &children, &count))
            break;
        if (children)
            XFree(children);
        if (parent == root)
            break;
        at = parent;
    }
    XCloseDisplay(display);
    return name;
}

namespace {

// A popup of this process on the screen: an override-redirect window that is viewable, draws and
// lies on the screen. The toolkit's input-only helpers (a drag leaves one mapped at -100,-100)
// are none.
bool IsShownPopup(Display* display, Window window)
{
    XWindowAttributes attributes{};
    if (!XGetWindowAttributes(display, window, &attributes) || !attributes.override_redirect ||
        attributes.map_state != IsViewable || attributes.c_class != InputOutput)
        return false;
    const int screenWidth = DisplayWidth(display, DefaultScreen(display));
    const int screenHeight = DisplayHeight(display, DefaultScreen(display));
    // Positions are relative to the parent, here the root, so they are screen coordinates. On a
    // screen 1920 wide, a window at x 1919 still counts and one at 1920 does not.
    if (attributes.x + attributes.width <= 0 || attributes.y + attributes.height <= 0 ||
        attributes.x >= screenWidth || attributes.y >= screenHeight)
        return false;
    return WindowPid(display, window) == getpid();
}

// With firstOnly the count stops at 1, which is enough for a yes or no and spares queries to the
// server.
int CountOwnPopups(Display* display, bool firstOnly)
{
    if (!display)
        return 0;
    Window root = 0, parent = 0, *children = nullptr;
    unsigned int count = 0;
    // Lists the direct children of the root only; popups are found there because a window manager
    // does not put override-redirect windows into frames.
    if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count))
        return 0;
    int shown = 0;
    for (unsigned int i = 0; i < count && !(firstOnly && shown > 0); ++i)
        shown += IsShownPopup(display, children[i]);
    if (children)
        XFree(children);
    return shown;
}

} // namespace

bool OwnPopupShown()
{
    static Display* display = XOpenDisplay(nullptr); // one display a test program
    return CountOwnPopups(display, true) > 0;
}

int OwnPopupCount()
{
    static Display* display = XOpenDisplay(nullptr);
    return CountOwnPopups(display, false);
}

std::string FocusedEntryText(const std::string& title)
{
    // Mirrors the layout of GLib's GList, whose cells are read directly below; the order of the
    // members must stay.
    struct List
    {
        void* data;
        List* next;
        List* prev;
    };
    using ListTopLevels = List* (*)();
    using FreeList = void (*)(List*);
    using GetTitle = const char* (*)(void*);
    using GetFocus = void* (*)(void*);
    using GetType = unsigned long (*)();
    using IsA = int (*)(void*, unsigned long);
    using GetText = const char* (*)(void*);
    static auto listTopLevels = reinterpret_cast<ListTopLevels>(dlsym(RTLD_DEFAULT, "gtk_window_list_toplevels"));
    static auto freeList = reinterpret_cast<FreeList>(dlsym(RTLD_DEFAULT, "g_list_free"));
    static auto getTitle = reinterpret_cast<GetTitle>(dlsym(RTLD_DEFAULT, "gtk_window_get_title"));
    static auto getFocus = reinterpret_cast<GetFocus>(dlsym(RTLD_DEFAULT, "gtk_window_get_focus"));
    static auto entryType = reinterpret_cast<GetType>(dlsym(RTLD_DEFAULT, "gtk_entry_get_type"));
    static auto isA = reinterpret_cast<IsA>(dlsym(RTLD_DEFAULT, "g_type_check_instance_is_a"));
    static auto getText = reinterpret_cast<GetText>(dlsym(RTLD_DEFAULT, "gtk_entry_get_text"));
    if (!listTopLevels || !freeList || !getTitle || !getFocus || !entryType || !isA || !getText)
        return std::string();
    std::string text;
    List* windows = listTopLevels();
    for (List* at = windows; at; at = at->next) {
        const char* caption = getTitle(at->data);
        // The title must match exactly, and an untitled window is passed over. Of several windows
        // with the same title, the first with a focused entry gives the text.
        void* focus = caption && title == caption ? getFocus(at->data) : nullptr;
        // A spin box passes as well, since its type derives from the entry's.
        if (focus && isA(focus, entryType())) {
            const char* shown = getText(focus);
            // Copied at once, as the string belongs to the entry and may change with it.
            text = shown ? shown : "";
            break;
        }
    }
    // Frees the cells of the list only; the windows still belong to GTK.
    freeList(windows);
    return text;
}
