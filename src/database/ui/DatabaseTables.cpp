/*
 * Turns pasted tables and topics into databases or forms for the topic code. The two table methods
 * start from a fresh grid database and fill it with undo suspended, and hand it over only if the
 * filling worked.
 */
#include "database/ui/DatabaseTables.h"

#include <memory>

#include "commands/InsertCommands.h"
#include "database/DatabaseConvert.h"
#include "database/DatabaseData.h"
#include "forms/FormData.h"
#include "document/DocData.h"
#include "topics/TopicsHost.h"
#include "topics/Undo.h"

namespace {

// A new database shown as a grid; null when none could be made.
std::unique_ptr<CDatabaseData> NewGridDatabase()
{
    std::unique_ptr<CElementData> made(NewDatabaseElement());
    if (!made || !made->AsDatabase())
        return nullptr;
    // Ownership moves from the element pointer to the database pointer. The check above must come
    // first: if AsDatabase gave null here, the released element would be lost.
    std::unique_ptr<CDatabaseData> database(made.release()->AsDatabase());
    if (!database->IsGrid()) {
        database->SetModified(false);
        database->SetGridFlag(true);
    }
    return database;
}

class CDatabaseTables final : public ITopicTables
{
public:
    CElementData* MakeDatabaseFromTable(const COleDataSource& data) override
    {
        std::unique_ptr<CDatabaseData> database = NewGridDatabase();
        if (!database)
            return nullptr;
        // The filling is part of the paste: the insertion is what undo takes back.
        CUndoSuspender quiet;
        // On success the caller takes over the raw pointer. On failure the unique_ptr deletes the
        // partly filled database and null is returned.
        return database->PasteTableFromData(data, 0) ? database.release() : nullptr;
    }
    CElementData* MakeDatabaseFromRichText(const std::string& rtf) override
    {
        std::unique_ptr<CDatabaseData> database = NewGridDatabase();
        if (!database)
            return nullptr;
        CUndoSuspender quiet;
        return database->BuildFromRichText(rtf) ? database.release() : nullptr;
    }
    CElementData* ExportChildrenAsFields(CCollectionData& topic, bool& lost, bool grid) override
    {
        // The :: is needed to reach the free function and not call this method again.
        return ::ExportChildrenAsFields(topic, lost, grid);
    }
    CElementData* MakeFormFromTopic(CCollectionData& topic) override
    {
        CUndoSuspender quiet;
        // The nothrow form gives null when memory runs out, matching the null results of the other
        // methods.
        return new (std::nothrow) CFormData(topic);
    }
};

} // namespace

ITopicTables& DatabaseTables()
{
    static CDatabaseTables tables;
    return tables;
}
