// Finding children by caption, the text-tickler search of a subtree and the topic's part of the
// keyword colouring walk.

#include "elements/ElemTickler.h"
#include "foundation/AppUtil.h"
#include "foundation/UtilText.h"
#include "topics/CollData.h"

namespace {

bool SameCaptionNoCase(CElementData* item, const std::string& caption)
{
    return EqualsByUpperChar(item->GetCaption(), caption);
}

bool IsMessageTextField(CElementData* item)
{
    return item->GetTypeCode() == ET_TEXT_FIELD && item->GetCaption() == "Message";
}

} // namespace

// Searches depth first from the highest index, finishing a child's subtree before the next lower
// sibling. With children 0 to 2, a match inside child 2 therefore wins over child 1 itself.
CElementData* CCollectionData::FindDescendantByCaption(const std::string& caption, int mode)
{
    for (int i = GetChildCount(mode) - 1; i >= 0; --i) {
        CElementData* child = GetChild(i, mode);
        if (!child) continue;
        if (SameCaptionNoCase(child, caption)) return child;
        if (CCollectionData* topic = child->AsCollection())
            if (CElementData* found = topic->FindDescendantByCaption(caption, mode)) return found;
    }
    return nullptr;
}

// Counts matches among the direct children from the highest index, n starting at 1. With two
// matches and n = 3, exact gives null, otherwise the second match is returned.
CElementData* CCollectionData::FindChildByCaption(const std::string& caption, int mode, int n, bool exact)
{
    ASSERT(n >= 1);
    CElementData* last = nullptr;
    int matches = 0;
    for (int i = GetChildCount(mode) - 1; i >= 0; --i) {
        CElementData* child = GetChild(i, mode);
        if (!child || !SameCaptionNoCase(child, caption)) continue;
        last = child;
        if (++matches >= n) return child;
    }
    return exact ? nullptr : last;
}

bool CCollectionData::MarkDueTextTicklers(CCalDate date)
{
    // With the option off, a Syncbase is left out together with its whole subtree.
    if (IsSyncbase() && !GetTicklerOptions().syncCheckTicklers) return false;
    bool found = CElementData::MarkDueTextTicklers(date);
    for (int i = GetChildCount(1) - 1; i >= 0; --i) {
        CElementData* child = GetChild(i, 1);
        if (!child) {
            ASSERT_FAILED();
            continue;
        }
        // No stop at the first hit, since each child has to set its own marks.
        if (child->MarkDueTextTicklers(date)) found = true;
    }
    return found;
}

// A read-only topic is skipped with everything below it. The visitor's stop is checked before each
// child, so a stop deep in the tree ends the loops on all levels.
void CCollectionData::UpdateTextItems(ITextItemVisitor& visitor)
{
    if (visitor.IsStopped() || IsReadOnly(true)) return;
    for (int i = GetChildCount(1) - 1; i >= 0 && !visitor.IsStopped(); --i) {
        CElementData* child = GetChild(i, 1);
        if (!child) continue;
        if (child->GetTypeCode() == ET_NOTE || IsMessageTextField(child))
            visitor.Colorize(child);
        else if (CCollectionData* topic = child->AsCollection(); topic && (child->AsEMail() || !child->AsForm()))
            topic->UpdateTextItems(visitor);
    }
}
