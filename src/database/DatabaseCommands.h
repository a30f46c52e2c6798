#pragma once
// The databases' side of the main window's database commands (1557, 1562, 1411-1413, 1418,
// 1106, 1427), and what the column-property dialogs change in a column. The dialogs themselves
// are the window folder's (ShowColumnProperties).

#include <string>

#include "commands/CommandsHost.h"

class CColumnData;
class CDatabaseData;

// The database an item stands for: itself, a record's or a column's database; null for others.
CDatabaseData* DatabaseOfItem(CElementData* item);
// The column an item stands for: itself, or the current column of a database or of a record's
// database; null for others.
CColumnData* ColumnOfItem(CElementData* item);

// The field step of the next-field command: the field at the next lower index than the current
// one, from index 0 to the highest; with lowest, the field of the lowest index.
void SelectPreviousField(CDatabaseData& database, bool lowest);
// Record view (true) or fields view for the database and every listed database.
void SetDisplayModeAll(CDatabaseData& database, bool recordView);
// The grid switch (1106): on, a database without records gets one.
void SwitchGridDisplay(CDatabaseData& database);

// What the general column dialog writes on OK.
struct CColumnPropertyChoice {
    std::string header;
    enum Radio { Regular, UniqueKey, Incremental } radio = Regular;
    bool enableDefault = false;
    std::string defaultText;
    bool allowNulls = true;
};
// Whether the kinds' dialog shows the radio buttons and the default text (text-like kinds).
bool IsTextLikeColumnKind(int kind);
// The choice the general dialog starts with for the column.
CColumnPropertyChoice ReadColumnProperties(const CColumnData& column);
// Whether OK with the choice renumbers the column's cells (and so must ask first).
bool ChoiceRenumbers(const CColumnData& column, const CColumnPropertyChoice& choice);
// Stores the choice: header, default text, flags, and the numbering 1, 2, 3 ... of the records
// when the column becomes incremental.
void ApplyColumnProperties(CColumnData& column, const CColumnPropertyChoice& choice);
// The date dialog's OK: header, the current-date flag and the default date switch.
void ApplyDateColumnProperties(CColumnData& column, const std::string& header, bool currentDate, bool enableDefault);
// The check-box dialog's OK: the default check state.
void ApplyCheckColumnProperties(CColumnData& column, bool checked);

class CDatabaseCommands : public ICommandDatabases
{
public:
    void RunDatabaseCommand(CElementData* target, int command) override;
    void UpdateDatabaseCommand(CElementData* target, int command, CItemCommandState& state) override;

protected:
    // The dialog of the column's kind; true after OK. Without windows nothing opens.
    virtual bool ShowColumnProperties(CColumnData& column) { (void)column; return false; }
};
