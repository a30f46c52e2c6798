// The in-place editor without its window: the field element of each cell kind, its set-up from
// the cell, what it stores, and the key table in one- and multi-line editors.
#include "GridFixture.h"

#include "database/ColumnData.h"
#include "elements/ElementsHost.h"
#include "forms/CheckBoxField.h"
#include "forms/FieldData.h"
#include "forms/ListField.h"
#include "document/DocCmd.h"
#include "foundation/RtfString.h"
#include "grid/GridCellCommands.h"
#include "grid/GridCellEditing.h"

// FK_NONE shares the text field with FK_TEXT, so a cell without a kind is still editable. An image
// cell and the kind 77 both give null, which is why callers have to test the pointer before they
// use the field.
TEST(GridEditorField, EachCellKindGetsItsFieldAndImagesNone)
{
    struct Case { int kind; int typeCode; };
    for (const Case& c : {Case{FK_NONE, ET_TEXT_FIELD}, Case{FK_TEXT, ET_TEXT_FIELD}, Case{FK_NUMERIC, ET_NUMERIC_FIELD},
                          Case{FK_DATE, ET_DATE_FIELD}, Case{FK_CURRENCY, ET_CURRENCY_FIELD}, Case{FK_TIME, ET_TIME_FIELD}}) {
        std::unique_ptr<CElementData> field = CreateEditorField(c.kind);
        ASSERT_NE(field, nullptr) << c.kind;
        EXPECT_EQ(field->GetTypeCode(), c.typeCode) << c.kind;
        // The field comes back without a parent, so the unique_ptr is what destroys it.
        EXPECT_EQ(field->GetParentElement(), nullptr);
        EXPECT_TRUE(IsTextEditorKind(c.kind));
    }
    // The temporary unique_ptr lives until the end of the whole statement, so the pointer under
    // test is still valid here. A null field would also fail, because a dynamic_cast of null
    // yields null.
    EXPECT_NE(dynamic_cast<CComboBoxField*>(CreateEditorField(FK_LIST).get()), nullptr);
    EXPECT_NE(dynamic_cast<CCheckBoxField*>(CreateEditorField(FK_CHECK).get()), nullptr);
    EXPECT_EQ(CreateEditorField(FK_IMAGE), nullptr);
    EXPECT_EQ(CreateEditorField(77), nullptr);
}

TEST(GridEditorKeys, KeyTableInOneAndMultiLineEditors)
{
    // move is the direction number that MoveToNeighbourCell takes: 0 up, 1 down, 4 next cell, 5
    // previous cell. The value -1 means the current cell stays where it is, as for CommitStay and
    // Cancel.
    struct Case { int key; bool ctrl, shift, list, multi; EEditorKey action; int move; };
    const Case cases[] = {
        {9, false, false, false, false, EEditorKey::CommitNext, 4},
        {9, false, true, false, true, EEditorKey::CommitPrevious, 5},
        {13, false, false, false, true, EEditorKey::CommitStay, -1},
        {13, true, false, false, true, EEditorKey::NotTaken, -1}, // the editor's line break
        {13, true, false, true, true, EEditorKey::CommitStay, -1},  // a list takes Enter always
        {27, false, false, false, false, EEditorKey::Cancel, -1},
        {38, false, false, false, false, EEditorKey::CommitUp, 0},
        {40, false, false, false, false, EEditorKey::CommitDown, 1},
        {38, false, false, false, true, EEditorKey::NotTaken, -1},
        {40, false, false, true, true, EEditorKey::NotTaken, -1},
        {'A', false, false, false, false, EEditorKey::NotTaken, -1},
    };
    for (const Case& c : cases) {
        const EEditorKey action = DecideEditorKey(c.key, c.ctrl, c.shift, c.list, c.multi);
        EXPECT_EQ(action, c.action) << c.key << " ctrl " << c.ctrl << " multi " << c.multi;
        // The move follows from the action alone, so the key and its modifiers are interpreted in
        // one place, DecideEditorKey.
        EXPECT_EQ(EditorKeyMove(action), c.move) << c.key;
    }
}

// Takes an edit along its whole path: bind the cell, create the field for its kind, fill it, let
// the caller type, then hand the resulting text to the model.
class GridEditorTest : public GridTest
{
protected:
    // The editor's text as the grid would store it, committed into the cell.
    bool CommitThroughEditor(int row, int column, const std::function<void(CFieldData&)>& typing, bool typedKey)
    {
        CCellLocator cell;
        if (!model->BindCell(cell, row, column))
            return false;
        // made owns the element and field only points at it, so made has to stay alive until the
        // text is read below.
        std::unique_ptr<CElementData> made = CreateEditorField(cell.GetPropertyConst().GetKind());
        CFieldData* field = made ? made->AsField() : nullptr;
        // A cell whose kind has no editor field, such as an image, ends here with false and
        // nothing is stored.
        if (!field)
            return false;
        // This must run before the typing, since it gives the field its starting text: the cell's
        // own text, or nothing when typedKey is true.
        PrepareTextEditor(*field, cell.GetPropertyConst(), cell.GetText(), typedKey);
        typing(*field);
        // The cell's property takes part once more because the stored text depends on the format,
        // as with the sign of a percentage.
        return model->CommitTypedText(row, column, EditorCommitText(field->GetTextRef(), cell.GetPropertyConst()));
    }
};

TEST_F(GridEditorTest, AnUntouchedEditorStoresNothingAndATypedKeyStartsANewValue)
{
    MakeGrid({"Name"}, {{"Alpha"}});
    // Opened and closed again: no undo step.
    ASSERT_TRUE(CommitThroughEditor(1, 1, [](CFieldData&) {}, false));
    // The commit returned true although no step was recorded, so true means that the text was
    // accepted, not that the cell changed.
    EXPECT_EQ(model->GetUndoManager().GetUndoCount(), 0u);
    EXPECT_EQ(Cell(1, 1), "Alpha");
    // Opened by a key: the value starts empty, the typed text replaces it.
    ASSERT_TRUE(CommitThroughEditor(1, 1, [](CFieldData& field) {
        for (char c : std::string("Beta"))
            field.OnChar(c);
    }, true));
    // The stored text may carry command runs besides the typed letters. StripCommandRuns edits its
    // argument in place, hence the copy.
    std::string plain = Cell(1, 1);
    StripCommandRuns(plain);
    EXPECT_EQ(plain, "Beta");
    // Four typed characters make one step, because the model sees only the finished text.
    EXPECT_EQ(model->GetUndoManager().GetUndoCount(), 1u);
    model->Undo();
    // Compared without stripping: undo has to bring back the exact earlier text.
    EXPECT_EQ(Cell(1, 1), "Alpha");
}

TEST_F(GridEditorTest, APercentageCellEditedAsTwelveIsStoredAsTwelvePercent)
{
    MakeGrid({"Share"}, {{""}});
    CCellProperty percent;
    percent.SetValueType(CVT_NUMBER, true);
    percent.GetValueTypeObject().SetNumberFormat(NF_PERCENTAGE);
    CCellLocator cell;
    ASSERT_TRUE(model->BindCell(cell, 1, 1));
    ASSERT_TRUE(cell.SetProperty(percent, MERGE_ASSIGN));
    // Makes sure the format has reached the cell, otherwise a wrong value below could not be put
    // down to the commit.
    ASSERT_EQ(cell.GetPropertyConst().GetNumberFormat(), NF_PERCENTAGE);
    ASSERT_TRUE(CommitThroughEditor(1, 1, [](CFieldData& field) {
        field.OnChar('1');
        field.OnChar('2');
    }, true));
    // 12 typed is 12 %, not 1200 %.
    double value = 0;
    // Bound anew before reading, because the commit went through a locator of its own.
    ASSERT_TRUE(model->BindCell(cell, 1, 1));
    ASSERT_TRUE(cell.GetPropertyConst().GetNumberValue(value));
    EXPECT_DOUBLE_EQ(value, 0.12);
    // A text that already holds the sign gets no second one.
    EXPECT_EQ(EditorCommitText("5%\x17", cell.GetPropertyConst()), "5%");
}

TEST_F(GridEditorTest, AClickedCellGoesInAfterAnOperatorOrReplacesTheReferenceAtTheCaret)
{
    MakeGrid({"Price", "Count"}, {{"1", "2"}});
    CCellLink link;
    // The link stands for the cell that holds the formula, here B1, and the references in the text
    // are looked up from there.
    model->BindCellLink(1, 2, link);
    const auto references = FindFormulaReferences(link, "=A1+Price*\"B2\"");
    ASSERT_EQ(references.size(), 2u); // the quoted text is no reference
    EXPECT_EQ(references[0].address.row, 1);
    EXPECT_EQ(references[0].address.column, 1);
    // A column caption counts as a reference too. "=A1+" fills offsets 0 to 3, so Price starts at
    // 4.
    EXPECT_EQ(references[1].start, 4u);

    // start and end bound the part of the text to replace, with end exclusive. Equal values mean a
    // pure insertion at that offset.
    struct Case { std::string plain; size_t caret; bool used; size_t start, end; };
    const Case cases[] = {
        {"=A1+", 4, true, 4, 4},    // after an operator: inserted
        {"=A1", 3, true, 1, 3},     // right after a reference: replaced
        {"=SUM(", 5, true, 5, 5},
        {"=A1+B", 2, true, 1, 3},   // inside a reference
        {"=abc", 4, false, 0, 0},   // inside a word
        {"=A1", 0, false, 0, 0},    // at the very start
    };
    for (const Case& c : cases) {
        size_t start = 0, end = 0;
        std::string reference;
        // The clicked cell is row 3, column 27. Column 26 is Z, so 27 continues with AA and the
        // reference reads AA3.
        EXPECT_EQ(PlanCellReference(link, c.plain, c.caret, 3, 27, start, end, reference), c.used) << c.plain;
        if (c.used) {
            EXPECT_EQ(std::make_pair(start, end), std::make_pair(c.start, c.end)) << c.plain;
            EXPECT_EQ(reference, "AA3");
        }
    }
}

TEST_F(GridEditorTest, EachReferenceOfAFormulaTakesItsHighlightColourAndTheRestTheFirstFont)
{
    MakeGrid({"Price", "Count"}, {{"1", "2"}});
    CCellLink link;
    model->BindCellLink(1, 2, link);
    // A bold text font: every part that is no reference keeps it.
    const std::string font = GetFirstFontCommand(ApplyCellFontChange("x", FC_BOLD, 0, ""), false);
    ASSERT_FALSE(font.empty());
    // The references start at offsets 1 (A1), 4 (Price) and 10 (B1); offsets 0 and 3 hold the
    // equals sign and the plus, which are probed below as plain text.
    const std::string plain = "=A1+Price*B1";
    const auto references = FindFormulaReferences(link, plain);
    ASSERT_EQ(references.size(), 3u);
    // Two colours for three references: the third takes the first again.
    const std::string coloured = ColourFormulaReferences(font + plain, references, {12332, 12326});
    // Colouring may only add command runs; once they are stripped, the formula must be the same as
    // before.
    std::string stripped = coloured;
    StripCommandRuns(stripped);
    EXPECT_EQ(stripped, plain);
    // The colour of the font command in force at each plain position.
    const auto colourAt = [&](size_t place) {
        char letter = 0;
        // Counts the plain characters passed so far, so that command runs do not shift the
        // positions.
        size_t seen = 0;
        for (size_t i = 0; i < coloured.size(); ++i) {
            if (coloured[i] == kCmdStart) {
                const size_t close = coloured.find(kCmdEnd, i);
                const std::string command = coloured.substr(i, close - i + 1);
                // Only a command with F as its second character sets the font; other commands
                // leave the current colour as it is.
                if (command.size() > 2 && command[1] == 'F')
                    letter = FontCmdGetColorLetter(command);
                // The loop's own increment then steps over the closing character.
                i = close;
                continue;
            }
            if (seen++ == place)
                return letter;
        }
        return char(0);
    };
    const char first = colourAt(1), second = colourAt(4), third = colourAt(10);
    // The colour letter comes from the low four bits: 12332 & 0xF is 12, which gives M, and 12326
    // & 0xF is 6, which gives G.
    EXPECT_EQ(first, char('A' + (12332 & 0xF)));
    EXPECT_EQ(second, char('A' + (12326 & 0xF)));
    EXPECT_EQ(third, first);
    // The plus at offset 3 follows directly after A1, so this pair also shows that the text font
    // returns when a reference ends.
    EXPECT_NE(colourAt(0), first) << testing::PrintToString(coloured);
    EXPECT_NE(colourAt(3), first) << testing::PrintToString(coloured);
    // The equals sign comes before the first reference, so the text's own font command still
    // leads.
    EXPECT_EQ(GetFirstFontCommand(coloured, false), font);
    // Colouring again changes nothing.
    EXPECT_EQ(ColourFormulaReferences(coloured, references, {12332, 12326}), coloured);
}
