#include "dialogs/GroupConfirm.h"

CGroupConfirmBoxes GroupConfirmBoxes(uint32_t flags, bool mainChecked, bool childrenChecked)
{
    CGroupConfirmBoxes boxes;
    boxes.mainShown = (flags & kGroupMainItem) != 0;
    boxes.childrenShown = (flags & kGroupChildren) != 0;
    boxes.allShown = (flags & kGroupAllDescendants) != 0;
    boxes.childrenEnabled = (flags & (kGroupMainItem | kGroupAllDescendants)) != 0;
    boxes.mainEnabled = (flags & kGroupChildren) != 0;
    boxes.allEnabled = boxes.allShown && childrenChecked;
    boxes.okEnabled = mainChecked || childrenChecked;
    return boxes;
}
