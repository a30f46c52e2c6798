// A note holding a comma-separated table changed into a database or a grid in its place, with
// undo, the refusals that keep the note, and what a written and read tree keeps.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "database/DatabaseFixture.h"
#include "document/DocumentHost.h"
#include "forms/HtmlField.h"
#include "grid/GridInstall.h"
#include "support/ScopedHost.h"
#include "support/TestMessageHost.h"
#include "topics/Undo.h"

namespace {

// Gives each test a note between two topics and records message texts instead of showing them.
// ChangeInto also returns 1 when it refuses, so the tests judge by the tree, the recorded messages
// and the undo counts.
class NoteIntoDatabaseTest : public DatabaseTest
{
protected:
    void SetUp() override
    {
        // The base class goes first because the lines below already use its root.
        DatabaseTest::SetUp();
        // Answers every message with OK and keeps its text, so a test can require one message or
        // none.
        messages.showMessage = [this](const std::string& text, unsigned) {
            shown.push_back(text);
            return Msg::IdOk;
        };
        root->AppendChild(NewTopic("below"));
        note = new CDocData;
        note->SetCaption("People");
        root->AppendChild(note);
        // Child 0 is the bottom of the outline, so appending last puts "above" on top and leaves
        // the note at index 1, where the tests look for its replacement.
        root->AppendChild(NewTopic("above"));
        stamp = note->GetStamp();
    }
    // Adds the end marker, so texts in the tests are written without it.
    void SetNoteText(const std::string& text) { note->SetText(text + kEndMarker, false); }
    // Grid column captions, leftmost first.
    static std::vector<std::string> ColumnCaptions(CDatabaseData* db)
    {
        std::vector<std::string> out;
        // Grid columns count from 1 and may be stored in another order, so each position is mapped
        // to its column index first.
        for (int g = 1; g <= db->GetColumnCount(); ++g)
            out.push_back(db->GetColumn(db->ColumnIndexFromGridColumn(g))->GetCaption());
        return out;
    }
    // Each record's cells in grid order, top row first, joined by '|'.
    static std::vector<std::string> Records(CDatabaseData* db)
    {
        std::vector<std::string> out;
        for (int row = 1; row <= db->GetRecordCount(); ++row) {
            const int r = db->RecordIndexFromGridRow(row, true);
            std::string line;
            for (int g = 1; g <= db->GetColumnCount(); ++g) {
                std::string text = db->GetColumn(db->ColumnIndexFromGridColumn(g))->GetCellText(db->GetRecordCellIndex(r));
                // The marker is dropped so that expected values can be plain. The empty check must
                // come first, since back() on an empty string is undefined.
                if (!text.empty() && text.back() == kEndMarker)
                    text.pop_back();
                line += (g > 1 ? "|" : "") + text;
            }
            out.push_back(line);
        }
        return out;
    }

    // Set up as a member, so the table conversions are in place before SetUp and the test body
    // run.
    CScopedHost<INoteConversions> conversions{DocumentHost().conversions, &GetTableNoteConversions()};
    CTestMessageHost messages;
    std::vector<std::string> shown;
    CDocData* note = nullptr;
    uint32_t stamp = 0;
};

} // namespace

TEST_F(NoteIntoDatabaseTest, ACommaTableBecomesADatabaseOrGridAndUndoesBack)
{
    for (const int target : {int(ET_DATABASE), int(ET_GRID)}) {
        SCOPED_TRACE(target);
        // The quotes keep the comma of "Lee, Jr" inside one cell, and the final line end does not
        // add an empty record, so two records follow the captions.
        SetNoteText("Name,Town\rAnn,Oslo\r\"Lee, Jr\",Rome\r");
        // A copy, because the note is replaced before the text is compared again.
        const std::string text = note->GetTextRef();
        ASSERT_TRUE(note->CanChangeInto(target));
        ASSERT_EQ(note->ChangeInto(target, 0), 1);
        CDatabaseData* db = root->GetChild(1, 1)->AsDatabase();
        ASSERT_NE(db, nullptr);
        EXPECT_EQ(db->IsGrid(), target == ET_GRID);
        EXPECT_EQ(db->GetCaption(), "People");
        // The database takes over the note's stamp as well as its caption and place.
        EXPECT_EQ(db->GetStamp(), stamp);
        EXPECT_EQ(ColumnCaptions(db), (std::vector<std::string>{"Name", "Town"}));
        EXPECT_EQ(Records(db), (std::vector<std::string>{"Ann|Oslo", "Lee, Jr|Rome"}));
        for (int i = 0; i < db->GetColumnCount(); ++i)
            EXPECT_EQ(db->GetColumn(i)->GetKind(), FK_TEXT) << i;
        EXPECT_EQ(root->GetChildCount(1), 3);
        // The step has this name for both targets, the grid included.
        EXPECT_EQ(GetUndoStepName(), "Change into Database");
        EXPECT_TRUE(shown.empty());

        ASSERT_TRUE(DoUndo());
        // Undo puts back the same object and not a copy, which is also why the next turn of the
        // loop can go on using note.
        ASSERT_EQ(root->GetChild(1, 1), note);
        EXPECT_EQ(note->GetTextRef(), text);
        EXPECT_EQ(Captions(root), (std::vector<std::string>{"below", "People", "above"}));
    }
}

TEST_F(NoteIntoDatabaseTest, ANoteWithoutATableStaysWithTheMessage)
{
    for (const char* text : {"", "\r\r"}) {
        SCOPED_TRACE(testing::PrintToString(text));
        // The list keeps growing across the loop, so it is emptied before each text.
        shown.clear();
        SetNoteText(text);
        // Taken after the text is set, so that only records made by ChangeInto would show.
        const int records = GetUndoRecordCount();
        EXPECT_EQ(note->ChangeInto(ET_GRID, 0), 1);
        EXPECT_EQ(shown, std::vector<std::string>{"Could not find table."});
        EXPECT_EQ(root->GetChild(1, 1), note);
        EXPECT_EQ(GetUndoRecordCount(), records);
    }
}

TEST_F(NoteIntoDatabaseTest, TheTableIsKeptWhenTheTreeIsWrittenAndRead)
{
    // The last line has no line end here and must still become a record.
    SetNoteText("a,b,c\r1,2,3\r4,5,6");
    ASSERT_EQ(note->ChangeInto(ET_GRID, 0), 1);
    ClearUndoList();
    // The checks below use only the tree that was read back, so they cannot pass on values left in
    // the original.
    std::unique_ptr<CElementData> copy(Read(Write(root, 93), 93));
    ASSERT_NE(copy, nullptr);
    CDatabaseData* db = copy->AsCollection()->GetChild(1, 1)->AsDatabase();
    ASSERT_NE(db, nullptr);
    EXPECT_TRUE(db->IsGrid());
    EXPECT_EQ(ColumnCaptions(db), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(Records(db), (std::vector<std::string>{"1|2|3", "4|5|6"}));
}

TEST_F(NoteIntoDatabaseTest, AnHtmlFieldBecomesAGridOfItsLinesAndOneUndoBringsItBack)
{
    CFormData* form = AddForm("Page");
    auto* field = new CHTMLField;
    field->SetCaption("People");
    // Each paragraph becomes one line of the table: "Name,Town" gives the captions and "Ann,Oslo"
    // the only record.
    const std::string page = "<html><body><p>Name,Town</p><p>Ann,Oslo</p></body></html>";
    field->SetHtml(page);
    ASSERT_GE(form->AppendChild(field), 0);
    const uint32_t fieldStamp = field->GetStamp();
    // Counted once the form is ready. The change passes through a note on its way to the grid, and
    // that detour must not add a second step.
    const int steps = GetUndoStepCount();

    ASSERT_TRUE(field->CanChangeInto(ET_GRID));
    ASSERT_EQ(field->ChangeInto(ET_GRID, 0), 1);
    ASSERT_EQ(form->GetChildCount(), 1);
    CDatabaseData* db = form->GetChildAt(0)->AsDatabase();
    ASSERT_NE(db, nullptr);
    EXPECT_TRUE(db->IsGrid());
    EXPECT_EQ(db->GetCaption(), "People");
    EXPECT_EQ(db->GetStamp(), fieldStamp);
    EXPECT_EQ(ColumnCaptions(db), (std::vector<std::string>{"Name", "Town"}));
    EXPECT_EQ(Records(db), (std::vector<std::string>{"Ann|Oslo"}));
    EXPECT_EQ(GetUndoStepCount(), steps + 1);

    ASSERT_TRUE(DoUndo());
    ASSERT_EQ(form->GetChildCount(), 1);
    // The same field object returns, with its HTML unchanged.
    ASSERT_EQ(form->GetChildAt(0), field);
    EXPECT_EQ(field->GetHtml(), page);
}

TEST_F(NoteIntoDatabaseTest, AnHtmlFieldWithoutATableStaysAnHtmlField)
{
    CFormData* form = AddForm("Page");
    auto* field = new CHTMLField;
    field->SetHtml("<html><body></body></html>");
    ASSERT_GE(form->AppendChild(field), 0);
    // A refused change must leave no undo record, not even for the note made in between.
    const int records = GetUndoRecordCount();

    EXPECT_EQ(field->ChangeInto(ET_GRID, 0), 1);
    EXPECT_EQ(shown, std::vector<std::string>{"Could not find table."});
    ASSERT_EQ(form->GetChildCount(), 1);
    EXPECT_EQ(form->GetChildAt(0), field) << "not the note made on the way";
    EXPECT_EQ(GetUndoRecordCount(), records);
}
