// Numbered contexts of an element, context-id records and Selector positions.

#include <algorithm>
#include <memory>

#include "elements/ElemData.h"
#include "elements/ElementModel.h"
#include "elements/ElementsHost.h"
#include "foundation/AppUtil.h"
#include "foundation/Threads.h"
#include "platform/CompactInt.h"

namespace {
std::atomic<int> g_mappingSuspended{0};
thread_local bool t_capturing = false;

int16_t Narrow(LONG value) { return int16_t(value); }
} // namespace

void SuspendContextMapping(bool suspend) { g_mappingSuspended += suspend ? 1 : -1; }
bool IsContextMappingSuspended() { return g_mappingSuspended.load() > 0; }

// ---- CElementContext ---------------------------------------------------------------------------

void CElementData::CElementContext::CopyFrom(const CElementContext& other)
{
    left = other.left;
    top = other.top;
    right = other.right;
    bottom = other.bottom;
    x = other.x;
    y = other.y;
    flags = other.flags;
}

void CElementData::CElementContext::Serialize(CArchive& ar, CElementData* item, int version)
{
    (void)item;
    (void)version;
    if (ar.IsStoring()) {
        const bool clipboard = IsCopying() || IsCutting();
        const bool hasPos = x != NO_SAVED_POS || y != NO_SAVED_POS;
        BYTE bits = 0;
        if (!clipboard && (flags & CurrentForSave)) bits |= 1;
        if (hasPos) bits |= 2;
        if (!clipboard && (flags & NamedBySelectorPosForSave)) bits |= 4;
        ar << WORD(flags & 0xFFFF) << bits;
        if (hasPos) {
            int px = x, py = y;
            ArchiveCompactPair(ar, px, py);
        }
        int l = left, t = top, r = right, b = bottom;
        ArchiveCompactQuad(ar, l, t, r, b);
        return;
    }
    WORD low = 0;
    BYTE bits = 0;
    ar >> low >> bits;
    flags = low;
    if (bits & 1) flags |= WasCurrent | CurrentForSave;
    if (bits & 4) flags |= NamedBySelectorPos | NamedBySelectorPosForSave;
    int px = NO_SAVED_POS, py = NO_SAVED_POS;
    if (bits & 2) ArchiveCompactPair(ar, px, py);
    x = int16_t(px);
    y = int16_t(py);
    int l = 0, t = 0, r = 0, b = 0;
    ArchiveCompactQuad(ar, l, t, r, b);
    left = int16_t(l);
    top = int16_t(t);
    right = int16_t(r);
    bottom = int16_t(b);
}

int32_t CElementData::CElementContext::GetArchiveSize() const
{
    int32_t size = 3 + CompactQuadArchiveSize(left, top, right, bottom);
    if (x != NO_SAVED_POS || y != NO_SAVED_POS) size += CompactPairArchiveSize(x, y);
    return size;
}

int32_t CElementData::CElementContext::GetMemorySize(bool countSelf) const
{
    return countSelf ? int32_t(sizeof(*this)) : 0;
}

void CElementData::CElementContext::Capture(CElementData* item)
{
    const RECT& rect = item->GetRect();
    left = Narrow(rect.left);
    top = Narrow(rect.top);
    right = Narrow(rect.right);
    bottom = Narrow(rect.bottom);
    POINT pos = item->GetSavedPos();
    x = Narrow(pos.x);
    y = Narrow(pos.y);
    flags = item->GetLayoutFlags() & LayoutFlag::LowHalf;
    if (CElementData::CurrentElement == item) flags |= WasCurrent;
    if (item->IsCurrentForSave()) flags |= CurrentForSave;
}

void CElementData::CElementContext::Restore(CElementData* item)
{
    {
        CElementAutoLock lock(item);
        item->CloseView(3);
        item->SetRectRaw(RECT{left, top, right, bottom});
        item->SetSavedPosRaw(POINT{x, y});
        const uint32_t old = item->GetLayoutFlags();
        uint32_t next = (old & ~LayoutFlag::LowHalf) | (flags & LayoutFlag::LowHalf);
        const bool newMark = (next & LayoutFlag::FilterMark) != 0;
        if (newMark != ((old & LayoutFlag::FilterMark) != 0)) {
            next = (next & ~LayoutFlag::FilterMark) | (old & LayoutFlag::FilterMark);
            item->SetLayoutFlagsRaw(next);
            item->SetFilterMarkRaw(newMark);
        } else {
            item->SetLayoutFlagsRaw(next);
        }
    }
    if (flags & WasCurrent) CElementData::CurrentElement = item;
}

// ---- Selector positions ------------------------------------------------------------------------

void CElementData::CGuidPath::RemoveAll()
{
    guids.clear();
    topLine = bottomLine = -1;
}

void CElementData::CGuidPath::SetTo(CElementData* item, int top, int bottom)
{
    guids.clear();
    for (CElementData* e = item; e && e->GetParentElement(); e = e->GetParentElement()) guids.push_back(e->GetUuid());
    topLine = int16_t(top);
    bottomLine = int16_t(bottom);
}

void CElementData::CGuidPath::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << WORD(guids.size());
        for (const GUID& g : guids) ar << g;
        if (!guids.empty()) ar << topLine << bottomLine;
        return;
    }
    WORD count = 0;
    ar >> count;
    ar.EnsureAvailable(ULONGLONG(count) * 16);
    guids.resize(count);
    for (GUID& g : guids) ar >> g;
    topLine = bottomLine = -1;
    if (count) ar >> topLine >> bottomLine;
}

int32_t CElementData::CGuidPath::GetArchiveSize() const
{
    return guids.empty() ? 2 : int32_t(2 + 16 * guids.size() + 4);
}

int32_t CElementData::CGuidPath::GetMemorySize(bool countSelf) const
{
    return int32_t(guids.capacity() * sizeof(GUID)) + (countSelf ? 24 : 0);
}

bool CElementData::CGuidPath::operator==(const CGuidPath& other) const
{
    return guids == other.guids && topLine == other.topLine && bottomLine == other.bottomLine;
}

// ---- Context-id records --------------------------------------------------------------------------

void CElementData::CContextID::EnsureGuid()
{
    if (IsNullGuid(guid)) guid = CreateGuid();
}

void CElementData::CContextID::Serialize(CArchive& ar, int version)
{
    if (ar.IsStoring()) {
        ar << name << guid;
        BYTE bits = flags & 7;
        if (version >= KvbFirstContextPositionVersion && !filterPosition.guids.empty()) bits |= 8;
        if (version >= KvbFirstContextPositionVersion && !normalPosition.guids.empty()) bits |= 16;
        if (version >= KvbFirstSearchFilterVersion && searchFilterActive) bits |= 32;
        ar << bits;
        if (bits & FilterMode) ar << filterText;
        if (bits & 8) filterPosition.Serialize(ar);
        if (bits & 16) normalPosition.Serialize(ar);
        if (version >= KvbFirstSearchFilterVersion) searchFilter.Serialize(ar);
        return;
    }
    ar >> name >> guid;
    BYTE bits = 0;
    ar >> bits;
    flags = bits & 7;
    if (bits & FilterMode) ar >> filterText;
    filterPosition.RemoveAll();
    normalPosition.RemoveAll();
    if (version >= KvbFirstContextPositionVersion) {
        if (bits & 8) filterPosition.Serialize(ar);
        if (bits & 16) normalPosition.Serialize(ar);
    }
    searchFilterActive = version >= KvbFirstSearchFilterVersion && (bits & 32) != 0;
    if (version >= KvbFirstSearchFilterVersion)
        searchFilter.Serialize(ar);
    else
        searchFilter = CRegularExpression();
}

int32_t CElementData::CContextID::GetArchiveSize() const
{
    int32_t size = int32_t(ArchiveStringSize(name)) + 17;
    if (flags & FilterMode) size += int32_t(ArchiveStringSize(filterText));
    if (!filterPosition.guids.empty()) size += filterPosition.GetArchiveSize();
    if (!normalPosition.guids.empty()) size += normalPosition.GetArchiveSize();
    return size + searchFilter.GetArchiveSize();
}

int32_t CElementData::CContextID::GetMemorySize() const
{
    return int32_t(sizeof(*this) + name.size() + filterText.size()) + filterPosition.GetMemorySize(false) +
           normalPosition.GetMemorySize(false) + searchFilter.GetMemorySize(false);
}

CElementData::CContextIDs::CContextIDs(const CContextIDs& other)
{
    for (const CContextID* r : other.m_records) m_records.push_back(new CContextID(*r));
}

int CElementData::CContextIDs::Find(const GUID& guid) const
{
    for (size_t i = 0; i < m_records.size(); ++i)
        if (m_records[i]->guid == guid) return int(i);
    return -1;
}

int CElementData::CContextIDs::Add(CContextID* record)
{
    if (int(m_records.size()) >= MaxRecords) {
        ASSERT_FAILED();
        delete record;
        return -1;
    }
    m_records.push_back(record);
    return int(m_records.size()) - 1;
}

int CElementData::CContextIDs::InsertAt(int index, CContextID* record)
{
    if (index < 0 || index >= int(m_records.size()))
        return Add(record);
    if (int(m_records.size()) >= MaxRecords) {
        ASSERT_FAILED();
        delete record;
        return -1;
    }
    m_records.insert(m_records.begin() + index, record);
    return index;
}

void CElementData::CContextIDs::RemoveAt(int index)
{
    if (index < 0 || index >= int(m_records.size()))
        return;
    delete m_records[size_t(index)];
    m_records.erase(m_records.begin() + index);
}

bool CElementData::CContextIDs::Move(int from, int before)
{
    const int count = int(m_records.size());
    if (from < 0 || from >= count || before < 0 || before > count || before == from || before == from + 1)
        return false;
    CContextID* record = m_records[size_t(from)];
    m_records.erase(m_records.begin() + from);
    m_records.insert(m_records.begin() + (before > from ? before - 1 : before), record);
    return true;
}

void CElementData::CContextIDs::TakeOver(CContextIDs& other)
{
    RemoveAll();
    m_records.swap(other.m_records);
}

void CElementData::CContextIDs::RemoveAll()
{
    for (CContextID* r : m_records) delete r;
    m_records.clear();
}

void CElementData::CContextIDs::Serialize(CArchive& ar, int version)
{
    if (ar.IsStoring()) {
        if (version >= KvbFirstTypeCodeVersion)
            ar << WORD(m_records.size());
        else
            ar << DWORD(m_records.size());
        for (CContextID* r : m_records) r->Serialize(ar, version);
        return;
    }
    RemoveAll();
    DWORD count = 0;
    if (version >= KvbFirstTypeCodeVersion) {
        WORD c = 0;
        ar >> c;
        count = c;
    } else {
        ar >> count;
    }
    if (count > DWORD(MaxRecords)) ar.ThrowArchive(CArchiveException::badIndex);
    ar.EnsureAvailable(ULONGLONG(count) * 18);
    for (DWORD i = 0; i < count; ++i) {
        auto record = std::make_unique<CContextID>();
        record->Serialize(ar, version);
        m_records.push_back(record.release());
    }
}

int32_t CElementData::CContextIDs::GetArchiveSize() const
{
    int32_t size = 2;
    for (const CContextID* r : m_records) size += r->GetArchiveSize();
    return size;
}

int32_t CElementData::CContextIDs::GetMemorySize() const
{
    int32_t size = int32_t(m_records.capacity() * sizeof(void*));
    for (const CContextID* r : m_records) size += r->GetMemorySize();
    return size;
}

// ---- Context operations of CElementData ------------------------------------------------------

CElementData::CElementContext* CElementData::NewContext() const { return new CElementContext(); }

void CElementData::ArchiveContexts(CContexts& list, CArchive& ar, CElementData* item, int version)
{
    if (ar.IsStoring()) {
        if (version >= KvbFirstTypeCodeVersion)
            ar << WORD(list.size());
        else
            ar << DWORD(list.size());
        CElementContext empty;
        for (CElementContext* context : list) (context ? context : &empty)->Serialize(ar, item, version);
        return;
    }
    for (CElementContext* context : list) delete context;
    list.clear();
    DWORD count = 0;
    if (version >= KvbFirstTypeCodeVersion) {
        WORD c = 0;
        ar >> c;
        count = c;
    } else {
        ar >> count;
    }
    // A context record takes at least four bytes.
    ar.EnsureAvailable(ULONGLONG(count) * 4);
    for (DWORD i = 0; i < count; ++i) {
        std::unique_ptr<CElementContext> context(item->NewContext());
        context->Serialize(ar, item, version);
        list.push_back(context.release());
    }
}

int CElementData::Context_Select(int number, bool restore)
{
    if (number < 0) {
        ASSERT_FAILED();
        return int(m_Contexts.size());
    }
    for (size_t i = 0; i < m_Contexts.size() && int(i) <= number; ++i)
        if (!m_Contexts[i]) {
            ASSERT_FAILED();
            m_Contexts[i] = NewContext();
            m_Contexts[i]->Capture(this);
        }
    while (int(m_Contexts.size()) <= number) {
        CElementContext* context = NewContext();
        context->Capture(this);
        m_Contexts.push_back(context);
    }
    if (restore)
        m_Contexts[size_t(number)]->Restore(this);
    else
        m_Contexts[size_t(number)]->Capture(this);
    return int(m_Contexts.size());
}

void CElementData::CaptureContext(int number)
{
    if (number < 0) return;
    Context_Select(number, false);
}

void CElementData::DeleteAllContexts()
{
    for (CElementContext* context : m_Contexts) delete context;
    m_Contexts.clear();
    ClearContextIds();
}

void CElementData::DeleteContext(int number)
{
    if (number < 0 || number >= int(m_Contexts.size())) {
        ASSERT_FAILED();
        return;
    }
    delete m_Contexts[size_t(number)];
    m_Contexts.erase(m_Contexts.begin() + number);
    ClearSizeCache();
}

void CElementData::InsertContext(int number)
{
    if (number < 0 || number > int(m_Contexts.size())) {
        ASSERT_FAILED();
        return;
    }
    CElementContext* context = NewContext();
    context->Capture(this);
    m_Contexts.insert(m_Contexts.begin() + number, context);
    ClearSizeCache();
}

bool CElementData::Context_Move(int number, int before)
{
    CElementAutoLock lock(this);
    const int count = int(m_Contexts.size());
    before = std::min(before, count);
    if (number < 0 || number >= count || before < 0) return false;
    if (number == before || number == before - 1) return false;
    CElementContext* context = m_Contexts[size_t(number)];
    m_Contexts.erase(m_Contexts.begin() + number);
    int at = number < before ? before - 1 : before;
    m_Contexts.insert(m_Contexts.begin() + at, context);
    return true;
}

void CElementData::ReorderContexts(const std::vector<int>& order)
{
    CContexts reordered;
    std::vector<bool> taken(m_Contexts.size(), false);
    for (int old : order) {
        if (old >= 0 && old < int(m_Contexts.size()) && !taken[size_t(old)] && m_Contexts[size_t(old)]) {
            reordered.push_back(m_Contexts[size_t(old)]);
            taken[size_t(old)] = true;
        } else {
            CElementContext* context = NewContext();
            context->Capture(this);
            context->flags &= ~0xF0000u;
            reordered.push_back(context);
        }
    }
    for (size_t i = 0; i < m_Contexts.size(); ++i)
        if (!taken[i]) delete m_Contexts[i];
    m_Contexts.swap(reordered);
    CModificationLocker noMarks;
    noMarks.Lock();
    CaptureContextForFile(true, false);
}

void CElementData::CopyContextsFrom(const CElementData& other)
{
    if (&other == this) return;
    for (CElementContext* context : m_Contexts) delete context;
    m_Contexts.clear();
    for (const CElementContext* source : other.m_Contexts) {
        CElementContext* context = NewContext();
        if (source) context->CopyFrom(*source);
        m_Contexts.push_back(context);
    }
}

void CElementData::SetContextIDs(CContextIDs* ids)
{
    if (ids == m_pContextIDs) return;
    delete m_pContextIDs;
    m_pContextIDs = ids;
}

void CElementData::ClearContextIds() { SetContextIDs(nullptr); }

void CElementData::CaptureContextForFile(bool force, bool markModified)
{
    if (t_capturing || !m_pParent) return;
    CElementData* root = CElementModel::GetRootFile();
    if (!root) return;
    if (!force) {
        CContextIDs* rootIds = ElementsHost().dataFiles.Get().GetFileContextIDs(root);
        int current = ElementsHost().dataFiles.Get().GetFileContextNumber(root);
        if (rootIds && current >= 0 && current < rootIds->GetCount() &&
            (rootIds->GetAt(current)->flags & CContextID::NotCapturedAutomatically))
            return;
    }
    CElementData* file = GetFileElement();
    if (!file) return;
    int number = ElementsHost().dataFiles.Get().GetFileContextNumber(file);
    if (number < 0) return;
    t_capturing = true;
    Context_Select(number, false);
    if (markModified) SetModified(false);
    t_capturing = false;
}

void CElementData::CaptureFileContextIds(CElementData* source)
{
    if (IsContextMappingSuspended()) return;
    ClearContextIds();
    CElementData* file = source ? (source->AsFile() ? source : source->GetFileElement()) : nullptr;
    CContextIDs* ids = file ? ElementsHost().dataFiles.Get().GetFileContextIDs(file) : nullptr;
    if (ids && ids->GetCount() > 0) SetContextIDs(new CContextIDs(*ids));
}

void CElementData::MapContextsToFile()
{
    if (IsContextMappingSuspended()) return;
    if (!m_pParent) {
        ASSERT_FAILED();
        return;
    }
    CElementData* file = GetFileElement();
    CContextIDs* fileIds = file ? ElementsHost().dataFiles.Get().GetFileContextIDs(file) : nullptr;
    if (!fileIds || fileIds->GetCount() == 0) {
        DeleteAllContexts();
        return;
    }
    std::vector<int> order;
    bool identity = m_pContextIDs && m_pContextIDs->GetCount() == fileIds->GetCount();
    for (int i = 0; i < fileIds->GetCount(); ++i) {
        int own = m_pContextIDs ? m_pContextIDs->Find(fileIds->GetAt(i)->guid) : -1;
        order.push_back(own);
        if (own != i) identity = false;
    }
    if (!identity) ReorderContexts(order);
    int number = ElementsHost().dataFiles.Get().GetFileContextNumber(file);
    if (number >= 0) Context_Select(number, false);
    ClearContextIds();
}
