#pragma once
// What the item toolbar shows for an item: the parts it wants, when its buttons are made anew,
// and the width of the font list when it drops down.

class CElementData;

// The strip of the main toolbar, which items answer by default (GetItemToolbarBitmap).
inline constexpr int kMainToolbarStrip = 14;

// The parts and type code shown, or to be shown.
struct CItemToolbarShown {
    int parts = 0;
    int typeCode = 0;
};

struct CItemToolbarPlan {
    CItemToolbarShown next;
    bool rebuildButtons = false; // the button band is made anew (or removed)
    bool destroyAll = false;     // no part is wanted: the rebar goes
};

// An update asked for with the item (null: none) while the item toolbar is on or off. The
// buttons are made anew when the button bits change or an item of another kind is shown.
CItemToolbarPlan PlanItemToolbarUpdate(const CItemToolbarShown& shown, CElementData* item, bool contextBarOn);

// The dropped-down font list: scroll bar, widest sample, a gap of 15 and the widest name, but
// no wider than from the box's left edge to the screen's right edge.
int FontListWidth(int scrollBarWidth, int widestSample, int widestName, int boxLeft, int screenRight);
