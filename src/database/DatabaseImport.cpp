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

// An empty text holds no number; as a cell without a value it converts without a question.
void ClearEmptyTexts(CColumnData& column)
{
    for (int k = 0; k < column.GetCellCount(); ++k) {
        const CCellProperty& cell = column.GetCellConst(k);
        std::string text;
        column.GetCellDisplayText(k, text, 8);
        StripCommandRuns(text);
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
        for (int k = m_nRecordCount - 1; k >= 0 && (allDates || allNumbers); --k) {
            std::string text;
            column->GetCellDisplayText(GetRecordCellIndex(k), text, 8);
            StripCommandRuns(text);
            CCalDate date;
            // A blank text reads as the empty date, which is no date.
            allDates = allDates && ParseDateText(text, date) && !date.IsEmpty();
            allNumbers = allNumbers && (text.empty() || IsNumberText(text.c_str(), 5, 2));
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
