/*
 * Keeps the bins that deleted items go into, moves items in and out of them and decides when an
 * item has expired. A bin is a collection element that enters a locked list when it is constructed
 * and leaves it when destroyed; numbering, purging, lookup by stamp and the delete confirmation
 * all work from that list. Deletions reach AddDeletedItem through TakeIntoRecycleBin, which leaves
 * the former parent and index recorded on the item. RestoreFromRecycleBin reads that record later
 * to find or rebuild the old place. The current bin receives deletions, while the holding bin is
 * kept out of what the list functions give to callers. The concern at the end offers all this to
 * the element model once it is installed.
 */
#include "attachments/RecycleBin.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <new>
#include <optional>

#include "elements/ElemOptions.h"
#include "elements/ElementModel.h"
#include "elements/ElementsHost.h"
#include "foundation/AppUtil.h"
#include "foundation/DisplayLine.h"
#include "foundation/IniFile.h"
#include "foundation/Messages.h"
#include "foundation/Threads.h"
#include "platform/Archive.h"
#include "topics/ElementFactory.h"
#include "topics/TopicsHost.h"
#include "topics/Undo.h"

KV_IMPLEMENT_SERIAL(CRecycleBin, CCollectionData, 0)

namespace {

// First file version in which a bin has a flag byte after its collection data. Versions compare as
// character codes, so 'K' has the byte and 'I' has not.
constexpr int kVersionBinFlag = 'J';
// Yes, Stop and Skip are also results of RestoreFromRecycleBin, so 1 means restored as well as
// Yes. Yes To All never leaves AskRestoreUnderOverview: it is turned into Yes there.
constexpr int kAnswerYes = 1;
constexpr int kAnswerStop = 2;
constexpr int kAnswerYesToAll = 6;
constexpr int kAnswerSkip = 7;
constexpr int kRestoreHelpTopic = 53;

// The list of bins, under its lock: a bin registers itself on whichever thread makes or ends it.
std::recursive_timed_mutex g_binsMutex;
// Does not own the bins; each one takes itself out in its destructor.
std::vector<CRecycleBin*> g_bins;
// The current and the holding bin are set on the user-interface thread and by the read of a file;
// the saving threads read the current one as they write each bin, hence atomic.
std::atomic<CRecycleBin*> g_currentBin{nullptr};
std::atomic<CRecycleBin*> g_holdingBin{nullptr};
// User-interface thread only: the deleting and restoring commands and the options.
int g_bypassCount = 0;
// Once set it holds for the restores that follow, until ClearRestoreYesToAll, and it also loosens
// the test in IsReadOnlyForRestore.
bool g_yesToAll = false;
// Zero means that items never expire.
unsigned g_autoDeleteDays = 0;

// The mutex has to be recursive: PurgeExpired holds it while a bin's children are removed, and a
// bin destroyed by that takes it again on the same thread to unregister itself.
class CBinsLock
{
public:
    CBinsLock() { LockWithDiagnostics(g_binsMutex, INFINITE_WAIT); }
    ~CBinsLock() { g_binsMutex.unlock(); }
    CBinsLock(const CBinsLock&) = delete;
    CBinsLock& operator=(const CBinsLock&) = delete;
};

// A second registration changes nothing, so a bin is counted and listed once.
void RegisterBin(CRecycleBin* bin)
{
    CBinsLock lock;
    if (std::find(g_bins.begin(), g_bins.end(), bin) == g_bins.end())
        g_bins.push_back(bin);
}

void UnregisterBin(CRecycleBin* bin)
{
    CBinsLock lock;
    g_bins.erase(std::remove(g_bins.begin(), g_bins.end(), bin), g_bins.end());
}

// Null when there is no root file or the root is not a collection; callers must check.
CCollectionData* Overview()
{
    CElementData* root = CElementModel::GetRootFile();
    return root ? root->AsCollection() : nullptr;
}

// An item of the type name Note with the caption Plan gives Note "Plan"; with no caption it gives
// empty Note.
std::string Describe(CElementData* item)
{
    const std::string caption = item->GetCaption();
    if (caption.empty())
        return "empty " + item->GetTypeName();
    return item->GetTypeName() + " \"" + caption + "\"";
}

// After Yes To All only a read-only source still stops a restore; before that, whatever
// IsReadOnly(true) reports does.
bool IsReadOnlyForRestore(CElementData* element)
{
    return g_yesToAll ? element->GetReadOnlySource() != nullptr : element->IsReadOnly(true);
}

void ShowOverviewMessage(CElementData* item)
{
    SafeMessageBox("The " + Describe(item) + " cannot be restored since the destination Topic (\"Overview\") is read-only.",
                   Msg::Ok | Msg::IconInformation);
}

// The replacement topics of a restore, outermost last; deleted unless handed on.
struct CReplacements {
    // Innermost first: front() is the topic that takes the item, back() the one that goes under
    // the anchor. Each is a child of the next, so deleting back() deletes them all.
    std::vector<CCollectionData*> topics;
    ~CReplacements() { Clear(); }
    void Clear()
    {
        if (!topics.empty())
            delete topics.back(); // holds the inner ones
        topics.clear();
    }
    // Hands the whole nest to the caller. The list is emptied so that the destructor does not
    // delete topics that now stand in the tree; front() must therefore be read before this call.
    CCollectionData* Release()
    {
        CCollectionData* outer = topics.empty() ? nullptr : topics.back();
        topics.clear();
        return outer;
    }
};

// The walk starts at the bin itself, so a selected bin counts too.
bool IsBelowSelectedTopic(CElementData* bin)
{
    ITopicSelector& selector = TopicsHost().selector.Get();
    for (CElementData* e = bin; e; e = e->GetParentElement())
        if (e->AsCollection() && selector.IsSelectedInSelector(e))
            return true;
    return false;
}

// Builds the text from the bin outward and stops after the Overview's caption: a bin Old in the
// topic Work gives "Overview | Work | Old".
std::string BinPathText(CElementData* bin, CElementData* overview)
{
    std::string text = bin->GetCaption();
    for (CElementData* p = bin->GetParentElement(); p; p = p->GetParentElement()) {
        text = p->GetCaption() + " | " + text;
        if (p == overview)
            break;
    }
    return text;
}

} // namespace

// ---- The bin item ------------------------------------------------------------------------------

CRecycleBin::CRecycleBin() { RegisterBin(this); }

// A copy is a bin of its own, so it registers under its own address; the same holds for a bin made
// from a topic.
CRecycleBin::CRecycleBin(const CRecycleBin& source) : CCollectionData(source, true) { RegisterBin(this); }

CRecycleBin::CRecycleBin(const CCollectionData& topic) : CCollectionData(topic, true) { RegisterBin(this); }

// Clears both global pointers when they name this bin, so that neither outlives it. With no
// current bin left, the next CreateRecycleBin(true) makes a new one.
CRecycleBin::~CRecycleBin()
{
    CModificationLocker noMarks;
    noMarks.Lock();
    UnregisterBin(this);
    if (g_currentBin == this)
        g_currentBin = nullptr;
    if (g_holdingBin == this)
        g_holdingBin = nullptr;
}

CElementData* CRecycleBin::Clone() const { return new (std::nothrow) CRecycleBin(*this); }

CElementData* CRecycleBin::CreateSameType() const
{
    auto* bin = new (std::nothrow) CRecycleBin;
    if (bin) {
        bin->CopyStateFrom(*this, false, false);
    }
    return bin;
}

// The flag byte follows the collection's data in both directions. Reading and writing must test
// the same version, or everything after the bin in the file would be read one byte off.
void CRecycleBin::Serialize(CArchive& ar)
{
    CCollectionData::Serialize(ar);
    if (ar.IsStoring()) {
        if (GetWriteVersion() >= kVersionBinFlag)
            ar << BYTE(g_currentBin == this ? 1 : 0);
        return;
    }
    if (GetReadVersion() >= kVersionBinFlag) {
        BYTE flags = 0;
        ar >> flags;
        // Bit 0 marks the current bin. A bin without it leaves the pointer alone, so when several
        // in a file carry it, the last one read becomes current.
        if (flags & 1)
            g_currentBin = this;
    }
}

// Adds the flag byte that Serialize writes: 200 becomes 201. A size of zero or less stays 0
// instead of turning into a false 1.
int32_t CRecycleBin::GetArchiveSize()
{
    const int32_t size = CCollectionData::GetArchiveSize();
    return size > 0 ? size + 1 : 0;
}

void CRecycleBin::AppendKindStatusIcons(std::string& line)
{
    DisplayLine::AppendIcon(line, char(kRecycleBinIcon));
    CCollectionData::AppendKindStatusIcons(line);
}

// Adds one refusal ahead of the topic's own rules: for a negative dropCode, an item with a delete
// lock on it is turned away with the reason as text.
std::string CRecycleBin::GetDropRefusal(CElementData* dropped, int dropCode)
{
    if (dropped && dropCode < 0 && dropped->GetDeleteLockCount() > 0)
        return "Item is locked from deletion";
    return CCollectionData::GetDropRefusal(dropped, dropCode);
}

// The topic's rules are asked first and their refusal is final. The bin only narrows them: it
// turns some permissions into refusals and never the reverse.
bool CRecycleBin::IsOperationAllowed(const COperationQuery& query, bool* answered)
{
    COperationAnswer answer(answered);
    const bool topicAnswer = CCollectionData::IsOperationAllowed(query, answer.Flag());
    if (answer.RefusedBy(topicAnswer))
        return false;
    switch (query.action) {
    case Op::ChangeInto:
        // A change into a kind other than these keeps the topic's answer.
        if (query.arg == ET_TOPIC || query.arg == 4 || query.arg == 49)
            return answer(false);
        break;
    case Op::HoldChildType:
    case Op::PasteCheck:
    case Op::Replace:
    case Op::Split:
        return answer(false);
    default:
        break;
    }
    return topicAnswer;
}

// Records the item's place before the insert, since afterwards its parent is no longer the old
// one. An item that arrives detached has no parent to record and keeps the record it already has,
// such as the one made by AddDeletedItem.
int CRecycleBin::InsertChild(int index, CElementData* element, bool makeCurrent, uint8_t notifyMap,
                             uint8_t markChanged, int* outIndex)
{
    if (element)
        if (CElementData* parent = element->GetParentElement())
            element->MakeRecycleInfo(parent, parent->IndexOfChild(element));
    const int result = CCollectionData::InsertChild(index, element, makeCurrent, notifyMap, markChanged, outIndex);
    // Results from INSERT_NO_SELECTOR_ROOM upward mean that the element went in; a refused one
    // must not be told that it moved.
    if (result >= INSERT_NO_SELECTOR_ROOM && element)
        element->OnMovedToRecycleBin();
    return result;
}

// With the read-only option on, an item taken out alive loses its record of the former place. This
// comes before the removal, because afterwards the index no longer names that child.
void CRecycleBin::RemoveChildAt(int index, bool deleteIt, uint8_t notifyMap)
{
    if (!deleteIt && GetElementOptions().recycleBinIsReadOnly)
        if (CElementData* child = GetChildAt(index))
            child->ClearRecycleInfo();
    CCollectionData::RemoveChildAt(index, deleteIt, notifyMap);
}

// True when the bin has the item. On false the item is still in its place, was offered back to it,
// or is detached, so the caller must look at its parent. Refuses a bin inside the item, which
// would make the tree a loop. A caller that has already detached the item passes fromParent and
// index, as they can no longer be found from it.
bool CRecycleBin::AddDeletedItem(CElementData* item, CCollectionData* fromParent, int index)
{
    if (!item || item == this || IsBelow(item))
        return false;
    CCollectionData* parent = item->GetParent();
    if (!fromParent)
        fromParent = parent;
    // Must be found before the item is detached, for then its parent no longer lists it.
    if (fromParent && index < 0)
        index = fromParent->IndexOf(item, 1);
    // A detached item that the bin does not take goes back to its former place.
    auto putBack = [&] {
        // Acts only on a detached item. The parent may have become shorter meanwhile: index 7 in a
        // parent with 4 children puts the item at 4, the end.
        if (!item->GetParentElement() && fromParent && index >= 0)
            fromParent->InsertChild(std::min(index, fromParent->GetChildCount(2)), item, false, 1, 0);
        return false;
    };
    // Asked before the item leaves its place, so that a refusal keeps it there.
    if (!CanAcceptChild(item) || GetChildCount(0) >= kMaxTopicChildren)
        return putBack();
    if (parent)
        parent->RemoveChildWithClones(item, false);
    // The item has no parent by now, so InsertChild cannot make this record. Without a known place
    // none is made here.
    if (fromParent && index >= 0)
        item->MakeRecycleInfo(fromParent, index);
    // A low result alone does not prove a refusal: an item that has a parent afterwards did go in.
    // The other inserts with clones below are judged the same way.
    if (InsertChildWithClones(GetChildCount(2), item, false, 1, 1) >= INSERT_NO_SELECTOR_ROOM ||
        item->GetParentElement())
        return true;
    // The record describes an item in a bin, so it goes before the item returns to its place.
    item->FreeRecycleInfo();
    return putBack();
}

// The bin is already in the list through its constructor and counts itself: the first gets the
// plain name, the second the name with " 2". The holding bin is not counted.
void CRecycleBin::SetDefaultCaption()
{
    const size_t count = GetRecycleBins().size();
    if (count < 2)
        SetCaption(kRecycleBinName);
    else
        SetCaption(std::string(kRecycleBinName) + " " + std::to_string(count));
}

// Runs under the lock from start to end, so other threads that make, end or list bins wait until
// the purge is over.
void CRecycleBin::PurgeExpired()
{
    CBinsLock lock;
    // A copy, because removing children can destroy bins and so change g_bins during the loop.
    const std::vector<CRecycleBin*> bins = g_bins;
    for (CRecycleBin* bin : bins) {
        if (bin == g_holdingBin)
            continue;
        // A bin deleted by an earlier purge is no longer registered.
        if (std::find(g_bins.begin(), g_bins.end(), bin) == g_bins.end())
            continue;
        // The list holds plain pointers, so a bin is used only after the model confirms it as
        // live.
        if (!IsLiveElement(bin)) {
            TraceOut("Recycle Bin seems to be non-existing: %08X\n", unsigned(reinterpret_cast<uintptr_t>(bin)));
            continue;
        }
        bin->RemoveInvalidChildren();
    }
}

// ---- The program's bins --------------------------------------------------------------------

std::vector<CRecycleBin*> GetRecycleBins()
{
    CBinsLock lock;
    std::vector<CRecycleBin*> out;
    for (CRecycleBin* bin : g_bins)
        if (bin != g_holdingBin)
            out.push_back(bin);
    return out;
}

// Returns the holding bin, not the current one. With create it is made on first need and lasts
// until ReleaseRecycleBin.
CRecycleBin* GetRecycleBin(bool create)
{
    if (g_holdingBin || !create)
        return g_holdingBin;
    CCollectionData* overview = Overview();
    if (!overview) {
        ASSERT_FAILED();
        return nullptr;
    }
    auto* bin = new (std::nothrow) CRecycleBin;
    if (!bin)
        return nullptr;
    g_holdingBin = bin;
    // Only the parent is set; the bin is not inserted among the Overview's children.
    bin->SetParentElement(overview);
    return bin;
}

// Undoes GetRecycleBin(true): the link to the Overview is cut before the bin is deleted. Does
// nothing when there is no holding bin.
void ReleaseRecycleBin()
{
    CRecycleBin* bin = g_holdingBin;
    if (!bin)
        return;
    g_holdingBin = nullptr;
    bin->SetParentElement(nullptr);
    delete bin;
}

CRecycleBin* GetCurrentRecycleBin() { return g_currentBin; }

// The holding bin can never be current: passing it leaves no current bin, as passing null does.
void SetCurrentRecycleBin(CRecycleBin* bin) { g_currentBin = bin == g_holdingBin ? nullptr : bin; }

// Gives the current bin, or with create makes one at the end of the Overview. During a bypass it
// gives null even if a current bin exists, so null does not prove that there is none.
CRecycleBin* CreateRecycleBin(bool create)
{
    if (g_bypassCount > 0)
        return nullptr;
    if (g_currentBin || !create)
        return g_currentBin;
    CCollectionData* overview = Overview();
    if (!overview) {
        ASSERT_FAILED();
        return nullptr;
    }
    if (overview->IsReadOnly(false)) {
        SafeMessageBox("Cannot create Recycle Bin under Overview since it is read-only", Msg::Ok | Msg::IconInformation);
        return nullptr;
    }
    auto* bin = new (std::nothrow) CRecycleBin;
    if (!bin)
        return nullptr;
    bin->SetDefaultCaption();
    if (overview->InsertChildWithClones(overview->GetChildCount(2), bin, false, 1, 1) < INSERT_NO_SELECTOR_ROOM &&
        !bin->GetParentElement()) {
        delete bin;
        return nullptr;
    }
    // Set only after the insert, so a bin that the Overview refused is never current.
    g_currentBin = bin;
    return bin;
}

// A null item asks only whether bins can be used at all just now.
bool CanUseRecycleBin(CElementData* item)
{
    if (g_bypassCount > 0 || IsCutting() != 0)
        return false;
    if (!item)
        return true;
    return item->CanUseRecycleBin() && !item->IsInForeignRecycleBin(false) && !item->IsInsideFolderLink();
}

bool RecycleBinSendsDeletions() { return GetElementOptions().sendToRecycleBin; }

// When the bin refuses an item that then has no parent, the item is deleted here, so the caller
// must not go on using its pointer unchecked. If bin is not a Recycle Bin, nothing happens and the
// item stays as it was.
void TakeIntoRecycleBin(CElementData* bin, CElementData* item, CElementData* formerParent, int index)
{
    CRecycleBin* target = bin ? bin->AsRecycleBin() : nullptr;
    CCollectionData* parent = formerParent ? formerParent->AsCollection() : nullptr;
    if (!target || !item)
        return;
    // Read before the move, as the undo records are looked up by it afterwards.
    const uint32_t itemStamp = item->GetStamp();
    if (!target->AddDeletedItem(item, parent, index)) {
        // The undo record of the move into the bin has nothing to replay.
        RemoveUndoRecordsOf(itemStamp, target->GetStamp());
        if (!item->GetParentElement()) {
            CUndoSuspender suspend(true);
            delete item;
        }
    }
}

// Zero matches nothing, and the holding bin is never found.
CRecycleBin* FindRecycleBinByStamp(uint32_t stamp)
{
    if (stamp == 0)
        return nullptr;
    CBinsLock lock;
    for (CRecycleBin* bin : g_bins)
        if (bin != g_holdingBin && bin->GetStampRaw() == stamp)
            return bin;
    return nullptr;
}

void ClearRestoreYesToAll() { g_yesToAll = false; }

namespace {

// The topic nearest the item's old place that is still there outside the bin (else the Overview),
// and the entry of the item's path it stands for.
struct CRestoreAnchor
{
    // For entry k, the recorded position is the place within that topic of whatever stood there on
    // the path: the item itself for entry 0, otherwise the topic of entry k - 1.
    CCollectionData* topic;
    size_t entry;
};

// The topics between the anchor and the item are made anew into replacements; none when one
// could not be made.
std::optional<CRestoreAnchor> FindRestoreAnchor(const CElementData::CRecycleInfo& info, CCollectionData* overview,
                                                CRecycleBin* bin, CReplacements& replacements)
{
    // Starts with the Overview standing for the last, outermost entry, which the loop therefore
    // leaves out. The record must not be empty, or size() - 1 would wrap round; the caller checks
    // that.
    CRestoreAnchor anchor{overview, info.size() - 1};
    for (size_t k = 0; k + 1 < info.size(); ++k) {
        const CRecycleEntry& entry = info[k];
        CElementData* found = entry.parentStamp ? overview->FindByStamp(entry.parentStamp, false) : nullptr;
        CCollectionData* topic = found ? found->AsCollection() : nullptr;
        // A topic in a file that is not loaded cannot take the item, so it is replaced like a
        // missing one.
        const bool unloadedFile = topic && topic->AsFile() && !TopicsHost().dataFiles.Get().IsFileLoaded(topic);
        if (topic && !unloadedFile && !topic->IsBelow(bin)) {
            anchor = {topic, k};
            break;
        }
        auto* replacement = new (std::nothrow) CCollectionData;
        if (!replacement)
            return std::nullopt;
        // The old stamp is reused only when no topic was found by it, so that a later restore from
        // the same place finds this replacement instead of making another. A topic in the bin or
        // in an unloaded file still has its stamp.
        if (!unloadedFile && !topic)
            replacement->SetStamp(entry.parentStamp);
        replacement->SetCaption("[Restored] " + entry.caption);
        // The loop goes outward, so the replacement made last becomes the first child of this one.
        // It leaves the list for the insert and returns ahead of its new parent, which keeps the
        // innermost first.
        if (!replacements.topics.empty()) {
            CCollectionData* inner = replacements.topics.back();
            replacements.topics.pop_back();
            if (replacement->InsertChild(0, inner, false, 0, 1) < INSERT_NO_SELECTOR_ROOM) {
                delete inner;
                delete replacement;
                return std::nullopt;
            }
            replacements.topics.push_back(inner);
        }
        replacements.topics.push_back(replacement);
    }
    return anchor;
}

// The item's own topic is read-only: kAnswerYes (Yes To All remembered) restores it under the
// Overview, else kAnswerSkip or kAnswerStop.
int AskRestoreUnderOverview(CElementData* item, bool several)
{
    const std::string text = "The " + Describe(item) +
                             " cannot be restored properly since the destination Topic is read-only.\n"
                             "Would you like to restore this item under Overview?";
    std::vector<CMessageButton> buttons;
    // Skip and Yes To All make sense only with more items to come; for a single item, No gives the
    // same result as Cancel.
    if (several)
        buttons = {{"&Yes", kAnswerYes, true},
                   {"Yes To &All", kAnswerYesToAll, false},
                   {"&Skip", kAnswerSkip, false},
                   {"&Cancel", kAnswerStop, false}};
    else
        buttons = {{"&Yes", kAnswerYes, true}, {"&No", kAnswerStop, false}};
    buttons.push_back({"&Help", Msg::IdHelp, false, kRestoreHelpTopic});
    const int answer = SafeAsk(text, buttons);
    if (answer == kAnswerSkip)
        return kAnswerSkip;
    // Any other value from SafeAsk counts as stop, so nothing is restored without a clear Yes.
    if (answer != kAnswerYes && answer != kAnswerYesToAll)
        return kAnswerStop;
    if (answer == kAnswerYesToAll)
        g_yesToAll = true;
    return kAnswerYes;
}

// Moves the item from the bin to position in target: 1, or kAnswerStop when it stays in the bin.
int MoveOutOfBin(CElementData* item, CCollectionData* target, int position)
{
    // May be a topic inside the bin rather than the bin itself.
    CCollectionData* parent = item->GetParent();
    if (!parent)
        return kAnswerStop;
    const int oldIndex = parent->IndexOf(item, 1);
    // From here on the record that RestoreFromRecycleBin read is gone; the position was copied
    // from it beforehand.
    item->FreeRecycleInfo();
    item->SetChanged(true, true);
    RemoveUndoRecordsOf(item->GetStamp(), 0);
    parent->RemoveChildWithClones(item, false);
    int used = -1;
    // The position dates from the deletion and the topic may have fewer children now: 9 in a topic
    // with 4 becomes 4. Counted after the removal, so that the count is the one the insert meets.
    position = std::clamp(position, 0, target->GetChildCount(2));
    if (target->InsertChildWithClones(position, item, false, 1, 1, &used) < INSERT_NO_SELECTOR_ROOM &&
        !item->GetParentElement()) {
        // Refused: the item stays in the bin rather than being lost.
        parent->InsertChild(std::clamp(oldIndex, 0, parent->GetChildCount(2)), item, false, 1, 0);
        return kAnswerStop;
    }
    CElementData* entered = used >= 0 ? target->GetChildAt(used) : item;
    (entered ? entered : item)->PrepareForDeletion(true);
    item->OnRestoredFromRecycleBin();
    return 1;
}

} // namespace

// Returns 1 when restored, kAnswerStop when the command should end, and kAnswerSkip when only this
// item is passed over. Finds the target first and moves the item last, so a refusal on the way
// leaves it in the bin.
int RestoreFromRecycleBin(CRecycleBin* bin, CElementData* item, bool several, bool insertFlag)
{
    (void)insertFlag;
    if (!bin || !item || !item->IsBelow(bin))
        return kAnswerStop;
    if (bin->IsReadOnly(false)) {
        SafeMessageBox("Cannot restore item from Recycle Bin \"" + bin->GetCaption() +
                           "\" since this Recycle Bin is read-only.",
                       Msg::Ok | Msg::IconInformation);
        return kAnswerStop;
    }
    CCollectionData* overview = Overview();
    if (!overview)
        return kAnswerStop;

    CCollectionData* target = nullptr;
    int position = 0;
    CReplacements replacements;
    const CElementData::CRecycleInfo* info = item->GetRecycleInfo();
    const bool overviewReadOnly = IsReadOnlyForRestore(overview);
    if (overviewReadOnly) {
        ShowOverviewMessage(item);
        return kAnswerStop;
    }
    // With no record of a former place, the item goes to the end of the Overview.
    if (!info || info->empty()) {
        target = overview;
        position = overview->GetChildCount(2);
    } else {
        // Say the record has Notes at 3, Work at 1 and the Overview at 0. If Notes is still there,
        // the item returns to it at 3. If only Work is, the anchor is entry 1: a new "[Restored]
        // Notes" goes into Work at 1, and the item into that at 0.
        const std::optional<CRestoreAnchor> found = FindRestoreAnchor(*info, overview, bin, replacements);
        if (!found)
            return kAnswerStop;
        CCollectionData* anchor = found->topic;
        const size_t anchorEntry = found->entry;
        if (!IsReadOnlyForRestore(anchor)) {
            const int at = (*info)[anchorEntry].position;
            if (!replacements.topics.empty()) {
                CCollectionData* innermost = replacements.topics.front();
                CCollectionData* outer = replacements.Release();
                const int clamped = std::clamp(at, 0, anchor->GetChildCount(2));
                // The nest is out of the list by now, so a refused one has to be deleted here.
                if (anchor->InsertChildWithClones(clamped, outer, false, 1, 1) < INSERT_NO_SELECTOR_ROOM &&
                    !outer->GetParentElement()) {
                    delete outer;
                    return kAnswerStop;
                }
                target = innermost;
                position = 0;
            } else {
                target = anchor;
                position = at;
            }
        } else {
            // The item will go straight under the Overview, so the rebuilt topics are not needed.
            replacements.Clear();
            if (!g_yesToAll) {
                const int answer = AskRestoreUnderOverview(item, several);
                if (answer != kAnswerYes)
                    return answer;
            }
            // Asked again because the answer may have switched on Yes To All, which changes the
            // test.
            if (IsReadOnlyForRestore(overview)) {
                ShowOverviewMessage(item);
                return kAnswerStop;
            }
            target = overview;
            position = overview->GetChildCount(2);
        }
    }

    return MoveOutOfBin(item, target, position);
}

// ---- Expiry -----------------------------------------------------------------------------------

unsigned GetAutoDeleteDays() { return g_autoDeleteDays; }

void SetAutoDeleteDays(unsigned days) { g_autoDeleteDays = days; }

// The age must exceed the limit: with 30 days, an item is kept at exactly 2,592,000 seconds and
// expires one second later. An item with no recorded time never expires.
bool IsRecycleBinItemExpired(CElementData* item)
{
    if (!item || g_autoDeleteDays == 0)
        return false;
    const int64_t moved = item->GetMovedToBinTime().GetTime();
    if (moved == 0)
        return false;
    const int64_t now = ElementsHost().sources.Get().CurrentSeconds();
    return moved + int64_t(g_autoDeleteDays) * 86400 < now;
}

void ExchangeRecycleBinSettings(CSettingsIniFile& file)
{
    file.SelectSection("Recycled Bin settings");
    file.ExchangeUInt("AutoDeleteItems", g_autoDeleteDays, 0);
}

// ---- The delete confirmation's list ------------------------------------------------------------

bool FillRecycleBinCombo(IRecycleBinCombo& combo, CElementData* excludedTopic)
{
    // Without an Overview no bin is listed and only the line for creating one remains.
    CCollectionData* overview = Overview();
    {
        CBinsLock lock;
        int selection = -1;
        int first = -1;
        for (CRecycleBin* bin : g_bins) {
            if (bin == g_holdingBin || !overview || !bin->IsBelow(overview))
                continue;
            // Leaves out bins that are read-only at the source, clones, or in an archive file.
            if (bin->GetReadOnlySource() || bin->IsClone() || bin->IsInArchiveFile())
                continue;
            // A bin that is, or lies within, the excluded topic is no place for what is deleted
            // with it. With no topic given, the selected topics are used instead.
            if (excludedTopic ? (bin == excludedTopic || bin->IsBelow(excludedTopic)) : IsBelowSelectedTopic(bin))
                continue;
            const int line = combo.AddLine(BinPathText(bin, overview), bin);
            // A line that cannot be added ends the list; the bins added so far can still be
            // chosen.
            if (line < 0)
                break;
            if (first < 0)
                first = line;
            if (bin == g_currentBin)
                selection = line;
        }
        if (first >= 0) {
            combo.Select(selection >= 0 ? selection : first);
            return true;
        }
    }
    // Reached when no bin was listed. The null bin marks the line as the one for creating a bin.
    const int line = combo.AddLine(kCreateRecycleBinLine, nullptr);
    if (line < 0)
        return false;
    combo.Select(line);
    return true;
}

// ---- Bypass and registration -----------------------------------------------------------------

CRecycleBinBypass::CRecycleBinBypass() { ++g_bypassCount; }

// Bypasses nest: bins come back into use only when the last of them has ended.
CRecycleBinBypass::~CRecycleBinBypass()
{
    if (g_bypassCount > 0)
        --g_bypassCount;
}

namespace {
CElementData* NewRecycleBin() { return new (std::nothrow) CRecycleBin; }
} // namespace

void RegisterRecycleBins() { RegisterElementCreator(ET_RECYCLE_BIN, &NewRecycleBin); }

namespace {

// The element model's Recycle Bin questions answered from the bins above.
class CRecycleBinConcern final : public IElementRecycleBinHost
{
public:
    // Passes false, so a question from the element model never creates the holding bin.
    CElementData* GetRecycleBin() override { return ::GetRecycleBin(false); }
    // The leading :: is needed here and below: without it the method would call itself without
    // end.
    bool CanUseRecycleBin(CElementData* item) override { return ::CanUseRecycleBin(item); }
    CElementData* CreateRecycleBin(bool create) override { return ::CreateRecycleBin(create); }
    bool IsAutoRecycleBinOn() override { return RecycleBinSendsDeletions(); }
    bool IsRecycleBinItemExpired(CElementData* item) override { return ::IsRecycleBinItemExpired(item); }
    void TakeIntoRecycleBin(CElementData* bin, CElementData* item, CElementData* formerParent, int index) override
    {
        ::TakeIntoRecycleBin(bin, item, formerParent, index);
    }
    CElementData* FindRecycleBinByStamp(uint32_t stamp) override { return ::FindRecycleBinByStamp(stamp); }
    int RestoreFromRecycleBin(CElementData* bin, CElementData* item, bool several) override
    {
        CRecycleBin* asBin = bin ? bin->AsRecycleBin() : nullptr;
        // The 2 equals kAnswerStop, so an element that is not a bin ends the restore.
        return asBin ? ::RestoreFromRecycleBin(asBin, item, several) : 2;
    }
    void ClearRestoreAnswer() override { ::ClearRestoreYesToAll(); }
    void PurgeExpiredRecycleBinItems() override { CRecycleBin::PurgeExpired(); }
    void NameNewRecycleBin(CElementData* bin) override
    {
        if (CRecycleBin* asBin = bin ? bin->AsRecycleBin() : nullptr)
            asBin->SetDefaultCaption();
    }
};

} // namespace

void InstallRecycleBinConcern()
{
    // Static, so that the installed pointer stays valid after this function returns.
    static CRecycleBinConcern concern;
    ElementsHost().recycleBin.Install(&concern);
}
