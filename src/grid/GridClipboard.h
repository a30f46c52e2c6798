#pragma once
// The grid's clipboard: the selection as text tables ("Korvane Grid Cells" with the captions and
// every cell's own text, "Korvane Formatted Text" and plain text with the shown texts), and the
// paste of such a table at a cell, checked against the cells' value types first, one edit step.

#include <string>
#include <vector>

class CGridViewModel;
class COleDataSource;
struct CGridRange;

// The placeholder of a covered cell outside the selected ranges.
constexpr const char* kEmptyCellPlaceholder = "NULL(EMPTY)CELL";
// Pasted blocks are bounded.
constexpr int kMaxBlockLines = 32767;

// The covered table of the selection: with captions a caption row, cells' own texts and the
// placeholder outside the ranges; without, the shown texts and empty cells outside.
std::string GetSelectionText(CGridViewModel& model, const std::vector<CGridRange>& ranges, bool withCaptions);
// The formats of a copy; false when the selection gives no text.
bool FillCopyDataSource(CGridViewModel& model, const std::vector<CGridRange>& ranges, COleDataSource& source);

// The table read from clipboard text (the caption row first when withCaptions).
struct CPasteTable
{
    std::vector<std::vector<std::string>> rows;
    bool withCaptions = false;
};
enum class EPasteResult { Pasted, NoData, Refused, TooBig, NotEditable };
// Whether every cell of the table fits the value type of the cell it lands on.
bool CheckPasteLayout(CGridViewModel& model, const CPasteTable& table, int row, int column);
// Pastes the table at (row, column) as one edit step; the layout question (asked through the
// message host) may refuse it.
EPasteResult PasteCellTable(CGridViewModel& model, const CPasteTable& table, int row, int column);
// A block dragged inside the grid to start at (row, column): pasted, then with move the source
// cells outside the target lose their values; one edit step. A refused paste leaves the source.
EPasteResult MoveCellBlock(CGridViewModel& model, const std::vector<CGridRange>& source, int row, int column,
                           bool move);
// The clipboard's best text table: for Paste the grid cells, the formatted text, then plain
// text; with plainOnly plain text only. False when none is there.
bool ReadClipboardTable(bool plainOnly, CPasteTable& table);
