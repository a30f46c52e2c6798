// Modification tracking: SetModified, SetChanged and the per-thread suppression depth.

#include <cmath>

#include "elements/ElemData.h"
#include "elements/ElemDataInternal.h"
#include "elements/ElemHost.h"
#include "foundation/AppUtil.h"
#include "platform/UiBridge.h"

namespace {
// Per thread: a saving thread that suppresses marking must not hide the edits that the
// user-interface thread makes meanwhile.
thread_local int t_modificationDepth = 0;
} // namespace

// ---- CModificationLocker -------------------------------------------------------------------------

int CModificationLocker::GetDepth() { return t_modificationDepth; }

void CModificationLocker::DecrementDepth()
{
    if (t_modificationDepth <= 0) {
        ASSERT_FAILED();
        t_modificationDepth = 0;
        return;
    }
    --t_modificationDepth;
}

int CModificationLocker::Lock()
{
    ++t_modificationDepth;
    return ++m_nCount;
}

void CModificationLocker::Unlock()
{
    ASSERT(m_nCount > 0);
    DecrementDepth();
    --m_nCount;
}

CModificationLocker::~CModificationLocker()
{
    if (m_nCount < 0) {
        ASSERT_FAILED();
        return;
    }
    for (; m_nCount > 0; --m_nCount) DecrementDepth();
}

// ---- Marking ------------------------------------------------------------------------------------

void CElementData::ClearSizeCacheUp()
{
    for (CElementData* e = this; e; e = e->m_pParent) e->ClearSizeCache();
}

void CElementData::NotifyClonesOfChange()
{
    if (m_pCloneKey) GetElementHost().MirrorClonesOf(this);
}

void CElementData::SetModified(bool notifyClones)
{
    if (t_modificationDepth != 0) return;
    SetStateBits(State::Modified, true);
    ClearSizeCacheUp();
    SetStateBits(State::ChangedSinceActivation, true);
    CaptureContextForFile(false, false);
    NotifyParentChanged();
    NotifyParentChangedEx(0);
    if (m_pView) {
        if (GetElementViewHost().IsKnownView(m_pView))
            GetElementViewHost().RefreshViewState(m_pView);
        else
            ASSERT_FAILED();
    }
    if (notifyClones && m_pCloneKey) NotifyClonesOfChange();
}

CElementData* CElementData::FindBoundAncestor()
{
    for (CElementData* p = m_pParent; p; p = p->m_pParent)
        if (p->IsTopicKind() && (p->m_nRecordFlags & RecFlag::ExternalBound)) return p;
    return nullptr;
}

void CElementData::SetChanged(bool contentChanged, bool notifyClones)
{
    if (t_modificationDepth != 0) return;
    ClearSizeCacheUp();
    SetStateBits(State::ContentChanged, true);

    if (!(m_nRecordFlags & RecFlag::ExternalBound)) {
        CElementData* bound = FindBoundAncestor();
        if (bound && bound->HasState(State::ExternalOpen)) bound->SetStateBits(State::ExternalWriteBack, true);
    } else if (HasState(State::ExternalOpen)) {
        SetStateBits(State::ExternalWriteBack, true);
    }

    m_ModifiedTime = CTime(elements_detail::CurrentSeconds());
    if (m_pParent) m_pParent->ResetLayoutArrays();

    if (m_pView && GetElementViewHost().IsKnownView(m_pView)) GetElementViewHost().RefreshViewState(m_pView);
    if (contentChanged) SyncItemTouch();

    if (contentChanged && !HasAttr(Attr::Changed)) {
        for (CElementData* e = this; e && !e->HasAttr(Attr::Changed); e = e->m_pParent) {
            e->m_dwAttributes |= Attr::Changed;
            if (e->IsInSelector()) GetElementSelectorHost().RefreshSelectorLine(e);
        }
    }

    if (GetElementDataFileHost().IsBackupConfigured())
        for (CElementData* p = m_pParent; p; p = p->m_pParent)
            if (p->AsFile()) GetElementDataFileHost().ClearBackedUpFlag(p);

    NotifyParentChanged();
    NotifyParentChangedEx(1);
    CaptureContextForFile(false, false);
    if (contentChanged) JournalChange(0);
    SetStateBits(State::ChangedSinceActivation, true);
    if (notifyClones && m_pCloneKey) NotifyClonesOfChange();
}

bool CElementData::IsModified(bool contentOnly) const
{
    if (HasState(State::ContentChanged)) return true;
    return !contentOnly && HasState(State::Modified);
}

void CElementData::ClearModified() { SetStateBits(State::Modified | State::ContentChanged, false); }

void CElementData::NotifyParentChanged()
{
    if (m_pParent) m_pParent->NotifyParentChanged();
}

void CElementData::NotifyParentChangedEx(int contentChanged)
{
    if (m_pParent) m_pParent->NotifyParentChangedEx(contentChanged);
}

void CElementData::JournalChange(int kind)
{
    GetElementDataFileHost().JournalChange(this, kind);
}

void CElementData::NoteFolderChange(bool pass)
{
    (void)pass;
    IElementHost& host = GetElementHost();
    if (!IsUiThread() || host.IsFolderPaneRebuildDue()) return;
    if (!IsBelowRoot() || !HasFolders()) return;
    host.RequestFolderPaneRebuild();
}

int CElementData::GetSizeShare()
{
    CElementData* parent = m_pParent;
    if (!parent) return 100;
    if (!IsLiveElement(parent)) return 0;
    if (!parent->Lock(100)) return 0;
    int share = 0;
    const int count = parent->GetChildCount();
    if (count <= 1) {
        share = 100;
    } else {
        int64_t sum = 0;
        bool zero = false;
        for (int i = 0; i < count && !zero; ++i) {
            CElementData* child = parent->GetChildAt(i);
            int32_t size = child ? child->GetArchiveSize() : 0;
            zero = size == 0;
            sum += size;
        }
        if (!zero && sum > 0) {
            double value = std::round(double(GetArchiveSize()) * 100.0 / double(sum));
            share = value > 100 ? 100 : int(value);
        }
    }
    parent->Unlock(true);
    return share;
}
