// The topic's side of a search: applying its result to the subtree, whether the children take
// part, the preparation step, the kinds a topic answers, and marking a child a search found.

#include "topics/CollData.h"

#include "elements/ElementsHost.h"
#include "elements/SearchQuery.h"
#include "foundation/WindowUtil.h"
#include "topics/TopicsHost.h"

namespace {

// Turns the hits of a search into filter marks on a topic's subtree and keeps single marks up to
// date afterwards. MatchesFilter is the gate that both the preparation step and ApplyFilter use to
// decide whether a topic's children take part. ApplyFilter works from the bottom up: the children
// settle their marks first, then the topic derives its own from them. The hit bits in the element
// state carry the result between the steps, while the last result is kept in a layout flag so that
// a later search can add to it.
void SetLastFilterResult(CElementData* element, bool on)
{
    const uint32_t flags = element->GetLayoutFlags();
    element->SetLayoutFlagsRaw(on ? flags | LayoutFlag::LastFilterResult : flags & ~LayoutFlag::LastFilterResult);
}

bool IsFiltering() { return ElementsHost().application.Get().IsFilterModeOn(); }

} // namespace

// The order of the tests matters: the topic where the search starts passes even if it carries a
// barrier, and a barrier stops a call without a filter as well. The type masks are reached only by
// topics that none of the earlier tests decided.
bool CCollectionData::MatchesFilter(CSearchQuery* filter)
{
    if (filter && filter->GetBase() == this) return true;
    if (HasAttr(Attr::SearchBarrier) && (!filter || filter->RespectsBarriers())) return false;
    if (!filter) return true;
    if (HasPartsAsChildren()) return false;
    return KindMatchesMask(uint32_t(GetSearchSubType()), filter->GetTypeMask1(), filter->GetTypeMask2());
}

bool CCollectionData::ApplyFilter(bool apply, CSearchQuery* filter)
{
    const bool childrenTakePart = MatchesFilter(filter);
    const bool keep = filter && (filter->GetFlags() & CSearchQuery::SF_ADD);
    bool own = (GetLayoutFlags() & LayoutFlag::LastFilterResult) != 0;
    if (apply) {
        // With SF_ADD an earlier result survives: a topic that was on and has no hit now stays on,
        // while without the flag it goes off. Outside the scope the old result is likewise kept
        // only with SF_ADD.
        if (IsInSearchScope(filter))
            own = HasState(State::SearchHit1) || (keep && own);
        else if (!keep)
            own = false;
        SetLastFilterResult(this, own);
    }
    int marked = 0;
    for (int i = GetChildCount(1) - 1; i >= 0; --i) {
        CElementData* child = GetChild(i, 1);
        if (!child) continue;
        if (childrenTakePart) {
            child->ApplyFilter(apply, filter);
        } else {
            // Children that take no part are walked without a result being applied, which still
            // sets their hit bits.
            child->ApplyFilter(false, nullptr);
            if (apply && !keep) child->SetFilterMark(false);
        }
        // Counted after the child's own call, because that call settles its mark.
        if (apply && child->IsFilterMarked()) ++marked;
    }
    if (apply) {
        const bool isStart = filter && filter->GetBase() == this;
        // The start topic stays marked even with no hit below it. Expansion is stricter and needs
        // a marked child.
        SetFilterMark(own || (childrenTakePart && marked > 0) || isStart);
        const uint32_t state = GetDisplayState();
        const bool expand = childrenTakePart && marked > 0;
        SetDisplayState(expand ? state | DS_EXPANDED_FILTER : state & ~DS_EXPANDED_FILTER);
    }
    // Both hit bits end up set whatever the outcome, so the result must be read from SearchHit1
    // before this.
    SetStateBits(State::SearchHit1 | State::SearchHit2, true);
    return true;
}

int CCollectionData::SearchStep(CSearchQuery* filter, bool markedOnly)
{
    int total = CElementData::SearchStep(filter, markedOnly);
    // A negative total ends the step and is passed up unchanged; otherwise the totals of the
    // children are added.
    if (total < 0 || !MatchesFilter(filter)) return total;
    for (int i = GetChildCount(1) - 1; i >= 0; --i) {
        CElementData* child = GetChild(i, 1);
        if (!child) continue;
        const int answer = child->SearchStep(filter, markedOnly);
        if (answer < 0) return answer;
        total += answer;
    }
    return total;
}

int CCollectionData::GetSearchType() const
{
    if (IsSyncbase()) return int(0x81000000u);
    auto* self = const_cast<CCollectionData*>(this);
    if (GetChildCount() == 0 || self->GetColumnCount() < 2) return int(0x80000080u);
    return 4;
}

int CCollectionData::GetSearchSubType() const
{
    if (IsSyncbase()) return int(0x80004000u);
    // GetColumnCount may measure and store widths, so it is not const and the cast is needed.
    auto* self = const_cast<CCollectionData*>(this);
    if (GetChildCount() == 0 || self->GetColumnCount() < 2) return int(0x80000100u);
    return 4;
}

void CCollectionData::SetSearchHitTree(bool value)
{
    SetStateBits(State::SearchHit1 | State::SearchHit2, value);
    for (int i = GetChildCount() - 1; i >= 0; --i) {
        CElementData* child = GetChildAt(i);
        if (!child) continue;
        if (CCollectionData* topic = child->AsCollection())
            topic->SetSearchHitTree(value);
        else
            child->SetStateBits(State::SearchHit1 | State::SearchHit2, value);
    }
}

void CCollectionData::MarkChild(int index, int kind) { MarkChildElement(GetChild(index, 1), kind); }

void CCollectionData::MarkChildElement(CElementData* child, int kind)
{
    if (!child || child->GetParentElement() != this) return;
    CCollectionData* sub = child->AsCollection();
    if (kind == 2) {
        if (sub)
            sub->SetSearchHitTree(true);
        else
            child->SetStateBits(State::SearchHit1 | State::SearchHit2, true);
    } else if (kind == 1) {
        if (sub)
            sub->SetSearchHitTree(false);
        else
            child->SetStateBits(State::SearchHit1 | State::SearchHit2, false);
    }
    // An element already marked needs nothing more, except for kind 1, which goes on to refresh
    // the outline.
    if (child->IsFilterMarked() && kind != 1) return;
    child->SetFilterMark(true);
    if (kind == 1) ElementsHost().selector.Get().RefreshOutline();
    // The mark is taken back only if placing was tried and failed. With filtering off or this
    // topic collapsed, no placing is tried and the mark stays.
    if (IsFiltering() && IsExpandedInCurrentMode() && !TopicsHost().selector.Get().PlaceInSearchFilter(child, true) &&
        kind != 1)
        child->SetFilterMark(false);
}

void CCollectionData::UnmarkChild(int index, bool wholeSubtree) { UnmarkChildElement(GetChild(index, 1), wholeSubtree); }

void CCollectionData::UnmarkChildElement(CElementData* child, bool wholeSubtree)
{
    if (!child || child->GetParentElement() != this) return;
    // Done while the child and its subtree still carry their marks; the subtree then loses its
    // marks before the child does.
    if (IsFiltering()) TopicsHost().selector.Get().PlaceInSearchFilter(child, false);
    if (wholeSubtree) {
        if (CCollectionData* sub = child->AsCollection()) {
            for (int i = sub->GetChildCount(1) - 1; i >= 0; --i) sub->UnmarkChild(i, true);
        }
    }
    child->SetFilterMark(false);
}
