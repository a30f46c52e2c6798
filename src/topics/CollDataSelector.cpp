#include "topics/CollData.h"

int CCollectionData::GetKindIcon()
{
    const bool expanded = IsExpandedInCurrentMode();
    if (GetChildCount(2) > 0)
        return expanded ? 9 : 2;
    return expanded ? 11 : 10;
}
