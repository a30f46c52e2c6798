// Report items: the standard fields, the e-mail fields kept aside, the record tail by version,
// joining, the report list; the report wizard's page rules and the make-report command.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "commands/CommandFrame.h"
#include "commands/TestCommandSelector.h"
#include "database/DatabaseFixture.h"
#include "forms/ListField.h"
#include "grid/EReport.h"
#include "grid/ReportCommands.h"
#include "grid/ReportWizard.h"
#include "support/RecordBytes.h"
#include "topics/Undo.h"

namespace {

using Bytes = std::vector<BYTE>;

// Fixture for the report tests. The base class supplies the root collection, AddDatabase and the
// Read and Write helpers; this class registers reports on top of it. Reports from AddReportItem
// hang under root, while those a test makes itself and does not append are held in a unique_ptr.
class ReportTest : public DatabaseTest
{
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        RegisterReports();
    }
    CReportData* AddReportItem()
    {
        // The EXPECT checks do not stop the test here, because the ASSERT macros work only in
        // functions that return void.
        CReportData* report = NewReportElement(nullptr);
        EXPECT_NE(report, nullptr);
        EXPECT_GE(root->AppendChild(report), 0);
        return report;
    }
    // Finds the Destination field by its kind, not by caption or index. Setting entry 3 inserts
    // four fields while the loop runs, so the child count is read anew on each pass. Destination
    // then moves from child 1 to child 5, is met a second time and gets the same entry again,
    // which changes nothing.
    static void ChooseDestination(CReportData* report, int entry)
    {
        for (int i = 0; i < report->GetChildCount(); ++i)
            if (CComboBoxField* list = report->GetChildAt(i)->AsListField())
                list->SetListIndex(entry);
    }
    // Lists direct children in child order, so comparing the result checks the order of the fields
    // as well as their presence.
    static std::vector<std::string> Captions(CCollectionData* topic)
    {
        std::vector<std::string> out;
        for (int i = 0; i < topic->GetChildCount(); ++i)
            out.push_back(topic->GetChildAt(i)->GetCaption());
        return out;
    }
    // Compares addresses without touching the report, so it can also be asked about a report that
    // has just been removed.
    static bool Listed(CReportData* report)
    {
        for (int i = 0; i < GetReportCount(); ++i)
            if (GetReportAt(i) == report)
                return true;
        return false;
    }
    // The record as the form alone writes it.
    static Bytes FormPart(CReportData& report, int version)
    {
        CThreadContextScope scope(GetWriteVersion, SetWriteVersion, version);
        CMemFile file;
        {
            // The archive buffers what it writes. It is closed and leaves its block before Detach
            // takes the bytes, otherwise the end of the record could be missing.
            CArchive ar(&file, CArchive::store);
            // The qualified name bypasses the virtual call, so the report's own Serialize does not
            // run and its tail stays out of these bytes.
            report.CFormData::Serialize(ar);
            ar.Close();
        }
        return file.Detach();
    }
};

} // namespace

TEST_F(ReportTest, ANewReportHasItsStandardFieldsAndIsListed)
{
    CReportData* report = AddReportItem();
    EXPECT_EQ(Captions(report), (std::vector<std::string>{"Report Text", "Destination", "Marker"}));
    CElementData* text = report->GetReportTextField();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->GetRect().right, 70);
    EXPECT_EQ(text->GetRect().bottom, 20);
    EXPECT_EQ(text->GetCaptionPosition(), 1);
    EXPECT_TRUE(text->GetLayoutFlags() & (1u << 2));
    CComboBoxField* destination = report->GetChildAt(1)->AsListField();
    ASSERT_NE(destination, nullptr);
    // Must stop the test when it fails, because entry 3 is read next.
    ASSERT_EQ(destination->GetListCount(), 4);
    EXPECT_EQ(destination->GetListItem(3), "E-Mail");
    EXPECT_EQ(report->GetDestination(), CReportData::kPrinter) << "nothing chosen prints";
    EXPECT_TRUE(Listed(report));
    EXPECT_EQ(report->GetTypeName(), "Report");
    EXPECT_EQ(report->GetTypeCode(), 19);
    EXPECT_EQ(report->AsReport(), report);
}

TEST_F(ReportTest, DestinationTextsMapToTheirCodesAndAMissingFieldPrints)
{
    CReportData* report = AddReportItem();
    // In the order of the list entries, so the index of a code is the entry that selects it.
    const int codes[] = {CReportData::kPrinter, CReportData::kSelector, CReportData::kClipboard, CReportData::kEMail};
    for (int entry = 0; entry < 4; ++entry) {
        ChooseDestination(report, entry);
        EXPECT_EQ(report->GetDestination(), codes[entry]) << entry;
    }
    // The loop ended on E-Mail, where child 1 is Subject. Choosing entry 1 takes the e-mail fields
    // out again, so child 1 is Destination when it is removed below. It also leaves a choice other
    // than the printer, so the last check proves the fallback and not a leftover value.
    ChooseDestination(report, 1);
    report->RemoveChild(report->GetChildAt(1), true);
    EXPECT_EQ(report->GetDestination(), CReportData::kPrinter);
}

TEST_F(ReportTest, PatternFromADatabaseListsItsColumnsInGridOrder)
{
    CDatabaseData* database = AddDatabase({"Name", "City"});
    std::unique_ptr<CReportData> report(NewReportElement(database));
    ASSERT_NE(report, nullptr);
    // Each column gives its name in braces and a carriage return, the last column included.
    EXPECT_EQ(PlainFieldText(report->GetReportTextField()), "{Name}\r{City}\r");
}

TEST_F(ReportTest, SwitchingTheDestinationKeepsTheEMailTexts)
{
    CReportData* report = AddReportItem();
    ChooseDestination(report, 3);
    // The e-mail fields go between the text and Destination, in the reverse of the order in the
    // headers array below.
    EXPECT_EQ(Captions(report), (std::vector<std::string>{"Report Text", "Subject", "BCC", "CC", "To", "Destination",
                                                          "Marker"}));
    const char* headers[] = {"To", "CC", "BCC", "Subject"};
    // Each text carries its own caption, so two fields swapped on the way out or back would show
    // up as a wrong text.
    for (const char* caption : headers)
        SetFieldText(report->GetField(caption), std::string("text of ") + caption);

    ChooseDestination(report, 0);
    EXPECT_EQ(Captions(report), (std::vector<std::string>{"Report Text", "Destination", "Marker"}));
    for (int slot = 0; slot < CReportData::kAsideCount; ++slot) {
        ASSERT_NE(report->GetAsideField(slot), nullptr) << slot;
        // Without a parent the field is detached from the report but still exists, with its text,
        // in its slot.
        EXPECT_EQ(report->GetAsideField(slot)->GetParent(), nullptr);
    }
    ChooseDestination(report, 1);
    EXPECT_EQ(report->GetChildCount(), 3) << "a second switch away keeps them aside";

    ChooseDestination(report, 3);
    EXPECT_EQ(report->GetChildCount(), 7);
    for (const char* caption : headers)
        EXPECT_EQ(PlainFieldText(report->GetField(caption)), std::string("text of ") + caption);
    // Once the fields are children again their slots are empty: a field is either shown in the
    // report or kept aside, not both.
    for (int slot = 0; slot < CReportData::kAsideCount; ++slot)
        EXPECT_EQ(report->GetAsideField(slot), nullptr);
}

TEST_F(ReportTest, RecordTailFollowsTheVersion)
{
    // Ends with the printer chosen after E-Mail, so the four e-mail fields are kept aside when the
    // record is written. To and Subject have texts; CC and BCC are left empty but still count as
    // kept.
    CReportData* report = AddReportItem();
    report->SetReportText("{Name}");
    ChooseDestination(report, 3);
    SetFieldText(report->GetField("To"), "ann@example.org");
    SetFieldText(report->GetField("Subject"), "Hello");
    ChooseDestination(report, 0);

    for (int version : {93, 83, 78}) {
        const Bytes bytes = WriteRecordBytes(*report, version);
        const Bytes form = FormPart(*report, version);
        // There must be a flag byte after the form and at least one byte of field data behind it.
        // This also guards the comparison and the index below, which read up to and including
        // position form.size().
        ASSERT_GT(bytes.size(), form.size() + 1) << version;
        EXPECT_TRUE(std::equal(form.begin(), form.end(), bytes.begin())) << version;
        // One bit stands for each slot in use: 1 + 2 + 4 + 8 = 0x0F for four fields.
        EXPECT_EQ(bytes[form.size()], 0x0F) << "all four kept aside, version " << version;

        CReportData back;
        ReadRecordBytes(back, bytes, version);
        ASSERT_NE(back.GetAsideField(CReportData::kTo), nullptr) << version;
        EXPECT_EQ(PlainFieldText(back.GetAsideField(CReportData::kTo)), "ann@example.org");
        EXPECT_EQ(PlainFieldText(back.GetAsideField(CReportData::kSubject)), "Hello");
        EXPECT_EQ(PlainFieldText(back.GetReportTextField()), "{Name}");
        // Writing the copy again must give the same bytes. That covers what has no check of its
        // own here, such as the empty CC and BCC fields.
        EXPECT_EQ(WriteRecordBytes(back, version), bytes) << version;
        // A report that was read counts as listed although it was not appended to root.
        EXPECT_TRUE(Listed(&back));
    }
    // Below 'L' nothing follows the form; 'K' reads nothing more.
    for (int version : {69, 75}) {
        const Bytes bytes = WriteRecordBytes(*report, version);
        // The versions are character codes: 'L' is 76, so 69 and 75 both lie below it. Not even a
        // flag byte is written, and the e-mail texts kept aside do not survive such a record.
        EXPECT_EQ(bytes, FormPart(*report, version)) << version;
        CReportData back;
        ReadRecordBytes(back, bytes, version);
        for (int slot = 0; slot < CReportData::kAsideCount; ++slot)
            EXPECT_EQ(back.GetAsideField(slot), nullptr);
    }
}

TEST_F(ReportTest, TheElementEntryRoundTripsThroughTheTopicReader)
{
    CReportData* report = AddReportItem();
    report->SetReportText("@1 and @2");
    report->SetMarker("--");
    ChooseDestination(report, 2);
    const Bytes first = Write(report, 93);
    std::unique_ptr<CElementData> back(Read(first, 93));
    ASSERT_NE(back, nullptr);
    CReportData* read = back->AsReport();
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->GetMarker(), "--");
    EXPECT_EQ(read->GetDestination(), CReportData::kClipboard);
    // Equal bytes after a second write also cover the pattern text, which is not compared on its
    // own.
    EXPECT_EQ(Write(read, 93), first);
}

TEST_F(ReportTest, DamagedTailsAreRefused)
{
    CReportData* report = AddReportItem();
    // An intact form part, so whatever makes a record below unreadable lies in the tail.
    const Bytes form = FormPart(*report, 93);
    struct Case {
        const char* name;
        Bytes tail;
        int cause;
    };
    // The four slots use the bits up to 0x08, so 0x10 is the first unknown one and counts as a
    // format error. The other two records are merely too short and fail at the end of the file.
    const Case cases[] = {
        {"unknown flag bits", {0x10}, CArchiveException::generic},
        {"a field announced, none follows", {0x01}, CArchiveException::endOfFile},
        {"no flag byte", {}, CArchiveException::endOfFile},
    };
    for (const Case& c : cases) {
        Bytes bytes = form;
        bytes.insert(bytes.end(), c.tail.begin(), c.tail.end());
        CReportData back;
        // Written out instead of EXPECT_THROW because the cause has to be compared too. The
        // exception is caught by reference, not as the pointer usual in MFC code.
        try {
            ReadRecordBytes(back, bytes, 93);
            // Records the failure without leaving the loop, so the remaining cases still run.
            ADD_FAILURE() << c.name << " was read";
        } catch (const CArchiveException& e) {
            EXPECT_EQ(e.m_cause, c.cause) << c.name;
        }
    }
    // A kept-aside slot holding something that is no field.
    Bytes bytes = form;
    // Announces a field in the first slot; the object appended below then stands where that field
    // is expected.
    bytes.push_back(0x01);
    {
        // A complete, well-formed object of another class. The record is not cut short, so the
        // refusal has to come from the type of the object.
        CCollectionData notAField;
        CThreadContextScope scope(GetWriteVersion, SetWriteVersion, 93);
        CMemFile file;
        CArchive ar(&file, CArchive::store);
        ar.WriteObject(&notAField);
        ar.Close();
        const Bytes object = file.Detach();
        bytes.insert(bytes.end(), object.begin(), object.end());
    }
    CReportData back;
    EXPECT_THROW(ReadRecordBytes(back, bytes, 93), CArchiveException);
}

TEST_F(ReportTest, JoiningAppendsTheOtherPatternAndEmptiesIt)
{
    CReportData* a = AddReportItem();
    CReportData* b = AddReportItem();
    a->SetReportText("Dear {Name}");
    b->SetReportText("Yours");
    ASSERT_TRUE(a->MergeFrom(b));
    // The two patterns are joined by a single carriage return.
    EXPECT_EQ(PlainFieldText(a->GetReportTextField()), "Dear {Name}\rYours");
    // The other report loses its Destination and Marker too, not just the pattern. The second join
    // therefore finds no text field and returns false.
    EXPECT_EQ(b->GetChildCount(), 0);
    EXPECT_FALSE(a->MergeFrom(b)) << "no pattern left to join";
    CFormData form;
    EXPECT_FALSE(a->MergeFrom(&form));
}

TEST_F(ReportTest, TheReportListFollowsTheRecycleBinAndDeletion)
{
    CReportData* report = AddReportItem();
    ASSERT_TRUE(Listed(report));
    // Adding a report that is already in the list is refused with false and makes no second entry.
    EXPECT_FALSE(AddReport(report)) << "listed once";
    report->OnMovedToRecycleBin();
    EXPECT_FALSE(Listed(report));
    report->OnRestoredFromRecycleBin();
    EXPECT_TRUE(Listed(report));
    // The argument decides the direction: false takes the report off the list, true puts it back.
    report->PrepareForDeletion(false);
    EXPECT_FALSE(Listed(report));
    report->PrepareForDeletion(true);
    EXPECT_TRUE(Listed(report));
    // A report is also a form by inheritance, but it must stay out of the list of plain forms.
    EXPECT_EQ(std::find(theFormList.begin(), theFormList.end(), report), theFormList.end()) << "no plain form";
    root->RemoveChild(report, true);
    EXPECT_FALSE(Listed(report));
}

// ---- the wizard ------------------------------------------------------------------------------

TEST_F(ReportTest, NextOnTheSelectPageFollowsTheSourceAndWhatExists)
{
    using W = CReportWizardModel;
    // One row per situation: preset means the wizard already has a database, answer is what the
    // question returns, and asked is how often it must be put.
    struct Case {
        const char* name;
        int kind;
        bool preset, databaseExists, answer;
        int next;
        int asked;
    };
    // For a database source the question comes up only when a database exists and none is preset;
    // yes leads to the source page, no to the pattern page. With a preset the answer false has no
    // effect, since nobody asks.
    const Case cases[] = {
        {"database, none exists", W::kDatabaseSource, false, false, true, W::kPatternPage, 0},
        {"database, one exists, yes", W::kDatabaseSource, false, true, true, W::kSourcePage, 1},
        {"database, one exists, no", W::kDatabaseSource, false, true, false, W::kPatternPage, 1},
        {"database preset", W::kDatabaseSource, true, true, false, W::kSourcePage, 0},
        {"note forgets the preset", W::kNoteSource, true, true, true, W::kPatternPage, 0},
    };
    for (const Case& c : cases) {
        // Added for this row and removed at its end, because whether a database exists is part of
        // the case and one left over would change the next.
        CDatabaseData* database = c.databaseExists ? AddDatabase({"Name"}) : nullptr;
        W wizard;
        // A leftover entry, planted to show that leaving the select page empties the pattern
        // fields in each case.
        wizard.patternFields.push_back({"old", 0});
        if (c.preset)
            wizard.database = database;
        // Tells "asked and declined" from "not asked", which both lead to the pattern page.
        int asked = 0;
        EXPECT_EQ(wizard.NextFromSelect(c.kind, 2, "--", [&] { ++asked; return c.answer; }), c.next) << c.name;
        EXPECT_EQ(asked, c.asked) << c.name;
        EXPECT_TRUE(wizard.patternFields.empty()) << c.name;
        EXPECT_EQ(wizard.destination, 2);
        if (c.kind == W::kNoteSource) {
            EXPECT_EQ(wizard.database, nullptr);
        }
        if (database)
            root->RemoveChild(database, true);
    }
}

TEST_F(ReportTest, NoteMarkersInsertedWithoutSelectionEndUpReversed)
{
    CReportWizardModel wizard;
    wizard.sourceKind = CReportWizardModel::kNoteSource;
    std::vector<std::pair<std::string, int>> entries;
    // With nothing selected the position for a note marker is 0, so each new one goes to the
    // front: first; second, first; third, second, first.
    for (const char* name : {"first", "second", "third"})
        entries.insert(entries.begin() + wizard.InsertPosition(-1, int(entries.size())),
                       {name, CReportWizardModel::kNoteMarkerData});
    EXPECT_EQ(entries.front().first, "third");
    EXPECT_EQ(wizard.LeavePattern(entries, true), CReportWizardModel::kDataPage);
    EXPECT_EQ(wizard.patternFields[1], (CReportWizardModel::CFieldOfPattern{"second", 0}));
    // For a database source this call fills in the columns; for a note source it must leave the
    // fields as they are.
    wizard.PrepareDataPage();
    EXPECT_EQ(wizard.patternFields.size(), 3u) << "a note source keeps the pattern page's fields";
    // Note markers count from 1 while the index counts from 0, so index 1 gives @2.
    EXPECT_EQ(wizard.MarkerFor(1), "@2");
    EXPECT_EQ(wizard.BackFromData(), CReportWizardModel::kPatternPage);
    EXPECT_EQ(wizard.InsertPosition(0, 3), 1) << "a marker goes after the selected entry";

    CReportWizardModel fields;
    fields.sourceKind = CReportWizardModel::kDatabaseSource;
    // Without a selection a database field goes to the end, position 3 of 3, where a note marker
    // would go to 0.
    EXPECT_EQ(fields.InsertPosition(-1, 3), 3);
    EXPECT_EQ(fields.InsertPosition(1, 3), 1) << "a field goes before the selected entry";
}

TEST_F(ReportTest, InsertingAMarkerLeavesTheCaretAfterIt)
{
    std::string text = "Dear ,";
    // Equal ends mean a plain caret, here at 5 in front of the comma. The inserted text has 6
    // characters, so both ends move to 11.
    long from = 5, to = 5;
    CReportWizardModel::InsertIntoSelection(text, from, to, "{Name}");
    EXPECT_EQ(text, "Dear {Name},");
    EXPECT_EQ(from, 11);
    EXPECT_EQ(to, 11);
    std::string selected = "abcdef";
    // The selection covers "cd". The marker goes in front of it at 2 and both ends move by its 2
    // characters, so 4 to 6 still covers "cd".
    long a = 2, b = 4;
    CReportWizardModel::InsertIntoSelection(selected, a, b, "@1");
    EXPECT_EQ(selected, "ab@1cdef") << "the selection is not replaced";
    EXPECT_EQ(a, 4);
    EXPECT_EQ(b, 6);
}

TEST_F(ReportTest, ADatabaseSourceOffersItsColumnsAndTheWizardMakesTheReport)
{
    CDatabaseData* database = AddDatabase({"Name", "City"});
    CReportWizardModel wizard;
    wizard.database = database;
    wizard.sourceKind = CReportWizardModel::kDatabaseSource;
    EXPECT_EQ(wizard.StartPage(), CReportWizardModel::kDataPage);
    // The null callback is not called because a database is already set. Destination 3 is E-Mail,
    // which is why leaving the source page leads to the e-mail data page further down.
    EXPECT_EQ(wizard.NextFromSelect(1, 3, "", nullptr), CReportWizardModel::kSourcePage);
    const std::vector<CElementData*> items = wizard.SourceItems();
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(CReportWizardModel::SourceCaption(items[0]), "Db");
    EXPECT_EQ(wizard.LeaveSource(items, 0, true), CReportWizardModel::kEMailDataPage);
    wizard.PrepareDataPage();
    ASSERT_EQ(wizard.patternFields.size(), 2u);
    EXPECT_EQ(wizard.MarkerFor(1), "{City}");
    // Back returns to the page this source came through: the source page here, the pattern page
    // for a note.
    EXPECT_EQ(wizard.BackFromData(), CReportWizardModel::kSourcePage);
    wizard.patternText = "{Name} lives in {City}";
    wizard.marker = "--";
    wizard.to = "a@example.org";
    wizard.cc = "c@example.org";
    wizard.bcc = "b@example.org";
    wizard.subject = "News";

    std::unique_ptr<CReportData> report(CreateReportFromWizard(wizard));
    ASSERT_NE(report, nullptr);
    EXPECT_EQ(report->GetCaption(), "Generated with Report Wizard");
    EXPECT_EQ(report->GetDestination(), CReportData::kEMail);
    EXPECT_EQ(PlainFieldText(report->GetReportTextField()), "{Name} lives in {City}");
    EXPECT_EQ(report->GetMarker(), "--");
    EXPECT_EQ(PlainFieldText(report->GetField("To")), "a@example.org");
    EXPECT_EQ(PlainFieldText(report->GetField("BCC")), "b@example.org");
    EXPECT_EQ(PlainFieldText(report->GetField("Subject")), "News");
}

TEST_F(ReportTest, MakeReportRunsTheWizardOnTheCurrentDatabaseAndInsertsTheReport)
{
    CTestCommandSelector selector;
    // The selector belongs to a shared host, so the previous one is kept and put back at the end.
    ICommandSelector* previous = CommandsHost().selector.Install(&selector);
    CDatabaseData* database = AddDatabase({"Name"});
    database->SetExpanded(false);
    database->MakeCurrent(true, false, 0);
    CItemCommandState state;
    OnUpdateReportCommands(ID_REPORT_FROM_DATABASE, state);
    EXPECT_TRUE(state.enabled);

    int runs = 0;
    // Stands in for the wizard window: it fills the model as a user would, and its result says
    // whether the wizard was finished. It captures locals by reference, so it has to be
    // uninstalled before the test returns.
    SetReportWizardRunner([&](CReportWizardModel& wizard) {
        ++runs;
        EXPECT_EQ(wizard.database, database);
        EXPECT_EQ(wizard.sourceKind, CReportWizardModel::kDatabaseSource);
        wizard.patternText = "{Name}";
        // Set on purpose, so the empty marker found later shows that the command cleared it.
        wizard.marker = "kept out";
        return runs > 1; // the first run is cancelled
    });
    OnMakeReport(ID_REPORT_FROM_DATABASE);
    EXPECT_EQ(root->GetChildCount(), 1) << "cancelled: no report";
    OnMakeReport(ID_REPORT_FROM_FORM);
    EXPECT_EQ(runs, 1) << "a database is no plain form";
    OnMakeReport(ID_REPORT_FROM_DATABASE);
    // The count goes from 1 to 2, so the report lands beside the database and not inside it.
    ASSERT_EQ(root->GetChildCount(), 2);
    CReportData* report = nullptr;
    for (int i = 0; i < root->GetChildCount(); ++i)
        if (root->GetChildAt(i)->AsReport())
            report = root->GetChildAt(i)->AsReport();
    ASSERT_NE(report, nullptr);
    EXPECT_EQ(PlainFieldText(report->GetReportTextField()), "{Name}");
    EXPECT_EQ(report->GetMarker(), "") << "the command empties the marker";
    EXPECT_EQ(GetUndoStepName().empty(), false);

    report->MakeCurrent(true, false, 0);
    // The state still holds true from the first update, so the handler has to write false itself.
    OnUpdateReportCommands(ID_REPORT_FROM_FORM, state);
    EXPECT_FALSE(state.enabled) << "not from a report";
    SetReportWizardRunner(nullptr);
    // The current element is static and outlives the test, while the report it points to belongs
    // to this test's tree.
    CElementData::CurrentElement = nullptr;
    CommandsHost().selector.Install(previous);
    ClearUndoList();
}
