// A topic's children exported as the records of a new database, and a topic changed into a
// form, a database or a grid in its place with undo.

#include <memory>
#include <string>
#include <vector>

#include "database/DatabaseConvert.h"
#include "database/DatabaseFixture.h"
#include "support/ScopedHost.h"
#include "topics/TopicsHost.h"
#include "topics/Undo.h"

namespace {

// Fills the table interface with the real export and the real form constructor, so a conversion
// that goes through the host runs the same code as a direct call.
class CExportHost : public ITopicTables
{
public:
    CElementData* ExportChildrenAsFields(CCollectionData& topic, bool& lost, bool grid) override
    {
        // The leading colons are needed: without them the name would find this method, which would
        // call itself without end.
        return ::ExportChildrenAsFields(topic, lost, grid);
    }
    CElementData* MakeFormFromTopic(CCollectionData& topic) override { return new CFormData(topic); }
};

class TopicExportTest : public DatabaseTest
{
protected:
    CCollectionData* AddTopic(const std::string& caption)
    {
        // Each new topic is appended above the earlier ones, so the first one added to an empty
        // root has index 0.
        CCollectionData* topic = NewTopic(caption);
        EXPECT_GE(root->AppendChild(topic), 0);
        return topic;
    }
    // Children go in above the ones before them: the first added is the lowest, index 0.
    static void AddLowest(CCollectionData* topic, CElementData* child) { EXPECT_GE(topic->AppendChild(child), 0); }
    static CElementData* NewNote(const std::string& caption, const std::string& text)
    {
        CElementData* note = CreateElementOfType(ET_NOTE);
        note->SetCaption(caption);
        note->AsDocument()->SetText(text, false);
        return note;
    }
    static CFormData* NewFilledForm(const std::vector<std::pair<std::string, std::string>>& fields)
    {
        // The form comes back without a parent and belongs to the caller until AddLowest puts it
        // under a topic.
        auto* form = static_cast<CFormData*>(CreateElementOfType(ET_FORM));
        for (const auto& [caption, text] : fields) {
            CElementData* field = CreateElementOfType(ET_TEXT_FIELD);
            EXPECT_GE(field->AsField()->InsertIntoForm(form, caption, 20, 2, -2), 0);
            field->AsDocument()->SetText(text, false);
        }
        return form;
    }
    // Grid column captions, leftmost first.
    static std::vector<std::string> ColumnCaptions(CDatabaseData* db)
    {
        std::vector<std::string> out;
        for (int g = 1; g <= db->GetColumnCount(); ++g)
            out.push_back(db->GetColumn(db->ColumnIndexFromGridColumn(g))->GetCaption());
        return out;
    }
    // The text of a record's cell in the column captioned so, with the end marker dropped.
    static std::string Cell(CDatabaseData* db, const std::string& caption, int record)
    {
        // The search goes by child index, as the place of the column doesn't matter; with equal
        // captions the first one found is used.
        for (int i = 0; i < db->GetColumnCount(); ++i)
            if (CColumnData* column = db->GetColumn(i); column->GetCaption() == caption) {
                std::string text = column->GetCellText(db->GetRecordCellIndex(record));
                // The test for empty must come first, since back() on an empty string is
                // undefined. Only one marker is taken off.
                if (!text.empty() && text.back() == '\x17') text.pop_back();
                return text;
            }
        // The failure is recorded without ending the test, so a missing column can't pass for a
        // cell that is expected to be empty.
        ADD_FAILURE() << "no column " << caption;
        return std::string();
    }
    std::unique_ptr<CDatabaseData> Export(CCollectionData* topic, bool& lost, bool grid = false)
    {
        // Set beforehand, so a false seen afterwards can only have been written by the export.
        lost = true;
        std::unique_ptr<CDatabaseData> db(ExportChildrenAsFields(*topic, lost, grid));
        EXPECT_NE(db, nullptr);
        return db;
    }

    // This must be declared before the member that installs it: members are destroyed in reverse
    // order, so the host is still there when the installation ends.
    CExportHost host;
    CScopedHost<ITopicTables> installed{TopicsHost().tables, &host};
};

} // namespace

TEST_F(TopicExportTest, EachKindOfChildFillsItsRecord)
{
    struct Case {
        const char* name;
        std::string topicCaption;
        // A plain function pointer takes only lambdas without captures, which is why the helpers
        // they call are static.
        void (*fill)(CCollectionData*);
        bool lost;
        std::string caption;
        std::vector<std::string> columns;
        int records;
        // column, record, text
        std::vector<std::tuple<std::string, int, std::string>> cells;
    };
    // Record numbers follow the child indices, so record 0 comes from the child that was added
    // first, the lowest one.
    const std::vector<Case> cases = {
        {"no children", "Empty", [](CCollectionData*) {}, false, "Empty", {}, 0, {}},
        {"notes: caption then text in Field 1", "Notes",
         [](CCollectionData* t) {
             // Caption and text are joined with nothing between them; the space and the colon seen
             // in the results come from the texts themselves.
             AddLowest(t, NewNote("Ann", " likes tea"));
             AddLowest(t, NewNote("Bob", ": coffee"));
         },
         false, "Notes", {"Field 1"}, 2, {{"Field 1", 0, "Ann likes tea"}, {"Field 1", 1, "Bob: coffee"}}},
        {"topic captions split at tabs", "Lines",
         [](CCollectionData* t) {
             // The line with the most tabs decides the number of columns. A tab at the end still
             // opens a field, so "c\t" gives "c" and an empty second cell.
             AddLowest(t, NewTopic("a\tb"));
             AddLowest(t, NewTopic("c\t"));
         },
         false, "Lines", {"Field 1", "Field 2"}, 2, {{"Field 1", 0, "a"}, {"Field 2", 0, "b"}, {"Field 1", 1, "c"}, {"Field 2", 1, ""}}},
        {"forms share columns by caption", "People",
         [](CCollectionData* t) {
             // The second form has its fields the other way round, so matching by position would
             // put "Rome" under "Name".
             AddLowest(t, NewFilledForm({{"Name", "Ann"}, {"City", "Oslo"}}));
             AddLowest(t, NewFilledForm({{"City", "Rome"}, {"Name", "Bob"}}));
         },
         // A field added later is shown above the earlier ones, and its column comes first.
         false, "People", {"City", "Name"}, 2,
         {{"Name", 0, "Ann"}, {"City", 0, "Oslo"}, {"Name", 1, "Bob"}, {"City", 1, "Rome"}}},
        {"an invalid child is counted in the caption", "Mixed",
         [](CCollectionData* t) {
             // The link gets no record, not even an empty one: the note after it becomes record 0.
             AddLowest(t, NewLink("a link"));
             AddLowest(t, NewNote("kept", ""));
         },
         true, "(Excluding 1 invalid items) Mixed", {"Field 1"}, 1, {{"Field 1", 0, "kept"}}},
        {"a topic with children loses them", "Outline",
         [](CCollectionData* t) {
             // The caption "head" still makes a record, but a record has no room for children, so
             // the result reports a loss without counting an invalid item.
             CCollectionData* sub = NewTopic("head");
             sub->AppendChild(NewTopic("hidden"));
             AddLowest(t, sub);
         },
         true, "Outline", {"Field 1"}, 1, {{"Field 1", 0, "head"}}},
        {"an empty caption takes the first child's", "",
         [](CCollectionData* t) {
             // Lending its caption to the database doesn't use the first child up; it is still
             // exported, which makes two records.
             AddLowest(t, NewTopic("first"));
             AddLowest(t, NewTopic("second"));
         },
         false, "first", {"Field 1"}, 2, {{"Field 1", 1, "second"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CCollectionData* topic = AddTopic(c.topicCaption);
        c.fill(topic);
        const int children = topic->GetChildCount(0);
        bool lost = !c.lost;
        std::unique_ptr<CDatabaseData> db = Export(topic, lost);
        ASSERT_NE(db, nullptr);
        EXPECT_EQ(lost, c.lost);
        EXPECT_EQ(db->GetCaption(), c.caption);
        EXPECT_EQ(ColumnCaptions(db.get()), c.columns);
        EXPECT_EQ(db->GetRecordCount(), c.records);
        for (const auto& [column, record, text] : c.cells)
            EXPECT_EQ(Cell(db.get(), column, record), text) << column << " " << record;
        EXPECT_EQ(topic->GetChildCount(0), children) << "the topic keeps its children";
        EXPECT_EQ(db->GetParent(), nullptr);
    }
}

TEST_F(TopicExportTest, TheGridFlagIsTheAskedOne)
{
    CCollectionData* topic = AddTopic("T");
    AddLowest(topic, NewTopic("x"));
    bool lost = false;
    // The temporary owner lives to the end of the whole expression, so the database still exists
    // while its flag is read.
    EXPECT_TRUE(Export(topic, lost, true)->IsGrid());
    EXPECT_FALSE(Export(topic, lost, false)->IsGrid());
}

TEST_F(TopicExportTest, TopicBecomesAFormInItsPlaceAndUndoesBack)
{
    // The topic under test stands in the middle, at index 1, so a form put at either end of the
    // list would be noticed.
    AddTopic("below");
    CCollectionData* topic = AddTopic("Card");
    AddTopic("above");
    AddLowest(topic, NewNote("Name", "Ann"));
    // Taken before the change, since the form replaces the topic and the old pointer is not used
    // again.
    const uint32_t stamp = topic->GetStamp();
    ASSERT_TRUE(topic->CanChangeInto(ET_FORM));
    BeginUndoStep();
    ASSERT_EQ(topic->ChangeInto(ET_FORM, 0), 1);
    EndUndoStep();
    CElementData* made = root->GetChild(1, 1);
    ASSERT_NE(made, nullptr);
    ASSERT_NE(made->AsForm(), nullptr);
    EXPECT_EQ(made->GetTypeCode(), ET_FORM);
    EXPECT_EQ(made->GetCaption(), "Card");
    EXPECT_EQ(made->GetStamp(), stamp);
    // The note's caption has become the caption of a field in the form.
    EXPECT_EQ(Captions(made->AsCollection()), std::vector<std::string>{"Name"});
    EXPECT_EQ(root->GetChildCount(1), 3);

    ASSERT_TRUE(DoUndo());
    // The topic is looked up again by its place; the undo need not bring back the same object.
    CElementData* back = root->GetChild(1, 1);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetTypeCode(), ET_TOPIC);
    EXPECT_EQ(back->GetCaption(), "Card");
    EXPECT_EQ(back->GetStamp(), stamp);
    EXPECT_EQ(root->GetChildCount(1), 3);
}

TEST_F(TopicExportTest, TopicBecomesADatabaseOrGridAndUndoesBack)
{
    // Both rounds work on the same root. The topic restored by the first round is still there in
    // the second, so index and count are taken anew each time.
    for (const int target : {int(ET_DATABASE), int(ET_GRID)}) {
        SCOPED_TRACE(target);
        CCollectionData* topic = AddTopic("Rows");
        AddLowest(topic, NewTopic("a\tb"));
        const int index = root->IndexOf(topic, 1);
        const int count = root->GetChildCount(1);
        const uint32_t stamp = topic->GetStamp();
        ASSERT_TRUE(topic->CanChangeInto(target));
        BeginUndoStep();
        ASSERT_EQ(topic->ChangeInto(target, 0), 1);
        EndUndoStep();
        CDatabaseData* db = root->GetChild(index, 1)->AsDatabase();
        ASSERT_NE(db, nullptr);
        // A grid is a database with its grid flag set, so AsDatabase answers for both targets.
        EXPECT_EQ(db->IsGrid(), target == ET_GRID);
        EXPECT_EQ(db->GetStamp(), stamp);
        EXPECT_EQ(Cell(db, "Field 2", 0), "b");
        EXPECT_EQ(root->GetChildCount(1), count) << "the topic is gone";

        ASSERT_TRUE(DoUndo());
        CElementData* back = root->GetChild(index, 1);
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(back->GetTypeCode(), ET_TOPIC);
        EXPECT_EQ(back->GetCaption(), "Rows");
        EXPECT_EQ(root->GetChildCount(1), count);
    }
}

TEST_F(TopicExportTest, LostDataKeepsTheTopicBesideTheDatabase)
{
    CCollectionData* topic = AddTopic("Outline");
    CCollectionData* sub = NewTopic("head");
    // One grandchild is enough to make the export report a loss, and with a loss the topic may not
    // be replaced, or "deep" would be gone.
    sub->AppendChild(NewTopic("deep"));
    AddLowest(topic, sub);
    BeginUndoStep();
    ASSERT_EQ(topic->ChangeInto(ET_DATABASE, 0), 1);
    EndUndoStep();
    ASSERT_EQ(root->GetChildCount(1), 2);
    // The database goes in at the topic's old index, 0, and pushes the topic up to 1.
    CDatabaseData* db = root->GetChild(0, 1)->AsDatabase();
    ASSERT_NE(db, nullptr);
    EXPECT_EQ(root->GetChild(1, 1), topic) << "the topic stays above its database";
    EXPECT_EQ(Captions(sub), std::vector<std::string>{"deep"});

    ASSERT_TRUE(DoUndo());
    ASSERT_EQ(root->GetChildCount(1), 1);
    // The same pointer is right here, because the topic never left the tree; the undo only takes
    // the database away.
    EXPECT_EQ(root->GetChild(0, 1), topic);
}

TEST_F(TopicExportTest, ATextFormNoteBecomesAFormFirstAndOneUndoPutsAllBack)
{
    CCollectionData* topic = AddTopic("Contacts");
    // A label in front of brackets names a field and the bracketed text is its value, so this note
    // yields the columns "Name" and "Town". The flag set below is what marks it as a text form.
    CElementData* formNote = NewNote("card", "Name [Ann] Town [Oslo]");
    formNote->AsDocument()->SetDocFlags(formNote->AsDocument()->GetDocFlags() | DOCF_TEXT_FORMS);
    AddLowest(topic, formNote);
    // Read back from the note and not taken from the literal, so the check after the undo compares
    // stored text with stored text.
    const std::string formNoteText = formNote->AsDocument()->GetTextRef();
    const int steps = GetUndoStepCount();

    // No undo step is opened here, unlike in the tests above: the change has to open its own and
    // take the note's conversion into it.
    ASSERT_EQ(topic->ChangeInto(ET_DATABASE, 0), 1);
    CDatabaseData* db = root->GetChild(0, 1)->AsDatabase();
    ASSERT_NE(db, nullptr);
    EXPECT_EQ(ColumnCaptions(db), (std::vector<std::string>{"Name", "Town"}));
    EXPECT_EQ(Cell(db, "Name", 0), "Ann");
    EXPECT_EQ(Cell(db, "Town", 0), "Oslo");
    EXPECT_EQ(GetUndoStepCount(), steps + 1) << "the note's change and the topic's are one step";

    ASSERT_TRUE(DoUndo());
    ASSERT_EQ(root->GetChild(0, 1), topic);
    ASSERT_EQ(topic->GetChildCount(1), 1);
    // Fetched anew from the topic, because the note had turned into a form in the meantime.
    CElementData* back = topic->GetChild(0, 1);
    EXPECT_EQ(back->GetTypeCode(), ET_NOTE);
    EXPECT_EQ(back->GetCaption(), "card");
    EXPECT_EQ(back->AsDocument()->GetTextRef(), formNoteText);
    EXPECT_EQ(GetUndoStepCount(), steps);
}
