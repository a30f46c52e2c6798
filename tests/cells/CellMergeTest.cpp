// Format merging in its five modes.

#include "CellFixture.h"

#include "support/AssertCounter.h"

namespace {

class CellMergeTest : public CellTestBase
{
protected:
    // Cells built here differ only in value and decimals, so a merge result can be traced to one
    // of the two.
    static CCellProperty Number(double value, int decimals)
    {
        CCellProperty cell = TypedCell(CVT_NUMBER, NF_NUMERICAL);
        cell.GetValueTypeObject().SetDecimals(decimals);
        cell.SetNumberValue(value, false);
        return cell;
    }
    static CCellProperty Aligned(int alignment)
    {
        CCellProperty cell = TypedCell(CVT_TEXT);
        cell.SetAlignment(alignment);
        return cell;
    }
};

TEST_F(CellMergeTest, CommonPartKeepsOnlyWhatBothHave)
{
    CCellProperty common = Number(5, 2);
    // False comes back although the decimals were dropped, so the result does not tell whether the
    // cell changed.
    EXPECT_FALSE(common.MergeFormat(Number(5, 3), MERGE_COMMON));
    EXPECT_EQ(common.GetValueType(), CVT_NUMBER);
    EXPECT_EQ(common.GetNumberFormat(), NF_NUMERICAL);
    // Two against three decimals leaves the setting absent; neither number wins.
    EXPECT_FALSE(common.GetValueTypeObject().HasDecimals());
    EXPECT_TRUE(common.HasValueResolved()); // 5 and 5

    CCellProperty differ = Number(5, 2);
    // The reverse case: 5 and 6 differ, so the value goes, while the equal decimals stay.
    differ.MergeFormat(Number(6, 2), MERGE_COMMON);
    EXPECT_FALSE(differ.HasValueResolved());
    EXPECT_TRUE(differ.GetValueTypeObject().HasDecimals());

    // Both cells read as 5, but one holds text and the other a number. Different types leave no
    // common type, and without a type the value goes as well.
    CCellProperty text = TypedCell(CVT_TEXT);
    text.SetText("5", false);
    CCellProperty mixed = Number(5, 2);
    mixed.MergeFormat(text, MERGE_COMMON);
    EXPECT_FALSE(mixed.HasValueType());
    EXPECT_FALSE(mixed.HasValueResolved());
    EXPECT_EQ(mixed.GetSwitch() & PS_VALUE_TYPE, 0u);
}

TEST_F(CellMergeTest, FillKeepsAndOverwriteTakes)
{
    CCellProperty fill = Aligned(ALIGN_LEFT);
    // The result is true even though the target already has an alignment and keeps it.
    EXPECT_TRUE(fill.MergeFormat(Aligned(ALIGN_RIGHT), MERGE_FILL));
    EXPECT_EQ(fill.GetAlignment(), ALIGN_LEFT);
    CCellProperty overwrite = Aligned(ALIGN_LEFT);
    EXPECT_TRUE(overwrite.MergeFormat(Aligned(ALIGN_RIGHT), MERGE_OVERWRITE));
    EXPECT_EQ(overwrite.GetAlignment(), ALIGN_RIGHT);
}

TEST_F(CellMergeTest, ValuesArriveAsTextInTheTargetsType)
{
    // The target has a type but no value, so filling gives it the 12.5.
    CCellProperty empty = TypedCell(CVT_NUMBER);
    empty.MergeFormat(Number(12.5, 3), MERGE_FILL);
    double number = 0;
    EXPECT_TRUE(empty.GetNumberValue(number));
    EXPECT_EQ(number, 12.5);

    CCellProperty date;
    date.SetDateValue(CCalDate(1, 2, 2003), true);
    // This target already has a value, so filling changes neither its type nor its date.
    date.MergeFormat(Number(12.5, 3), MERGE_FILL);
    EXPECT_EQ(date.GetValueType(), CVT_DATE);
    EXPECT_EQ(date.GetRawDate(), CCalDate(1, 2, 2003));

    CCellProperty list;
    list.SetListValues({"A", "B"}, true);
    list.SetListIndex(0, false);
    CCellProperty words = TypedCell(CVT_TEXT);
    words.SetText("Some words", false);
    // Overwriting replaces the type along with the value. "Some words" is no entry of the list,
    // and the cell ends as a text cell instead of a list.
    list.MergeFormat(words, MERGE_OVERWRITE);
    EXPECT_EQ(list.GetValueType(), CVT_TEXT);
    EXPECT_EQ(list.GetText(0), "Some words");
}

TEST_F(CellMergeTest, OnlyAssignCopiesTheFont)
{
    CCellProperty fonted = Number(1, 2);
    fonted.SetFontDescription("\x01" "F14-B:Arial\x02");
    for (int mode : {MERGE_FILL, MERGE_OVERWRITE, MERGE_COMMON}) {
        // Each mode gets a new target, so that no mode sees the result of the one before.
        CCellProperty target = Number(1, 2);
        target.MergeFormat(fonted, mode);
        EXPECT_FALSE(target.HasFontDescription()) << mode;
    }
    CCellProperty assigned = Number(1, 2);
    EXPECT_TRUE(assigned.MergeFormat(fonted, MERGE_ASSIGN));
    EXPECT_EQ(assigned.GetFontDescription(), fonted.GetFontDescription());
}

TEST_F(CellMergeTest, ModeThreeIsReportedAndChangesNothing)
{
    // The counter has to exist before the merge so that the assertion raised there is counted.
    CScopedAssertCounter asserts;
    CCellProperty cell = Number(3, 1);
    const CCellProperty before = cell;
    EXPECT_FALSE(cell.MergeFormat(Aligned(ALIGN_CENTER), 3));
    EXPECT_EQ(asserts.Count(), 1);
    // Equality is checked from both sides, so a comparison that overlooks something in one
    // direction would still show.
    EXPECT_TRUE(cell == before && before == cell);
}

TEST_F(CellMergeTest, ValueTypesMergeByTheirOwnRules)
{
    // From here on the value types are merged directly, without a cell around them.
    CValueType list;
    list.SetListValues({"A", "B"}, false);
    list.SetListDefault(1);
    CValueType same = list, other = list;
    // Now other has a shorter list but still the default index 1. The common part therefore loses
    // the entries, which differ, and keeps the default, which is equal on both sides.
    other.SetListValues({"A"}, false);
    EXPECT_FALSE(same.MergeFormat(list, MERGE_COMMON));
    EXPECT_TRUE(same.IsEqual(list));
    EXPECT_FALSE(other.MergeFormat(list, MERGE_COMMON));
    EXPECT_FALSE(other.HasOwnValues());
    EXPECT_TRUE(other.HasListDefault());

    CValueType text;
    text.SetType(CVT_TEXT);
    CValueType number;
    number.SetType(CVT_NUMBER);
    // True marks the case where the type codes differ and nothing is left; the list merges above
    // return false, even the one that lost its entries.
    EXPECT_TRUE(number.MergeFormat(text, MERGE_COMMON)); // cleared: another code
    EXPECT_FALSE(number.IsDefined());

    CValueType undefined;
    // A type that is still undefined takes over everything from the source when filled, entries
    // and default included.
    EXPECT_TRUE(undefined.MergeFormat(list, MERGE_FILL));
    EXPECT_TRUE(undefined.IsEqual(list));
}

} // namespace
