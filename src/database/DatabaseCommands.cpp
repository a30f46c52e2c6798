/*
 * Turns the main window's command numbers into changes of a database or column, and tells the
 * window which of those commands are enabled or checked. Both entry points first resolve the
 * target item to its database, so the grid switch, for one, can be given on a database, a record
 * or a column. The column-property functions work as a pair: reading turns a column's option bits
 * into a choice, and applying turns the edited choice back into bits. A column that becomes
 * incremental must have its cells numbered before its flag is set.
 */
#include "database/DatabaseCommands.h"

#include "database/ColumnData.h"
#include "database/DatabaseData.h"
#include "database/RecordData.h"
#include "elements/ElementsHost.h"
#include "views/ItemCommands.h"

namespace {

constexpr int kCurrentDate = 1557, kColumnProperties = 1562, kFieldsView = 1412, kRecordsView = 1411,
              kNextRecord = 1418, kNextField = 1413, kViewGrid = 1106, kPrintWithoutFirst = 1427;

// Permission kinds the database commands ask of the item.
constexpr int kActionStep = 14, kActionFieldsView = 34, kActionRecordsView = 35;

bool Allows(CElementData* item, int action)
{
    return item && item->IsOperationAllowed(COperationQuery{action, item, 0}, nullptr);
}

// A column whose options may be changed from the main window.
bool IsOpenColumn(CColumnData* column)
{
    // A column without a database counts as open; columns of the handheld sync target and of the
    // address book do not.
    if (!column || column->IsInForeignRecycleBin(true))
        return false;
    CDatabaseData* database = column->GetDatabase();
    return !database || (!database->IsHandheldSyncTarget() && database != g_pAddressBookDatabase);
}

// The column is redrawn by itself only when it has no database, since Refresh already reaches the
// database's columns.
void RefreshDatabase(CDatabaseData* database, CColumnData* column)
{
    if (database) {
        database->Refresh();
        ElementsHost().selector.Get().RefreshSelectorLine(database);
    } else if (column) {
        column->RedrawView();
    }
}

} // namespace

CDatabaseData* DatabaseOfItem(CElementData* item)
{
    if (!item)
        return nullptr;
    if (CDatabaseData* database = item->AsDatabase())
        return database;
    if (CColumnData* column = item->AsColumn())
        return column->GetDatabase();
    // A record is resolved through its parent, so a record taken out of its database gives null.
    if (item->AsRecord())
        if (CElementData* parent = item->GetParentElement())
            return parent->AsDatabase();
    return nullptr;
}

CColumnData* ColumnOfItem(CElementData* item)
{
    if (!item)
        return nullptr;
    if (CColumnData* column = item->AsColumn())
        return column;
    CDatabaseData* database = DatabaseOfItem(item);
    // GetCurrentColumn falls back to the highest column index, so null here means a database
    // without columns.
    return database ? database->GetCurrentColumn() : nullptr;
}

void SelectPreviousField(CDatabaseData& database, bool lowest)
{
    const int columns = database.GetColumnCount();
    if (columns == 0)
        return;
    const int current = database.GetCurrentFieldIndex();
    // Wraps around: with 3 columns the steps run 2, 1, 0 and then 2 again.
    const int next = lowest ? 0 : (current > 0 ? current - 1 : columns - 1);
    database.SetCurrentFieldIndex(next, false);
    // Needed besides the field index: in record view neither setter updates the other's value. In
    // fields view this call sets the same field index again, which does nothing.
    database.SetCurrentColumnElement(database.GetColumn(next));
    ElementsHost().selector.Get().RefreshSelectorLine(&database);
}

void SetDisplayModeAll(CDatabaseData& database, bool recordView)
{
    // Set directly so that the database switches even when it is not in the list; meeting it again
    // in the loop does nothing, because SetRecordView returns when the mode is unchanged.
    database.SetRecordView(recordView);
    for (int i = 0; i < CountDatabases(); ++i)
        if (CDatabaseData* other = GetDatabaseAt(i))
            other->SetRecordView(recordView);
}

void SwitchGridDisplay(CDatabaseData& database)
{
    if (database.IsGrid()) {
        database.CloseView(1);
        database.SetGridFlag(false);
    } else {
        // A cell edit still open belongs to the form display, so it is stored before that view
        // closes and the flag changes.
        if (CElementData::CurrentElement)
            CElementData::CurrentElement->CommitPendingEdit();
        database.CloseView(1);
        database.SetGridFlag(true);
        if (database.GetRecordCount() == 0)
            database.AddRecords(1, false);
    }
    // Null when the database has no records, as can happen on switching the grid off.
    if (CRecordData* record = database.GetCurrentRecord())
        record->MakeCurrent(false, false, 0);
    database.SetModified(true);
    ElementsHost().selector.Get().RefreshSelectorLine(&database);
}

// ---- column properties ----------------------------------------------------------------------

bool IsTextLikeColumnKind(int kind)
{
    return kind == FK_NONE || kind == FK_TEXT || kind == FK_NUMERIC || kind == FK_CURRENCY;
}

// For kinds that are not text-like, radio stays Regular. ApplyColumnProperties relies on this,
// because it keeps a default value only with Regular.
CColumnPropertyChoice ReadColumnProperties(const CColumnData& column)
{
    CColumnPropertyChoice choice;
    choice.header = column.GetCaption();
    const uint32_t options = column.GetOptions();
    choice.allowNulls = (options & CColumnData::CO_NO_NULLS) == 0;
    if (IsTextLikeColumnKind(column.GetKind())) {
        // If both bits are set, the unique key wins, since the dialog can show one radio button
        // only.
        choice.radio = (options & CColumnData::CO_UNIQUE_KEY)   ? CColumnPropertyChoice::UniqueKey
                       : (options & CColumnData::CO_INCREMENTAL) ? CColumnPropertyChoice::Incremental
                                                                  : CColumnPropertyChoice::Regular;
        choice.defaultText = column.GetDefaultText();
        choice.enableDefault = !choice.defaultText.empty();
    } else {
        choice.enableDefault = column.GetDefaultProperty().HasValueResolved();
    }
    return choice;
}

// True only on the change into incremental; a column that already has the flag keeps its present
// numbers.
bool ChoiceRenumbers(const CColumnData& column, const CColumnPropertyChoice& choice)
{
    return IsTextLikeColumnKind(column.GetKind()) && choice.radio == CColumnPropertyChoice::Incremental &&
           (column.GetOptions() & CColumnData::CO_INCREMENTAL) == 0;
}

void ApplyColumnProperties(CColumnData& column, const CColumnPropertyChoice& choice)
{
    const bool textLike = IsTextLikeColumnKind(column.GetKind());
    if (ChoiceRenumbers(column, choice)) {
        // Numbered before the flag is set: an incremental column refuses stores into its cells.
        CDatabaseData* database = column.GetDatabase();
        const int records = database ? database->GetRecordCount() : column.GetCellCount();
        for (int r = 0; r < records; ++r) {
            // Numbers follow record order, not cell order. With the record map {2, 0, 1}, cell 2
            // gets "1", cell 0 gets "2" and cell 1 gets "3". Without a database the cell index
            // itself is the order.
            const int cell = database ? database->GetRecordCellIndex(r) : r;
            column.SetCellTextValue(cell, std::to_string(r + 1));
        }
        // The counter holds the next number to give out: after 3 records it is 4.
        column.SetCounter(records + 1);
    }
    column.SetCaption(choice.header);
    ElementsHost().selector.Get().RefreshSelectorLine(&column);
    // A default value would repeat in new records, so a unique or incremental column gives it up
    // even if the choice still has it enabled.
    const bool defaultOn = choice.enableDefault && choice.radio == CColumnPropertyChoice::Regular;
    column.SetDefaultText(textLike && defaultOn ? choice.defaultText : std::string());
    if (!defaultOn)
        column.GetDefaultProperty().SetHasValue(false);
    // The four bits are cleared and three of them rebuilt from the choice; other option bits of
    // the column survive. As both come from one radio value, unique key and incremental cannot end
    // up set together.
    uint32_t options = column.GetOptions() & ~(CColumnData::CO_CURRENT_DATE | CColumnData::CO_NO_NULLS |
                                               CColumnData::CO_INCREMENTAL | CColumnData::CO_UNIQUE_KEY);
    if (!choice.allowNulls)
        options |= CColumnData::CO_NO_NULLS;
    if (textLike && choice.radio == CColumnPropertyChoice::Incremental)
        options |= CColumnData::CO_INCREMENTAL;
    if (textLike && choice.radio == CColumnPropertyChoice::UniqueKey)
        options |= CColumnData::CO_UNIQUE_KEY;
    column.SetOptions(options);
    column.SetChanged(true, true);
}

void ApplyDateColumnProperties(CColumnData& column, const std::string& header, bool currentDate, bool enableDefault)
{
    column.SetCaption(header);
    ElementsHost().selector.Get().RefreshSelectorLine(&column);
    uint32_t options = column.GetOptions() & ~CColumnData::CO_CURRENT_DATE;
    if (currentDate)
        options |= CColumnData::CO_CURRENT_DATE;
    column.SetOptions(options);
    // The current date takes the place of a fixed default date, so the fixed one is switched off
    // even when enableDefault is true.
    if (!enableDefault || currentDate)
        column.GetDefaultProperty().SetHasValue(false);
    column.SetChanged(true, true);
}

void ApplyCheckColumnProperties(CColumnData& column, bool checked)
{
    column.GetDefaultProperty().SetCheck(checked, false);
    column.SetChanged(true, true);
}

// ---- the commands ---------------------------------------------------------------------------

void CDatabaseCommands::RunDatabaseCommand(CElementData* target, int command)
{
    // DatabaseOfItem accepts a null target, but the current-date and next-record cases call the
    // target directly, so callers must pass an item.
    CDatabaseData* database = DatabaseOfItem(target);
    switch (command) {
    case kCurrentDate:
        if (CColumnData* column = target->AsColumn(); column && column->GetKind() == FK_DATE) {
            column->SetOptions(column->GetOptions() ^ CColumnData::CO_CURRENT_DATE);
            column->SetChanged(true, true);
        }
        return;
    case kColumnProperties:
        if (CColumnData* column = ColumnOfItem(target)) {
            // The pending edit is stored first, so that the dialog works on the column as the user
            // last typed it.
            if (CElementData::CurrentElement)
                CElementData::CurrentElement->CommitPendingEdit();
            // False after Cancel, and from the base class, which opens no dialog; the display is
            // then left alone.
            if (ShowColumnProperties(*column))
                RefreshDatabase(column->GetDatabase(), column);
        }
        return;
    case kFieldsView:
    case kRecordsView:
        if (database)
            SetDisplayModeAll(*database, command == kRecordsView);
        return;
    case kNextRecord:
        target->OnPlusKey(false);
        return;
    case kNextField:
        if (database)
            SelectPreviousField(*database, false);
        return;
    case kViewGrid:
        if (database)
            SwitchGridDisplay(*database);
        return;
    case kPrintWithoutFirst:
        if (database && database->IsGrid()) {
            database->SetPrintWithoutFirstColumn(!database->GetPrintWithoutFirstColumn());
            database->SetChanged(true, true);
        }
        return;
    default:
        return;
    }
}

void CDatabaseCommands::UpdateDatabaseCommand(CElementData* target, int command, CItemCommandState& state)
{
    CDatabaseData* database = DatabaseOfItem(target);
    switch (command) {
    case kCurrentDate: {
        CColumnData* column = target->AsColumn();
        const bool dateColumn = column && column->GetKind() == FK_DATE;
        state.enabled = dateColumn && IsOpenColumn(column) && !column->IsReadOnlyQuick();
        // Checked does not depend on enabled: a read-only date column still shows that it uses the
        // current date.
        state.checked = dateColumn && (column->GetOptions() & CColumnData::CO_CURRENT_DATE) != 0;
        return;
    }
    case kColumnProperties:
        state.enabled = IsOpenColumn(ColumnOfItem(target));
        return;
    case kFieldsView:
        // The permission is asked of the item itself, which may be a record or column, and not of
        // its database.
        state.enabled = database && Allows(target, kActionFieldsView);
        return;
    case kRecordsView:
        state.enabled = database && Allows(target, kActionRecordsView);
        return;
    case kNextRecord:
    case kNextField:
        state.enabled = database && Allows(target, kActionStep);
        return;
    case kViewGrid:
        // Switching on needs a record, while a grid stays enabled even when empty so that it can
        // be switched off again.
        state.enabled = database && (database->IsGrid() || database->GetRecordCount() > 0);
        state.checked = database && database->IsGrid();
        return;
    case kPrintWithoutFirst:
        state.enabled = database && database->IsGrid();
        // Reading state.enabled first also guards the database pointer, since enabled implies that
        // it is not null.
        state.checked = state.enabled && database->GetPrintWithoutFirstColumn();
        return;
    default:
        return;
    }
}
