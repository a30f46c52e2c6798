/*
 * Translates between a cell property and the plain indexes and symbols that a format dialog's
 * boxes hold. The position of a row in CellFormatRows is the format index everywhere here:
 * ChoicesFromProperty searches for it, while ApplyChoices and EnablesForFormat look it up.
 * ApplyChoices undoes what ChoicesFromProperty reads, so the two must keep the same coding. The
 * example is made by applying the choices to a copy of the edited property, giving it the sample
 * as text and reading back its rich text, so the edited property stays as it was.
 */
#include "cells/CellFormatChoices.h"

#include <cstdlib>

#include "document/DocCmd.h"
#include "document/DocData.h"
#include "foundation/RtfString.h"
#include "foundation/UtilNumbers.h"

// All number formats share CVT_NUMBER and differ only in the third member. Rows must not be
// reordered without the callers that keep a format index.
const std::vector<CCellFormatRow>& CellFormatRows()
{
    static const std::vector<CCellFormatRow> rows = {
        {"Common", CVT_NONE, 0},          {"String", CVT_TEXT, 0},
        {"Date", CVT_DATE, 0},            {"Time", CVT_TIME, 0},
        {"Combo", CVT_LIST, 0},           {"Check", CVT_CHECK, 0},
        {"Image", CVT_IMAGE, 0},          {"Numerical", CVT_NUMBER, NF_NUMERICAL},
        {"Integer", CVT_NUMBER, NF_INTEGER}, {"Percentage", CVT_NUMBER, NF_PERCENTAGE},
        {"Fractional", CVT_NUMBER, NF_FRACTIONAL}, {"Exponential", CVT_NUMBER, NF_EXPONENTIAL},
        {"Currency", CVT_NUMBER, NF_CURRENCY},
    };
    return rows;
}

// The index is the alignment value itself, as held in the low two bits of the property word.
const std::vector<std::string>& CellAlignmentNames()
{
    static const std::vector<std::string> names = {"By value", "Left", "Center", "Right"};
    return names;
}

const std::vector<std::string>& CellDecimalSymbols()
{
    static const std::vector<std::string> symbols = {".", ","};
    return symbols;
}

// The index is turned into a group size by CellGroupSizeOfChoice, so both lists must stay in step:
// 0 is no grouping, 1 is groups of 3, 2 is groups of 2.
const std::vector<std::string>& CellGroupingNames()
{
    static const std::vector<std::string> names = {"123456789", "123,456,789", "1,23,45,67,89"};
    return names;
}

// The index is the currency code handed to SetCurrencySymbol. The euro sign is fetched on the
// first call and kept from then on.
const std::vector<std::string>& CellCurrencyNames()
{
    static const std::vector<std::string> names = [] {
        const std::string& euro = GetEuroSign();
        return std::vector<std::string>{"None", "$ Dollar ($ 123.45)", "$ Dollar (123.45 $)",
                                        euro + " Euro (" + euro + " 123.45)", euro + " Euro (123.45 " + euro + ")"};
    }();
    return names;
}

int CellGroupSizeOfChoice(int choice)
{
    static const int sizes[] = {0, 3, 2};
    // An index out of range, -1 for "nothing chosen" included, means no grouping.
    return choice >= 0 && choice < 3 ? sizes[choice] : 0;
}

CCellFormatChoices ChoicesFromProperty(const CCellProperty& property)
{
    CCellFormatChoices choices;
    const CValueType& type = property.GetValueTypeObject();
    const std::vector<CCellFormatRow>& rows = CellFormatRows();
    if (property.HasValueType()) {
        const int format = type.GetNumberFormat();
        for (int i = 0; i < int(rows.size()); ++i) {
            const CCellFormatRow& row = rows[size_t(i)];
            // The number format counts only for numbers. A number whose format is 0 matches the
            // first number row, "Numerical", at index 7. A property without a value type leaves
            // the format at -1.
            if (row.valueType == type.GetType() &&
                (row.valueType != CVT_NUMBER || format == 0 || row.numberFormat == format)) {
                choices.format = i;
                break;
            }
        }
    }
    choices.decimalSymbol = std::string(1, type.HasDecimalSeparator() ? type.GetDecimalSeparator() : GetDecimalSeparator());
    const int decimals = property.GetDecimals();
    // More than 9 decimals has no entry in the box and reads as nothing chosen.
    choices.decimals = decimals <= 9 ? decimals : -1;
    const int group = type.GetGroupSize();
    // The reverse of CellGroupSizeOfChoice; any size other than 3 and 2 reads as no grouping.
    choices.grouping = group == 3 ? 1 : group == 2 ? 2 : 0;
    choices.currency = type.HasCurrencySymbol() ? type.GetCurrencySymbol() : 0;
    choices.groupingSymbol = type.HasThousandsSeparator() ? std::string(1, type.GetThousandsSeparator()) : ",";
    choices.alignment = property.HasAlignment() ? int(property.GetPropertyWord() & 0x3) : 0;
    return choices;
}

void ApplyChoices(const CCellFormatChoices& choices, CCellProperty& property)
{
    property.SetHasValue(false);
    const std::vector<CCellFormatRow>& rows = CellFormatRows();
    if (choices.format >= 0 && choices.format < int(rows.size())) {
        const CCellFormatRow& row = rows[size_t(choices.format)];
        // The reset drops the value but, when the type stays the same, not the type's settings. A
        // choice of -1 or an empty symbol below therefore leaves the earlier setting in force;
        // after a change of type it leaves the setting absent.
        property.SetValueType(row.valueType, true);
        CValueType& type = property.GetValueTypeObject();
        type.SetNumberFormat(row.numberFormat);
        if (row.valueType == CVT_NUMBER) {
            if (!choices.decimalSymbol.empty())
                type.SetDecimalSeparator(choices.decimalSymbol[0]);
            if (choices.decimals >= 0)
                type.SetDecimals(choices.decimals);
            if (choices.grouping >= 0)
                type.SetGroupSize(CellGroupSizeOfChoice(choices.grouping));
            if (row.numberFormat == NF_CURRENCY && choices.currency >= 0)
                type.SetCurrencySymbol(choices.currency);
            if (!choices.groupingSymbol.empty())
                type.SetThousandsSeparator(choices.groupingSymbol[0]);
        }
    }
    // Only a negative choice removes the alignment. Choice 0, "By value", is stored as an
    // alignment of 0, which GetAlignment resolves by the value type.
    if (choices.alignment < 0)
        property.ClearAlignment();
    else
        property.SetAlignment(choices.alignment);
}

// The three flags are decimals, grouping and currency, in that order. An index out of range
// switches all the boxes off.
CCellFormatEnables EnablesForFormat(int format)
{
    const std::vector<CCellFormatRow>& rows = CellFormatRows();
    if (format < 0 || format >= int(rows.size()))
        return {};
    switch (rows[size_t(format)].numberFormat) {
    case NF_NUMERICAL:
    case NF_EXPONENTIAL: return {true, true, false};
    case NF_INTEGER: return {false, true, false};
    case NF_PERCENTAGE: return {true, false, false};
    case NF_CURRENCY: return {true, true, true};
    default: return {};
    }
}

CCellFormatExample BuildCellFormatExample(const CCellProperty& edited, const CCellFormatChoices& choices,
                                          const std::string& sample)
{
    CCellProperty copy(edited);
    ApplyChoices(choices, copy);
    // The sample goes in after the choices, because ApplyChoices drops any value and the text has
    // to be read in the chosen format.
    copy.SetText(sample, false);
    CCellFormatExample example;
    const int alignment = copy.HasAlignment() ? int(copy.GetPropertyWord() & 0x3) : ALIGN_BY_VALUE;
    example.rightAligned = alignment == ALIGN_CENTER || alignment == ALIGN_RIGHT;
    std::string rich;
    if (copy.GetRichText(rich, -1)) {
        // The font command must be taken before StripFormatting removes it from the text.
        example.font = GetFirstFontCommand(rich, false);
        StripFormatting(rich);
        example.text = rich;
    } else if (!sample.empty()) {
        example.text = "Can't convert";
    }
    return example;
}

LOGFONT CellExampleFont(const std::string& fontCommand, int pixelsPerInch)
{
    LOGFONT font = DocumentDefaultFonts().note;
    if (!fontCommand.empty())
        FontCmdToLogFont(fontCommand, font);
    // 8 points in pixels, where the 36 rounds to the nearest: at 96 per inch (768 + 36) / 72 gives
    // 11, so the limit is -11. A negative lfHeight is a character height, so a larger font has a
    // smaller number: -16 is cut to -11 and -9 stays.
    const LONG limit = -static_cast<LONG>((8 * pixelsPerInch + 36) / 72);
    // A cell height (positive) or more than 8 points becomes 8 points of character height.
    if (font.lfHeight > 0 || font.lfHeight < limit)
        font.lfHeight = limit;
    return font;
}
