#pragma once
// The totals note of a database and the database a command works on.

#include <string>
#include <vector>

class CDatabaseData;
class CElementData;

// The database of the element: itself, or the parent of a record or column; null otherwise.
CDatabaseData* GetDatabaseOf(CElementData* element);
// The same, only for a database shown as a grid.
CDatabaseData* GetGridDatabaseOf(CElementData* element);

// One line of the totals table: each piece but the last padded with blanks to the next
// multiple of ten characters (ten blanks when the line already ends on one).
std::string BuildTotalsLine(const std::vector<std::string>& pieces);
// The totals note's text: heading, then one line per column in grid order.
std::string BuildTotalsText(CDatabaseData& database);
// Inserts the note "<caption> totals" just before the database in its topic.
void CreateTotalsNote(CDatabaseData* database);
