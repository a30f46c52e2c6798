#pragma once
// Databases written as dBASE III tables, with a memo file beside them when a text field needs
// one: the Export command's writer, which asks, and the write-back of a database bound to a
// table, which decides on its own so that no text is cut.

#include <string>
#include <vector>

class CDatabaseData;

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
