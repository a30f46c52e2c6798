// What a cell keeps for itself and what it shares with alike cells: a copy that changes its
// format leaves the original alone, alike cells share a format but never a value, and a cell's
// text, kept display text, id and typed value survive changes to one another.

#include "CellFixture.h"

#include <functional>
#include <string>
#include <tuple>
#include <vector>

namespace {

class CellStoreTest : public CellTestBase
{
};

CCellProperty NumberCell(double number)
{
    CCellProperty cell = TypedCell(CVT_NUMBER, NF_NUMERICAL);
    cell.SetNumberValue(number, false);
    return cell;
}

} // namespace

TEST_F(CellStoreTest, ChangingACopysFormatLeavesTheOriginalAlone)
{
    struct CCase {
        const char* name;
        std::function<void(CCellProperty&)> change;
    };
    const CCase cases[] = {
        {"alignment", [](CCellProperty& c) { c.SetAlignment(ALIGN_CENTER); }},
        {"font", [](CCellProperty& c) { c.SetFontDescription("\\f2\\fs20"); }},
        {"decimals", [](CCellProperty& c) { c.GetValueTypeObject().SetDecimals(1); }},
        {"attribute word", [](CCellProperty& c) { c.SetAttrWord(5); }},
        {"alternate font", [](CCellProperty& c) { c.SetAltFont(true); }},
        {"no value", [](CCellProperty& c) { c.SetHasValue(false); }},
        {"value type", [](CCellProperty& c) { c.SetValueType(CVT_TEXT, true); }},
    };
    // Everything the format record holds, as seen through the cell.
    const auto Format = [](const CCellProperty& cell) {
        return std::make_tuple(cell.GetSwitch(), cell.GetPropertyWord(), cell.GetValueType(), cell.GetDecimals(),
                               cell.GetFontDescription(), cell.GetAttrWord(), cell.GetDisplayText());
    };
    for (const CCase& c : cases) {
        const CCellProperty original = NumberCell(2.5);
        const auto before = Format(original);
        CCellProperty copy(original);
        c.change(copy);
        EXPECT_NE(Format(copy), before) << c.name << ": the change took";
        EXPECT_EQ(Format(original), before) << c.name;
    }
}

TEST_F(CellStoreTest, AlikeCellsShareAFormatButNotTheirValues)
{
    CCellProperty first = NumberCell(1.5);
    CCellProperty second = NumberCell(7.25);
    ASSERT_TRUE(second.ShareFormatWith(first));
    double number = 0;
    ASSERT_TRUE(second.GetNumberValue(number));
    EXPECT_EQ(number, 7.25);
    ASSERT_TRUE(first.GetNumberValue(number));
    EXPECT_EQ(number, 1.5);

    // The shared format is copied by the cell that changes it.
    second.SetAlignment(ALIGN_LEFT);
    EXPECT_FALSE(first.HasAlignment());
    EXPECT_EQ(first.GetAlignment(), ALIGN_RIGHT);
    EXPECT_EQ(second.GetAlignment(), ALIGN_LEFT);

    // Formats that differ in any part are not shared.
    CCellProperty fewerDecimals = NumberCell(1.5);
    fewerDecimals.GetValueTypeObject().SetDecimals(0);
    EXPECT_FALSE(fewerDecimals.ShareFormatWith(first));
    EXPECT_EQ(fewerDecimals.GetDecimals(), 0);
    CCellProperty otherFont = NumberCell(1.5);
    otherFont.SetFontDescription("\\f3");
    EXPECT_FALSE(otherFont.ShareFormatWith(first));
    EXPECT_EQ(otherFont.GetFontDescription(), "\\f3");
}

// A batch that gives many cells one format record counts the records apart from the cells: every
// cell must still copy the record before it changes it, and each record goes when its last
// holder does (the leak and address checks see a count that ends too high or too low).
TEST_F(CellStoreTest, CellsGivenOneFormatInABatchCopyItBeforeAChange)
{
    std::vector<CCellProperty> cells(7);
    CCellProperty centered = TypedCell(CVT_TEXT);
    centered.SetAlignment(ALIGN_CENTER);
    cells[2] = cells[3] = cells[5] = centered; // a run of one record given up, then another run
    {
        CCellProperty source = TypedCell(CVT_TEXT);
        source.SetText("source", false);
        cells[4] = source; // holds the source's record already
        // Fewer counts held ahead than cells taking the record, then more.
        for (const auto& [first, end, most] : {std::tuple(0, 4, 2), std::tuple(4, 7, 10)}) {
            CCellProperty::CFormatTaker taker(source, std::size_t(most));
            for (int k = first; k < end; ++k)
                taker.Take(cells[std::size_t(k)], "text " + std::to_string(k));
        }
    }
    // The seven cells count as seven holders of the record, as seven copies of one cell do.
    CCellProperty alike = TypedCell(CVT_TEXT);
    alike.SetText("text 0", false);
    std::vector<CCellProperty> copies(cells.size(), alike);
    alike = CCellProperty();
    EXPECT_EQ(cells[0].GetMemorySize(true), copies[0].GetMemorySize(true));
    centered.SetText("still centered", false);
    for (std::size_t k = 0; k < cells.size(); ++k) {
        EXPECT_EQ(cells[k].GetRawText(), "text " + std::to_string(k));
        EXPECT_FALSE(cells[k].HasAlignment()) << k;
    }
    // Each cell changes its own copy, one after another.
    for (std::size_t k = 0; k < cells.size(); ++k) {
        cells[k].SetAlignment(ALIGN_RIGHT);
        for (std::size_t other = k + 1; other < cells.size(); ++other)
            EXPECT_FALSE(cells[other].HasAlignment()) << k << " changed " << other;
    }
    EXPECT_EQ(centered.GetAlignment(), ALIGN_CENTER);
}

TEST_F(CellStoreTest, CopiesMadeInABatchAreCopiesAsAssignmentMakesThem)
{
    // A value in line and a value boxed with a kept display text; cells that held another record,
    // the source's, or a box of their own.
    CCellProperty typed = TypedCell(CVT_NUMBER, NF_CURRENCY);
    typed.SetText("$ 7.50", false);
    for (const CCellProperty& source : {NumberCell(2.5), typed}) {
        std::vector<CCellProperty> cells(5);
        cells[1] = NumberCell(9);
        cells[2] = source;
        cells[3].SetText("own text", false);
        {
            CCellProperty copy = source;
            CCellProperty::CFormatTaker copies(copy, 2);
            for (CCellProperty& cell : cells)
                copies.Copy(cell);
        }
        for (std::size_t k = 0; k < cells.size(); ++k) {
            EXPECT_EQ(cells[k], source) << k;
            EXPECT_EQ(cells[k].GetDisplayText(), source.GetDisplayText()) << k;
        }
        for (std::size_t k = 0; k < cells.size(); ++k) {
            cells[k].SetAlignment(ALIGN_LEFT);
            for (std::size_t other = k + 1; other < cells.size(); ++other)
                EXPECT_FALSE(cells[other].HasAlignment()) << k << " changed " << other;
        }
        EXPECT_FALSE(source.HasAlignment());
    }
}

TEST_F(CellStoreTest, TextDisplayTextIdAndValueSurviveOneAnother)
{
    // A number typed with its symbol shows as typed; an id given later keeps both.
    CCellProperty price = TypedCell(CVT_NUMBER, NF_CURRENCY);
    price.SetText("$ 7.50", false);
    ASSERT_EQ(price.GetDisplayText(), "$ 7.50");
    price.SetUniqueId(0xABCD);
    double number = 0;
    ASSERT_TRUE(price.GetNumberValue(number));
    EXPECT_EQ(number, 7.5);
    EXPECT_EQ(price.GetDisplayText(), "$ 7.50");
    EXPECT_EQ(price.GetUniqueId(), 0xABCDu);
    // A new value shows its own text again and keeps the id.
    price.SetNumberValue(8, false);
    EXPECT_EQ(price.GetDisplayText(), price.BuildDisplayText());
    EXPECT_EQ(price.GetUniqueId(), 0xABCDu);
    // Dropping the id leaves the value.
    price.SetUniqueId(0);
    ASSERT_TRUE(price.GetNumberValue(number));
    EXPECT_EQ(number, 8);

    // A text cell's text, id and formula come and go independently.
    CCellProperty text = TypedCell(CVT_TEXT);
    text.SetUniqueId(42);
    text.SetText("Harbor Harbor 65534", false);
    EXPECT_EQ(text.GetRawText(), "Harbor Harbor 65534");
    EXPECT_EQ(text.GetUniqueId(), 42u);
    text.SetText("=1+2", false);
    EXPECT_TRUE(text.IsFormula());
    EXPECT_EQ(text.GetFormulaText(), "=1+2");
    EXPECT_EQ(text.GetUniqueId(), 42u);
    text.SetText("plain", false);
    EXPECT_FALSE(text.IsFormula());
    EXPECT_EQ(text.GetDisplayText(), "plain");
    EXPECT_EQ(text.GetUniqueId(), 42u);

    // A list cell's index and its lookup record are two halves of one value.
    CCellProperty list = TypedCell(CVT_LIST);
    list.SetListValues({"Red", "Green"}, false);
    list.SetUniqueId(9);
    list.SetListIndex(1, false);
    EXPECT_EQ(list.GetListIndex(), 1);
    EXPECT_EQ(list.GetDisplayText(), "Green");
    EXPECT_EQ(list.GetUniqueId(), 9u);
}
