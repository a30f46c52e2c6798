// A form changed into a database: one record holding the fields' values, one column per field.
#include "database/DatabaseConvert.h"

#include "database/ColumnData.h"
#include "database/DatabaseData.h"
#include "database/RecordData.h"
#include "document/DocAttachments.h"
#include "document/DocData.h"
#include "forms/CheckBoxField.h"
#include "forms/FieldData.h"
#include "forms/ListField.h"
#include "forms/FormData.h"
#include "foundation/Messages.h"
#include "topics/ElementFactory.h"
#include "topics/Undo.h"

#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kUndoFormToDatabase = 12;
constexpr int kUndoFormToGrid = 10;

bool HasAttachments(CElementData* child)
{
    CDocData* note = child->AsDocument();
    return note && note->GetAttachments() && note->GetAttachments()->GetCount() > 0;
}

// The column a child of the form becomes; textOnly: it holds the child's text afterwards.
CColumnData* ColumnFor(CElementData* child, bool& textOnly)
{
    // The first matching kind decides. The caller owns the returned column until an insertion
    // accepts it, and deletes it when the insertion is refused.
    textOnly = false;
    if (CFieldData* field = child->AsField())
        return new CColumnData(*field);
    if (CDocData* note = child->AsDocument())
        return new CColumnData(*note);
    if (CComboBoxField* list = child->AsListField())
        return new CColumnData(*list);
    if (CCheckBoxField* box = child->AsCheckBoxField())
        return new CColumnData(*box);
    // For a child of no known field kind: a text column with one cell and the child's caption. The
    // caller must write the text itself when textOnly comes back true.
    textOnly = true;
    auto* column = new CColumnData(1);
    column->SetKind(FK_TEXT);
    column->PlaceColumn(child->GetCaption());
    return column;
}

} // namespace

bool ConvertFormToDatabase(CFormData& form, bool asGrid)
{
    CCollectionData* parent = form.GetParent();
    if (!parent)
        return false;
    bool attachments = false;
    for (int i = form.GetChildCount() - 1; i >= 0; --i)
        attachments = attachments || HasAttachments(form.GetChildAt(i));
    // Asked before anything is recorded or changed, so Cancel leaves the form as it was.
    if (attachments &&
        SafeAsk("This item contains File Attachments.\nYou will loose them if you continue.",
                {{"C&ontinue", Msg::IdOk, true}, {"&Cancel", Msg::IdCancel, false}},
                CMessageOptions{}) != Msg::IdOk)
        return false;
    const int code = asGrid ? kUndoFormToGrid : kUndoFormToDatabase;
    // The snapshot keeps the attachments for undo; the form goes with them.
    if (attachments)
        RecordUndoSnapshot(&form, code);
    else
        RecordUndo(&form, code);

    auto* database = static_cast<CDatabaseData*>(CreateElementOfType(ET_DATABASE));
    if (!database)
        return false;
    database->CopyAttributes(&form);
    if (database->IsGrid() != asGrid) {
        database->SetGridFlag(asGrid);
        database->SetModified(true);
    }
    // With the form's stamp, a FindByStamp search for the old item finds the database in its
    // place.
    database->SetStamp(form.GetStamp());
    const int index = parent->IndexOf(&form, 1);
    if (parent->InsertChildWithClones(index, database, false) < INSERT_NO_SELECTOR_ROOM)
        return false;
    // The record comes before the columns; each column is then given one cell to match it.
    database->AddRecords(1, false);
    // Going from the last child down and inserting at index 0 keeps the order: for A, B, C the
    // list grows as C, then B C, then A B C.
    for (int i = form.GetChildCount() - 1; i >= 0; --i) {
        CElementData* child = form.GetChildAt(i);
        bool textOnly = false;
        CColumnData* column = ColumnFor(child, textOnly);
        if (database->CCollectionData::InsertChild(0, column, false, 1, 1) < INSERT_NO_SELECTOR_ROOM) {
            delete column;
            continue;
        }
        column->SetCellCount(1);
        if (textOnly)
            column->SetCellText(0, child->GetText());
    }
    std::string caption;
    form.GetCaptionText(caption, -1, false);
    database->SetCaption(caption);
    // With the single record this selects index 0.
    database->SetCurrentRecord(database->GetRecordCount() - 1);
    // The form goes last, because its children and caption are read up to this point.
    parent->RemoveChildWithClones(&form, true);
    return true;
}

namespace {

// The parts of a caption split at tabs; a tab at the very end adds no empty part.
std::vector<std::string> TabParts(const std::string& caption)
{
    // For example "a\t\tb\t" gives "a", "" and "b": an empty part in the middle is kept, so later
    // parts stay in their columns. An empty caption gives no parts.
    std::vector<std::string> parts;
    if (caption.empty()) return parts;
    size_t from = 0;
    for (;;) {
        const size_t tab = caption.find('\t', from);
        if (tab == std::string::npos) {
            parts.push_back(caption.substr(from));
            break;
        }
        parts.push_back(caption.substr(from, tab - from));
        from = tab + 1;
        if (from == caption.size()) break;
    }
    return parts;
}

CColumnData* ColumnCaptioned(CDatabaseData& database, const std::string& caption)
{
    // Of several columns with the same caption the highest index wins, which is the leftmost in
    // the grid.
    for (int i = database.GetColumnCount() - 1; i >= 0; --i)
        if (CColumnData* column = database.GetColumn(i); column && column->GetCaption() == caption) return column;
    return nullptr;
}

} // namespace

CDatabaseData* ExportChildrenAsFields(CCollectionData& topic, bool& lost, bool grid)
{
    lost = false;
    // Notes holding text forms become forms in their place first, each change recorded for undo.
    for (int i = 0; i < topic.GetChildCount(0); ++i) {
        CElementData* child = topic.GetChild(i, 0);
        CDocData* note = child && !child->AsCollection() ? child->AsDocument() : nullptr;
        if (note && note->GetTypeCode() == ET_NOTE && (note->GetDocFlags() & DOCF_TEXT_FORMS))
            note->ChangeInto(ET_FORM, 0);
    }
    std::unique_ptr<CElementData> made(CreateElementOfType(ET_DATABASE));
    // If the element is not a database, made still owns it and deletes it on return.
    if (!made || !made->AsDatabase()) return nullptr;
    std::unique_ptr<CDatabaseData> database(made.release()->AsDatabase());
    // Suspends undo from here to the end: the conversions of notes above are recorded, the
    // building of the new database is not.
    CUndoSuspender quiet;
    database->SetCaption(topic.GetCaption());
    if (database->IsGrid() != grid) {
        database->SetModified(true);
        database->SetGridFlag(grid);
    }
    const int n = topic.GetChildCount(0);
    // j counts the records made and i the children visited; they drift apart once a child is
    // skipped.
    int j = 0;
    int invalid = 0;
    for (int i = 0; i < n; ++i) {
        CElementData* child = topic.GetChild(i, 0);
        if (!child) continue;
        CCollectionData* sub = child->AsCollection();
        CDocData* note = sub ? nullptr : child->AsDocument();
        if (!sub && !note) {
            ++invalid;
            continue;
        }
        if (!database->AddRecords(1, false)) break;
        // A topic without a caption lends its place to the first child that gets a record.
        if (database->GetCaption().empty()) database->SetCaption(child->GetCaption());
        CRecordData* record = database->GetRecord(j);
        // Columns are addressed by cell index, so it is taken from the record instead of assuming
        // that it equals j.
        const int cell = record ? record->GetCellIndex() : j;
        if (note) {
            // A note fills just one cell, in the column of the highest index, with its caption and
            // text joined. "Field 1" is made when there is no column yet.
            CColumnData* column = database->GetColumnCount() > 0 ? database->GetColumn(database->GetColumnCount() - 1)
                                                                 : database->AddColumn(FK_TEXT, "Field 1", false);
            if (column) column->SetCellTextValue(cell, child->GetCaption() + child->GetText());
        } else if (sub->AsForm()) {
            // Fields with equal captions in different forms share one column. New columns go in at
            // index 0 from the last field down, so the first form's field order is kept.
            for (int f = sub->GetChildCount(0) - 1; f >= 0; --f) {
                CElementData* field = sub->GetChild(f, 0);
                if (!field) continue;
                CColumnData* column = ColumnCaptioned(*database, field->GetCaption());
                if (!column) {
                    bool textOnly = false;
                    column = ColumnFor(field, textOnly);
                    if (!column) continue;
                    // Shrinking to 0 drops the value the constructor may have taken from the
                    // field; otherwise it would sit in the cell of an earlier record. A column
                    // first met at the third record gets 3 empty cells, and its value is stored
                    // below.
                    column->SetCellCount(0);
                    column->SetCellCount(database->GetRecordCount());
                    if (database->CCollectionData::InsertChild(0, column, false, 1, 1) < INSERT_NO_SELECTOR_ROOM) {
                        delete column;
                        continue;
                    }
                }
                column->SetCellTextValue(cell, field->GetText());
            }
        } else {
            // Just the caption of a topic is exported, so children below it are reported as lost.
            if (sub->GetChildCount(0) > 0) lost = true;
            const std::vector<std::string> parts = TabParts(child->GetCaption());
            for (size_t p = 0; p < parts.size(); ++p) {
                const int count = database->GetColumnCount();
                CColumnData* column = nullptr;
                // Part 0 belongs to the highest index and further parts go downwards. AddColumn
                // inserts at index 0: "Field 1" starts at 0 and moves to 1 when "Field 2" arrives,
                // so part 0 of the next topic finds it at 2 - 0 - 1 = 1. The count is read again
                // for each part for that reason.
                if (int(p) < count)
                    column = database->GetColumn(count - int(p) - 1);
                else
                    column = database->AddColumn(FK_TEXT, "Field " + std::to_string(p + 1), false);
                if (column) column->SetCellTextValue(cell, parts[p]);
            }
        }
        ++j;
    }
    if (invalid > 0) {
        lost = true;
        database->SetCaption("(Excluding " + std::to_string(invalid) + " invalid items) " + database->GetCaption());
    }
    if (database->GetColumnCount() > 0) {
        database->SetCurrentColumn(database->GetColumnCount() - 1);
        // n also counts skipped children; SetCurrentRecord limits the index. With 5 children and 2
        // invalid ones, 4 becomes 2, the last record.
        database->SetCurrentRecord(n - 1);
    }
    // The caller becomes the owner of the database.
    return database.release();
}
