// The Replace command over the active item or the Selector's selection.
#include "search/Replace.h"

#include <algorithm>
#include <deque>

#include "app/Housekeeping.h"
#include "elements/ElemData.h"
#include "elements/ElementsHost.h"
#include "foundation/AppUtil.h"
#include "foundation/IniFile.h"
#include "foundation/Messages.h"
#include "foundation/WaitCursor.h"
#include "search/Search.h"
#include "topics/CollData.h"
#include "topics/TopicSort.h"
#include "topics/Undo.h"

// User-interface thread only, as every search.
POINT theAlterTopLeft{0, 0};

void ExchangeReplaceSettings(CSettingsIniFile& file)
{
    // A negative answer ends the exchange when reading, so the point keeps its present value; when
    // writing, the exchange goes on.
    if (file.SelectSection("Replace") < 0 && !file.IsWriteMode())
        return;
    file.ExchangePoint("ptTopLeft", theAlterTopLeft, POINT{0, 0});
}

CReplaceCommandHost& ReplaceCommandHost()
{
    static CReplaceCommandHost host;
    return host;
}

uint32_t BuildReplaceOptions(const CReplaceRequest& request, std::string& replacement)
{
    uint32_t options = 0;
    if (request.text) options |= FRF_TEXTS;
    if (request.caption) options |= FRF_CAPTIONS;
    if (request.wholeWords) options |= FRF_WHOLE_WORDS;
    if (request.smartCapitalize) options |= FRF_SMART_CASE;
    if (request.caseSensitive) options |= FRF_CASE_SENSITIVE;
    replacement = request.replacement;
    if (request.replaceStyles) {
        const uint32_t styles = request.newStyles & FRF_STYLE_MASK;
        options |= styles;
        // Mode 0 raises its flag even when no style bit is chosen, because setting an empty style
        // is still a request. Modes 1 and 2 would have nothing to add or clear then, so they raise
        // no flag.
        if (request.styleMode == 0)
            options |= FRF_SET_STYLES;
        else if (styles != 0)
            options |= request.styleMode == 1 ? FRF_ADD_STYLES : FRF_CLEAR_STYLES;
        // A style-only replace keeps the text.
        if (replacement.empty())
            replacement = request.key;
    }
    if (!(options & (FRF_TEXTS | FRF_CAPTIONS)))
        return 0;
    if (request.replaceAll)
        options |= FRF_REPLACE_ALL;
    return options;
}

// Expects a count of 0 or more; OnEditReplace turns a complement back first. A total of 0 takes
// the plural.
std::string ReplaceResultMessage(int total, uint32_t options)
{
    std::string text = std::to_string(total) + (total == 1 ? " occurrence was replaced." : " occurrences were replaced.");
    if (options & FRF_READ_ONLY_MET)
        text += "\n\nSome items were read-only and so they were not processed.";
    if (options & FRF_TYPED_VALUE_MET)
        text += "\n\nSome cells would not hold a valid value and so they were left unchanged.";
    return text;
}

// The two axes are placed independently, so the dialog may move on both. Take a 300 by 200 dialog
// at (100,100), a hit from (200,150) to (260,170) and a display of 1000 by 800 at (0,0). The width
// does not fit into the 200 at the left but into the 730 at the right, so x becomes 270. The
// height fits into the 630 below, so y becomes 170.
POINT PlaceClearOf(const RECT& dialog, const RECT& avoid, const RECT& display)
{
    const LONG width = dialog.right - dialog.left;
    const LONG height = dialog.bottom - dialog.top;
    POINT at{dialog.left, dialog.top};
    const bool avoidGiven = avoid.right > avoid.left || avoid.bottom > avoid.top;
    const bool overlaps = dialog.left < avoid.right && avoid.left < dialog.right && dialog.top < avoid.bottom &&
                          avoid.top < dialog.bottom;
    if (avoidGiven && overlaps) {
        // This test leaves out the gap of 10 that the placement takes. With a width of 195, the
        // hit at 200 and the display at 0, x becomes -5; the clamp below makes it 0, and the right
        // edge at 195 still clears the hit.
        if (width < avoid.left - display.left)
            at.x = avoid.left - 10 - width;
        else if (width < display.right - avoid.right - 10)
            at.x = avoid.right + 10;
        if (height < display.bottom - avoid.bottom)
            at.y = avoid.bottom;
        else if (height < avoid.top - display.top - 10)
            at.y = avoid.top - 10 - height;
    }
    // Kept on the display that holds the hit (a remembered point may lie on another one).
    at.x = std::max(display.left, std::min(at.x, display.right - width));
    // For a dialog larger than the display the outer maximum wins, here as for x, so the top and
    // left edges stay in view.
    at.y = std::max(display.top, std::min(at.y, display.bottom - height));
    return at;
}

namespace {

// Housekeeping (automatic closing, archiving) waits while the run holds items and positions.
class CHousekeepingPause
{
public:
    // The destructor lowers the pause on each way out of RunReplace, early returns included. A
    // copy would lower it twice for one raise, so copying is barred.
    CHousekeepingPause() { RaiseHousekeepingPause(); }
    ~CHousekeepingPause() { LowerHousekeepingPause(); }
    CHousekeepingPause(const CHousekeepingPause&) = delete;
    CHousekeepingPause& operator=(const CHousekeepingPause&) = delete;
};

class CRedoKeeper
{
public:
    // Holds the count up while snapshots are recorded. OnEditReplace clears the redo list itself,
    // once something was really replaced.
    CRedoKeeper() { ++KeepRedoCount; }
    ~CRedoKeeper() { --KeepRedoCount; }
    CRedoKeeper(const CRedoKeeper&) = delete;
    CRedoKeeper& operator=(const CRedoKeeper&) = delete;
};

// The item whose snapshot holds the item's content: a record's cells live in its database's
// columns, so the database is recorded for it.
CElementData* SnapshotHolder(CElementData* item)
{
    if (item->AsRecord() && item->GetParent())
        return item->GetParent();
    return item;
}

// The snapshots of one run: one per holder, dropped again when none of its items changed.
class CReplaceSnapshots
{
public:
    // Has to run before the item's FindReplace, or the snapshot would hold the changed content.
    // Records of one database find the entry of their common holder, so ten selected records share
    // one snapshot.
    void Take(CElementData* item)
    {
        CElementData* holder = SnapshotHolder(item);
        m_current = nullptr;
        for (CEntry& entry : m_entries)
            if (entry.holder.Get() == holder)
                m_current = &entry;
        if (m_current)
            return;
        // A holder without a parent gets no undo record, which is why RunReplace asks before it
        // changes the root. Its entry is still added, so that Result has something to mark.
        CUndo* record = holder->GetParent() ? RecordUndoSnapshot(holder, kReplaceUndoCode) : nullptr;
        m_entries.push_back(CEntry{CElementRef(holder), record, false});
        m_current = &m_entries.back();
    }
    void Result(int result)
    {
        // The result -1 is the complement of 0: the run was closed before its first replacement. A
        // result of -4, the complement of 3, does mark the entry. The mark stays when a later
        // record of the same database changes nothing.
        if (m_current && result != 0 && result != -1)
            m_current->changed = true;
    }
    void DropUnchanged()
    {
        for (CEntry& entry : m_entries)
            if (!entry.changed && entry.record)
                RemoveUndoRecord(entry.record, true);
        m_entries.clear();
        m_current = nullptr;
    }

private:
    struct CEntry
    {
        CElementRef holder;
        CUndo* record;
        bool changed;
    };
    std::deque<CEntry> m_entries;
    CEntry* m_current = nullptr;
};

} // namespace

int RunReplace(CSearch& engine, const CReplaceTarget& target, const std::string& replacementIn, uint32_t& options,
               int occurrences, bool& cancelled)
{
    cancelled = false;
    std::string replacement = replacementIn;
    // Declared ahead of the checks, so that housekeeping also waits while the question about the
    // root is open.
    CHousekeepingPause pause;
    int total = 0;
    if (target.selection) {
        // References instead of bare pointers, because an item may be gone by the time its turn
        // comes; Get then answers null and the loop skips it.
        std::vector<CElementRef> items(target.items.begin(), target.items.end());
        // The lower bound keeps a negative count from becoming a huge unsigned one: -1 would turn
        // into 4294967295.
        COurWaitCursor wait("Replacing...", 0, static_cast<uint32_t>(std::max(occurrences, 0)));
        CSortSuspender sorting;
        CRedoKeeper keepRedo;
        BeginUndoStep();
        CReplaceSnapshots snapshots;
        for (const CElementRef& ref : items) {
            CElementData* item = ref.Get();
            if (!item)
                continue;
            if (item->IsReadOnly(true)) {
                options |= FRF_READ_ONLY_MET;
                continue;
            }
            snapshots.Take(item);
            const int result = item->FindReplace(&engine, replacement, options);
            snapshots.Result(result);
            total = CombineReplaceResults(total, result);
            if (total < 0)
                break;
        }
        // Runs after a break as well, and while the undo step is still open, so that the finished
        // step holds no snapshot of a holder that stayed the same.
        snapshots.DropUnchanged();
        EndUndoStep();
        return total;
    }
    CElementData* item = target.item;
    if (!item || item->IsReadOnly(true)) {
        cancelled = true;
        return 0;
    }
    if (!item->GetParent()) {
        const int answer = SafeMessageBox("The REPLACE operation cannot be undone if applied to the Overview.\n\n"
                                          "Click OK to continue anyway.",
                                          Msg::OkCancel | Msg::IconQuestion);
        if (answer != Msg::IdOk) {
            cancelled = true;
            return 0;
        }
    }
    COurWaitCursor wait("Replacing...", 0, static_cast<uint32_t>(std::max(occurrences, 0)));
    CSortSuspender sorting;
    // An item that records its own undo gets neither a step nor a snapshot here, so its change is
    // not recorded a second time.
    const bool snapshot = !target.itemRecordsOwnUndo;
    if (snapshot) {
        CRedoKeeper keepRedo;
        BeginUndoStep();
        CReplaceSnapshots snapshots;
        snapshots.Take(item);
        total = item->FindReplace(&engine, replacement, options);
        snapshots.Result(total);
        snapshots.DropUnchanged();
        EndUndoStep();
    } else {
        total = item->FindReplace(&engine, replacement, options);
    }
    return total;
}

CElementData* GetReplaceTarget()
{
    CElementData* item = CElementData::CurrentElement;
    CCollectionData* parent = item ? item->GetParent() : nullptr;
    if (parent && (parent->GetTopicFlags() & CCollectionData::TF_GRID) && !parent->IsExpandedInCurrentMode())
        return parent;
    return item;
}

bool OnUpdateEditReplace()
{
    const std::vector<CElementData*> selected = ReplaceCommandHost().command.Get().GetSelectedItems();
    // A selection of one item counts as none, here and in OnEditReplace. In a larger one a single
    // item that allows the replace is enough, since OnEditReplace leaves the others out.
    if (selected.size() > 1) {
        for (CElementData* item : selected)
            if (item && item->CanDo(kReplaceOperation))
                return true;
        return false;
    }
    CElementData* item = GetReplaceTarget();
    return item && item->CanDo(kReplaceOperation);
}

void OnEditReplace()
{
    LogUserAction("Replace...");
    IReplaceCommandHost& host = ReplaceCommandHost().command.Get();
    std::unique_ptr<IReplaceDialog> dialog = host.MakeReplaceDialog();
    if (!dialog)
        return;
    const int answer = dialog->DoModal();
    if (answer != Msg::IdOk && answer != 10)
        return;
    CReplaceRequest request = dialog->GetRequest();
    request.replaceAll = answer == 10;
    std::string replacement;
    uint32_t options = BuildReplaceOptions(request, replacement);
    if (options == 0)
        return;
    CReplaceTarget target;
    const std::vector<CElementData*> selected = host.GetSelectedItems();
    target.selection = selected.size() > 1;
    if (target.selection) {
        for (CElementData* item : selected)
            if (item && item->CanDo(kReplaceOperation))
                target.items.push_back(item);
    } else {
        target.item = GetReplaceTarget();
        // False when a grid topic stands in for the active item, so RunReplace takes a snapshot
        // for that topic.
        target.itemRecordsOwnUndo = target.item && target.item == CElementData::CurrentElement &&
                                    host.IsFocusInWorkspace();
    }
    bool cancelled = false;
    int total = RunReplace(dialog->GetEngine(), target, replacement, options, dialog->GetOccurrences(), cancelled);
    CElementRef reported(target.selection ? (target.items.empty() ? nullptr : target.items.front()) : target.item);
    if (cancelled)
        return;
    // Undoes the complement of a closed run, -4 to 3 and -1 to 0, before the message and the test
    // for changes use the total.
    if (total < 0)
        total = ~total;
    if (CElementData* item = reported.Get())
        item->MakeCurrent(false, false, 0);
    host.RedrawActiveView();
    SafeMessageBox(ReplaceResultMessage(total, options), Msg::IconInformation);
    host.RefreshLayoutIfChanged();
    if (total > 0) {
        ClearRedoList();
        if (CElementData* item = reported.Get()) {
            // A collection without a parent is sorted again itself. For other items, collections
            // with a parent included, the order among their siblings may have changed, so the
            // parent is sorted.
            CCollectionData* topic = item->AsCollection() && !item->GetParent() ? item->AsCollection()
                                                                                 : item->GetParent();
            if (topic)
                topic->ResortAfterReplace();
        }
    }
}
