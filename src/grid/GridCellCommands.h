#pragma once
// The commands that change the look of the selected cells, each one edit step: text colour,
// font face and size, and the style toggles, carried out on each cell's in-text font commands.

#include <cstdint>
#include <string>
#include <vector>

class CCellProperty;
class CGridViewModel;
struct CGridRange;

// A cell text with a font change applied to all of it (the change word of the note's font
// commands: FC_ bits, a palette index in the top four bits).
std::string ApplyCellFontChange(const std::string& text, uint32_t change, int size, const std::string& face);
// The text with the style letter (B, I, U, X) taken out of every font command.
std::string RemoveFontAttribute(const std::string& text, char letter);
// The text in the palette colour index (0-15), or 16 for the font's default colour.
std::string SetCellTextColourIndex(const std::string& text, int index);

// The face name and point size of a cell's font (its text's first font command, else the
// cell's own font); false for no cell.
bool GetCellFontFaceAndSize(CGridViewModel& model, int row, int column, std::string& face, int& size);
// The style letters of a cell's font, in the order B, I, U, X; empty for no cell.
std::string GetCellFontAttributes(CGridViewModel& model, int row, int column);

// The operations. ranges: the selection's ranges; false when nothing was done (a database that
// may not be edited beeps).
bool SetCellsTextColour(CGridViewModel& model, const std::vector<CGridRange>& ranges, int index);
bool SetCellsFontFace(CGridViewModel& model, const std::vector<CGridRange>& ranges, const std::string& face);
bool SetCellsFontSize(CGridViewModel& model, const std::vector<CGridRange>& ranges, int size);
// Decided once by the current cell: when its font has the style every cell loses it, else every
// cell gets it.
bool ToggleCellsFontStyle(CGridViewModel& model, const std::vector<CGridRange>& ranges, char letter, int currentRow,
                          int currentColumn);
// A stamp command (713 date, 714 time, 715 count, 61509 call duration) on the current cell: a
// date or time cell takes now, a number cell the count stamp's counter (which then rises), any
// other cell the stamp's text; one edit step.
bool InsertStampIntoCell(CGridViewModel& model, int command, int row, int column);

// The format the selected cells share (the first one's shown property merged with the others'
// in MERGE_COMMON) and the first one's text; false when no cell resolves.
bool GetCommonCellFormat(CGridViewModel& model, const std::vector<CGridRange>& ranges, CCellProperty& common,
                         std::string& sample);
// The format dialog's property into every selected cell (MERGE_OVERWRITE), one edit step.
bool ApplyCellFormat(CGridViewModel& model, const std::vector<CGridRange>& ranges, const CCellProperty& format);

// Why the cell's formula cannot be copied down ("Please select a cell first.", "Please select
// cell containing a formula first."); empty when it can.
std::string CopyFormulaRefusal(CGridViewModel& model, int row, int column);
// The cell's property into the count cells below it in its column, one edit step; the first
// cell below that does not resolve ends the copying. References are stored relative to their
// cell, so each copy refers to the cells at the same offsets. Answers the cells filled, -1 when
// the database may not be edited (it beeps).
int CopyFormulaDown(CGridViewModel& model, int row, int column, int count);

// Every selected cell keeps its format and loses its value.
bool ClearCells(CGridViewModel& model, const std::vector<CGridRange>& ranges);

// What the Delete dialog deletes: the covered records, the covered columns, the database, or
// the selected cells' values.
enum EDeleteKind { DELETE_RECORDS = 0, DELETE_COLUMNS = 1, DELETE_GRID = 2, DELETE_CLEAR = 3 };
bool DeleteLines(CGridViewModel& model, int kind, const std::vector<CGridRange>& ranges);
// The Delete dialog's first choice for the selection: whole rows, whole columns, the whole
// table, or cells.
int PreselectedDeleteKind(const std::vector<CGridRange>& selection, int rowCount, int columnCount);
