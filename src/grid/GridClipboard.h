#pragma once
// The grid's clipboard: the selection as text tables ("Korvane Grid Cells" with the captions and
// every cell's own text, "Korvane Formatted Text" and plain text with the shown texts), and the
// paste of such a table at a cell, checked against the cells' value types first, one edit step.

#include <memory>
#include <string>
#include <vector>

#include "platform/Types.h"

class CCompressedImage;
class CDatabaseData;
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
// The formats of a copy: "Korvane Grid Cells", "Korvane Formatted Text", "Rich Text Format",
// plain text and "Korvane Element" (the selection's database); false when the selection gives
// no text or its database could not be written. A drag inside the grid carries the texts only
// (withElement false).
bool FillCopyDataSource(CGridViewModel& model, const std::vector<CGridRange>& ranges, COleDataSource& source,
                        bool withElement = true);
// The selection as a database of its own: the covered columns with their formats and the covered
// rows' records, the cells of the ranges with their properties, the others without a value.
// Null when the selection covers nothing.
std::unique_ptr<CDatabaseData> MakeSelectionDatabase(CGridViewModel& model, const std::vector<CGridRange>& ranges);
// A text table (tabs between cells, CR after each row) as Rich Text Format.
std::string CellTableToRtf(const std::string& table);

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
// The cells of a pasted database that have a value into the cells from (row, column) on, one
// edit step; cells that do not resolve are skipped.
EPasteResult PasteDatabaseCells(CGridViewModel& model, CDatabaseData& pasted, int row, int column);
// A "Korvane Element" block: read only at archive versions 31-93 and when its type code says a
// database. NoData when it is none (the paste goes on with the text formats); Refused when the
// block is damaged (nothing changes).
EPasteResult PasteElementBlock(CGridViewModel& model, const std::vector<BYTE>& block, int version, int typeCode,
                               int row, int column);
// A picture into the cell, which becomes an image cell; one edit step.
bool PasteImageIntoCell(CGridViewModel& model, const CCompressedImage& image, int row, int column);
// Pictures into the cells of the column from the row downwards, one edit step; answers how many
// were stored (fewer when the cells ran out).
int ImportImagesIntoColumn(CGridViewModel& model, const std::vector<CCompressedImage>& images, int row, int column);
// The clipboard's best text table: for Paste the grid cells, the formatted text, then plain
// text; with plainOnly plain text only. False when none is there.
bool ReadClipboardTable(bool plainOnly, CPasteTable& table);
