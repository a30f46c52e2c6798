// The data-file item's answers to the read-only rules of its items.

#include "datafiles/FileData.h"

CElementData* CFileData::GetReadOnlySource()
{
    if (CElementData* source = CCollectionData::GetReadOnlySource())
        return source;
    return HasFileFlag(FDF_READONLY_MODE) ? this : nullptr;
}

int CFileData::GetReadOnlyCode()
{
    // At the top of the tree only the file's own mode counts; nothing is regained there.
    if (!GetParentElement())
        return HasFileFlag(FDF_READONLY_MODE) ? 1 : 0;
    // A source at the item or above it (Read-Only property, foreign Recycle Bin, a read-only parent).
    if (CCollectionData::GetReadOnlySource())
        return 1;
    // Write access to a file open in read-only mode is not regained here: the file stays read-only.
    return HasFileFlag(FDF_READONLY_MODE) ? 1 : 0;
}
