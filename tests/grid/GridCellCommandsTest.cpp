// The cell format commands: each font-change word on the selected cells, the cells each one
// skips, the style toggle decided once by the current cell, and clearing cells.
#include "GridFixture.h"

#include "document/DocCmd.h"
#include "foundation/CalDate.h"
#include "foundation/RtfString.h"
#include "database/CellLink.h"
#include "grid/GridCellCommands.h"
#include "support/TestMessageHost.h"

namespace {
std::string FirstFont(const std::string& text) { return GetFirstFontCommand(text, false); }
std::string Plain(std::string text)
{
    // Strips in place, which is why the text is taken by value and the caller's string stays
    // whole.
    StripCommandRuns(text);
    return text;
}
} // namespace

TEST(GridFontChange, EachWordChangesTheFontCommandsOfTheWholeText)
{
    const std::string text = "two\rlines";
    // The size and face matter only to the cases that set them; the others pass 0 and an empty
    // face.
    struct Case { uint32_t change; int size; const char* face; std::function<bool(const std::string&)> holds; };
    const Case cases[] = {
        {FC_BOLD, 0, "", [](const std::string& f) { return FontCmdHasAttribute(f, 'B'); }},
        {FC_ITALIC, 0, "", [](const std::string& f) { return FontCmdHasAttribute(f, 'I'); }},
        {FC_UNDERLINE, 0, "", [](const std::string& f) { return FontCmdHasAttribute(f, 'U'); }},
        {FC_STRIKEOUT, 0, "", [](const std::string& f) { return FontCmdHasAttribute(f, 'X'); }},
        {FC_SIZE, 14, "", [](const std::string& f) { return FontCmdGetSize(f) == 14; }},
        {FC_FACE, 0, "Courier New", [](const std::string& f) { return f.find("Courier New") != std::string::npos; }},
    };
    for (const Case& c : cases) {
        // Every case starts from the same unformatted text, so no change can pass on the strength
        // of an earlier one.
        const std::string changed = ApplyCellFontChange(text, c.change, c.size, c.face);
        EXPECT_EQ(Plain(changed), text) << c.change; // line breaks stay
        EXPECT_TRUE(c.holds(FirstFont(changed))) << c.change << " " << testing::PrintToString(changed);
    }
    const std::string bold = ApplyCellFontChange(text, FC_BOLD, 0, "");
    EXPECT_FALSE(FontCmdHasAttribute(FirstFont(RemoveFontAttribute(bold, 'B')), 'B'));
}

TEST(GridFontChange, ColourSixteenIsTheDefaultLetter)
{
    const std::string red = SetCellTextColourIndex("word", 3);
    // The colour is the letter at index 4 of the font command, counted from 'A' for 0, so 3 gives
    // 'D'.
    EXPECT_EQ(FirstFont(red)[4], 'D');
    const std::string back = SetCellTextColourIndex(red, 16);
    EXPECT_EQ(FirstFont(back)[4], '-');
    EXPECT_EQ(Plain(back), "word");
    // 17 is past the last index, and the text comes back without even a font command.
    EXPECT_EQ(SetCellTextColourIndex("word", 17), "word");
}

TEST_F(GridTest, BoldIsDecidedOnceByTheCurrentCell)
{
    MakeGrid({"A", "B"}, {{"one", "two\rlines"}, {"three", "four"}});
    // A range is first row, first column, last row, last column, so this one covers all four
    // cells.
    const std::vector<CGridRange> all{CGridRange{1, 1, 2, 2}};
    // The current cell is not bold: every cell becomes bold, as one step.
    ASSERT_TRUE(ToggleCellsFontStyle(*model, all, 'B', 1, 1));
    EXPECT_EQ(model->GetUndoManager().GetUndoCount(), 1u);
    for (auto [row, column] : {std::pair{1, 1}, {1, 2}, {2, 1}, {2, 2}})
        EXPECT_EQ(GetCellFontAttributes(*model, row, column), "B") << row << "," << column;
    EXPECT_EQ(Plain(Cell(1, 2)), "two\rlines");
    // Only row 2 is made plain again; now bold clears even in cells that were not bold.
    ASSERT_TRUE(ToggleCellsFontStyle(*model, {CGridRange{2, 1, 2, 2}}, 'B', 2, 1));
    ASSERT_TRUE(ToggleCellsFontStyle(*model, all, 'B', 1, 1));
    for (auto [row, column] : {std::pair{1, 1}, {1, 2}, {2, 1}, {2, 2}})
        EXPECT_EQ(GetCellFontAttributes(*model, row, column), "") << row << "," << column;
    // Takes back the last toggle only, so row 1 is bold again.
    model->Undo();
    EXPECT_EQ(GetCellFontAttributes(*model, 1, 2), "B");
}

TEST_F(GridTest, ColourSkipsImageCellsAndClearingKeepsTheFormat)
{
    MakeGrid({"A", "B"}, {{"one", "two"}});
    CCellLocator picture;
    ASSERT_TRUE(model->BindCell(picture, 1, 2));
    // A cell's property is copied, changed and written back through the locator; the one the cell
    // holds is only read.
    CCellProperty image(picture.GetPropertyConst());
    image.SetValueType(CVT_IMAGE, true);
    ASSERT_TRUE(picture.SetProperty(image, MERGE_ASSIGN));
    // Read after the cell has become an image, so a font command added by the colour change would
    // show up as a difference.
    const std::string before = Cell(1, 2);
    // The call still succeeds when one of the cells is skipped; index 5 gives the letter 'F' in
    // the other.
    ASSERT_TRUE(SetCellsTextColour(*model, {CGridRange{1, 1, 1, 2}}, 5));
    EXPECT_EQ(FirstFont(Cell(1, 1))[4], 'F');
    EXPECT_EQ(Cell(1, 2), before);

    ASSERT_TRUE(ClearCells(*model, {CGridRange{1, 1, 1, 1}}));
    CCellLocator cleared;
    ASSERT_TRUE(model->BindCell(cleared, 1, 1));
    EXPECT_FALSE(cleared.GetPropertyConst().HasValueResolved());
    model->Undo();
    // The text went through the colour change before, so it is compared without its font command.
    EXPECT_EQ(Plain(Cell(1, 1)), "one");
    // A database that may not be edited beeps and changes nothing.
    database->SetAttributesRaw(database->GetAttributes() | Attr::ReadOnly);
    EXPECT_FALSE(ToggleCellsFontStyle(*model, {CGridRange{1, 1, 1, 1}}, 'I', 1, 1));
    EXPECT_EQ(kit.beeps, 1);
}

TEST(GridDelete, ThePreselectedKindFollowsTheFirstRange)
{
    struct Case { std::vector<CGridRange> selection; int kind; };
    // Taken on a grid of 10 rows and 4 columns: rows 2 to 3 over all four columns preselect
    // records, column 2 over all ten rows preselects columns, and both full extents the grid. In
    // the last case the first range covers neither extent, so the second one, which covers
    // everything, has no say.
    const Case cases[] = {
        {{}, DELETE_CLEAR},
        {{CGridRange{2, 1, 3, 4}}, DELETE_RECORDS},
        {{CGridRange{1, 2, 10, 2}}, DELETE_COLUMNS},
        {{CGridRange{1, 1, 10, 4}}, DELETE_GRID},
        {{CGridRange{2, 2, 3, 3}, CGridRange{1, 1, 10, 4}}, DELETE_CLEAR},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PreselectedDeleteKind(c.selection, 10, 4), c.kind) << c.selection.size();
}

TEST_F(GridTest, DeletingRecordsSparesLockedOnesAndFollowsTheFilter)
{
    MakeGrid({"A"}, {{"r1"}, {"r2"}, {"r3"}, {"r4"}});
    int warnings = 0;
    CTestMessageHost messages;
    messages.showMessage = [&](const std::string& text, unsigned) {
        // Counts only messages that open with the warning line; any other message would go by
        // uncounted.
        warnings += text.rfind("Warning:\n", 0) == 0;
        return 1;
    };
    // A locked record among the covered rows: nothing goes.
    database->GetRecord(database->RecordIndexFromGridRow(2, true))->SetDeleteLock(true);
    // Row 1 is not locked, yet it stays as well: one locked record refuses the whole deletion.
    EXPECT_FALSE(DeleteLines(*model, DELETE_RECORDS, {CGridRange{1, 1, 2, 1}}));
    EXPECT_EQ(warnings, 1);
    EXPECT_EQ(database->GetRecordCount(), 4);
    database->GetRecord(database->RecordIndexFromGridRow(2, true))->SetDeleteLock(false);
    // In filter mode row 2 shows r3 (r2 does not pass): that record goes, the others stay.
    for (int row : {1, 3, 4})
        database->GetRecord(database->RecordIndexFromGridRow(row, true))->SetFilterMark(true);
    host.filterMode = true;
    EXPECT_TRUE(DeleteLines(*model, DELETE_RECORDS, {CGridRange{2, 1, 2, 1}}));
    // Filter mode goes off before the cells are read, so that r2, which does not pass the filter,
    // has a row again.
    host.filterMode = false;
    EXPECT_EQ(database->GetRecordCount(), 3);
    EXPECT_EQ((std::vector<std::string>{Cell(1, 1), Cell(2, 1), Cell(3, 1)}), (std::vector<std::string>{"r1", "r2", "r4"}));
}

TEST_F(GridTest, StampsSetDatesAndNumbersAndTextElsewhere)
{
    MakeGrid({"Text", "Count", "Day"}, {{"", "", ""}});
    // Gives an empty cell of row 1 its value type, which decides whether a stamp arrives as a
    // number, a date or text.
    auto typed = [&](int column, int type) {
        CCellLocator cell;
        ASSERT_TRUE(model->BindCell(cell, 1, column));
        CCellProperty property(cell.GetPropertyConst());
        property.SetValueType(type, true);
        ASSERT_TRUE(cell.SetProperty(property, MERGE_ASSIGN));
    };
    typed(2, CVT_NUMBER);
    typed(3, CVT_DATE);
    // Two count stamps in a row give consecutive numbers.
    ASSERT_TRUE(InsertStampIntoCell(*model, 715, 1, 2));
    double first = 0, second = 0;
    CCellLocator count;
    ASSERT_TRUE(model->BindCell(count, 1, 2));
    ASSERT_TRUE(count.GetPropertyConst().GetNumberValue(first));
    ASSERT_TRUE(InsertStampIntoCell(*model, 715, 1, 2));
    // The locator is bound again after the stamp, so that the second number is read from the
    // cell's present state.
    ASSERT_TRUE(model->BindCell(count, 1, 2));
    ASSERT_TRUE(count.GetPropertyConst().GetNumberValue(second));
    // The starting number is not fixed here; only the step of one between the two stamps is.
    EXPECT_EQ(second, first + 1);
    // A date stamp on a date cell is today; on a text cell it is the stamp's text.
    ASSERT_TRUE(InsertStampIntoCell(*model, 713, 1, 3));
    CCellLocator day;
    ASSERT_TRUE(model->BindCell(day, 1, 3));
    CCalDate date;
    ASSERT_TRUE(day.GetPropertyConst().GetDateValue(date));
    EXPECT_EQ(date, CCalDate::Today());
    ASSERT_TRUE(InsertStampIntoCell(*model, 713, 1, 1));
    EXPECT_FALSE(Cell(1, 1).empty());
    // Four stamps, four steps: setting the value types through the locator added none.
    EXPECT_EQ(model->GetUndoManager().GetUndoCount(), 4u);
}

TEST_F(GridTest, TheFormatDialogSeesWhatTheCellsShareAndSetsAllInOneStep)
{
    MakeGrid({"A", "B"}, {{"1", "2"}});
    // Writes straight to the cell, so the two alignments differ before the format functions are
    // asked.
    auto align = [&](int column, int alignment) {
        CCellLocator cell;
        ASSERT_TRUE(model->BindCell(cell, 1, column));
        CCellProperty property(cell.GetPropertyConst());
        property.SetAlignment(alignment);
        ASSERT_TRUE(cell.SetProperty(property, MERGE_ASSIGN));
    };
    align(1, ALIGN_RIGHT);
    align(2, ALIGN_CENTER);
    const std::vector<CGridRange> both{CGridRange{1, 1, 1, 2}};
    CCellProperty common;
    std::string sample;
    ASSERT_TRUE(GetCommonCellFormat(*model, both, common, sample));
    // The sample text comes from the first cell of the range, not from the second.
    EXPECT_EQ(sample, "1");
    EXPECT_FALSE(common.HasAlignment()); // the two cells differ
    // Only the alignment is set in this property, so nothing else is applied to the cells.
    CCellProperty chosen;
    chosen.SetAlignment(ALIGN_LEFT);
    const size_t steps = model->GetUndoManager().GetUndoCount();
    ASSERT_TRUE(ApplyCellFormat(*model, both, chosen));
    EXPECT_EQ(model->GetUndoManager().GetUndoCount(), steps + 1);
    for (int column : {1, 2}) {
        CCellLocator cell;
        ASSERT_TRUE(model->BindCell(cell, 1, column));
        EXPECT_EQ(cell.GetPropertyConst().GetAlignment(), ALIGN_LEFT) << column;
    }
    EXPECT_EQ(Cell(1, 1), "1"); // the values stay
}

TEST_F(GridTest, TheFontBoxesShowTheFaceAndSizeThatFaceAndSizeCommandsSet)
{
    MakeGrid({"A"}, {{"text"}});
    ASSERT_TRUE(SetCellsFontFace(*model, {CGridRange{1, 1, 1, 1}}, "Courier New"));
    // The size is set after the face, so reading both back also shows that the second command kept
    // what the first one set.
    ASSERT_TRUE(SetCellsFontSize(*model, {CGridRange{1, 1, 1, 1}}, 14));
    std::string face;
    int size = 0;
    ASSERT_TRUE(GetCellFontFaceAndSize(*model, 1, 1, face, size));
    EXPECT_EQ(face, "Courier New");
    EXPECT_EQ(size, 14);
    EXPECT_FALSE(SetCellsFontSize(*model, {CGridRange{1, 1, 1, 1}}, 0)); // a size of zero changes nothing
    // The grid has a single row, so there is no cell to read.
    EXPECT_FALSE(GetCellFontFaceAndSize(*model, 2, 1, face, size));
}

namespace {
// The formula of a cell with A1 references (the cell stores them relative to itself).
std::string A1FormulaOf(CGridViewModel& model, int row, int column)
{
    CCellLocator cell;
    // Each outcome has its own text, so a failed comparison tells a missing cell from one without
    // a formula, which gives its plain text, and from a formula that cannot be translated.
    if (!model.BindCell(cell, row, column))
        return "<none>";
    if (!cell.GetPropertyConst().IsFormula())
        return Plain(cell.GetText());
    CCellLink link;
    // The stored references are relative, so the link must be bound to the cell's own position
    // before it can turn them into A1 form.
    model.BindCellLink(row, column, link);
    std::string formula;
    return link.Translate(cell.GetPropertyConst().GetFormulaText(), formula) ? formula : "<invalid>";
}
} // namespace

TEST_F(GridTest, CopyFormulaFillsTheCellsBelowWithTheirOwnOffsetsUpToTheLastRow)
{
    CTestMessageHost messages;
    MakeGrid({"N", "F"}, {{"1", ""}, {"2", ""}, {"3", ""}, {"4", ""}});
    // Row 0 and column 0 stand for no current cell, since grid positions start at 1.
    EXPECT_EQ(CopyFormulaRefusal(*model, 0, 0), "Please select a cell first.");
    EXPECT_EQ(CopyFormulaRefusal(*model, 1, 1), "Please select cell containing a formula first.");
    ASSERT_TRUE(model->CommitTypedText(1, 2, "=A1*2"));
    EXPECT_EQ(CopyFormulaRefusal(*model, 1, 2), "");
    const size_t steps = model->GetUndoManager().GetUndoCount();
    // The last argument is how many rows below to fill, and the result is how many were filled.
    // Row 4 lies beyond the two and stays empty.
    EXPECT_EQ(CopyFormulaDown(*model, 1, 2, 2), 2);
    EXPECT_EQ(model->GetUndoManager().GetUndoCount(), steps + 1);
    EXPECT_EQ(A1FormulaOf(*model, 2, 2), "=A2*2");
    EXPECT_EQ(A1FormulaOf(*model, 3, 2), "=A3*2");
    EXPECT_EQ(A1FormulaOf(*model, 4, 2), "");
    // Five rows down from the second-to-last row fills the last one only.
    ASSERT_TRUE(model->CommitTypedText(3, 2, "=A3+1"));
    // Only row 4 lies below row 3, so the result is 1 and not 5.
    EXPECT_EQ(CopyFormulaDown(*model, 3, 2, 5), 1);
    EXPECT_EQ(A1FormulaOf(*model, 4, 2), "=A4+1");
    model->Undo();
    EXPECT_EQ(A1FormulaOf(*model, 4, 2), "");
    model->Undo(); // the typed formula
    // Undoes the first copy; the two calls before it took back the second copy and the formula
    // typed into row 3.
    model->Undo();
    EXPECT_EQ(A1FormulaOf(*model, 2, 2), "");
    // A database that may not be edited beeps.
    database->SetReadOnly(true);
    const int beeps = kit.beeps;
    // A refusal gives -1, which a caller can tell from a count of filled rows.
    EXPECT_EQ(CopyFormulaDown(*model, 1, 2, 1), -1);
    EXPECT_EQ(kit.beeps, beeps + 1);
    database->SetReadOnly(false);
}
