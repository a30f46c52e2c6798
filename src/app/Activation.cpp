#include "app/Activation.h"

bool CProgramActivation::OnActivate(bool active, const CActivationPeer& peer, bool closing,
                                    bool showPinUpInTaskbar)
{
    if (!m_seenFirst) {
        m_seenFirst = true;
        return false;
    }
    if (closing)
        return false;
    bool now = active;
    if (!now && peer.exists) {
        // With pin-ups in the task bar, only an unframed item's view keeps the program active.
        const bool ownWindowCounts =
            peer.programWindow && (!showPinUpInTaskbar || (peer.itemView && !peer.itemFramed));
        now = peer.pinFrame || ownWindowCounts;
    }
    if (now == m_active)
        return false;
    m_active = now;
    return true;
}
