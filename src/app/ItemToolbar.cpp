#include "app/ItemToolbar.h"

#include <algorithm>

#include "elements/ElemData.h"

CItemToolbarPlan PlanItemToolbarUpdate(const CItemToolbarShown& shown, CElementData* item, bool contextBarOn)
{
    CItemToolbarPlan plan;
    if (contextBarOn && item) {
        plan.next.parts = item->GetItemToolbarFlags();
        plan.next.typeCode = item->GetTypeCode();
        // An item whose buttons cannot be shown keeps only its boxes.
        if ((plan.next.parts & ITB_TOOLBAR) && item->GetItemToolbarButtonCount() <= 0)
            plan.next.parts &= ~ITB_TOOLBAR;
    }
    const bool otherKind = plan.next.typeCode != shown.typeCode;
    plan.rebuildButtons = ((plan.next.parts ^ shown.parts) & ITB_TOOLBAR) != 0 ||
                          (otherKind && (plan.next.parts & ITB_TOOLBAR) != 0);
    plan.destroyAll = plan.next.parts == 0;
    return plan;
}

int FontListWidth(int scrollBarWidth, int widestSample, int widestName, int boxLeft, int screenRight)
{
    return std::min(scrollBarWidth + widestSample + 15 + widestName, screenRight - boxLeft);
}
