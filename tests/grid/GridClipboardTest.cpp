// The grid's clipboard tables: the selection text of two ranges with the placeholder between
// them, its paste, plain text at a cell, the layout question and bounded blocks.
#include "GridFixture.h"

#include "database/CellLink.h"
#include "cells/CellProperty.h"
#include "elements/ElemTypes.h"
#include "foundation/ClipFormats.h"
#include "foundation/CompressedImage.h"
#include "foundation/RtfString.h"
#include "grid/GridClipboard.h"
#include "platform/DataSource.h"
#include "support/TestMessageHost.h"

namespace {
// Builds a paste table from text whose rows end in a bare '\r', as GetSelectionText writes them.
// The flag is stored as given and not checked against the text, so the caller must know whether
// the first row holds captions.
CPasteTable Table(const std::string& text, bool withCaptions)
{
    CPasteTable table;
    table.withCaptions = withCaptions;
    std::string lines;
    // The parser is given '\r\n' between rows, so each single '\r' is widened first. Its last
    // argument is the mark used for a line break within a cell.
    for (char c : text)
        lines += c == '\r' ? std::string("\r\n") : std::string(1, c);
    EXPECT_TRUE(TextToCellTable(lines, table.rows, "\r"));
    return table;
}
} // namespace

TEST_F(GridTest, TwoRangesGiveThePlaceholderBetweenThemAndPasteBack)
{
    MakeGrid({"A", "B", "C"}, {{"a1", "b1", "c1"}, {"a2", "b2", "c2"}});
    // The text covers the rows and columns that the ranges touch, here rows 1 and 2 with columns A
    // and C. Column B is in neither range and does not appear at all.
    const std::vector<CGridRange> ranges{CGridRange{1, 1, 1, 1}, CGridRange{2, 3, 2, 3}};
    EXPECT_EQ(GetSelectionText(*model, ranges, true),
              "A\tC\ra1\t" + std::string(kEmptyCellPlaceholder) + "\r" + kEmptyCellPlaceholder + "\tc2\r");
    // Without captions the cells outside the ranges are left empty instead of holding the
    // placeholder.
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
    // Three rows of two cells from row 5, column 2 fill rows 5 to 7; row 8 has to stay empty.
    ASSERT_EQ(PasteCellTable(*model, Table("1\t2\r3\t4\r5\t6\r", false), 5, 2), EPasteResult::Pasted);
    EXPECT_EQ((std::vector<std::string>{Cell(5, 2), Cell(5, 3), Cell(7, 2), Cell(7, 3), Cell(8, 2)}),
              (std::vector<std::string>{"1", "2", "5", "6", ""}));

    CCellLocator number;
    ASSERT_TRUE(model->BindCell(number, 1, 1));
    CCellProperty typed(number.GetPropertyConst());
    // A typed cell is needed for the layout question, which turns on letters meeting a number.
    typed.SetValueType(CVT_NUMBER, true);
    ASSERT_TRUE(number.SetProperty(typed, MERGE_ASSIGN));
    int asked = 0;
    CTestMessageHost messages;
    // Counts the layout question by its wording and always answers no, which the paste has to
    // treat as a refusal.
    messages.showMessage = [&](const std::string& text, unsigned) {
        asked += text.find("does not match the Database layout") != std::string::npos;
        return Msg::IdNo;
    };
    const CPasteTable letters = Table("abc\r", false);
    EXPECT_FALSE(CheckPasteLayout(*model, letters, 1, 1));
    EXPECT_EQ(PasteCellTable(*model, letters, 1, 1), EPasteResult::Refused);
    // Two calls, one message: the question was not put a second time for the same table.
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(CheckPasteLayout(*model, Table("12\r", false), 1, 1));

    // A block past the bounds changes nothing.
    CPasteTable huge;
    // One row more than the limit, so the block is refused for its size.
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
    // The plain text uses '\r\n' and may carry more bytes after its end, so it is compared only up
    // to the first zero.
    EXPECT_EQ(TextUpToZero(*source.GetData(CF_TEXT)), "x\r\n");
    // Through the clipboard and back.
    ASSERT_TRUE(COleDataSource::SetClipboard(std::make_unique<COleDataSource>(source)));
    CPasteTable table;
    // The first argument asks for the plain text: with false the table comes with captions, with
    // true without them.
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
    // The text "a1" meets a number cell and the question is answered no. Clearing the source
    // regardless of the result would destroy the only copy.
    EXPECT_EQ(MoveCellBlock(*model, {CGridRange{1, 1, 1, 1}}, 4, 2, true), EPasteResult::Refused);
    EXPECT_EQ(Cell(1, 1), "a1");
}

namespace {
// The header of a PNG file of the size (enough for the stored picture to count as one).
CCompressedImage Picture(int width, int height)
{
    std::vector<BYTE> bytes = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
    // Width and height follow as four bytes each, highest byte first, so 4 becomes 0, 0, 0, 4.
    for (int value : {width, height})
        for (int shift : {24, 16, 8, 0})
            bytes.push_back(BYTE(value >> shift));
    // The chunk announces 13 bytes: eight are the two sizes, and these five fill up the rest.
    bytes.resize(bytes.size() + 5, 0);
    CCompressedImage image;
    image.SetBytes(bytes, CCompressedImage::CI_PNG);
    return image;
}
// Gives -1 both for a missing format and for bytes that cannot be read, so the checks on type and
// version fail instead of using a stray value.
int32_t IntOf(const COleDataSource& source, UINT format)
{
    int32_t value = -1;
    const std::vector<BYTE>* bytes = source.GetData(format);
    return bytes && ReadDataSourceInt(*bytes, value) ? value : -1;
}
} // namespace

TEST_F(GridTest, CopyAlsoOffersRichTextAndTheSelectionsDatabaseWhichPastesWithItsFormats)
{
    MakeGrid({"A", "B", "C"}, {{"a1", "b1", "c1"}, {"a2", "b2", "c2"}, {"", "", ""}, {"", "", ""}});
    // A bold cell keeps its font through the program's own block.
    CCellLocator bold;
    ASSERT_TRUE(model->BindCell(bold, 1, 2));
    CCellProperty boldProperty(bold.GetPropertyConst());
    LOGFONT font{};
    COLORREF colour = 0;
    // The font is read first so that only its weight changes and the other fields go back as they
    // were.
    boldProperty.GetFont(font, colour);
    font.lfWeight = 700;
    boldProperty.SetFont(font, colour);
    bold.SetProperty(boldProperty, MERGE_ASSIGN);

    COleDataSource source;
    ASSERT_TRUE(FillCopyDataSource(*model, {CGridRange{1, 1, 2, 2}}, source));
    const std::vector<BYTE>* rtf = source.GetData(RegisterClipboardFormat("Rich Text Format"));
    // Has to stop the test here, because the next line reads through the pointer.
    ASSERT_NE(rtf, nullptr);
    const std::string rtfText(rtf->begin(), rtf->end());
    EXPECT_EQ(rtfText.rfind("{\\rtf", 0), 0u);
    EXPECT_NE(rtfText.find("b2"), std::string::npos);
    ASSERT_TRUE(source.HasFormat(ClipFormats().element));
    EXPECT_EQ(IntOf(source, ClipFormats().type), ET_DATABASE);

    // The selection's database: its rows and columns only.
    std::unique_ptr<CDatabaseData> copy = MakeSelectionDatabase(*model, {CGridRange{1, 1, 2, 2}});
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetRecordCount(), 2);
    EXPECT_EQ(copy->GetColumnCount(), 2);

    // The range is the one PasteElementBlock accepts; the next test shows 30 and 94 turned away.
    const int version = IntOf(source, ClipFormats().archiveVersion);
    ASSERT_GE(version, 31);
    ASSERT_LE(version, 93);
    // Only a reference into the source, which must outlive the paste below.
    const std::vector<BYTE>& block = *source.GetData(ClipFormats().element);
    const size_t steps = model->GetUndoManager().GetUndoCount();
    // Two rows by two columns from row 3, column 2 cover rows 3 to 4 and columns 2 to 3, so the
    // bold "b1" lands in (3,3).
    ASSERT_EQ(PasteElementBlock(*model, block, version, ET_DATABASE, 3, 2), EPasteResult::Pasted);
    EXPECT_EQ(model->GetUndoManager().GetUndoCount(), steps + 1);
    const auto plain = [&](int row, int column) {
        // Formats travel with the block, so a pasted text may carry a font command that the
        // comparison has to ignore.
        std::string text = Cell(row, column);
        StripCommandRuns(text);
        return text;
    };
    EXPECT_EQ(std::vector<std::string>({plain(3, 2), plain(3, 3), plain(4, 2), plain(4, 3)}),
              std::vector<std::string>({"a1", "b1", "a2", "b2"}));
    CCellLocator pasted;
    ASSERT_TRUE(model->BindCell(pasted, 3, 3));
    LOGFONT pastedFont{};
    pasted.GetPropertyConst().GetFont(pastedFont, colour);
    EXPECT_EQ(pastedFont.lfWeight, 700);
    EXPECT_EQ(Cell(3, 1), ""); // the block starts at the target column
    model->Undo();
    EXPECT_EQ(Cell(3, 2), "");
}

TEST_F(GridTest, AnElementBlockOfAnotherKindOrVersionIsSkippedAndADamagedOneChangesNothing)
{
    MakeGrid({"A", "B"}, {{"x", "y"}, {"", ""}});
    COleDataSource source;
    ASSERT_TRUE(FillCopyDataSource(*model, {CGridRange{1, 1, 1, 2}}, source));
    const std::vector<BYTE> block = *source.GetData(ClipFormats().element);
    const int version = IntOf(source, ClipFormats().archiveVersion);
    // Each of these three calls has one wrong argument, the version above the range, the version
    // below it or the element type, so each check is tested alone.
    EXPECT_EQ(PasteElementBlock(*model, block, 94, ET_DATABASE, 2, 1), EPasteResult::NoData);
    EXPECT_EQ(PasteElementBlock(*model, block, 30, ET_DATABASE, 2, 1), EPasteResult::NoData);
    EXPECT_EQ(PasteElementBlock(*model, block, version, 1, 2, 1), EPasteResult::NoData);
    const size_t steps = model->GetUndoManager().GetUndoCount();
    // From an empty block to one that lacks a single byte: every cut must be refused, whatever
    // part of it could still be read.
    for (size_t cut : {size_t(0), size_t(7), block.size() / 2, block.size() - 1}) {
        std::vector<BYTE> damaged(block.begin(), block.begin() + std::ptrdiff_t(cut));
        EXPECT_EQ(PasteElementBlock(*model, damaged, version, ET_DATABASE, 2, 1), EPasteResult::Refused) << cut;
    }
    std::vector<BYTE> garbage = block;
    // Alters every third byte but leaves the first two alone, so the length stays right and only
    // the content is wrong.
    for (size_t i = 2; i < garbage.size(); i += 3)
        garbage[i] = BYTE(garbage[i] ^ 0x5A);
    const EPasteResult result = PasteElementBlock(*model, garbage, version, ET_DATABASE, 2, 1);
    // Altered bytes may still form a readable database, so both results are allowed; what counts
    // is that a refusal leaves no undo step behind.
    EXPECT_TRUE(result == EPasteResult::Refused || result == EPasteResult::Pasted);
    if (result == EPasteResult::Refused) {
        EXPECT_EQ(model->GetUndoManager().GetUndoCount(), steps);
    }
    // The pastes aim at row 2, so row 1 must be unchanged whichever way the last one went.
    EXPECT_EQ(Cell(1, 1), "x");
}

TEST_F(GridTest, PicturesGoIntoImageCellsAndAnImportStopsWhereTheCellsEnd)
{
    MakeGrid({"A"}, {{""}, {""}, {""}});
    ASSERT_TRUE(PasteImageIntoCell(*model, Picture(4, 3), 1, 1));
    CCellLocator cell;
    ASSERT_TRUE(model->BindCell(cell, 1, 1));
    EXPECT_EQ(cell.GetPropertyConst().GetValueType(), CVT_IMAGE);
    EXPECT_EQ(cell.GetPropertyConst().GetImage().GetPixelSize().cx, 4);
    EXPECT_FALSE(PasteImageIntoCell(*model, CCompressedImage(), 1, 1)); // an empty picture
    const size_t steps = model->GetUndoManager().GetUndoCount();
    // From row 2 of three only two cells are left, so two pictures go in and the third is dropped.
    EXPECT_EQ(ImportImagesIntoColumn(*model, {Picture(1, 1), Picture(2, 2), Picture(3, 3)}, 2, 1), 2);
    EXPECT_EQ(model->GetUndoManager().GetUndoCount(), steps + 1);
    ASSERT_TRUE(model->BindCell(cell, 3, 1));
    // Each picture has its own width, which serves as its mark: row 3 must hold the second one, 2
    // wide.
    EXPECT_EQ(cell.GetPropertyConst().GetImage().GetPixelSize().cx, 2);
    model->Undo();
    ASSERT_TRUE(model->BindCell(cell, 3, 1));
    EXPECT_NE(cell.GetPropertyConst().GetValueType(), CVT_IMAGE);
}
