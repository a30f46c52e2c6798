/*
 * Works out which database an element belongs to, writes a note with a summary line for each
 * column, and numbers the cells of counter columns. CreateTotalsNote drives the note: it commits a
 * pending edit, has the text built from the columns' number summaries, and inserts the note at the
 * database's place in its topic. The table lines up through blanks alone, so it depends on the
 * fixed-pitch font set in front of it.
 */
#include "database/DatabaseTotals.h"

#include "database/ColumnData.h"
#include "database/DatabaseData.h"
#include "database/RecordData.h"
#include "document/DocData.h"
#include "foundation/RtfString.h"
#include "selector/SummaryStyles.h"
#include "topics/ElementFactory.h"

namespace {

constexpr size_t kTotalsStep = 10;
// The face of the fixed-pitch font the table is set in.
constexpr char kFixedPitchFace[] = "Courier New";
constexpr char kCounterCaption[] = "@Counter";

} // namespace

CDatabaseData* GetDatabaseOf(CElementData* element)
{
    if (!element)
        return nullptr;
    if (CDatabaseData* database = element->AsDatabase())
        return database;
    if (element->GetTypeCode() == ET_RECORD || element->AsColumn()) {
        CElementData* parent = element->GetParentElement();
        return parent ? parent->AsDatabase() : nullptr;
    }
    return nullptr;
}

CDatabaseData* GetGridDatabaseOf(CElementData* element)
{
    CDatabaseData* database = GetDatabaseOf(element);
    return database && database->GetTypeName() == "Grid" ? database : nullptr;
}

std::string BuildTotalsLine(const std::vector<std::string>& pieces)
{
    std::string line;
    for (size_t i = 0; i < pieces.size(); ++i) {
        line += pieces[i];
        // "Name" gets six blanks and ends at 10, "Min" then gets seven and ends at 20. A caption
        // of 12 characters runs on to 20 and pushes the rest of its line one step right.
        if (i + 1 < pieces.size())
            line.append(kTotalsStep - line.size() % kTotalsStep, ' ');
    }
    return line;
}

std::string BuildTotalsText(CDatabaseData& database)
{
    std::string text = SummaryStyleFontCommand(1);
    text += database.GetCaption();
    text += kDefaultFontCommand;
    text += "\r\r";
    // The literal is split after \x01 because F is a hex digit and would otherwise become part of
    // the escape.
    text += std::string("\x01" "F---:") + kFixedPitchFace + "\x02";
    text += BuildTotalsLine({"Name", "Min", "Max", "Ave", "Total"});
    for (int grid = 1; grid <= database.GetColumnCount(); ++grid) {
        CColumnData* column = database.GetColumn(database.ColumnIndexFromGridColumn(grid));
        std::string sum, average, minimum, maximum;
        // The summary returns sum and average first, while the table shows minimum and maximum
        // first.
        column->GetNumberSummary(sum, average, minimum, maximum);
        text += '\r';
        text += BuildTotalsLine({column->GetCaption(), minimum, maximum, average, sum});
    }
    return text;
}

void CreateTotalsNote(CDatabaseData* database)
{
    if (!database)
        return;
    // An edit still in progress must reach its cell before the columns are summed.
    if (CElementData::CurrentElement)
        CElementData::CurrentElement->CommitPendingEdit();
    CElementData* made = CreateElementOfType(ET_NOTE);
    CDocData* note = made ? made->AsDocument() : nullptr;
    CCollectionData* topic = database->GetParent();
    if (!note || !topic) {
        delete made;
        return;
    }
    note->SetCaption(database->GetCaption() + " totals");
    note->SetText(BuildTotalsText(*database), false);
    const int index = topic->IndexOf(database, 1);
    // A note that has a parent belongs to that topic, so it is freed here only when it found none.
    if (topic->InsertChildWithClones(index < 0 ? 0 : index, note, false, 1, 1) < INSERT_NO_SELECTOR_ROOM &&
        !note->GetParentElement())
        delete note;
}

void CDatabaseData::RenumberCounterColumns()
{
    for (int c = 0; c < GetColumnCount(); ++c) {
        CColumnData* column = GetColumn(c);
        if (column->GetCaption() != kCounterCaption || column->GetKind() == FK_LIST || column->GetKind() == FK_CHECK)
            continue;
        for (int row = 1; row <= m_nRecordCount; ++row)
            column->SetCellTextValue(GetRecordCellIndex(RecordIndexFromGridRow(row, true)), std::to_string(row));
    }
}
