/*
 * Checks how cell references in formulas are read, renumbered and written again, and how tables of
 * cells turn into text and back. The tests go from the inside out: ParseReference finds one
 * reference, Renumber moves its row and column, and Translate applies both to a whole formula.
 * Rows and columns count from 1, and a 0 in a map marks one that is gone. A running sync, put in
 * through DatabaseHost(), leaves formulas as they are.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "database/CellLink.h"
#include "database/DatabaseHost.h"

namespace {

// Builds a map whose entry i - 1 holds the new number of old row i. Shift(10, 2, 1) gives 1, 3, 4
// up to 11, as if a row had been inserted above row 2.
std::vector<int32_t> Shift(int size, int from, int by)
{
    std::vector<int32_t> map;
    for (int i = 1; i <= size; ++i)
        map.push_back(i >= from ? i + by : i);
    return map;
}

// In the cases below, output 1 writes R1C1, 2 writes A1 and 4 writes captions. Recognising 3
// covers the first two syntaxes, and 7 takes in captions too. Row and column are the cell that
// relative references start from.
CCellLink Link(uint32_t recognise, uint32_t output, int row, int column)
{
    CCellLink link;
    link.m_nRecognised = recognise;
    link.m_nOutput = output;
    link.m_nCurrentRow = row;
    link.m_nCurrentColumn = column;
    return link;
}

std::string Translated(const CCellLink& link, const std::string& text)
{
    std::string out;
    EXPECT_TRUE(link.Translate(text, out));
    return out;
}

TEST(CellLinkTest, ParseReferenceReadsEachSyntax)
{
    CCellLink link = Link(7, 2, 5, 3);
    link.m_OldCaptions = {"Name", "Price", "Price total"};
    struct Case {
        const char* text;
        bool found;
        // Row, its relative flag, column, its relative flag. From row 5, column 3, "R[-1]C" gives
        // {4, 1, 3, 1}, while "R3C2" is absolute and gives {3, 0, 2, 0}.
        CLinkAddr address;
        // Offset just past the reference: 2 for "RC[", where the unfinished bracket is left
        // unread.
        size_t end;
    } cases[] = {
        {"R[-1]C", true, {4, 1, 3, 1}, 6},
        {"R3C2", true, {3, 0, 2, 0}, 4},
        {"rc", true, {5, 1, 3, 1}, 2},
        {"R0C1", false, {}, 0},
        {"R[1C1", false, {}, 0},
        {"RC0", false, {}, 0},
        {"RC[", true, {5, 1, 3, 1}, 2},
        {"B7", true, {7, 1, 2, 1}, 2},
        {"$B$7", true, {7, 0, 2, 0}, 4},
        {"b0", true, {0, 1, 2, 1}, 2},
        {"ROUND", false, {}, 0},
        {"RAND", false, {}, 0},
        {"AB1", false, {}, 0},
        {"Price[4]", true, {4, 1, 2, 1}, 8},
        {"$price", true, {5, 1, 2, 0}, 6},
        {"Name+1", true, {5, 1, 1, 1}, 4},
        {"Price total[2]", true, {5, 1, 2, 1}, 5}, // the first caption in column order wins
        {"Price2", false, {}, 0},
    };
    for (const Case& c : cases) {
        size_t end = 0;
        CLinkAddr address;
        const bool found = link.ParseReference(c.text, 0, end, address);
        EXPECT_EQ(found, c.found) << c.text;
        if (found && c.found) {
            EXPECT_EQ(address, c.address) << c.text;
            EXPECT_EQ(end, c.end) << c.text;
        }
    }
    size_t end = 0;
    CLinkAddr address;
    EXPECT_FALSE(link.ParseReference("xB7", 1, end, address)) << "inside a word";
}

TEST(CellLinkTest, RenumberThroughMapsAndRange)
{
    CCellLink link;
    link.m_RowMap = {1, 3, 4};
    link.m_ColumnMap = {2, 0};
    int32_t row = 0, column = 0;
    EXPECT_TRUE(link.Renumber(2, 1, row, column));
    EXPECT_EQ(row, 3);
    EXPECT_EQ(column, 2);
    EXPECT_FALSE(link.Renumber(1, 2, row, column)) << "column gone";
    EXPECT_FALSE(link.Renumber(4, 1, row, column)) << "row beyond the map";
    EXPECT_EQ(row, -1);
    // Row 5 lies beyond the three map entries and would be refused, but outside the range the maps
    // are not consulted.
    link.m_Range = {1, 1, 2, 3};
    EXPECT_TRUE(link.Renumber(5, 2, row, column)) << "outside the range keeps its place";
    EXPECT_EQ(row, 5);
    EXPECT_EQ(column, 2);
}

// A row map given by its rule answers as the map it stands for, rows outside it included.
TEST(CellLinkTest, RowShiftRuleAnswersAsItsMap)
{
    // A shift holds the row count, the first row that moves, the distance, and the removed row or
    // 0. {5, 3, -1, 2} sends row 2 to 0 and rows 3 to 5 to 2 to 4.
    struct Case {
        CCellLink::CShift shift;
        std::vector<int32_t> map;
    } const cases[] = {
        {{5, 3, -1, 2}, {1, 0, 2, 3, 4}},   // row 2 of 5 removed
        {{5, 4, 2, 0}, {1, 2, 3, 6, 7}},    // two rows inserted above row 4
        {{3, 4, 1, 0}, {1, 2, 3}},          // inserted below the last row
    };
    for (const Case& c : cases) {
        CCellLink byRule;
        byRule.m_RowShift = c.shift;
        CCellLink byMap;
        byMap.m_RowMap = c.map;
        // Runs from -1 to two past the count, so that negative, zero and too large rows are
        // compared as well.
        for (int32_t row = -1; row <= c.shift.count + 2; ++row) {
            int32_t ruleRow = 0, mapRow = 0, column = 0;
            EXPECT_EQ(byRule.Renumber(row, 1, ruleRow, column), byMap.Renumber(row, 1, mapRow, column)) << row;
            EXPECT_EQ(ruleRow, mapRow) << "row " << row << " of " << c.shift.count;
        }
    }
}

TEST(CellLinkTest, TranslateRewritesReferences)
{
    CCellLink insertRow = Link(3, 2, 5, 3);
    insertRow.m_RowMap = Shift(10, 2, 1);
    CCellLink deleteColumn = Link(3, 2, 5, 3);
    // Column 2 is deleted and column 3 takes its place, so C1 becomes B1 while B1 turns into the
    // quoted "ErrorLink".
    deleteColumn.m_ColumnMap = {1, 0, 2};
    deleteColumn.m_OldCaptions = {"a", "b", "c"};
    // A1 output has one column letter here: column 27 becomes "ErrorLink", and AA1 is not taken
    // for a reference and stays.
    CCellLink toA1 = Link(3, 2, 5, 3);
    // From row 5, column 3, the relative C4 becomes R[-1]C. The dollar in $Qty fixes only the
    // column, which gives RC3.
    CCellLink toR1C1 = Link(7, 1, 5, 3);
    toR1C1.m_OldCaptions = {"Name", "Price", "Qty"};
    CCellLink toNames = Link(3, 4, 5, 3);
    // Only columns 1 to 3 have a caption, so D1 cannot be written as a name and becomes
    // "ErrorLink".
    toNames.m_NewCaptions = {"Name", "Price", "Qty"};
    struct Case {
        const CCellLink* link;
        const char* text;
        const char* expected;
    } cases[] = {
        {&insertRow, "=B2+$B$2", "=B3+$B$3"},
        {&insertRow, "=SUM(A1:A3)", "=SUM(A1:A4)"},
        {&insertRow, "=ROUND(B2;RAND())", "=ROUND(B3;RAND())"},
        {&insertRow, "=\"B2\"&'B2'&B2", "=\"B2\"&'B2'&B3"},
        {&deleteColumn, "=B1*2+C1", "=\"ErrorLink\"*2+B1"},
        {&toA1, "=R[-1]C", "=C4"},
        {&toA1, "=AA1+B1", "=AA1+B1"},
        {&toA1, "=R1C27", "=\"ErrorLink\""},
        {&toR1C1, "=R[-1]C+C4+$A$1", "=R[-1]C+R[-1]C+R1C1"},
        {&toR1C1, "=Price[4]+$Qty", "=R[-1]C[-1]+RC3"},
        {&toNames, "=B4+$C5+A0", "=Price[4]+$Qty+\"ErrorLink\""},
        {&toNames, "=D1", "=\"ErrorLink\""},
        {&toA1, "x1B2 B2x", "x1B2 B2x"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Translated(*c.link, c.text), c.expected) << c.text;
}

TEST(CellLinkTest, ShorterCaptionFollowedByDigitsHidesTheLongerOne)
{
    CCellLink link = Link(4, 2, 3, 1);
    // "Price" comes first and matches the start of "Price2", but the digit after it rules the
    // match out and the second caption is not tried. The plain "Price" becomes A3, column 1 in the
    // current row 3.
    link.m_OldCaptions = {"Price", "Price2"};
    EXPECT_EQ(Translated(link, "=Price2+Price"), "=Price2+A3");
}

class CSyncRunning final : public IDatabaseSync
{
public:
    bool IsSyncbaseSyncRunning() override { return true; }
};

TEST(CellLinkTest, NothingChangesDuringASyncbaseSync)
{
    CSyncRunning sync;
    IDatabaseSync* old = DatabaseHost().sync.Install(&sync);
    CCellLink link = Link(3, 2, 5, 3);
    link.m_RowMap = Shift(10, 1, 1);
    // Translate still reports success during the sync, which Translated checks, but gives the text
    // back unchanged.
    const std::string text = Translated(link, "=B2");
    // The former host goes back before the second translation, which shows that the same link does
    // move B2 to B3.
    DatabaseHost().sync.Install(old);
    EXPECT_EQ(text, "=B2");
    EXPECT_EQ(Translated(link, "=B2"), "=B3");
}

TEST(CellLinkTest, ConvertReferencesToA1KeepsNamesAndQuotes)
{
    std::string out;
    ConvertReferencesToA1(5, 3, "=R[-1]C*Price+'RC'", out);
    EXPECT_EQ(out, "=C4*Price+'RC'");
}

TEST(CellLinkTest, CellTablesAsText)
{
    std::string text;
    EXPECT_FALSE(CellTableToText({}, text, "\r"));
    // A tab inside a cell becomes a space and a "\r" becomes "\n", so neither can be mistaken for
    // the tab between cells or the "\r" that ends a row.
    EXPECT_TRUE(CellTableToText({{"a\tb", "c\rd"}, {"", "e"}}, text, "\r"));
    EXPECT_EQ(text, "a b\tc\nd\r\te\r");

    // Starts filled, to show that empty text clears the rows as well as returning false.
    std::vector<std::vector<std::string>> rows = {{"old"}};
    EXPECT_FALSE(TextToCellTable("", rows, "\r"));
    EXPECT_TRUE(rows.empty());
    // "\r\n" ends a row, while a lone "\n" stays in its cell as "\r". The blank line gives a row
    // with one empty cell, and the last line end adds no further row.
    EXPECT_TRUE(TextToCellTable("a\tb\nc\r\n\r\nd\r\n", rows, "\r"));
    const std::vector<std::vector<std::string>> expected = {{"a", "b\rc"}, {""}, {"d"}};
    EXPECT_EQ(rows, expected);
    EXPECT_TRUE(TextToCellTable("x\t", rows, "\r"));
    EXPECT_EQ(rows, (std::vector<std::vector<std::string>>{{"x", ""}}));
}

} // namespace
