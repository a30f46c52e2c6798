// The transporter's X11 layer against the test display: a second client stands for another program.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/keysym.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "platform/X11Transport.h"

namespace {

// Another program's window on a connection of its own.
class OtherProgram
{
public:
    OtherProgram() : display(XOpenDisplay(nullptr))
    {
        if (!display)
            return;
        window = XCreateSimpleWindow(display, DefaultRootWindow(display), 10, 10, 120, 80, 0, 0, 0xFFFFFF);
        XSelectInput(display, window, KeyPressMask | KeyReleaseMask | StructureNotifyMask);
        XMapWindow(display, window);
        XSync(display, False);
        for (XEvent event; !XCheckTypedWindowEvent(display, window, MapNotify, &event);)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ~OtherProgram()
    {
        if (display) {
            XDestroyWindow(display, window);
            XCloseDisplay(display);
        }
    }
    // The key presses that reached the window within the time, as "Ctrl+c" or "c".
    std::vector<std::string> KeyPresses(int milliseconds)
    {
        std::vector<std::string> presses;
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
        while (std::chrono::steady_clock::now() < end) {
            XEvent event;
            if (XCheckTypedWindowEvent(display, window, KeyPress, &event)) {
                const KeySym symbol = XLookupKeysym(&event.xkey, 0);
                if (symbol == XK_Control_L)
                    continue;
                const char* name = XKeysymToString(symbol);
                presses.push_back(std::string((event.xkey.state & ControlMask) ? "Ctrl+" : "") + (name ? name : "?"));
            } else {
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
        }
        return presses;
    }

    Display* display;
    Window window = 0;
};

bool Eventually(const std::function<bool()>& done)
{
    for (int wait = 0; wait < 200; ++wait) {
        if (done())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

TEST(X11Transport, ANewClipboardOwnerIsSeenOnce)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "window tests run under a display";
    CX11Transport transport;
    ASSERT_TRUE(transport.Open());
    OtherProgram other;
    ASSERT_NE(other.display, nullptr);
    EXPECT_FALSE(transport.TakeClipboardChange());
    XSetSelectionOwner(other.display, XInternAtom(other.display, "CLIPBOARD", False), other.window, CurrentTime);
    XSync(other.display, False);
    EXPECT_TRUE(Eventually([&] { return transport.TakeClipboardChange(); }));
    EXPECT_FALSE(transport.TakeClipboardChange());
}

TEST(X11Transport, CopyKeysGoToTheWindowMadeActive)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "window tests run under a display";
    CX11Transport transport;
    ASSERT_TRUE(transport.Open());
    OtherProgram other;
    ASSERT_NE(other.display, nullptr);
    EXPECT_TRUE(transport.IsValidWindow(other.window));
    EXPECT_FALSE(transport.IsValidWindow(0x7FFFFFF0)) << "a window that is gone is no source";
    ASSERT_TRUE(transport.ActivateWindow(other.window, other.window));
    EXPECT_TRUE(Eventually([&] { return transport.GetFocusWindow() == other.window; }));
    EXPECT_EQ(transport.GetActiveWindow(), other.window) << "without a window manager the focus is the active window";
    ASSERT_TRUE(transport.SendCopyKeys(20));
    EXPECT_EQ(other.KeyPresses(500), (std::vector<std::string>{"Ctrl+c"}));
    XSetInputFocus(other.display, PointerRoot, RevertToPointerRoot, CurrentTime);
    XSync(other.display, False);
}

TEST(X11Transport, WaylandSessionsAreRefusedWithTheirReason)
{
    struct Case {
        const char* wayland;
        const char* session;
        const char* backend;
        const char* display;
        bool available;
    } cases[] = {
        {nullptr, nullptr, nullptr, ":5", true},
        {"wayland-0", nullptr, nullptr, ":5", false},
        {nullptr, "wayland", nullptr, ":5", false},
        {"wayland-0", "wayland", "x11", ":5", true}, // the program itself on XWayland
        {nullptr, "x11", nullptr, nullptr, false},
    };
    const char* names[] = {"WAYLAND_DISPLAY", "XDG_SESSION_TYPE", "GDK_BACKEND", "DISPLAY"};
    std::vector<std::pair<std::string, bool>> saved;
    for (const char* name : names)
        saved.push_back({std::getenv(name) ? std::getenv(name) : "", std::getenv(name) != nullptr});
    for (const Case& c : cases) {
        const char* values[] = {c.wayland, c.session, c.backend, c.display};
        for (int i = 0; i < 4; ++i)
            values[i] ? setenv(names[i], values[i], 1) : unsetenv(names[i]);
        std::string reason;
        EXPECT_EQ(IsX11TransportAvailable(reason), c.available) << (c.wayland ? c.wayland : "-");
        EXPECT_EQ(reason.empty(), c.available) << reason;
    }
    for (int i = 0; i < 4; ++i)
        saved[i].second ? setenv(names[i], saved[i].first.c_str(), 1) : unsetenv(names[i]);
}

} // namespace
