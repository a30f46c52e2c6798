#include <gtest/gtest.h>

#include <cmath>
#include <tuple>

#include "printing/LabelSheets.h"
#include "printing/LayoutValues.h"

namespace {

constexpr double kLetterWidth = 8.5, kLetterHeight = 11.0;

CLayoutValues SheetLayout(const char* name, bool metric)
{
    CLayoutValues values;
    values.layoutType = PRINT_LAYOUT_LABELS;
    const CLabelSheet* sheet = FindLabelSheet(name);
    EXPECT_NE(sheet, nullptr) << name;
    if (sheet)
        ApplyLabelSheet(values, *sheet, metric);
    return values;
}

TEST(LabelSheets, SharedGeometryAndListOrder)
{
    const CLabelSheet* base = FindLabelSheet("5160");
    ASSERT_NE(base, nullptr);
    for (const char* same : {"5260", "5960", "8160", "8460"}) {
        const CLabelSheet* sheet = FindLabelSheet(same);
        ASSERT_NE(sheet, nullptr) << same;
        EXPECT_EQ(std::tie(sheet->topMargin, sheet->sideMargin, sheet->verticalPitch, sheet->horizontalPitch,
                           sheet->labelHeight, sheet->labelWidth, sheet->across, sheet->down),
                  std::tie(base->topMargin, base->sideMargin, base->verticalPitch, base->horizontalPitch,
                           base->labelHeight, base->labelWidth, base->across, base->down))
            << same;
    }
    EXPECT_EQ(FindLabelSheet("5199-F"), nullptr); // geometry not known: not offered
    const auto sheets = LabelSheets();
    EXPECT_STREQ(sheets.front().name, "5066");
    EXPECT_STREQ(sheets.back().name, "WorkSaver Inserts 1/3");
}

TEST(LayoutValidity, LabelSheetsOnLetter)
{
    struct Case { const char* sheet; bool metric; bool valid; };
    const Case cases[] = {
        {"5160", false, true},  {"5160", true, true},  // 8.13 <= 8.5 - 0.38 + 0.7
        {"5305", false, false}, {"5305", true, false}, // its width 7.75 exceeds its pitch 7.5
        {"5165", false, true},  {"5845 N", false, true}, {"5066", false, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AreLayoutValuesValid(SheetLayout(c.sheet, c.metric), kLetterWidth, kLetterHeight, c.metric), c.valid)
            << c.sheet << (c.metric ? " cm" : " in");
}

TEST(LayoutValidity, ToleranceIsSevenTenthsOfAnInchInBothUnits)
{
    // Three labels 2.9 wide at pitch 2.9 with no side margins need 8.7 on a paper 8.0 wide:
    // 0.7 over, at the limit; 8.72 is beyond it.
    for (bool metric : {false, true}) {
        CLayoutValues values;
        values.layoutType = PRINT_LAYOUT_LABELS;
        values.across = 3;
        values.down = 1;
        const double unit = metric ? 1 / kInchesPerCentimetre : 1;
        values.verticalPitch = values.labelHeight = 1 * unit;
        values.horizontalPitch = values.labelWidth = 2.9 * unit;
        EXPECT_TRUE(AreLayoutValuesValid(values, 8.0 + 1e-9, 11, metric)) << metric;
        values.horizontalPitch = values.labelWidth = 2.9067 * unit;
        EXPECT_FALSE(AreLayoutValuesValid(values, 8.0, 11, metric)) << metric;
    }
}

TEST(LayoutValidity, RulesOfEachLayoutType)
{
    struct Case { const char* what; int type; void (*change)(CLayoutValues&); bool valid; };
    const Case cases[] = {
        {"normal defaults", PRINT_LAYOUT_NORMAL, [](CLayoutValues&) {}, true},
        {"negative margin", PRINT_LAYOUT_NORMAL, [](CLayoutValues& v) { v.leftMargin = -0.1; }, false},
        {"margin not a number", PRINT_LAYOUT_NORMAL, [](CLayoutValues& v) { v.topMargin = std::nan(""); }, false},
        {"margins wider than paper", PRINT_LAYOUT_NORMAL, [](CLayoutValues& v) { v.leftMargin = v.rightMargin = 4.3; }, false},
        {"margins higher than paper", PRINT_LAYOUT_NORMAL, [](CLayoutValues& v) { v.bottomMargin = 10.5; }, false},
        {"labels ignore gutter", PRINT_LAYOUT_LABELS, [](CLayoutValues& v) { v.gutter = -1; }, true},
        {"negative label width", PRINT_LAYOUT_LABELS, [](CLayoutValues& v) { v.labelWidth = -1; }, false},
        {"labels across 0", PRINT_LAYOUT_LABELS, [](CLayoutValues& v) { v.across = 0; }, false},
        {"labels down 0", PRINT_LAYOUT_LABELS, [](CLayoutValues& v) { v.down = 0; }, false},
        {"label taller than pitch", PRINT_LAYOUT_LABELS, [](CLayoutValues& v) { v.labelHeight = 2.5; }, false},
        {"too many labels down", PRINT_LAYOUT_LABELS, [](CLayoutValues& v) { v.down = 6; }, false},
        {"four columns", PRINT_LAYOUT_COLUMNS, [](CLayoutValues& v) { v.across = 4; v.gutter = 0.25; }, true},
        {"columns down 0 is fine", PRINT_LAYOUT_COLUMNS, [](CLayoutValues& v) { v.down = 0; }, true},
        {"negative gutter", PRINT_LAYOUT_COLUMNS, [](CLayoutValues& v) { v.gutter = -0.1; }, false},
        {"gutter as wide as the body", PRINT_LAYOUT_COLUMNS, [](CLayoutValues& v) { v.gutter = 7.5; }, false},
        {"gutters eat the columns", PRINT_LAYOUT_COLUMNS, [](CLayoutValues& v) { v.across = 4; v.gutter = 2.5; }, false},
        {"columns across 0", PRINT_LAYOUT_COLUMNS, [](CLayoutValues& v) { v.across = 0; }, false},
    };
    for (const Case& c : cases) {
        CLayoutValues values; // the slots' defaults
        values.leftMargin = values.rightMargin = 0.5;
        values.topMargin = 0.6;
        values.bottomMargin = 0.7;
        values.verticalPitch = 2.0;
        values.horizontalPitch = 2.875;
        values.labelHeight = 1.0;
        values.labelWidth = 2.625;
        values.across = 2;
        values.down = 4;
        values.layoutType = c.type;
        c.change(values);
        EXPECT_EQ(AreLayoutValuesValid(values, kLetterWidth, kLetterHeight, false), c.valid) << c.what;
    }
}

TEST(LayoutValues, MetricDisplayRoundTrip)
{
    CLayoutValues inches;
    inches.leftMargin = 0.5f;
    inches.topMargin = 0.6f;
    inches.labelWidth = 2.63f;
    inches.itemSpacing = 1.0f;
    const CLayoutValues shown = LayoutValuesForDisplay(inches, true);
    EXPECT_EQ(FormatLayoutNumber(shown.leftMargin), "1.27");
    EXPECT_EQ(FormatLayoutNumber(shown.topMargin), "1.52");
    EXPECT_EQ(FormatLayoutNumber(shown.itemSpacing), "2.54");
    const CLayoutValues back = LayoutValuesInInches(shown, true);
    EXPECT_NEAR(back.leftMargin, 0.5, 1e-9);
    EXPECT_NEAR(back.topMargin, 0.6, 1e-9);
    EXPECT_NEAR(back.labelWidth, 2.63, 1e-9);
    EXPECT_EQ(FormatLayoutNumber(LayoutValuesForDisplay(inches, false).labelWidth), "2.63"); // the float's noise hidden
}

TEST(LayoutValues, OkStoresNegativeAndMissingLengthsAsZero)
{
    CLayoutValues shown;
    shown.leftMargin = -0.25;
    shown.gutter = std::nan("");
    shown.rightMargin = 0.75;
    const CLayoutValues stored = LayoutValuesInInches(shown, false);
    EXPECT_EQ(stored.leftMargin, 0);
    EXPECT_EQ(stored.gutter, 0);
    EXPECT_EQ(stored.rightMargin, 0.75);
}

TEST(LayoutValues, PlainNumberReading)
{
    struct Case { const char* text; double value; };
    for (const Case& c : {Case{"0.75", 0.75}, Case{"abc", 0}, Case{"", 0}, Case{"-1.5", -1.5}, Case{"2x", 2}})
        EXPECT_EQ(ParsePlainNumber(c.text), c.value) << c.text;
}

} // namespace
