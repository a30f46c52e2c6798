#pragma once
// Grid model tests: a database of text columns and a grid kit that keeps its current cell and
// scroll position and counts beeps.

#include <memory>
#include <string>
#include <vector>

#include "database/CellLocator.h"
#include "database/DatabaseFixture.h"
#include "grid/GridViewModel.h"

class CTestGridKit : public IGridKit
{
public:
    bool GetCurrentCell(int& r, int& c) override
    {
        r = row;
        c = column;
        return row > 0 && column > 0;
    }
    void SetCurrentCell(int r, int c) override
    {
        row = r;
        column = c;
    }
    void SetTopRow(int r) override { topRow = r; }
    void SetLeftColumn(int c) override { leftColumn = c; }
    void RefreshGrid() override { ++refreshes; }
    int DefaultRowHeight() override { return 18; }
    int DefaultColumnWidth() override { return 80; }
    int BaseRowHeaderWidth() override { return 40; }
    int ClientWidth() override { return clientWidth; }
    int ClientHeight() override { return 400; }
    int MeasureCellWidth(CCellLocator& cell) override { return int(cell.GetText().size()) * 7 + 7; }
    void Beep() override { ++beeps; }
    void ScheduleRefresh() override { ++scheduled; }
    void CellShown(int, int) override { ++shown; }

    int row = 0, column = 0, topRow = 0, leftColumn = 0, refreshes = 0, beeps = 0, scheduled = 0, shown = 0;
    int clientWidth = 600;
};

class GridTest : public DatabaseTest
{
protected:
    // captions: the grid's columns left to right; rows: the texts of each grid row, top first.
    void MakeGrid(const std::vector<std::string>& captions, const std::vector<std::vector<std::string>>& rows)
    {
        database = AddDatabase(captions);
        for (size_t c = 0; c < captions.size(); ++c) {
            std::vector<std::string> texts;
            for (const auto& row : rows)
                texts.push_back(row[c]);
            Fill(database, texts, int(c) + 1);
        }
        model = std::make_unique<CGridViewModel>(database, kit);
    }
    void TearDown() override
    {
        model.reset();
        DatabaseTest::TearDown();
    }
    std::string Cell(int row, int column)
    {
        CCellLocator cell;
        return model->BindCell(cell, row, column) ? cell.GetText() : "<none>";
    }
    // The database's current record and column as a grid cell.
    std::pair<int, int> CurrentGridCell()
    {
        CColumnData* column = database->GetCurrentColumn();
        return {database->GridRowFromRecordIndex(database->GetCurrentRecordIndex(), true),
                column ? database->GridColumnFromColumnIndex(database->IndexOf(column, CDatabaseData::MODE_COLUMNS)) : -1};
    }

    CTestGridKit kit;
    CDatabaseData* database = nullptr;
    std::unique_ptr<CGridViewModel> model;
};
