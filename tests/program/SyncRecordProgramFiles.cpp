// The data file of the record-merging window test: Syncbases with grid databases written, edited
// and read back by the model code.
#include "SyncRecordProgramFiles.h"

#include "ProgramFixtureFiles.h"
#include "cells/CellProperty.h"
#include "database/ColumnData.h"
#include "database/DatabaseData.h"
#include "datafiles/FileData.h"
#include "elements/SyncItem.h"
#include "foundation/Threads.h"
#include "topics/CollData.h"
#include "topics/ElementFactory.h"

namespace program_test {

namespace {

// Writes Syncbases with a one-column grid database into a data file, changes single records there,
// and reads the grids back as strings. Editing and reading take the same path: load the file,
// collect its Syncbases, take the first database of a base, and reach each cell by its row through
// CellAt. The pointers passed along this path lead into the loaded file, so they are used before
// it is closed.
CDatabaseData* FirstDatabase(CCollectionData* base)
{
    for (int i = 0; i < base->GetChildCount(0); ++i)
        if (CDatabaseData* database = base->GetChild(i, 0)->AsDatabase()) return database;
    return nullptr;
}

// File order is kept: the position here is the base number EditRecordInFile takes and the index of
// a grid in ReadSyncbaseGrids.
std::vector<CCollectionData*> Syncbases(CFileData& file)
{
    std::vector<CCollectionData*> bases;
    for (CElementData* child : file.GetChildArray())
        if (CCollectionData* topic = child ? child->AsCollection() : nullptr; topic && topic->IsSyncbase())
            bases.push_back(topic);
    return bases;
}

// Rows count from 1. The index put in cell belongs to the returned column; null means the row did
// not resolve.
CColumnData* CellAt(CDatabaseData* database, int row, int& cell)
{
    CColumnData* column = nullptr;
    return database->ResolveGridCell(row, 1, true, column, cell) ? column : nullptr;
}

} // namespace

bool AppendSyncbaseWithGrid(const std::string& path, const std::vector<std::string>& texts)
{
    PrepareModel();
    CCollectionData base;
    base.SetCaption("Shared");
    base.CreateSyncBase();
    if (!texts.empty()) {
        auto* database = static_cast<CDatabaseData*>(CreateElementOfType(ET_DATABASE));
        database->SetCaption("Db");
        if (base.AppendChild(database) != 0) return false;
        if (!database->AddColumn(FK_TEXT, "V", false)) return false;
        database->SetGridFlag(true);
        // The column and the records have to exist before the loop, which only looks up cells:
        // texts[0] goes to row 1.
        database->AddRecords(int(texts.size()), false);
        for (size_t i = 0; i < texts.size(); ++i) {
            int cell = -1;
            CColumnData* column = CellAt(database, int(i) + 1, cell);
            if (!column) return false;
            column->SetCellText(cell, texts[i]);
        }
    }
    return AppendElementToFile(path, &base) == 0;
}

bool EditRecordInFile(const std::string& path, int base, const std::string& from, const std::string& to)
{
    PrepareModel();
    CFileData file;
    file.SetPath(path);
    if (file.LoadWithProgress(OF_NO_CREATE) != 0) return false;
    bool edited = false;
    const std::vector<CCollectionData*> bases = Syncbases(file);
    if (base < int(bases.size()))
        if (CDatabaseData* database = FirstDatabase(bases[size_t(base)]))
            for (int row = 1; row <= database->GetRecordCount() && !edited; ++row) {
                int cell = -1;
                CColumnData* column = CellAt(database, row, cell);
                // The whole text must match, and the loop ends at the first hit: with "x,y,x",
                // editing "x" changes row 1 only.
                if (column && column->GetCellConst(cell).GetText(1) == from) {
                    column->SetCellText(cell, to);
                    edited = true;
                }
            }
    // Without a matching record nothing is saved and the result is false; a failed save makes it
    // false too.
    edited = edited && file.Save(true) == 0;
    file.Close(false);
    return edited;
}

bool ReadSyncbaseGrids(const std::string& path, std::vector<std::string>& grids)
{
    PrepareModel();
    grids.clear();
    CFileData file;
    file.SetPath(path);
    if (file.LoadWithProgress(OF_NO_CREATE) != 0) return false;
    for (CCollectionData* base : Syncbases(file)) {
        std::string rows;
        if (CDatabaseData* database = FirstDatabase(base))
            for (int row = 1; row <= database->GetRecordCount(); ++row) {
                int cell = -1;
                CColumnData* column = CellAt(database, row, cell);
                // A row that does not resolve shows as "?", so the later texts keep their places.
                rows += (row > 1 ? "," : "") + (column ? column->GetCellConst(cell).GetText(1) : std::string("?"));
            }
        // A base holding more than its one database says so.
        if (base->GetChildCount(0) != 1) rows += "|children:" + std::to_string(base->GetChildCount(0));
        // A base without children still gets its entry, "|children:0", which keeps the indexes
        // aligned; a second child beside the database gives "x,y,z|children:2".
        grids.push_back(rows);
    }
    file.Close(false);
    return true;
}

} // namespace program_test
