// The grid's clipboard tables: the selection text of two ranges with the placeholder between
// them, its paste, plain text at a cell, the layout question and bounded blocks.
#include "GridFixture.h"

#include "database/CellLink.h"
#include "foundation/ClipFormats.h"
#include "grid/GridClipboard.h"
#include "platform/DataSource.h"
#include "support/TestMessageHost.h"

namespace {
CPasteTable Table(const std::string& text, bool withCaptions)
{
    CPasteTable table;
    table.withCaptions = withCaptions;
    std::string lines;
    for (char c : text)
        lines += c == '\r' ? std::string("\r\n") : std::string(1, c);
    EXPECT_TRUE(TextToCellTable(lines, table.rows, "\r"));
    return table;
}
} // namespace

TEST_F(GridTest, TwoRangesGiveThePlaceholderBetweenThemAndPasteBack)
{
    MakeGrid({"A", "B", "C"}, {{"a1", "b1", "c1"}, {"a2", "b2", "c2"}});
    const std::vector<CGridRange> ranges{CGridRange{1, 1, 1, 1}, CGridRange{2, 3, 2, 3}};
    EXPECT_EQ(GetSelectionText(*model, ranges, true),
              "A\tC\ra1\t" + std::string(kEmptyCellPlaceholder) + "\r" + kEmptyCellPlaceholder + "\tc2\r");
    EXPECT_EQ(GetSelectionText(*model, ranges, false), "a1\t\r\tc2\r");

    // Pasted at row 1, column 2: the placeholders leave their target cells alone.
    ASSERT_EQ(PasteCellTable(*model, Table(GetSelectionText(*model, ranges, true), true), 1, 2), EPasteResult::Pasted);
    EXPECT_EQ((std::vector<std::string>{Cell(1, 2), Cell(1, 3), Cell(2, 2), Cell(2, 3)}),
              (std::vector<std::string>{"a1", "c1", "b2", "c2"}));
    EXPECT_EQ(model->GetUndoManager().GetUndoCount(), 1u);
    model->Undo();
    EXPECT_EQ(Cell(1, 2), "b1");
}

TEST_F(GridTest, PlainTextFillsFromTheTargetAndALetterInANumberAsksFirst)
{
    MakeGrid({"A", "B", "C"}, std::vector<std::vector<std::string>>(8, {"", "", ""}));
    ASSERT_EQ(PasteCellTable(*model, Table("1\t2\r3\t4\r5\t6\r", false), 5, 2), EPasteResult::Pasted);
    EXPECT_EQ((std::vector<std::string>{Cell(5, 2), Cell(5, 3), Cell(7, 2), Cell(7, 3), Cell(8, 2)}),
              (std::vector<std::string>{"1", "2", "5", "6", ""}));

    CCellLocator number;
    ASSERT_TRUE(model->BindCell(number, 1, 1));
    CCellProperty typed(number.GetPropertyConst());
    typed.SetValueType(CVT_NUMBER, true);
    ASSERT_TRUE(number.SetProperty(typed, MERGE_ASSIGN));
    int asked = 0;
    CTestMessageHost messages;
    messages.showMessage = [&](const std::string& text, unsigned) {
        asked += text.find("does not match the Database layout") != std::string::npos;
        return Msg::IdNo;
    };
    const CPasteTable letters = Table("abc\r", false);
    EXPECT_FALSE(CheckPasteLayout(*model, letters, 1, 1));
    EXPECT_EQ(PasteCellTable(*model, letters, 1, 1), EPasteResult::Refused);
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(CheckPasteLayout(*model, Table("12\r", false), 1, 1));

    // A block past the bounds changes nothing.
    CPasteTable huge;
    huge.rows.assign(size_t(kMaxBlockLines) + 1, {"x"});
    EXPECT_EQ(PasteCellTable(*model, huge, 1, 1), EPasteResult::TooBig);
    EXPECT_EQ(Cell(2, 1), "");
}

TEST_F(GridTest, CopyOffersTheGridCellsTheFormattedAndThePlainText)
{
    MakeGrid({"A"}, {{"x"}});
    COleDataSource source;
    ASSERT_TRUE(FillCopyDataSource(*model, {CGridRange{1, 1, 1, 1}}, source));
    EXPECT_TRUE(source.HasFormat(ClipFormats().gridCells));
    EXPECT_TRUE(source.HasFormat(ClipFormats().formattedText));
    ASSERT_TRUE(source.HasFormat(CF_TEXT));
    EXPECT_EQ(TextUpToZero(*source.GetData(CF_TEXT)), "x\r\n");
    // Through the clipboard and back.
    ASSERT_TRUE(COleDataSource::SetClipboard(std::make_unique<COleDataSource>(source)));
    CPasteTable table;
    ASSERT_TRUE(ReadClipboardTable(false, table));
    EXPECT_TRUE(table.withCaptions);
    ASSERT_TRUE(ReadClipboardTable(true, table));
    EXPECT_FALSE(table.withCaptions);
    EXPECT_EQ(table.rows, (std::vector<std::vector<std::string>>{{"x"}}));
}

TEST_F(GridTest, ADraggedBlockIsPastedBeforeItsSourceIsClearedInOneStep)
{
    MakeGrid({"A", "B"}, {{"a1", "b1"}, {"a2", "b2"}, {"a3", "b3"}, {"", ""}});
    // Two rows moved one row down: the target overlaps the source, whose first row is cleared.
    ASSERT_EQ(MoveCellBlock(*model, {CGridRange{1, 1, 2, 2}}, 2, 1, true), EPasteResult::Pasted);
    EXPECT_EQ((std::vector<std::string>{Cell(1, 1), Cell(2, 1), Cell(3, 1), Cell(3, 2)}),
              (std::vector<std::string>{"", "a1", "a2", "b2"}));
    EXPECT_EQ(model->GetUndoManager().GetUndoCount(), 1u);
    model->Undo();
    EXPECT_EQ((std::vector<std::string>{Cell(1, 1), Cell(2, 1), Cell(3, 1)}), (std::vector<std::string>{"a1", "a2", "a3"}));

    // A refused paste leaves the source as it was.
    CCellLocator number;
    ASSERT_TRUE(model->BindCell(number, 4, 2));
    CCellProperty typed(number.GetPropertyConst());
    typed.SetValueType(CVT_NUMBER, true);
    ASSERT_TRUE(number.SetProperty(typed, MERGE_ASSIGN));
    CTestMessageHost messages;
    messages.showMessage = [](const std::string&, unsigned) { return Msg::IdNo; };
    EXPECT_EQ(MoveCellBlock(*model, {CGridRange{1, 1, 1, 1}}, 4, 2, true), EPasteResult::Refused);
    EXPECT_EQ(Cell(1, 1), "a1");
}
