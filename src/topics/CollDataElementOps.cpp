// The topic's versions of element operations that carry an operation on to the children or
// answer for the whole subtree.

#include "elements/ElemTypes.h"
#include "topics/CollData.h"
#include "topics/TopicHost.h"

bool CCollectionData::SetReadOnlyVisitor(void* on)
{
    const bool set = on && *static_cast<bool*>(on);
    const bool is = HasAttr(Attr::ReadOnly);
    if (set && !is) {
        GetTopicHost().ReleaseWriteAccessBelow(this);
        SetReadOnly(true);
    } else if (!set && is) {
        SetReadOnly(false);
    }
    return true;
}
