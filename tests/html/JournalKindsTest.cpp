// The power-loss journal over every kind of item: a change made after the last save, then a
// note typed into after it, survives a kill and comes back in the order it was made.
#include <gtest/gtest.h>

#include <functional>

#include "attachments/Attachment.h"
#include "attachments/AttachmentData.h"
#include "calendar/CalData.h"
#include "calendar/CalDataTask.h"
#include "database/ColumnData.h"
#include "database/DatabaseData.h"
#include "database/RecordData.h"
#include "datafiles/JournalFixture.h"
#include "document/DocAttachments.h"
#include "document/DocData.h"
#include "document/DocUndo.h"
#include "forms/FieldData.h"
#include "forms/FormData.h"
#include "foundation/DateUtil.h"
#include "topics/ElementFactory.h"

using namespace journal_test;

namespace {

// The static readers turn an item's content into one string, so that the state before a change,
// after it and after a replay can be compared directly. Apart from Tree they accept null, because
// a lookup by caption finds nothing once an item is renamed, moved or deleted.
class JournalKindsTest : public DataFolderTest
{
protected:
    void SetUp() override
    {
        // The base set-up runs first, then the kinds are registered, before a test body runs:
        // MakeKindsFile asks CreateElementOfType for its database, form and attachment items.
        DataFolderTest::SetUp();
        RegisterDocumentModel();
        RegisterCalendars();
        RegisterForms();
        RegisterDatabases();
        RegisterAttachments();
        RegisterAttachmentItems();
    }
    void TearDown() override
    {
        // The operations sit in a shared slot that outlives the test, so a default-constructed set
        // is put back before the base class tears down.
        UndoAttachmentOps() = CUndoAttachmentOps();
        DocumentHost().attachments.Uninstall();
        DataFolderTest::TearDown();
    }

    static CDocData* Note(const char* caption, const char* text)
    {
        auto* note = new CDocData;
        note->SetCaption(caption);
        note->SetText(text, false);
        return note;
    }
    // Looks at direct children only and returns the first one with the caption. Null, an item that
    // is no collection and an unknown caption all give null, so calls can be nested without
    // checks. Tasks below a calendar's day topics lie deeper and are fetched with Find.
    static CElementData* Child(CElementData* in, const std::string& caption)
    {
        CCollectionData* topic = in ? in->AsCollection() : nullptr;
        for (int i = 0; topic && i < topic->GetChildCount(); ++i)
            if (topic->GetChildAt(i)->GetCaption() == caption)
                return topic->GetChildAt(i);
        return nullptr;
    }
    // The tree's captions, without the day topics that a calendar makes of its tasks.
    static std::string Tree(CElementData* in, int depth = 0)
    {
        std::string out;
        CCollectionData* topic = in->AsCollection();
        // A calendar's own caption is still written, by the call for its parent; only its children
        // are left out. Each level adds one space, so a note Later inside Topic gives "Topic",
        // then " Later" on the next line.
        for (int i = 0; topic && !in->AsCalendar() && i < topic->GetChildCount(); ++i) {
            CElementData* child = topic->GetChildAt(i);
            out += std::string(size_t(depth), ' ') + child->GetCaption() + "\n" + Tree(child, depth + 1);
        }
        return out;
    }
    static std::string Tasks(CElementData* item)
    {
        CCalendarData* calendar = item ? item->AsCalendar() : nullptr;
        std::string out;
        // An item that is no calendar takes the empty list and gives an empty string. The
        // range-for keeps a temporary list alive until the loop ends.
        for (const CTask* task : calendar ? calendar->GetTaskList().Tasks() : std::list<CTask*>{})
            out += task->GetText() + ";";
        return out;
    }
    // Reads column by column, not record by record: the file from MakeKindsFile gives "Ann;Oslo;",
    // and with a second record both names come before the first city.
    static std::string Cells(CElementData* item)
    {
        CDatabaseData* database = item ? item->AsDatabase() : nullptr;
        std::string out;
        for (int c = 0; database && c < database->GetChildCount(); ++c) {
            CColumnData* column = database->GetColumn(c);
            // A record's number is not used as a cell index directly; GetRecordCellIndex
            // translates it, here and wherever the tests set a cell.
            for (int r = 0; column && r < database->GetRecordCount(); ++r)
                out += column->GetCellText(database->GetRecordCellIndex(r)) + ";";
        }
        return out;
    }
    static std::string FieldTexts(CElementData* item)
    {
        CCollectionData* form = item ? item->AsCollection() : nullptr;
        std::string out;
        for (int i = 0; form && i < form->GetChildCount(); ++i)
            if (CDocData* field = form->GetChildAt(i)->AsDocument()) {
                std::string text = field->GetTextRef();
                // One trailing \x17 is dropped, so a field set to "filled\x17" reads as
                // "Field=filled;" and compares equal whether or not the character is there.
                if (!text.empty() && text.back() == '\x17')
                    text.pop_back();
                out += field->GetCaption() + "=" + text + ";";
            }
        return out;
    }
    // Gives file name and content, such as "old.txt:old bytes". An attachment whose bytes are not
    // at hand reads "no bytes", which keeps it apart from an absent item, whose result is empty.
    static std::string Attached(CElementData* item)
    {
        std::string out;
        if (CAttachmentData* attachment = item ? item->AsAttachment() : nullptr)
            if (CSelectorFileAttachment* file = attachment->GetAttachment())
                out = file->GetFileName() + ":" + (file->GetBytes() ? *file->GetBytes() : std::string("no bytes"));
        return out;
    }

    // A saved file holding a note, a topic, a calendar with one task, a database of one column
    // and one record, a form with one field and an attachment item.
    std::unique_ptr<CFileData> MakeKindsFile(const char* name)
    {
        auto file = std::make_unique<CFileData>();
        file->SetCaption("Kinds");
        EXPECT_EQ(file->CreateNew(true, name), 0);
        file->AppendChild(Note("Log", "first"));
        file->AppendChild(Topic("Topic"));
        auto* calendar = new CCalendarData;
        calendar->SetCaption("Cal");
        calendar->GetTaskList().InsertSorted(Task("saved task", 2));
        file->AppendChild(calendar);
        auto* database = static_cast<CDatabaseData*>(CreateElementOfType(ET_DATABASE));
        database->SetCaption("Db");
        file->AppendChild(database);
        // The database gets two columns, Name and City, so that a case can delete one and still
        // have cells to compare.
        EXPECT_NE(database->AddColumn(FK_TEXT, "Name", false), nullptr);
        EXPECT_NE(database->AddColumn(FK_TEXT, "City", false), nullptr);
        // The record has to exist before its cells are filled, because GetRecordCellIndex(0)
        // refers to it.
        database->AddRecords(1, false);
        database->GetColumn(0)->SetCellText(database->GetRecordCellIndex(0), "Ann");
        database->GetColumn(1)->SetCellText(database->GetRecordCellIndex(0), "Oslo");
        auto* form = static_cast<CFormData*>(CreateElementOfType(ET_FORM));
        form->SetCaption("Form");
        file->AppendChild(form);
        EXPECT_NE(form->NewStringField(false, "Field"), nullptr);
        file->AppendChild(AttachmentItem("Old", "old.txt", "old bytes"));
        file->SetModified(false);
        EXPECT_EQ(file->Save(true), 0);
        // The changes come after a load, as in the program.
        file.reset();
        // The first tree is gone by now, and with it the calendar, database and form pointers
        // above. Callers get a new tree and look its items up by caption.
        return Load(name);
    }
    // Tasks differ only in text and day, and the day decides the order in the list: "saved task"
    // on day 2 comes before "new task" on day 5.
    static CTask* Task(const char* text, int day)
    {
        auto* task = new CTask(CTime(2026, 3, day, 9, 0, 0), CTime(2026, 3, day, 10, 0, 0));
        task->SetText(text);
        return task;
    }
    static CAttachmentData* AttachmentItem(const char* caption, const char* fileName, const std::string& bytes)
    {
        auto* item = static_cast<CAttachmentData*>(CreateElementOfType(ET_ATTACHMENT));
        item->SetCaption(caption);
        // The path is made up and the content comes from the string in memory. Attached later
        // shows only the file name and the bytes, not the folder.
        EXPECT_TRUE(item->AttachFileFromPath(std::string("/somewhere/") + fileName, bytes.data(), bytes.size()));
        return item;
    }
};

// Each case starts from a newly built file and is looked at four times: before the change, after
// it, after the crash and reload, and after a further save and reload. A new kind of change needs
// only an entry in the table.
TEST_F(JournalKindsTest, EveryKindOfChangeAfterTheLastSaveComesBackAfterAKill)
{
    struct Case {
        const char* name;
        // Both functions take the file and find their items by caption, so no pointer is carried
        // from one loaded tree to the next.
        std::function<void(CFileData*)> change;
        std::function<std::string(CFileData*)> look; // what the change shows in the tree
    };
    // Turns a reader of one item into a reader of the whole file. The caption is looked up at each
    // call, so an item that appears only through the change, such as "New", gives null before it.
    // The captures are copies because the returned function outlives this call.
    const auto look = [](const char* caption, auto what) {
        return [caption, what](CFileData* file) { return what(Child(file, caption)); };
    };
    const std::vector<Case> cases = {
        {"note typed", [](CFileData* f) { Child(f, "Log")->AsDocument()->SetText("changed", false); },
         look("Log", [](CElementData* e) { return e ? e->AsDocument()->GetTextRef() : "none"; })},
        {"topic renamed", [](CFileData* f) { Child(f, "Topic")->SetCaption("Renamed"); },
         [](CFileData* f) { return std::string(Child(f, "Renamed") ? "renamed" : "old name"); }},
        {"tickler set on a note",
         [](CFileData* f) {
             const CTime due(2026, 4, 1, 8, 0, 0);
             Child(f, "Log")->SetTicklerTime(&due);
         },
         look("Log", [](CElementData* e) {
             // The time is compared as the number GetTime gives; a note without a tickler reads
             // "none".
             CTime due;
             return e && e->GetTicklerTime(due) ? std::to_string(due.GetTime()) : "none";
         })},
        {"background colour of a topic",
         [](CFileData* f) { Child(f, "Topic")->SetBackgroundColor(5); },
         look("Topic", [](CElementData* e) { return std::to_string(e ? e->GetBackgroundColor() : -1); })},
        {"calendar renamed", [](CFileData* f) { Child(f, "Cal")->SetCaption("Diary"); },
         [](CFileData* f) { return Child(f, "Diary") ? Tasks(Child(f, "Diary")) : "old name"; }},
        {"task added to the calendar",
         [](CFileData* f) { Child(f, "Cal")->AsCalendar()->AddTask(Task("new task", 5), false); },
         look("Cal", Tasks)},
        {"task item renamed in the calendar's tree",
         [](CFileData* f) { Find(Child(f, "Cal"), "saved task")->SetCaption("renamed task"); },
         look("Cal", Tasks)},
        {"task of the calendar changed",
         [](CFileData* f) {
             CCalendarData* calendar = Child(f, "Cal")->AsCalendar();
             // The edit is made on a copy, so the stored task stays as it was until ReplaceTask
             // exchanges the content. That call is the change under test.
             CTask changed(*calendar->GetTaskList().Tasks().front());
             changed.SetText("moved task");
             calendar->ReplaceTask(calendar->GetTaskList().Tasks().front(), &changed, false, true);
         },
         look("Cal", Tasks)},
        {"database cell set",
         [](CFileData* f) {
             CDatabaseData* database = Child(f, "Db")->AsDatabase();
             database->GetColumn(0)->SetCellText(database->GetRecordCellIndex(0), "Bob");
         },
         look("Db", Cells)},
        {"database record added",
         [](CFileData* f) {
             CDatabaseData* database = Child(f, "Db")->AsDatabase();
             database->AddRecords(1, false);
             // Index 1 is the record just added, so the Name column now reads "Ann;Cy;" ahead of
             // the cities.
             database->GetColumn(0)->SetCellText(database->GetRecordCellIndex(1), "Cy");
         },
         look("Db", Cells)},
        {"database column added",
         [](CFileData* f) {
             CDatabaseData* database = Child(f, "Db")->AsDatabase();
             CColumnData* column = database->AddColumn(FK_TEXT, "Zip", false);
             // A new column goes behind the others, which makes the expected text
             // "Ann;Oslo;0150;".
             column->SetCellText(database->GetRecordCellIndex(0), "0150");
         },
         look("Db", Cells)},
        {"database column deleted",
         [](CFileData* f) { Child(f, "Db")->AsCollection()->RemoveChild(Child(Child(f, "Db"), "City"), true); },
         look("Db", Cells)},
        {"database record deleted",
         [](CFileData* f) {
             CDatabaseData* database = Child(f, "Db")->AsDatabase();
             // A second record is added first, so that one with a known name, "Cy", remains when
             // the first is deleted.
             database->AddRecords(1, false);
             database->GetColumn(0)->SetCellText(database->GetRecordCellIndex(1), "Cy");
             // The removed record is handed back to the caller, who has to delete it.
             delete database->RemoveRecordByCell(database->GetRecordCellIndex(0), false, true);
         },
         look("Db", Cells)},
        {"database renamed", [](CFileData* f) { Child(f, "Db")->SetCaption("Table"); },
         [](CFileData* f) { return Child(f, "Table") ? Cells(Child(f, "Table")) : "old name"; }},
        {"form field typed",
         [](CFileData* f) { Child(Child(f, "Form"), "Field")->AsDocument()->SetText("filled\x17", false); },
         look("Form", FieldTexts)},
        {"form field added",
         [](CFileData* f) { Child(f, "Form")->AsCollection()->NewStringField(false, "Second"); },
         look("Form", FieldTexts)},
        {"attachment item added",
         [](CFileData* f) { f->InsertChildWithClones(1, AttachmentItem("New", "new.txt", "new bytes!")); },
         look("New", Attached)},
        {"attachment item renamed", [](CFileData* f) { Child(f, "Old")->SetCaption("Older"); },
         look("Older", Attached)},
        {"file attached to a note",
         [](CFileData* f) {
             CDocData* note = Child(f, "Log")->AsDocument();
             IDocAttachmentList* list = note->EnsureAttachments();
             const int number = list ? list->AddVirtualFile("a.txt", "attached", false) : 0;
             // The text refers to the attachment by the number AddVirtualFile returned, so it can
             // be set only after the file is in the list.
             note->SetText("see " + FormatAttachmentCommand(number), false);
         },
         look("Log", [](CElementData* e) {
             CDocData* note = e ? e->AsDocument() : nullptr;
             IDocAttachmentList* list = note ? note->GetAttachments() : nullptr;
             std::string name;
             // Count and name are joined: one attached file reads "1a.txt", and a note without a
             // list reads "-1".
             return std::to_string(list ? list->GetCount() : -1) + (list && list->GetFileName(1, name) ? name : "");
         })},
        {"item moved into a topic",
         [](CFileData* f) {
             CElementData* old = Child(f, "Old");
             // With false the item leaves its parent but stays alive, to be appended elsewhere;
             // the deleting cases pass true. The pointer is fetched beforehand, since the file no
             // longer finds the item afterwards.
             f->RemoveChildWithClones(old, false);
             Child(f, "Topic")->AsCollection()->AppendChildWithClones(old);
         },
         [](CFileData* f) { return Tree(f); }},
        {"calendar moved into a topic",
         [](CFileData* f) {
             CElementData* calendar = Child(f, "Cal");
             f->RemoveChildWithClones(calendar, false);
             Child(f, "Topic")->AsCollection()->AppendChildWithClones(calendar);
             // The task is added after the move, so the replay has to find the calendar in its new
             // place and apply both changes in order.
             calendar->AsCalendar()->AddTask(Task("after the move", 6), false);
         },
         [](CFileData* f) { return Tree(f) + Tasks(Child(Child(f, "Topic"), "Cal")); }},
        {"database deleted", [](CFileData* f) { f->RemoveChildWithClones(Child(f, "Db"), true); },
         [](CFileData* f) { return Tree(f); }},
    };
    for (const Case& c : cases) {
        // Names the case in every failure message of this round, as all cases share the same
        // checks.
        SCOPED_TRACE(c.name);
        auto file = MakeKindsFile("k.kvb");
        const std::string before = c.look(file.get());
        c.change(file.get());
        // Typing into another note after the change: the replay gives both or neither.
        CCollectionData* topic = Child(file.get(), "Topic") ? Child(file.get(), "Topic")->AsCollection()
                                                            : Child(file.get(), "Renamed")->AsCollection();
        // One case renames this topic, which is why it is looked up under either caption. Every
        // case has to leave it in the file, or there would be no place for the note.
        topic->AppendChildWithClones(Note("Later", "typed after"));
        // Both texts are taken with "Later" already in place, so the cases that compare the whole
        // tree expect the note as well.
        const std::string expected = c.look(file.get());
        const std::string outline = Tree(file.get());
        ASSERT_NE(expected, before) << "the change shows";
        JournalIdle(); // the program's idle time after the command
        Crash(file);

        auto reread = Load("k.kvb");
        EXPECT_EQ(c.look(reread.get()), expected);
        // The outline holds captions, order and depth, so an item that came back twice, in another
        // place or not at all shows up here, even when the case looks at a single item.
        EXPECT_EQ(Tree(reread.get()), outline);
        // The next save keeps what came back.
        ASSERT_EQ(reread->Save(true), 0);
        reread.reset();
        // The loaded file is a temporary that lives until the whole expression ends, long enough
        // for look to return its own string.
        EXPECT_EQ(c.look(Load("k.kvb").get()), expected);
        // The next case creates a file of the same name, so this one has to go first.
        fs::remove(Path("k.kvb"));
    }
}

// Typing into a database's cells records the database once until the writer comes, not once a
// cell; an entry of another item between two changes keeps both.
TEST_F(JournalKindsTest, ChangesOfADatabaseTakeThePlaceOfItsLastUnwrittenRecord)
{
    auto file = MakeKindsFile("d.kvb");
    CImmediateBackupQueue* queue = file->GetJournal();
    CDatabaseData* database = Child(file.get(), "Db")->AsDatabase();
    for (const char* text : {"B", "Bo", "Bob"})
        database->GetColumn(0)->SetCellText(database->GetRecordCellIndex(0), text);
    // Three changes to one cell, one entry: each takes the place of the one before, as nothing
    // else was queued between them.
    EXPECT_EQ(queue->GetQueuedCount(), 1u);
    Child(file.get(), "Log")->SetCaption("Log 2");
    database->GetColumn(1)->SetCellText(database->GetRecordCellIndex(0), "Rome");
    // The caption of the note is the second entry. The database's first entry is then no longer
    // the last, so the new change becomes a third instead of replacing it.
    EXPECT_EQ(queue->GetQueuedCount(), 3u);
    const std::string expected = Cells(database);
    Crash(file);
    auto reread = Load("d.kvb");
    // Both database entries have to be applied, the later one last, to give "Bob;Rome;".
    EXPECT_EQ(Cells(Child(reread.get(), "Db")), expected);
    EXPECT_NE(Child(reread.get(), "Log 2"), nullptr);
}

// A calendar or database that comes back whole stays the main calendar or the address book,
// which only one item can be.
TEST_F(JournalKindsTest, TheMainCalendarAndTheAddressBookStaySoAfterTheReplay)
{
    {
        // The inner block destroys this file before the same name is loaded again, so the checks
        // after the load see what the file kept, not pointers set here.
        auto file = MakeKindsFile("m.kvb");
        g_pMainCalendar = Child(file.get(), "Cal")->AsCalendar();
        g_pAddressBookDatabase = Child(file.get(), "Db")->AsDatabase();
        ASSERT_EQ(file->Save(true), 0);
    }
    auto file = Load("m.kvb");
    ASSERT_EQ(g_pMainCalendar, Child(file.get(), "Cal"));
    ASSERT_EQ(g_pAddressBookDatabase, Child(file.get(), "Db"));
    // The global has to be read with load() before its members can be reached; the line for the
    // address book reads its pointer into a local instead.
    g_pMainCalendar.load()->AddTask(Task("new task", 5), false);
    CDatabaseData* database = g_pAddressBookDatabase;
    database->GetColumn(0)->SetCellText(database->GetRecordCellIndex(0), "Bob");
    Crash(file);

    auto reread = Load("m.kvb");
    EXPECT_EQ(Tasks(Child(reread.get(), "Cal")), "saved task;new task;");
    // The replay may put a new calendar object in the tree. The global has to point to that one,
    // not to the object it replaced.
    EXPECT_EQ(g_pMainCalendar, Child(reread.get(), "Cal"));
    EXPECT_EQ(g_pAddressBookDatabase, Child(reread.get(), "Db"));
    ASSERT_EQ(reread->Save(true), 0);
    reread.reset();
    // Destroying the file clears the global, so the next check passes only if loading sets it
    // again.
    EXPECT_EQ(g_pMainCalendar, nullptr);
    auto saved = Load("m.kvb");
    EXPECT_EQ(g_pMainCalendar, Child(saved.get(), "Cal")) << "the saved file keeps the mark";
    EXPECT_EQ(g_pAddressBookDatabase, Child(saved.get(), "Db"));
}

} // namespace
