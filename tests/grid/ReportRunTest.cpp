// Merge sources and report runs: notes cut into records, topics of forms, databases in grid
// order; the one-pass substitution; the Selector and failed runs; form reply notes and their menu;
// a note read with the report mark.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "database/CollectionMerge.h"
#include "database/DatabaseFixture.h"
#include "database/OldColumns.h"
#include "forms/ListField.h"
#include "document/FormReplies.h"
#include "document/MailMerge.h"
#include "foundation/RtfString.h"
#include "foundation/Threads.h"
#include "grid/EReport.h"
#include "grid/ReportRun.h"
#include "grid/GridInstall.h"
#include "document/DocumentHost.h"
#include "platform/Archive.h"
#include "platform/File.h"
#include "support/ScopedHost.h"
#include "support/TestMessageHost.h"
#include "topics/Undo.h"

namespace {

// The text without commands and end marker.
std::string Plain(const std::string& text)
{
    // Works on a copy, because StripFormatting changes its argument. The loop removes more than
    // one end marker if they follow each other, and a text of markers only comes out empty.
    std::string plain = text;
    StripFormatting(plain);
    while (!plain.empty() && plain.back() == kEndMarker)
        plain.pop_back();
    return plain;
}

class ReportRunTest : public DatabaseTest
{
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        RegisterReports();
        // The separator belongs to the class and not to one merge, so it is cleared before and
        // after each test. Otherwise a "###" set by one test would cut the notes of the next.
        CMailMergeContext::SetSeparator(std::string(), false);
    }
    void TearDown() override
    {
        CMailMergeContext::SetSeparator(std::string(), false);
        DatabaseTest::TearDown();
    }
    // The pattern stays outside the outline and belongs to the test.
    static std::unique_ptr<CDocData> Pattern(const std::string& text)
    {
        auto doc = std::make_unique<CDocData>();
        doc->SetText(text + kEndMarker, false);
        return doc;
    }
    // Returns a note that is not yet in the outline. The caller either puts it into a topic or
    // holds it in a unique_ptr.
    static CDocData* NewNote(const std::string& caption, const std::string& text)
    {
        auto* note = new CDocData;
        note->SetCaption(caption);
        note->SetText(text + kEndMarker, false);
        return note;
    }
    // A form with a text field a caption; the values in the same order.
    CFormData* NewRecordForm(const std::vector<std::string>& captions, const std::vector<std::string>& values)
    {
        // values must be at least as long as captions, since it is read at the same index. A field
        // that could not be made is reported and skipped, so the test goes on to its own checks.
        auto* form = static_cast<CFormData*>(CreateElementOfType(ET_FORM));
        for (size_t i = 0; i < captions.size(); ++i) {
            CElementData* field = form->NewStringField(false, captions[i]);
            EXPECT_NE(field, nullptr);
            if (field)
                SetFieldText(field, values[i] + kEndMarker);
        }
        return form;
    }
    // Every document of the merge, as plain text.
    static std::vector<std::string> Merge(CMailMergeContext& context)
    {
        // Starts the context anew on each call, so one context can be merged again after the
        // filter or the current element has changed. A context that does not start gives an empty
        // list, as does one that starts and has no records, so tests that care about the
        // difference call Start themselves.
        std::vector<std::string> out;
        if (!context.Start())
            return out;
        for (int guard = 0; guard < 100; ++guard) {
            // Reset on each turn, so a kNoRecord seen below was set by this call of Next.
            int flag = -1;
            std::unique_ptr<CDocData> doc(context.Next(flag));
            // Next hands over the document. A null result with kNoRecord skips one source and goes
            // on; a null result with any other flag ends the merge. The guard stops a context that
            // never ends after 100 turns.
            if (doc) {
                out.push_back(Plain(doc->GetText()));
                continue;
            }
            if (flag == CMailMergeContext::kNoRecord)
                continue;
            break;
        }
        return out;
    }
    // A topic in the root holding children given top first.
    CCollectionData* TopicOf(const std::vector<CElementData*>& topFirst)
    {
        CCollectionData* topic = NewTopic("Source");
        root->AppendChild(topic);
        // Inserting at 0 puts each child below the ones before it. {A, B} ends up stored as B, A,
        // and since the last child is the top one, A is on top.
        for (CElementData* child : topFirst)
            topic->InsertChild(0, child, false);
        return topic;
    }
    CReportData* AddReport(const std::string& pattern, const std::string& destination)
    {
        CReportData* report = NewReportElement(nullptr);
        EXPECT_GE(root->AppendChild(report), 0);
        report->SetReportText(pattern);
        for (int i = 0; i < report->GetChildCount(); ++i)
            if (CComboBoxField* list = report->GetChildAt(i)->AsListField()) {
                // The position in this list is the index given to the report's list field, so
                // "Selector" selects 1. The order must match the field's own; a destination not
                // named here leaves the selection alone.
                const std::vector<std::string> values{"Printer", "Selector", "Clipboard", "E-Mail"};
                for (size_t v = 0; v < values.size(); ++v)
                    if (values[v] == destination)
                        list->SetListIndex(int(v));
            }
        return report;
    }
    // RunReport takes a position in the list of reports and not the report itself. The result is
    // -1 for a report that is not in that list.
    static int ReportIndex(CReportData* report)
    {
        for (int i = 0; i < GetReportCount(); ++i)
            if (GetReportAt(i) == report)
                return i;
        return -1;
    }
};

} // namespace

TEST_F(ReportRunTest, InsertedValuesAreNeverReadAsMergeFields)
{
    // The brace keys are passed without "}", which goes away with the field. {Name} becomes
    // "{City}" and stays so, although {City} is a key too; @1 becomes "@2" while the original @2
    // becomes "x". A second pass would turn the inserted "@2" into "x" as well.
    std::string text = std::string("{Name} lives in {City}; @1 @2") + kEndMarker;
    SubstituteMergeFields(text, {{"{Name", "{City}"}, {"{City", "@2"}, {"@1", "@2"}, {"@2", "x"}});
    EXPECT_EQ(Plain(text), "{City} lives in @2; @2 x");
}

TEST_F(ReportRunTest, ANoteIsCutIntoRecordsAtTheSeparator)
{
    struct Case {
        const char* name;
        std::string separator;
        std::string source;
        std::string pattern;
        std::vector<std::string> merged;
        bool starts;
    };
    // Each line of a record fills one numbered field, and a field past the last line comes out
    // empty, as @3 does in the first case. With a separator, what stands before its first
    // occurrence is no record, so "header" is dropped. A missing separator keeps the merge from
    // starting, while an empty note starts and gives no documents.
    const Case cases[] = {
        {"no separator: the whole note", "", "Ann\rSmith\r", "Dear @1 @2, @3", {"Dear Ann Smith, "}, true},
        {"records between separators", "###", "header\r###\ra1\ra2\r###\rb1", "<@1|@2>", {"<a1|a2>", "<b1|>"}, true},
        {"a separator that does not occur", "###", "a\rb", "@1", {}, false},
        {"only the end marker", "", "", "@1", {}, true},
        {"field names in any case", "", "v\r", "@1/@1", {"v/v"}, true},
    };
    for (const Case& c : cases) {
        // Set before the contexts are made, so both work with this case's separator.
        CMailMergeContext::SetSeparator(c.separator, false);
        std::unique_ptr<CDocData> source(NewNote("S", c.source));
        std::unique_ptr<CDocData> pattern = Pattern(c.pattern);
        CDocumentMergeContext context(pattern.get(), source.get());
        // Start is tried on a context of its own, so that the one given to Merge has not been
        // started yet.
        EXPECT_EQ(CDocumentMergeContext(pattern.get(), source.get()).Start(), c.starts) << c.name;
        EXPECT_EQ(Merge(context), c.merged) << c.name;
    }
}

TEST_F(ReportRunTest, AFieldNameInsideACommandIsLeftAlone)
{
    std::unique_ptr<CDocData> source(NewNote("S", "v\r"));
    // The first @1 stands inside a command, between the codes 1 and 2, and the second in plain
    // text. Only the second may be replaced.
    std::unique_ptr<CDocData> pattern = Pattern("\x01" "L@1\x02" "@1");
    CDocumentMergeContext context(pattern.get(), source.get());
    ASSERT_TRUE(context.Start());
    int flag = 0;
    std::unique_ptr<CDocData> doc(context.Next(flag));
    ASSERT_NE(doc, nullptr);
    // Looks at the raw text, because Plain would remove the command together with the @1 in it.
    EXPECT_NE(doc->GetText().find("\x01" "L@1\x02"), std::string::npos);
    EXPECT_EQ(Plain(doc->GetText()), "v");
}

TEST_F(ReportRunTest, ATopicMergesItsVisibleChildrenFromTheTop)
{
    CMailMergeContext::SetSeparator("###", false);
    // The five children give 1, 2, 0, 1 and 1 documents; the note without "###" adds none.
    // "Rome\r" loses its line end when it is inserted. The last form has its fields in the other
    // order, which shows that they are matched by caption, and its value "{Name}" must come
    // through unreplaced.
    CCollectionData* topic = TopicOf({NewRecordForm({"Name", "City"}, {"Ann", "Oslo"}),
                                      NewNote("records", "###\rNote one\r###\rNote two"),
                                      NewNote("plain", "no records here"),
                                      NewRecordForm({"Name", "City"}, {"Bob", "Rome\r"}),
                                      NewRecordForm({"City", "Name"}, {"{Name}", "Cy"})});
    std::unique_ptr<CDocData> pattern = Pattern("{Name} in {City}, @1");
    CCollectionMergeContext context(pattern.get(), topic);
    // A form fills its own fields, a note its lines; what neither has stays.
    EXPECT_EQ(Merge(context), (std::vector<std::string>{"Ann in Oslo, @1", "{Name} in {City}, Note one",
                                                       "{Name} in {City}, Note two", "Bob in Rome, @1",
                                                       "Cy in {Name}, @1"}));
    // A form on its own is its one record.
    CFormData* form = NewRecordForm({"Name"}, {"Solo"});
    root->AppendChild(form);
    // CreateMergeContext chooses the kind of merge from the source, here a single form. The form
    // has no City field, so {City} stays in the text.
    std::unique_ptr<CMailMergeContext> alone(CreateMergeContext(form, pattern.get()));
    ASSERT_NE(alone, nullptr);
    EXPECT_EQ(Merge(*alone), (std::vector<std::string>{"Solo in {City}, @1"}));
    EXPECT_TRUE(Plain(pattern->GetText()) == "{Name} in {City}, @1") << "the pattern itself stays";
}

TEST_F(ReportRunTest, ADatabaseMergesItsShownRecordsInGridOrderWithoutTouchingThem)
{
    CDatabaseData* db = AddDatabase({"Name", "City"});
    Fill(db, {"Ann", "Bob", "Cy"}, 1);
    Fill(db, {"Oslo", "Rome", "Kyiv"}, 2);
    // The middle record is made current, so a merge that walks through the records and leaves the
    // first or last one current would be noticed.
    db->SetCurrentRecord(db->RecordIndexFromGridRow(2, true));
    db->ShowAsGrid(true);
    // Building the database marks it as changed; without this the check after the merge would
    // prove nothing.
    db->ClearModified(true);
    std::unique_ptr<CDocData> pattern = Pattern("{Name}/{City}");
    const int current = db->GetCurrentRecordIndex();

    std::unique_ptr<CMailMergeContext> context(CreateMergeContext(db, pattern.get()));
    ASSERT_NE(context, nullptr);
    EXPECT_EQ(Merge(*context), (std::vector<std::string>{"Ann/Oslo", "Bob/Rome", "Cy/Kyiv"}));
    EXPECT_EQ(db->GetCurrentRecordIndex(), current) << "the user's record stays current";
    EXPECT_FALSE(db->IsModified(false)) << "nothing is marked changed";
    EXPECT_TRUE(db->IsGrid());

    // A record hidden by the filter is left out.
    for (int i = 0; i < db->GetRecordCount(); ++i)
        db->GetRecord(i)->SetFilterMarkRaw(i != db->RecordIndexFromGridRow(2, true));
    // The context was made before the filter was switched on, yet the hidden record is left out,
    // so the filter is looked at when the merge runs and not when the context is made.
    host.filterMode = true;
    EXPECT_EQ(Merge(*context), (std::vector<std::string>{"Ann/Oslo", "Cy/Kyiv"}));
    host.filterMode = false;

    // The user on one record: that record alone.
    CElementData::CurrentElement = db->GetRecord(db->RecordIndexFromGridRow(3, true));
    EXPECT_EQ(Merge(*context), (std::vector<std::string>{"Cy/Kyiv"}));
    // CurrentElement is static and would otherwise still point at this record in whatever runs
    // next.
    CElementData::CurrentElement = nullptr;

    CDatabaseData* empty = AddDatabase({"Name"});
    std::unique_ptr<CMailMergeContext> none(CreateMergeContext(empty, pattern.get()));
    // Unlike a note with nothing but its end marker, a database without records does not start at
    // all.
    EXPECT_FALSE(none->Start());
}

TEST_F(ReportRunTest, TheSelectorGetsOneReportTopicWithTheFirstRecordOnTop)
{
    CDatabaseData* db = AddDatabase({"Name"});
    Fill(db, {"Ann", "Bob", "Cy"}, 1);
    CReportData* report = AddReport("Hello {Name}", "Selector");
    // Counted after the database and the report are in the root, so the one extra child is the
    // result.
    const int before = root->GetChildCount();
    ASSERT_TRUE(RunReport(db, ReportIndex(report), false, false, nullptr));
    ASSERT_EQ(root->GetChildCount(), before + 1);
    // A successful run leaves its result as the current element, which is how the test finds it.
    CElementData* made = CElementData::CurrentElement;
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetCaption(), "Report ...");
    CCollectionData* topic = made->AsCollection();
    ASSERT_NE(topic, nullptr);
    std::vector<std::string> topFirst;
    // Children are stored bottom first, so they are read from the last index down.
    for (int i = topic->GetChildCount() - 1; i >= 0; --i)
        topFirst.push_back(Plain(topic->GetChildAt(i)->GetText()));
    EXPECT_EQ(topFirst, (std::vector<std::string>{"Hello Ann", "Hello Bob", "Hello Cy"}));
    EXPECT_EQ(Plain(report->GetReportTextField()->GetText()), "Hello {Name}") << "the pattern is put back";
}

TEST_F(ReportRunTest, AJoinedRunGivesOneDocument)
{
    CDatabaseData* db = AddDatabase({"Name"});
    Fill(db, {"Ann", "Bob", "Cy"}, 1);
    CReportData* report = AddReport("Hello {Name}", "Selector");
    const int before = root->GetChildCount();
    // The third argument joins the documents. The outline still gains one child, but it is the
    // document itself and not a topic around it.
    ASSERT_TRUE(RunReport(db, ReportIndex(report), true, false, nullptr));
    ASSERT_EQ(root->GetChildCount(), before + 1);
    CElementData* made = CElementData::CurrentElement;
    ASSERT_NE(made, nullptr);
    ASSERT_NE(made->AsDocument(), nullptr) << "no result topic remains";
    // The three texts are separated by one line end each, with none after the last.
    EXPECT_EQ(Plain(made->GetText()), "Hello Ann\rHello Bob\rHello Cy");
}

TEST_F(ReportRunTest, ARunWithoutRecordsOrPrinterLeavesNothing)
{
    CDatabaseData* empty = AddDatabase({"Name"});
    CReportData* selector = AddReport("{Name}", "Selector");
    CReportData* printer = AddReport("{Name}", "Printer");
    CReportData* email = AddReport("{Name}", "E-Mail");
    CDatabaseData* db = AddDatabase({"Name"});
    Fill(db, {"Ann"}, 1);
    // The three runs below all fail, and this count is compared only after the last of them, so it
    // covers each one.
    const int before = root->GetChildCount();
    EXPECT_FALSE(RunReport(empty, ReportIndex(selector), false, false, nullptr));
    EXPECT_FALSE(RunReport(db, ReportIndex(printer), false, false, nullptr)) << "the printer needs a job";
    // The message host is put in just before the e-mail run, so the list holds that run's message
    // and nothing from the two before it.
    CTestMessageHost messages;
    std::vector<std::string> shown;
    messages.showMessage = [&shown](const std::string& text, unsigned) {
        shown.push_back(text);
        return Msg::IdOk;
    };
    EXPECT_FALSE(RunReport(db, ReportIndex(email), false, false, nullptr));
    EXPECT_EQ(shown, (std::vector<std::string>{kReportEMailWaits}));
    EXPECT_EQ(root->GetChildCount(), before);
}

TEST_F(ReportRunTest, FormReplyMenuListsTheNotesInOutlineOrder)
{
    CDocData* thanks = NewNote("Thanks", "a");
    CDocData* again = NewNote("Thanks", "b");
    CDocData* untitled = NewNote("", "c");
    CDocData* marked = NewNote("Yes &sir", "d");
    // The order given here is the outline's, top first, and the menu must follow it whatever order
    // the notes were marked in.
    TopicOf({thanks, again, untitled, marked});
    // Listed in another order than the outline's.
    for (CDocData* note : {marked, again, untitled, thanks})
        note->SetListed(true);
    struct Expected {
        std::string text;
        CDocData* note;
    };
    // A caption gets "&" in front to make its first letter the menu key, unless it already has
    // one, as "Yes &sir" does. The second "Thanks" gets " (1)" to tell the two apart, and a note
    // without a caption is shown as Untitled.
    const std::vector<Expected> expected{{"&Thanks", thanks}, {"&Thanks (1)", again}, {"&Untitled", untitled},
                                         {"Yes &sir", marked}};
    for (bool enabled : {false, true}) {
        const std::vector<CFormReplyEntry> entries = BuildFormReplyEntries(enabled);
        ASSERT_EQ(entries.size(), expected.size());
        for (size_t i = 0; i < entries.size(); ++i) {
            EXPECT_EQ(entries[i].text, expected[i].text) << i;
            EXPECT_EQ(entries[i].note, expected[i].note) << i;
            // Command ids run on from kFirstFormReplyId in menu order, and FormReplyNoteOf must
            // lead from the id back to the same note.
            EXPECT_EQ(entries[i].command, kFirstFormReplyId + int(i));
            EXPECT_EQ(entries[i].enabled, enabled);
            EXPECT_EQ(FormReplyNoteOf(entries[i].command), expected[i].note);
        }
    }
    // The id of the second entry now answers with null and not with the note that followed it. An
    // id from a menu that is already open therefore cannot pick a different note.
    again->SetListed(false);
    EXPECT_EQ(FormReplyNoteOf(kFirstFormReplyId + 1), nullptr) << "an unmarked note is no longer answered";
    EXPECT_EQ(BuildFormReplyEntries(true).size(), 3u);
}

TEST_F(ReportRunTest, MakingAFormReplyIsOneUndoStep)
{
    CDocData* note = NewNote("Reply", "text");
    TopicOf({note});
    const int icons = note->GetIconCount();
    EXPECT_TRUE(note->CanChangeInto(57));
    // The note is an ordinary one so far, so there is nothing to change back; this becomes
    // possible only once it is marked.
    EXPECT_FALSE(note->CanChangeInto(ET_NOTE));
    EXPECT_EQ(note->ConvertInto(57, 0), 1);
    EXPECT_EQ(note->ConvertInto(57, 0), 1) << "a second time changes nothing";
    EXPECT_TRUE(note->IsListed());
    // The repeated call must not enter the note in the list twice.
    EXPECT_EQ(std::count(theListedDocuments.begin(), theListedDocuments.end(), note), 1);
    EXPECT_EQ(note->GetIconCount(), icons + 1);
    std::string line;
    note->AppendKindStatusIcons(line);
    EXPECT_NE(line.find('='), std::string::npos) << "the form reply icon";
    EXPECT_TRUE(note->CanChangeInto(ET_NOTE));

    // A single Undo takes the mark away although ConvertInto ran twice, so the second call
    // recorded no step.
    ASSERT_TRUE(DoUndo());
    EXPECT_FALSE(note->IsListed());
    EXPECT_EQ(GetUndoStepName(), "") << "one step only";
    ASSERT_TRUE(DoRedo());
    EXPECT_TRUE(note->IsListed());

    EXPECT_EQ(note->ConvertInto(ET_NOTE, 0), 1);
    EXPECT_FALSE(note->IsListed());
    // Changing back also takes the note out of the shared list, and Undo of that step marks it
    // again.
    EXPECT_EQ(std::count(theListedDocuments.begin(), theListedDocuments.end(), note), 0);
    ASSERT_TRUE(DoUndo());
    EXPECT_TRUE(note->IsListed());
    // theListedDocuments is global, so the note is taken out of it before the test ends.
    note->SetListed(false);
}

TEST_F(ReportRunTest, ANoteReadWithTheReportMarkBecomesAReportAndIsWrittenAsOne)
{
    // The mark as the reader leaves it on a note; the topic's reader then asks for its stand-in.
    CDocData* note = NewNote("Letters", "Dear {Name}");
    // Adds the mark to the flags the note already has.
    note->SetDocFlags(note->GetDocFlags() | DOCF_UNUSED_10);
    CCollectionData* topic = TopicOf({});
    std::unique_ptr<CElementData> made(GetDatabaseTopicKinds().ReplacementForReading(topic, note, false));
    // The replacement is a separate object and the note still belongs to the test. Deleting it
    // before the checks shows that the report keeps its own caption and text.
    delete note;
    ASSERT_NE(made, nullptr);
    CReportData* report = made->AsReport();
    ASSERT_NE(report, nullptr);
    EXPECT_EQ(report->GetCaption(), "Letters");
    EXPECT_EQ(Plain(report->GetReportTextField()->GetText()), "Dear {Name}");

    // A note without the mark, or a field, stays as it is.
    std::unique_ptr<CDocData> plain(NewNote("Plain", "x"));
    // Null means that the note itself is kept.
    EXPECT_EQ(GetDatabaseTopicKinds().ReplacementForReading(topic, plain.get(), false), nullptr);

    // Written and read back it is a report.
    topic->AppendChild(made.release());
    // By now the topic owns the report, which release() handed over, so unique_ptr no longer
    // deletes it. The copy read back is checked by its type and its pattern text.
    std::unique_ptr<CElementData> read(Read(Write(topic, 93), 93));
    ASSERT_NE(read, nullptr);
    CCollectionData* back = read->AsCollection();
    ASSERT_NE(back, nullptr);
    ASSERT_EQ(back->GetChildCount(), 1);
    ASSERT_NE(back->GetChildAt(0)->AsReport(), nullptr);
    EXPECT_EQ(Plain(back->GetChildAt(0)->AsReport()->GetReportTextField()->GetText()), "Dear {Name}");
}

TEST_F(ReportRunTest, ANoteChangesIntoAReport)
{
    // Installed for this test only, as the fixture does not set up note conversions.
    CScopedHost<INoteConversions> conversions{DocumentHost().conversions, &GetReportNoteConversions()};
    CDocData* note = NewNote("Pattern", "Hi {Name}");
    CCollectionData* topic = TopicOf({note});
    ASSERT_TRUE(note->CanChangeInto(ET_REPORT));
    EXPECT_EQ(note->ConvertInto(ET_REPORT, 0), 1);
    ASSERT_EQ(topic->GetChildCount(), 1);
    CReportData* report = topic->GetChildAt(0)->AsReport();
    ASSERT_NE(report, nullptr);
    EXPECT_EQ(report->GetCaption(), "Pattern");
    // Looks for the pattern within the report text and does not require it to be the whole text.
    EXPECT_NE(Plain(report->GetReportTextField()->GetText()).find("Hi {Name}"), std::string::npos);
    ASSERT_TRUE(DoUndo());
    ASSERT_EQ(topic->GetChildCount(), 1);
    // After Undo the only child is a note again, in the place the report had taken.
    EXPECT_EQ(topic->GetChildAt(0)->GetTypeCode(), ET_NOTE);
}
