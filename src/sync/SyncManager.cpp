/*
 * Merges two Syncbases by building two new trees beside them and swapping these in at the end.
 * Synchronize checks and prepares the bases, Run clones each into m_work and starts an empty twin
 * in m_new, Passes walks the clones level by level and places copies into m_new, and Commit
 * updates counters and histories and replaces the originals. Items pair up by identity, that is id
 * plus syncBaseId, and a side's change is recognised by comparing an item's counters with the
 * value the other side's history holds. The index 0 stands for base A and 1 for base B throughout.
 */
#include "sync/SyncManager.h"

#include <algorithm>
#include <cstdio>

#include "app/AppSettings.h"
#include "calendar/CalData.h"
#include "calendar/CalDataTask.h"
#include "database/ColumnData.h"
#include "database/DatabaseData.h"
#include "database/DatabaseHost.h"
#include "database/RecordData.h"
#include "elements/ElemData.h"
#include "elements/SyncItem.h"
#include "forms/FormData.h"
#include "foundation/Messages.h"
#include "foundation/UtilText.h"
#include "sync/LinearTree.h"
#include "sync/SyncFormulas.h"
#include "sync/SyncLog.h"
#include "topics/CollData.h"

namespace {

// Counter given to copies that this run treats as changed. It lies above any smaller history
// value, and Commit then hands the trees to LowerSyncCounters with the base's real new counter.
constexpr uint32_t kAbove = 0xFFFFFFFFu;
// User-interface thread only, as the whole synchronisation.
bool g_running = false;
// Above 0 while the passes copy items: copied formulas keep their text.
int g_formulasHeld = 0;

// Counts rather than sets a flag, so nested holds would work, and the destructor releases the hold
// on every way out of Passes, failures included.
struct CFormulaHold {
    CFormulaHold() { ++g_formulasHeld; }
    ~CFormulaHold() { --g_formulasHeld; }
};

class CSyncDatabaseAnswer : public IDatabaseSync
{
public:
    // Answers true only inside Run's hold, not for the whole run: by the time Commit calls
    // RestoreSyncFormulas the hold is gone and the answer is false again.
    bool IsSyncbaseSyncRunning() override { return g_formulasHeld > 0; }
};

// Every database record below the topic without a sync record gets one, and every task of a
// calendar without a stamp one with an identity, so that both sides' copies pair up later.
bool GiveRecordsIdentities(CCollectionData* topic)
{
    bool given = false;
    for (int i = 0; i < topic->GetChildCount(0); ++i) {
        CElementData* child = topic->GetChild(i, 0);
        if (!child) continue;
        // Calendars and databases can be seen as collections too, so both are tested before the
        // collection branch; taken there, their tasks and records would get no identity.
        if (CCalendarData* calendar = child->AsCalendar()) {
            if (!SyncRecordOf(calendar)) continue;
            for (CTask* task : calendar->GetTaskList().Tasks())
                if (task && !task->IsEmpty() && !task->GetSyncStamp()) {
                    calendar->StampTask(task, true);
                    given = true;
                }
        } else if (CDatabaseData* database = child->AsDatabase()) {
            bool here = false;
            for (int r = 0; r < database->GetRecordCount(); ++r)
                if (CRecordData* record = database->GetRecord(r); record && !SyncRecordOf(record)) {
                    // New since the last run: it passes to the other side.
                    auto* stamp = new CSyncItem(record, false, true);
                    record->SetSyncItem(stamp);
                    stamp->TouchModified(stamp->FindRootRecord());
                    here = true;
                }
            if (here) database->SetChanged(true, false);
            given = given || here;
        } else if (CCollectionData* inner = child->AsCollection()) {
            // The recursion stands on the left of the "or" on purpose. With the operands swapped,
            // the first stamped item would short-circuit the call and leave the remaining inner
            // topics without identities.
            given = GiveRecordsIdentities(inner) || given;
        }
    }
    return given;
}

// The pattern with its first "%s" replaced by a and its second by b.
std::string Format(const std::string& pattern, const std::string& a, const std::string& b = std::string())
{
    std::string out = pattern;
    size_t at = out.find("%s");
    if (at != std::string::npos) {
        out.replace(at, 2, a);
        // The second search starts behind the inserted text, so a "%s" inside a caption is not
        // taken for a placeholder: "%s of %s" with "a%s" and "b" gives "a%s of b".
        at = out.find("%s", at + a.size());
        if (at != std::string::npos) out.replace(at, 2, b);
    }
    return out;
}

// Callers dereference the answer without a test, so the argument has to be a Syncbase or a copy
// that already carries its root record.
CSyncItem* RootOf(CCollectionData* base) { return SyncRecordOf(base); }

// A plain topic, whose children move and nest as items of their own.
bool IsSyncTopic(CElementData* item)
{
    return item && item->AsCollection() && item->GetTypeCode() == ET_TOPIC;
}

// Kinds whose children are handled as items of their own: a plain topic's children, a form's
// fields and a database's records. Every other kind moves whole.
bool IsSyncContainer(CElementData* item)
{
    if (!item || !item->AsCollection()) return false;
    const int type = item->GetTypeCode();
    return type == ET_TOPIC || type == ET_FORM || type == ET_DATABASE;
}

// A database whose records are items of their own (an external data source moves whole).
CDatabaseData* RecordHolder(CElementData* item)
{
    return item && item->GetTypeCode() == ET_DATABASE ? item->AsDatabase() : nullptr;
}

// Must be given a collection: anything that is not a database is dereferenced as one. Together
// with SyncChild it lets the passes walk records, fields and topic children in the same way.
int SyncChildCount(CElementData* item)
{
    if (CDatabaseData* database = RecordHolder(item)) return database->GetRecordCount();
    return item->AsCollection()->GetChildCount(0);
}

CElementData* SyncChild(CElementData* item, int i)
{
    if (CDatabaseData* database = RecordHolder(item)) return database->GetRecord(i);
    return item->AsCollection()->GetChild(i, 0);
}

// Detaches the item and then its whole subtree from clone groups. It is applied to the run's own
// copies, the working trees and each placed item, and not to the original bases.
void ReleaseFromCloneGroups(CElementData* item)
{
    if (item->IsClone()) item->DeClone();
    if (CCollectionData* topic = item->AsCollection())
        for (int i = 0; i < topic->GetChildCount(0); ++i)
            if (CElementData* child = topic->GetChild(i, 0)) ReleaseFromCloneGroups(child);
}

// Resets what an earlier run left on the records, which the clones carry along. A stale done flag
// would make Passes skip the item, and an item that is not placed is missing from the new base.
void ClearRunMarks(CElementData* item)
{
    if (CSyncItem* record = SyncRecordOf(item)) {
        record->done = false;
        // A root record keeps its mark; only the items below it start the run unmarked.
        if (!record->IsRoot()) record->SetMark(CSyncItem::kAdded, false);
    }
    if (CCollectionData* topic = item->AsCollection())
        for (int i = 0; i < topic->GetChildCount(0); ++i)
            if (CElementData* child = topic->GetChild(i, 0)) ClearRunMarks(child);
    if (CDatabaseData* database = RecordHolder(item)) {
        // Records answer their places from here on.
        database->RenumberRecords();
        for (int i = 0; i < database->GetRecordCount(); ++i)
            if (CRecordData* record = database->GetRecord(i)) ClearRunMarks(record);
    }
}

// Strict test: an item is not its own ancestor, and a null item has none. Callers that also accept
// the item itself compare for equality separately.
bool IsAncestorOf(CElementData* ancestor, CElementData* item)
{
    for (CElementData* p = item ? item->GetParentElement() : nullptr; p; p = p->GetParentElement())
        if (p == ancestor) return true;
    return false;
}

// Switches change tracking off for the run. The member initialisers read the two globals before
// the constructor body clears them, so the destructor puts back the values found, not simply true.
struct CRunScope {
    bool tracking = g_SyncTracking;
    bool bookkeeping = g_SyncBookkeepingOn;
    CRunScope()
    {
        g_running = true;
        g_SyncTracking = false;
        g_SyncBookkeepingOn = false;
    }
    ~CRunScope()
    {
        g_SyncTracking = tracking;
        g_SyncBookkeepingOn = bookkeeping;
        g_running = false;
    }
};

} // namespace

bool IsSyncRunning() { return g_running; }

// One static object serves all callers, so the reference stays valid for whoever installs it.
IDatabaseSync& SyncDatabaseAnswer()
{
    static CSyncDatabaseAnswer answer;
    return answer;
}

CSyncManager::CSyncManager() = default;

CSyncManager::~CSyncManager()
{
    // The new bases and working copies that were not put in place go with the manager.
    for (auto& base : m_new)
        if (base) RootOf(base.get())->FreeIndex();
    for (auto& base : m_work)
        if (base) RootOf(base.get())->FreeIndex();
}

void CSyncManager::Error(const std::string& text)
{
    // The log gets the message first and in quiet mode as well; quiet only suppresses the box.
    AppendToSyncLog(text);
    if (!quiet) SafeMessageBox(text, Msg::IconStop);
}

void CSyncManager::Status(const std::string& text)
{
    if (showStatus) showStatus(text);
}

// ---- Counterparts -------------------------------------------------------------------------------

CCollectionData* FindSyncbaseByCaption(const std::string& caption, CCollectionData* start, CCollectionData* excluded,
                                       const void* cloneKey)
{
    // Depth-first search in which the first match wins, with start itself as a candidate. The
    // excluded base is only refused as an answer, its children are still searched. A given
    // cloneKey also refuses bases of that clone group.
    if (!start) return nullptr;
    if (start->IsSyncbase() && start != excluded && EqualsByUpperChar(start->GetCaption(), caption) &&
        (!cloneKey || start->GetCloneKey() != cloneKey))
        return start;
    for (int i = 0; i < start->GetChildCount(0); ++i) {
        CElementData* child = start->GetChild(i, 0);
        CCollectionData* topic = child ? child->AsCollection() : nullptr;
        if (!topic || child->AsCalendar()) continue;
        if (CCollectionData* found = FindSyncbaseByCaption(caption, topic, excluded, cloneKey)) return found;
    }
    return nullptr;
}

CCollectionData* FindCounterpartSyncbase(CCollectionData* base, CCollectionData* start)
{
    // Passes the base and its clone key as exclusions, so neither the base nor one of its clones
    // is offered as its own partner.
    return FindSyncbaseByCaption(base->GetCaption(), start, base, base->GetCloneKey());
}

CCollectionData* FindSyncbaseById(CCollectionData* start, uint32_t baseId)
{
    if (!start) return nullptr;
    // The root record is read only after IsSyncbase has answered true, since a plain topic may
    // have no record to dereference.
    if (start->IsSyncbase() && RootOf(start)->syncBaseId == baseId) return start;
    for (int i = 0; i < start->GetChildCount(0); ++i) {
        CElementData* child = start->GetChild(i, 0);
        CCollectionData* topic = child ? child->AsCollection() : nullptr;
        if (!topic) continue;
        if (CCollectionData* found = FindSyncbaseById(topic, baseId)) return found;
    }
    return nullptr;
}

bool CSyncManager::SyncCurrentSyncbase()
{
    // Works from whatever element is current, at any depth: its sync record leads to the Syncbase
    // around it. Without a current record or a surrounding base the answer is false and nothing
    // runs.
    const CSyncItem* record = SyncRecordOf(CElementData::CurrentElement);
    CElementData* base = record ? record->GetSyncBase() : nullptr;
    return base && base->AsCollection() && SyncWithCounterpart(base->AsCollection());
}

bool CSyncManager::SyncWithCounterpart(CCollectionData* base)
{
    if (!base || !base->IsSyncbase()) return false;
    // Climbs to the topmost collection first, so the partner may lie anywhere in the tree and not
    // only near the base.
    CCollectionData* top = base;
    while (CCollectionData* parent = top->GetParent()) top = parent;
    if (CCollectionData* found = FindCounterpartSyncbase(base, top)) return Synchronize(base, found);
    // For this caption alone a missing partner is created, when createPopc allows it. The new,
    // still empty base goes through a normal run and receives the contents that way.
    if (base->GetCaption() == "POPC" && createPopc) {
        auto* popc = new CCollectionData;
        popc->SetCaption("POPC");
        // Answers below INSERT_NO_SELECTOR_ROOM are refusals. The tree has not taken the topic
        // then, so it is deleted here.
        if (top->AppendChild(popc) < INSERT_NO_SELECTOR_ROOM) {
            delete popc;
            return false;
        }
        if (!popc->CreateSyncBase()) return false;
        return Synchronize(base, popc);
    }
    const std::string text = "Error. A Syncbase with the same caption was not found: " + base->GetCaption();
    if (!quiet) SafeMessageBox(text, Msg::IconStop);
    return false;
}

// ---- History ------------------------------------------------------------------------------------

bool CSyncManager::ValidateHistory(CCollectionData* x, CCollectionData* y)
{
    if (!x || !y || !x->IsSyncbase() || !y->IsSyncbase()) return false;
    const CSyncItem* rx = RootOf(x);
    const CSyncItem* ry = RootOf(y);
    // hx is the counter of y as x last recorded it, hy the counter of x as y recorded it. The
    // crossing matters in each comparison below.
    uint32_t hx = 0, hy = 0;
    const bool hasX = rx->FindHistoryEntry(ry->syncBaseId, hx);
    const bool hasY = ry->FindHistoryEntry(rx->syncBaseId, hy);
    // Two bases that have never met hold no entries for each other, which is a valid start.
    if (!hasX && !hasY) return true;
    if (hasX && hasY) {
        // A base cannot be behind what its partner has already seen of it. If x stands at 7 while
        // y recorded 9 for it, the histories contradict each other and the check fails; 9 or more
        // would pass.
        if (rx->modCounter >= hy && ry->modCounter >= hx) return true;
        Error(Format("Synchronization Error. Sync history information is corrupted or wrong: \"%s\". Please, apply Tools | "
                     "Sync | Clear Sync Info to \"%s\" Syncbase",
                     x->GetCaption(), x->GetCaption()));
        return false;
    }
    Error(Format("SYNC Error. Sync history information is lost: \"%s\".Please, apply Tools | Sync | Clear Sync Info to "
                 "both Vorevediv",
                 x->GetCaption()));
    return false;
}

bool CSyncManager::NeedsSync(CCollectionData* x, CCollectionData* y)
{
    if (!x || !y || !x->IsSyncbase() || !y->IsSyncbase()) return false;
    const CSyncItem* rx = RootOf(x);
    const CSyncItem* ry = RootOf(y);
    uint32_t hx = 0, hy = 0;
    // A missing entry on either side means no finished run can be relied on, so a run is needed
    // whatever the counters say.
    if (!rx->FindHistoryEntry(ry->syncBaseId, hx) || !ry->FindHistoryEntry(rx->syncBaseId, hy)) return true;
    uint32_t maxX = 0, maxY = 0;
    if (!x->GetMaxSyncCounter(maxX) || !y->GetMaxSyncCounter(maxY)) return false;
    // Compares the highest counter on each side with what the partner recorded: with hy at 12, a
    // maximum of 13 in x means an unseen change, while 12 means none.
    if (hy < maxX || hx < maxY) return true;
    uint32_t sumX = 0, sumY = 0;
    if (!x->SumSyncIds(sumX) || !y->SumSyncIds(sumY)) return false;
    // Counters alone do not show an item that is simply gone, since nothing is left to carry a
    // higher value. Differing id sums reveal that the two sets differ.
    return sumX != sumY;
}

bool CSyncManager::ModifiedSince(const CSyncItem& record, int ownSide) const
{
    // Reads the histories from the working copies' roots, which stand for the state at the start
    // of the run. The other side's entry for this side is the last counter it saw: with 12 seen,
    // an item at 12 is unchanged and one at 13 is modified.
    const CSyncItem* own = RootOf(m_work[ownSide].get());
    const CSyncItem* other = RootOf(m_work[1 - ownSide].get());
    uint32_t seen = 0;
    // Without a usable entry everything counts as modified. That way the run can copy an item once
    // too often, but does not read it as deleted on the other side.
    if (m_ignoreEntry[1 - ownSide] || !other->FindHistoryEntry(own->syncBaseId, seen)) return true;
    return seen < record.modCounter;
}

bool CSyncManager::MovedSince(const CSyncItem& record, int ownSide) const
{
    const CSyncItem* own = RootOf(m_work[ownSide].get());
    const CSyncItem* other = RootOf(m_work[1 - ownSide].get());
    uint32_t seen = 0;
    // The opposite default from ModifiedSince: without history the item counts as modified
    // already, so no move is reported on top of it.
    if (m_ignoreEntry[1 - ownSide] || !other->FindHistoryEntry(own->syncBaseId, seen)) return false;
    return seen < record.moveCounter;
}

bool CSyncManager::ApprovalFor(int side) const
{
    // Side 0 has its own approval setting in handheld mode; side 1, and both sides of other runs,
    // follow the program setting.
    if (side == 0 && handheldMode) return approvalA;
    return theAppSettings.syncApprovalMode != 0;
}

// ---- Duplicates ---------------------------------------------------------------------------------

bool CSyncManager::VisitForDuplicates(CElementData* item)
{
    CSyncItem* record = SyncRecordOf(item);
    if (!record) return false;
    // The base id fills the upper 32 bits and the item id the lower: base 2 with id 5 gives
    // 0x0000000200000005. The widening comes before the shift, which on a 32-bit value would be
    // undefined.
    const uint64_t key = uint64_t(record->syncBaseId) << 32 | record->id;
    if (m_seen.insert(key).second) {
        m_seenItems.push_back(item);
        return true;
    }
    // A linear search, but it runs only once a repeated key has turned up; for unique items the
    // set alone decides.
    auto seen = std::find_if(m_seenItems.begin(), m_seenItems.end(), [record](CElementData* e) {
        const CSyncItem* r = SyncRecordOf(e);
        return r && r->IsSameRecord(*record);
    });
    duplicatesFound = true;
    // Both holders of the identity are marked for the filter view, the one just visited and the
    // one met earlier if it was found.
    for (CElementData* marked : {item, seen == m_seenItems.end() ? nullptr : *seen}) {
        if (!marked) continue;
        marked->SetFilterMark(true);
        // Its ancestors up to the first one marked show it, expanded in filter mode.
        for (CElementData* p = marked->GetParentElement(); p && !p->IsFilterMarked(); p = p->GetParentElement()) {
            p->SetFilterMark(true);
            if (CCollectionData* topic = p->AsCollection())
                topic->SetDisplayState(topic->GetDisplayState() | CCollectionData::DS_EXPANDED_FILTER);
        }
    }
    if (correctDuplicates && seen != m_seenItems.end()) {
        // The item met first gets the new identity, and the one being visited keeps the old.
        CSyncItem* first = SyncRecordOf(*seen);
        first->AssignNewID();
        // As a new item it passes to the other side; unchanged it would count as deleted there.
        first->TouchModified(first->FindRootRecord());
        m_seen.insert(uint64_t(first->syncBaseId) << 32 | first->id);
        ++corrected;
    }
    return true;
}

bool CSyncManager::TestSyncbase(CCollectionData* base)
{
    Status("Testing Syncbase...");
    corrected = 0;
    duplicatesFound = false;
    // Cleared before and after the visit: before, so the other base's keys are not taken for
    // duplicates, and after, so no element pointers outlive the test.
    m_seen.clear();
    m_seenItems.clear();
    base->VisitSync([this](CElementData* item) { return VisitForDuplicates(item); });
    m_seen.clear();
    m_seenItems.clear();
    // Duplicates end the attempt even when they were corrected. The caller stops, and the next run
    // starts with the new identities in place.
    if (!duplicatesFound) return true;
    char number[16];
    std::snprintf(number, sizeof number, "%d", corrected);
    Error(Format("Warning! Found duplicate sync items in \"%s\" Syncbase. Corrected:%s. Apply synchronization with the "
                 "base again.",
                 base->GetCaption(), number));
    return false;
}

// ---- The run ------------------------------------------------------------------------------------

bool CSyncManager::Synchronize(CCollectionData* a, CCollectionData* b)
{
    // g_running keeps a second run from starting inside the first, for example from a callback. A
    // base cannot be merged with itself either, as there would be no two sides to compare.
    if (g_running || !a || !b || !a->IsSyncbase() || !b->IsSyncbase() || a == b) return false;
    if (a->IsReadOnly(!quiet) || b->IsReadOnly(!quiet)) return false;
    // The hook is optional, but when set it must succeed. This comes before the first step that
    // alters the bases.
    if (saveFiles && !saveFiles()) {
        AppendToSyncLog("The data files could not be saved before synchronization.");
        return false;
    }
    m_a = a;
    m_b = b;
    // The results start as the bases themselves, so they point to something in the tree even when
    // the run stops early or finds nothing to do.
    resultA = a;
    resultB = b;
    changed = false;

    // A history the other side never reached (a torn commit or a restored backup) or that only
    // one side still has: the run treats it as absent, so that nothing is lost.
    {
        const CSyncItem* ra = RootOf(a);
        const CSyncItem* rb = RootOf(b);
        uint32_t ha = 0, hb = 0;
        const bool hasA = ra->FindHistoryEntry(rb->syncBaseId, ha);
        const bool hasB = rb->FindHistoryEntry(ra->syncBaseId, hb);
        // Index 0 judges A's entry about B. If A recorded 40 for B and B stands only at 35, the
        // entry is ignored, and ModifiedSince then reports each of B's items as changed instead of
        // comparing against 40.
        m_ignoreEntry[0] = hasA && (ha > rb->modCounter || !hasB);
        m_ignoreEntry[1] = hasB && (hb > ra->modCounter || !hasA);
        if (hasA && hasB && (m_ignoreEntry[0] || m_ignoreEntry[1]))
            AppendToSyncLog("Sync history of \"" + a->GetCaption() +
                            "\" names a generation the other Syncbase never reached; the run treats it as absent.");
        else if (hasA != hasB)
            AppendToSyncLog("Sync history of \"" + a->GetCaption() +
                            "\" is held by one Syncbase only; the run treats it as absent.");
    }
    for (CCollectionData* base : {a, b}) {
        if (!base->HasUnsyncableItems()) continue;
        // Asked in quiet mode too, because the removal is made in the original base and not in a
        // copy. Any answer but OK ends the run.
        const std::string question = Format("The \"%s\" Syncbase contains unsupported items - File-Topic, File Link or File "
                                            "Manager. Such items will be deleted before synchronization. Proceed?",
                                            base->GetCaption());
        if (SafeMessageBox(question, Msg::OkCancel | Msg::IconQuestion) != Msg::IdOk) return false;
        base->RemoveUnsyncableItems();
    }
    // Must precede both the duplicate test and the cloning in Run: identities given to the
    // originals are then checked and carried into the copies.
    for (CCollectionData* base : {a, b}) GiveRecordsIdentities(base);
    if (!TestSyncbase(a) || !TestSyncbase(b)) return false;
    if (endCaptionEdit) endCaptionEdit();
    for (CCollectionData* base : {a, b}) {
        if (collapse)
            collapse(base);
        else if (base->IsExpanded())
            base->SetExpanded(false);
    }
    // With equal base ids neither the history entries nor the items' identities could tell the two
    // sides apart.
    if (RootOf(a)->syncBaseId == RootOf(b)->syncBaseId) {
        Error(Format("The %s Syncbase was not properly prepared for synchronizing. Please apply this command to your "
                     "syncbase: Tools | Sync | Clear Sync Info.",
                     a->GetTitle()));
        return false;
    }

    // From here on edits are not tracked, including those made by the handheld conversion. The
    // scope restores the flags on each return below.
    CRunScope scope;
    if (handheldMode && !ConvertForHandheldRun()) return false;
    bool ok = Run();
    // Both trees go on success and failure alike. After a commit that replaced the bases, m_new is
    // already empty, because Commit released its trees into the parents.
    for (int k = 0; k < 2; ++k) {
        if (m_work[k]) RootOf(m_work[k].get())->FreeIndex();
        m_work[k].reset();
        if (m_new[k]) RootOf(m_new[k].get())->FreeIndex();
        m_new[k].reset();
    }
    return ok;
}

bool CSyncManager::ConvertForHandheldRun()
{
    // Both sides are examined before either is converted, so a run that needs nothing leaves here
    // at once and a refused conversion has altered neither.
    const bool needs[2] = {NeedsHandheldConversion(m_a), NeedsHandheldConversion(m_b)};
    if (!needs[0] && !needs[1]) return true;
    const std::string caption = m_a->GetTitle();
    if (!IsAutoConvertToPP()) {
        const std::string text = Format("Syncbase %s contains data which has to be converted into Palm-compatible format "
                                        "before synchronization with the Palm Organizer. Please choose Tools | Sync | "
                                        "Convert to Palm Org format or enable Tools | Options | Synchronization | At time "
                                        "of sync, convert data to Palm compatibility...",
                                        caption);
        SafeMessageBox(text, Msg::IconStop); // shown in quiet mode too
        AppendToSyncLog(text);
        return false;
    }
    const char* const sides[2] = {"PO", "PC"};
    // Holds the addresses of the member pointers, so a converted base takes the place of m_a or
    // m_b and the run continues with it.
    CCollectionData** bases[2] = {&m_a, &m_b};
    for (int k = 0; k < 2; ++k) {
        if (!needs[k]) continue;
        CCollectionData* converted = ConvertSyncbaseForHandheld(*bases[k]);
        if (!converted) {
            Error(Format("An error has occured during conversion of \"%s\"(%s side) to Palm Organizer Data.", caption,
                         sides[k]) +
                  " " + GetLastConvertedDescription());
            return false;
        }
        *bases[k] = converted;
    }
    // The results follow the converted bases here, since Commit does not set them again when it
    // finds no changes.
    resultA = m_a;
    resultB = m_b;
    return true;
}

bool CSyncManager::Run()
{
    // From here to Commit the run works on copies. A failure or abort in the passes can therefore
    // drop them and leave both bases' contents as they were.
    CCollectionData* bases[2] = {m_a, m_b};
    for (int k = 0; k < 2; ++k) {
        CElementData* copy = bases[k]->Clone();
        CElementData* empty = bases[k]->CreateSameType();
        if (!copy || !empty || !copy->AsCollection() || !empty->AsCollection()) {
            // One of the two may have been made before the other failed. Neither has an owner yet,
            // so both are deleted here, and deleting null does nothing.
            delete copy;
            delete empty;
            return false;
        }
        m_work[k].reset(copy->AsCollection());
        m_new[k].reset(empty->AsCollection());
        // The new root starts with the old one's identity, counter and history; Commit counts on
        // from these values.
        m_new[k]->SetSyncItem(new CSyncItem(*RootOf(bases[k])));
        ReleaseFromCloneGroups(m_work[k].get());
        ReleaseFromCloneGroups(m_new[k].get());
    }
    {
        // The inner block ends the hold before Commit runs, which restores the copied formulas.
        CFormulaHold hold;
        if (!Passes()) return false;
    }
    return Commit();
}

// Gathers the items exactly at one level, entering only kinds whose children are items of their
// own. Level 1 gives the base's direct children, level 2 what lies in their topics, forms and
// databases. The list stays valid during the pass because placement writes to m_new, not to the
// walked tree.
void CSyncManager::CollectLevel(CElementData* item, int depth, int level, std::vector<CElementData*>& out)
{
    for (int i = 0; i < SyncChildCount(item); ++i) {
        CElementData* child = SyncChild(item, i);
        if (!child) continue;
        if (depth == level)
            out.push_back(child);
        else if (IsSyncContainer(child))
            CollectLevel(child, depth + 1, level, out);
    }
}

bool CSyncManager::Passes()
{
    // The marks are cleared before the passes rely on them, and the indexes are built for all four
    // trees so that FindByIdentity can look items up instead of searching.
    for (int k = 0; k < 2; ++k) {
        ClearRunMarks(m_work[k].get());
        m_work[k]->RebuildSyncIndex();
        m_new[k]->RebuildSyncIndex();
    }
    m_total = 0;
    // -1 means no earlier round, so the first round cannot be mistaken for one without progress.
    int previousDeferred = -1;
    // Each round goes down both trees together, one level at a time, so parents are normally in
    // the new trees before their children look for them. Items still waiting for a parent are
    // tried again in the next round.
    for (;;) {
        m_anotherRound = false;
        int deferred = 0;
        for (m_level = 1;; ++m_level) {
            bool found = false;
            // A's items of a level come before B's. In a conflict met at the same level, A's
            // version is thus the one handled as x.
            for (int direction = 0; direction < 2; ++direction) {
                m_own = direction;
                m_other = 1 - direction;
                std::vector<CElementData*> list;
                CollectLevel(m_work[m_own].get(), 1, m_level, list);
                found = found || !list.empty();
                for (CElementData* item : list) {
                    CSyncItem* record = SyncRecordOf(item);
                    if (!record) return false;
                    // Skips what an earlier round has settled or what was settled from the other
                    // side as a counterpart.
                    if (!record->done) {
                        const EResult result = HandleItem(item);
                        if (result == Failed) {
                            Error(Format("Internal error #001 occured during synchronization of:\"%s\"", item->GetCaption()));
                            return false;
                        }
                        // A deferred item keeps done unset, which is what brings it back in the
                        // next round. Handled counts as done although nothing may have been
                        // placed.
                        if (result == Deferred)
                            ++deferred;
                        else
                            record->done = true;
                        // Stopping here is possible at any item, as Run then returns without
                        // reaching Commit.
                        if (abortRequested && abortRequested()) return false;
                    }
                    ++m_total;
                    char progress[64];
                    std::snprintf(progress, sizeof progress, ", level:%d, total:%d", m_level, m_total);
                    Status(title + progress);
                }
            }
            // A level empty on both sides ends the descent; one side alone may be deeper than the
            // other.
            if (!found) break;
        }
        if (!m_anotherRound) return true;
        // The number of deferred items has to fall each round: 5 and then 3 goes on, 5 and then 5
        // ends with the error. Without this the loop could run forever on items whose parents
        // never appear.
        if (previousDeferred >= 0 && deferred >= previousDeferred) {
            Error("Internal error #002 occured during synchronization");
            return false;
        }
        previousDeferred = deferred;
    }
}

// ---- Decisions ----------------------------------------------------------------------------------

CElementData* CSyncManager::FindByIdentity(CCollectionData* base, uint32_t id, uint32_t baseId)
{
    CSyncItem* root = RootOf(base);
    // Uses the root's index where one exists and searches the tree otherwise. On the index path
    // the base itself is not an answer, as only items below it are sought.
    if (root && root->HasIndex()) {
        CElementData* found = root->FindInIndex(id, baseId);
        return found && found != base ? found : nullptr;
    }
    return base->FindBySyncId(id, baseId);
}

CElementData* CSyncManager::CounterpartIn(int side, CElementData* item)
{
    const CSyncItem* record = SyncRecordOf(item);
    if (!record) return nullptr;
    CElementData* found = FindByIdentity(m_work[side].get(), record->id, record->syncBaseId);
    return found && SyncRecordOf(found) ? found : nullptr;
}

// A container also counts as changed when something below it does. A topic deleted on one side is
// thus kept if the other side edited an item inside it.
bool CSyncManager::IsNewOrChanged(CElementData* item, int ownSide)
{
    const CSyncItem* record = SyncRecordOf(item);
    if (!record) return false;
    if (ModifiedSince(*record, ownSide) || MovedSince(*record, ownSide)) return true;
    if (!IsSyncContainer(item)) return false;
    for (int i = 0; i < SyncChildCount(item); ++i)
        if (CElementData* child = SyncChild(item, i); child && IsNewOrChanged(child, ownSide)) return true;
    return false;
}

CSyncManager::EResult CSyncManager::HandleItem(CElementData* x)
{
    CElementData* c = CounterpartIn(m_other, x);
    // A counterpart marked for deletion is treated as missing but passed along, so HandleUnmatched
    // can pair it again if x turns out to be changed.
    if (!c || SyncRecordOf(c)->HasMark(CSyncItem::kDeletionPending)) return HandleUnmatched(x, c);
    return HandleMatched(x, c);
}

CSyncManager::EResult CSyncManager::HandleUnmatched(CElementData* x, CElementData* c)
{
    changed = true;
    // The counters separate new from deleted. If the other side last saw counter 20, an item at 21
    // is new or edited since and goes to both trees; one at 18 was known there, so its absence
    // means it was deleted.
    if (IsNewOrChanged(x, m_own)) {
        if (c) return HandleMatched(x, c);
        CElementData* inOwn = nullptr;
        CElementData* inOther = nullptr;
        const EResult a = PlaceItem(x, m_own, x, &inOwn);
        if (a == Failed) return Failed;
        const EResult b = PlaceItem(x, m_other, x, &inOther);
        // Both trees must agree. An item placed in one and deferred in the other would be placed
        // twice in the next round.
        if (b == Failed || (a == Deferred) != (b == Deferred)) return Failed;
        if (a == Deferred) return Deferred;
        // The copy on the other side is made to look freshly changed, with no move of its own, and
        // is marked as added only where that side asks for approval.
        if (CSyncItem* record = SyncRecordOf(inOther)) {
            record->SetMark(CSyncItem::kAdded, ApprovalFor(m_other));
            record->modCounter = kAbove;
            record->moveCounter = 0;
        }
        return Placed;
    }
    // Unchanged here since the other side last saw it: the other side deleted it.
    if (!ApprovalFor(m_own)) return Handled;
    // Reached only with approval on: the item stays on its own side and is marked as pending
    // deletion. Without approval the return above places it nowhere, and being absent from the new
    // tree is the deletion.
    CElementData* kept = nullptr;
    const EResult a = PlaceItem(x, m_own, x, &kept);
    if (a != Placed) return a;
    if (CSyncItem* record = SyncRecordOf(kept)) record->SetMark(CSyncItem::kDeletionPending, true);
    if (c) SyncRecordOf(c)->done = true;
    return Handled;
}

CSyncManager::EResult CSyncManager::HandleMatched(CElementData* x, CElementData* c)
{
    CSyncItem* rx = SyncRecordOf(x);
    CSyncItem* rc = SyncRecordOf(c);
    // Both sides are judged separately for content and place; the comparisons below then cancel
    // flags for differences that do not really exist.
    bool xmod = ModifiedSince(*rx, m_own);
    bool xmov = MovedSince(*rx, m_own);
    bool cmod = ModifiedSince(*rc, m_other);
    bool cmov = MovedSince(*rc, m_other);
    CCalendarData* calendar = x->AsCalendar();
    if (calendar && c->AsCalendar() && x->IsSyncEqual(c)) {
        // Tasks are merged one by one, before either copy is placed: a calendar whose own
        // settings agree counts as unchanged in content, whatever its tasks.
        if (calendar->SyncTasksWith(*c->AsCalendar())) changed = true;
        xmod = cmod = false;
        // Equal content alone does not cancel a move: the move flags fall only when both copies
        // also stand in the same place.
        if (x->IsSyncSamePlace(c)) xmov = cmov = false;
    } else if (x->CompareForSync(c) == 0) {
        xmod = cmod = false;
        if (x->IsSyncSamePlace(c)) xmov = cmov = false;
    }
    if (!xmod && !xmov && !cmod && !cmov) return HandleUnchanged(x, c);
    // Two edits or two moves are ambiguous in their own respect. An edit on one side with a move
    // on the other marks both: xmod with cmov sets ambiguousMod and ambiguousMove.
    bool ambiguousMod = xmod && cmod;
    bool ambiguousMove = xmov && cmov;
    if ((xmod && cmov) || (cmod && xmov)) ambiguousMod = ambiguousMove = true;
    if (ambiguousMod || ambiguousMove) {
        rx->SetAmbiguity(ambiguousMod, ambiguousMove);
        rc->SetAmbiguity(ambiguousMod, ambiguousMove);
    }
    changed = true;
    // x changed, so it is the source here, and a change in c as well makes it a conflict. If only
    // c changed, x is finished with nothing placed, and c's own visit as the source fills both
    // trees.
    if (xmod || xmov) return HandleSourceWins(x, c, xmod, xmov, cmod || cmov);
    if (IsSyncTopic(x))
        if (CElementData* t = FindMoveCycle(x, c)) return HandleMoveCycle(x, c, t);
    return Handled;
}

CSyncManager::EResult CSyncManager::HandleUnchanged(CElementData* x, CElementData* c)
{
    // A calendar's tasks were merged when it was matched.
    if (x->AsCalendar() && !c->AsCalendar()) return Failed;
    // Each side keeps its own copy, but both are placed by x's position, so parent and order come
    // out the same in both trees.
    const EResult a = PlaceItem(x, m_own, x);
    if (a == Failed) return Failed;
    const EResult b = PlaceItem(c, m_other, x);
    if (b == Failed || (a == Deferred) != (b == Deferred)) return Failed;
    if (a == Deferred) return Deferred;
    // Without this, c's own visit in the other direction would place the pair a second time.
    SyncRecordOf(c)->done = true;
    return Placed;
}

CSyncManager::EResult CSyncManager::HandleSourceWins(CElementData* x, CElementData* c, bool xmod, bool xmov,
                                                     bool conflict)
{
    CSyncItem* rx = SyncRecordOf(x);
    CSyncItem* rc = SyncRecordOf(c);
    // Cycles are dealt with before any identity changes, because the search finds counterparts by
    // identity.
    if (IsSyncTopic(x))
        if (CElementData* t = FindMoveCycle(x, c)) return HandleMoveCycle(x, c, t);
    if (conflict) {
        // In a conflict x becomes a new item and both versions survive. c keeps the old identity
        // and no longer finds a partner for it, so its own visit treats it as unmatched and
        // changed and places it in both trees.
        rx->AssignNewID();
        rx->modCounter = kAbove;
        // A database's columns and records are its content: the new version gets its own, so
        // that each version keeps its records in its own columns and no identity is held twice.
        if (CDatabaseData* database = RecordHolder(x)) {
            for (int i = 0; i < database->GetColumnCount(); ++i)
                if (CSyncItem* column = SyncRecordOf(database->GetColumn(i))) column->AssignNewID();
            for (int i = 0; i < database->GetRecordCount(); ++i)
                if (CSyncItem* record = SyncRecordOf(database->GetRecord(i))) {
                    record->AssignNewID();
                    record->modCounter = kAbove;
                }
        }
    }
    // Only the aspect that changed gets the high counter; the other keeps c's value. For a mere
    // edit the content counter is kAbove and the move counter is c's.
    const uint32_t modCounter = xmod ? kAbove : rc->modCounter;
    const uint32_t moveCounter = xmov ? kAbove : rc->moveCounter;
    const EResult a = PlaceItem(x, m_own, x);
    if (a == Failed) return Failed;
    CElementData* made = nullptr;
    // After a pure move the other side keeps its own content and only takes x's position. In the
    // remaining cases x itself is copied over.
    const EResult b = (!conflict && xmov && !xmod) ? PlaceItem(c, m_other, x, &made) : PlaceItem(x, m_other, x, &made);
    if (b == Failed || (a == Deferred) != (b == Deferred)) return Failed;
    if (b == Deferred) return Deferred;
    // In a conflict c stays open on purpose, as it still has to be placed as the second version.
    if (!conflict) rc->done = true;
    if (CSyncItem* record = SyncRecordOf(made)) {
        record->SetMark(CSyncItem::kAdded, ApprovalFor(m_other));
        record->modCounter = conflict ? kAbove : modCounter;
        record->moveCounter = conflict ? kAbove : moveCounter;
    }
    return Placed;
}

CSyncManager::EResult CSyncManager::HandleMoveCycle(CElementData* x, CElementData* c, CElementData* t)
{
    // Looked up before AssignNewID: once t has its new identity, its counterpart could no longer
    // be found by it.
    CElementData* tOther = CounterpartIn(m_other, t);
    if (!tOther || !tOther->AsCollection()) return Failed;
    CSyncItem* rx = SyncRecordOf(x);
    CSyncItem* rt = SyncRecordOf(t);
    // New identities for x and for the topic closing the cycle separate this side's nesting from
    // the other's. Both arrangements can then be placed as different items instead of each waiting
    // for the other as parent.
    rx->AssignNewID();
    rx->modCounter = kAbove;
    if (t != x) {
        rt->AssignNewID();
        rt->modCounter = kAbove;
    }
    for (CElementData* e : {x, c, t, tOther}) SyncRecordOf(e)->SetMark(CSyncItem::kAmbiguousMove, true);
    CElementData* inOwn = nullptr;
    CElementData* inOther = nullptr;
    const EResult a = PlaceItem(x, m_own, x, &inOwn);
    if (a == Failed) return Failed;
    const EResult b = PlaceItem(x, m_other, x, &inOther);
    if (b == Failed || (a == Deferred) != (b == Deferred)) return Failed;
    if (a == Deferred) return Deferred;
    if (CSyncItem* record = SyncRecordOf(inOwn)) record->SetMark(CSyncItem::kAmbiguousMove, true);
    if (CSyncItem* record = SyncRecordOf(inOther)) {
        record->SetMark(CSyncItem::kAmbiguousMove, true);
        record->SetMark(CSyncItem::kAdded, ApprovalFor(m_other));
    }
    return Placed;
}

// Searches x and the topics below it for one whose counterpart contains c. If this side has Q
// inside P and the other P inside Q, then starting at P the child Q is found, because the other
// side's Q is an ancestor of its P.
CElementData* CSyncManager::FindMoveCycle(CElementData* topic, CElementData* counterpart)
{
    CElementData* other = CounterpartIn(m_other, topic);
    if (other && IsAncestorOf(other, counterpart)) return topic;
    CCollectionData* t = topic->AsCollection();
    for (int i = 0; i < t->GetChildCount(0); ++i) {
        CElementData* child = t->GetChild(i, 0);
        if (!IsSyncTopic(child)) continue;
        if (CElementData* found = FindMoveCycle(child, counterpart)) return found;
    }
    return nullptr;
}

// ---- Placement ----------------------------------------------------------------------------------

CCollectionData* CSyncManager::FindTargetParent(CElementData* position, int side)
{
    // Picks the place in the new tree from the position item and not from the item being placed.
    // PlaceItem has already made sure that the parent carries a sync record.
    CElementData* parent = position->GetParentElement();
    const CSyncItem* parentRecord = SyncRecordOf(parent);
    if (parentRecord->IsRoot()) return m_new[side].get();
    // The working copy that does not hold the position item.
    const int holder = IsAncestorOf(m_work[0].get(), position) ? 0 : 1;
    // The same item on the other side, which may lie under a different parent and then offers a
    // second candidate.
    CElementData* q = CounterpartIn(1 - holder, position);
    auto inNew = [this](int k, const CSyncItem* record) -> CCollectionData* {
        CElementData* found = FindByIdentity(m_new[k].get(), record->id, record->syncBaseId);
        return found ? found->AsCollection() : nullptr;
    };
    if (!q || SyncRecordOf(q)->HasMark(CSyncItem::kDeletionPending)) return inNew(side, parentRecord);
    // The parent must already exist in both new trees, so that placing for side 0 and for side 1
    // chooses the same one. Otherwise the counterpart's parent is tried by the same rule.
    if (inNew(0, parentRecord) && inNew(1, parentRecord)) return inNew(side, parentRecord);
    const CSyncItem* qParent = SyncRecordOf(q->GetParentElement());
    if (!qParent) return nullptr;
    if (qParent->IsRoot()) return m_new[side].get();
    if (inNew(0, qParent) && inNew(1, qParent)) return inNew(side, qParent);
    // Neither parent is ready. PlaceItem turns the null into Deferred and asks for another round.
    return nullptr;
}

CSyncManager::EResult CSyncManager::PlaceItem(CElementData* r, int side, CElementData* position, CElementData** made)
{
    // Cleared first, so a caller reading it after a deferral or failure finds null.
    if (made) *made = nullptr;
    CSyncItem* record = SyncRecordOf(r);
    if (!record || !position || !SyncRecordOf(position->GetParentElement())) return Failed;
    CCollectionData* target = FindTargetParent(position, side);
    if (!target) {
        // Another round is always asked for: an item left unplaced would be lost. A round that
        // places nothing more ends the run instead (internal error #002).
        m_lastDeferred = r;
        m_anotherRound = true;
        return Deferred;
    }
    // The index comes from position as well, which can be the counterpart of r rather than r
    // itself.
    const int index = position->GetIndexInParent();
    if (r->AsRecord()) return PlaceRecord(r, target, index, made);
    CElementData* copy = nullptr;
    // Containers are copied as shells, because Passes visits their contents one level further
    // down; copied with their contents, these would appear twice. Other kinds are cloned whole.
    if (CDatabaseData* database = RecordHolder(r)) {
        // Settings and columns; the records follow as items of their own.
        copy = database->CreateSameType();
        if (copy) {
            copy->SetSyncItem(new CSyncItem(*record));
            copy->AsDatabase()->SetPrintWithoutFirstColumn(database->GetPrintWithoutFirstColumn());
        }
    } else if (r->GetTypeCode() == ET_FORM) {
        // The fields follow as items of their own.
        copy = r->Clone();
        if (CCollectionData* form = copy ? copy->AsCollection() : nullptr)
            while (form->GetChildCount(0) > 0) form->RemoveChild(form->GetChild(form->GetChildCount(0) - 1, 0), true);
    } else if (IsSyncTopic(r)) {
        // CreateSameType gives no sync record to rely on, so the source's is copied onto the
        // shell. Later levels find it as a parent by that identity.
        copy = r->CreateSameType();
        if (copy) copy->SetSyncItem(new CSyncItem(*record));
    } else {
        copy = r->Clone();
    }
    // An item without a record could not be found again in the new tree, so it counts as a
    // failure.
    if (!copy || !SyncRecordOf(copy)) {
        delete copy;
        return Failed;
    }
    ReleaseFromCloneGroups(copy);
    // Earlier siblings may be deleted or still deferred, leaving the target shorter than the
    // source: index 5 in a target with 3 children becomes 3, the end.
    const int at = std::min(index, target->GetChildCount(0));
    const int answer = target->InsertChild(at, copy, false, 0, 0);
    if (answer == INSERT_TOO_MANY) {
        // A refused copy still belongs to this method, here and in the branch below.
        delete copy;
        Error(Format("There are too many items in \"%s\". Try to split the Topic into several smaller topics.",
                     target->GetCaption()));
        return Failed;
    }
    if (answer < INSERT_NO_SELECTOR_ROOM) {
        delete copy;
        return Failed;
    }
    SyncRecordOf(copy)->done = true;
    if (made) *made = copy;
    return Placed;
}

CSyncManager::EResult CSyncManager::PlaceRecord(CElementData* r, CCollectionData* target, int index, CElementData** made)
{
    CRecordData* record = r->AsRecord();
    CDatabaseData* from = record->GetDatabase();
    CDatabaseData* into = target->AsDatabase();
    // Records exist only inside databases, so both the source and the chosen target have to be
    // one.
    if (!from || !into) return Failed;
    // The record as a form of its own database's columns, filled into the target's columns of
    // the same identities.
    std::unique_ptr<CFormData> form(from->BuildRecordForm(record, false));
    if (!form) return Failed;
    // The form takes a copy of the record's identity and counters, from which the new record gets
    // its own further down.
    form->SetSyncItem(new CSyncItem(*SyncRecordOf(r)));
    CRecordData* copy = into->InsertRecordFromForm(std::min(index, into->GetRecordCount()), form.get(), from, false);
    if (!copy) {
        // A full database ends the run with the full topic's message; any other refusal is
        // the run's internal error.
        if (into->GetRecordCount() >= kMaxDatabaseRecords)
            Error(Format("There are too many items in \"%s\". Try to split the Topic into several smaller topics.",
                         into->GetCaption()));
        return Failed;
    }
    copy->SetSyncItem(new CSyncItem(*SyncRecordOf(form.get())));
    // Insertion can shift the records behind the new one. Their places are read later through
    // GetIndexInParent, so they are renumbered at once.
    into->RenumberRecords();
    SyncRecordOf(copy)->done = true;
    if (made) *made = copy;
    return Placed;
}

// ---- Commit -------------------------------------------------------------------------------------

bool CSyncManager::Commit()
{
    // Copied formulas still count the rows and columns of the databases they came from.
    if (const int answer = RestoreSyncFormulas(m_new[0].get(), m_a, m_b); answer != 0 && answer != -5) return false;
    // Answers other than 0 and -5 end the run here, while both bases are still in place.
    if (const int answer = RestoreSyncFormulas(m_new[1].get(), m_b, m_a); answer != 0 && answer != -5) return false;

    CSyncItem* newA = RootOf(m_new[0].get());
    CSyncItem* newB = RootOf(m_new[1].get());
    // Each committed run moves both counters on by one and records them crosswise. With A at 7 and
    // B at 12 they become 8 and 13, A stores 13 for B and B stores 8 for A, which ValidateHistory
    // accepts.
    const uint32_t counterA = newA->modCounter + 1;
    const uint32_t counterB = newB->modCounter + 1;
    const uint32_t idA = newA->syncBaseId;
    const uint32_t idB = newB->syncBaseId;
    // Taken from the working roots, because the new roots were copied before the passes and do not
    // reflect what happened to the working ones since.
    const uint32_t nextA = RootOf(m_work[0].get())->id;
    const uint32_t nextB = RootOf(m_work[1].get())->id;

    CCollectionData* bases[2] = {m_a, m_b};
    // Both bases must still hang in a parent and carry the ids the run started with, as the swap
    // needs the parent and the histories name the ids.
    if (!m_a->GetParent() || !m_b->GetParent() || RootOf(m_a)->syncBaseId != idA || RootOf(m_b)->syncBaseId != idB) {
        char text[160];
        std::snprintf(text, sizeof text, "Synchronization error, SyncBaseID value incorect, before SYNC:%u, after:%u",
                      RootOf(m_a)->syncBaseId, idA);
        Error(text);
        return false;
    }

    // With no changes the originals stay and the new trees are dropped. Counters and histories
    // still advance, so the next run can tell later edits from what both sides have seen.
    if (!changed) {
        // Nothing to put in place: the counter steps are made on the bases themselves.
        CSyncItem* ra = RootOf(m_a);
        CSyncItem* rb = RootOf(m_b);
        ra->modCounter = counterA;
        rb->modCounter = counterB;
        ra->SetHistoryEntry(idB, counterB);
        rb->SetHistoryEntry(idA, counterA);
        m_a->LowerSyncCounters(counterA);
        m_b->LowerSyncCounters(counterB);
        for (CCollectionData* base : bases) base->SetChanged(true, false);
        return ValidateHistory(m_a, m_b);
    }

    newA->modCounter = counterA;
    newB->modCounter = counterB;
    newA->SetHistoryEntry(idB, counterB);
    newB->SetHistoryEntry(idA, counterA);
    // Brings the kAbove placeholders down to the new counter, which the other side has just
    // recorded. Left in place, they would look like changes in every later run.
    m_new[0]->LowerSyncCounters(counterA);
    m_new[1]->LowerSyncCounters(counterB);
    newA->FreeIndex();
    newB->FreeIndex();
    newA->SetID(nextA);
    newB->SetID(nextB);
    // Both new histories are checked before either base is replaced.
    if (!ValidateHistory(m_new[0].get(), m_new[1].get())) return false;
    CCollectionData* results[2] = {nullptr, nullptr};
    for (int k = 1; k >= 0; --k) {
        CCollectionData* old = bases[k];
        // Parent and index are read afresh for each base: if both share a parent, replacing B
        // first may already have moved things around A.
        CCollectionData* parent = old->GetParent();
        const int index = old->GetIndexInParent();
        // Leaves the unique_ptr before the insertion, because the tree becomes the owner. If it
        // refuses, the pointer has to be deleted by hand.
        CCollectionData* fresh = m_new[k].release();
        fresh->SetExpanded(false);
        // The new base goes in at the old one's index before the old one is removed, so a refusal
        // leaves that old base where it was.
        if (parent->InsertChild(index, fresh, false) < INSERT_NO_SELECTOR_ROOM) {
            delete fresh;
            Error("Synchronization error: the new Syncbase could not be put in place.");
            return false;
        }
        const bool wasCurrent = CElementData::CurrentElement &&
                                (CElementData::CurrentElement == old || IsAncestorOf(old, CElementData::CurrentElement));
        // The current element may lie inside the old base. It is moved to the new one before the
        // removal, since it would otherwise point into a tree that is gone.
        if (wasCurrent) fresh->MakeCurrent(false, false, 0);
        parent->RemoveChild(old, true);
        fresh->SetChanged(true, false);
        results[k] = fresh;
    }
    resultA = results[0];
    resultB = results[1];
    // The old bases have been removed, so the members have to follow the new ones as well as the
    // results.
    m_a = resultA;
    m_b = resultB;
    return ValidateHistory(resultA, resultB);
}

CKVMutex& SyncMutex()
{
    // Built on the first call and shared by all callers, so whoever locks it locks the same mutex.
    static CKVMutex mutex;
    return mutex;
}
