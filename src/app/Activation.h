#pragma once
// Whether the program as a whole counts as active, kept from the main window's activations: a
// switch between the main window and another window of the program changes nothing.

// The window that takes or gives up the activation besides the main window.
struct CActivationPeer {
    bool exists = false;
    bool programWindow = false; // any window of this program
    bool pinFrame = false;      // a pin-up frame of an item
    bool itemView = false;      // an item view
    bool itemFramed = false;    // its item's framed flag
};

class CProgramActivation
{
public:
    // One activation (active) or deactivation of the main window; answers whether the program's
    // state changed, so that the caller goes on. The first call after the start and calls while
    // closing change nothing.
    bool OnActivate(bool active, const CActivationPeer& peer, bool closing, bool showPinUpInTaskbar);
    bool IsProgramActive() const { return m_active; }

private:
    bool m_seenFirst = false;
    bool m_active = false;
};
