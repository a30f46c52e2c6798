/*
 * Carries print layout settings between the stored environment, inches and the unit shown, and
 * checks them against the paper. Values go out through LayoutValuesOf and LayoutValuesForDisplay,
 * and come back through LayoutValuesInInches and StoreLayoutValues. CLayoutValues serves for both
 * inches and shown units with no mark of which it holds, so converting twice or skipping a
 * conversion goes unnoticed.
 */
#include "printing/LayoutValues.h"

#include <cmath>
#include <cstdlib>

#include "foundation/UtilNumbers.h"
#include "printing/LabelSheets.h"

namespace {

bool IsNegative(double length) { return !(length >= 0); } // NaN counts as negative

// Visits the lengths in place, leaving out counts and flags. A new length field must join this
// list, or it will pass between units unconverted.
template <typename F>
void ForEachLength(CLayoutValues& values, F&& f)
{
    for (double* length : {&values.leftMargin, &values.rightMargin, &values.topMargin, &values.bottomMargin,
                           &values.gutter, &values.verticalPitch, &values.horizontalPitch, &values.labelHeight,
                           &values.labelWidth, &values.minItemHeight, &values.itemSpacing})
        f(*length);
}

} // namespace

// Metric lengths are rounded to hundredths of a centimetre: 0.19 inch shows as 0.48. Inches pass
// unrounded.
double LengthForDisplay(double inches, bool metric)
{
    return metric ? RoundToDecimals(inches / kInchesPerCentimetre, 2) : inches;
}

// Rounding to hundredths of an inch undoes the display rounding: 0.48 cm is 0.189 inch and returns
// as 0.19.
double LengthFromDisplay(double shown, bool metric)
{
    return metric ? RoundToDecimals(shown * kInchesPerCentimetre, 2) : shown;
}

// Takes values in the shown unit but the paper in inches. Margins are checked for every layout
// type, the other fields only where the type uses them.
bool AreLayoutValuesValid(const CLayoutValues& shown, double paperWidth, double paperHeight, bool metric)
{
    // Converts without the rounding of LengthFromDisplay, so the checks see the exact entry.
    const double factor = metric ? kInchesPerCentimetre : 1.0;
    const double left = shown.leftMargin * factor, right = shown.rightMargin * factor;
    const double top = shown.topMargin * factor, bottom = shown.bottomMargin * factor;
    const double gutter = shown.gutter * factor;
    const double vPitch = shown.verticalPitch * factor, hPitch = shown.horizontalPitch * factor;
    const double height = shown.labelHeight * factor, width = shown.labelWidth * factor;
    const bool labels = shown.layoutType == PRINT_LAYOUT_LABELS;
    const bool columns = shown.layoutType == PRINT_LAYOUT_COLUMNS;

    if (IsNegative(left) || IsNegative(right) || IsNegative(top) || IsNegative(bottom))
        return false;
    if (labels && (IsNegative(vPitch) || IsNegative(hPitch) || IsNegative(height) || IsNegative(width)))
        return false;
    if (columns && IsNegative(gutter))
        return false;
    // Must precede the column width test below, which divides by this count.
    if ((labels || columns) && shown.across < 1)
        return false;
    if (labels && shown.down < 1)
        return false;
    const double usableWidth = paperWidth - left - right;
    const double usableHeight = paperHeight - top - bottom;
    if (usableWidth < 0 || usableHeight < 0)
        return false;
    // With 7.5 inches usable and 3 columns, a gutter of 0.25 leaves (7.5 - 0.5) / 3 = 2.33 each; a
    // gutter of 3.75 leaves 0 and is refused.
    if (columns && (gutter >= usableWidth || (usableWidth - (shown.across - 1) * gutter) / shown.across <= 0))
        return false;
    if (labels) {
        // A pitch runs from one label's start to the next, so one smaller than the label would
        // make neighbours overlap.
        if (hPitch < width || vPitch < height)
            return false;
        // The last label needs no gap after it. Sheet 5160 takes 3 * 2.75 - 0.12 = 8.13 inches,
        // while 8.5 inch paper leaves 8.12 between its margins, so only the tolerance can admit
        // it.
        if (shown.across * hPitch - (hPitch - width) > usableWidth + kLayoutToleranceInches)
            return false;
        if (shown.down * vPitch - (vPitch - height) > usableHeight + kLayoutToleranceInches)
            return false;
    }
    return true;
}

// Overwrites geometry and counts only; the layout type, gutter and name stay as they were.
void ApplyLabelSheet(CLayoutValues& shown, const CLabelSheet& sheet, bool metric)
{
    shown.topMargin = shown.bottomMargin = LengthForDisplay(sheet.topMargin, metric);
    shown.leftMargin = shown.rightMargin = LengthForDisplay(sheet.sideMargin, metric);
    shown.verticalPitch = LengthForDisplay(sheet.verticalPitch, metric);
    shown.horizontalPitch = LengthForDisplay(sheet.horizontalPitch, metric);
    shown.labelHeight = LengthForDisplay(sheet.labelHeight, metric);
    shown.labelWidth = LengthForDisplay(sheet.labelWidth, metric);
    shown.across = sheet.across;
    shown.down = sheet.down;
}

CLayoutValues LayoutValuesInInches(const CLayoutValues& shown, bool metric)
{
    CLayoutValues inches = shown;
    ForEachLength(inches, [metric](double& length) {
        length = LengthFromDisplay(length, metric);
        // Tested after conversion, so a negative or NaN length ends as 0 in either unit.
        if (IsNegative(length))
            length = 0;
    });
    return inches;
}

CLayoutValues LayoutValuesForDisplay(const CLayoutValues& inches, bool metric)
{
    CLayoutValues shown = inches;
    ForEachLength(shown, [metric](double& length) { length = LengthForDisplay(length, metric); });
    return shown;
}

// Copies the same fields that StoreLayoutValues writes back; a field added to one needs its line
// in the other.
CLayoutValues LayoutValuesOf(const CPrintEnvironment& environment)
{
    CLayoutValues values;
    values.name = environment.name;
    values.leftMargin = environment.leftMargin;
    values.rightMargin = environment.rightMargin;
    values.topMargin = environment.topMargin;
    values.bottomMargin = environment.bottomMargin;
    values.gutter = environment.gutter;
    values.verticalPitch = environment.verticalPitch;
    values.horizontalPitch = environment.horizontalPitch;
    values.labelHeight = environment.labelHeight;
    values.labelWidth = environment.labelWidth;
    values.across = environment.across;
    values.down = environment.down;
    values.layoutType = environment.layoutType;
    values.multipleItemsPerPage = environment.multipleItemsPerPage;
    values.resistSplitting = environment.resistSplitting;
    values.minItemHeight = environment.minItemHeight;
    values.itemSpacing = environment.itemSpacing;
    values.colorsAsBlack = environment.colorsAsBlack;
    values.whiteFormBackground = environment.whiteFormBackground;
    values.printTextBackground = environment.printTextBackground;
    return values;
}

// Expects inches. Lengths narrow to float, so 0.19 reads back as roughly 0.1899999976.
void StoreLayoutValues(const CLayoutValues& inches, CPrintEnvironment& environment)
{
    environment.name = inches.name;
    environment.leftMargin = float(inches.leftMargin);
    environment.rightMargin = float(inches.rightMargin);
    environment.topMargin = float(inches.topMargin);
    environment.bottomMargin = float(inches.bottomMargin);
    environment.gutter = float(inches.gutter);
    environment.verticalPitch = float(inches.verticalPitch);
    environment.horizontalPitch = float(inches.horizontalPitch);
    environment.labelHeight = float(inches.labelHeight);
    environment.labelWidth = float(inches.labelWidth);
    environment.across = inches.across;
    environment.down = inches.down;
    environment.layoutType = inches.layoutType;
    environment.multipleItemsPerPage = inches.multipleItemsPerPage;
    environment.resistSplitting = inches.resistSplitting;
    environment.minItemHeight = float(inches.minItemHeight);
    environment.itemSpacing = float(inches.itemSpacing);
    environment.colorsAsBlack = inches.colorsAsBlack;
    environment.whiteFormBackground = inches.whiteFormBackground;
    environment.printTextBackground = inches.printTextBackground;
}

// Reads the leading number and ignores what follows: "1.5 cm" gives 1.5. Text without a number
// gives 0, the same as a typed 0. The decimal separator is that of the C locale in force.
double ParsePlainNumber(const std::string& text)
{
    return std::atof(text.c_str());
}

// The precision of 6 stays short of the digits where a stored float's error begins.
std::string FormatLayoutNumber(double value)
{
    return FormatGeneral(value, 6);
}
