#pragma once
// A value chosen in a column's list or check-box window, stored into its current cell as one undo
// step.

class CCellProperty;
class CColumnData;

// Stores value into the column's current cell; false (nothing recorded) without a current cell.
// A value equal to the cell's leaves no undo step.
bool StoreChosenCellValue(CColumnData& column, const CCellProperty& value);
