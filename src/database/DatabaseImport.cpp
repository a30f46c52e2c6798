// Column kinds of a database that an import of delimited text built: a text column whose cells
// all read as dates becomes a date column, one whose cells all read as short numbers a number
// column.

#include "cells/CellText.h"
#include "database/ColumnData.h"
#include "database/DatabaseData.h"
#include "forms/FieldData.h"
#include "foundation/RtfString.h"
#include "foundation/UtilNumbers.h"

namespace {

// The cell's shown text without formatting commands, as the guess reads it.
void ReadShownText(const CColumnData& column, int cell, std::string& text)
{
    column.GetCellDisplayText(cell, text, 8);
    // Only command runs and a closing end marker are stripped.
    if (text.find(kCmdStart) != std::string::npos || (!text.empty() && text.back() == kEndMarker))
        StripCommandRuns(text);
}

// An empty text holds no number; as a cell without a value it converts without a question.
void ClearEmptyTexts(CColumnData& column)
{
    std::string text;
    for (int k = 0; k < column.GetCellCount(); ++k) {
        const CCellProperty& cell = column.GetCellConst(k);
        ReadShownText(column, k, text);
        if (!text.empty() || !cell.HasValueResolved())
            continue;
        CCellProperty empty = cell;
        empty.SetHasValue(false);
        column.SetCell(k, empty, MERGE_ASSIGN);
    }
}

} // namespace

void CDatabaseData::GuessColumnKinds()
{
    CModificationLocker locker;
    locker.Lock();
    for (int i = 0; i < GetColumnCount(); ++i) {
        CColumnData* column = GetColumn(i);
        if (column->GetKind() != FK_TEXT)
            continue;
        bool allDates = true, allNumbers = true, allEmpty = true;
        int voted = 0;
        std::string text;
        // A kind is taken only when every cell converts to it unasked: a conversion that asks
        // would leave the refused records in the filter.
        const CCellProperty::CValueType dates = MakeValueTypeForKind(FK_DATE);
        const CCellProperty::CValueType numbers = MakeValueTypeForKind(FK_NUMERIC);
        for (int k = m_nRecordCount - 1; k >= 0 && (allDates || allNumbers); --k) {
            const int cell = GetRecordCellIndex(k);
            ReadShownText(*column, cell, text);
            CCalDate date;
            // A blank text reads as the empty date, which is no date.
            allDates = allDates && ParseDateText(text, date) && !date.IsEmpty() &&
                       column->GetCellConst(cell).IsValueTypeValid(dates);
            allNumbers = allNumbers && (text.empty() || (IsNumberText(text.c_str(), 5, 2) &&
                                                         column->GetCellConst(cell).IsValueTypeValid(numbers)));
            allEmpty = allEmpty && text.empty();
            ++voted;
        }
        // A column without cells has no say in its kind.
        if (voted == 0)
            continue;
        if (allDates)
            column->ChangeValueType(MakeValueTypeForKind(FK_DATE));
        else if (allNumbers && !allEmpty) {
            ClearEmptyTexts(*column);
            column->ChangeValueType(MakeValueTypeForKind(FK_NUMERIC));
        }
    }
}
