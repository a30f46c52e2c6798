#pragma once
// Database tests run in the form fixture with the database kinds registered.

#include <string>
#include <vector>

#include "database/ColumnData.h"
#include "database/DatabaseData.h"
#include "database/RecordData.h"
#include "elements/ElementsHost.h"
#include "forms/FormFixture.h"

// One second for every stamp, so that what is read and written again cannot differ by a tick of
// the clock.
class CFixedClockSources final : public IElementSources
{
public:
    uint32_t CurrentSeconds() override { return 1700000000u; }
};

class DatabaseTest : public FormTest
{
protected:
    void SetUp() override
    {
        FormTest::SetUp();
        RegisterDatabases();
        ElementsHost().sources.Install(&m_clock);
    }
    void TearDown() override
    {
        ElementsHost().sources.Uninstall();
        FormTest::TearDown();
    }

    // A database in the root with one text column per caption (the first caption is the
    // leftmost grid column) and no records.
    CDatabaseData* AddDatabase(const std::vector<std::string>& captions)
    {
        auto* database = static_cast<CDatabaseData*>(CreateElementOfType(ET_DATABASE));
        database->SetCaption("Db");
        EXPECT_GE(root->AppendChild(database), 0);
        // Each column made without show goes to child index 0, the rightmost grid column.
        for (const std::string& caption : captions)
            EXPECT_NE(database->AddColumn(FK_TEXT, caption, false), nullptr);
        return database;
    }
    // The texts of grid column 1, top row first.
    static std::vector<std::string> ShownColumn(CDatabaseData* database, int gridColumn = 1)
    {
        std::vector<std::string> out;
        CColumnData* column = database->GetColumn(database->ColumnIndexFromGridColumn(gridColumn));
        for (int row = 1; row <= database->GetRecordCount(); ++row)
            out.push_back(column->GetCellText(database->GetRecordCellIndex(database->RecordIndexFromGridRow(row, true))));
        return out;
    }
    // Sets grid column 1's texts, top row first, adding the records first.
    static void Fill(CDatabaseData* database, const std::vector<std::string>& texts, int gridColumn = 1)
    {
        while (database->GetRecordCount() < int(texts.size()))
            database->AddRecords(1, false);
        CColumnData* column = database->GetColumn(database->ColumnIndexFromGridColumn(gridColumn));
        for (size_t i = 0; i < texts.size(); ++i)
            column->SetCellText(database->GetRecordCellIndex(database->RecordIndexFromGridRow(int(i) + 1, true)),
                                texts[i]);
    }

private:
    CFixedClockSources m_clock;
};
