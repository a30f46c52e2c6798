#pragma once
// Databases written as dBASE III tables, with a memo file beside them when a text field needs
// one: the Export command's writer, which asks, and the write-back of a database bound to a
// table, which decides on its own so that no text is cut.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "import_export/DbfTable.h"

class CColumnData;
class CDatabaseData;
class CFileException;

// The dBASE field names of the column captions (storage order): blanks dropped, at most 10
// characters, "field" + index for an empty one, a repeated one cut and given "~" and a number.
std::vector<std::string> DbfFieldNames(const std::vector<std::string>& captions);
// The database as a dBASE table (asking before overwriting and about memo fields); false when
// nothing was written (reported).
bool ExportDatabaseAsDbf(CDatabaseData& database, const std::string& path);
// Every record of the database written over the table at path, each replaced whole (beside it,
// then renamed). A text column goes to the memo file when it was a memo field of the table,
// holds a line break or a text longer than 255 characters; the memo file is the one found
// beside the table, else ".DBT" (".dbt" beside a lower-case extension). The texts are in the
// table's own OEM code page. False, with why, leaves both files as they were.
bool WriteBoundDbfTable(CDatabaseData& database, const std::string& path, std::string& why);

// ---- the steps both writers share ----

// One column of the table: its field and where its texts come from.
struct CDbfColumn {
    CColumnData* column = nullptr;
    CDbfOutField field;
    bool date = false;
};

// The fields in grid order and the records to write, as cell indexes.
struct CDbfPlan {
    std::vector<CDbfColumn> columns;
    std::vector<int> cells;
    bool anyMemo = false;
};

// Why a text column needs a memo field, and at which grid row it first does.
struct CMemoNeed {
    const char* reason = nullptr;
    int row = 0;
};

// Whether a text column whose texts need it becomes a memo field: 1 yes, 0 no, -1 cancel.
using MemoChoice = std::function<int(const CDbfColumn& entry, const CMemoNeed& need)>;

// The records of the grid in order, as cell indexes: all, or those the filter shows while it is on.
std::vector<int> ExportedCells(CDatabaseData& database, bool all);
// The descriptors in grid order (the highest storage index first); false when the choice cancelled.
bool PlanDbfTable(CDatabaseData& database, std::vector<int> cells, unsigned oem, const MemoChoice& choose,
                  CDbfPlan& plan);
// changed, when given, counts the values that held characters the OEM code page lacks.
CDbfWriter WriteDbfRecords(const CDbfPlan& plan, unsigned oem, bool memos, int* changed = nullptr);
// What the export says after writing values so changed; empty for none.
std::string DescribeChangedDbfValues(int changed, unsigned oem);
// The memo file beside the table: ".DBT", or ".dbt" beside a table whose extension is in lower
// case, as readers on a case-sensitive file system look for it.
std::string DbtPathOf(const std::string& path);
// Writes the table and, with memos, the memo file; each replaced whole. False with the failure.
bool WriteDbfFiles(const CDbfWriter& writer, const std::string& path, const std::string& memoPath, bool memos,
                   CFileException& failure);
