// A database's right-click menu: the form's entries, then those of records, of the grid display
// and of totals.

#include "database/DatabaseData.h"
#include "elements/ContextMenu.h"
#include "elements/ElementsHost.h"
#include "foundation/CommandIds.h"

namespace {

enum : int {
    kInsertRecord = 810,
    kAddRecord = 1442,
    kClearCells = 1414,
    kImportImage = 1494,
    kInsertChart = 1489,
    kSortCellRange = 1493,
    kCopyFormula = 1495,
    kInsertFormula = 1519,
    kColumnProperties = 1562,
    kCellProperties = 1497,
    kGridProperties = 1334,
    kGrid = 1106,
    kPrintWithoutFirstColumn = 1427,
    kDatabaseTotals = 844,
    kGridTotals = 1470,
};

constexpr uint32_t kRecordImage = 110;

} // namespace

bool CDatabaseData::BuildContextMenu(CKorvaneMenu* given)
{
    // The form's entries go in first, and this call is made even when the menu is null; only the
    // entries below need one.
    CFormData::BuildContextMenu(given);
    if (!given)
        return false;
    CKorvaneMenu& menu = *given;
    const bool custom = IsBuildingCustomContextMenu();
    IContextMenuHost& host = ElementsHost().contextMenu.Get();
    // In a custom menu the host decides on each command by this item's settings type; otherwise
    // every command passes.
    auto shown = [&](int command) { return !custom || host.IsContextCommandShown(GetSettingsType(), command); };
    auto add = [&](const char* text, int command, uint32_t image = 0) {
        if (shown(command))
            menu.AppendItem(text, command, image);
    };

    add("Insert &Record\tCtrl+Shift+R", kInsertRecord, kRecordImage);
    add("&Add Record", kAddRecord, kRecordImage);
    const bool grid = IsGrid();
    // This block is for a grid's ordinary menu only, so the filter inside add lets all its entries
    // through.
    if (grid && !custom) {
        menu.AppendSeparator();
        add("&Clear Cells", kClearCells);
        add("Import &Image...", kImportImage);
        add("Insert Chart", kInsertChart);
        add("Sort Cell Range", kSortCellRange);
        add("Copy formula", kCopyFormula);
        add("Insert &Formula...", kInsertFormula);
        add("Edit properties for selected column...", kColumnProperties);
        add("C&ell Properties...", kCellProperties);
        add("Grid &Properties...", kGridProperties);
        menu.AppendColorPopup("Te&xt Color", ID_CAPTION_COLOR_FIRST, 0);
        // These two borrow their wording from the main menu; an empty text there leaves the entry
        // out.
        for (int command : {ID_FONT_DIALOG, ID_REMOVE_FORMATTING}) {
            const std::string text = host.GetMainMenuText(command);
            if (!text.empty())
                menu.AppendItem(text, command);
        }
    }
    // Tested before the separator goes in, so that a hidden entry brings no separator with it.
    if (shown(kGrid)) {
        menu.AppendSeparator();
        menu.AppendItem("&Grid", kGrid);
    }
    if (grid && custom)
        add("Print Grid &without First Column", kPrintWithoutFirstColumn);
    // One caption serves two commands: a grid sends 1470, a database shown as records 844. The
    // filter is asked about the one chosen.
    add("&Totals", grid ? kGridTotals : kDatabaseTotals);
    // Trimming follows the last entry, because separators are added before it is known whether
    // anything comes after them.
    menu.TrimSeparators();
    return !menu.IsEmpty();
}
