// Value types and cell values: effective getters, lookups, type changes, typed setters, comparison.

#include "CellFixture.h"

#include "cells/CellsHost.h"
#include "foundation/CompressedImage.h"
#include "support/AssertCounter.h"
#include "support/ScopedHost.h"

namespace {

// One column, id 77, whose cells 501, 502, 503 hold Red, Green, Blue.
class CColorColumn : public ICellLookups
{
public:
    // The sorted flag and the default entry belong to the column. A lookup cell in the tests below
    // is expected to report them as its own.
    CColorColumn()
    {
        m_cached.SetListValues({"Red", "Green", "Blue"}, true);
        m_cached.GetValueTypeObject().SetSorted(true);
        m_cached.GetValueTypeObject().SetListDefault(1);
    }
    // Answers for column 77 with one shared property whose selection moves to the cell asked for:
    // 503 selects entry 2, Blue. A later call changes what an earlier pointer shows, so callers
    // must read it before asking again. An unknown cell still gets the list, only without a value;
    // an unknown column gets null.
    CCellProperty* FindLookupProperty(std::uint32_t columnId, std::uint32_t cellId) override
    {
        if (columnId != 77)
            return nullptr;
        // The range is checked before the subtraction, which is unsigned and would wrap for ids
        // below 501.
        const int index = cellId >= 501 && cellId <= 503 ? int(cellId - 501) : -1;
        // Without this the selection of the call before would pass for the value of an unknown
        // cell.
        if (index < 0)
            m_cached.SetHasValue(false);
        else
            m_cached.SetListIndex(index, false);
        return &m_cached;
    }
    // The way back from entry to cell id: entry 2 gives 503. Zero stands for no cell, for another
    // column or an entry outside 0 to 2.
    std::uint32_t GetLookupCellId(std::uint32_t columnId, int entry) override
    {
        return columnId == 77 && entry >= 0 && entry < 3 ? 501u + std::uint32_t(entry) : 0;
    }

private:
    // Handed out by pointer, so a caller's pointer is good only as long as this column lives.
    CCellProperty m_cached;
};

class CellValueTest : public CellTestBase
{
protected:
    // A list cell that keeps no entries of its own but names the column they come from. Column 77
    // is the one m_colors answers for; another number gives an unknown column.
    static CCellProperty LookupCell(std::uint32_t column)
    {
        CCellProperty cell = TypedCell(CVT_LIST);
        cell.SetLookupColumn(column);
        return cell;
    }
    // Must stay declared before m_lookups. Members are destroyed in reverse order, so the column
    // outlives the scope that points the host at it.
    CColorColumn m_colors;
    CScopedHost<ICellLookups> m_lookups{CellsHost().lookups, &m_colors};
};

class CSystemNumberFormat : public ICellSettings
{
public:
    bool NumberFormatFromSystem() override { return true; }
};

TEST_F(CellValueTest, DefaultDecimalsDependOnCurrencyAndTheSystemOption)
{
    // The default is worked out on each call and not stored: the same object answers 3 without a
    // type, 2 as currency, and the system's count once the option is on.
    CValueType type;
    EXPECT_EQ(type.GetDecimals(), 3);
    type.SetType(CVT_NUMBER);
    type.SetNumberFormat(NF_CURRENCY);
    EXPECT_EQ(type.GetDecimals(), 2);
    CSystemNumberFormat system;
    CScopedHost<ICellSettings> option(CellsHost().settings, &system);
    EXPECT_EQ(type.GetDecimals(), GetFractionDigits(1));
    // A count set by hand beats the defaults, even while the system option is on.
    type.SetDecimals(7);
    EXPECT_EQ(type.GetDecimals(), 7);
}

TEST_F(CellValueTest, SetTypeDropsEveryFormatMember)
{
    CValueType type;
    type.SetType(CVT_NUMBER);
    type.SetNumberFormat(NF_CURRENCY);
    type.SetCurrencySymbol(CS_EURO_AFTER);
    type.SetDecimals(1);
    type.SetDecimalSeparator(',');
    // Setting the type it already has must not clear the format, so callers may repeat the call
    // freely. Only the detour through CVT_TEXT below drops it.
    type.SetType(CVT_NUMBER); // same type: nothing
    EXPECT_EQ(type.GetCurrencySymbol(), CS_EURO_AFTER);
    type.SetType(CVT_TEXT);
    type.SetType(CVT_NUMBER);
    // Compared with the whole switch word, not one bit: after the change nothing but the type may
    // be marked as set. The getters below then answer with defaults.
    EXPECT_EQ(type.GetSwitch(), VTS_TYPE);
    EXPECT_EQ(type.GetNumberFormat(), 0);
    EXPECT_EQ(type.GetCurrencySymbol(), CS_NONE);
    EXPECT_EQ(type.GetDecimalSeparator(), '.');
    EXPECT_EQ(type.GetThousandsSeparator(), ',');
}

TEST_F(CellValueTest, ListItemsAreFoundFromTheEndAndCaseMatters)
{
    CValueType type;
    type.SetListValues({"A", "B", "A"}, false);
    // "A" stands at 0 and 2 and the search starts at the end, which is why typed list texts choose
    // the last of equal entries.
    EXPECT_EQ(type.FindListItem("A"), 2);
    EXPECT_EQ(type.FindListItem("a"), -1);
    // Outside the list on either side gives an empty text; 3 is one past the last entry.
    EXPECT_EQ(type.GetListItem(3), "");
    EXPECT_EQ(type.GetListItem(-1), "");
    CValueType other = type;
    EXPECT_TRUE(type.IsEqual(other));
    other.SetListValues({"A", "B"}, false);
    EXPECT_FALSE(type.IsEqual(other));
    CValueType sorted = type;
    // Turning a flag on and off again has to leave no trace, or types that behave alike would
    // compare as different.
    sorted.SetSortedSet(true);
    sorted.SetSortedSet(false);
    EXPECT_TRUE(type.IsEqual(sorted)); // the same bits and members again
    // The flag alone makes the types differ, though no default entry was set here.
    sorted.SetHasListDefault(true);
    EXPECT_FALSE(type.IsEqual(sorted));
}

TEST_F(CellValueTest, LookupListsAnswerFromTheirColumnAndIgnoreEdits)
{
    CCellProperty cell = LookupCell(77);
    const CValueType& type = cell.GetValueTypeObject();
    EXPECT_EQ(type.GetListCount(), 3);
    EXPECT_EQ(type.GetListItem(2), "Blue");
    EXPECT_TRUE(type.GetSorted());
    EXPECT_EQ(type.GetListDefault(), 1);
    {
        // The counter lives only in this block and expects one assert for each of the three edits.
        // The checks after it show that the column's list and sorted flag are unchanged.
        CScopedAssertCounter asserts;
        cell.GetValueTypeObject().SetListValues({"X"}, true);
        cell.GetValueTypeObject().SetSorted(false);
        cell.GetValueTypeObject().SetListDefault(0);
        EXPECT_EQ(asserts.Count(), 3);
    }
    EXPECT_EQ(type.GetListCount(), 3);
    EXPECT_TRUE(type.GetSorted());

    // The list is there but no record has been chosen, so the cell has no value yet.
    EXPECT_FALSE(cell.HasValueResolved());
    // The cell keeps the column's cell id, not the index: entry 2 is stored as record 503. Typed
    // text goes the same way, "Red" being entry 0 and so record 501.
    cell.SetListIndex(2, false);
    EXPECT_EQ(cell.GetLookupRecord(), 503u);
    EXPECT_TRUE(cell.HasValueResolved());
    EXPECT_EQ(cell.GetText(0), "Blue");
    cell.SetText("Red", false);
    EXPECT_EQ(cell.GetLookupRecord(), 501u);
    EXPECT_EQ(cell.GetDisplayText(), "Red");

    // No column answers for 78, so the list is empty and the record has no text. That must not
    // wipe the stored id.
    CCellProperty unknown = LookupCell(78);
    unknown.SetLookupRecord(501);
    EXPECT_FALSE(unknown.HasValueResolved());
    EXPECT_EQ(unknown.GetListCount(), 0);
    EXPECT_EQ(unknown.GetText(0), "");
    EXPECT_EQ(unknown.GetLookupRecord(), 501u); // kept for writing
}

TEST_F(CellValueTest, TypeChangesKeepWhatTheOldTextMeans)
{
    // Each row builds a fresh cell through a lambda without captures, which converts to a plain
    // function pointer. text is expected whether or not the value survives: "pears" is no number,
    // yet stays as the cell's text. "Kiwi" survives because a list without entries takes it as its
    // first.
    const struct {
        const char* name;
        CCellProperty (*make)();
        int newType;
        bool keeps;
        const char* text;
    } cases[] = {
        {"number to text", [] { CCellProperty c; c.SetNumberValue(12.5, true); return c; }, CVT_TEXT, true, "12.5"},
        {"text to date", [] { CCellProperty c; c.SetStringValue("3/4/2020", true); return c; }, CVT_DATE, true, "3/4/2020"},
        {"date to text", [] { CCellProperty c; c.SetDateValue(CCalDate(4, 3, 2020), true); return c; }, CVT_TEXT, true, "3/4/2020"},
        {"check to text", [] { CCellProperty c; c.SetCheck(true, true); return c; }, CVT_TEXT, true, "1"},
        {"text to number", [] { CCellProperty c; c.SetStringValue("pears", true); return c; }, CVT_NUMBER, false, "pears"},
        {"list to text", [] { CCellProperty c; c.SetListValues({"A", "B"}, true); c.SetListIndex(1, false); return c; }, CVT_TEXT, true, "B"},
        {"text to empty list", [] { CCellProperty c; c.SetStringValue("Kiwi", true); return c; }, CVT_LIST, true, "Kiwi"},
    };
    for (const auto& c : cases) {
        CCellProperty cell = c.make();
        cell.SetValueType(c.newType, false);
        EXPECT_EQ(cell.GetValueType(), c.newType) << c.name;
        EXPECT_EQ(cell.HasValueResolved(), c.keeps) << c.name;
        EXPECT_EQ(cell.GetText(0), c.text) << c.name;
    }
    CCellProperty reset;
    reset.SetNumberValue(12.5, true);
    // With true the old content is dropped and not read again. "12.5" would have been a fine text,
    // as the first row shows.
    reset.SetValueType(CVT_TEXT, true);
    EXPECT_FALSE(reset.HasValueResolved());
    EXPECT_EQ(reset.GetText(0), "");
}

TEST_F(CellValueTest, TypedSettersOfAnotherKindGoThroughText)
{
    CCellProperty list;
    list.SetListValues({"A", "B"}, true);
    // The number arrives as the text "2.5", which equals no entry. The cell ends without a value
    // but stays a list: a setter does not change the type of a cell that has one, unless told to.
    list.SetNumberValue(2.5, false);
    EXPECT_FALSE(list.HasValueResolved());
    EXPECT_EQ(list.GetValueType(), CVT_LIST);

    // A cell without a type takes the setter's type even though the flag is false.
    CCellProperty date;
    date.SetDateValue(CCalDate(9, 8, 2021), false);
    EXPECT_EQ(date.GetValueType(), CVT_DATE);
    EXPECT_EQ(date.GetDisplayText(), "8/9/2021");

    CCellProperty three;
    three.SetListValues({"A", "B", "C"}, true);
    // An index past the end is not pulled back to the last entry; it clears the choice.
    three.SetListIndex(5, false);
    EXPECT_FALSE(three.HasValueResolved());
    EXPECT_EQ(three.GetListIndex(), -1);

    CCellProperty time = TypedCell(CVT_TIME);
    time.SetDateValue(CCalDate(9, 8, 2021), false); // a date into a time cell: its local midnight
    const std::tm parts = LocalParts(time.GetRawTime());
    EXPECT_EQ(parts.tm_hour, 0);
    EXPECT_EQ(parts.tm_mday, 9);

    CCellProperty number;
    number.SetNumberValue(3.25, false);
    EXPECT_EQ(number.GetNumberFormat(), NF_FRACTIONAL);
    // The flag is true here, so the format moves from fractional to integer.
    number.SetIntegerValue(7, true);
    EXPECT_EQ(number.GetNumberFormat(), NF_INTEGER);
    int value = 0;
    EXPECT_TRUE(number.GetIntegerValue(value));
    EXPECT_EQ(value, 7);
}

TEST_F(CellValueTest, TurningOnTheValuePicksTheDefaultOrUnchecks)
{
    CCellProperty list;
    list.SetListValues({"A", "B", "C"}, true);
    list.SetListDefault(2);
    // Turning the value on needs something to hold: a list takes its default entry, here 2.
    list.SetHasValue(true);
    EXPECT_EQ(list.GetListIndex(), 2);

    CCellProperty check = TypedCell(CVT_CHECK);
    check.SetHasValue(true);
    // Both checks are needed, since GetCheck answers false for an unchecked box and for a cell
    // without a value alike.
    EXPECT_TRUE(check.HasValueResolved());
    EXPECT_FALSE(check.GetCheck());
}

TEST_F(CellValueTest, GettersWithoutAValue)
{
    CCellProperty letters;
    letters.SetStringValue("abc", true);
    // Starts at 1 so that kCellNoNumber afterwards shows the getter wrote to it although it
    // returned false. The date below starts as a real day for the same reason and must come back
    // empty.
    double number = 1;
    EXPECT_FALSE(letters.GetNumberValue(number));
    CCellProperty empty;
    EXPECT_FALSE(empty.GetNumberValue(number));
    EXPECT_EQ(number, kCellNoNumber);
    CCalDate date(1, 1, 2000);
    EXPECT_FALSE(empty.GetDateValue(date));
    EXPECT_TRUE(date.IsEmpty());
    CCompressedImage image;
    EXPECT_FALSE(empty.GetImageCopy(image));
}

TEST_F(CellValueTest, ComparisonLooksOnlyAtThisPropertysBits)
{
    CCellProperty plain;
    plain.SetNumberValue(4, true);
    CCellProperty right = plain;
    right.SetAlignment(ALIGN_RIGHT);
    // The comparison is not symmetric: it looks at what the left cell has set. plain sets no
    // alignment and so ignores the one in right, while the other way round the alignment counts.
    // Don't use it where the order of operands must not matter.
    EXPECT_TRUE(plain == right);
    EXPECT_FALSE(right == plain);

    CCellProperty five = plain, other = plain;
    other.SetNumberValue(5, false);
    // The two fives were set in separate cells, so this compares values and not shared storage.
    five.SetNumberValue(5, false);
    EXPECT_TRUE(five == other);
    other.SetText("Hello", false);
    EXPECT_FALSE(five == other);
    CCellProperty text, upper;
    text.SetStringValue("hello", true);
    upper.SetStringValue("Hello", true);
    EXPECT_FALSE(text == upper);
}

TEST_F(CellValueTest, TakingOverAValueTypeConvertsTheValue)
{
    CValueType fruit;
    fruit.SetListValues({"A", "B"}, false);
    CCellProperty text;
    text.SetStringValue("B", true);
    EXPECT_TRUE(text.IsValueTypeValid(fruit));
    // "B" is looked up among the new entries and becomes index 1. Had it not been found, the cell
    // would have lost its value, which IsValueTypeValid tells beforehand.
    text.ApplyValueType(fruit, false);
    EXPECT_EQ(text.GetValueType(), CVT_LIST);
    EXPECT_EQ(text.GetListIndex(), 1);

    CCellProperty pear;
    pear.SetStringValue("Pear", true);
    EXPECT_FALSE(pear.IsValueTypeValid(fruit));
    EXPECT_EQ(pear.GetText(0), "Pear"); // the check works on a copy

    CValueType money;
    money.SetType(CVT_NUMBER);
    money.SetNumberFormat(NF_CURRENCY);
    CCellProperty number;
    number.SetNumberValue(12.5, true);
    // Both types are numbers, so 12.5 is kept and not read again from text; just the format
    // changes, and with it the kind.
    number.ApplyValueType(money, false); // alike: the number stays
    double value = 0;
    EXPECT_TRUE(number.GetNumberValue(value));
    EXPECT_EQ(value, 12.5);
    EXPECT_EQ(number.GetKind(), FK_CURRENCY);

    CCellProperty check = TypedCell(CVT_CHECK);
    // Only asks whether the text would give a value. The last check shows that "yes" was not
    // stored.
    EXPECT_TRUE(check.IsTextValid("yes"));
    EXPECT_FALSE(check.IsTextValid(""));
    EXPECT_FALSE(check.HasValueResolved());
}

// Zero can't be handed out, because setting the id to 0 means having none.
TEST_F(CellValueTest, NewUniqueIdsAreNeverZeroAndDiffer)
{
    CCellProperty a, b;
    a.NewUniqueId();
    b.NewUniqueId();
    EXPECT_TRUE(a.HasUniqueId());
    EXPECT_NE(a.GetUniqueId(), 0u);
    EXPECT_NE(a.GetUniqueId(), b.GetUniqueId());
}

TEST_F(CellValueTest, AlignmentByValueType)
{
    // Without a setting of its own a cell aligns by its type. ALIGN_BY_VALUE asks for the same
    // thing openly and must give the same answer, and a real alignment then overrides the type.
    const struct {
        int type;
        int alignment;
    } cases[] = {{CVT_NUMBER, ALIGN_RIGHT}, {CVT_CHECK, ALIGN_RIGHT}, {CVT_IMAGE, ALIGN_CENTER}, {CVT_TEXT, ALIGN_LEFT}, {CVT_DATE, ALIGN_LEFT}};
    for (const auto& c : cases) {
        CCellProperty cell = TypedCell(c.type);
        EXPECT_EQ(cell.GetAlignment(), c.alignment) << c.type;
        cell.SetAlignment(ALIGN_BY_VALUE);
        EXPECT_EQ(cell.GetAlignment(), c.alignment) << c.type;
        cell.SetAlignment(ALIGN_CENTER);
        EXPECT_EQ(cell.GetAlignment(), ALIGN_CENTER) << c.type;
    }
}

TEST_F(CellValueTest, KindsOfValueTypes)
{
    // The kind comes from type and number format together: a number is FK_NUMERIC without a format
    // and FK_CURRENCY with the currency one.
    const struct {
        int type, format, kind;
    } cases[] = {{CVT_NONE, 0, FK_NONE},   {CVT_TEXT, 0, FK_TEXT},   {CVT_NUMBER, 0, FK_NUMERIC},
                 {CVT_NUMBER, NF_CURRENCY, FK_CURRENCY}, {CVT_DATE, 0, FK_DATE}, {CVT_LIST, 0, FK_LIST},
                 {CVT_CHECK, 0, FK_CHECK}, {CVT_TIME, 0, FK_TIME}, {CVT_IMAGE, 0, FK_IMAGE}};
    for (const auto& c : cases)
        EXPECT_EQ(TypedCell(c.type, c.format).GetKind(), c.kind) << c.type;
    EXPECT_EQ(CCellProperty().GetKind(), FK_NONE);
}

} // namespace
