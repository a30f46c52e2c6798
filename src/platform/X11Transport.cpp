#include "platform/X11Transport.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xfixes.h>
#include <X11/keysym.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace {

bool IsSet(const char* name)
{
    const char* value = std::getenv(name);
    return value && *value;
}

int IgnoreXError(Display*, XErrorEvent*) { return 0; }

// While it lives a bad window id fails a request of this connection instead of ending the
// program; the toolkit's own handler comes back after.
class CErrorTrap
{
public:
    explicit CErrorTrap(Display* display) : m_display(display), m_previous(XSetErrorHandler(&IgnoreXError)) {}
    ~CErrorTrap()
    {
        if (m_display)
            XSync(m_display, False);
        XSetErrorHandler(m_previous);
    }
    CErrorTrap(const CErrorTrap&) = delete;
    CErrorTrap& operator=(const CErrorTrap&) = delete;

private:
    Display* m_display;
    int (*m_previous)(Display*, XErrorEvent*);
};

} // namespace

bool IsX11TransportAvailable(std::string& reason)
{
    const char* backend = std::getenv("GDK_BACKEND");
    const bool x11Backend = backend && std::strncmp(backend, "x11", 3) == 0;
    const char* session = std::getenv("XDG_SESSION_TYPE");
    const bool wayland = IsSet("WAYLAND_DISPLAY") || (session && std::strcmp(session, "wayland") == 0);
    if (wayland && !x11Backend) {
        reason = "The transporter needs an X11 session: under Wayland other programs cannot be asked to copy "
                 "their selection.";
        return false;
    }
    if (!IsSet("DISPLAY")) {
        reason = "The transporter needs an X11 display.";
        return false;
    }
    reason.clear();
    return true;
}

struct CX11Transport::Impl {
    Display* display = nullptr;
    int fixesEvent = 0;
    bool changed = false;

    Atom GetAtom(const char* name) { return XInternAtom(display, name, False); }

    unsigned long ReadWindowProperty(Window window, const char* name, Atom type)
    {
        Atom actual = None;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        unsigned long value = 0;
        if (XGetWindowProperty(display, window, GetAtom(name), 0, 1, False, type, &actual, &format, &count, &after,
                               &data) == Success &&
            data && count == 1 && format == 32)
            value = *reinterpret_cast<unsigned long*>(data);
        if (data)
            XFree(data);
        return value;
    }

    void Drain()
    {
        while (XPending(display)) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == fixesEvent + XFixesSelectionNotify)
                changed = true;
        }
    }
};

CX11Transport::CX11Transport() : m(std::make_unique<Impl>()) {}

CX11Transport::~CX11Transport()
{
    if (m->display)
        XCloseDisplay(m->display);
}

bool CX11Transport::Open(const char* displayName)
{
    if (m->display)
        return true;
    m->display = XOpenDisplay(displayName);
    if (!m->display)
        return false;
    int errorBase = 0, eventBase = 0, major = 0, minor = 0;
    if (!XFixesQueryExtension(m->display, &m->fixesEvent, &errorBase) ||
        !XTestQueryExtension(m->display, &eventBase, &errorBase, &major, &minor)) {
        XCloseDisplay(m->display);
        m->display = nullptr;
        return false;
    }
    XFixesSelectSelectionInput(m->display, DefaultRootWindow(m->display), m->GetAtom("CLIPBOARD"),
                               XFixesSetSelectionOwnerNotifyMask);
    XSync(m->display, False);
    m->Drain();
    m->changed = false;
    return true;
}

bool CX11Transport::IsOpen() const { return m->display != nullptr; }

unsigned long CX11Transport::GetActiveWindow()
{
    if (!m->display)
        return 0;
    CErrorTrap trap(m->display);
    const unsigned long active = m->ReadWindowProperty(DefaultRootWindow(m->display), "_NET_ACTIVE_WINDOW", XA_WINDOW);
    return active ? active : GetFocusWindow();
}

unsigned long CX11Transport::GetFocusWindow()
{
    if (!m->display)
        return 0;
    Window focus = None;
    int revert = 0;
    XGetInputFocus(m->display, &focus, &revert);
    return focus == PointerRoot ? 0 : focus;
}

bool CX11Transport::IsValidWindow(unsigned long window)
{
    if (!m->display || !window)
        return false;
    CErrorTrap trap(m->display);
    XWindowAttributes attributes{};
    return XGetWindowAttributes(m->display, window, &attributes) != 0;
}

long CX11Transport::GetWindowProcess(unsigned long window)
{
    CErrorTrap trap(m->display);
    for (Window at = window; m->display && at;) {
        if (const unsigned long pid = m->ReadWindowProperty(at, "_NET_WM_PID", XA_CARDINAL))
            return long(pid);
        Window root = None, parent = None, *children = nullptr;
        unsigned int count = 0;
        if (!XQueryTree(m->display, at, &root, &parent, &children, &count))
            break;
        if (children)
            XFree(children);
        if (parent == root)
            break;
        at = parent;
    }
    return 0;
}

bool CX11Transport::ActivateWindow(unsigned long window, unsigned long focus)
{
    if (!IsValidWindow(window))
        return false;
    CErrorTrap trap(m->display);
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = m->GetAtom("_NET_ACTIVE_WINDOW");
    event.xclient.format = 32;
    event.xclient.data.l[0] = 2; // from a pager: the request is the user's
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(m->display, DefaultRootWindow(m->display), False, SubstructureRedirectMask | SubstructureNotifyMask,
               &event);
    const unsigned long target = IsValidWindow(focus) ? focus : window;
    XSetInputFocus(m->display, target, RevertToParent, CurrentTime);
    XSync(m->display, False);
    return true;
}

bool CX11Transport::SendCopyKeys(int pauseMs)
{
    if (!m->display)
        return false;
    const KeyCode control = XKeysymToKeycode(m->display, XK_Control_L);
    const KeyCode c = XKeysymToKeycode(m->display, XK_c);
    if (!control || !c)
        return false;
    const auto pause = [&] {
        XFlush(m->display);
        std::this_thread::sleep_for(std::chrono::milliseconds(pauseMs));
    };
    XTestFakeKeyEvent(m->display, control, True, CurrentTime);
    pause();
    XTestFakeKeyEvent(m->display, c, True, CurrentTime);
    pause();
    XTestFakeKeyEvent(m->display, c, False, CurrentTime);
    pause();
    XTestFakeKeyEvent(m->display, control, False, CurrentTime);
    XSync(m->display, False);
    return true;
}

bool CX11Transport::TakeClipboardChange()
{
    if (!m->display)
        return false;
    m->Drain();
    const bool changed = m->changed;
    m->changed = false;
    return changed;
}
