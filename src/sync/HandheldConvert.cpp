// The conversion of a Syncbase into one that the handheld can hold: every item is replaced by a
// topic or a plain-text note of its kind that keeps its sync identity.

#include "sync/LinearTree.h"

#include "app/AppSettings.h"
#include "database/DatabaseData.h"
#include "database/RecordData.h"
#include "document/DocData.h"
#include "elements/ElemData.h"
#include "elements/SyncItem.h"
#include "foundation/Messages.h"
#include "foundation/WaitCursor.h"
#include "html/HtmlData.h"
#include "platform/Time.h"
#include "topics/CollData.h"

namespace {

// User-interface thread only, as every synchronisation.
std::string g_lastConverted;

// The result's length decides between topic and note in ConvertRecordForHandheld, and
// NeedsHandheldConversion measures documents by it. GetText stands in only when ExportAsText
// answers false. Trailing line ends are stripped from exported text alone, so an export of "a\r\n"
// counts as one character.
std::string PlainText(CElementData* item)
{
    if (CDocData* note = item->AsDocument()) return note->GetText(TF_WHOLE | TF_DISPLAY, -1);
    // Forms and records: their fields or cells as text.
    std::string text;
    if (!item->ExportAsText(text, 0)) return item->GetText();
    while (!text.empty() && (text.back() == '\r' || text.back() == '\n')) text.pop_back();
    return text;
}

CCollectionData* NewTopic(const std::string& caption)
{
    auto* topic = new CCollectionData;
    topic->SetCaption(caption);
    return topic;
}

// The replacement of item by its kind, not inserted and without a sync record.
CElementData* MakeReplacement(CElementData* item)
{
    // The first test that fits decides, so special kinds must stay ahead of the collection and
    // document tests below, which a page or record might also pass.
    if (CHtmlData* page = item->AsHtml()) return NewTopic(page->GetTitle() + " " + page->GetURL());
    // A database that also answers AsForm is kept out of this branch, so that it reaches its own
    // below and its records survive as children.
    if (item->AsRecord() || (item->AsForm() && !item->AsDatabase())) {
        CElementData* made = ConvertRecordForHandheld(item);
        if (made) made->SetSyncItem(nullptr);
        return made;
    }
    if (CDatabaseData* database = item->AsDatabase()) {
        // The records become the topic's children, in their order.
        CCollectionData* topic = NewTopic(item->GetCaption());
        // Counting down while inserting at 0 keeps the order: records A, B, C go in as C, B, A and
        // end up as A, B, C.
        for (int i = database->GetRecordCount() - 1; i >= 0; --i) {
            CRecordData* record = database->GetRecord(i);
            CElementData* made = record ? ConvertRecordForHandheld(record) : nullptr;
            if (!made) continue;
            // ConvertChildrenForHandheld later descends into this topic and gives up at a child
            // without a sync record, so each result needs its own copy of the record's identity.
            if (const CSyncItem* own = SyncRecordOf(record)) made->SetSyncItem(new CSyncItem(*own));
            // A result below INSERT_NO_SELECTOR_ROOM counts as a refusal, after which made still
            // belongs to this loop and must be deleted. The constant itself counts as inserted.
            if (topic->InsertChild(0, made) < INSERT_NO_SELECTOR_ROOM) delete made;
        }
        return topic;
    }
    if (CCollectionData* source = item->AsCollection()) {
        // The children that come along in the clone are still unconverted;
        // ConvertChildrenForHandheld deals with them when it descends into the replacement.
        if (item->GetTypeCode() == ET_TOPIC) return item->Clone();
        // Another topic kind: a plain topic holding copies of its children.
        CCollectionData* topic = NewTopic(item->GetCaption());
        for (int i = source->GetChildCount(0) - 1; i >= 0; --i) {
            CElementData* copy = source->GetChildAt(i)->Clone();
            if (copy && topic->InsertChild(0, copy) < INSERT_NO_SELECTOR_ROOM) delete copy;
        }
        return topic;
    }
    if (item->AsDocument() && item->GetTypeCode() == ET_NOTE) {
        auto* note = new CDocData;
        note->SetCaption(item->GetCaption());
        // Only caption and text pass into the fresh note, which is how the formatting is left
        // behind.
        note->SetText(PlainText(item), false);
        return note;
    }
    return NewTopic(item->GetCaption());
}

// What the handheld keeps of an item besides caption and text: its marks, tickler and time.
void CarryMarks(CElementData* made, CElementData* item)
{
    // Marks are only added, never cleared, and a setter runs only where made lacks the mark, as a
    // clone may already carry it.
    if (CTime due; item->GetTicklerTime(due) && !made->GetTicklerTime(due)) made->SetTicklerTime(&due);
    if (item->HasAttr(Attr::Template) && !made->HasAttr(Attr::Template)) made->SetTemplate(true);
    if (item->HasAttr(Attr::Todo) && !made->HasAttr(Attr::Todo)) made->SetTodo(true);
    if (item->HasAttr(Attr::ReadOnly) && !made->HasAttr(Attr::ReadOnly)) made->SetReadOnly(true);
}

} // namespace

// The reference is to the one shared string, so its content changes with the next child that is
// converted; copy it to keep it.
const std::string& GetLastConvertedDescription() { return g_lastConverted; }

bool IsAutoConvertToPP() { return theAppSettings.autoConvertToPP; }
void SetAutoConvertToPP(bool on) { theAppSettings.autoConvertToPP = on; }

// Puts the replacement in front of item and leaves item in place, so the caller has to remove the
// original. Null means that nothing was inserted: item is null, has no sync record or parent, or
// could not be replaced.
CElementData* ConvertForHandheld(CElementData* item)
{
    const CSyncItem* own = item ? SyncRecordOf(item) : nullptr;
    CCollectionData* parent = item ? item->GetParent() : nullptr;
    if (!own || !parent) return nullptr;
    const int index = parent->IndexOfChild(item);
    if (index < 0) return nullptr;
    CElementData* made = MakeReplacement(item);
    if (!made) return nullptr;
    CarryMarks(made, item);
    // The replacement owns a copy of the sync record, not the item's own, because the item is
    // removed later while the identity must live on.
    made->SetSyncItem(new CSyncItem(*own));
    if (parent->InsertChildWithClones(index, made) < INSERT_NO_SELECTOR_ROOM) {
        delete made;
        return nullptr;
    }
    // Comes last so that whatever time the setters and the insertion left is replaced by the
    // item's own; otherwise the conversion could pass for an edit.
    made->SetModifiedTimeRaw(item->GetModifiedTime());
    return made;
}

// A topic needs conversion only if something below it does, at any depth, so an empty topic
// answers false. Kinds that no case or test picks out answer true.
bool NeedsHandheldConversion(CElementData* item)
{
    if (!item) return false;
    switch (item->GetTypeCode()) {
    case ET_IMAGE: case ET_IMAGE_TEXT: case ET_ATTACHMENT: case ET_OLE_OBJECT: case ET_SHORTCUT:
    case ET_CALENDAR_TASK: case ET_RECORD: case ET_FILE_LINK: case ET_DIVIDER: case ET_HTML_FIELD:
        return item->AsFolderLink() != nullptr; // folder links and file managers answer 24 too
    case ET_TOPIC: {
        CCollectionData* topic = item->AsCollection();
        for (int i = 0; topic && i < topic->GetChildCount(0); ++i)
            if (NeedsHandheldConversion(topic->GetChildAt(i))) return true;
        return false;
    }
    default:
        break;
    }
    // List and check box fields are excluded here and fall through to true. The limit is
    // inclusive: a note of exactly GetHandheldNoteLimit() characters passes, one more needs
    // conversion.
    if (item->AsDocument() && !item->AsListField() && !item->AsCheckBoxField())
        return PlainText(item).size() > size_t(GetHandheldNoteLimit()) || item->HasAttr(Attr::HotSpot);
    return true;
}

// Looks up the counterpart of item in the source by sync identity, since the two are different
// objects in different trees. False covers both an unmarked counterpart and none found.
bool GetSourceTemplateMark(CElementData* source, CElementData* item)
{
    const CSyncItem* own = item ? SyncRecordOf(item) : nullptr;
    CCollectionData* base = source ? source->AsCollection() : nullptr;
    if (!own || !base || !base->IsSyncbase()) return false;
    CElementData* found = nullptr;
    if (const CSyncItem* root = SyncRecordOf(base); root->HasIndex()) {
        found = root->FindInIndex(own->id, own->syncBaseId);
    } else {
        // Without an index the tree is searched depth first. The lambda receives itself as self in
        // order to recurse, and found ends the loops at every level.
        auto walk = [&](auto&& self, CCollectionData* topic) -> void {
            for (int i = 0; !found && i < topic->GetChildCount(0); ++i) {
                CElementData* child = topic->GetChildAt(i);
                const CSyncItem* record = SyncRecordOf(child);
                if (record && record->IsSameRecord(*own))
                    found = child;
                else if (CCollectionData* inner = child->AsCollection())
                    self(self, inner);
            }
        };
        walk(walk, base);
    }
    return found && found->HasAttr(Attr::Template);
}

CElementData* ConvertRecordForHandheld(CElementData* element)
{
    if (!element || !SyncRecordOf(element)) return nullptr;
    const std::string text = PlainText(element);
    const std::string caption = element->GetDisplayCaption(-1, false);
    // The caption is not counted. If the limit were 100, a text of 100 characters would become the
    // topic "caption: text", and one of 101 a note.
    if (text.size() > size_t(GetHandheldNoteLimit())) {
        auto* note = new CDocData(*element);
        note->SetSyncItem(nullptr);
        note->SetText(text, false);
        return note;
    }
    return NewTopic(caption + ": " + text);
}

// Replaces the children in place, each level before the one below it. False can leave the topic
// half converted, so the caller must discard the whole tree, as ConvertSyncbaseForHandheld does
// with its copy.
bool ConvertChildrenForHandheld(CCollectionData* topic, CElementData* source)
{
    if (!topic || !SyncRecordOf(topic) || !source || !source->IsSyncbase()) return false;
    // Going down keeps the remaining indexes valid: the replacement for child 2 goes in at 2, the
    // original moves to 3 and is removed, and children 0 and 1 have not moved.
    for (int i = topic->GetChildCount(0) - 1; i >= 0; --i) {
        CElementData* child = topic->GetChildAt(i);
        if (!child) return false;
        // "%s: %s, size %d Bytes."
        g_lastConverted = child->GetTypeName() + ": " + child->GetCaption() + ", size " +
                          std::to_string(child->GetArchiveSize()) + " Bytes.";
        if (!SyncRecordOf(child)) return false;
        CElementData* made = ConvertForHandheld(child);
        if (!made || !SyncRecordOf(made) || !made->GetParent()) return false;
        // The mark is read from the source while child still exists, because its sync record is
        // the search key; after the removal below child must not be used.
        if (GetSourceTemplateMark(source, child)) made->SetTemplate(true);
        topic->RemoveChildWithClones(child, true);
        if (CCollectionData* inner = made->AsCollection())
            if (!ConvertChildrenForHandheld(inner, source)) return false;
    }
    return true;
}

// All work is done on a copy inserted at the syncbase's position. The original is removed only
// after full success, so a failure leaves it in the tree. Refuses to run while g_SyncTracking is
// set.
CCollectionData* ConvertSyncbaseForHandheld(CElementData* syncbase)
{
    COurWaitCursor wait;
    if (g_SyncTracking || !syncbase || !syncbase->IsSyncbase()) return nullptr;
    CCollectionData* parent = syncbase->GetParent();
    if (!parent) {
        SafeMessageBox("This command must be applied to a Syncbase.", Msg::IconStop);
        return nullptr;
    }
    auto* copy = static_cast<CCollectionData*>(syncbase->Clone());
    if (!copy) return nullptr;
    if (parent->InsertChildWithClones(parent->IndexOfChild(syncbase), copy) < INSERT_NO_SELECTOR_ROOM) {
        delete copy;
        return nullptr;
    }
    // The template marks are looked up by identity in the source: through an index, not walks.
    auto* source = static_cast<CCollectionData*>(syncbase);
    // True only if the index was built here, so an index that existed before is left alone. If
    // building fails, GetSourceTemplateMark falls back to walking the tree.
    const bool ownIndex = !SyncRecordOf(source)->HasIndex() && source->RebuildSyncIndex();
    if (!ConvertChildrenForHandheld(copy, syncbase)) {
        if (ownIndex) source->FreeSyncIndex();
        parent->RemoveChildWithClones(copy, true);
        return nullptr;
    }
    // The index must go before the syncbase does, as source is the same object and may not be used
    // after the removal.
    if (ownIndex) source->FreeSyncIndex();
    parent->RemoveChildWithClones(syncbase, true);
    return copy;
}

bool ConvertCurrentSyncbase()
{
    const CSyncItem* record = SyncRecordOf(CElementData::CurrentElement);
    CElementData* base = record ? record->GetSyncBase() : nullptr;
    if (!base) return false;
    const bool tracking = g_SyncTracking;
    // ConvertSyncbaseForHandheld refuses to run under tracking, so it is switched off for the call
    // and then put back to its former value, whether or not the conversion succeeded.
    g_SyncTracking = false;
    CCollectionData* converted = ConvertSyncbaseForHandheld(base);
    g_SyncTracking = tracking;
    return converted != nullptr;
}

void RunConvertForHandheld()
{
    if (SafeMessageBox("Conversion to Palm Organizer format will convert all data to Topics and Notes, remove font and "
                       "style information, and remove unsupported item types. This operation cannot be undone. See help "
                       "for more info. Proceed?",
                       Msg::OkCancel | Msg::IconQuestion) != Msg::IdOk)
        return;
    // When a child stops the conversion, the description added to the message names that child,
    // since it is stored before each attempt.
    if (!ConvertCurrentSyncbase())
        SafeMessageBox("An error has occured during conversion to Palm Organizer Data. " + GetLastConvertedDescription(),
                       Msg::IconStop);
}
