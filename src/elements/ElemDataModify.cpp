// Modification tracking: SetModified, SetChanged and the per-thread suppression depth.

#include <algorithm>
#include <cmath>
#include <vector>

#include "elements/ElemData.h"
#include "elements/ElemDataInternal.h"
#include "elements/ElementsHost.h"
#include "elements/ElemOptions.h"
#include "foundation/AppUtil.h"
#include "platform/UiBridge.h"

namespace {
// Per thread: a saving thread that suppresses marking must not hide the edits that the
// user-interface thread makes meanwhile.
thread_local int t_modificationDepth = 0;
} // namespace

// ---- CModificationLocker -------------------------------------------------------------------------

int CModificationLocker::GetDepth() { return t_modificationDepth; }

// A surplus release asserts and resets the depth to 0. A negative depth would count as suppression
// too, because the marking methods test for any value other than 0.
void CModificationLocker::DecrementDepth()
{
    if (t_modificationDepth <= 0) {
        ASSERT_FAILED();
        t_modificationDepth = 0;
        return;
    }
    --t_modificationDepth;
}

// Counts twice: in the thread's depth, which the marking methods read, and in this object's own
// count, which tells the destructor how much to give back. The depth is per thread, so an object
// has to be released on the thread that locked it.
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
    // Locks still held end with the object, so an early return cannot leave marking suppressed.
    // After three Lock calls and one Unlock, two are given back here.
    for (; m_nCount > 0; --m_nCount) DecrementDepth();
}

// ---- Marking ------------------------------------------------------------------------------------

void CElementData::ClearSizeCacheUp()
{
    // An item's size includes its descendants, so the cached size of every ancestor goes stale
    // with it.
    for (CElementData* e = this; e; e = e->m_pParent) e->ClearSizeCache();
}

void CElementData::NotifyClonesOfChange()
{
    if (m_pCloneKey) ElementsHost().application.Get().MirrorClonesOf(this);
}

// The lighter mark: it sets Modified but leaves ContentChanged, the modification time and the
// Changed attribute alone. While the thread's depth is not 0 the whole call is dropped, journal
// entry and clone update included.
void CElementData::SetModified(bool notifyClones)
{
    if (t_modificationDepth != 0) return;
    SetStateBits(State::Modified, true);
    ClearSizeCacheUp();
    SetStateBits(State::ChangedSinceActivation, true);
    CaptureContextForFile(false, false);
    NotifyParentChanged();
    NotifyParentChangedEx(0);
    // What the file stores changed (a colour, a due date, a window's place): the journal has it too.
    JournalChange(0);
    if (m_pView) {
        if (ElementsHost().views.Get().IsKnownView(m_pView))
            ElementsHost().views.Get().RefreshViewState(m_pView);
        else
            ASSERT_FAILED();
    }
    if (notifyClones && m_pCloneKey) NotifyClonesOfChange();
}

// Begins at the parent, so an item that is bound itself is not its own answer. The nearest bound
// topic wins; null when there is none.
CElementData* CElemIdentityOps::FindBoundAncestor()
{
    for (CElementData* p = Self()->m_pParent; p; p = p->m_pParent)
        if (p->IsTopicKind() && (p->m_nRecordFlags & RecFlag::ExternalBound)) return p;
    return nullptr;
}

// With contentChanged false the item still gets the ContentChanged state and a new modification
// time; only the touch sync, the Changed attribute and the journal entry are left out.
void CElemRecordOps::SetChanged(bool contentChanged, bool notifyClones)
{
    auto& self = *Self();
    if (t_modificationDepth != 0) return;
    self.ClearSizeCacheUp();
    self.SetStateBits(State::ContentChanged, true);

    // The write-back mark goes to whichever item owns the external file: this one if it is bound,
    // otherwise the nearest bound ancestor, and only while that file is open.
    if (!(self.m_nRecordFlags & RecFlag::ExternalBound)) {
        CElementData* bound = self.FindBoundAncestor();
        if (bound && bound->HasState(State::ExternalOpen)) bound->SetStateBits(State::ExternalWriteBack, true);
    } else if (self.HasState(State::ExternalOpen)) {
        self.SetStateBits(State::ExternalWriteBack, true);
    }

    self.m_ModifiedTime = CTime(elements_detail::CurrentSeconds());
    if (self.m_pParent) self.m_pParent->ResetLayoutArrays();

    if (self.m_pView && ElementsHost().views.Get().IsKnownView(self.m_pView)) ElementsHost().views.Get().RefreshViewState(self.m_pView);
    if (contentChanged) self.SyncItemTouch();

    if (contentChanged && !self.HasAttr(Attr::Changed)) {
        // The climb stops at the first ancestor that already has the attribute, taking everything
        // above it as marked. Clearing the attribute on an ancestor while a descendant keeps it
        // would break this, since later changes to that descendant would no longer reach the
        // ancestor.
        for (CElementData* e = &self; e && !e->HasAttr(Attr::Changed); e = e->m_pParent) {
            e->m_dwAttributes |= Attr::Changed;
            if (e->IsInSelector()) ElementsHost().selector.Get().RefreshSelectorLine(e);
        }
    }

    // Data files can be nested, so the loop goes on past the first one and clears the flag of
    // every file around the item.
    if (ElementsHost().dataFiles.Get().IsBackupConfigured())
        for (CElementData* p = self.m_pParent; p; p = p->m_pParent)
            if (p->AsFile()) ElementsHost().dataFiles.Get().ClearBackedUpFlag(p);

    self.NotifyParentChanged();
    self.NotifyParentChangedEx(1);
    self.CaptureContextForFile(false, false);
    if (contentChanged) self.JournalChange(0);
    self.SetStateBits(State::ChangedSinceActivation, true);
    if (notifyClones && self.m_pCloneKey) self.NotifyClonesOfChange();
}

// ContentChanged satisfies both forms of the question; Modified alone counts only when contentOnly
// is false.
bool CElemRecordOps::IsModified(bool contentOnly) const
{
    if (Self()->HasState(State::ContentChanged)) return true;
    return !contentOnly && Self()->HasState(State::Modified);
}

// Drops just these two states. ChangedSinceActivation, ExternalWriteBack and the Changed attribute
// stay as they are.
void CElemRecordOps::ClearModified() { Self()->SetStateBits(State::Modified | State::ContentChanged, false); }

void CElemIdentityOps::NotifyParentChanged()
{
    if (Self()->m_pParent) Self()->m_pParent->NotifyParentChanged();
}

void CElemIdentityOps::NotifyParentChangedEx(int contentChanged)
{
    if (Self()->m_pParent) Self()->m_pParent->NotifyParentChangedEx(contentChanged);
}

void CElemIdentityOps::JournalChange(int kind)
{
    ElementsHost().dataFiles.Get().JournalChange(Self(), kind);
}

// A rebuild that is already due covers this change as well, so a series of changes leads to one
// request. Calls from other threads are ignored.
void CElementData::NoteFolderChange(bool pass)
{
    (void)pass;
    IElementFolderPaneHost& host = ElementsHost().folderPane.Get();
    if (!IsUiThread() || host.IsFolderPaneRebuildDue()) return;
    if (!IsBelowRoot() || !HasFolders()) return;
    host.RequestFolderPaneRebuild();
}

namespace {

// The item's size with its subtree. The archive size holds every descendant; without child files,
// what each data file below holds beyond its own record is taken out. 0 when a lock was not had.
int32_t SubtreeSize(CElementData* item, bool withChildFiles)
{
    const int32_t all = item->GetArchiveSize();
    if (withChildFiles || all == 0 || item->GetChildCount() == 0)
        return all;
    int64_t size = all;
    std::vector<CElementData*> pending{item};
    while (!pending.empty()) {
        CElementData* topic = pending.back();
        pending.pop_back();
        CElementLocker lock(topic);
        if (!lock.Lock(100))
            return 0;
        for (int i = 0, count = topic->GetChildCount(); i < count; ++i) {
            CElementData* child = topic->GetChildAt(i);
            if (!child)
                continue;
            // A child file is not searched further: whole minus own already takes out everything
            // below it, and files nested deeper would otherwise be subtracted twice. With 1000 in
            // all and a child file of 400 whole and 50 own, 650 remains.
            if (child->AsFile()) {
                const int32_t whole = child->GetArchiveSize(), own = child->GetOwnArchiveSize();
                if (whole == 0 || own == 0)
                    return 0;
                size -= whole - own;
            } else if (child->GetChildCount() > 0) {
                pending.push_back(child);
            }
        }
    }
    // At least 1, because callers read 0 as a size that could not be had.
    return int32_t(std::max<int64_t>(size, 1));
}

} // namespace

// The item's percentage of the summed sizes of its parent's children. An item without a parent is
// 100; 0 also stands for a share that could not be worked out.
int CElementData::GetSizeShare()
{
    CElementData* parent = m_pParent;
    if (!parent) return 100;
    if (!IsLiveElement(parent)) return 0;
    if (!parent->Lock(100)) return 0;
    int share = 0;
    const bool withChildFiles = GetElementOptions().sizeWithChildFiles;
    const int count = parent->GetChildCount();
    if (count <= 1) {
        share = 100;
    } else {
        int64_t sum = 0;
        bool zero = false;
        // One child without a size makes the sum useless, so the loop ends and the share stays 0.
        for (int i = 0; i < count && !zero; ++i) {
            CElementData* child = parent->GetChildAt(i);
            int32_t size = child ? SubtreeSize(child, withChildFiles) : 0;
            zero = size == 0;
            sum += size;
        }
        if (!zero && sum > 0) {
            // Sizes of 300, 500 and 200 give the first child 30. The item is measured again here,
            // apart from the sum, hence the cap at 100.
            double value = std::round(double(SubtreeSize(this, withChildFiles)) * 100.0 / double(sum));
            share = value > 100 ? 100 : int(value);
        }
    }
    // Every path after the successful Lock has to come through here; a return added above would
    // leave the parent locked.
    parent->Unlock(true);
    return share;
}
