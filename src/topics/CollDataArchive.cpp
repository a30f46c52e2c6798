// The topic record, the children archive in every format version, the element entries and the
// portable element archive, and the size estimates of a topic.

#include <algorithm>
#include <atomic>

#include "elements/ElementsHost.h"
#include "foundation/AppUtil.h"
#include "foundation/Threads.h"
#include "platform/File.h"
#include "topics/CollData.h"
#include "topics/DesktopPublishingIds.h"
#include "topics/ElementFactory.h"
#include "topics/ElementKinds.h"
#include "topics/KorvaneArchive.h"
#include "topics/TopicsHost.h"
#include "topics/Undo.h"

namespace {

// Flag word F.
constexpr uint16_t F_OUTBOX = 1u << 0;
// StoredTopicBytes does not set this bit; Serialize looks at it only in records below version 48.
constexpr uint16_t F_FORM_MARK = 1u << 1;
constexpr uint16_t F_EXPANDED = 1u << 2;
constexpr uint16_t F_INBOX = 1u << 3;
constexpr uint16_t F_SENT = 1u << 4;
constexpr uint16_t F_KEEP_TILED = 1u << 5;
constexpr uint16_t F_FILTER_RESULT = 1u << 6;
constexpr uint16_t F_AUTO_SORT = 1u << 7;
// Bits 8 to 13. The numbering sits at the same positions in the topic flags, so both directions
// copy it by masking, without a shift.
constexpr uint16_t F_COLUMN_MASK = 0x3Fu << 8;
constexpr uint16_t F_BIT14 = 1u << 14;
constexpr uint16_t F_TICKLER = 1u << 15;
// Flag byte B.
constexpr uint8_t B_VALUE_MASK = 0x0F;
constexpr uint8_t B_DESCENDING = 1u << 4;
// The sort key takes the top three bits of B, above the descending bit. Key 5, descending, with
// display value 2 gives 0xA0 | 0x10 | 0x02 = 0xB2.
constexpr int B_SORT_KEY_SHIFT = 5;
// Flag byte C.
constexpr uint8_t C_EXCLUDE_FIRST = 1u << 0;
constexpr uint8_t C_OVERSTUFF = 1u << 1;
// Seen on reading only: in versions 80 and 81 it tells that a legacy text and a value follow byte
// C.
constexpr uint8_t C_GRID_HEADER = 1u << 2;
constexpr uint8_t C_TRANSPORTED = 1u << 4;
constexpr uint8_t C_GRID = 1u << 5;
// Desktop publishing: a bit that readers of the format ignore, so that a copied file keeps it.
constexpr uint8_t C_DESKTOP_PUBLISHING = 1u << 6;

// The smallest record a stored child can have: its creation code and the fixed element block.
constexpr ULONGLONG kMinChildBytes = 1;

// While set, the readers accept only the kinds the factory makes (input from other processes).
thread_local bool t_portableRead = false;
// Levels of children archives being read on this thread.
thread_local int t_readDepth = 0;

// Counts one level for as long as it lives. The destructor also runs when an exception unwinds the
// readers, so the count returns to its former value. A copy would count down twice for one count
// up, hence the deleted copy operations.
class CReadDepthScope
{
public:
    CReadDepthScope() { ++t_readDepth; }
    ~CReadDepthScope() { --t_readDepth; }
    CReadDepthScope(const CReadDepthScope&) = delete;
    CReadDepthScope& operator=(const CReadDepthScope&) = delete;
};

// Input from other processes holds only kinds the factory makes.
bool IsFactoryKind(CElementData* element) { return IsCreatableCode(GetCreationCode(element)); }

int32_t ArchiveErrorCode() { return TopicsHost().dataFiles.Get().GetArchiveErrorCode(); }

// Turns a caught exception into the archive error code. ThrowDamaged throws a generic
// CFileException, so its damage takes the first branch; an archive exception gets the fixed
// damaged code.
void SetDamageCode(const CException& e)
{
    if (auto* fileError = dynamic_cast<const CFileException*>(&e))
        TopicsHost().dataFiles.Get().SetArchiveErrorCode(
            TopicsHost().dataFiles.Get().FileErrorFromException(*fileError, kArchiveStageReading));
    else
        TopicsHost().dataFiles.Get().SetArchiveErrorCode(kArchiveDamagedCode);
}

// A topic tidies its whole subtree.
void TidyFolders(CElementData* element) { element->NormalizeFolders(); }

[[noreturn]] void ThrowDamaged() { throw CFileException(CFileException::generic); }

// Kept apart from the readers, whose frames stand once per tree level.
[[gnu::noinline]] void ReportNestedTooDeeply()
{
    TraceOut("archive nested too deeply: more than %d levels\n", kMaxTreeDepth);
    TopicsHost().dataFiles.Get().SetArchiveErrorCode(kArchiveNestedTooDeeplyCode);
}

// The CFileException here is built only to be mapped to an error code; it is not thrown. The
// caller returns normally and the code carries the failure.
[[gnu::noinline]] void ReportBadCount(uint32_t count)
{
    TraceOut("archive corrupted (count) n=%u\n", unsigned(count));
    ITopicDataFiles& files = TopicsHost().dataFiles.Get();
    files.SetArchiveErrorCode(files.FileErrorFromException(CFileException(CFileException::generic), kArchiveStageReading));
}

// One child entry read by a children reader; throws when the entry names no element.
CElementData* ReadChildEntry(CArchive& ar, int version)
{
    CElementData* child = nullptr;
    if (version >= KvbFirstTypeCodeVersion) {
        BYTE code = 0;
        ar >> code;
        child = CreateElementOfType(code);
        ASSERT(child != nullptr);
        if (!child)
            ThrowDamaged();
        // Until this function returns, the new element belongs to nobody else. If its Serialize
        // throws halfway, it is deleted here, with undo suspended, and the exception goes on to
        // the children reader.
        try {
            child->Serialize(ar);
        } catch (...) {
            CUndoSuspender suspend(true);
            delete child;
            throw;
        }
    } else {
        // A child is always a new object: a reference would give an item two places in the tree.
        CObject* object = ar.ReadNewObject(KV_RUNTIME_CLASS(CElementData));
        child = dynamic_cast<CElementData*>(object);
        if (!child) {
            // The object is of some other class, or null, for which delete does nothing. It has to
            // go before the throw, as no caller knows of it.
            delete object;
            ThrowDamaged();
        }
    }
    // Stands after both branches, so it covers elements made from a type code as well as those
    // made from a stored class.
    if (t_portableRead && !IsFactoryKind(child)) {
        CUndoSuspender suspend(true);
        delete child;
        ThrowDamaged();
    }
    return child;
}

// Sets the version that Serialize asks for through GetReadVersion and puts the former one back on
// every way out, so one read can run inside another.
class CReadVersionScope
{
public:
    explicit CReadVersionScope(int version) : m_previous(GetReadVersion()) { SetReadVersion(version); }
    ~CReadVersionScope() { SetReadVersion(m_previous); }

private:
    int m_previous;
};

// Restores the former value instead of false, so that an inner portable read does not lift the
// restriction for an outer one.
class CPortableReadScope
{
public:
    CPortableReadScope() : m_previous(t_portableRead) { t_portableRead = true; }
    ~CPortableReadScope() { t_portableRead = m_previous; }

private:
    bool m_previous;
};

} // namespace

// ---- The topic record --------------------------------------------------------------------

namespace {

// The record's bytes F, B and C of a topic's flags and marks.
struct CTopicRecordBytes {
    uint16_t f = 0;
    uint8_t b = 0;
    uint8_t c = 0;
};

// The marks of the special topics come from comparing addresses with the global pointers, not from
// a flag in the topic. Only the topic that holds a role at the moment of writing is stored with
// its mark.
CTopicRecordBytes StoredTopicBytes(const CCollectionData& topic)
{
    const uint32_t flags = topic.GetTopicFlags();
    const uint32_t state = topic.GetDisplayState();
    uint16_t f = 0;
    if (&topic == CCollectionData::g_pOutBox)
        f |= F_OUTBOX;
    if (state & CCollectionData::DS_EXPANDED)
        f |= F_EXPANDED;
    if (&topic == CCollectionData::g_pInBox)
        f |= F_INBOX;
    if (&topic == CCollectionData::g_pSentItems)
        f |= F_SENT;
    if (state & CCollectionData::DS_KEEP_TILED)
        f |= F_KEEP_TILED;
    if (topic.GetLayoutFlags() & LayoutFlag::LastFilterResult)
        f |= F_FILTER_RESULT;
    if (flags & CCollectionData::TF_AUTO_SORT)
        f |= F_AUTO_SORT;
    f |= uint16_t(flags & CCollectionData::TF_NUMBERING_MASK);
    if (flags & CCollectionData::TF_OUTLINE_NUMBERING)
        f |= F_BIT14;
    if (&topic == CCollectionData::g_pTicklerItems)
        f |= F_TICKLER;
    uint8_t b = topic.GetDisplayValue4() & B_VALUE_MASK;
    if (flags & CCollectionData::TF_DESCENDING)
        b |= B_DESCENDING;
    // The key is moved down from its place in the topic flags and then up to bits 5 to 7.
    // TakeTopicBytes reverses both steps.
    b |= uint8_t(((flags & CCollectionData::TF_SORT_KEY_MASK) >> CCollectionData::TF_SORT_KEY_SHIFT) << B_SORT_KEY_SHIFT);
    uint8_t c = 0;
    if (flags & CCollectionData::TF_EXCLUDE_FIRST)
        c |= C_EXCLUDE_FIRST;
    if (flags & CCollectionData::TF_OVERSTUFF)
        c |= C_OVERSTUFF;
    if (&topic == CCollectionData::g_pTransportedData)
        c |= C_TRANSPORTED;
    if (flags & CCollectionData::TF_GRID)
        c |= C_GRID;
    if (flags & CCollectionData::TF_DESKTOP_PUBLISHING)
        c |= C_DESKTOP_PUBLISHING;
    return {f, b, c};
}

// A read topic marked as one of the special topics becomes it when there is none yet.
void ClaimSpecialTopic(CCollectionData* topic, uint16_t f, uint8_t c)
{
    // One chain, so a topic takes at most one role per call. A mark whose role is already taken
    // falls through to the next test: with both the F_INBOX and F_OUTBOX bits set and an in-box
    // present, the topic becomes the out-box if there is none.
    if ((f & F_INBOX) && !CCollectionData::g_pInBox)
        CCollectionData::g_pInBox = topic;
    else if ((f & F_OUTBOX) && !CCollectionData::g_pOutBox)
        CCollectionData::g_pOutBox = topic;
    else if ((f & F_SENT) && !CCollectionData::g_pSentItems)
        CCollectionData::g_pSentItems = topic;
    else if ((f & F_TICKLER) && !CCollectionData::g_pTicklerItems)
        CCollectionData::g_pTicklerItems = topic;
    else if ((c & C_TRANSPORTED) && !CCollectionData::g_pTransportedData)
        CCollectionData::g_pTransportedData = topic;
}

// The topic's flags, sort and numbering as the record's bytes give them.
void TakeTopicBytes(CCollectionData& topic, uint16_t f, uint8_t b, uint8_t c)
{
    // Only the numbering bits are replaced; the other topic flags stay, including those Serialize
    // has just set from byte C.
    topic.SetTopicFlagsRaw((topic.GetTopicFlags() & ~CCollectionData::TF_NUMBERING_MASK) | (f & F_COLUMN_MASK));
    topic.SetTopicFlag(CCollectionData::TF_AUTO_SORT, f & F_AUTO_SORT);
    topic.SetTopicFlag(CCollectionData::TF_OUTLINE_NUMBERING, f & F_BIT14);
    topic.SetDisplayValue4(b & B_VALUE_MASK);
    // For b = 0xB2 the shift by 5 gives key 5, bit 4 gives descending, and the low four bits gave
    // display value 2 above.
    topic.SetTopicFlagsRaw((topic.GetTopicFlags() & ~CCollectionData::TF_SORT_KEY_MASK) |
                           (uint32_t((b >> B_SORT_KEY_SHIFT) & 7) << CCollectionData::TF_SORT_KEY_SHIFT));
    topic.SetTopicFlag(CCollectionData::TF_DESCENDING, b & B_DESCENDING);
    topic.SetTopicFlag(CCollectionData::TF_DESKTOP_PUBLISHING, (c & C_DESKTOP_PUBLISHING) || IsDesktopPublishingId(topic.GetGuidRaw()));
}

} // namespace

// Both directions must keep the same order: base element, F, B, C, then the children. Below
// version 70 only the low byte of F is stored, from 70 on F and B, from 80 on C as well. Each
// child runs its own Serialize from within ArchiveChildren, so a whole tree is handled by
// recursion.
void CCollectionData::Serialize(CArchive& ar)
{
    CElementData::Serialize(ar);
    if (ar.IsStoring()) {
        const int v = GetWriteVersion();
        const CTopicRecordBytes bytes = StoredTopicBytes(*this);
        // Also in the program's store, in step with what is written, for records without byte C
        // and those written before the record held it.
        const bool desktopPublishing = (m_dwTopicFlags & TF_DESKTOP_PUBLISHING) != 0;
        // The store is touched only when it disagrees with the flag, so saving an unchanged topic
        // does not write to it again.
        if (desktopPublishing != IsDesktopPublishingId(GetGuidRaw()))
            SetDesktopPublishingId(GetUuid(), desktopPublishing);
        if (v >= 70) {
            ar << bytes.f << bytes.b;
            if (v >= 80)
                ar << bytes.c;
        } else {
            // The upper half of F has no room here: numbering, outline numbering and the tickler
            // mark are dropped, as are B and C.
            ar << uint8_t(bytes.f & 0xFF);
        }
        ArchiveChildren(ar, v);
        return;
    }

    const int v = GetReadVersion();
    uint16_t f = 0;
    uint8_t b = 0;
    uint8_t c = 0;
    if (v >= 70) {
        ar >> f >> b;
    } else {
        // The upper bits of f stay zero, and so does b. TakeTopicBytes then clears numbering, sort
        // key and descending rather than leaving old values.
        uint8_t low = 0;
        ar >> low;
        f = low;
    }
    if (v >= 80) {
        ar >> c;
        SetTopicFlag(TF_EXCLUDE_FIRST, c & C_EXCLUDE_FIRST);
        SetTopicFlag(TF_OVERSTUFF, c & C_OVERSTUFF);
        SetTopicFlag(TF_GRID, c & C_GRID);
        // These two fields lie between byte C and the child count. They must be consumed even if
        // nobody wants them, or the count would be read from the wrong place.
        if (v <= 81 && (c & C_GRID_HEADER)) {
            ar >> m_strLegacyText;
            ar >> m_nLegacyValue;
        }
    }
    // What some bits of F mean depends on the version. Bits 5 and 6 count only from version 55 on;
    // older records leave those two settings as they were. Bit 0 also sets the search barrier
    // below version 42, and bit 1 is the form mark below 48.
    if (v >= 55) {
        m_dwDisplayState = (f & F_KEEP_TILED) ? (m_dwDisplayState | DS_KEEP_TILED) : (m_dwDisplayState & ~DS_KEEP_TILED);
        m_dwLayoutFlags = (f & F_FILTER_RESULT) ? (m_dwLayoutFlags | LayoutFlag::LastFilterResult)
                                                : (m_dwLayoutFlags & ~LayoutFlag::LastFilterResult);
    } else {
        if (v < 42)
            m_dwAttributes = (f & F_OUTBOX) ? (m_dwAttributes | Attr::SearchBarrier) : (m_dwAttributes & ~Attr::SearchBarrier);
        if (v < 48 && (f & F_FORM_MARK)) {
            ASSERT(GetParentElement() == nullptr);
            // A message to the reader one level up: it clears the mark again and passes it to
            // ReplaceReadChild, which may exchange this topic for another element.
            m_bFormMark = true;
        }
    }
    SetExpanded(f & F_EXPANDED);

    // Comes before the children are read, so an outer topic claims a role ahead of a marked topic
    // further down.
    ClaimSpecialTopic(this, f, c);
    TakeTopicBytes(*this, f, b, c);

    ArchiveChildren(ar, v);
}

// WriteChildren and GetMemorySize both ask this, so the estimate leaves out the same children as
// the copy. Duplicating is enough by itself; copying a frame counts only while filter mode is on.
bool CCollectionData::IsArchivingVisibleOnly() const
{
    return IsDuplicating() || (IsFrameCopying() && ElementsHost().application.Get().IsFilterModeOn());
}

// ---- The children archive ------------------------------------------------------------------

void CCollectionData::ArchiveChildren(CArchive& ar, int version)
{
    // Neither a count nor an entry passes through the archive in this case, so the setting must be
    // the same when the record is read as when it was written.
    if (!GetSerializeChildren())
        return;
    // Only a topic that can bind to an external file keeps its children there; a record that
    // claims a binding for any other topic still carries them, as the writer wrote them.
    const bool inExternalFile = HasState(State::ExternalInForce) && CanUseExternalFile();
    if (ar.IsStoring()) {
        if (inExternalFile && version >= 80)
            return;
        WriteChildren(ar, version);
        return;
    }
    if (inExternalFile)
        return;
    ReadChildren(ar, version);
}

void CCollectionData::ReadChildren(CArchive& ar, int version)
{
    // The topic counts itself; AccountReadChild adds each child's subtree. If the count is refused
    // below, the total stays 1.
    m_nSubtreeCount = 1;
    uint32_t count = 0;
    if (version < KvbFirstTypeCodeVersion) {
        uint16_t narrow = 0;
        ar >> narrow;
        count = narrow;
    } else {
        ar >> count;
    }
    // A count from the file is checked before anything is allocated for it.
    if (count > uint32_t(kMaxTopicChildren) || count * kMinChildBytes > ar.GetBytesLeft()) {
        // No exception is thrown. The reader of the level above looks at the error code after each
        // child and stops there, keeping what it has.
        ReportBadCount(count);
        return;
    }
    // The topic being read is one level, its children the next.
    if (count > 0 && t_readDepth + 2 > kMaxTreeDepth) {
        // At t_readDepth = kMaxTreeDepth - 1 this topic is on the last permitted level. It may
        // exist there if it is empty, but its children would be one level too deep.
        ReportNestedTooDeeply();
        return;
    }
    CReadDepthScope depth;
    // The order of entries in the file changed at version 45; WriteChildren uses the same limit.
    if (version >= 45)
        ReadChildrenNewestFirst(ar, version, count);
    else
        ReadChildrenOldestFirst(ar, version, count);
}

// Adds one finished child to this topic's totals and marks. It must run after the child's own
// subtree has been read and after any replacement, because it takes the child's totals as they
// stand. The marks pass up one level per call and so reach the top of the tree.
void CCollectionData::AccountReadChild(CElementData* child)
{
    child->SetParentElement(this);
    if (child->GetTypeCode() == ET_EMAIL_GRID_HEADER)
        m_pGridHeader = child;
    child->RegisterGuid(child);
    // A topic holding one note and a topic with three notes comes to 1 + 1 + 4 = 6.
    m_nSubtreeCount += child->AsCollection() ? child->AsCollection()->GetSubtreeCount() : 1;
    if (child->IsFilterMarked())
        ++m_nVisibleCount;
    if (child->HasAttr(Attr::HotSpot))
        ++m_nHotSpotCount;
    CCollectionData* topic = child->AsCollection();
    if (child->HasAttr(Attr::Todo) || (topic && (topic->m_dwTopicFlags & TF_CONTAINS_MARKED)))
        m_dwTopicFlags |= TF_CONTAINS_MARKED;
    if (topic && topic->ContainsUnread())
        m_dwTopicFlags |= TF_CONTAINS_UNREAD;
    if (topic && topic->ContainsOversizedFile())
        m_dwTopicFlags |= TF_OVERSIZED;
    if (AsEMail() && !(child->GetLayoutFlags() & LayoutFlag::RoundUnits))
        child->SetLayoutFlagsRaw(child->GetLayoutFlags() | LayoutFlag::MoveResizes);
}

// Callers must go on with the returned pointer: when a replacement is given, the child that was
// read no longer exists. A null or identical answer keeps the child.
CElementData* CCollectionData::ReplaceReadChild(CElementData* child, bool formMark)
{
    CElementData* replacement = TopicsHost().kinds.Get().ReplacementForReading(this, child, formMark);
    if (!replacement || replacement == child)
        return child;
    CUndoSuspender suspend(true);
    delete child;
    return replacement;
}

// The file holds the last child first. Entries are gathered in a local list and turned round at
// the end: children A, B, C are stored as C, B, A and come out as A, B, C.
void CCollectionData::ReadChildrenNewestFirst(CArchive& ar, int version, uint32_t count)
{
    std::vector<CElementData*> read; // in file order: the child at the top first
    read.reserve(count);
    // Used on the normal way out, after an error code and after a caught exception, so in those
    // cases the children read so far are kept in proper order with correct indexes.
    auto place = [this, &read]() {
        m_Children.assign(read.rbegin(), read.rend());
        RenumberFrom(0);
        m_nFirstStale = -1;
    };
    uint32_t i = count;
    try {
        while (i > 0) {
            // Lowered before the read, so the trace names the entry being read: with five
            // children, damage in the second entry is reported as 3/5.
            --i;
            CElementData* child = ReadChildEntry(ar, version);
            // A dropped entry makes the list shorter than count. That is why indexes are given out
            // in place() and not in this loop.
            if (TopicsHost().kinds.Get().IsVanishedFolderLink(child)) {
                CUndoSuspender suspend(true);
                delete child;
                continue;
            }
            CCollectionData* topic = child->AsCollection();
            const bool formMark = topic && topic->m_bFormMark;
            if (formMark) {
                // Serialize sets the mark only below version 48. A mark in a newer archive, or on
                // a class derived from CCollectionData, is therefore treated as damage.
                if (version >= 48 || child->GetRuntimeClass() != KV_RUNTIME_CLASS(CCollectionData)) {
                    CUndoSuspender suspend(true);
                    delete child;
                    ThrowDamaged();
                }
                topic->m_bFormMark = false;
            }
            child = ReplaceReadChild(child, formMark);
            read.push_back(child);
            AccountReadChild(child);
            // A failure deeper in the child's subtree shows up only as this code, because the
            // inner reader has already caught its exception. The child is kept with what it holds,
            // but the archive may no longer stand at the start of an entry, so reading ends here.
            if (ArchiveErrorCode() != 0) {
                if (child->GetDeleteLockCount() > 0)
                    AddDeleteLockCount(child->GetDeleteLockCount());
                place();
                return;
            }
            if (child->GetDeleteLockCount() > 0)
                AddDeleteLockCount(child->GetDeleteLockCount());
        }
    } catch (const CException& e) {
        TraceOut("archive corrupted (ttb) idx=%d/%d\n", int(i), int(count));
        place();
        // After the reversal the front child is the one read last before the damage.
        if (!m_Children.empty())
            TidyFolders(m_Children.front());
        // The exception ends at this level and becomes the error code, which makes the levels
        // above stop in turn without losing their children.
        SetDamageCode(e);
        return;
    }
    place();
}

// The file order is already the list order here, so children are appended directly and there is
// nothing to reverse on an early exit.
void CCollectionData::ReadChildrenOldestFirst(CArchive& ar, int version, uint32_t count)
{
    m_Children.clear();
    m_Children.reserve(count);
    uint32_t e = 0;
    try {
        for (; e < count; ++e) {
            CElementData* child = ReadChildEntry(ar, version);
            bool formMark = false;
            if (CCollectionData* topic = child->AsCollection()) {
                formMark = topic->m_bFormMark;
                ASSERT(!formMark || child->GetRuntimeClass() == KV_RUNTIME_CLASS(CCollectionData));
                topic->m_bFormMark = false;
            }
            child = ReplaceReadChild(child, formMark);
            // No entry is skipped in this loop, so e is also the position in m_Children.
            child->SetIndexInParent(int(e));
            m_Children.push_back(child);
            AccountReadChild(child);
            if (ArchiveErrorCode() != 0) {
                m_nFirstStale = -1;
                return;
            }
        }
    } catch (const CException& ex) {
        TraceOut("archive corrupted (btt) idx=%d/%d\n", int(e), int(count));
        // Here the child read last is at the back, unlike in the newest-first reader.
        if (!m_Children.empty())
            TidyFolders(m_Children.back());
        SetDamageCode(ex);
    }
    m_nFirstStale = -1;
}

void CCollectionData::WriteChildren(CArchive& ar, int version)
{
    // Taken once for the whole list, so that the counting loop and WriteChild apply the same
    // visibleOnly setting. An entry more or less than the count would shift everything that
    // follows in the file.
    const CWriteMode mode{IsArchivingVisibleOnly(), IsSavingDataFile() != 0, IsArchivingElement() != 0, IsCopying() != 0};
    // The count is what is written, so that the file always matches it.
    uint32_t count = 0;
    for (CElementData* child : m_Children)
        if (child && (!mode.visibleOnly || child->IsFilterMarked()))
            ++count;
    // The width must match what ReadChildren expects: 32 bits from the first type code version on,
    // 16 bits before.
    if (version >= KvbFirstTypeCodeVersion)
        ar << count;
    else
        ar << uint16_t(count);

    if (version >= 45) {
        for (int i = int(m_Children.size()) - 1; i >= 0; --i)
            WriteChild(ar, m_Children[size_t(i)], version, mode);
    } else {
        for (CElementData* child : m_Children)
            WriteChild(ar, child, version, mode);
    }

    // Runs after the children are written, since writing a child topic performs this same step one
    // level down and may set that topic's mark first. The mark is only set here, not cleared.
    if (!HasState(State::ExternalInForce)) {
        for (CElementData* child : m_Children) {
            CCollectionData* topic = child ? child->AsCollection() : nullptr;
            if (topic && topic->ContainsOversizedFile()) {
                SetContainsOversizedFile(true);
                break;
            }
        }
    }
}

void CCollectionData::WriteChild(CArchive& ar, CElementData* child, int version, CWriteMode mode)
{
    ASSERT(child != nullptr);
    if (!child)
        return;
    // WriteChildren left this child out of the count, so nothing may be written for it; its bound
    // file is still brought up to date.
    if (mode.visibleOnly && !child->IsFilterMarked()) {
        child->FlushExternalFile(false);
        return;
    }
    // Saving the data file writes bound bodies back to their files.
    if (mode.saving)
        child->FlushExternalFile(false);
    child->Lock(-1);
    CElementData* replacement = nullptr;
    try {
        if (child->AsFile() && TopicsHost().dataFiles.Get().IsFileLoaded(child)) {
            // A loaded data file goes inline, with its content, into element archives and copies.
            if (mode.archivingElement)
                replacement = new CCollectionData(*child->AsCollection(), false);
            else if (mode.copying)
                replacement = TopicsHost().dataFiles.Get().CloneLoadedFile(child);
        }
        ITopicKinds& kinds = TopicsHost().kinds.Get();
        // The older form is built from the inline copy if there is one, otherwise from the child.
        // The copy is then handed to the archive, because the variable is about to point to the
        // older form.
        if (CElementData* older = kinds.ReplacementForWriting(replacement ? replacement : child, version)) {
            if (replacement)
                CKorvaneArchive::AdoptTemporary(ar, replacement);
            replacement = older;
        }
        if (replacement) {
            child->Unlock(true);
            CKorvaneArchive::AdoptTemporary(ar, replacement);
        }
        WriteElement(ar, replacement ? replacement : child, version);
    } catch (...) {
        if (!replacement)
            child->Unlock(true);
        throw;
    }
    // Reached only when the write did not throw, so a child that failed to be saved stays
    // modified.
    if (mode.saving)
        child->ClearModified();
    if (!replacement)
        child->Unlock(true);
}

namespace {

// The head of one record of the oldest layout: a word, an optional caption, then fields the
// program does not use.
std::string ReadOldRecordHead(CArchive& ar)
{
    std::string caption;
    uint16_t w = 0;
    ar >> w;
    // The caption's place depends on which byte of the word is 0x80. 0x1280 means one extra byte
    // before the string, 0x8012 means two, and 0x8080 goes by the first test. Any other word has
    // no string, and the caption stays empty.
    if ((w & 0xFF) == 0x80) {
        uint8_t extra;
        ar >> extra;
        caption = ar.ReadString();
    } else if ((w >> 8) == 0x80) {
        uint16_t extra;
        ar >> extra;
        caption = ar.ReadString();
    }
    // These 40 bytes, the word and the time are read only to move on; the note itself starts right
    // after the head.
    BYTE skipped[16];
    ar.ReadExact(skipped, 16);
    ar.ReadExact(skipped, 16);
    ar.ReadExact(skipped, 8);
    uint16_t word;
    ar >> word;
    CTime time;
    ar >> time;
    // The extra byte exists from version 38 on and must be consumed there, or the note would be
    // read one byte too early.
    if (GetReadVersion() >= 38) {
        uint8_t b;
        ar >> b;
    }
    return caption;
}
} // namespace

bool CCollectionData::ContainsOpenFile(bool loadedOnly)
{
    return GetChildCount() > 0 && TopicsHost().dataFiles.Get().HasDataFileBelow(this, loadedOnly);
}

// Reads records until the notes reader reports no further one, the topic is full or the archive
// throws; count is only asserted and does not limit the loop. Returns 1 when the topic took no
// more notes, otherwise 0.
int CCollectionData::ReadOldFormatItems(CArchive& ar, int count)
{
    ASSERT(count >= 0);
    if (TopicsHost().notes.HoldsDefault()) return 0;
    ITopicNotes& notes = TopicsHost().notes.Get();
    int full = 0;
    try {
        for (;;) {
            const std::string caption = ReadOldRecordHead(ar);
            bool empty = false;
            CElementData* note = notes.ReadOldFormatNote(ar, empty);
            if (!note) {
                // An empty record is no end mark: the next one may still hold a note.
                if (empty)
                    continue;
                break;
            }
            note->SetCaption(caption);
            AppendChildWithClones(note);
            // The parent tells whether the append was accepted. A refused note still belongs to
            // this function and is deleted.
            if (note->GetParentElement() != this) {
                delete note;
                full = 1;
                break;
            }
            if (GetChildCount() >= kMaxTopicChildren) {
                full = 1;
                break;
            }
        }
    } catch (const CException&) {
        // the end of what could be read
    }
    // Notes were appended in file order, so records 1, 2, 3 end up as 3, 2, 1. The reversal moves
    // pointers only, hence the renumbering.
    std::reverse(m_Children.begin(), m_Children.end());
    RenumberFrom(0);
    return full;
}

// ---- Element entries and portable archives -------------------------------------------------

CElementData* ReadElement(CArchive& ar, int version)
{
    // Older archives store the class with the object, newer ones a single type code. Unlike
    // ReadChildEntry, this function returns null for an entry that names no element, and it does
    // not apply the portable restriction.
    if (version < KvbFirstTypeCodeVersion) {
        CObject* object = ar.ReadNewObject(KV_RUNTIME_CLASS(CElementData));
        auto* element = dynamic_cast<CElementData*>(object);
        if (!element)
            delete object;
        return element;
    }
    BYTE code = 0;
    ar >> code;
    CElementData* element = CreateElementOfType(code);
    ASSERT(element != nullptr);
    if (!element)
        return nullptr;
    try {
        element->Serialize(ar);
    } catch (...) {
        CUndoSuspender suspend(true);
        delete element;
        throw;
    }
    return element;
}

void WriteElement(CArchive& ar, CElementData* element, int version)
{
    if (version < KvbFirstTypeCodeVersion) {
        ar.WriteNewObject(element);
        return;
    }
    const int code = GetCreationCode(element);
    // Writing an entry that no reader can make again would cut every later item off the file.
    ASSERT(IsCreatableCode(code));
    // Thrown before the code byte goes out, so nothing of the refused entry is in the archive.
    if (!IsCreatableCode(code))
        ar.ThrowArchive(CArchiveException::badClass);
    ar << BYTE(code);
    element->Serialize(ar);
}

void WritePortableElementArchive(CArchive& ar, CElementData* element)
{
    // The code is the only sign of failure, since the function returns nothing. It is cleared
    // first so that an older error is not taken for this one.
    TopicsHost().dataFiles.Get().SetArchiveErrorCode(0);
    const int version = GetWriteVersion();
    try {
        // The head is a 16-bit mark and a 32-bit version, six bytes in all, followed by one
        // element entry. ReadPortableElementArchive expects exactly this.
        ar << uint16_t(0x5B7E) << uint32_t(version);
        WriteElement(ar, element, version);
    } catch (const CArchiveException& e) {
        // The record stops short: the caller must not take it for a whole one.
        TraceOut("CElementData::Archive: caught archive exception %d\n", e.m_cause);
        TopicsHost().dataFiles.Get().SetArchiveErrorCode(kPortableWriteFailedCode);
    }
}

void CCollectionData::Archive(CArchive& ar)
{
    const int32_t previous = IsArchivingElement();
    // While this is set, WriteChild puts a loaded data file below this topic into the archive as a
    // plain topic with its content.
    SetArchivingElement(1);
    WritePortableElementArchive(ar, this);
    SetArchivingElement(previous);
}

// Null means that the head or the entry was refused. A topic with a damaged child list still comes
// back, shortened and with the error code set, so callers need to look at the code as well as the
// pointer.
CElementData* ReadPortableElementArchive(CArchive& ar)
{
    TopicsHost().dataFiles.Get().SetArchiveErrorCode(0);
    try {
        uint16_t magic = 0;
        uint32_t version = 0;
        ar >> magic >> version;
        // Checked while the version is still unsigned; the upper bound also rules out values that
        // would turn negative in the cast below.
        if (magic != 0x5B7E || version < 31 || version > KvbCurrentVersion) {
            TopicsHost().dataFiles.Get().SetArchiveErrorCode(kPortableReadFailedCode);
            return nullptr;
        }
        // The version is needed twice: as an argument for the layout of the entry, and as the read
        // version that Serialize asks for.
        CReadVersionScope versionScope{int(version)};
        CPortableReadScope portable;
        CLoadedRolesScope roles;
        CElementData* element = ReadChildEntry(ar, int(version));
        if (element)
            roles.Commit();
        return element;
    } catch (const CException&) {
        TopicsHost().dataFiles.Get().SetArchiveErrorCode(kPortableReadFailedCode);
        return nullptr;
    }
}

// The block has no head of its own, so the caller supplies the version. The element is read as a
// stored class, without a type code, whatever the version.
CElementData* ReadElementFromGlobalMemory(const std::vector<BYTE>& block, int version)
{
    if (version < 0)
        return nullptr;
    CMemFile file(block.data(), block.size());
    CKorvaneArchive ar(&file, CArchive::load, 4096);
    TopicsHost().dataFiles.Get().SetArchiveErrorCode(0);
    CElementData* element = nullptr;
    {
        CReadVersionScope versionScope(version);
        CPortableReadScope portable;
        CLoadedRolesScope roles;
        try {
            CObject* object = ar.ReadNewObject(KV_RUNTIME_CLASS(CElementData));
            element = dynamic_cast<CElementData*>(object);
            if (element && !IsFactoryKind(element)) {
                CUndoSuspender suspend(true);
                delete element;
                element = nullptr;
                // Caught by the handler just below, so a refused kind and a damaged block share
                // one way out.
                ThrowDamaged();
            }
        } catch (const CException&) {
            TraceOut("OnEditPaste: exception\n");
            TopicsHost().dataFiles.Get().SetArchiveErrorCode(kPortableReadFailedCode);
            ar.Abort();
            return nullptr;
        }
        if (element)
            roles.Commit();
    }
    ar.Close();
    return element;
}

// Sets neither a read version nor an error code: the version in force applies, and exceptions
// reach the caller. A stored null object is passed back as null.
CElementData* ReadOutsideElementObject(CArchive& ar)
{
    CPortableReadScope portable;
    CLoadedRolesScope roles;
    CObject* object = ar.ReadNewObject(KV_RUNTIME_CLASS(CElementData));
    auto* element = dynamic_cast<CElementData*>(object);
    if (object && !element)
        ThrowDamaged();
    if (element && !IsFactoryKind(element)) {
        CUndoSuspender suspend(true);
        delete element;
        ThrowDamaged();
    }
    roles.Commit();
    return element;
}

// ---- Size estimates ------------------------------------------------------------------------------

int32_t CCollectionData::GetArchiveSize()
{
    // Starts from a fixed 8 and adds the children: shares of 100 and 50 give 158. A share of 0
    // means that a child has no estimate, and the whole sum is given up as -1 instead of coming
    // out too small.
    return KeepArchiveSize([](CElementData& element) {
        auto& topic = static_cast<CCollectionData&>(element);
        int32_t s = 8;
        for (int i = int(topic.m_Children.size()) - 1; i >= 0; --i) {
            CElementData* child = topic.m_Children[size_t(i)];
            if (!child) {
                TraceOut("Child is NULL: idx=%d, parent=%s\n", i, topic.GetTypeName().c_str());
                ASSERT_FAILED();
                continue;
            }
            const int32_t share = child->GetArchiveSize();
            if (share == 0)
                return int32_t(-1);
            s += share;
        }
        return s;
    });
}

int32_t CCollectionData::GetOwnArchiveSize()
{
    CElementLocker lock(this);
    if (!lock.Lock(100))
        return 0;
    const int32_t cached = m_nArchiveSize;
    // The cached value is the total with children. It is set aside while the base class estimates
    // the topic alone and put back afterwards; without a positive result it stays 0, so the total
    // counts as unknown.
    m_nArchiveSize = 0;
    const int32_t own = CElementData::GetArchiveSize();
    if (own > 0) {
        m_nArchiveSize = cached;
        return own + 5;
    }
    return own;
}

int32_t CCollectionData::GetMemorySize(bool countSelf)
{
    if (m_nMemorySize > 0)
        return m_nMemorySize;
    int32_t s = CElementData::GetMemorySize(false);
    if (countSelf)
        s += int32_t(sizeof(CCollectionData));
    // Capacity rather than size, because the vector occupies all it has reserved: five children in
    // room for eight count as eight pointers.
    s += int32_t(m_Children.capacity() * sizeof(CElementData*));
    const bool visibleOnly = IsArchivingVisibleOnly();
    for (CElementData* child : m_Children)
        if (child && (!visibleOnly || child->IsFilterMarked()))
            s += child->GetMemorySize(true);
    s += int32_t((m_ColumnWidths[0].capacity() + m_ColumnWidths[1].capacity()) * sizeof(int32_t));
    // Later calls return this value until ClearSizeCache resets it.
    m_nMemorySize = s;
    return s;
}

// Works downwards only; the cached sizes of the topics above this one are not touched.
void CCollectionData::ClearSizeCache(bool stopAtFiles)
{
    m_nArchiveSize = 0;
    m_nMemorySize = 0;
    for (int i = int(m_Children.size()) - 1; i >= 0; --i) {
        CElementData* child = m_Children[size_t(i)];
        if (!child)
            continue;
        // The qualified call bypasses the virtual one, so the file's own cache is cleared but the
        // walk does not go into its children.
        if (stopAtFiles && child->AsFile())
            child->CElementData::ClearSizeCache();
        else if (CCollectionData* topic = child->AsCollection())
            topic->ClearSizeCache(stopAtFiles);
        else
            child->ClearSizeCache();
    }
}
