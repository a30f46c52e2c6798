#pragma once
// The stored bytes of a database's content: the record map's entries, the records' attributes
// and each column's caption and cells. Element identities (GUIDs of copies) and the current
// record are left out, since an undo puts back a copy.

#include <vector>

#include "database/ColumnData.h"
#include "database/DatabaseData.h"
#include "database/RecordData.h"
#include "foundation/Threads.h"
#include "platform/Archive.h"
#include "platform/File.h"

inline std::vector<BYTE> StoredContent(CDatabaseData& database)
{
    CThreadContextScope scope(GetWriteVersion, SetWriteVersion, 93);
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        // The map's entries, not its current position (the grid's cursor).
        for (int p = 0; p < database.GetRecordCount(); ++p)
            ar << int32_t(database.GetRecordCellIndex(p));
        for (int i = database.GetRecordCount() - 1; i >= 0; --i)
            ar << uint32_t(database.GetRecord(i)->GetAttributes());
        for (int c = 0; c < database.GetColumnCount(); ++c) {
            CColumnData* column = database.GetColumn(c);
            ar << column->GetCaption();
            const_cast<CCellPropertyList&>(column->GetCells()).Serialize(ar);
        }
        ar.Close();
    }
    return file.Detach();
}
