#pragma once
// The files databases are bound to, as the import reads them: a dBASE table as one database of
// all its records, and delimited text of the user's delimiter. A table that could not be written
// back whole (memo fields of another format, a memo file that is missing, more records than a
// database holds) is refused, so the write-back never loses what the reading left out.

#include <string>

#include "database/DatabaseHost.h"

class CDatabaseData;

// Null with why for a table that is refused or cannot be read.
CDatabaseData* ReadBoundDbfTable(const std::string& path, std::string& why);
// header: the first line names the fields. Null with why for binary bytes, an open quote or a
// file that cannot be read.
CDatabaseData* ReadBoundDelimitedFile(const std::string& path, char delimiter, bool header, std::string& why);

// The database's bound files answered by the readers above, the dBASE writer and the delimiter
// dialog of the import.
class CBoundTableFiles final : public IBoundTableFiles
{
public:
    CDatabaseData* ReadBoundTable(const std::string& path, int type, char delimiter, bool header,
                                  std::string& why) override;
    bool WriteBoundDbfTable(CDatabaseData& database, const std::string& path, std::string& why) override;
    bool ChooseDelimiter(char& delimiter) override;
};
