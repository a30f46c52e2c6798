// Recycle information, delete locks and the Todo mark.

#include <memory>

#include "elements/ElemData.h"
#include "elements/ElemDataInternal.h"
#include "elements/ElementsHost.h"
#include "foundation/AppUtil.h"

void CRecycleEntry::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << position << parentStamp << caption;
    } else {
        ar >> position >> parentStamp;
        ar.ReadString(caption);
    }
}

void CElemRecordOps::FreeRecycleInfo()
{
    delete Self()->m_pRecycleInfo;
    Self()->m_pRecycleInfo = nullptr;
}

void CElementData::MakeRecycleInfo(CElementData* parent, int position)
{
    CElementData::FreeRecycleInfo(); // this item's own, whatever the kind passes on
    if (!parent) parent = m_pParent;
    if (!parent) return;
    if (position < 0) position = parent->IndexOfChild(this);
    if (position < 0) return;

    CElementAutoLock lock(this);
    const int levels = parent->GetDepth() + 1;
    auto* info = new CRecycleInfo(size_t(levels));
    CElementData* topic = parent;
    for (int i = 0; i < levels; ++i) {
        CRecycleEntry& entry = (*info)[size_t(i)];
        entry.position = position;
        if (i + 1 == levels || !topic) break;
        entry.parentStamp = topic->GetStamp();
        entry.caption = topic->GetCaption();
        CElementData* up = topic->GetParentElement();
        position = up ? up->IndexOfChild(topic) : -1;
        topic = up;
    }
    m_pRecycleInfo = info;
    SetModified(true);
}

void CElementData::ClearRecycleInfo()
{
    if (!m_pRecycleInfo) return;
    {
        CElementAutoLock lock(this);
        CElementData::FreeRecycleInfo();
    }
    SetChanged(true, true);
}

void CElementData::ReadRecycleInfo(CArchive& ar)
{
    CElementData::FreeRecycleInfo();
    WORD count = 0;
    ar >> count;
    if (count == 0) return;
    // Each entry takes at least nine bytes; a count beyond what is left is damage.
    ar.EnsureAvailable(ULONGLONG(count) * 9);
    auto info = std::make_unique<CRecycleInfo>();
    info->reserve(count);
    for (WORD i = 0; i < count; ++i) {
        CRecycleEntry entry;
        entry.Serialize(ar);
        info->push_back(std::move(entry));
    }
    m_pRecycleInfo = info.release();
}

bool CElementData::IsInOrIsRecycleBin()
{
    if (GetTypeCode() == ET_RECYCLE_BIN) return true;
    return IsInForeignRecycleBin();
}

void CElemRecordOps::OnMovedToRecycleBin()
{
    auto& self = *Self();
    if (self.HasAttr(Attr::Todo)) self.m_dwAttributes &= ~Attr::Todo;
    self.m_MovedToBinTime = CTime(elements_detail::CurrentSeconds());
}

void CElemKindAnswers::SetTodo(bool value)
{
    auto& self = *Self();
    if (self.HasAttr(Attr::Todo) == value) return;
    if (value)
        self.m_dwAttributes |= Attr::Todo;
    else
        self.m_dwAttributes &= ~Attr::Todo;
    if (self.m_pParent) self.m_pParent->SetContainsMarked(value);
    self.SetChanged(true, true);
}

void CElementData::AddDeleteLockCount(int n)
{
    for (CElementData* e = this; e; e = e->m_pParent) {
        e->m_nDeleteLockCount += n;
        ElementsHost().selector.Get().RefreshSelectorLine(e);
    }
}

void CElementData::SetDeleteLock(bool on)
{
    if (HasAttr(Attr::DeleteLocked) == on) return;
    if (on)
        m_dwAttributes |= Attr::DeleteLocked;
    else
        m_dwAttributes &= ~Attr::DeleteLocked;
    AddDeleteLockCount(on ? 1 : -1);
    SetChanged(true, true);
}

void CElemIdentityOps::ClearDeleteLock()
{
    auto& self = *Self();
    if (!self.HasAttr(Attr::DeleteLocked)) return;
    self.m_dwAttributes &= ~Attr::DeleteLocked;
    self.AddDeleteLockCount(-1);
    SetChanged(true, true);
}

int CElemIdentityOps::InitDeleteLockCount()
{
    auto& self = *Self();
    self.m_nDeleteLockCount = self.HasAttr(Attr::DeleteLocked) ? 1 : 0;
    return self.m_nDeleteLockCount;
}

bool CElementData::HasDeleteLocks()
{
    if (m_nDeleteLockCount > 0) return true;
    // A column answers for the records of its database.
    CElementData* parent = m_pParent;
    if (parent && parent->AsDatabase() && GetTypeCode() != ET_RECORD)
        for (int i = parent->GetChildCount() - 1; i >= 0; --i) {
            CElementData* sibling = parent->GetChildAt(i);
            if (sibling && sibling->GetTypeCode() == ET_RECORD && sibling->m_nDeleteLockCount > 0) return true;
        }
    return false;
}
