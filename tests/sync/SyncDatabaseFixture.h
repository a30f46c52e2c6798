/*
 * Extends the sync fixture with forms, databases and the sync answer that lets databases take part
 * in a run. Grid builds a small database inside a topic and fills it through Put, while At reads a
 * cell back; both find the cell through ResolveGridCell. SetUp keeps the answer that was installed
 * before and TearDown puts it back.
 */
#pragma once
// Syncbases holding grid databases: builders for a one-column grid, its cells by grid row and
// column, and the first database of a base.

#include "sync/SyncFixture.h"

#include "cells/CellProperty.h"
#include "database/ColumnData.h"
#include "database/DatabaseData.h"
#include "database/DatabaseHost.h"
#include "database/RecordData.h"
#include "forms/FieldData.h"

class SyncDatabaseTest : public SyncTest
{
protected:
    void SetUp() override
    {
        SyncTest::SetUp();
        RegisterForms();
        RegisterDatabases();
        // Install returns the former answer, which may be null.
        replaced = DatabaseHost().sync.Install(&SyncDatabaseAnswer());
    }
    void TearDown() override
    {
        DatabaseHost().sync.Install(replaced);
        SyncTest::TearDown();
    }
    // A grid database of one column "V" with the texts, top row first, inside the topic.
    static CDatabaseData* Grid(CCollectionData* topic, const std::vector<std::string>& texts)
    {
        auto* database = static_cast<CDatabaseData*>(CreateElementOfType(ET_DATABASE));
        database->SetCaption("Db");
        EXPECT_GE(topic->AppendChild(database), 0);
        EXPECT_NE(database->AddColumn(FK_TEXT, "V", false), nullptr);
        database->SetGridFlag(true);
        database->AddRecords(int(texts.size()), false);
        // Grid rows and columns count from 1, so texts[0] lands in row 1, column 1.
        for (size_t i = 0; i < texts.size(); ++i) Put(database, int(i) + 1, 1, texts[i]);
        return database;
    }
    static void Put(CDatabaseData* database, int row, int column, const std::string& text)
    {
        CColumnData* owner = nullptr;
        int cell = -1;
        // Fills in the owning column and the cell index. A failure leaves only this function, not
        // the calling test.
        ASSERT_TRUE(database->ResolveGridCell(row, column, true, owner, cell));
        owner->SetCellText(cell, text);
    }
    static std::string At(CDatabaseData* database, int row, int column = 1)
    {
        CColumnData* owner = nullptr;
        int cell = -1;
        if (!database->ResolveGridCell(row, column, true, owner, cell)) return "<none>";
        const CCellProperty& property = owner->GetCellConst(cell);
        // For a formula the formula itself is compared, not its result.
        return property.IsFormula() ? property.GetFormulaText() : property.GetText(1);
    }
    static CDatabaseData* FirstDatabase(CCollectionData* base)
    {
        // Looks at direct children only and gives null when none is a database.
        for (int i = 0; i < base->GetChildCount(0); ++i)
            if (CDatabaseData* database = base->GetChild(i, 0)->AsDatabase()) return database;
        return nullptr;
    }
    IDatabaseSync* replaced = nullptr;
};
