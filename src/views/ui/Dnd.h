#pragma once
// CDnd: what every window that takes drops answers, and the drop target that turns the desktop's
// drag events into those calls, with the modifier keys' effects and scrolling near the edges.
// CDndDropSource waits for a press to become a drag; RunDragDrop runs the drag itself.

#include <cstdint>

#include "platform/DataSource.h"
#include "platform/Types.h"

class wxWindow;

// Key-state bit of the Alt key (the other MK_ bits are in platform/Types.h).
constexpr UINT MK_ALT = 0x0020;
// The scroll bit of a drop effect.
constexpr uint32_t DROPEFFECT_SCROLL = 0x80000000u;

class CDnd
{
public:
    virtual ~CDnd() = default;

    // The start of the current or last drag of the program (tick count), and the buttons held
    // during the current drag (MK_LBUTTON, MK_RBUTTON, MK_MBUTTON).
    static DWORD DragStartTick;
    static DWORD DragButtons;

    virtual bool CanLink(const COleDataSource& data);
    virtual int DragEnter(const COleDataSource& data, const POINT& point);
    virtual void DragLeave();
    virtual int DragOver(const COleDataSource& data, const POINT& point);
    virtual void DragFeedback(int effect, const POINT& point);
    virtual bool DragScroll(int code, const POINT& point);
    virtual bool Drop(const COleDataSource& data, int effect, const POINT& point);
    // -1 lets the drop go on; any other value ends it with that effect.
    virtual int DragDelayElapsed(const COleDataSource& data, int effect, int allowed, const POINT& point);
};

// Scroll codes: bits 1 down, 2 up, 4 right, 8 left; kDndNoScrollZone outside every zone.
constexpr int kDndNoScrollZone = 0xFFFF;
// Our stand-ins for the framework's drag values.
constexpr int kDndScrollInset = 11;      // pixels
constexpr DWORD kDndScrollDelay = 50;    // milliseconds before the first scroll
constexpr DWORD kDndScrollInterval = 50; // milliseconds between scrolls
constexpr int kDndMinDragDistance = 2;   // pixels
constexpr DWORD kDndDropDelay = 200;     // milliseconds a drop must come after the drag began

// The modifier rules: the effect that the key state makes of a window's answer (answer 0 is
// not passed here). Records the buttons in CDnd::DragButtons.
int DndApplyModifiers(DWORD keyState, bool canLink, int answer);
// The effect limited to what the source allows: a copy or move not allowed becomes the other
// one (or a link), a link not allowed becomes none.
int DndFilterEffect(int effect, int allowed);
// The scroll code of a point in a client area of the given size.
int DndScrollCode(int width, int height, const POINT& point, int inset = kDndScrollInset);

// When a resting pointer scrolls: the first check in a zone starts the delay, a later one past
// it scrolls and the interval follows.
class CDndScrollTimer
{
public:
    // Whether to scroll now for this code at this tick; remembers the code.
    bool Check(int code, DWORD now);
    // Records that the window was asked to scroll at now.
    void Scrolled(DWORD now);
    int LastCode() const { return m_lastCode; }

private:
    int m_lastCode = kDndNoScrollZone;
    DWORD m_lastTick = 0;
    DWORD m_delay = kDndScrollDelay;
};

// Registers a drop target for the window that forwards to dnd; the window owns it. ownFormat: a
// registered format of another instance taken first, 0 for none. False, with no drop target,
// when the window cannot take one.
bool RegisterDndDropTarget(CDnd& dnd, wxWindow* window, UINT ownFormat = 0);
// Takes the window's drop target away.
void RevokeDndDropTarget(wxWindow* window);

// The key state of the pointer and keyboard now (MK_ bits).
DWORD DndKeyStateNow();

class CDndDropSource
{
public:
    // Waits until the pointer leaves the start rectangle (screen coordinates; the empty one at
    // the cursor when none is given) with the button still down; false when a button, Esc or
    // the lost capture ended the wait. Sets CDnd::DragStartTick when the drag began.
    bool WaitForDragStart(const RECT* start = nullptr);
    bool OnBeginDrag(wxWindow* window);

private:
    RECT m_start{};
};

// Runs the drag of the source with the allowed effects; the effect the drop chose, 0 for none.
int RunDragDrop(const COleDataSource& source, int allowedEffects, CDndDropSource* dropSource = nullptr);
