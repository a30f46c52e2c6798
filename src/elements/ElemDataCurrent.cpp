// The current element, the walks up the tree and moving an element to the top or bottom of
// its topic.

#include "elements/ElemData.h"
#include "elements/ElementModel.h"
#include "elements/ElementsHost.h"
#include "foundation/AppUtil.h"

CElementData* CElementData::LastSelectedElement = nullptr;

namespace {

bool g_makeCurrentRunning = false;

bool IsPinnedUpHereOrAbove(const CElementData* e)
{
    for (; e; e = e->GetParentElement())
        if (e->GetLayoutFlags() & LayoutFlag::PinnedUp) return true;
    return false;
}

// The element or an ancestor below the root is not filter-marked.
bool HasUnmarkedStep(const CElementData* e, const CElementData* root)
{
    for (; e && e != root; e = e->GetParentElement())
        if (!e->IsFilterMarked()) return true;
    return false;
}

} // namespace

bool CElemSelectorOps::IsCurrent() const { return CElementData::CurrentElement == Self(); }

bool CElemSelectorOps::IsCurrentForSave()
{
    return CElementData::CurrentElement == Self() && (ElementsHost().application.Get().IsFilterModeOn() || !Self()->IsInsideFolderLink());
}

void CElemSelectorOps::MakeCurrent(bool force, bool keepPrevious, int mainWindowValue)
{
    auto& self = *Self();
    IElementHost& host = ElementsHost().application.Get();
    CElementData* root = CElementModel::GetRootFile();
    if (!root || (&self != root && !self.IsBelow(root))) {
        ASSERT_FAILED();
        return;
    }
    if ((!force && CElementData::CurrentElement == &self) || g_makeCurrentRunning) return;

    g_makeCurrentRunning = true;
    if (host.IsFullScreenMode() && (AsDocument() || AsDatabase() || AsImage()) &&
        !(self.m_dwLayoutFlags & LayoutFlag::PinnedUp))
        PinUp();
    RecordVisit();
    CElementData* previous = CElementData::CurrentElement;
    if (previous && previous != &self && host.GetActivePane() == 2 && !keepPrevious) previous->ExitEditMode();
    g_makeCurrentRunning = false;
    CElementData::CurrentElement = &self;

    if (previous != &self) {
        CElementData::PreviousCurrentElement = previous;
        NotifyParentChanged();
        if (!keepPrevious && previous) {
            CElementData* reacting = previous;
            if (previous->IsEMailHeaderField() && previous->m_pParent) reacting = previous->m_pParent;
            reacting->OnSelected();
            host.ResetActivePane();
            CElementData* previousParent = previous->m_pParent;
            if (previousParent && !self.IsBelow(previousParent)) previousParent->InvalidateCurrentChild();
        }
    }

    if (host.IsFilterModeOn() && (ElementsHost().selector.Get().GetSelectorUpdateFlag() || !IsPinnedUpHereOrAbove(&self)) &&
        HasUnmarkedStep(&self, root))
        host.LeaveFilterMode(true);

    UpdateCollapse();
    bool activated = true;
    if (self.m_pParent) activated = self.m_pParent->ActivateTopic();
    if (force && self.m_pParent) self.m_pParent->OnChildMadeCurrent(&self, force);
    if (!activated) return;
    ElementsHost().selector.Get().SetSelectorUpdateFlag(true);
    host.OnCurrentElementChanged(&self, mainWindowValue);
}

void CElementData::Activate()
{
    const bool updateFlag = ElementsHost().selector.Get().GetSelectorUpdateFlag();
    MakeCurrent(false, false, 0);
    if (!updateFlag) ElementsHost().selector.Get().SetSelectorUpdateFlag(false);
}

void CElementData::ShowInSelector()
{
    IElementHost& host = ElementsHost().application.Get();
    if (host.IsFilterModeOn())
        for (CElementData* p = m_pParent; p && p->m_pParent; p = p->m_pParent)
            if (!p->IsFilterMarked()) {
                host.LeaveFilterMode(true);
                break;
            }
    ElementsHost().selector.Get().ShowInSelector(this);
}

// ---- Walks --------------------------------------------------------------------------------------

CElementData* CElementData::GetChildOfAncestor(CElementData* ancestor)
{
    if (!ancestor) return nullptr;
    for (CElementData* e = this; e; e = e->m_pParent)
        if (e->m_pParent == ancestor) return e;
    return nullptr;
}

CFileData* CElementData::GetFileData()
{
    for (CElementData* e = this; e; e = e->m_pParent)
        if (CFileData* file = e->AsFile()) return file;
    return nullptr;
}

CElementData* CElementData::GetEnclosingDelivery()
{
    for (CElementData* p = m_pParent; p; p = p->m_pParent)
        if (p->AsDelivery()) return p;
    return nullptr;
}

CElementData* CElementData::GetEnclosingEMailFilter()
{
    for (CElementData* p = m_pParent; p; p = p->m_pParent)
        if (p->AsEMailFilter()) return p;
    return nullptr;
}

bool CElementData::IsInsideItemKind()
{
    for (CElementData* p = m_pParent; p; p = p->m_pParent)
        if (p->IsItemKind()) return true;
    return false;
}

// ---- Joining and reordering ---------------------------------------------------------------------

bool CElemConversionOps::CanJoinWith(CElementData* other)
{
    auto& self = *Self();
    if (!self.m_pParent || self.IsInsideFolderLink()) return false;
    if (!other) {
        other = self.m_pParent->GetNextVisibleSibling(&self);
        if (!other) return false;
    } else if (other->m_pParent != self.m_pParent) {
        return false;
    }
    if (!IsNotReadOnlyHere() || !other->IsNotReadOnlyHere() || self.IsSameCloneGroup(other)) return false;
    return GetTypeCode() == other->GetTypeCode();
}

bool CElemConversionOps::CanReorderInParent()
{
    auto& self = *Self();
    return self.m_pParent && !self.m_pParent->GetReadOnlySource() && !self.m_pParent->BlocksReorder() &&
           !self.m_pParent->HasState(State::HoldsLockSlot);
}

namespace {

void MoveWithin(CElementData* e, int to, bool makeCurrent)
{
    CElementData* parent = e->GetParentElement();
    const int from = parent->IndexOfChild(e);
    parent->MoveChild(from, to);
    IElementHost& host = ElementsHost().application.Get();
    ElementsHost().selector.Get().RedrawSelector();
    if (!makeCurrent) return;
    if (host.IsFilterModeOn()) {
        e->MakeCurrent(false, false, 0);
    } else if (from >= 0 && from < parent->GetChildCount()) {
        if (CElementData* next = parent->GetChildAt(from)) next->MakeCurrent(false, false, 0);
    }
}

} // namespace

void CElementData::PlaceToBottom(bool makeCurrent)
{
    if (!CanReorderInParent()) {
        ASSERT_FAILED();
        return;
    }
    if (m_pParent->IndexOfChild(this) < 1) return;
    MoveWithin(this, 0, makeCurrent);
}

void CElementData::PlaceToTop(bool makeCurrent)
{
    if (!CanReorderInParent()) {
        ASSERT_FAILED();
        return;
    }
    const int last = m_pParent->GetChildCount() - 1;
    const int index = m_pParent->IndexOfChild(this);
    if (index < 0 || index >= last) return;
    MoveWithin(this, last, makeCurrent);
}
