// Databases and forms handed to a database, and records, columns, databases and forms dropped,
// pasted or moved onto it.

#include <algorithm>
#include <memory>

#include "database/ColumnData.h"
#include "database/DatabaseData.h"
#include "database/RecordData.h"
#include "elements/SyncItem.h"
#include "foundation/AppUtil.h"
#include "foundation/Messages.h"
#include "foundation/WaitCursor.h"
#include "topics/Undo.h"

namespace {

// The most records a paste or drop may leave in a database.
constexpr int kMaxPastedRecords = 31999;
// Undo codes: a record or column taken out (kept for undo), a record or column put in.
constexpr int kUndoRemoved = 1;
constexpr int kUndoInserted = 62;

const char kNoMatchQuestion[] = "The clipboard data does not match the Database. Proceed anyway?";
const char kFieldsQuestion[] = "Fields do not match up and data will be lost as a result.\nDo you want to continue?";
const char kMergeQuestion[] = "Are you sure you want to merge two databases?";

bool AskOkCancel(const char* text) { return SafeMessageBox(text, Msg::OkCancel | Msg::IconQuestion) == Msg::IdOk; }

// The pending undo code of the caller's drop is not for the inner insertions and removals.
class CPendingUndoCleared
{
public:
    // The pending code is read before it is zeroed. The destructor puts it back on every way out
    // of the scope, so an early return cannot lose it, and the deleted copy operations keep the
    // restore from happening twice.
    CPendingUndoCleared() : m_saved(GetPendingUndoCode()) { SetPendingUndoCode(0); }
    ~CPendingUndoCleared() { SetPendingUndoCode(m_saved); }
    CPendingUndoCleared(const CPendingUndoCleared&) = delete;
    CPendingUndoCleared& operator=(const CPendingUndoCleared&) = delete;

private:
    int m_saved;
};

// Built on first use. AcceptElement sets it after a drop that placed something, and
// GetLastDropDatabase reads it, so a refused drop leaves the earlier target standing.
CElementRef& LastDropTarget()
{
    static CElementRef target;
    return target;
}

} // namespace

// Null when the reference yields no element, or one that is not a database.
CDatabaseData* GetLastDropDatabase()
{
    CElementData* target = LastDropTarget().Get();
    return target ? target->AsDatabase() : nullptr;
}

bool CDatabaseData::CanAcceptChild(CElementData* element)
{
    if (!element)
        return false;
    if (element->AsColumn() || element->AsDatabase())
        return true;
    CCollectionData* form = element->AsCollection();
    return form && form->AsForm();
}

// Returns a negative code on refusal. A database or form handed in is taken apart into records or
// columns and deleted on success, so the caller must not use it after a result of 0; on a refusal
// the caller still holds it. For these two kinds notifyMap, markChanged and outIndex play no part.
int CDatabaseData::InsertChild(int index, CElementData* element, bool makeCurrent, uint8_t notifyMap,
                               uint8_t markChanged, int* outIndex)
{
    if (!CanAcceptChild(element))
        return -3;
    if (CDatabaseData* database = element->AsDatabase())
        return InsertDatabaseElement(index, database, makeCurrent);
    // CanAcceptChild lets through a column, a database or a form and nothing else, so what is
    // neither of the first two must be a form.
    if (!element->AsColumn())
        return InsertFormElement(index, element->AsCollection(), makeCurrent);
    // A column: formula references make room for it, then the topic's insertion.
    AdjustForColumnInserted(index < 0 || index > GetColumnCount() ? GetColumnCount() : index, 1);
    // The base class gets the index as it was given, while the formula adjustment counted one out
    // of range as the end: with 4 columns, -1 and 9 both adjust as 4.
    return CFormData::InsertChild(index, element, makeCurrent, notifyMap, markChanged, outIndex);
}

// In record view, position is a record index and the element's records are added; otherwise it is
// a column index and its columns are cloned in. The checks that return -3 or -2 come before
// LockRedraw and before any change, so a refusal leaves both databases as they were and the redraw
// lock balanced.
int CDatabaseData::InsertDatabaseElement(int position, CDatabaseData* element, bool select)
{
    if (element == this) {
        ASSERT_FAILED();
        return -3;
    }
    const bool undoOn = UndoSuspendCount == 0;
    if (IsRecordView()) {
        if (position < 0 || position > m_nRecordCount)
            return -3;
        // Widened to 64 bits so that the sum of two int counts cannot overflow before it is
        // compared.
        if (int64_t(element->GetRecordCount()) + m_nRecordCount > kMaxPastedRecords)
            return -2;
        LockRedraw();
        element->RenumberRecords();
        // Runs backwards because each record goes in at the same position and pushes the ones
        // before it up. Records A, B, C at position 2 go in as C, B, A and end at 2, 3, 4 in their
        // own order.
        for (int i = element->GetRecordCount() - 1; i >= 0; --i) {
            CRecordData* record = nullptr;
            {
                // Declared before the form, so the form is also destroyed while undo is suspended.
                // The one step for the record is written after this scope has closed.
                CUndoSuspender suspend(true);
                std::unique_ptr<CFormData> form(element->BuildRecordForm(element->GetRecord(i), false));
                if (!form)
                    continue;
                CopyRecordIdentity(*element->GetRecord(i), *form);
                record = InsertRecordFromFormByCaption(position, form.get(), false);
            }
            if (record && undoOn)
                RecordUndo(record, kUndoInserted);
        }
    } else {
        if (position < 0 || position > GetColumnCount())
            return -3;
        LockRedraw();
        // Each column keeps its place among the element's columns; its cells follow this
        // database's records.
        for (int i = element->GetColumnCount() - 1; i >= 0; --i) {
            auto* clone = static_cast<CColumnData*>(element->GetColumn(i)->Clone());
            clone->SetCellCount(m_nRecordCount);
            // Only the last pass, which inserts the element's first column, may make its column
            // current. A clone that was refused and has no parent still belongs to this loop and
            // is deleted; one with a parent belongs to the tree.
            if (InsertChildWithClones(position, clone, select && i == 0, 1, 1) < INSERT_NO_SELECTOR_ROOM &&
                !clone->GetParentElement())
                delete clone;
        }
    }
    {
        // The records made from the element share its records' stamps: their undo steps stay.
        CUndoSuspender suspend(true);
        delete element;
    }
    SetChanged(true, true);
    SyncItemTouch();
    // The count test must come first: with no records the upper bound would be -1, below the lower
    // bound of 0, which std::clamp does not allow.
    if (select && m_nRecordCount > 0)
        SetCurrentRecord(std::clamp(position, 0, m_nRecordCount - 1));
    UnlockRedraw();
    return 0;
}

// Turns the form into one record, matching its fields to columns by caption. On 0 the form has
// been deleted; on -3 the caller still holds it.
int CDatabaseData::InsertFormElement(int position, CCollectionData* element, bool select)
{
    if (select)
        SetRecordView(true);
    if (GetColumnCount() != element->GetChildCount(1) || position < 0 || position > m_nRecordCount)
        return -3;
    // Looks for the first column whose caption the form lacks. One such column is enough to ask,
    // and a yes ends the loop, so the user sees the question at most once.
    for (int i = GetColumnCount() - 1; i >= 0; --i) {
        if (element->FindDescendantByCaption(GetColumn(i)->GetCaption(), 1))
            continue;
        if (SafeMessageBox(kNoMatchQuestion, Msg::YesNo | Msg::IconQuestion) != Msg::IdYes)
            return -3;
        break;
    }
    CRecordData* record = nullptr;
    {
        CUndoSuspender suspend(true);
        record = InsertRecordFromFormByCaption(position, element, select);
    }
    if (!record)
        return -3;
    {
        CUndoSuspender suspend(true);
        delete element;
    }
    if (UndoSuspendCount == 0)
        RecordUndo(record, kUndoInserted);
    return 0;
}

// Routes a drop to the helper for its kind and returns what was placed, or null if nothing was.
// The helpers get the undo state as read here, because they suspend undo themselves around their
// inner work and write their own steps.
CElementData* CDatabaseData::AcceptElement(CElementData* anchor, CElementData* dropped, int effect)
{
    if (!dropped || effect == DropEffect::Link || IsReadOnlyQuick())
        return nullptr;
    // An anchor that is not a direct child says nothing about a place here, so the helpers fall
    // back to the end of the records or columns.
    if (anchor && anchor->GetParentElement() != this)
        anchor = nullptr;
    CCollectionData* from = dropped->GetParent();
    // A move whose source has no parent, or a parent that may not be modified, is carried out as a
    // copy. The helpers rely on this: when move is true, the dropped element has a parent.
    const bool move = effect == DropEffect::Move && from && from->CanModify();
    const bool undoOn = UndoSuspendCount == 0;
    // Joins the removal and the insertion of a move into one undo step. EndUndoStep runs under the
    // same condition below, so a return added between the two would leave the step open.
    if (undoOn && move)
        BeginUndoStep();
    CPendingUndoCleared pendingCleared;

    CElementData* placed = nullptr;
    if (CRecordData* record = dropped->AsRecord())
        placed = AcceptRecord(record, anchor, move, undoOn);
    else if (CColumnData* column = dropped->AsColumn())
        placed = AcceptColumn(column, anchor, move, undoOn);
    else if (CDatabaseData* database = dropped->AsDatabase())
        placed = AcceptDatabase(database, anchor, move, undoOn);
    else if (CCollectionData* topic = dropped->AsCollection())
        placed = AcceptTopicOrForm(topic, anchor, move, undoOn);
    else
        ASSERT_FAILED();

    // The other databases in the clone list take over the finished content, before the undo step
    // is closed.
    if (placed && IsClone())
        for (CElementData* member : GetCloneList(this))
            if (CDatabaseData* other = member->AsDatabase(); other && other != this)
                other->ReplaceContentFrom(*this);
    if (placed)
        LastDropTarget() = CElementRef(this);
    if (undoOn && move)
        EndUndoStep();
    return placed;
}

// The storage index new records take: the target record's, else the top of the grid.
static int InsertionPointOf(CDatabaseData& database, CElementData* anchor)
{
    CRecordData* record = anchor ? anchor->AsRecord() : nullptr;
    if (record && record->GetParentElement() == &database) {
        // Renumbered first so that the index read next matches the present order of the records.
        database.RenumberRecords();
        return record->GetIndexInParent();
    }
    return database.GetRecordCount();
}

// The record travels as a temporary form whose fields are matched by caption, which also works
// between databases with different columns. The form is built and the questions are asked before
// anything is removed, so a cancel changes nothing.
CElementData* CDatabaseData::AcceptRecord(CRecordData* record, CElementData* anchor, bool move, bool undoOn)
{
    CDatabaseData* source = record->GetDatabase();
    if (!source)
        return nullptr;
    std::unique_ptr<CFormData> form;
    {
        CUndoSuspender suspend(true);
        form.reset(source->BuildRecordForm(record, false));
    }
    if (!form)
        return nullptr;
    if (!FieldsMatch(form.get()) && !AskOkCancel(kFieldsQuestion))
        return nullptr;
    if (source != this && m_nRecordCount >= kMaxPastedRecords) {
        SafeMessageBox("A database holds at most 65535 records.\nThe records were not added.", Msg::Ok | Msg::IconStop);
        return nullptr;
    }
    // A record moved inside its own database keeps its sync identity and counts as moved.
    std::unique_ptr<CSyncItem> syncKept;
    if (move) {
        CopyRecordIdentity(*record, *form);
        // Copied now because the record is removed below, before its replacement exists to receive
        // the item.
        if (const CSyncItem* sync = SyncRecordOf(record); sync && source == this)
            syncKept = std::make_unique<CSyncItem>(*sync);
        source->RenumberRecords();
        const int index = record->GetIndexInParent();
        if (undoOn) {
            // A second form is built for undo, since the first one is used for the insertion and
            // then destroyed. It is deleted here only if CreateUndoRecord reports failure.
            CFormData* kept = nullptr;
            {
                CUndoSuspender suspend(true);
                kept = source->BuildRecordForm(record, false);
            }
            if (kept) {
                CopyRecordIdentity(*record, *kept);
                if (!CreateUndoRecord(kept, source, index, kUndoRemoved, false, nullptr))
                    delete kept;
            }
        }
        CUndoSuspender suspend(true);
        source->RemoveChildWithClones(record, true);
    }
    CRecordData* placed = nullptr;
    {
        CUndoSuspender suspend(true);
        // The insertion point is worked out after the removal, so it fits the shortened list:
        // moving record 1 onto the record at 4 finds that target at 3.
        placed = InsertRecordFromFormByCaption(InsertionPointOf(*this, anchor), form.get(), true);
        Refresh();
        form.reset();
    }
    if (placed && syncKept) {
        placed->SetSyncItem(syncKept.release());
        placed->MarkSyncMoved();
    }
    if (placed && undoOn)
        RecordUndo(placed, kUndoInserted);
    return placed;
}

// A dropped column's cells and the records agree: the column is cut or padded, or a database
// of no record or one record grows to the column's length (one record's values repeated).
void CDatabaseData::FitColumnToRecords(CColumnData& clone)
{
    // With 3 records, a column of 5 cells is cut to 3 and one of 2 is padded to 3. With 1 record,
    // 5 cells add 4 records that repeat its values; with none, 5 records are added and there is
    // nothing to repeat.
    const int cells = clone.GetCellCount();
    if (cells == m_nRecordCount)
        return;
    if (m_nRecordCount > 1 || cells < m_nRecordCount) {
        clone.SetCellCount(m_nRecordCount);
        return;
    }
    const bool copyRecord = m_nRecordCount == 1 && GetColumnCount() > 0;
    // Read before AddRecords, while index 0 is sure to mean the one existing record. The copy loop
    // then skips this cell and fills the others from it.
    const int firstCell = copyRecord ? GetRecordCellIndex(0) : -1;
    const int added = std::min(cells, kMaxPastedRecords) - m_nRecordCount;
    if (added > 0 && AddRecords(added, false) && copyRecord) {
        for (int c = 0; c < GetColumnCount(); ++c) {
            CColumnData* own = GetColumn(c);
            const std::string text = own->GetCellText(firstCell);
            for (int p = 0; p < m_nRecordCount; ++p)
                if (const int cell = GetRecordCellIndex(p); cell != firstCell)
                    own->SetCellTextValue(cell, text);
        }
    }
    // Still needed after growth: the column may be longer than the record limit, or AddRecords may
    // have failed.
    if (clone.GetCellCount() != m_nRecordCount)
        clone.SetCellCount(m_nRecordCount);
}

// A clone is what gets placed, for a move as for a copy; a move also takes the original out of its
// source first.
CElementData* CDatabaseData::AcceptColumn(CColumnData* column, CElementData* anchor, bool move, bool undoOn)
{
    CDatabaseData* source = column->GetDatabase();
    LockRedraw();
    auto* clone = static_cast<CColumnData*>(column->Clone());
    if (move && source) {
        CopyRecordIdentity(*column, *clone);
        if (undoOn)
            RecordUndo(column, kUndoRemoved);
        CUndoSuspender suspend(true);
        source->RemoveChildWithClones(column, !undoOn);
        if (source == this)
            clone->SetLayoutFlagsRaw(clone->GetLayoutFlags() | LayoutFlag::RectPlaced);
    }
    CElementData* placed = nullptr;
    {
        CUndoSuspender suspend(true);
        FitColumnToRecords(*clone);
        // Looked up after the removal, so a move within this database uses the index in the
        // shortened list. An anchor that is not a column means the end, and a negative index is
        // raised to 0.
        const int at = anchor && anchor->AsColumn() ? IndexOfChild(anchor) : GetColumnCount();
        if (InsertChild(std::max(at, 0), clone, false, 1, 1) >= INSERT_NO_SELECTOR_ROOM && clone->GetParentElement() == this)
            placed = clone;
        else if (!clone->GetParentElement())
            delete clone;
    }
    UnlockRedraw();
    if (placed && undoOn)
        RecordUndo(placed, kUndoInserted);
    return placed;
}

// Adds the records of the dropped database one by one; its columns are not added. The questions
// and the limit check come before LockRedraw, so their early returns need no unlock.
CElementData* CDatabaseData::AcceptDatabase(CDatabaseData* database, CElementData* anchor, bool move, bool undoOn)
{
    if (database == this || !AskOkCancel(kMergeQuestion))
        return nullptr;
    COurWaitCursor wait("Merging databases...");
    if (!FieldsMatch(database) && !AskOkCancel(kFieldsQuestion))
        return nullptr;
    if (int64_t(m_nRecordCount) + database->GetRecordCount() > kMaxPastedRecords) {
        SafeMessageBox("A database holds at most 65535 records.\nThe records were not added.", Msg::Ok | Msg::IconStop);
        return nullptr;
    }
    LockRedraw();
    int at = InsertionPointOf(*this, anchor);
    CRecordData* last = nullptr;
    database->RenumberRecords();
    for (int i = 0; i < database->GetRecordCount(); ++i) {
        CRecordData* record = nullptr;
        {
            CUndoSuspender suspend(true);
            std::unique_ptr<CFormData> form(database->BuildRecordForm(database->GetRecord(i), false));
            if (!form)
                continue;
            // Only a record that leaves its database passes its stamp on.
            if (move)
                CopyRecordIdentity(*database->GetRecord(i), *form);
            record = InsertRecordFromFormByCaption(at, form.get(), false);
        }
        if (!record)
            break;
        last = record;
        // Goes forwards, unlike InsertDatabaseElement, so the position must advance: three records
        // dropped at 2 land at 2, 3 and 4.
        ++at;
        if (undoOn)
            RecordUndo(record, kUndoInserted);
    }
    if (move) {
        CCollectionData* parent = database->GetParent();
        if (undoOn)
            RecordUndo(database, kUndoRemoved);
        CUndoSuspender suspend(true);
        parent->RemoveChildWithClones(database, !undoOn);
    }
    RenumberCounterColumns();
    UnlockRedraw();
    // A database without records adds none, yet the drop was carried out. Returning this instead
    // of null lets AcceptElement treat it as placed.
    return last ? static_cast<CElementData*>(last) : this;
}

// A topic with fields fills a record by caption; one without gives a record that carries only its
// caption. The topic is removed last, once the record exists, so a failed insertion leaves it
// where it was.
CElementData* CDatabaseData::AcceptTopicOrForm(CCollectionData* topic, CElementData* anchor, bool move, bool undoOn)
{
    const bool hasFields = topic->GetChildCount(2) > 0;
    if (hasFields && !FieldsMatch(topic) && !AskOkCancel(kFieldsQuestion))
        return nullptr;
    CRecordData* record = nullptr;
    {
        CUndoSuspender suspend(true);
        const int at = InsertionPointOf(*this, anchor);
        if (hasFields) {
            record = InsertRecordFromFormByCaption(at, topic, true);
        } else if (InsertRecords(at, 1, true, true)) {
            // A topic without children becomes one record named after it.
            record = GetRecord(at);
            SetRecordCaption(record, topic->GetCaption());
            RenumberCounterColumns();
        }
    }
    if (!record)
        return nullptr;
    if (undoOn)
        RecordUndo(record, kUndoInserted);
    if (move) {
        CCollectionData* parent = topic->GetParent();
        if (undoOn)
            RecordUndo(topic, kUndoRemoved);
        CUndoSuspender suspend(true);
        parent->RemoveChildWithClones(topic, !undoOn);
    }
    return record;
}
