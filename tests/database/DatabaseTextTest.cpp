/*
 * Checks how a table of records turns into text, into delimited lines and into other elements. The
 * tests put databases under root, fill their columns from lists of texts, run a call and compare
 * the outcome with literal values. The two tests that replace the database first keep its index in
 * root and its serialized bytes, convert it, look at what now stands at that index, then undo and
 * compare the bytes again. After a conversion or an undo the element is fetched again by index,
 * because the earlier pointer need not be the one in the tree.
 */
#include <memory>
#include <string>
#include <vector>

#include "database/DatabaseFixture.h"
#include "support/RecordBytes.h"
#include "topics/Undo.h"

namespace {

class DatabaseTextTest : public DatabaseTest
{
protected:
    // Two records with the awkward cells: a tab inside a name and an empty town. The last argument
    // of Fill is the grid column, and the texts go in from the top record down.
    CDatabaseData* Clients()
    {
        CDatabaseData* db = AddDatabase({"Name", "Town"});
        db->SetCaption("Clients::<Name>");
        Fill(db, {"Ann Lee", "Bob\tStone"}, 1);
        Fill(db, {"Leeds", ""}, 2);
        return db;
    }
};

TEST_F(DatabaseTextTest, TextFormIsTheCaptionLineAndOneLinePerRecord)
{
    CDatabaseData* db = Clients();
    std::unique_ptr<CElementData> text(db->BuildTextForm());
    ASSERT_NE(text, nullptr);
    ASSERT_NE(text->AsDocument(), nullptr) << "one note when it fits";
    EXPECT_EQ(text->GetCaption(), "Clients");
    // Captions are quoted and cells are not. Bob's tab stays as it is here, and his empty town
    // still leaves its comma.
    EXPECT_EQ(TextOf(text.get()), "\"Name\",\"Town\"\rAnn Lee,Leeds\rBob\tStone,\r");

    // Past 102,400 characters the lines go on in a second note of a topic.
    CDatabaseData* big = AddDatabase({"A"});
    // The caption line takes 4 characters and a record 40,001, so two records reach 80,006 and the
    // third would make 120,007. That record moves whole into the second note.
    Fill(big, std::vector<std::string>(3, std::string(40000, 'x')));
    std::unique_ptr<CElementData> split(big->BuildTextForm());
    ASSERT_NE(split, nullptr);
    CCollectionData* topic = split->AsCollection();
    ASSERT_NE(topic, nullptr);
    ASSERT_EQ(topic->GetChildCount(), 2);
    // Children run from the bottom up, so child 1 is the first note and child 0 the one that
    // follows it, without a second caption line.
    EXPECT_EQ(TextOf(topic->GetChildAt(1)), "\"A\"\r" + std::string(40000, 'x') + "\r" + std::string(40000, 'x') + "\r");
    EXPECT_EQ(TextOf(topic->GetChildAt(0)), std::string(40000, 'x') + "\r");
}

// A line of blanks alone (one empty field, a field of blanks) reads back as no field at all: the
// first line quotes its first field, so that a table of blanks still reads as a table.
TEST_F(DatabaseTextTest, DelimitedTextOfBlanksKeepsAFieldOnItsFirstLine)
{
    CDatabaseData* blank = AddDatabase({""});
    Fill(blank, {"", ""});
    std::string out;
    ASSERT_TRUE(blank->ExportDelimited(out, ';', true, true));
    EXPECT_EQ(out, "\"\"\r\n\r\n\r\n");
    out.clear();
    ASSERT_TRUE(blank->ExportDelimited(out, '\t', false, true));
    // Without the captions the first record is the first line, so it gets the quotes and the
    // second one stays bare.
    EXPECT_EQ(out, "\"\"\r\n\r\n");

    CDatabaseData* blanks = AddDatabase({"  "});
    out.clear();
    ASSERT_TRUE(blanks->ExportDelimited(out, ';', true, true));
    EXPECT_EQ(out, "\"  \"\r\n");
    // Blanks as the delimiter: two empty captions are one blank.
    CDatabaseData* two = AddDatabase({"", ""});
    out.clear();
    ASSERT_TRUE(two->ExportDelimited(out, ' ', true, true));
    EXPECT_EQ(out, "\"\" \r\n");

    CDatabaseData* named = AddDatabase({"A"});
    Fill(named, {"", "x"});
    out.clear();
    ASSERT_TRUE(named->ExportDelimited(out, ';', true, true));
    // The caption A already fills the first line, so nothing is quoted and the empty record below
    // it stays an empty line.
    EXPECT_EQ(out, "A\r\n\r\nx\r\n");
}

TEST_F(DatabaseTextTest, ConversionsReplaceTheDatabaseAndUndoToTheSameBytes)
{
    struct Case {
        int type;
        int typeCode;
        std::string caption;
    };
    // The type asked for and the resulting type code can differ: 50 gives an ET_TOPIC.
    const Case cases[] = {{ET_NOTE, ET_NOTE, "Clients"}, {50, ET_TOPIC, "Clients"}};
    for (const Case& c : cases) {
        CDatabaseData* db = Clients();
        const int index = root->IndexOfChild(db);
        const uint32_t stamp = db->GetStamp();
        db->MakeCurrent(false, false, 0);
        // Taken after MakeCurrent, so that whatever it changes belongs to the state undo must
        // bring back.
        const std::vector<BYTE> before = WriteRecordBytes(*db, ']');
        ASSERT_EQ(db->ConvertInto(c.type, 0), 1) << c.type;
        CElementData* made = root->GetChildAt(index);
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(made->GetTypeCode(), c.typeCode);
        EXPECT_EQ(made->GetStampRaw(), stamp) << "the stamp goes over";
        EXPECT_EQ(made->GetCaption(), c.caption);
        if (c.type == 50) {
            CCollectionData* grid = made->AsCollection();
            ASSERT_EQ(grid->GetChildCount(), 3);
            std::vector<std::string> lines;
            // Counting down reads the rows from the top, captions first. A tab separates the cells
            // of a row, so the one inside Bob's name has become a blank.
            for (int i = grid->GetChildCount() - 1; i >= 0; --i)
                lines.push_back(grid->GetChildAt(i)->GetCaption());
            EXPECT_EQ(lines, (std::vector<std::string>{"Name\tTown", "Ann Lee\tLeeds", "Bob Stone\t"}));
        }
        ASSERT_TRUE(DoUndo());
        CDatabaseData* back = root->GetChildAt(index)->AsDatabase();
        ASSERT_NE(back, nullptr) << c.type;
        EXPECT_EQ(WriteRecordBytes(*back, ']'), before) << c.type;
    }
}

// A single text column two units high gives topics, a taller one notes, two columns record
// forms; to a topic and to a form alike, grid row 1 on top, undone to the stored bytes.
TEST_F(DatabaseTextTest, ConversionToATopicMakesOneItemPerRecord)
{
    struct Case {
        int type;
        int columns;
        LONG height;
        int itemType;
        std::vector<std::string> captions;
    };
    const Case cases[] = {
        {ET_TOPIC, 1, 2, ET_TOPIC, {"Ann Lee", "Bob Stone"}},
        {ET_FORM, 1, 2, ET_TOPIC, {"Ann Lee", "Bob Stone"}},
        {ET_TOPIC, 1, 6, ET_NOTE, {"", ""}},
        {ET_TOPIC, 2, 2, ET_FORM, {"Clients::<Name>", "Clients::<Name>"}},
    };
    for (const Case& c : cases) {
        CDatabaseData* db = c.columns == 2 ? Clients() : AddDatabase({"Name"});
        if (c.columns == 1) {
            db->SetCaption("Clients");
            // The line break tells the item types apart: a topic's caption turns it into a blank,
            // a note keeps it in its text.
            Fill(db, {"Ann\rLee", "Bob Stone"});
            db->GetColumn(0)->SetRectRaw(RECT{0, 0, 20, c.height});
        }
        // The mark is set before the bytes are saved, so undo has to restore it as well.
        db->GetRecord(db->RecordIndexFromGridRow(1, true))->SetTodo(true);
        db->MakeCurrent(false, false, 0);
        const int index = root->IndexOfChild(db);
        const uint32_t stamp = db->GetStamp();
        const std::vector<BYTE> before = WriteRecordBytes(*db, ']');
        ASSERT_EQ(db->ConvertInto(c.type, 0), 1);
        CCollectionData* topic = root->GetChildAt(index)->AsCollection();
        ASSERT_NE(topic, nullptr);
        EXPECT_EQ(topic->GetTypeCode(), ET_TOPIC);
        EXPECT_EQ(topic->GetStampRaw(), stamp);
        EXPECT_EQ(topic->GetCaption(), "Clients");
        ASSERT_EQ(topic->GetChildCount(), 2);
        CElementData* first = topic->GetChildAt(1);
        // The top item is child 1 and pairs with captions[0]; child 0 pairs with captions[1].
        for (int i = 1; i >= 0; --i) {
            CElementData* item = topic->GetChildAt(i);
            EXPECT_EQ(item->GetTypeCode(), c.itemType) << c.type << " " << c.columns << " " << c.height;
            EXPECT_EQ(item->GetCaption(), c.captions[size_t(1 - i)]);
        }
        EXPECT_TRUE(first->HasAttr(Attr::Todo)) << "the record's own marks go over";
        if (c.itemType == ET_NOTE)
            EXPECT_EQ(TextOf(first), "Ann\rLee");
        if (c.itemType == ET_FORM)
            EXPECT_EQ(first->AsCollection()->GetChildCount(), 2);
        ASSERT_TRUE(DoUndo());
        CDatabaseData* back = root->GetChildAt(index)->AsDatabase();
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(WriteRecordBytes(*back, ']'), before);
        root->RemoveChild(back, true);
    }
}

TEST_F(DatabaseTextTest, GridSwitchAddsAFieldToAnEmptyDatabase)
{
    CDatabaseData* db = AddDatabase({});
    // The grid switch works on the same object, so db stays valid, unlike after the conversions
    // above.
    EXPECT_EQ(db->ConvertInto(ET_GRID, 0), 1);
    EXPECT_TRUE(db->IsGrid());
    ASSERT_EQ(db->GetColumnCount(), 1);
    EXPECT_EQ(db->GetColumn(0)->GetCaption(), "Field 1");
    // Switching back does not take the added field away again.
    EXPECT_EQ(db->ConvertInto(ET_DATABASE, 0), 1);
    EXPECT_FALSE(db->IsGrid());
    EXPECT_EQ(db->GetColumnCount(), 1);
}

} // namespace
