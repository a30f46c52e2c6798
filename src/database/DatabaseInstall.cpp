#include "database/DatabaseInstall.h"

#include "cells/CellsHost.h"
#include "database/ColumnIdMap.h"
#include "database/DatabaseConvert.h"
#include "database/DatabaseData.h"
#include "database/OldColumns.h"
#include "database/RecordFind.h"
#include "forms/FormsHost.h"
#include "topics/TopicsHost.h"
#include "views/ViewsHost.h"

namespace {

// A form changes into a database through the databases' conversion.
class CFormConversionsHost final : public IFormConversions
{
public:
    bool ConvertToDatabase(CFormData& form, bool asGrid) override { return ConvertFormToDatabase(form, asGrid); }
};

} // namespace

void InstallDatabase()
{
    static CFormConversionsHost formConversions;
    // Lookup lists resolve through the columns' unique-id map.
    CellsHost().lookups.Install(&GetColumnLookups());
    TopicsHost().kinds.Install(&GetDatabaseTopicKinds()); // older column classes in and out
    RegisterDatabases();
    FormsHost().conversions.Install(&formConversions);
    ViewsHost().recordCells.Install(&GetRecordCellFind()); // Find walks the records' cells
}
