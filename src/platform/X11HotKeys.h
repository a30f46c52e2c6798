#pragma once
// Global hot keys of an X11 display: passive key grabs on the root window over a connection of
// this object's own. All its display work runs on the user-interface thread; a watcher thread
// only waits for the connection to have input and hands the reading to that thread.

#include <functional>
#include <memory>

#include "platform/HotKeys.h"

class CX11HotKeys : public IGlobalHotKeys
{
public:
    using PressHandler = std::function<void(int id)>;

    CX11HotKeys();
    ~CX11HotKeys() override;
    CX11HotKeys(const CX11HotKeys&) = delete;
    CX11HotKeys& operator=(const CX11HotKeys&) = delete;

    // Opens the connection; presses of registered keys reach onPress on the user-interface
    // thread. False without an X11 display (or under Wayland).
    bool Open(PressHandler onPress, const char* displayName = nullptr);
    bool IsOpen() const;

    bool Register(int id, unsigned virtualKey, unsigned modifiers) override;
    void Unregister(int id) override;

    // Runs done on the user-interface thread once the hot key's own key and Shift, Ctrl and Alt
    // are all up, or when boundMs have passed. The display's key events end the wait; a later
    // wait replaces an earlier one, whose done then never runs.
    void WhenReleased(int id, std::function<void()> done, int boundMs);
    bool IsWaitingForRelease() const;

private:
    struct Impl;
    std::shared_ptr<Impl> m;
};
