/*
 * Builds a one-column database in a data file and reads a form's fields back out, using the model
 * classes directly instead of a running window. Both entry points call PrepareModel first, and
 * what is read is copied into plain CCellFieldFile entries that callers can use without the
 * model's headers.
 */
#include "CellFieldFiles.h"

#include "cells/CellsHost.h"
#include "database/ColumnData.h"
#include "database/ColumnIdMap.h"
#include "database/DatabaseData.h"
#include "datafiles/FileData.h"
#include "document/DocData.h"
#include "forms/CheckBoxField.h"
#include "forms/FieldData.h"
#include "forms/ListField.h"
#include "foundation/Threads.h"

namespace program_test {

namespace {

void PrepareModel()
{
    // Static, so the pointer handed to SetThreadContext stays valid after this function returns.
    static CGlobalData context;
    SetThreadContext(&context);
    // The initialiser of a static runs once per process, so repeated calls set the context again
    // but register nothing twice.
    static const bool registered = [] {
        RegisterDataFileKinds();
        RegisterDocumentModel();
        RegisterForms();
        RegisterDatabases();
        CellsHost().lookups.Install(&GetColumnLookups());
        return true;
    }();
    (void)registered;
}

} // namespace

bool AppendDatabaseToFile(const std::string& path, const std::string& caption, const std::string& column,
                          const std::vector<std::string>& values)
{
    PrepareModel();
    CDatabaseData database;
    database.SetCaption(caption);
    CColumnData* made = database.AddColumn(FK_TEXT, column, false);
    if (!made || !database.AddRecords(int(values.size()), false))
        return false;
    // Grid rows count from 1: values[0] goes to row 1, which is mapped to a record index and then
    // to that record's cell.
    for (size_t i = 0; i < values.size(); ++i)
        made->SetCellTextValue(database.GetRecordCellIndex(database.RecordIndexFromGridRow(int(i) + 1, true)), values[i]);
    return AppendElementToFile(path, &database) == 0;
}

bool ReadFormCellFields(const std::string& path, const std::string& form, std::vector<CCellFieldFile>& fields)
{
    PrepareModel();
    fields.clear();
    CFileData file;
    file.SetPath(path);
    if (file.LoadWithProgress(OF_NO_CREATE) != 0)
        return false;
    bool found = false;
    for (CElementData* child : file.GetChildArray()) {
        // Once found is set, later forms with the same caption are skipped.
        if (!child || !child->AsForm() || child->GetCaption() != form || found)
            continue;
        found = true;
        CCollectionData* topic = child->AsCollection();
        // Walks from the last child to the first, so of three children, child 2 becomes fields[0].
        for (int i = topic->GetChildCount() - 1; i >= 0; --i) {
            CElementData* item = topic->GetChildAt(i);
            CCellFieldFile entry;
            entry.typeName = item->GetTypeName();
            entry.caption = item->GetCaption();
            if (CComboBoxField* list = item->AsListField()) {
                for (int v = 0; v < list->GetListCount(); ++v)
                    entry.values.push_back(list->GetListItem(v));
                entry.chosen = list->GetListIndex();
            } else if (CCheckBoxField* box = item->AsCheckBoxField()) {
                entry.checked = box->GetCheck();
            }
            // Children of other kinds are added too, with chosen at -1 and checked false.
            fields.push_back(entry);
        }
    }
    file.Close(false);
    // A form without children gives true and an empty vector.
    return found;
}

}  // namespace program_test
