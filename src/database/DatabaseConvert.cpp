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
    textOnly = false;
    if (CFieldData* field = child->AsField())
        return new CColumnData(*field);
    if (CDocData* note = child->AsDocument())
        return new CColumnData(*note);
    if (CComboBoxField* list = child->AsListField())
        return new CColumnData(*list);
    if (CCheckBoxField* box = child->AsCheckBoxField())
        return new CColumnData(*box);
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
    database->SetStamp(form.GetStamp());
    const int index = parent->IndexOf(&form, 1);
    if (parent->InsertChildWithClones(index, database, false) < INSERT_NO_SELECTOR_ROOM)
        return false;
    database->AddRecords(1, false);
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
    database->SetCurrentRecord(database->GetRecordCount() - 1);
    parent->RemoveChildWithClones(&form, true);
    return true;
}
