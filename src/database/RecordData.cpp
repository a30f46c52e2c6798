/*
 * Builds, copies and stores the part of a database record that is not cell data: attributes,
 * folders, tickler, sync item, clone key and contexts. Captions and cell positions are asked of
 * the parent database, so a record without one has an empty caption and no cell index. The header
 * writer and reader are a pair: a flags word comes first, and its bits together with the format
 * number decide which optional fields follow. Both must handle the fields in the same order,
 * because nothing in the stream marks where a field starts.
 */
#include "database/RecordData.h"

#include <memory>

#include "database/DatabaseData.h"
#include "elements/ElemTickler.h"
#include "elements/SyncItem.h"
#include "foundation/Threads.h"
#include "platform/CompactInt.h"
#include "platform/Guid.h"

KV_IMPLEMENT_SERIAL(CRecordData, CElementData, 0)

namespace {

// Header flags.
constexpr uint32_t kHdrFilter = 0x1, kHdrLinked = 0x2, kHdrTodo = 0x4, kHdrCheckShown = 0x8,
                   kHdrCheckTicked = 0x10, kHdrTickler = 0x20, kHdrCreated = 0x40, kHdrHandheld = 0x80,
                   kHdrContexts = 0x100, kHdrContextIds = 0x200, kHdrBookmark = 0x400, kHdrDeleteLocked = 0x800;

// The format from which each header field is present. Changing one shifts all later fields when
// existing files are read.
constexpr int kVersionTag = 59, kVersionSync = 69, kVersionColor = 72, kVersionAttributes = 75,
              kVersionHandheld = 77, kVersionCloneKey = 88, kVersionGuid = 92;

void Put(uint32_t& word, uint32_t bit, bool on)
{
    word = on ? (word | bit) : (word & ~bit);
}

} // namespace

CRecordData::CRecordData() = default;

CRecordData::CRecordData(CDatabaseData* database)
{
    SetParentElement(database);
}

// The base is default-constructed, so what a copy carries over is what the body lists. Contexts,
// clone key, link number, link text and the delete lock are not among it.
CRecordData::CRecordData(const CRecordData& source)
    : CElementData()
{
    // Only the colour bits are replaced; the other attribute bits of the new record stay as they
    // are.
    m_dwAttributes = (m_dwAttributes & ~Attr::CaptionColorMask) | (source.m_dwAttributes & Attr::CaptionColorMask);
    SetLinkId(source.GetLinkId());
    m_strFolders = source.m_strFolders;
    m_nRecordTag = source.m_nRecordTag == 0 ? -1 : source.m_nRecordTag;
    const uint32_t copied = Attr::Todo | Attr::CheckmarkShown | Attr::CheckmarkChecked | Attr::Bookmark;
    m_dwAttributes = (m_dwAttributes & ~copied) | (source.m_dwAttributes & copied);
    if (source.m_pTickler)
        SetTickler(dynamic_cast<const CElemTickler*>(source.m_pTickler));
    m_CreatedTime = source.m_CreatedTime;
    // The copy gets its own sync item, so releasing it from one record leaves the other's in
    // place.
    if (source.m_pSyncItem)
        SetSyncItem(new CSyncItem(*static_cast<const CSyncItem*>(source.m_pSyncItem)));
    m_dwHandheld1 = source.m_dwHandheld1;
    m_dwHandheld2 = source.m_dwHandheld2;
}

CRecordData::~CRecordData() = default;

CElementData* CRecordData::Clone() const
{
    return new CRecordData(*this);
}

CDatabaseData* CRecordData::GetDatabase() const
{
    CElementData* parent = GetParentElement();
    return parent ? parent->AsDatabase() : nullptr;
}

// Answers -1 without a database. Records are renumbered first, because the index in the parent is
// what the database's cell lookup starts from.
int CRecordData::GetCellIndex()
{
    CDatabaseData* database = GetDatabase();
    if (!database)
        return -1;
    database->RenumberRecords();
    return database->GetRecordCellIndex(GetIndexInParent());
}

void CRecordData::GetCaption(std::string& out) const
{
    out.clear();
    CDatabaseData* database = GetDatabase();
    if (database)
        out = database->GetRecordCaption(const_cast<CRecordData*>(this));
}

void CRecordData::SetCaption(const std::string& text)
{
    CDatabaseData* database = GetDatabase();
    if (database)
        database->SetRecordCaption(this, text);
}

// The flags are worked out completely before anything is written, as the later blocks test the
// same bits that the reader will see.
void CRecordData::WriteRecordHeader(CArchive& ar)
{
    const int v = GetWriteVersion();
    uint32_t flags = 0;
    Put(flags, kHdrFilter, (m_dwLayoutFlags & LayoutFlag::FilterMark) != 0);
    Put(flags, kHdrLinked, (m_dwAttributes & Attr::Linked) != 0);
    if (v >= kVersionAttributes) {
        Put(flags, kHdrTodo, (m_dwAttributes & Attr::Todo) != 0);
        Put(flags, kHdrCheckShown, (m_dwAttributes & Attr::CheckmarkShown) != 0);
        Put(flags, kHdrCheckTicked, (m_dwAttributes & Attr::CheckmarkChecked) != 0);
        Put(flags, kHdrTickler, m_pTickler != nullptr);
        // Set for every record from format 75, so the creation time is always written there.
        flags |= kHdrCreated;
        Put(flags, kHdrBookmark, (m_dwAttributes & Attr::Bookmark) != 0);
        Put(flags, kHdrDeleteLocked, (m_dwAttributes & Attr::DeleteLocked) != 0);
    }
    if (v >= kVersionHandheld)
        flags |= kHdrHandheld;
    // Below format 88 these bits stay clear, so the reader does not look for contexts that were
    // not written.
    if (v >= kVersionCloneKey) {
        Put(flags, kHdrContexts, !m_Contexts.empty());
        Put(flags, kHdrContextIds, m_pContextIDs != nullptr);
    }
    ar << DWORD(flags) << DWORD(GetLinkId());
    ar.WriteString(m_strFolders);
    ar << int32_t(m_nRecordTag == 0 ? -1 : m_nRecordTag);
    ar << BYTE(m_pSyncItem ? 1 : 0);
    if (m_pSyncItem)
        m_pSyncItem->Serialize(ar);
    if (v >= kVersionColor)
        ar << BYTE(GetCaptionColorIndex());
    if (flags & kHdrTickler) {
        if (m_pTickler->IsKindOf(KV_RUNTIME_CLASS(CElementData)))
            throw CArchiveException(CArchiveException::badClass);
        ar.WriteNewObject(m_pTickler);
    }
    if (flags & kHdrCreated)
        ar << m_CreatedTime;
    if (flags & kHdrHandheld)
        ar << DWORD(m_dwHandheld1) << DWORD(m_dwHandheld2);
    if (v >= kVersionCloneKey) {
        // The clone key has no header bit; a four-byte 0 or 1 tells whether the GUID follows.
        ar << DWORD(m_pCloneKey ? 1 : 0);
        if (m_pCloneKey)
            ar << *m_pCloneKey;
        if (flags & kHdrContexts)
            ArchiveContexts(m_Contexts, ar, this, v);
        if (flags & kHdrContextIds)
            m_pContextIDs->Serialize(ar, v);
    }
    if (v >= kVersionGuid)
        ar << GetUuid();
}

// Mirrors WriteRecordHeader. Some fields depend on the format number alone and others on a flag
// bit, so a new field needs the same condition on both sides.
void CRecordData::ReadRecordHeader(CArchive& ar)
{
    const int r = GetReadVersion();
    DWORD flags = 0, linkId = 0;
    ar >> flags >> linkId;
    Put(m_dwLayoutFlags, LayoutFlag::FilterMark, (flags & kHdrFilter) != 0);
    Put(m_dwAttributes, Attr::Linked, (flags & kHdrLinked) != 0);
    // To-do goes through its setter and only when the bit is set; the other marks are put straight
    // into the attribute word, which also clears them.
    if (flags & kHdrTodo)
        SetTodo(true);
    Put(m_dwAttributes, Attr::CheckmarkShown, (flags & kHdrCheckShown) != 0);
    Put(m_dwAttributes, Attr::CheckmarkChecked, (flags & kHdrCheckTicked) != 0);
    Put(m_dwAttributes, Attr::DeleteLocked, (flags & kHdrDeleteLocked) != 0);
    Put(m_dwAttributes, Attr::Bookmark, (flags & kHdrBookmark) != 0);
    // The count is not stored; a locked record starts again with one lock.
    m_nDeleteLockCount = (flags & kHdrDeleteLocked) ? 1 : 0;
    SetLinkId(linkId);
    ar.ReadString(m_strFolders);
    if (r >= kVersionTag) {
        int32_t tag = -1;
        ar >> tag;
        // Zero is never kept as a tag: here, in the copy and in the writer it becomes -1.
        m_nRecordTag = tag == 0 ? -1 : tag;
    }
    if (r >= kVersionSync) {
        BYTE hasSync = 0;
        ar >> hasSync;
        if (hasSync) {
            // The pointer stays owned here until the item is fully read, so an exception from the
            // archive frees it.
            auto sync = std::make_unique<CSyncItem>();
            sync->Serialize(ar);
            SetSyncItem(sync.release());
        }
    }
    if (r >= kVersionColor) {
        BYTE color = 0;
        ar >> color;
        // Only the low five bits count: a stored 0x25 gives colour 5. The mask keeps a larger
        // value out of the neighbouring attribute bits.
        m_dwAttributes = (m_dwAttributes & ~Attr::CaptionColorMask) |
                         (uint32_t(color & 0x1F) << Attr::CaptionColorShift);
    }
    if (flags & kHdrTickler) {
        // The class is looked up by name at run time; if it is not registered, the load stops,
        // since the tickler's bytes could not be read past.
        const CRuntimeClass* cls = CRuntimeClass::FromName("CElemTickler");
        if (!cls)
            throw CArchiveException(CArchiveException::badClass);
        AdoptTickler(ar.ReadNewObject(cls, KV_RUNTIME_CLASS(CElementData)));
    }
    if (flags & kHdrCreated)
        ar >> m_CreatedTime;
    if (flags & kHdrHandheld)
        ar >> m_dwHandheld1 >> m_dwHandheld2;
    if (r >= kVersionCloneKey) {
        DWORD hasKey = 0;
        ar >> hasKey;
        if (hasKey) {
            GUID key;
            ar >> key;
            // The key read is a local variable, so the record keeps the pointer from InternGuid
            // instead of its address. The clone flag is set along with it.
            m_pCloneKey = InternGuid(key);
            m_nRecordFlags |= RecFlag::CloneMember;
        }
    }
    if (flags & kHdrContexts)
        ArchiveContexts(m_Contexts, ar, this, r);
    if (flags & kHdrContextIds) {
        if (!m_pContextIDs)
            m_pContextIDs = new CContextIDs();
        m_pContextIDs->Serialize(ar, r);
    }
    if (r >= kVersionGuid)
        ar >> m_Guid;
}

// Only the folder string and the sync item change the result. The fixed part is 13 + 13 = 26, so a
// folder string taking 6 bytes and no sync item give 32.
int32_t CRecordData::GetHeaderArchiveSize() const
{
    int32_t size = int32_t(ArchiveStringSize(m_strFolders)) + 13;
    if (m_pSyncItem)
        size += int32_t(static_cast<const CSyncItem*>(m_pSyncItem)->GetArchiveSize());
    return size + 13;
}
