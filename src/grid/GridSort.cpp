#include "grid/GridSort.h"

#include <algorithm>
#include <cstdint>
#include <ctime>
#include <numeric>
#include <strings.h>

#include "cells/CellProperty.h"
#include "database/CellLink.h"
#include "database/CellLocator.h"
#include "database/ColumnData.h"
#include "database/DatabaseData.h"
#include "foundation/AppUtil.h"
#include "foundation/CalDate.h"
#include "foundation/RtfString.h"
#include "grid/GridViewModel.h"

namespace {

// A key cell reduced to what the comparison reads, so that the sort compares plain values.
struct CSortCell
{
    int type = CVT_NONE;
    bool has = false;
    bool descending = false;
    double value = 0; // dates, times, numbers, list indexes and check boxes
    std::string text; // texts
};
struct CSortRecord
{
    std::vector<CSortCell> cells;
};

template <typename T>
int Order(T a, T b)
{
    return a < b ? -1 : (b < a ? 1 : 0);
}

// The values CompareSortCells compares, read from the cell once.
void ReadSortKey(const CCellProperty& property, CSortCell& key)
{
    key.type = property.GetValueType();
    key.has = property.HasValueResolved();
    if (!key.has)
        return;
    switch (key.type) {
    case CVT_DATE: {
        CCalDate date;
        property.GetDateValue(date);
        key.value = date.Value();
        break;
    }
    case CVT_TIME: {
        std::time_t time = 0;
        property.GetTimeValue(time);
        key.value = double(time);
        break;
    }
    case CVT_NUMBER: property.GetNumberValue(key.value); break;
    case CVT_LIST: key.value = property.GetListIndex(); break;
    case CVT_CHECK: key.value = property.GetCheck() ? 1 : 0; break;
    case CVT_NONE:
    case CVT_TEXT: key.text = property.GetText(0); break;
    default: break;
    }
}

// CompareSortCells on keys read by ReadSortKey.
int CompareSortKeys(const CSortCell& a, const CSortCell& b)
{
    if (a.type != b.type)
        return a.type < b.type ? -1 : 1;
    if (!a.has)
        return b.has ? -1 : 0;
    if (!b.has)
        return 1;
    if (a.type == CVT_NONE || a.type == CVT_TEXT) {
        const int order = strcasecmp(a.text.c_str(), b.text.c_str());
        return order < 0 ? -1 : (order > 0 ? 1 : 0);
    }
    return Order(a.value, b.value);
}

int CompareRecords(const CSortRecord& a, const CSortRecord& b)
{
    for (size_t k = 0; k < a.cells.size() && k < b.cells.size(); ++k) {
        const int order = CompareSortKeys(a.cells[k], b.cells[k]);
        if (order != 0)
            return a.cells[k].descending ? -order : order;
    }
    return 0;
}

} // namespace

int CompareSortCells(const CCellProperty& a, const std::string& textA, const CCellProperty& b, const std::string& textB)
{
    const int typeA = a.GetValueType(), typeB = b.GetValueType();
    if (typeA != typeB)
        return typeA < typeB ? -1 : 1;
    const bool hasA = a.HasValueResolved(), hasB = b.HasValueResolved();
    if (!hasA)
        return hasB ? -1 : 0;
    if (!hasB)
        return 1;
    switch (typeA) {
    case CVT_DATE: {
        CCalDate x, y;
        a.GetDateValue(x);
        b.GetDateValue(y);
        return Order(x.Value(), y.Value());
    }
    case CVT_TIME: {
        // Times compare their time values: their dates alone would make them all equal.
        std::time_t x = 0, y = 0;
        a.GetTimeValue(x);
        b.GetTimeValue(y);
        return Order(x, y);
    }
    case CVT_NUMBER: {
        double x = 0, y = 0;
        a.GetNumberValue(x);
        b.GetNumberValue(y);
        return Order(x, y);
    }
    case CVT_LIST: return Order(a.GetListIndex(), b.GetListIndex());
    case CVT_CHECK: return Order(int(a.GetCheck()), int(b.GetCheck()));
    case CVT_IMAGE: return 0;
    case CVT_NONE:
    case CVT_TEXT: {
        const int order = strcasecmp(textA.c_str(), textB.c_str());
        return order < 0 ? -1 : (order > 0 ? 1 : 0);
    }
    default: ASSERT_FAILED(); return 0;
    }
}

bool GetSortFieldNames(CGridViewModel& model, const CGridRange& block, std::vector<std::string>& names,
                       std::vector<std::string>& signatures, std::string& message)
{
    names.clear();
    signatures.clear();
    message.clear();
    for (int column = block.left; column <= block.right; ++column) {
        CCellLocator cell;
        if (!model.BindCell(cell, block.top, column))
            return false;
        CColumnData* element = cell.GetColumn();
        const std::string caption = element->GetCaption();
        if (element->GetOptions() & CColumnData::CO_INCREMENTAL) {
            message = "Column " + caption + " is an incremental counter. Can't sort by this column.";
            return false;
        }
        if (element->GetReadOnlySource()) {
            message = "Column " + caption + " is Read Only. Can't sort by this column.";
            return false;
        }
        names.push_back(caption);
        std::string signature = cell.GetText();
        StripFormattingToLine(signature);
        signatures.push_back(signature);
    }
    return true;
}

bool SortCellRangeBy(CGridViewModel& model, const CGridRange& block, const std::vector<CSortKey>& keys, bool heading)
{
    if (keys.empty())
        return false;
    const int top = heading && block.bottom > block.top ? block.top + 1 : block.top;
    if (block.bottom <= top)
        return false;
    // One sort record a row, its key cells as the grid shows them, lists and check boxes as text.
    std::vector<CSortRecord> records;
    records.reserve(size_t(block.bottom - top + 1));
    for (int row = top; row <= block.bottom; ++row) {
        CSortRecord record;
        record.cells.reserve(keys.size());
        for (const CSortKey& key : keys) {
            CCellLocator cell;
            if (!model.BindCell(cell, row, block.left + key.offset))
                return false;
            CSortCell sortCell;
            sortCell.descending = key.descending;
            CCellProperty property = cell.GetShownProperty();
            const int type = property.GetValueType();
            if (type == CVT_LIST || type == CVT_CHECK) {
                const std::string text = property.GetText(0);
                property.SetValueType(CVT_NONE, true);
                property.SetText(text, true);
            }
            if (property.GetValueType() == CVT_NONE && property.HasValueResolved())
                property.InferValueType();
            ReadSortKey(property, sortCell);
            record.cells.push_back(std::move(sortCell));
        }
        records.push_back(std::move(record));
    }
    // The rows in their sorted order, by their positions in the block.
    std::vector<int> order(records.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&records](int a, int b) {
        return CompareRecords(records[size_t(a)], records[size_t(b)]) < 0;
    });
    if (!model.BeginGroupOperation())
        return false;
    CDatabaseData* database = model.GetDatabase();
    // Formulas follow their cells before the cells move: old grid row to new grid row.
    CCellLink link;
    link.m_nRecognised = CCellLink::SYNTAX_R1C1 | CCellLink::SYNTAX_A1;
    link.m_nOutput = CCellLink::SYNTAX_R1C1;
    link.m_Range = CCellLink::CRange{block.left, block.top, block.right + 1, block.bottom + 1};
    link.m_RowMap.resize(size_t(std::max(0, database->GetRecordCount())));
    for (size_t i = 0; i < link.m_RowMap.size(); ++i)
        link.m_RowMap[i] = int32_t(i + 1);
    for (size_t j = 0; j < order.size(); ++j) {
        const int oldRow = top + order[j];
        const int oldPosition = database->GridRowFromRecordIndex(database->RecordIndexFromGridRow(oldRow, false), true);
        const int newPosition = database->GridRowFromRecordIndex(database->RecordIndexFromGridRow(top + int(j), false), true);
        if (oldPosition > 0 && size_t(oldPosition) <= link.m_RowMap.size())
            link.m_RowMap[size_t(oldPosition - 1)] = newPosition;
    }
    // The rewritten formulas belong to the step, so that Undo puts them back.
    for (int c = 0; c < database->GetColumnCount(); ++c) {
        CColumnData* column = database->GetColumn(c);
        for (int i = 0; column && i < column->GetCellCount(); ++i)
            if (column->GetCellConst(i).IsFormula())
                model.RecordCellChange(column, i);
    }
    database->AdjustFormulaLinks(link);
    // Every column of the block: the cells of the sorted rows in their new order, written in
    // one pass. A row's cell index is the same in every column.
    std::vector<int> cellIndexes;
    cellIndexes.reserve(records.size());
    for (int row = top; row <= block.bottom; ++row) {
        CCellLocator cell;
        cellIndexes.push_back(model.BindCell(cell, row, block.left) ? cell.GetCellIndex() : -1);
    }
    std::vector<CColumnData*> columns;
    for (int column = block.left; column <= block.right; ++column) {
        CCellLocator cell;
        if (model.BindCell(cell, top, column))
            columns.push_back(cell.GetColumn());
    }
    database->MoveCellBlock(columns, cellIndexes, order);
    model.CommitGroupOperation();
    return true;
}
