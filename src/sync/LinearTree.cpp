/*
 * Turns a topic's tree into a flat record list and back, with the level number alone carrying the
 * nesting. AddItem lists a parent and then its children from last to first; BuildNode reads in
 * that order and inserts each child at position 0, which restores the original order. Whether a
 * record has text decides if it comes back as a note or a topic. The handheld note limit, one
 * value shared by the whole program, is kept here as well.
 */
#include "sync/LinearTree.h"

#include "document/DocData.h"
#include "elements/ElemData.h"
#include "elements/SyncItem.h"
#include "foundation/Messages.h"
#include "foundation/RtfString.h"
#include "platform/Time.h"
#include "sync/PPFileData.h"
#include "topics/CollData.h"

namespace {

constexpr int kOlderConduitNoteLimit = 5000;
constexpr int kNewerConduitNoteLimit = 32767;
// User-interface thread only, as every synchronisation.
int g_noteLimit = kOlderConduitNoteLimit;

// The item's sync record made from the record's block; a root record also takes the history.
void GiveSyncRecord(CElementData* item, const CPPItem& from, bool withHistory)
{
    const CPPItem::CSyncBlock* block = from.GetSyncBlock();
    auto* record = new CSyncItem;
    record->yearWord = block->IsRoot() ? CSyncItem::kRootFlag : 0;
    record->marks = block->words[1];
    record->syncBaseId = block->words[2];
    record->id = block->words[3];
    record->modCounter = block->words[4];
    record->moveCounter = block->words[5];
    CSyncItem::NoteSyncBaseId(record->syncBaseId);
    if (withHistory && block->IsRoot() && from.GetHistory()) {
        record->history = *from.GetHistory();
        for (const CSyncItem::CHistoryEntry& entry : record->history) CSyncItem::NoteSyncBaseId(entry.syncBaseId);
    }
    item->SetSyncItem(record);
    record->AddToIndex();
}

// A time outside 1 to UINT32_MAX becomes 0, because the cast to DWORD would wrap it: -5 would turn
// into 4294967291, a date far in the future.
CTime TimeOfRecord(const CPPItem& record)
{
    const time_t seconds = record.GetModificationTime();
    return CTime(seconds > 0 && seconds <= time_t(UINT32_MAX) ? DWORD(seconds) : 0);
}

// An empty note yields one blank, never an empty string: BuildNode takes a record without text for
// a topic, so the note would come back as the wrong kind.
std::string HandheldText(CDocData* note)
{
    std::string text = note->GetText(TF_WHOLE | TF_DISPLAY, -1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r' || text.back() == '\n' ||
                             text.back() == '\x17'))
        text.pop_back();
    return text.empty() ? std::string(" ") : text;
}

} // namespace

int GetHandheldNoteLimit() { return g_noteLimit; }

void SetHandheldNoteLimit(uint32_t protocolVersion)
{
    g_noteLimit = protocolVersion >= 3 ? kNewerConduitNoteLimit : kOlderConduitNoteLimit;
}

bool CPPLinearTree::Flatten(CPalmPilotFileData* topic)
{
    Clear();
    return topic && AddItem(topic, 0);
}

// The record is appended before the children are visited, so a parent precedes its subtree. A null
// child ends the whole listing with false and leaves the records made so far in the list.
bool CPPLinearTree::AddItem(CElementData* item, uint16_t level)
{
    if (!item) return false;
    CPPItem* record = AddNew();
    const time_t modified = time_t(item->GetModifiedTime().GetTime());
    if (const CSyncItem* sync = SyncRecordOf(item))
        record->SetSyncData(*sync, modified);
    else
        record->SetModificationTime(COleDateTime::FromTime(modified));

    std::string caption = item->GetCaption();
    if (caption.size() > kMaxCaption) caption.resize(kMaxCaption);
    record->SetCaption(caption);
    if (CDocData* note = item->AsDocument()) {
        std::string text = HandheldText(note);
        if (text.size() > kMaxText) text.resize(kMaxText);
        record->SetText(text);
    }

    record->SetLevel(level);
    record->SetTemplate(item->HasAttr(Attr::Template));
    record->SetTodo(item->HasAttr(Attr::Todo));
    record->SetReadOnly(item->HasAttr(Attr::ReadOnly));
    CCollectionData* topic = item->AsCollection();
    record->SetExpanded(topic && topic->IsExpandedInCurrentMode());
    if (item->IsSyncbase()) record->SetHistory(SyncRecordOf(item)->history);
    // The due time is shifted by kTicklerEpoch here and shifted back in BuildNode, so the two must
    // change together.
    if (CTime due; item->GetTicklerTime(due))
        record->SetTicklerBlock({uint32_t(due.GetTime() + CPPItem::kTicklerEpoch), 0});

    if (!topic) return true;
    for (int i = topic->GetChildCount(0) - 1; i >= 0; --i)
        if (!AddItem(topic->GetChildAt(i), uint16_t(level + 1))) return false;
    return true;
}

bool CPPLinearTree::BuildTree(CPalmPilotFileData* topic)
{
    // This also refuses a null topic, since IsHandheldFile is false for null.
    if (!IsHandheldFile(topic)) return false;
    if (GetCount() == 0) {
        SafeMessageBox("Unable to synchronize with an empty file. Please check that the file path is correct: " +
                           topic->GetFilePath(),
                       Msg::IconStop);
        return false;
    }
    const CPPItem& own = *GetItem(0);
    topic->SetCaption(own.GetCaption());
    // Without a root block the topic gets no record here, and BuildNode then drops the blocks of
    // direct children that are not roots themselves unless the topic already had one.
    if (own.GetSyncBlock() && own.GetSyncBlock()->IsRoot()) {
        GiveSyncRecord(topic, own, true);
        // Items inserted below with tracking off enter this index.
        SyncRecordOf(topic)->BuildIndex();
    }
    topic->SetExpanded(own.IsExpanded());
    // No increment here: BuildNode moves index past the child and its whole subtree, so each pass
    // starts at the next direct child.
    for (int index = 1; index < GetCount();) {
        // Level 0 belongs to record 0 alone; a second one fails the build, with the children
        // inserted so far left in the topic.
        if (GetItem(index)->GetLevel() == 0) return false;
        if (!BuildNode(topic, index)) return false;
    }
    // Last: inserting the children touches their topic's time.
    topic->SetModifiedTimeRaw(TimeOfRecord(own));
    return true;
}

// The subtree is the run of following records with a deeper level. With levels 0, 1, 2, 2, 1 a
// call at index 1 makes one topic, takes records 2 and 3 as its children and returns with index 4.
// A jump from level 1 to 3 still makes a direct child.
bool CPPLinearTree::BuildNode(CCollectionData* parent, int& index)
{
    const CPPItem* record = GetItem(index);
    if (!parent || !record) return false;
    const bool parentSynced = SyncRecordOf(parent) != nullptr;
    const CPPItem::CSyncBlock* block = record->GetSyncBlock();
    CElementData* item = nullptr;
    if (!record->GetText().empty()) {
        auto* note = new CDocData;
        // A record's text is plain: its control bytes of the note's own format are blanks.
        std::string text = record->GetText();
        BlankControlCharacters(text);
        note->SetText(text, false);
        if (block && parentSynced) GiveSyncRecord(note, *record, false);
        item = note;
    } else {
        auto* topic = new CCollectionData;
        // Unlike a note, a topic may start a Syncbase of its own, so a root block is enough even
        // under a parent without a sync record.
        if (block && (parentSynced || block->IsRoot())) GiveSyncRecord(topic, *record, true);
        topic->SetExpanded(record->IsExpanded());
        item = topic;
    }
    item->SetCaption(record->GetCaption());
    item->SetTemplate(record->IsTemplate());
    if (const CPPItem::CTicklerBlock* tickler = record->GetTicklerBlock()) {
        const CTime due(DWORD(tickler->due - CPPItem::kTicklerEpoch));
        item->SetTicklerTime(&due);
    }
    item->SetTodo(record->IsTodo());
    item->SetReadOnly(record->IsReadOnly());
    // Until the insertion succeeds the item belongs to this function and must be deleted here.
    // Later failures leave it alone, as it is then part of the parent's tree.
    if (parent->InsertChildWithClones(0, item) < INSERT_NO_SELECTOR_ROOM) {
        delete item;
        return false;
    }
    item->SetModifiedTimeRaw(TimeOfRecord(*record));

    const uint16_t level = record->GetLevel();
    for (++index; index < GetCount() && GetItem(index)->GetLevel() > level;) {
        CCollectionData* topic = item->AsCollection();
        // A note cannot hold children, so a deeper record after one fails the build.
        if (!topic || !BuildNode(topic, index)) return false;
    }
    // Again after the subtree, whose insertions touched it.
    item->SetModifiedTimeRaw(TimeOfRecord(*record));
    return true;
}
