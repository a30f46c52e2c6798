#pragma once
// What the transporter needs of an X11 desktop: the active window and its focus, making a
// window active, Ctrl+C synthesised through XTest, and a watch on the owner of the clipboard
// (XFixes). Under Wayland none of it reaches other programs, so it is not offered there.

#include <memory>
#include <string>

// Whether the transporter can work in this session; reason says why not.
bool IsX11TransportAvailable(std::string& reason);

class CX11Transport
{
public:
    CX11Transport();
    ~CX11Transport();
    CX11Transport(const CX11Transport&) = delete;
    CX11Transport& operator=(const CX11Transport&) = delete;

    // Opens a connection of its own to the display and starts watching the clipboard.
    bool Open(const char* displayName = nullptr);
    bool IsOpen() const;

    // The desktop's active window (_NET_ACTIVE_WINDOW), else the window with the input focus;
    // 0 for none.
    unsigned long GetActiveWindow();
    unsigned long GetFocusWindow();
    bool IsValidWindow(unsigned long window);
    // The process of a window (_NET_WM_PID) along its parents; 0 when unknown.
    long GetWindowProcess(unsigned long window);
    // Asks the window manager to activate the window, and gives it the input focus.
    bool ActivateWindow(unsigned long window, unsigned long focus);
    // Ctrl down, C down, C up, Ctrl up, with pauseMs between the pairs.
    bool SendCopyKeys(int pauseMs);

    // True when the clipboard got a new owner since the last call.
    bool TakeClipboardChange();

private:
    struct Impl;
    std::unique_ptr<Impl> m;
};
