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

namespace {

struct CKindVote {
    bool allDates = true, allNumbers = true, allEmpty = true, anyEmpty = false;
    int voted = 0;
};

// How the column's texts read, from the last record up; with check, each cell must also convert
// unasked.
CKindVote VoteOnKind(const CDatabaseData& database, const CColumnData& column, int records, bool check)
{
    CKindVote vote;
    std::string text;
    const CCellProperty::CValueType dates = MakeValueTypeForKind(FK_DATE);
    const CCellProperty::CValueType numbers = MakeValueTypeForKind(FK_NUMERIC);
    for (int k = records - 1; k >= 0 && (vote.allDates || vote.allNumbers); --k) {
        const int cell = database.GetRecordCellIndex(k);
        ReadShownText(column, cell, text);
        CCalDate date;
        // A blank text reads as the empty date, which is no date.
        vote.allDates = vote.allDates && ParseDateText(text, date) && !date.IsEmpty() &&
                        (!check || column.GetCellConst(cell).IsValueTypeValid(dates));
        const bool number = vote.allNumbers && !text.empty() && IsNumberText(text.c_str(), 5, 2) &&
                            (!check || column.GetCellConst(cell).IsValueTypeValid(numbers));
        vote.allNumbers = vote.allNumbers && (text.empty() || number);
        vote.allEmpty = vote.allEmpty && text.empty();
        vote.anyEmpty = vote.anyEmpty || text.empty();
        ++vote.voted;
    }
    return vote;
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
        // A kind is taken only when every cell converts to it unasked: a conversion that asks
        // would leave the refused records in the filter. The one-pass conversion refuses a cell
        // that would lose its value, which is that test, so it is tried first; a column without
        // empty texts needs none cleared before it.
        const CKindVote texts = VoteOnKind(*this, *column, m_nRecordCount, false);
        if (texts.voted == 0)
            continue;
        if (texts.allDates && column->ConvertCellsOnce(MakeValueTypeForKind(FK_DATE)))
            continue;
        if (!texts.allDates && texts.allNumbers && !texts.allEmpty && !texts.anyEmpty &&
            column->GetCellCount() == m_nRecordCount && column->ConvertCellsOnce(MakeValueTypeForKind(FK_NUMERIC)))
            continue;
        if (!texts.allDates && !texts.allNumbers)
            continue;
        const CKindVote vote = VoteOnKind(*this, *column, m_nRecordCount, true);
        // A column without cells has no say in its kind.
        if (vote.voted == 0)
            continue;
        if (vote.allDates)
            column->ChangeValueType(MakeValueTypeForKind(FK_DATE));
        else if (vote.allNumbers && !vote.allEmpty) {
            ClearEmptyTexts(*column);
            column->ChangeValueType(MakeValueTypeForKind(FK_NUMERIC));
        }
    }
}
