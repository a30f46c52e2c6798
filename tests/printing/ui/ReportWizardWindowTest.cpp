// The report wizard under X with real input: "Make report" on the current database opens it on
// the report data page, markers are inserted at the caret by the field list and "Insert Marker",
// Finish inserts the report, which is written, read back and printed into a PDF file read with
// pdftotext; a note source with markers named on the pattern page and the e-mail destination.
#include <gtest/gtest.h>

#include <functional>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <wx/app.h>
#include <wx/choice.h>
#include <wx/frame.h>
#include <wx/listbox.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>

#include "commands/TestCommandSelector.h"
#include "database/CellLocator.h"
#include "database/DatabaseData.h"
#include "document/DocData.h"
#include "elements/ElementsHost.h"
#include "forms/FieldData.h"
#include "foundation/Threads.h"
#include "grid/EReport.h"
#include "grid/ReportCommands.h"
#include "grid/ui/ReportWizardDlg.h"
#include "printing/PageHeader.h"
#include "printing/PrintEnvironments.h"
#include "printing/PrintJob.h"
#include "printing/PrintingHost.h"
#include "printing/ui/GtkPrinters.h"
#include "support/DialogSteps.h"
#include "support/PdfPrinting.h"
#include "support/PdfText.h"
#include "support/RecordBytes.h"
#include "support/ScratchDataFolder.h"
#include "support/ScreenCapture.h"
#include "support/TestMessageHost.h"
#include "support/WxTestLoop.h"
#include "topics/CollData.h"
#include "topics/ElementFactory.h"
#include "topics/Undo.h"
#include "views/ui/DocView.h"
#include "views/ui/WxMeasureContext.h"
#include "support/ElementHosts.h"

namespace {

// The application host of these tests. SetUp gives it the raw pointer of the fixture's collection,
// which m_root goes on owning.
class RootAnswer : public IElementHost
{
public:
    CTestRootFile root;
};

// Runs the wizard while a second thread sends each step's xdotool input once the wizard (or the
// dialog it opened) takes input and the step's state holds.
bool RunWizardSteps(CReportWizard_PropertySheet& wizard, std::vector<DialogStep> steps)
{
    // The wizard is captured by reference, so it has to live until the run is over; in each test
    // it is a local that does.
    return RunWithInputSteps(wizard, [&wizard] { return wizard.Run(); }, std::move(steps));
}

// Finds the page by its id first and the control within it second, because the same control ids
// occur on several pages: IDC_RW_TEXT and IDC_RW_FIELDS are on both the data page and the e-mail
// page. Gives null when the page or control is missing or has another type.
template <class T>
T* Control(wxWindow& wizard, int page, int id)
{
    wxWindow* owner = wizard.FindWindow(page);
    return owner ? dynamic_cast<T*>(owner->FindWindow(id)) : nullptr;
}

// xdotool's type takes every word after it: it ends a step.
std::string TypeText(const std::string& text) { return "type --delay 40 '" + text + "'"; }

// Sets up a real frame, an element tree and the hosts the commands ask, then drives the wizard
// with real input. Hosts, selector, runner and undo lists outlive a test, so TearDown puts each
// back.
class ReportWizardWindow : public testing::Test
{
protected:
    void SetUp() override
    {
        // Static, so one context serves all tests of this fixture and outlives the elements made
        // in them.
        static CGlobalData uiContext;
        SetThreadContext(&uiContext);
        ASSERT_TRUE(m_scratch.Create("kvreportpdf"));
        RegisterDocumentModel();
        RegisterForms();
        RegisterDatabases();
        RegisterReports();
        ElementsHost().application.Install(&m_host);
        // Install hands back the selector that was there before, which TearDown puts back.
        m_previousSelector = CommandsHost().selector.Install(&m_selector);
        // Messages are recorded and answered at once, so no message box waits for a click that no
        // step sends. One step also waits for an entry in this list.
        m_messages.showMessage = [this](const std::string& text, unsigned) {
            messages.push_back(text);
            return 1;
        };
        m_root = std::make_unique<CCollectionData>();
        m_root->SetCaption("Overview");
        m_root->SetExpanded(true);
        m_host.root = m_root.get();
        // The process id makes the title differ between test processes that share a display.
        m_frame = new wxFrame(nullptr, wxID_ANY, "kv-report-" + std::to_string(::getpid()), wxPoint(0, 0), wxSize(300, 200));
        wxTheApp->SetTopWindow(m_frame);
        m_frame->Show();
        // The input is aimed at screen coordinates, so the window has to be in its final place
        // before any step starts.
        ASSERT_TRUE(WaitUntilPlaced(m_frame));
    }
    void TearDown() override
    {
        // The runner is a lambda that refers to locals of the finished test, so it is dropped
        // first.
        SetReportWizardRunner(nullptr);
        // The current element and the undo and redo lists can refer to elements under m_root, so
        // they are cleared before the tree is freed.
        CElementData::CurrentElement = nullptr;
        ClearUndoList();
        ClearRedoList();
        wxTheApp->SetTopWindow(nullptr);
        m_frame->Destroy();
        // Destroy only schedules the frame's deletion; this gives the event loop time to carry it
        // out.
        RunEventsFor(100);
        // The tree is freed while the hosts and the thread context are still installed.
        m_root.reset();
        if (m_printing)
            RemovePdfPrinting();
        // If the variable is set, the PDF is copied to the path it names. This has to happen
        // before the scratch folder is removed.
        if (const char* keep = std::getenv("KV_KEEP_REPORT_PDF"))
            std::system(("cp '" + Pdf() + "' '" + keep + "'").c_str());
        m_scratch.Remove();
        CommandsHost().selector.Install(m_previousSelector);
        ElementsHost().application.Uninstall();
        SetThreadContext(nullptr);
    }
    // The records stay empty: the wizard tests use only the column captions, which become the
    // field names on offer.
    CDatabaseData* MakeDatabase()
    {
        auto* db = static_cast<CDatabaseData*>(CreateElementOfType(ET_DATABASE));
        db->SetCaption("Clients");
        db->SetGridFlag(true);
        EXPECT_GE(m_root->AppendChild(db), 0);
        for (const char* caption : {"Name", "City"}) // each new column goes to the right
            db->AddColumn(FK_TEXT, caption, false);
        db->AddRecords(2, false);
        return db;
    }
    std::string Pdf() const { return m_scratch.Path() + "report.pdf"; }
    // Installs PDF printing only when a test asks for it and sets the flag by which TearDown knows
    // to remove it again.
    CPrintEnvironment& ToFile()
    {
        m_printing = true;
        InstallPdfPrinting(Pdf());
        return PrintToFileEnvironment(0, {true, false});
    }
    void Screenshot(wxWindow& window, const char* variable)
    {
        // Takes the window's rectangle from the screen, so the picture shows what a user would see
        // there.
        SaveCaptureIfAsked(CaptureScreen(wxRect(window.GetScreenPosition(), window.GetSize())), variable);
    }
    // Looks only at the direct children of the root and returns the first report, or null if there
    // is none.
    CReportData* FindReport()
    {
        for (int i = 0; i < m_root->GetChildCount(); ++i)
            if (CReportData* report = m_root->GetChildAt(i)->AsReport())
                return report;
        return nullptr;
    }

    std::vector<std::string> messages;
    wxFrame* m_frame = nullptr;
    std::unique_ptr<CCollectionData> m_root;

private:
    RootAnswer m_host;
    CTestMessageHost m_messages;
    CTestCommandSelector m_selector;
    ICommandSelector* m_previousSelector = nullptr;
    CScratchDataFolder m_scratch;
    bool m_printing = false;
};

TEST_F(ReportWizardWindow, MakeReportFromADatabaseKeptAndPrinted)
{
    CDatabaseData* database = MakeDatabase();
    database->SetExpanded(false);
    // The command works on the current element, so the database has to be current before the
    // command's state is asked for.
    database->MakeCurrent(true, false, 0);
    CItemCommandState state;
    OnUpdateReportCommands(ID_REPORT_FROM_DATABASE, state);
    ASSERT_TRUE(state.enabled);

    std::string startPage, offered;
    // OnMakeReport calls this runner with a model that already names the database. The wizard
    // works on a copy, which is written back only when the run succeeds.
    SetReportWizardRunner([&](CReportWizardModel& model) {
        CReportWizard_PropertySheet wizard(m_frame);
        wizard.GetModel() = model;
        const int data = CReportWizardModel::kDataPage;
        auto fields = [&] { return Control<wxListBox>(wizard, data, IDC_RW_FIELDS); };
        auto text = [&] { return Control<wxTextCtrl>(wizard, data, IDC_RW_TEXT); };
        // Gives back a condition to be tested later. The value is captured by copy because the
        // parameter is gone by then. Focus is part of the condition, since typed keys go to
        // whichever control has it.
        auto textIs = [&](const char* value) {
            return [&, value] { return text()->HasFocus() && text()->GetValue() == value; };
        };
        // Waits until the list has both the focus and the wanted selection, so that the key or
        // click that follows acts on the right field.
        auto fieldChosen = [&](int index) {
            return [&, index] { return fields()->HasFocus() && fields()->GetSelection() == index; };
        };
        auto insertMarker = [&] { return ClickCentreOf(Control<wxWindow>(wizard, data, IDC_RW_INSERT_MARKER)); };
        // Each step pairs a condition with the input to send once it holds, and each condition is
        // the visible result of the step before, so input cannot run ahead of the wizard. The text
        // grows from "Dear " to "Dear {Name}", then "Dear {Name} of ", then "Dear {Name} of
        // {City}" and last the "!". City is reached by clicking the first field and pressing Down.
        const std::vector<DialogStep> steps = {
            [&] {
                // The first step has no condition of its own. It notes the start page and the
                // fields in strings that are checked after the wizard has closed.
                startPage = wizard.GetCurrentPage() ? std::to_string(wizard.GetCurrentPage()->GetId()) : "none";
                for (unsigned i = 0; i < fields()->GetCount(); ++i)
                    offered += fields()->GetString(i).ToStdString() + ";";
                return ClickCentreOf(text());
            },
            {textIs(""), [] { return TypeText("Dear "); }},
            {textIs("Dear "), [&] { return ClickAtPoint(fields(), wxPoint(20, 8)); }},
            {fieldChosen(0), insertMarker},
            {textIs("Dear {Name}"), [] { return TypeText(" of "); }},
            {textIs("Dear {Name} of "), [&] { return ClickAtPoint(fields(), wxPoint(20, 8)); }},
            {fieldChosen(0), [] { return std::string("key Down"); }},
            {fieldChosen(1), insertMarker},
            {textIs("Dear {Name} of {City}"), [] { return TypeText("!"); }},
            {textIs("Dear {Name} of {City}!"),
             [&] {
                 // The picture is taken before the click, because Finish closes the wizard.
                 Screenshot(wizard, "KV_REPORT_WIZARD_SHOT_DATA");
                 return ClickCentreOf(wizard.FindWindow(wxID_FORWARD)); // Finish
             }},
        };
        // Leaving here keeps the caller's model as it was.
        if (!RunWizardSteps(wizard, steps))
            return false;
        model = wizard.GetModel();
        return true;
    });
    // Returns only after the wizard has closed, so the recorded strings and the new report can be
    // checked at once.
    OnMakeReport(ID_REPORT_FROM_DATABASE);
    EXPECT_EQ(startPage, std::to_string(CReportWizardModel::kDataPage)) << "a preset database opens on the data page";
    EXPECT_EQ(offered, "Name;City;");
    CReportData* report = FindReport();
    ASSERT_NE(report, nullptr) << "Finish inserts the report";
    EXPECT_EQ(report->GetCaption(), "Generated with Report Wizard");
    // The markers are kept as literal text; they are filled in only when the report is run over
    // records.
    EXPECT_EQ(PlainFieldText(report->GetReportTextField()), "Dear {Name} of {City}!");
    // No step touched the destination, so this is the one the wizard starts with.
    EXPECT_EQ(report->GetDestination(), CReportData::kPrinter);
    EXPECT_EQ(GetReportAt(GetReportCount() - 1), report);

    // Kept in the data file: written and read back.
    const std::vector<BYTE> bytes = WriteRecordBytes(*report, 93);
    // A fresh element, so its text can only have come from the bytes. The same number is passed
    // for writing and for reading.
    CReportData back;
    ReadRecordBytes(back, bytes, 93);
    EXPECT_EQ(PlainFieldText(back.GetReportTextField()), "Dear {Name} of {City}!");

    // Printed on the print engine into a PDF file.
    CPrintEnvironment& e = ToFile();
    CPrintJob job(&e);
    ASSERT_TRUE(job.StartJob("Report", false));
    // Prints the report element itself and does not run it, so the page shows its caption, its
    // field labels and the markers still in braces.
    ASSERT_TRUE(report->Print(job));
    ASSERT_TRUE(job.EndJob());
    ASSERT_GE(PdfPages(Pdf()), 1);
    // The error output is dropped so that warnings from pdftotext do not mix with the text.
    const std::string printed = CommandOutput("pdftotext '" + Pdf() + "' - 2>/dev/null");
    EXPECT_NE(printed.find("Generated with Report Wizard"), std::string::npos) << printed;
    EXPECT_NE(printed.find("Dear {Name} of {City}!"), std::string::npos) << printed;
    EXPECT_NE(printed.find("Destination"), std::string::npos) << printed;
}

// Runs the wizard directly, without the command or a runner, so the model begins with its defaults
// and the report is made from it by hand at the end.
TEST_F(ReportWizardWindow, ANoteSourceWithNamedMarkersAndTheEMailDestination)
{
    CReportWizard_PropertySheet wizard(m_frame);
    const int select = CReportWizardModel::kSelectPage;
    const int pattern = CReportWizardModel::kPatternPage;
    const int email = CReportWizardModel::kEMailDataPage;
    std::string markerEnabled, listed, offered, insertedText;
    // Searches all windows by id and gives null while the dialog is closed, which the conditions
    // below use to tell whether it is open.
    auto markerDialog = [] { return wxWindow::FindWindowById(23055); };
    // The current page can be null, so that is tested before its id is read.
    auto onPage = [&](int page) { return [&, page] { return wizard.GetCurrentPage() && wizard.GetCurrentPage()->GetId() == page; }; };
    // Also false while the control cannot be found, so it can be polled before the page is ready.
    auto focusedText = [&](int page, int id, const char* value) {
        return [&, page, id, value] {
            auto* edit = Control<wxTextCtrl>(wizard, page, id);
            return edit && edit->HasFocus() && edit->GetValue() == value;
        };
    };
    auto markerNamed = [&](const char* name) {
        return [&, name] {
            auto* edit = dynamic_cast<wxTextCtrl*>(markerDialog() ? markerDialog()->FindWindow(IDC_RW_MARKER_NAME) : nullptr);
            return edit && edit->HasFocus() && edit->GetValue() == name;
        };
    };
    // Waits for the dialog to be gone as well as for the count: while it is open it holds off the
    // wizard, and the next click would be lost.
    auto markersListed = [&](unsigned count) {
        return [&, count] { return Control<wxListBox>(wizard, pattern, IDC_RW_RESULT)->GetCount() == count && !markerDialog(); };
    };
    auto emailFields = [&] { return Control<wxListBox>(wizard, email, IDC_RW_FIELDS); };
    const std::vector<DialogStep> steps = {
        [&] {
            // Read before any input, so it shows the state in which the page opens.
            markerEnabled = Control<wxTextCtrl>(wizard, select, IDC_RW_MARKER)->IsEnabled() ? "on" : "off";
            return ClickCentreOf(Control<wxTextCtrl>(wizard, select, IDC_RW_MARKER));
        },
        {focusedText(select, IDC_RW_MARKER, ""), [] { return TypeText("##"); }},
        // The destination list: E-Mail is the fourth entry.
        {focusedText(select, IDC_RW_MARKER, "##"),
         [&] { return ClickCentreOf(Control<wxChoice>(wizard, select, IDC_RW_DESTINATION)); }},
        {[] { return OwnPopupShown(); }, [] { return std::string("key --delay 120 Down Down Down Return"); }},
        {[&] { return !OwnPopupShown() && Control<wxChoice>(wizard, select, IDC_RW_DESTINATION)->GetSelection() == 3; },
         [&] {
             // Reached when the popup has closed and entry 3 is selected: three Downs from entry
             // 0.
             Screenshot(wizard, "KV_REPORT_WIZARD_SHOT_SELECT");
             return ClickCentreOf(wizard.FindWindow(wxID_FORWARD));
         }},
        // Two markers named with nothing selected: each goes to the top. An empty name is refused.
        {onPage(pattern), [&] { return ClickCentreOf(wizard.FindWindow(IDC_RW_INSERT)); }},
        {markerNamed(""), [] { return std::string("key Return"); }},
        {[&] { return !messages.empty() && markerNamed("")(); }, [] { return TypeText("Name"); }},
        {markerNamed("Name"), [] { return std::string("key Return"); }},
        {markersListed(1), [&] { return ClickCentreOf(wizard.FindWindow(IDC_RW_INSERT)); }},
        {markerNamed(""), [] { return TypeText("City"); }},
        {markerNamed("City"), [] { return std::string("key Return"); }},
        {markersListed(2),
         [&] {
             // Name was entered first and City second, and each goes to the top, so the list reads
             // "City;Name;".
             auto* list = Control<wxListBox>(wizard, pattern, IDC_RW_RESULT);
             for (unsigned i = 0; i < list->GetCount(); ++i)
                 listed += list->GetString(i).ToStdString() + ";";
             Screenshot(wizard, "KV_REPORT_WIZARD_SHOT_PATTERN");
             return ClickCentreOf(wizard.FindWindow(wxID_FORWARD));
         }},
        // The e-mail data page: the second marker inserted into the message, the header typed.
        {onPage(email),
         [&] {
             // The e-mail page has to offer the markers in the order of the pattern page.
             for (unsigned i = 0; i < emailFields()->GetCount(); ++i)
                 offered += emailFields()->GetString(i).ToStdString() + ";";
             return ClickCentreOf(Control<wxTextCtrl>(wizard, email, IDC_RW_TEXT));
         }},
        {focusedText(email, IDC_RW_TEXT, ""), [] { return TypeText("Hi "); }},
        {focusedText(email, IDC_RW_TEXT, "Hi "), [&] { return ClickAtPoint(emailFields(), wxPoint(20, 8)); }},
        {[&] { return emailFields()->HasFocus() && emailFields()->GetSelection() == 0; },
         [] { return std::string("key Down"); }},
        {[&] { return emailFields()->GetSelection() == 1; },
         [&] { return ClickCentreOf(Control<wxWindow>(wizard, email, IDC_RW_INSERT_MARKER)); }},
        {[&] { return Control<wxTextCtrl>(wizard, email, IDC_RW_TEXT)->GetValue() != "Hi "; },
         [&] {
             // The condition waits for any change from "Hi " and not for a certain text, so a
             // wrong marker shows up in the check below instead of stalling the step.
             insertedText = Control<wxTextCtrl>(wizard, email, IDC_RW_TEXT)->GetValue().ToStdString();
             return ClickCentreOf(Control<wxTextCtrl>(wizard, email, IDC_RW_TO));
         }},
        {focusedText(email, IDC_RW_TO, ""), [] { return TypeText("team@example.org"); }},
        {focusedText(email, IDC_RW_TO, "team@example.org"),
         [&] { return ClickCentreOf(Control<wxTextCtrl>(wizard, email, IDC_RW_SUBJECT)); }},
        {focusedText(email, IDC_RW_SUBJECT, ""), [] { return TypeText("Weekly"); }},
        {focusedText(email, IDC_RW_SUBJECT, "Weekly"),
         [&] {
             Screenshot(wizard, "KV_REPORT_WIZARD_SHOT_EMAIL");
             return ClickCentreOf(wizard.FindWindow(wxID_FORWARD)); // Finish
         }},
    };
    ASSERT_TRUE(RunWizardSteps(wizard, steps));
    EXPECT_EQ(markerEnabled, "on") << "a note source takes a marker";
    // Exactly one message: the empty name was refused, and neither "Name" nor "City" raised
    // another.
    EXPECT_EQ(messages, (std::vector<std::string>{"Please enter marker name."}));
    EXPECT_EQ(listed, "City;Name;");
    EXPECT_EQ(offered, "City;Name;");
    // For a note source the inserted marker is the position in the list, counted from 1: selection
    // 1, the entry Name, gives "@2".
    EXPECT_EQ(insertedText, "Hi @2");
    const CReportWizardModel& model = wizard.GetModel();
    EXPECT_EQ(model.sourceKind, CReportWizardModel::kNoteSource);
    // The model holds the position in the destination list; the report made from it has to answer
    // kEMail.
    EXPECT_EQ(model.destination, 3);
    EXPECT_EQ(model.marker, "##");

    // The caller owns the new report. It is not added to the tree here, so the unique_ptr frees
    // it.
    std::unique_ptr<CReportData> report(CreateReportFromWizard(model));
    ASSERT_NE(report, nullptr);
    EXPECT_EQ(report->GetDestination(), CReportData::kEMail);
    EXPECT_EQ(report->GetMarker(), "##");
    // The report's text is the message typed on the e-mail page.
    EXPECT_EQ(PlainFieldText(report->GetReportTextField()), "Hi @2");
    EXPECT_EQ(PlainFieldText(report->GetField("To")), "team@example.org");
    EXPECT_EQ(PlainFieldText(report->GetField("Subject")), "Weekly");
}

TEST_F(ReportWizardWindow, CancellingCreatesNoReport)
{
    CDatabaseData* database = MakeDatabase();
    database->SetExpanded(false);
    database->MakeCurrent(true, false, 0);
    SetReportWizardRunner([&](CReportWizardModel& model) {
        CReportWizard_PropertySheet wizard(m_frame);
        wizard.GetModel() = model;
        // A single step without a condition clicks Cancel. The result is passed on and the model
        // is not written back, and OnMakeReport must then insert nothing.
        return RunWizardSteps(wizard, {[&] { return ClickCentreOf(wizard.FindWindow(wxID_CANCEL)); }});
    });
    OnMakeReport(ID_REPORT_FROM_DATABASE);
    EXPECT_EQ(FindReport(), nullptr);
}

} // namespace
