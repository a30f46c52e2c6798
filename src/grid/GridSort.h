#pragma once
// The sort of a block of grid cells by up to three keys: only the block's cells move, formulas
// that refer to them follow, and the whole sort is one undo step.

#include <string>
#include <vector>

class CCellProperty;
class CGridViewModel;
struct CGridRange;

struct CSortKey
{
    bool descending = false;
    int offset = 0; // the key column from the block's left column
};

// Orders two key cells: by value type first (none, text, date, time, number, list, check box,
// image), empty cells before filled ones, then by value; texts ignore case. -1, 0 or 1.
int CompareSortCells(const CCellProperty& a, const std::string& textA, const CCellProperty& b, const std::string& textB);

// The block's columns as the sort dialog names them: captions and the first row's plain texts.
// A counter or read-only column in the block gives its refusal in message (the sort stops).
bool GetSortFieldNames(CGridViewModel& model, const CGridRange& block, std::vector<std::string>& names,
                       std::vector<std::string>& signatures, std::string& message);
// Sorts the block's rows (without its first row when heading is set); false when nothing was
// sorted.
bool SortCellRangeBy(CGridViewModel& model, const CGridRange& block, const std::vector<CSortKey>& keys, bool heading);
