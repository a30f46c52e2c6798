#pragma once
// What the cell format dialog shows and does, without a window: its format list, the choices of
// its boxes read from a property and applied to one, which boxes a format enables, and the
// example of a sample text in the chosen format.

#include <string>
#include <vector>

#include "cells/CellProperty.h"
#include "foundation/LogFont.h"

struct CCellFormatRow {
    const char* name;
    int valueType;
    int numberFormat;
};
// "Common", "String", "Date", "Time", "Combo", "Check", "Image", then the six number formats.
const std::vector<CCellFormatRow>& CellFormatRows();

// The boxes' lists.
const std::vector<std::string>& CellAlignmentNames();   // "By value", "Left", "Center", "Right"
const std::vector<std::string>& CellDecimalSymbols();   // "." and ","
const std::vector<std::string>& CellGroupingNames();    // "123456789", "123,456,789", "1,23,45,67,89"
const std::vector<std::string>& CellCurrencyNames();    // by currency code, the euro of the code page
int CellGroupSizeOfChoice(int choice);                  // 0, 3, 2

// The boxes' state; -1 is "nothing chosen".
struct CCellFormatChoices {
    int format = -1;
    int decimals = -1; // "0" to "9"
    int grouping = -1;
    int currency = -1;
    int alignment = 0;
    std::string decimalSymbol;
    std::string groupingSymbol;
};

CCellFormatChoices ChoicesFromProperty(const CCellProperty& property);
// The result carries a format, never a value.
void ApplyChoices(const CCellFormatChoices& choices, CCellProperty& property);

struct CCellFormatEnables {
    bool decimals = false; // the decimal symbol and the number of decimals
    bool grouping = false; // the grouping and its symbol
    bool currency = false;
};
CCellFormatEnables EnablesForFormat(int format);

struct CCellFormatExample {
    std::string text;  // "Can't convert" when the sample has no form in the format
    std::string font;  // the text's font command, empty for the default cell font
    bool rightAligned = false;
};
CCellFormatExample BuildCellFormatExample(const CCellProperty& edited, const CCellFormatChoices& choices,
                                          const std::string& sample);
// The example's font: the command's, or the default cell font, at most 8 points high at the
// vertical resolution.
LOGFONT CellExampleFont(const std::string& fontCommand, int pixelsPerInch);
