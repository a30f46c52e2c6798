/*
 * Implements the topic that stands for one subscribed newsgroup, and keeps a process-wide list of
 * these items for look-ups by account and group name. Constructors enter an item in the list; the
 * destructor and removal from the tree take it out and cut its tie to a news request. That tie has
 * two ends: the request points to the item, and the item keeps the address of that pointer, so
 * either end can be cleared under NewsQueueLock. The list has its own lock, which comes before
 * NewsQueueLock and the element locks when they are nested.
 */
#include "deliveries_news/NewsgroupData.h"

#include <algorithm>
#include <mutex>
#include <new>

#include "deliveries_news/NewsOptions.h"
#include "deliveries_news/NewsQueue.h"
#include "elements/ContextMenu.h"
#include "elements/ElementsHost.h"
#include "foundation/AppUtil.h"
#include "foundation/DisplayLine.h"
#include "foundation/Messages.h"
#include "foundation/Threads.h"
#include "foundation/UtilNumbers.h"
#include "platform/Archive.h"
#include "platform/CodePage.h"
#include "platform/CompactInt.h"
#include "topics/Undo.h"
#include "views/ItemCreation.h"

KV_IMPLEMENT_SERIAL(CNewsgroupData, CCollectionData, 0)

namespace {

// Records of this version and later hold one more byte after the highest number, for m_getBodies;
// reading and writing must both test against it.
constexpr int kVersionFlagByte = 'P';
constexpr int kNewsgroupIcon = 'G';
constexpr int kToTopicUndo = 8;

constexpr int kGetHeaders = 1311;
constexpr int kGetArticles = 1312;
constexpr int kGetBodies = 1313;
constexpr int kAbort = 1318;

// The controls of the newsgroup's header.
constexpr uint32_t kGroupNameControl = 1303;
constexpr uint32_t kAccountNameControl = 1304;
constexpr uint32_t kDescriptionControl = 1305;
constexpr uint32_t kSoundFileControl = 1005;

const char kInsertFailedText[] = "Error inserting a new Topic into the current Topic!\nAborted.";

struct CLiveNewsgroups {
    CKVMutex lock;
    std::vector<CNewsgroupData*> items;
};

CLiveNewsgroups& Live()
{
    static CLiveNewsgroups* live = new CLiveNewsgroups; // outlives every static item
    return *live;
}

// One zero-ended text of a key; cursor moves past its zero.
std::string KeyPart(const char*& cursor)
{
    // For a key of "work", NUL, "comp.lang", NUL, the first call returns "work" and moves the
    // cursor 5 characters, to the "c". The caller must not ask for more parts than the key has,
    // since nothing here marks its end.
    std::string part = cursor;
    cursor += part.size() + 1;
    return part;
}

} // namespace

CKVMutex& LiveNewsgroupsLock() { return Live().lock; }

// The copy keeps no item alive: once the lock is released, an item in it can be deleted by another
// thread.
std::vector<CNewsgroupData*> LiveNewsgroupsSnapshot()
{
    CKVLock hold(Live().lock);
    return Live().items;
}

// Compares addresses only and never reads through the pointer, so it can be asked about an item
// that may already be gone.
bool IsLiveNewsgroup(const CNewsgroupData* item)
{
    CKVLock hold(Live().lock);
    const auto& items = Live().items;
    return std::find(items.begin(), items.end(), item) != items.end();
}

// Can be called for an item that is already listed, as ResetContents does; the search keeps it
// from being entered twice.
void CNewsgroupData::EnterLiveList()
{
    CKVLock hold(Live().lock);
    auto& items = Live().items;
    if (std::find(items.begin(), items.end(), this) == items.end())
        items.push_back(this);
}

// Does nothing for an item not in the list, so the destructor can follow PrepareForDeletion, which
// has already taken the item out.
void CNewsgroupData::LeaveLiveList()
{
    CKVLock hold(Live().lock);
    auto& items = Live().items;
    items.erase(std::remove(items.begin(), items.end(), this), items.end());
}

CNewsgroupData::CNewsgroupData() { EnterLiveList(); }

CNewsgroupData::CNewsgroupData(const std::string& account, const std::string& group, const std::string& description)
    : m_accountName(account), m_groupName(group), m_description(description)
{
    SetCaption(group);
    EnterLiveList();
}

// The request link is not copied and starts as null: a request points to one item, and the copy is
// not that item.
CNewsgroupData::CNewsgroupData(const CNewsgroupData& source) : CCollectionData(source), CSoundConfirmation(source)
{
    CopyNewsgroupFields(source);
    EnterLiveList();
}

CNewsgroupData::~CNewsgroupData()
{
    // Each step takes and releases its own lock, so the list lock and NewsQueueLock are not held
    // together here.
    LeaveLiveList();
    DetachRequest(true);
}

// Leaves out m_requestLink on purpose. A copied link would let the copy clear a request that
// belongs to the source.
void CNewsgroupData::CopyNewsgroupFields(const CNewsgroupData& source)
{
    m_accountName = source.m_accountName;
    m_groupName = source.m_groupName;
    m_description = source.m_description;
    m_getBodies = source.m_getBodies;
    m_highestNumber = source.m_highestNumber;
}

CElementData* CNewsgroupData::CreateSameType() const
{
    auto* newsgroup = new CNewsgroupData;
    newsgroup->CopyStateFrom(*this, false, false);
    newsgroup->CopyNewsgroupFields(*this);
    return newsgroup;
}

void CNewsgroupData::CopyAttributes(CElementData* other)
{
    CCollectionData::CopyAttributes(other);
    CNewsgroupData* source = other ? other->AsNewsgroup() : nullptr;
    ASSERT(source != nullptr);
    // Copying from itself stops here; a null or a different kind of item stops here too, after the
    // base class has had its turn.
    if (!source || source == this)
        return;
    CopyStateFrom(*source, false, false);
    CopyNewsgroupFields(*source);
}

// ---- The record -------------------------------------------------------------------------------

void CNewsgroupData::Serialize(CArchive& ar)
{
    // The base record comes first, and the fields after it are read in the order they are written;
    // a change on one side needs the same change on the other.
    CCollectionData::Serialize(ar);
    if (ar.IsStoring()) {
        const int version = GetWriteVersion();
        ar << m_accountName << m_groupName << m_description;
        WriteInt32(ar, m_highestNumber);
        if (version >= kVersionFlagByte)
            ar << uint8_t(m_getBodies ? 1 : 0);
        SerializeSound(ar, version);
        return;
    }
    const int version = RecordReadVersion();
    ar >> m_accountName >> m_groupName >> m_description;
    m_highestNumber = ReadInt32(ar);
    // Older records have no flag byte, so the value must be set here or an item that is loaded
    // again would keep its former one.
    m_getBodies = 0;
    if (version >= kVersionFlagByte) {
        uint8_t flags = 0;
        ar >> flags;
        // Only the lowest bit counts; a byte of 3 reads as 1, and 2 as 0.
        m_getBodies = (flags & 1) ? 1 : 0;
    }
    m_strSoundFile.clear();
    SerializeSound(ar, version);
}

int32_t CNewsgroupData::GetArchiveSize()
{
    CElementLocker lock(this);
    // Without the element lock the result is 0, which then says nothing about the record's real
    // size.
    if (!lock.Lock(100))
        return 0;
    // The 5 covers the highest number (4 bytes) and the flag byte (1).
    size_t size = size_t(CCollectionData::GetArchiveSize()) + 5;
    for (const std::string* text : {&m_accountName, &m_groupName, &m_description})
        size += ArchiveStringSize(*text);
    return int32_t(size);
}

int32_t CNewsgroupData::GetMemorySize(bool countSelf)
{
    size_t size = m_accountName.size() + m_groupName.size() + m_description.size();
    // The base is asked not to count itself, because sizeof(CNewsgroupData) already includes the
    // base part.
    size += size_t(CCollectionData::GetMemorySize(false)) + (countSelf ? sizeof(CNewsgroupData) : 0);
    return int32_t(size);
}

// ---- Display and search -----------------------------------------------------------------------

void CNewsgroupData::GetSearchText(std::string& out)
{
    // The line breaks keep a search text from matching across the end of one field and the start
    // of the next.
    out = m_groupName + "\n" + m_accountName + "\n" + m_description + "\n" + m_strSoundFile;
}

// One more than a topic, for the newsgroup icon that AppendKindStatusIcons puts before the topic's
// own.
int CNewsgroupData::GetIconCount() { return CCollectionData::GetIconCount() + 1; }

void CNewsgroupData::AppendKindStatusIcons(std::string& line)
{
    DisplayLine::AppendIcon(line, kNewsgroupIcon);
    CCollectionData::AppendKindStatusIcons(line);
}

std::string CNewsgroupData::GetIconTip(int icon)
{
    if (icon == kNewsgroupIcon)
        return "Newsgroup: a container of news articles";
    return CCollectionData::GetIconTip(icon);
}

bool CNewsgroupData::IsSameAs(CElementData* other)
{
    CNewsgroupData* newsgroup = other ? other->AsNewsgroup() : nullptr;
    ASSERT(newsgroup != nullptr);
    if (!newsgroup || !CCollectionData::IsSameAs(other))
        return false;
    // The highest number and m_getBodies are not compared, so two items that differ only in how
    // far they have fetched count as the same.
    return m_accountName == newsgroup->m_accountName && m_groupName == newsgroup->m_groupName &&
           m_description == newsgroup->m_description;
}

bool CNewsgroupData::BuildContextMenu(CKorvaneMenu* menu)
{
    if (!menu)
        return false;
    // Must be read before the base class adds its entries. The news commands go only into a menu
    // that was empty at the start; one that already had entries gets just the base class's.
    const bool fresh = menu->IsEmpty();
    CCollectionData::BuildContextMenu(menu);
    if (!fresh)
        return !menu->IsEmpty();
    IContextMenuHost& host = ElementsHost().contextMenu.Get();
    const bool custom = IsBuildingCustomContextMenu();
    // A command needs a text in the main menu, and in a custom context menu it must also be
    // switched on for this item type.
    auto offered = [&](int command) {
        return !host.GetMainMenuText(command).empty() &&
               (!custom || host.IsContextCommandShown(GetSettingsType(), command));
    };
    bool linked = false;
    {
        // The lock covers only the look at the link and is released before the menu is built.
        CKVLock hold(NewsQueueLock);
        linked = HasRequest();
    }
    if (linked) {
        // Only Abort of the news entries while a request works for the group.
        if (offered(kAbort)) {
            // The separator goes in first and Abort then takes position 0 above it; a separator
            // already on top is used as it is.
            if (menu->IsEmpty() || menu->Entries()[0].type != CKorvaneMenu::CEntry::Separator)
                menu->InsertSeparator(0);
            menu->InsertItem(0, "Ab&ort", kAbort);
        }
        return !menu->IsEmpty();
    }
    // Serves as both position and count. With Get Articles not offered, Get Headers goes to 0, Get
    // Bodies to 1 and the separator to 2, above the topic's entries.
    size_t inserted = 0;
    for (const auto& [text, command] : {std::pair<const char*, int>{"Get &Headers", kGetHeaders},
                                        {"Get &Articles", kGetArticles},
                                        {"Get &Bodies", kGetBodies}})
        if (offered(command))
            menu->InsertItem(inserted++, text, command);
    if (inserted > 0)
        menu->InsertSeparator(inserted);
    menu->TrimSeparators();
    return !menu->IsEmpty();
}

void CNewsgroupData::UpdateCollapse()
{
    ForgetPlayer();
    CCollectionData::UpdateCollapse();
}

bool CNewsgroupData::ActivateTopic()
{
    ForgetPlayer();
    return CCollectionData::ActivateTopic();
}

bool CNewsgroupData::GetFindNextFields(CFindNextInfo& fields)
{
    fields.push_back({m_groupName, kGroupNameControl, true});
    fields.push_back({m_accountName, kAccountNameControl, true});
    fields.push_back({m_description, kDescriptionControl, true});
    fields.push_back({m_strSoundFile, kSoundFileControl, true});
    return true;
}

bool CNewsgroupData::FindNextInText(CSearchKey& key)
{
    return FindNextInFields(*this, [this](CFindNextInfo& fields) { return GetFindNextFields(fields); }, key);
}

// ---- Life in the tree ---------------------------------------------------------------------------

bool CNewsgroupData::PrepareForDeletion(bool reentering)
{
    // When the base class refuses, the item stays in the list and keeps its request.
    if (!CCollectionData::PrepareForDeletion(reentering))
        return false;
    if (reentering) {
        // Only the list entry comes back. The request link was cut when the item left, so it
        // returns without one.
        EnterLiveList();
    } else {
        LeaveLiveList();
        DetachRequest(true);
    }
    return true;
}

void CNewsgroupData::ResetContents()
{
    CCollectionData::ResetContents();
    // Back to the value of a new item, for which no article number is known yet.
    m_highestNumber = -1;
    DetachRequest(true);
    m_getBodies = 0;
    if (GetTypeCode() == ET_NEWSGROUP)
        EnterLiveList();
}

// Pass false only when NewsQueueLock is already held by the caller. A second call does nothing, as
// the link is null by then.
void CNewsgroupData::DetachRequest(bool takeLock)
{
    if (takeLock)
        NewsQueueLock.Lock();
    // Clears the pointer inside the request, which is how the request learns that its newsgroup is
    // gone. It must come before the link is cleared, since the link is the only way to that
    // pointer.
    if (m_requestLink)
        *m_requestLink = nullptr;
    m_requestLink = nullptr;
    if (takeLock)
        NewsQueueLock.Unlock();
}

int CNewsgroupData::CanGetNews(bool interactive, bool ask)
{
    // Without a user to tell, neither the account nor a running request is looked at; 1 here
    // promises only that the item is not read-only.
    if (!interactive)
        return IsReadOnlyQuick() ? 0 : 1;
    if (IsReadOnly(true))
        return 0;
    std::string refusal;
    if (!m_groupName.empty() && TheNewsOptions().FindAccountByName(m_accountName)) {
        bool linked = false;
        {
            // Released before any message box opens, so the queue is not blocked while the user
            // reads. The answer is a snapshot: a request can be linked right after it.
            CKVLock hold(NewsQueueLock);
            linked = HasRequest();
        }
        if (!linked)
            return 1;
        refusal = "Cannot get News from the Newsgroup\n\"" + GetCaption() +
                  "\"\nsince articles are already being retrieved from this Newsgroup.";
    } else {
        refusal = "Cannot get News from the Newsgroup\n\"" + GetCaption() +
                  "\"\nsince the Newsgroup name or Account is missing.";
    }
    // OK means skip this newsgroup and go on with the others (0); Cancel means stop altogether
    // (-1).
    if (ask)
        return SafeMessageBox(refusal, Msg::OkCancel | Msg::IconQuestion) == Msg::IdOk ? 0 : -1;
    SafeMessageBox(refusal, Msg::IconInformation);
    return 0;
}

// ---- Keys and look-ups ------------------------------------------------------------------------

std::string MakeNewsgroupKey(const std::string& account, const std::string& group)
{
    // "work" and "comp.lang" give 15 characters, both zeros included. Pass the key on as a block;
    // a copy made from its C string would end after the account.
    std::string key = account;
    key += '\0';
    key += group;
    key += '\0';
    return key;
}

int CNewsgroupData::MatchKey(const char* key) const
{
    ASSERT(key != nullptr);
    if (!key)
        return 1;
    const char* cursor = key;
    const std::string account = KeyPart(cursor);
    const std::string group = KeyPart(cursor);
    // Only the account can be left open. An empty group in the key matches just a newsgroup whose
    // own group name is empty.
    if (!account.empty() && CompareNoCase(account, m_accountName) != 0)
        return 1;
    return CompareNoCase(group, m_groupName) == 0 ? 0 : 1;
}

int MatchNewsgroupKeyCallback(CElementData* element, void* key, int)
{
    CNewsgroupData* newsgroup = element ? element->AsNewsgroup() : nullptr;
    return newsgroup ? newsgroup->MatchKey(static_cast<const char*>(key)) : 1;
}

// Compares case exactly and takes an empty account literally, unlike MatchKey. The list lock is
// released on return, so it does not protect the item found.
CNewsgroupData* FindNewsgroup(const std::string& account, const std::string& group)
{
    CKVLock hold(Live().lock);
    for (CNewsgroupData* item : Live().items)
        if (item->m_accountName == account && item->m_groupName == group)
            return item;
    return nullptr;
}

void RenameNewsAccountInNewsgroups(const std::string& oldName, const std::string& newName)
{
    // Held for the whole loop so that no item leaves the list meanwhile. The element lock is taken
    // inside it, in the order the header asks for, and released before the redraw.
    CKVLock hold(Live().lock);
    for (CNewsgroupData* item : Live().items) {
        if (item->m_accountName != oldName)
            continue;
        {
            CElementLocker lock(item);
            lock.Lock();
            item->SetChanged(true, true);
            item->m_accountName = newName;
        }
        item->RedrawView();
    }
}

CNewsgroupData* FindNewsgroupAncestor(CElementData* item)
{
    for (CElementData* at = item; at; at = at->GetParent())
        if (CNewsgroupData* newsgroup = at->AsNewsgroup())
            return newsgroup;
    return nullptr;
}

CCollectionData* GetPostedItemsTopic(CNewsgroupData* newsgroup)
{
    if (!newsgroup)
        return nullptr;
    // Searches from the end, so the last of several matching topics wins. Case is ignored, and
    // only plain topics count, not other containers with that caption.
    for (int i = newsgroup->GetChildCount() - 1; i >= 0; --i) {
        CElementData* child = newsgroup->GetChildAt(i);
        if (child && child->GetTypeCode() == ET_TOPIC && CompareNoCase(child->GetCaption(), "Posted Items") == 0)
            return child->AsCollection();
    }
    CCollectionData* topic = NewTopicElement();
    if (!topic)
        return nullptr;
    topic->SetCaption("Posted Items");
    const int placed = newsgroup->AppendChildWithClones(topic, false);
    // A topic that was not placed has no parent to own it and must be deleted here.
    if (placed == INSERT_TOO_MANY || placed == INSERT_REFUSED) {
        delete topic;
        return nullptr;
    }
    return topic;
}

int CNewsgroupData::ConvertInto(int typeCode, int arg)
{
    if (typeCode == ET_TOPIC)
        return ConvertToTopic();
    return CCollectionData::ConvertInto(typeCode, arg);
}

int CNewsgroupData::ConvertToTopic()
{
    CCollectionData* parent = GetParent();
    // A newsgroup without a parent or a read-only one is left as it is, yet the result is 1; 0 is
    // kept for a topic that could not be made or placed.
    if (!parent || IsReadOnly(true))
        return 1;
    CloseView(1);
    const int index = parent->IndexOf(this, 1);
    // The cast selects the topic's copy constructor, so the copy is a plain topic without the
    // account, group or request link.
    auto* topic = index < 0 ? nullptr : new (std::nothrow) CCollectionData(*static_cast<CCollectionData*>(this));
    if (!topic)
        return 0;
    // Placed right behind the newsgroup while that is still in the tree, so a refusal leaves the
    // newsgroup where it was. With the newsgroup at index 3 the topic goes to 4, and moves up to 3
    // once the newsgroup is removed.
    const int inserted = parent->InsertChildWithClones(index + 1, topic, true);
    if (inserted == INSERT_TOO_MANY || inserted == INSERT_REFUSED) {
        SafeMessageBox(kInsertFailedText, Msg::IconStop);
        // Undo is suspended while the unplaced topic is deleted, as the user never saw it in the
        // tree.
        CUndoSuspender suspended;
        delete topic;
        return 0;
    }
    topic->SetStamp(GetStamp());
    topic->SetChanged(true, true);
    // Recorded before the removal, while the newsgroup still has its place. Whether a record was
    // made decides the last argument of the removal below.
    const bool recorded = CreateUndoRecord(this, parent, index, kToTopicUndo, false, nullptr) != nullptr;
    ClearRedoList();
    parent->RemoveChildWithClones(this, !recorded);
    return 1;
}
