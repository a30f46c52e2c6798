#pragma once
// The restore button of the main window: shown while an item view is maximised inside its
// parent, it gives that item its frame back.

class CElementData;

// The item the button restores: walking from the item up its parents, the first maximised one
// that has a parent and can be restored; null when no button is wanted.
CElementData* MaximizedItemToRestore(CElementData* current);

// The button's state: 0 no button, -1 shown, 0x8008 pressed and tracking the mouse (bit 15
// while it is drawn pressed, the pointer inside it).
class CRestoreButtonState
{
public:
    static constexpr int kNone = 0, kShown = -1, kTracking = 0x0008, kDrawnPressed = 0x8000;

    int Get() const { return m_state; }
    bool IsShown() const { return m_state != kNone; }
    bool IsTracking() const { return m_state != kShown && (m_state & kTracking); }
    bool IsDrawnPressed() const { return IsTracking() && (m_state & kDrawnPressed); }

    // Each answers whether the button must be drawn again.
    bool SetWanted(bool wanted);
    bool Press();
    bool Move(bool inside);
    // The end of a press; restore comes back set when it ended inside the button.
    bool Release(bool inside, bool& restore);
    // The mouse was taken away: no restore.
    bool Cancel();

private:
    int m_state = kNone;
};
