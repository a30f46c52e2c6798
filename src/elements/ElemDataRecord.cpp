// The element record in every format version, and the size estimates.
//
// The record from version 90 on, field by field (the condition says when a field is there):
//   GUID                    identity
//   CTime, CTime            modified, created
//   from 91:  DWORD         layout flags (low half) and the subtree's delete locks (high half)
//             BYTE, DWORD   icon, attributes
//             BYTE          record flags (RecFlag)
//             CTime         moved to the Recycle Bin            record flag ForeignBin
//   90:       CTime         moved to the Recycle Bin
//             WORD, WORD    delete locks, 0
//             BYTE, DWORD   icon, attributes
//             BYTE          record flags (RecFlag)
//   WORD                    options (RecOpt)
//   DWORD                   link id                             record flag HasLinkId
//   DWORD                   clipboard value                     option ClipboardValue
//   string                  caption
//   compact rectangle       item rectangle
//   compact pair            saved position                      option SavedPos
//   string                  folders
//   CSyncItem               synchronisation record              option SyncRecord
//   object                  tickler                             option Tickler
//   DWORD                   shortcut id                         option ShortcutId
//   DWORD                   stamp                               option Stamp
//   recycle information     where the item was deleted from     option RecycleInfo
//   string, BYTE            external path, file type            record flag ExternalPath
//   CSyncPrefs              handheld preferences                option SyncPrefs
//   object                  handheld tables (CCDKSyncInfo)      option AttachedObject
//   GUID, GUID              clone group, clone member           record flag CloneMember
//   contexts                element contexts                    option Contexts
//   context ids             context ids                         option ContextIds
//
// The record of versions 49 to 89 (h the layout word, o the option word, p the extra byte):
//   DWORD                   h
//   from 50:  DWORD         o
//   from 71:  BYTE          p
//   DWORD                   skipped when read                   o 0
//   GUID                    identity                            o 1 (set from 82)
//   from 52:  DWORD         link id                             from 88: o 6
//   string                  caption
//   49:       6 x short     rectangle, saved position
//   50-87:    4 x long      rectangle; 50: 16 zero bytes; then 2 x long saved position
//   from 88:  compact rectangle, 2 x long saved position        o 7
//   CTime, string, BYTE     modified, folders, icon
//   BYTE                    caption colour                      h 8
//   from 62:  below 86: BYTE count and that many bytes (skipped); BYTE 0/1 and CSyncItem
//   object                  tickler                             p 3 (from 74)
//   DWORD                   shortcut id                         p 4 (from 75)
//   from 73:  DWORD         stamp                               from 88: o 5
//             recycle information                               h 31
//   string, BYTE            external path, file type            p 5 (from 80)
//   from 83:  CSyncPrefs    handheld preferences                o 2
//             DWORD         clipboard value
//   object                  handheld tables (CCDKSyncInfo)      o 4 (from 84)
//   from 87:  DWORD         delete locks (rebuilt when read)
//   from 88:  CTime         created
//             GUID          clone group                         p 7
//   from 89:  GUID          clone member                        p 7
//   CTime                   moved to the Recycle Bin            o 9 (set from 88)
//   contexts                element contexts                    o 13
//   context ids             context ids                         o 14
//   (from 88 o 16 would announce an attachment list: refused)
// h: 0 rectangle placed, 1 pinned up, 2 template, 3 default template, 4 filter mark, 5 read-only,
//   6 search barrier, 7 retain edit state, 8 caption colour, 9 maximized, 10 linked (52), 11-12
//   caption position, 13-17 background colour, 19 show changes, 20 filter mode, 21 current item,
//   22 changed, 23-26 bold/italic/underline/strikeout, 27 round units (52), 28 hot spot (56),
//   30 to-do (62), 31 recycle information (73).
// o: 3 sync flag (84), 8 delete locked (87), 10 bookmark, 11 subscript, 12 superscript (88; the
//   last two are not read back), 15 last filter result, 17 pinned up maximized (not read back).
// p: 0-1 checkmark shown and checked, 2 attribute bit 29, 6 bound to an external file.

#include <atomic>
#include <algorithm>
#include <memory>

#include "elements/AttachedObject.h"
#include "elements/ElemData.h"
#include "elements/ElementModel.h"
#include "elements/ElementsHost.h"
#include "foundation/AppUtil.h"
#include "foundation/ProgressCtrl.h"
#include "foundation/Threads.h"
#include "platform/CompactInt.h"

namespace {

bool Bit(DWORD word, int bit) { return (word >> bit) & 1u; }
void Put(DWORD& word, int bit, bool on)
{
    if (on) word |= 1u << bit;
}

// Versions compare as letters; a thread that reads without a file reads the current format.
int ReadVersionOrCurrent()
{
    int v = GetReadVersion();
    return v > 0 ? v : KvbCurrentVersion;
}

bool IsClipboardWork() { return IsCopying() || IsCutting(); }

// The data file being archived, when it is a file other than the root data file.
bool ArchivingOtherFile()
{
    const void* file = GetArchivingFile();
    return file && file != static_cast<const void*>(CElementModel::GetRootFile());
}

bool MayWriteStamps() { return !IsClipboardWork() && !ArchivingOtherFile(); }

// The item is the data file being archived, other than the root: its own contexts stay out.
bool IsArchivingOwnFile(CElementData* item)
{
    return item->AsFile() && static_cast<const void*>(GetArchivingFile()) == item &&
           item != CElementModel::GetRootFile();
}

int16_t ClampDeleteLocks(int32_t count)
{
    return int16_t(std::clamp<int32_t>(count, INT16_MIN, INT16_MAX));
}

CObject* ReadClassObject(CArchive& ar, const char* className)
{
    const CRuntimeClass* cls = CRuntimeClass::FromName(className);
    if (!cls) ar.ThrowArchive(CArchiveException::badClass);
    std::unique_ptr<CObject> object(cls->CreateObject());
    if (!object) ar.ThrowArchive(CArchiveException::badClass);
    object->Serialize(ar);
    return object.release();
}

// The tickler slot holds a CElemTickler only; without that class no tickler can be read.
CObject* ReadTickler(CArchive& ar)
{
    const CRuntimeClass* cls = CRuntimeClass::FromName("CElemTickler");
    if (!cls) ar.ThrowArchive(CArchiveException::badClass);
    return ar.ReadNewObject(cls, KV_RUNTIME_CLASS(CElementData));
}

// The attached object is the handheld tables' map of a sync target, never an item; without
// that class none can be read.
std::unique_ptr<CObject> ReadAttachedObject(CArchive& ar)
{
    const CRuntimeClass* cls = CRuntimeClass::FromName("CCDKSyncInfo");
    if (!cls) ar.ThrowArchive(CArchiveException::badClass);
    std::unique_ptr<CObject> attached(ar.ReadNewObject(cls, KV_RUNTIME_CLASS(CElementData)));
    ASSERT(attached);
    return attached;
}

// Both owned slots are written as new objects: a reference would give the object two owners.
void WriteOwnedObject(CArchive& ar, const CObject* object)
{
    if (object && object->IsKindOf(KV_RUNTIME_CLASS(CElementData))) ar.ThrowArchive(CArchiveException::badClass);
    ar.WriteNewObject(object);
}

void WriteRecycleInfo(CArchive& ar, const CElementData::CRecycleInfo& info)
{
    ar << WORD(std::min<size_t>(info.size(), 0xFFFF));
    for (size_t i = 0; i < info.size() && i < 0xFFFF; ++i) {
        CRecycleEntry entry = info[i];
        entry.Serialize(ar);
    }
}

void ArchiveRect32(CArchive& ar, RECT& r)
{
    if (ar.IsStoring())
        ar << r.left << r.top << r.right << r.bottom;
    else
        ar >> r.left >> r.top >> r.right >> r.bottom;
}

// A caption as read: zero bytes of a damaged or hostile record become blanks, as no caption
// of the tree holds one.
void ReadCaption(CArchive& ar, std::string& caption)
{
    ar >> caption;
    std::replace(caption.begin(), caption.end(), '\0', ' ');
}

} // namespace



void CElementData::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        // A worker that shows progress steps it once per element written.
        if (XProgressCtrl* progress = GetThreadProgressCtrl()) progress->StepIt();
        int version = GetWriteVersion();
        if (version >= KvbFirstTypeCodeVersion)
            SerializeCurrent(ar, version);
        else
            SerializeOlder(ar, version);
        return;
    }
    int version = ReadVersionOrCurrent();
    if (version >= KvbFirstTypeCodeVersion)
        SerializeCurrent(ar, version);
    else if (version >= 49)
        SerializeOlder(ar, version);
    else
        ReadOldest(ar, version);
}

void CElementData::SerializeCurrent(CArchive& ar, int version)
{
    if (ar.IsStoring())
        WriteCurrentRecord(ar, version);
    else
        ReadCurrentRecord(ar, version);
}

// The record flags that say what the record carries, set from the item before it is written.
void CElementData::UpdateRecordFlags(int version)
{
    if (m_dwLinkId)
        m_nRecordFlags |= RecFlag::HasLinkId;
    else
        m_nRecordFlags &= uint8_t(~RecFlag::HasLinkId);
    WriteBackExternalFile();
    if (HasState(State::ExternalInForce) && version >= 80)
        m_nRecordFlags |= RecFlag::ExternalPath;
    else
        m_nRecordFlags &= uint8_t(~RecFlag::ExternalPath);
    if (m_pCloneKey)
        m_nRecordFlags |= RecFlag::CloneMember;
    else
        m_nRecordFlags &= uint8_t(~RecFlag::CloneMember);
    if (version >= KvbFirstBinFlagVersion) {
        if (IsInForeignRecycleBin())
            m_nRecordFlags |= RecFlag::ForeignBin;
        else
            m_nRecordFlags &= uint8_t(~RecFlag::ForeignBin);
    }
}

void CElementData::WriteCurrentRecord(CArchive& ar, int version)
{
    IElementHost& host = ElementsHost().application.Get();
    const bool clipboard = IsClipboardWork();
    const bool stamps = MayWriteStamps() && m_dwStamp.load() != 0;
    const bool contexts = !m_Contexts.empty() && !IsArchivingOwnFile(this);
    const bool contextIds = clipboard && m_pContextIDs;
    const bool handheld = IsHandheldSyncTarget();

    UpdateRecordFlags(version);

    WORD options = 0;
    if (HasSavedPos()) options |= RecOpt::SavedPos;
    if (contexts) options |= RecOpt::Contexts;
    if (contextIds) options |= RecOpt::ContextIds;
    if (HasDefaultTemplate()) options |= RecOpt::DefaultTemplate;
    if (m_pRecycleInfo) options |= RecOpt::RecycleInfo;
    if (handheld && m_pSyncPrefs) options |= RecOpt::SyncPrefs;
    if (handheld && GetSyncFlag()) options |= RecOpt::SyncFlag;
    if (handheld && m_pAttachedObject) options |= RecOpt::AttachedObject;
    if (m_pTickler) options |= RecOpt::Tickler;
    if (m_dwShortcutId) options |= RecOpt::ShortcutId;
    if (m_pSyncItem) options |= RecOpt::SyncRecord;
    if (HasWritableSelectorFile()) options |= RecOpt::SelectorFile;
    if (clipboard) options |= RecOpt::ClipboardValue;
    if (host.IsFilterModeOn()) options |= RecOpt::FilterMode;
    if (IsCurrentForSave()) options |= RecOpt::Current;
    if (stamps) options |= RecOpt::Stamp;

    // The record flag of the sync flag says what option bit 7 says; a reader takes the
    // option bit, so a flag stored in one of them only would not come back the same.
    const uint8_t recordFlags = (options & RecOpt::SyncFlag) ? uint8_t(m_nRecordFlags | RecFlag::Sync)
                                                             : uint8_t(m_nRecordFlags & ~RecFlag::Sync);
    const uint32_t attributes = IsReadOnlyUnsaved() ? m_dwAttributes & ~Attr::ReadOnly : m_dwAttributes;
    ar << GetUuid() << m_ModifiedTime << m_CreatedTime;
    if (version >= KvbFirstBinFlagVersion) {
        DWORD layout = (m_dwLayoutFlags & LayoutFlag::LowHalf) |
                       (DWORD(uint16_t(ClampDeleteLocks(m_nDeleteLockCount))) << 16);
        ar << layout << m_nIcon << attributes << recordFlags;
        if (m_nRecordFlags & RecFlag::ForeignBin) ar << m_MovedToBinTime;
    } else {
        ar << m_MovedToBinTime << ClampDeleteLocks(m_nDeleteLockCount) << WORD(0);
        ar << m_nIcon << attributes << recordFlags;
    }
    ar << options;
    if (m_nRecordFlags & RecFlag::HasLinkId) ar << m_dwLinkId;
    if (options & RecOpt::ClipboardValue) ar << m_dwClipboardValue;
    ar << m_strCaption;
    ArchiveCompactRect(ar, m_Rect);
    if (options & RecOpt::SavedPos) ArchiveCompactPair(ar, m_SavedPos);
    ar << m_strFolders;
    if (options & RecOpt::SyncRecord) m_pSyncItem->Serialize(ar);
    if (options & RecOpt::Tickler) WriteOwnedObject(ar, m_pTickler);
    if (options & RecOpt::ShortcutId) ar << m_dwShortcutId;
    if (options & RecOpt::Stamp) ar << m_dwStamp.load();
    if (options & RecOpt::RecycleInfo) WriteRecycleInfo(ar, *m_pRecycleInfo);
    if (m_nRecordFlags & RecFlag::ExternalPath) ar << m_strExternalPath << m_nExternalFileType;
    if (options & RecOpt::SyncPrefs) m_pSyncPrefs->Serialize(ar);
    if (options & RecOpt::AttachedObject) WriteOwnedObject(ar, m_pAttachedObject);
    if (m_nRecordFlags & RecFlag::CloneMember) {
        if (!m_pCloneMemberKey) m_pCloneMemberKey = NewInternedGuid();
        ar << *m_pCloneKey << *m_pCloneMemberKey;
    }
    if (options & RecOpt::Contexts) ArchiveContexts(m_Contexts, ar, this, version);
    if (options & RecOpt::ContextIds) m_pContextIDs->Serialize(ar, version);
    if (options & RecOpt::SelectorFile) ElementsHost().selectorFiles.Get().WriteSelectorFile(ar, m_nSelectorFileId);
}

void CElementData::ReadCurrentRecord(CArchive& ar, int version)
{
    GUID guid;
    ar >> guid >> m_ModifiedTime >> m_CreatedTime;
    m_Guid = guid;
    DWORD layout = 0;
    if (version >= KvbFirstBinFlagVersion) {
        ar >> layout >> m_nIcon >> m_dwAttributes >> m_nRecordFlags;
        m_dwLayoutFlags = layout & LayoutFlag::LowHalf;
        if (m_nRecordFlags & RecFlag::ForeignBin) ar >> m_MovedToBinTime;
    } else {
        WORD skipped = 0;
        ar >> m_MovedToBinTime >> skipped >> skipped;
        ar >> m_nIcon >> m_dwAttributes >> m_nRecordFlags;
        layout = m_dwLayoutFlags;
    }
    WORD options = 0;
    ar >> options;
    if (m_nRecordFlags & RecFlag::HasLinkId) {
        DWORD id = 0;
        ar >> id;
        SetLinkId(id);
    }
    if (options & RecOpt::ClipboardValue) ar >> m_dwClipboardValue;
    ReadCaption(ar, m_strCaption);
    ArchiveCompactRect(ar, m_Rect);
    if (options & RecOpt::SavedPos)
        ArchiveCompactPair(ar, m_SavedPos);
    else
        ResetSavedPos();
    ar >> m_strFolders;
    if (options & RecOpt::SyncRecord) SetSyncItem(ReadClassObject(ar, "CSyncItem"));
    if (options & RecOpt::Tickler) AdoptTickler(ReadTickler(ar));
    if (options & RecOpt::ShortcutId) {
        ar >> m_dwShortcutId;
        AddElementIdUse(m_dwShortcutId);
    }
    DWORD stamp = 0;
    if (options & RecOpt::Stamp) ar >> stamp;
    m_dwStamp = stamp;
    if (options & RecOpt::RecycleInfo) ReadRecycleInfo(ar);
    const bool readPath = (m_nRecordFlags & RecFlag::ExternalPath) != 0;
    if (readPath) ar >> m_strExternalPath >> m_nExternalFileType;
    if (options & RecOpt::SyncPrefs) {
        CObject* prefs = ReadClassObject(ar, "CSyncPrefs");
        delete m_pSyncPrefs;
        m_pSyncPrefs = prefs;
    }
    std::unique_ptr<CObject> attached;
    if (options & RecOpt::AttachedObject) attached = ReadAttachedObject(ar);
    if (m_nRecordFlags & RecFlag::CloneMember) {
        GUID group, member;
        ar >> group >> member;
        m_pCloneKey = InternGuid(group);
        m_pCloneMemberKey = InternGuid(member);
    }
    if (options & RecOpt::Contexts) {
        if (IsArchivingOwnFile(this)) {
            // The file item's own contexts are read past, and freed even when the read fails.
            struct CDiscarded
            {
                CContexts list;
                ~CDiscarded()
                {
                    for (CElementContext* c : list) delete c;
                }
            } discarded;
            ArchiveContexts(discarded.list, ar, this, version);
        } else {
            ArchiveContexts(m_Contexts, ar, this, version);
        }
    }
    if (options & RecOpt::ContextIds) {
        if (!m_pContextIDs) m_pContextIDs = new CContextIDs();
        m_pContextIDs->Serialize(ar, version);
    }
    if (options & RecOpt::SelectorFile) ReadSelectorFileRecord(ar);

    FinishCurrentRead(ar, version, options, layout, std::move(attached), readPath);
}

// A selector file's record: the attachment it makes takes a new id in the program's list. One
// the element held already goes first.
void CElementData::ReadSelectorFileRecord(CArchive& ar)
{
    ReleaseSelectorFile();
    m_nSelectorFileId = ElementsHost().selectorFiles.Get().ReadSelectorFile(ar, *this);
}

bool CElementData::HasWritableSelectorFile() const
{
    return m_nSelectorFileId != -1 && ElementsHost().selectorFiles.Get().FindSelectorFile(m_nSelectorFileId);
}

// What a record just read still asks for: its attached object, the external file's state, the
// filter mark, the current item and the default templates.
void CElementData::FinishCurrentRead(CArchive& ar, int version, WORD options, DWORD layout,
                                     std::unique_ptr<CObject> attached, bool readPath)
{
    SetSyncFlag((options & RecOpt::SyncFlag) != 0);
    SetAttachedObject(attached.release());
    if (readPath) MarkExternalPathRead();
    const bool filterMark = (layout & LayoutFlag::FilterMark) != 0;
    m_dwLayoutFlags &= ~LayoutFlag::FilterMark;
    ReadFinish(ar, version, false, true);
    SetFilterMarkRaw(filterMark);
    TakeLoadedRoles((options & RecOpt::Current) != 0, (options & RecOpt::FilterMode) != 0,
                    (options & RecOpt::DefaultTemplate) != 0);
}

// An external file bound to the item is saved before the record, when it waits to be written back.
void CElementData::WriteBackExternalFile()
{
    if (HasState(State::ExternalInForce) && HasState(State::ExternalOpen) && HasState(State::ExternalWriteBack))
        if (SaveExternalFile()) SetStateBits(State::ExternalWriteBack, false);
}

// A record that carried an external path: the file is bound and its body is read later.
void CElementData::MarkExternalPathRead()
{
    SetStateBits(State::ExternalOpen | State::ExternalState23 | State::ExternalState24 | State::ExternalWriteBack, false);
    SetStateBits(State::ExternalInForce | State::ExternalBodyPending, true);
}

namespace {
thread_local CLoadedRolesScope* t_rolesScope = nullptr;
} // namespace

CLoadedRolesScope::CLoadedRolesScope() : m_previous(t_rolesScope) { t_rolesScope = this; }

CLoadedRolesScope::~CLoadedRolesScope() { t_rolesScope = m_previous; }

void CLoadedRolesScope::Commit()
{
    // Given to the scope around this one, or taken.
    t_rolesScope = m_previous;
    std::vector<Role> roles;
    roles.swap(m_roles);
    for (const Role& role : roles)
        role.element->TakeLoadedRoles(role.current, role.filterMode, role.defaultTemplate);
    t_rolesScope = this;
}

bool CLoadedRolesScope::Wait(CElementData* element, bool current, bool filterMode, bool defaultTemplate)
{
    if (!t_rolesScope)
        return false;
    if (current || defaultTemplate)
        t_rolesScope->m_roles.push_back({element, current, filterMode, defaultTemplate});
    return true;
}

void CLoadedRolesScope::Forget(const CElementData* element)
{
    for (CLoadedRolesScope* scope = t_rolesScope; scope; scope = scope->m_previous)
        std::erase_if(scope->m_roles, [element](const Role& role) { return role.element == element; });
}

// A loaded record marked current becomes the current item (the first one only) and brings the
// filter mode; one marked as a default template takes that role when it is free.
void CElementData::TakeLoadedRoles(bool current, bool filterMode, bool defaultTemplate)
{
    if (CLoadedRolesScope::Wait(this, current, filterMode, defaultTemplate))
        return;
    if (current && !CurrentElement) {
        CurrentElement = this;
        ElementsHost().application.Get().SetFilterModeFlag(filterMode);
    }
    if (defaultTemplate) {
        int index = GetDefaultTemplateIndex();
        if (index >= 0 && index < DEFTPL_COUNT && !DefaultTemplates[index]) {
            DefaultTemplates[index] = this;
            SetChanged(false, true);
            if (!AsForm()) ResetSavedPos();
        }
    }
}

// Fix-ups shared by every layout after the fields are read.
void CElementData::ReadFinish(CArchive& ar, int version, bool fromOlder, bool gotGuid)
{
    (void)ar;
    (void)version;
    InitDeleteLockCount();
    if (m_dwLayoutFlags & LayoutFlag::PinnedUp) NotePinnedUpRead();
    if (m_Rect.left < 0 || m_Rect.top < 0 || m_Rect.right < 0 || m_Rect.bottom < 0) m_Rect = RECT{0, 0, 20, 20};
    if (HasAttr(Attr::Template)) RegisterTemplate();
    m_pView = nullptr;
    if (!MayWriteStamps())
        m_dwStamp = 0;
    else
        NoteLoadedStamp(m_dwStamp.load());
    if (fromOlder && !gotGuid) GetUuid();
    if (AsFile()) RegisterGuid(this);
    if (m_pCloneKey) AddToCloneGroup(this);
    ClearSizeCache();
}

// ---- Older layout (versions 49 to 89) -----------------------------------------------------------

struct CElementData::COlderFlags
{
    DWORD layout = 0;  // the layout word
    DWORD options = 0; // the option word, 0 before version 50
    BYTE extra = 0;    // the extra byte, 0 before version 71
};

// What reading an older record gathers before the flag words are applied.
struct CElementData::COlderRead
{
    COlderFlags flags;
    bool gotGuid = false;
    uint32_t attributes = 0; // the attribute word as it stood before the flags, with the caption colour
    std::unique_ptr<CObject> attached;
};

namespace {

enum class OlderWord { Layout, Options, Extra };

// One bit of an older flag word that stands for one bit of the item, the same way both ways,
// from the version on which the word has it.
struct COlderBit
{
    OlderWord word;
    int bit;
    uint32_t value;
    int since;
};

constexpr COlderBit kOlderAttributeBits[] = {
    {OlderWord::Layout, 2, Attr::Template, 49},       {OlderWord::Layout, 5, Attr::ReadOnly, 49},
    {OlderWord::Layout, 6, Attr::SearchBarrier, 49},  {OlderWord::Layout, 7, Attr::RetainEditState, 49},
    {OlderWord::Layout, 10, Attr::Linked, 52},        {OlderWord::Layout, 19, Attr::ShowChanges, 49},
    {OlderWord::Layout, 22, Attr::Changed, 49},       {OlderWord::Layout, 28, Attr::HotSpot, 56},
    {OlderWord::Layout, 30, Attr::Todo, 62},          {OlderWord::Options, 8, Attr::DeleteLocked, 87},
    {OlderWord::Options, 10, Attr::Bookmark, 88},     {OlderWord::Extra, 2, Attr::Bit29, 71},
};

constexpr COlderBit kOlderLayoutBits[] = {
    {OlderWord::Layout, 0, LayoutFlag::RectPlaced, 49},
    {OlderWord::Layout, 1, LayoutFlag::PinnedUp, 49},
    {OlderWord::Layout, 9, LayoutFlag::Maximized, 49},
    {OlderWord::Layout, 27, LayoutFlag::RoundUnits, 52},
    {OlderWord::Options, 15, LayoutFlag::LastFilterResult, 49},
};

DWORD& WordOf(CElementData::COlderFlags& flags, OlderWord word, DWORD& extra)
{
    switch (word) {
    case OlderWord::Layout: return flags.layout;
    case OlderWord::Options: return flags.options;
    default: return extra;
    }
}

DWORD WordOf(const CElementData::COlderFlags& flags, OlderWord word)
{
    switch (word) {
    case OlderWord::Layout: return flags.layout;
    case OlderWord::Options: return flags.options;
    default: return flags.extra;
    }
}

// Puts the table's bits of value into the flag words.
template <size_t N>
void PutOlderBits(const COlderBit (&table)[N], uint32_t value, int version, CElementData::COlderFlags& flags,
                  DWORD& extra)
{
    for (const COlderBit& entry : table)
        if (version >= entry.since) Put(WordOf(flags, entry.word, extra), entry.bit, value & entry.value);
}

// Takes the table's bits from the flag words into value.
template <size_t N>
uint32_t TakeOlderBits(const COlderBit (&table)[N], uint32_t value, int version,
                       const CElementData::COlderFlags& flags)
{
    for (const COlderBit& entry : table)
        if (version >= entry.since)
            value = Bit(WordOf(flags, entry.word), entry.bit) ? (value | entry.value) : (value & ~entry.value);
    return value;
}

} // namespace

void CElementData::SerializeOlder(CArchive& ar, int version)
{
    if (ar.IsStoring()) {
        const bool pathFollows = HasState(State::ExternalInForce) && version >= 80;
        WriteBackExternalFile();
        WriteOlderRecord(ar, version, MakeOlderFlags(version, pathFollows));
        return;
    }
    COlderRead read;
    ReadOlderRecord(ar, version, read);
    ApplyOlderFlags(version, read);
    SetSyncFlag(version >= 84 && Bit(read.flags.options, 3));
    SetAttachedObject(read.attached.release());
    ReadFinish(ar, version, true, read.gotGuid);
    SetFilterMarkRaw(Bit(read.flags.layout, 4));
    TakeLoadedRoles(Bit(read.flags.layout, 21), Bit(read.flags.layout, 20), Bit(read.flags.layout, 3));
}

// The three flag words of the item as a record of the version says them.
CElementData::COlderFlags CElementData::MakeOlderFlags(int version, bool pathFollows)
{
    const bool v88 = version >= KvbFirstCreatedTimeVersion;
    const bool handheld = IsHandheldSyncTarget();
    COlderFlags flags;
    DWORD extra = 0;
    const uint32_t attributes = IsReadOnlyUnsaved() ? m_dwAttributes & ~Attr::ReadOnly : m_dwAttributes;
    PutOlderBits(kOlderAttributeBits, attributes, version, flags, extra);
    PutOlderBits(kOlderLayoutBits, m_dwLayoutFlags, version, flags, extra);

    DWORD& h = flags.layout;
    Put(h, 3, HasDefaultTemplate());
    Put(h, 4, m_dwLayoutFlags & LayoutFlag::FilterMark);
    Put(h, 8, GetCaptionColorIndex() != DEFAULT_COLOR_INDEX);
    h |= DWORD(GetCaptionPosition() & 3) << 11;
    h |= DWORD(GetBackgroundColorIndex() & 0x1F) << 13;
    Put(h, 20, ElementsHost().application.Get().IsFilterModeOn());
    Put(h, 21, IsCurrentForSave());
    h |= ((m_dwAttributes >> 16) & 0xFu) << 23;
    if (version >= 73) Put(h, 31, m_pRecycleInfo != nullptr);

    DWORD& o = flags.options;
    Put(o, 1, version >= 82);
    if (version >= 83) Put(o, 2, handheld && m_pSyncPrefs);
    if (version >= 84) {
        Put(o, 3, handheld && GetSyncFlag());
        Put(o, 4, handheld && m_pAttachedObject);
    }
    if (v88) {
        Put(o, 5, MayWriteStamps());
        Put(o, 6, m_dwLinkId != 0);
        Put(o, 7, HasSavedPos());
        Put(o, 9, true);
        Put(o, 11, HasAttr(Attr::Subscript));
        Put(o, 12, HasAttr(Attr::Superscript));
    }
    Put(o, 13, !m_Contexts.empty() && !IsArchivingOwnFile(this));
    Put(o, 14, IsClipboardWork() && m_pContextIDs);
    if (v88) Put(o, 16, HasWritableSelectorFile());
    Put(o, 17, m_dwLayoutFlags & LayoutFlag::PinnedMaximized);
    if (version < 50) o = 0;

    extra |= (m_dwAttributes >> 26) & 3u;
    if (version >= 74) Put(extra, 3, m_pTickler != nullptr);
    if (version >= 75) Put(extra, 4, m_dwShortcutId != 0);
    Put(extra, 5, pathFollows);
    Put(extra, 6, m_nRecordFlags & RecFlag::ExternalBound);
    if (v88) Put(extra, 7, m_pCloneKey != nullptr);
    flags.extra = BYTE(extra);
    return flags;
}

void CElementData::WriteOlderRecord(CArchive& ar, int version, const COlderFlags& flags)
{
    const bool v88 = version >= KvbFirstCreatedTimeVersion;
    const DWORD h = flags.layout, o = flags.options;
    const BYTE p = flags.extra;
    ar << h;
    if (version >= 50) ar << o;
    if (version >= 71) ar << p;
    if (Bit(o, 1)) ar << GetUuid();
    if (version >= 52 && (!v88 || Bit(o, 6))) ar << m_dwLinkId;
    ar << m_strCaption;
    if (version == 49) {
        ar << int16_t(m_Rect.left) << int16_t(m_Rect.top) << int16_t(m_Rect.right) << int16_t(m_Rect.bottom);
        ar << int16_t(m_SavedPos.x) << int16_t(m_SavedPos.y);
    } else if (!v88) {
        ArchiveRect32(ar, m_Rect);
        if (version == 50) {
            const BYTE zeros[16] = {};
            ar.Write(zeros, sizeof zeros);
        }
        ar << m_SavedPos.x << m_SavedPos.y;
    } else {
        ArchiveCompactRect(ar, m_Rect);
        if (Bit(o, 7)) ar << m_SavedPos.x << m_SavedPos.y;
    }
    ar << m_ModifiedTime << m_strFolders << m_nIcon;
    if (Bit(h, 8)) ar << BYTE(GetCaptionColorIndex());
    if (version >= 62) {
        if (version < 86) ar << BYTE(0);
        ar << BYTE(m_pSyncItem ? 1 : 0);
        if (m_pSyncItem) m_pSyncItem->Serialize(ar);
    }
    if (Bit(p, 3)) WriteOwnedObject(ar, m_pTickler);
    if (Bit(p, 4)) ar << m_dwShortcutId;
    if (version >= 73) {
        if (!v88 || Bit(o, 5)) ar << DWORD(MayWriteStamps() ? m_dwStamp.load() : 0);
        if (Bit(h, 31)) WriteRecycleInfo(ar, *m_pRecycleInfo);
    }
    if (Bit(p, 5)) ar << m_strExternalPath << m_nExternalFileType;
    if (version >= 83 && Bit(o, 2)) m_pSyncPrefs->Serialize(ar);
    if (version >= 83) ar << m_dwClipboardValue;
    if (Bit(o, 4)) WriteOwnedObject(ar, m_pAttachedObject);
    if (version >= 87) ar << DWORD(uint16_t(ClampDeleteLocks(m_nDeleteLockCount)));
    if (v88) {
        ar << m_CreatedTime;
        if (Bit(p, 7)) {
            if (!m_pCloneMemberKey) m_pCloneMemberKey = NewInternedGuid();
            ar << *m_pCloneKey;
            if (version >= KvbFirstCloneMemberVersion) ar << *m_pCloneMemberKey;
        }
    }
    if (Bit(o, 9)) ar << m_MovedToBinTime;
    if (Bit(o, 13)) ArchiveContexts(m_Contexts, ar, this, version);
    if (Bit(o, 14)) m_pContextIDs->Serialize(ar, version);
    if (v88 && Bit(o, 16)) ElementsHost().selectorFiles.Get().WriteSelectorFile(ar, m_nSelectorFileId);
}

namespace {

// The caption colour of an older record over the attributes.
uint32_t WithOlderCaptionColor(CArchive& ar, uint32_t attributes)
{
    BYTE color = 0;
    ar >> color;
    return (attributes & ~Attr::CaptionColorMask) | (uint32_t(color & 0x1F) << Attr::CaptionColorShift);
}

// Whether a sync record follows; before version 86 a list of bytes no longer used comes first.
bool ReadOlderSyncMark(CArchive& ar, int version)
{
    if (version < 86) {
        BYTE count = 0;
        ar >> count;
        BYTE skipped[255];
        ar.ReadExact(skipped, count);
    }
    BYTE hasSync = 0;
    ar >> hasSync;
    return hasSync != 0;
}

} // namespace

// The fields of an older record; the flag words are applied after.
void CElementData::ReadOlderRecord(CArchive& ar, int version, COlderRead& read)
{
    const bool v88 = version >= KvbFirstCreatedTimeVersion;
    DWORD& h = read.flags.layout;
    DWORD& o = read.flags.options;
    BYTE& p = read.flags.extra;
    ar >> h;
    if (version >= 50) ar >> o;
    if (version >= 71) ar >> p;
    if (Bit(o, 0)) {
        DWORD skipped;
        ar >> skipped;
    }
    if (Bit(o, 1)) {
        ar >> m_Guid;
        read.gotGuid = true;
    }
    if (version >= 52 && (!v88 || Bit(o, 6))) {
        DWORD id = 0;
        ar >> id;
        SetLinkId(id);
    }
    ReadCaption(ar, m_strCaption);
    if (version == 49) {
        int16_t l, t, r, b, x, y;
        ar >> l >> t >> r >> b >> x >> y;
        m_Rect = RECT{l, t, r, b};
        m_SavedPos = POINT{x, y};
    } else if (!v88) {
        ArchiveRect32(ar, m_Rect);
        if (version == 50) {
            BYTE skipped[16];
            ar.ReadExact(skipped, sizeof skipped);
        }
        ar >> m_SavedPos.x >> m_SavedPos.y;
    } else {
        ArchiveCompactRect(ar, m_Rect);
        if (Bit(o, 7))
            ar >> m_SavedPos.x >> m_SavedPos.y;
        else
            ResetSavedPos();
    }
    ar >> m_ModifiedTime >> m_strFolders >> m_nIcon;

    read.attributes = m_dwAttributes;
    if (Bit(h, 8)) read.attributes = WithOlderCaptionColor(ar, read.attributes);
    if (version >= 62 && ReadOlderSyncMark(ar, version)) SetSyncItem(ReadClassObject(ar, "CSyncItem"));
    if (Bit(p, 3)) AdoptTickler(ReadTickler(ar));
    if (Bit(p, 4)) {
        ar >> m_dwShortcutId;
        AddElementIdUse(m_dwShortcutId);
    }
    DWORD stamp = 0;
    if (version >= 73) {
        if (!v88 || Bit(o, 5)) ar >> stamp;
        if (Bit(h, 31)) ReadRecycleInfo(ar);
    }
    m_dwStamp = stamp;
    if (Bit(p, 5)) {
        ar >> m_strExternalPath >> m_nExternalFileType;
        MarkExternalPathRead();
    }
    if (version >= 83 && Bit(o, 2)) {
        CObject* prefs = ReadClassObject(ar, "CSyncPrefs");
        delete m_pSyncPrefs;
        m_pSyncPrefs = prefs;
    }
    if (version >= 83) ar >> m_dwClipboardValue;
    if (Bit(o, 4)) read.attached = ReadAttachedObject(ar);
    if (version >= 87) {
        DWORD locks = 0;
        ar >> locks; // rebuilt from the attribute
    }
    if (v88) {
        ar >> m_CreatedTime;
        if (Bit(p, 7)) {
            GUID group, member = GUID_NULL;
            ar >> group;
            if (version >= KvbFirstCloneMemberVersion) ar >> member;
            m_pCloneKey = InternGuid(group);
            m_pCloneMemberKey = version >= KvbFirstCloneMemberVersion ? InternGuid(member) : nullptr;
            m_nRecordFlags |= RecFlag::CloneMember;
        }
    } else {
        m_CreatedTime = m_ModifiedTime;
    }
    if (Bit(o, 9)) ar >> m_MovedToBinTime;
    if (Bit(o, 13)) ArchiveContexts(m_Contexts, ar, this, version);
    if (Bit(o, 14)) {
        if (!m_pContextIDs) m_pContextIDs = new CContextIDs();
        m_pContextIDs->Serialize(ar, version);
    }
    if (v88 && Bit(o, 16)) ReadSelectorFileRecord(ar);
}

// The attributes and layout flags that the flag words of a record just read say.
void CElementData::ApplyOlderFlags(int version, const COlderRead& read)
{
    const COlderFlags& flags = read.flags;
    const DWORD h = flags.layout;
    m_dwLayoutFlags = TakeOlderBits(kOlderLayoutBits, m_dwLayoutFlags, version, flags) & ~LayoutFlag::FilterMark;

    uint32_t attr = TakeOlderBits(kOlderAttributeBits, read.attributes, version, flags);
    int position = int((h >> 11) & 3u);
    if (position == 3) position = 1;
    attr = (attr & ~Attr::CaptionPosMask) | (uint32_t(position) << Attr::CaptionPosShift);
    attr = (attr & ~Attr::BackgroundMask) | ((h >> 13) & 0x1Fu);
    attr = (attr & ~(0xFu << 16)) | (((h >> 23) & 0xFu) << 16);
    attr &= ~(Attr::Subscript | Attr::Superscript);
    if (version >= 71) {
        attr = (attr & ~(3u << 26)) | (uint32_t(flags.extra & 3u) << 26);
        if (Bit(flags.extra, 6))
            m_nRecordFlags |= RecFlag::ExternalBound;
        else
            m_nRecordFlags &= uint8_t(~RecFlag::ExternalBound);
    }
    m_dwAttributes = attr;
}

// ---- Oldest layout (below 49), read only ----------------------------------------------------

void CElementData::ReadOldest(CArchive& ar, int version)
{
    WORD a = 0, b = 0;
    ar >> a;
    ReadCaption(ar, m_strCaption);
    int16_t l, t, r, bt, x, y;
    ar >> l >> t >> r >> bt >> x >> y;
    if (Bit(a, 11) && version < 34) {
        t = int16_t(t * 2);
        bt = int16_t(bt * 2);
    }
    m_Rect = RECT{l, t, r, bt};
    m_SavedPos = POINT{x, y};
    ar >> b >> m_ModifiedTime >> m_strFolders;
    std::replace(m_strFolders.begin(), m_strFolders.end(), ';', '\x01');
    if (version >= 38) ar >> m_nIcon;
    uint32_t attr = m_dwAttributes;
    if (version >= 46 && Bit(a, 11)) {
        BYTE color = 0;
        ar >> color;
        attr = (attr & ~Attr::CaptionColorMask) | (uint32_t(color & 0x1F) << Attr::CaptionColorShift);
    }
    m_CreatedTime = m_ModifiedTime;

    uint32_t layout = m_dwLayoutFlags;
    auto setLayout = [&](uint32_t bit, bool on) { layout = on ? (layout | bit) : (layout & ~bit); };
    setLayout(LayoutFlag::RectPlaced, Bit(a, 1));
    setLayout(LayoutFlag::Maximized, Bit(a, 4) && Bit(a, 5));
    setLayout(LayoutFlag::PinnedUp, Bit(a, 13));
    setLayout(LayoutFlag::FilterMark, false);
    m_dwLayoutFlags = layout;
    SetStateBits(State::VertScrollBar, Bit(a, 12));

    auto setAttr = [&](uint32_t bit, bool on) { attr = on ? (attr | bit) : (attr & ~bit); };
    attr = (attr & ~Attr::BackgroundMask) | ((a >> 6) & 0x1Fu);
    setAttr(Attr::Template, Bit(b, 0));
    setAttr(Attr::ReadOnly, Bit(b, 3));
    if (version >= 42) setAttr(Attr::SearchBarrier, Bit(b, 4));
    setAttr(Attr::RetainEditState, Bit(b, 6));
    setAttr(Attr::ShowChanges, Bit(b, 7));
    attr = (attr & ~Attr::CaptionPosMask) | (uint32_t(Bit(b, 10) ? 2 : 1) << Attr::CaptionPosShift);
    setAttr(Attr::Changed, Bit(b, 12));
    m_dwAttributes = attr;
    m_dwStamp = 0;

    ReadFinish(ar, version, true, true);
    SetFilterMarkRaw(Bit(b, 2));
    TakeLoadedRoles(Bit(b, 9), Bit(b, 8), Bit(b, 1));
}

// ---- Size estimates -----------------------------------------------------------------------------

int32_t CElemRecordOps::GetArchiveSize()
{
    auto& self = *Self();
    if (!IsLiveElement(&self)) {
        ASSERT_FAILED();
        return 0;
    }
    if (const int32_t known = std::atomic_ref<int32_t>(self.m_nArchiveSize).load(std::memory_order_relaxed); known > 0)
        return known;
    if (!self.Lock(100)) return 0;
    if (self.m_nArchiveSize <= 0) self.m_nArchiveSize = self.GetRecordArchiveSize();
    const int32_t result = self.m_nArchiveSize;
    self.Unlock(true);
    return result;
}

int32_t CElementData::KeepArchiveSize(int32_t (*extra)(CElementData& element))
{
    if (const int32_t known = std::atomic_ref<int32_t>(m_nArchiveSize).load(std::memory_order_relaxed); known > 0)
        return known;
    CElementLocker lock(this);
    if (!lock.Lock(100))
        return 0;
    if (m_nArchiveSize > 0)
        return m_nArchiveSize;
    const int32_t own = GetRecordArchiveSize();
    if (own == 0)
        return 0;
    const int32_t more = extra(*this);
    if (more < 0)
        return 0; // a part not known yet: asked again next time
    m_nArchiveSize = own + more;
    return m_nArchiveSize;
}

int32_t CElementData::GetRecordArchiveSize() const
{
    int64_t size = 49;
    size += int64_t(ArchiveStringSize(m_strCaption)) + int64_t(ArchiveStringSize(m_strFolders));
    size += CompactQuadArchiveSize(m_Rect.left, m_Rect.top, m_Rect.right, m_Rect.bottom);
    if (HasSavedPos()) size += CompactPairArchiveSize(m_SavedPos.x, m_SavedPos.y);
    if (IsInForeignRecycleBin()) size += 4;
    if (m_dwLinkId == 0) size -= 4;
    if (m_dwStamp.load() == 0) size -= 4;
    if (m_dwShortcutId == 0) size -= 4;
    if (HasState(State::ExternalInForce)) size += int64_t(ArchiveStringSize(m_strExternalPath)) + 1;
    if (m_pRecycleInfo) {
        size += 2;
        for (const CRecycleEntry& entry : *m_pRecycleInfo) size += int64_t(ArchiveStringSize(entry.caption)) + 12;
    }
    size += 2;
    for (const CElementContext* context : m_Contexts)
        if (context) size += context->GetArchiveSize();
    if (m_nSelectorFileId != -1) size += ElementsHost().selectorFiles.Get().GetSelectorFileArchiveSize(m_nSelectorFileId);
    if (IsHandheldSyncTarget())
        if (const auto* attached = dynamic_cast<const CArchiveSizeEstimate*>(m_pAttachedObject))
            size += attached->GetArchiveSize();
    return int32_t(std::min<int64_t>(size, INT32_MAX));
}

int32_t CElemRecordOps::GetMemorySize(bool countSelf)
{
    auto& self = *Self();
    if (self.m_nMemorySize <= 0) {
        int64_t size = 0;
        if (self.m_pContextIDs) size += int64_t(sizeof(CElementData::CContextIDs)) + self.m_pContextIDs->GetMemorySize();
        size += int64_t(self.m_Contexts.capacity() * sizeof(void*));
        for (const CElementData::CElementContext* context : self.m_Contexts)
            if (context) size += context->GetMemorySize(true);
        size += int64_t(self.m_strCaption.size() + self.m_strFolders.size() + self.m_strExternalPath.size());
        if (self.m_pRecycleInfo) {
            size += int64_t(self.m_pRecycleInfo->capacity() * sizeof(CRecycleEntry));
            for (const CRecycleEntry& entry : *self.m_pRecycleInfo) size += int64_t(entry.caption.size()) + 12;
        }
        self.m_nMemorySize = int32_t(std::min<int64_t>(size, INT32_MAX));
    }
    return self.m_nMemorySize + (countSelf ? int32_t(sizeof(self)) : 0);
}
