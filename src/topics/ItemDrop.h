#pragma once
// Drops of items and of other programs' data: the size and grab point of a dragged item's window
// carried in the drag data, and the placement of one dropped item or of outside data as one undo
// step each.

#include "platform/Types.h"

class CCollectionData;
class CElementData;
class COleDataSource;

// The "Korvane Drag Info" block: the grab point's offset from the window's top-left corner and the
// window's size, four 32-bit values.
struct CDragInfo {
    POINT offset{0, 0};
    SIZE size{0, 0};

    // The window rectangle whose grab point lies at the point.
    RECT RectAt(POINT point) const;
    void WriteTo(COleDataSource& data) const;
    // False (and unchanged) when the data holds no whole block or a size below one pixel.
    bool ReadFrom(const COleDataSource& data);
};

// Whether a drag of the item may offer the link effect: it is no shortcut and a data file holds it.
bool CanLinkTo(CElementData* item);

// RunItemDrag with the size and grab point of the item's window written into the drag data.
int RunItemDrag(CElementData* item, int allowedEffects, const CDragInfo* info);
// The data of the item drag that runs now (RunItemDrag); null while none runs.
const COleDataSource* GetRunningItemDragData();

// Places the dragged item at the target's code (with the window rectangle of a placement) as one
// undo step: a move recorded as "move" (110), a copy as "copy" (83). Answers the item placed.
CElementData* DropDraggedItem(CElementData* target, CElementData* dragged, int dropCode, int effect,
                              const RECT* placement = nullptr);
// Another program's data as new items of the topic at the index (below 0: the topmost place), as
// one undo step recorded as a copy. Answers the first item made, null when none was.
CElementData* DropOutsideData(CCollectionData* topic, const COleDataSource& data, int index);
// The same at a drop code of the target's selector line (the target's FindPasteTarget).
CElementData* DropOutsideData(CElementData* target, const COleDataSource& data, int dropCode);
