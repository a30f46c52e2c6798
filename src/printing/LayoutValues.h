#pragma once
// The values the Layout dialog edits, in the unit it shows (inches, or centimetres when the
// user's locale measures in metric units), with the check that the page picture makes of them.

#include <string>

#include "elements/PrintContext.h"

struct CLabelSheet;

constexpr double kInchesPerCentimetre = 0.3937;
// Inches and centimetres apart by more than this are still taken as fitting the page.
constexpr double kLayoutToleranceInches = 0.7;

struct CLayoutValues
{
    std::string name;
    double leftMargin = 0, rightMargin = 0, topMargin = 0, bottomMargin = 0;
    double gutter = 0;
    double verticalPitch = 0, horizontalPitch = 0, labelHeight = 0, labelWidth = 0;
    int across = 1, down = 1;
    int layoutType = PRINT_LAYOUT_NORMAL;
    bool multipleItemsPerPage = false, resistSplitting = false;
    double minItemHeight = 0, itemSpacing = 0;
    bool colorsAsBlack = true, whiteFormBackground = true, printTextBackground = true;
};

// A length as shown: centimetres rounded to two decimals (halves up), or the inches unchanged.
double LengthForDisplay(double inches, bool metric);
// A shown length back in inches, rounded to two decimals in metric display.
double LengthFromDisplay(double shown, bool metric);

// Whether the values, in the shown unit, fit a paper of that physical size in inches.
bool AreLayoutValuesValid(const CLayoutValues& shown, double paperWidth, double paperHeight, bool metric);

// The sheet's margins, pitches, label size and counts, converted for the display.
void ApplyLabelSheet(CLayoutValues& shown, const CLabelSheet& sheet, bool metric);

// Every length of the shown values in inches; negative or not-a-number lengths become 0.
CLayoutValues LayoutValuesInInches(const CLayoutValues& shown, bool metric);
// Every length of values in inches converted for the display.
CLayoutValues LayoutValuesForDisplay(const CLayoutValues& inches, bool metric);

// The environment's values in inches, and back (every field the dialog edits).
CLayoutValues LayoutValuesOf(const CPrintEnvironment& environment);
void StoreLayoutValues(const CLayoutValues& inches, CPrintEnvironment& environment);

// The margins' plain number reading: a text that holds no number gives 0.
double ParsePlainNumber(const std::string& text);
// A length or count in the dialog's number form (up to six significant digits).
std::string FormatLayoutNumber(double value);
