#include "app/RestoreButton.h"

#include "elements/ElemData.h"
#include "elements/FrameState.h"

CElementData* MaximizedItemToRestore(CElementData* current)
{
    // Items that stay maximised whatever their frame says are passed over: nothing to restore.
    for (CElementData* e = current; e && e->GetParentElement(); e = e->GetParentElement())
        if (e->IsMaximizedNow() && CanRestoreFrame(*e))
            return e;
    return nullptr;
}

bool CRestoreButtonState::SetWanted(bool wanted)
{
    if (IsTracking() || wanted == IsShown())
        return false;
    m_state = wanted ? kShown : kNone;
    return true;
}

bool CRestoreButtonState::Press()
{
    if (m_state != kShown)
        return false;
    m_state = kTracking | kDrawnPressed;
    return true;
}

bool CRestoreButtonState::Move(bool inside)
{
    if (!IsTracking() || IsDrawnPressed() == inside)
        return false;
    m_state = inside ? (m_state | kDrawnPressed) : (m_state & ~kDrawnPressed);
    return true;
}

bool CRestoreButtonState::Release(bool inside, bool& restore)
{
    restore = false;
    if (!IsTracking())
        return false;
    const bool wasPressed = IsDrawnPressed();
    m_state = kShown;
    restore = inside;
    return wasPressed;
}

bool CRestoreButtonState::Cancel()
{
    bool restore = false;
    return Release(false, restore);
}
