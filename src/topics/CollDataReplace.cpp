// The replace run over a topic: its caption first, then every child from the last to the first;
// a Close in a confirmation ends the walk with the complement of the total.
#include "elements/ElemReplace.h"
#include "elements/SearchQuery.h"
#include "topics/CollData.h"

int CCollectionData::FindReplace(CSearchQuery* search, std::string& replacement, uint32_t& flags)
{
    // A folder link's entries are files, not items.
    if (AsFolderLink() && !IsFileManager())
        return 0;
    if (RefuseReadOnlyReplace(*this, flags))
        return 0;
    CElementRef self(this);
    int total = CElementData::FindReplace(search, replacement, flags);
    if (total < 0 || !self.Get() || IsFileManager())
        return total;
    for (int i = GetChildCount(1) - 1; i >= 0; --i) {
        // A confirmation may have removed children (or this topic) meanwhile.
        if (!self.Get())
            break;
        if (i >= GetChildCount(1))
            continue;
        CElementData* child = GetChild(i, 1);
        if (!child)
            continue;
        total = CombineReplaceResults(total, child->FindReplace(search, replacement, flags));
        if (total < 0)
            break;
    }
    return total;
}
