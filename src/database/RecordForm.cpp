// Record forms: a record as a form of fields, and records inserted from forms.

#include <algorithm>
#include <memory>

#include "database/ColumnData.h"
#include "database/DatabaseData.h"
#include "database/RecordData.h"
#include "elements/ElemTickler.h"
#include "elements/SyncItem.h"
#include "foundation/AppUtil.h"
#include "foundation/UtilText.h"
#include "forms/CheckBoxField.h"
#include "forms/FieldData.h"
#include "forms/ListField.h"
#include "topics/ElementFactory.h"
#include "topics/Undo.h"

namespace {

// The attributes a record and its form hand to each other.
constexpr uint32_t kCopiedBits = Attr::CaptionColorMask | Attr::Todo | Attr::CheckmarkShown |
                                 Attr::CheckmarkChecked | Attr::Bookmark;

} // namespace

// Serves both directions: BuildRecordForm copies from the record to the form, InsertRecordForForm
// from the form to the record. Attribute bits outside the copied set, Linked and DeleteLocked stay
// as the target has them.
void CopyRecordAttributes(CElementData& from, CElementData& to)
{
    const uint32_t bits = from.GetAttributes() & kCopiedBits;
    // The copied bits are cleared in the target first, so a mark that the source lacks is also
    // taken off.
    to.SetAttributesRaw((to.GetAttributes() & ~kCopiedBits) | bits);
    // The raw setter above changes only the bits, so the parent is told here that it holds a
    // marked child. Nothing is taken back from the parent when the bit is off.
    if (to.GetParentElement() && (bits & Attr::Todo))
        to.GetParentElement()->SetContainsMarked(true);
    to.SetFoldersRaw(from.GetFolders());
    // Without a link in the source, the target keeps its own link id and Linked bit.
    if (from.GetLinkId() != 0) {
        to.SetAttributesRaw(to.GetAttributes() | Attr::Linked);
        to.SetLinkId(from.GetLinkId());
    }
    // A source without a tickler gives null here, which is passed on like any other value.
    to.SetTickler(dynamic_cast<const CElemTickler*>(from.GetTickler()));
    const bool locked = from.HasAttr(Attr::DeleteLocked);
    to.SetAttributesRaw(locked ? (to.GetAttributes() | Attr::DeleteLocked) : (to.GetAttributes() & ~Attr::DeleteLocked));
    const int count = locked ? 1 : 0;
    // The count is changed by a difference, so the target ends at 1 or 0 whatever it had: a locked
    // source and a target count of 3 give 1 - 3 = -2. The source's own count is not carried over,
    // just whether it is locked.
    if (to.GetDeleteLockCount() != count)
        to.AddDeleteLockCount(count - to.GetDeleteLockCount());
}

namespace {

// The field type code of a cell kind; 0 for the kinds that are not text-like.
int TextFieldTypeOfKind(int kind)
{
    // MakeCellField handles lists and check boxes before it asks for a code, so the element
    // factory gets a text-like type from here.
    switch (kind) {
    case FK_NUMERIC: return ET_NUMERIC_FIELD;
    case FK_DATE: return ET_DATE_FIELD;
    case FK_CURRENCY: return ET_CURRENCY_FIELD;
    case FK_TIME: return ET_TIME_FIELD;
    case FK_LIST:
    case FK_CHECK: return 0;
    default: return ET_TEXT_FIELD;
    }
}

// The field that stands for one cell of the column.
CElementData* MakeCellField(CColumnData& column, int cellIndex)
{
    // A cell index outside the column's cells falls back to the column's default property, so the
    // field still gets a kind and a format.
    const CCellProperty& cell = cellIndex >= 0 && cellIndex < column.GetCellCount() ? column.GetCellConst(cellIndex)
                                                                                   : column.GetDefaultProperty();
    const int kind = cell.GetKind();
    if (kind == FK_LIST) {
        return new CComboBoxField(column, cell);
    }
    if (kind == FK_CHECK) {
        return new CCheckBoxField(column, cell);
    }
    // The owner pointer deletes the element if it turns out not to be a field; release() at the
    // end hands it to the caller.
    std::unique_ptr<CElementData> made(CreateElementOfType(TextFieldTypeOfKind(kind)));
    CFieldData* field = made ? made->AsField() : nullptr;
    if (!field)
        return nullptr;
    field->SetCaption(column.GetCaption());
    std::string text;
    column.GetCellDisplayText(cellIndex, text, 4);
    field->SetText(text, false);
    // The cell's whole format goes into the field, which keeps its own kind.
    field->GetProperty().MergeFormat(cell, 2);
    field->EnsureValueKind(0);
    field->UpdateTextFromProperty(false);
    return made.release();
}

// The cell property a field of a record form hands to its column; null for other kinds.
const CCellProperty* FieldProperty(CElementData* field)
{
    // The answer points into the field itself, so it must be used while the form still lives. A
    // caption that found no field comes in as null and goes out as null.
    if (!field)
        return nullptr;
    if (CFieldData* text = field->AsField())
        return &text->GetProperty();
    if (CComboBoxField* list = field->AsListField())
        return &list->GetProperty();
    if (CCheckBoxField* box = field->AsCheckBoxField())
        return &box->GetProperty();
    return nullptr;
}

// Both parts must agree; an equal id under a different sync base is another item.
bool SameIdentity(const CSyncItem& a, const CSyncItem& b) { return a.id == b.id && a.syncBaseId == b.syncBaseId; }

} // namespace

// Afterwards both elements carry the same stamp and guid. BuildRecordForm therefore calls it only
// when the form replaces the record, and InsertRecordForForm only for a form without a parent.
void CopyRecordIdentity(CElementData& from, CElementData& to)
{
    to.SetStamp(from.GetStamp());
    to.SetGuidRaw(from.GetUuid());
}

namespace {

// The first steps of both record inserts from a form: a record at the position (clamped in
// place) with the form's attributes and record tag. Redraw stays locked when a record is answered.
CRecordData* InsertRecordForForm(CDatabaseData& database, int& position, CCollectionData& form, bool select,
                                 bool notifyClones)
{
    // A failed insertion unlocks again before returning null; after a success the caller owes the
    // UnlockRedraw.
    database.LockRedraw();
    if (!database.IsGrid() && CElementData::CurrentElement)
        CElementData::CurrentElement->CommitPendingEdit();
    // The position is a reference, so the caller sees the clamped value and can look up the new
    // record's cell with it: 9 in a database of 4 records becomes 4, an append.
    position = std::clamp(position, 0, database.GetRecordCount());
    if (!database.InsertRecords(position, 1, select, notifyClones)) {
        database.UnlockRedraw();
        return nullptr;
    }
    CRecordData* record = database.GetRecord(position);
    CopyRecordAttributes(form, *record);
    if (CFormData* recordForm = form.AsForm())
        record->SetRecordTag(recordForm->GetRecordTag());
    // A record form standing alone hands its identity on; a form in the tree keeps its own.
    if (form.GetStampRaw() != 0 && !form.GetParentElement())
        CopyRecordIdentity(form, *record);
    return record;
}

} // namespace

// Numbers equal captions from the right, ignoring case, so that columns sharing a caption find
// different fields. With "Name" at columns 0 and 2, index 2 gives 1 and index 0 gives 2. An index
// without a column gives an empty caption and occurrence 0.
std::string CDatabaseData::GetColumnCaptionOccurrence(int index, int& occurrence) const
{
    occurrence = 0;
    CColumnData* column = GetColumn(index);
    if (!column)
        return {};
    const std::string caption = column->GetCaption();
    occurrence = 1;
    for (int i = index + 1; i < GetColumnCount(); ++i)
        if (EqualsByUpperChar(GetColumn(i)->GetCaption(), caption))
            ++occurrence;
    return caption;
}

// Builds a free-standing form with one field per column, owned by the caller. With move set, the
// record also leaves the database and the form takes over its identity; TakeOutForUndo relies on
// this. Each null return comes before the removal, so a failure leaves the record in place.
CFormData* CDatabaseData::BuildRecordForm(CRecordData* record, bool move)
{
    // An edit still open in a window is written back first, or the fields would be made from the
    // old cell values.
    if (CElementData::CurrentElement)
        CElementData::CurrentElement->CommitPendingEdit();
    // The check below and the cell lookup both use the record's index in its parent, so the
    // indexes must be up to date.
    RenumberRecords();
    if (!record || record->GetParentElement() != this || GetRecord(record->GetIndexInParent()) != record) {
        ASSERT_FAILED();
        return nullptr;
    }
    const int cellIndex = GetRecordCellIndex(record->GetIndexInParent());
    std::unique_ptr<CElementData> made(CreateElementOfType(ET_FORM));
    CFormData* form = made ? made->AsForm() : nullptr;
    if (!form)
        return nullptr;
    // Columns are taken from last to first and each field goes in at index 0, which leaves the
    // fields in column order.
    for (int i = GetColumnCount() - 1; i >= 0; --i) {
        CElementData* field = MakeCellField(*GetColumn(i), cellIndex);
        if (!field || form->InsertChildWithClones(0, field, false, 0, 1) < INSERT_NO_SELECTOR_ROOM) {
            // A field that already has the form as parent belongs to it; one that was not taken in
            // must be deleted here. The form itself goes with its owner pointer.
            if (field && !field->GetParentElement())
                delete field;
            return nullptr;
        }
    }
    CopyRecordAttributes(*record, *form);
    form->SetCaption(GetCaption());
    form->SetRecordTag(record->GetRecordTag());
    if (move) {
        // The identity is read from the record before the record is removed.
        CopyRecordIdentity(*record, *form);
        // The removal must not record an undo step of its own, since this runs as part of taking
        // out a record for undo.
        CUndoSuspender suspend;
        if (!IsGrid())
            CloseView(1);
        RemoveChildWithClones(record, true);
        Refresh();
    }
    // Form flag bit 0, as on a regular form.
    form->SetPrintAsBoxes(true);
    return static_cast<CFormData*>(made.release());
}

// Fills the new record by matching captions. A column for which the form has no usable field keeps
// the cell that the insertion gave it.
CRecordData* CDatabaseData::InsertRecordFromFormByCaption(int position, CCollectionData* form, bool select)
{
    if (!form) {
        ASSERT_FAILED();
        return nullptr;
    }
    CRecordData* record = InsertRecordForForm(*this, position, *form, select, false);
    if (!record)
        return nullptr;
    // Asked for after the insertion and with the clamped position, because a record's cell index
    // can differ from its position.
    const int cellIndex = GetRecordCellIndex(position);
    for (int i = GetColumnCount() - 1; i >= 0; --i) {
        int occurrence = 0;
        const std::string caption = GetColumnCaptionOccurrence(i, occurrence);
        if (const CCellProperty* property = FieldProperty(form->FindChildByCaption(caption, 1, occurrence, true)))
            GetColumn(i)->SetCell(cellIndex, *property, 2);
    }
    Refresh();
    RenumberCounterColumns();
    UnlockRedraw();
    return record;
}

// Here the form's fields are found by the source database's captions, but the values go to the
// columns of this database with the same sync identity. A column renamed on one side thus still
// gets its value.
CRecordData* CDatabaseData::InsertRecordFromForm(int position, CCollectionData* form, CDatabaseData* source, bool select)
{
    if (!form || !source) {
        ASSERT_FAILED();
        return nullptr;
    }
    CRecordData* record = InsertRecordForForm(*this, position, *form, select, true);
    if (!record)
        return nullptr;
    const int cellIndex = GetRecordCellIndex(position);
    for (int s = source->GetColumnCount() - 1; s >= 0; --s) {
        const auto* identity = dynamic_cast<const CSyncItem*>(source->GetColumn(s)->GetSyncItem());
        int occurrence = 0;
        const std::string caption = source->GetColumnCaptionOccurrence(s, occurrence);
        const CCellProperty* property = FieldProperty(form->FindChildByCaption(caption, 1, occurrence, true));
        // Each source column needs both a sync identity and a field in the form; a missing one
        // ends the transfer with null, after the redraw lock is given back.
        if (!identity || !property) {
            ASSERT_FAILED();
            UnlockRedraw();
            return nullptr;
        }
        for (int i = GetColumnCount() - 1; i >= 0; --i) {
            const auto* own = dynamic_cast<const CSyncItem*>(GetColumn(i)->GetSyncItem());
            if (!own) {
                ASSERT_FAILED();
                UnlockRedraw();
                return nullptr;
            }
            if (SameIdentity(*own, *identity))
                GetColumn(i)->SetCell(cellIndex, *property, 2);
        }
    }
    Refresh();
    RenumberCounterColumns();
    UnlockRedraw();
    return record;
}

// Checks one direction only: each child of the element must have a column of the same caption
// here, while extra columns here do not matter. An element without children matches.
bool CDatabaseData::FieldsMatch(CElementData* element)
{
    CCollectionData* other = element ? element->AsCollection() : nullptr;
    if (!other)
        return false;
    // Another database is compared by its columns, a plain collection by its own children.
    const int mode = other->AsDatabase() ? MODE_COLUMNS : 1;
    for (int i = 0; i < other->GetChildCount(mode); ++i) {
        CElementData* child = other->GetChild(i, mode);
        if (child && !FindDescendantByCaption(child->GetCaption(), MODE_COLUMNS))
            return false;
    }
    return true;
}

// A record taken out by undo leaves its form behind; the form brings it back.
CElementData* CDatabaseData::TakeOutForUndo(CElementData* child)
{
    CRecordData* record = child ? child->AsRecord() : nullptr;
    if (!record)
        return CFormData::TakeOutForUndo(child);
    return BuildRecordForm(record, true);
}

// The counterpart of TakeOutForUndo: a kept form that is not itself a database becomes a record
// again. Other elements go the base class's way.
CElementData* CDatabaseData::PutBackForUndo(int index, CElementData* kept, bool makeCurrent)
{
    CCollectionData* form = kept ? kept->AsCollection() : nullptr;
    if (!form || !form->AsForm() || form->AsDatabase())
        return CFormData::PutBackForUndo(index, kept, makeCurrent);
    CUndoSuspender suspend(true);
    const int position = std::clamp(index, 0, m_nRecordCount);
    // The kept form has no parent, so its stamp and guid return to the record if it has a stamp.
    CRecordData* record = InsertRecordFromFormByCaption(position, form, makeCurrent);
    if (!record)
        return nullptr;
    // The form is used up only once the record exists; when null is returned it is still the
    // caller's.
    delete kept;
    return record;
}
