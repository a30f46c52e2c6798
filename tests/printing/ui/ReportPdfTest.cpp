// A report run to the printer, through the print engine into a PDF file read back with poppler:
// one document a record on pages of its own, or one joined document.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include <wx/app.h>
#include <wx/frame.h>

#include "database/DatabaseData.h"
#include "database/ColumnData.h"
#include "database/RecordData.h"
#include "document/DocData.h"
#include "elements/ElementsHost.h"
#include "forms/FieldData.h"
#include "forms/ListField.h"
#include "foundation/Threads.h"
#include "grid/EReport.h"
#include "grid/ReportRun.h"
#include "printing/PrintJob.h"
#include "support/PdfPrinting.h"
#include "support/PdfText.h"
#include "support/ScopedHost.h"
#include "support/ScratchDataFolder.h"
#include "topics/CollData.h"
#include "topics/ElementFactory.h"

namespace {

// Answers the filter question from a plain flag, so a test can turn filter mode on and off between
// two print runs.
class CFilterSwitch : public IElementHost
{
public:
    bool IsFilterModeOn() override { return on; }
    bool on = false;
};

class ReportPdf : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_scratch.Create("kvreportpdf"));
        // The element types are registered before AddNames asks CreateElementOfType for a
        // database.
        RegisterDocumentModel();
        RegisterForms();
        RegisterDatabases();
        RegisterReports();
        SetThreadContext(&m_context);
        InstallPdfPrinting(Pdf());
        m_frame = new wxFrame(nullptr, wxID_ANY, "kv-report-pdf");
        wxTheApp->SetTopWindow(m_frame);
        root.SetCaption("Root");
    }
    void TearDown() override
    {
        // The application drops its pointer to the frame before the frame is destroyed.
        wxTheApp->SetTopWindow(nullptr);
        m_frame->Destroy();
        RemovePdfPrinting();
        m_scratch.Remove();
        SetThreadContext(nullptr);
    }
    std::string Pdf() const { return m_scratch.Path() + "report.pdf"; }
    // Builds a database with one text column and one record per name, under root. The checks
    // inside are EXPECT and not ASSERT because a fatal assertion can only be used in a function
    // returning void.
    CDatabaseData* AddNames(const std::vector<std::string>& names)
    {
        auto* db = static_cast<CDatabaseData*>(CreateElementOfType(ET_DATABASE));
        db->SetCaption("People");
        EXPECT_GE(root.AppendChild(db), 0);
        CColumnData* column = db->AddColumn(FK_TEXT, "Name", false);
        // The records have to exist before the loop can look up their cells. Grid rows count from
        // 1 here, so names[0] goes to row 1; the row is turned into a record index and that into
        // the cell index the column takes.
        db->AddRecords(int(names.size()), false);
        for (size_t i = 0; i < names.size(); ++i)
            column->SetCellText(db->GetRecordCellIndex(db->RecordIndexFromGridRow(int(i) + 1, true)), names[i]);
        return db;
    }
    // Returns the report's position in the global report list, because RunReport takes an index
    // and not a pointer. The new report is found by its address; -1 means it was not listed.
    int PrinterReport(const std::string& pattern)
    {
        CReportData* report = NewReportElement(nullptr);
        EXPECT_GE(root.AppendChild(report), 0);
        report->SetReportText(pattern);
        for (int i = 0; i < GetReportCount(); ++i)
            if (GetReportAt(i) == report)
                return i;
        return -1;
    }
    // The words of each page.
    std::vector<std::vector<std::string>> Pages()
    {
        // Sized from the page count, so a page without words stays in the result as an empty list.
        // Word pages count from 1 and the vector from 0: a word on page 2 goes to pages[1].
        std::vector<std::vector<std::string>> pages(size_t(PdfPages(Pdf())));
        for (const PdfWord& word : ReadPdfWords(Pdf()))
            if (word.page >= 1 && size_t(word.page) <= pages.size())
                pages[size_t(word.page - 1)].push_back(word.text);
        return pages;
    }

    CScratchDataFolder m_scratch;
    CGlobalData m_context;
    CFilterSwitch m_filter;
    // Declared after m_filter, whose address it takes, so it is destroyed before the switch.
    CScopedHost<IElementHost> m_filterHost{ElementsHost().application, &m_filter};
    wxFrame* m_frame = nullptr;
    // Declared last and so destroyed first, taking down the elements while the other members still
    // exist.
    CCollectionData root;
};

} // namespace

TEST_F(ReportPdf, EveryRecordPrintsItsOwnDocument)
{
    CDatabaseData* db = AddNames({"Ann", "Bob", "Cy"});
    const int report = PrinterReport("Dear {Name}");
    CPrintJob job(&PrintToFileEnvironment(0, {false, true}));
    ASSERT_TRUE(job.StartJob("Report", false));
    // The first flag is false, so each record gets a document of its own. The PDF is read right
    // after this call with no EndJob in between, so the run has to finish the job itself.
    ASSERT_TRUE(RunReport(db, report, false, false, &job));
    const std::vector<std::vector<std::string>> pages = Pages();
    EXPECT_EQ(pages, (std::vector<std::vector<std::string>>{{"Dear", "Ann"}, {"Dear", "Bob"}, {"Dear", "Cy"}}))
        << CommandOutput("pdftotext '" + Pdf() + "' -");
}

namespace {

// The two callbacks below capture nothing and report through these variables instead. The steps
// are cleared before each run that is checked.
std::vector<std::string> theWindowSteps;
CElementData* theClosingParent = nullptr;

} // namespace

TEST_F(ReportPdf, ThePrinterClosesTheParentsChildWindowsAndHoldsViewSyncUntilTheEnd)
{
    CDatabaseData* db = AddNames({"Ann", "Bob"});
    const int report = PrinterReport("Dear {Name}");
    theWindowSteps.clear();
    SetReportChildWindowsCloser([](CElementData* parent) {
        theClosingParent = parent;
        theWindowSteps.push_back("close");
    });
    SetReportViewSyncLock([](bool lock) { theWindowSteps.push_back(lock ? "lock" : "unlock"); });
    CPrintJob job(&PrintToFileEnvironment(0, {false, true}));
    ASSERT_TRUE(job.StartJob("Report", false));
    EXPECT_TRUE(RunReport(db, report, false, false, &job));
    // The windows are closed before the view sync lock is taken, and the lock is released once,
    // after both records.
    EXPECT_EQ(theWindowSteps, (std::vector<std::string>{"close", "lock", "unlock"}));
    // The callback receives the parent of the database, which is root, and not the database.
    EXPECT_EQ(theClosingParent, &root);
    EXPECT_EQ(PdfPages(Pdf()), 2);

    // The Selector needs neither.
    theWindowSteps.clear();
    CReportData* selector = GetReportAt(report);
    // The destination is changed through the report's own list field, the way a user would choose
    // it.
    for (int i = 0; i < selector->GetChildCount(); ++i)
        if (CComboBoxField* list = selector->GetChildAt(i)->AsListField())
            list->SetListIndex(1); // "Selector"
    // No job is passed, since this destination does not print.
    EXPECT_TRUE(RunReport(db, report, false, false, nullptr));
    EXPECT_TRUE(theWindowSteps.empty());
    // The callbacks are global, so they are taken out again before another test runs a report.
    SetReportChildWindowsCloser(nullptr);
    SetReportViewSyncLock(nullptr);
}

TEST_F(ReportPdf, AsASingleNoteTheRecordsShareOneDocument)
{
    CDatabaseData* db = AddNames({"Ann", "Bob", "Cy"});
    const int report = PrinterReport("Dear {Name}");
    CPrintJob job(&PrintToFileEnvironment(0, {false, true}));
    ASSERT_TRUE(job.StartJob("Report", false));
    // The first flag is true now. The expected value has a single inner list, so it checks both
    // the order of the six words and that they fit on one page.
    ASSERT_TRUE(RunReport(db, report, true, false, &job));
    EXPECT_EQ(Pages(), (std::vector<std::vector<std::string>>{{"Dear", "Ann", "Dear", "Bob", "Dear", "Cy"}}))
        << CommandOutput("pdftotext '" + Pdf() + "' -");
}

TEST_F(ReportPdf, TheUserInADatabasePrintsEachShownRecordAsItsForm)
{
    CDatabaseData* db = AddNames({"Ann", "Bob", "Cy"});
    // Leaves the grid view, so that Print lays out each record as a form.
    db->ShowAsGrid(false);
    const int bob = db->RecordIndexFromGridRow(2, true);
    const int cy = db->RecordIndexFromGridRow(3, true);
    db->SetCurrentRecord(cy);
    // Building the database marks it modified; clearing that lets the later check tell whether
    // printing changed anything.
    db->ClearModified(true);
    ASSERT_FALSE(db->IsModified(false));
    CElementData::CurrentElement = db;
    CPrintJob job(&PrintToFileEnvironment(0, {false, true}));
    ASSERT_TRUE(job.StartJob("Forms", false));
    ASSERT_TRUE(db->Print(job));
    // Unlike RunReport, db->Print leaves the job open, so the caller ends it before the file can
    // be read.
    ASSERT_TRUE(job.EndJob());
    std::vector<std::string> names;
    // The forms may hold other words, such as captions, so only the three names are kept, in
    // reading order.
    for (const PdfWord& word : ReadPdfWords(Pdf()))
        if (word.text == "Ann" || word.text == "Bob" || word.text == "Cy")
            names.push_back(word.text);
    EXPECT_EQ(names, (std::vector<std::string>{"Ann", "Bob", "Cy"})) << CommandOutput("pdftotext '" + Pdf() + "' -");
    EXPECT_EQ(db->GetCurrentRecordIndex(), cy) << "the user's record is kept";
    EXPECT_FALSE(db->IsModified(false));

    // A record the filter hides is left out.
    for (int i = 0; i < db->GetRecordCount(); ++i)
        db->GetRecord(i)->SetFilterMarkRaw(i != bob);
    m_filter.on = true;
    CPrintJob again(&PrintToFileEnvironment(0, {false, true}));
    ASSERT_TRUE(again.StartJob("Forms", false));
    ASSERT_TRUE(db->Print(again));
    ASSERT_TRUE(again.EndJob());
    names.clear();
    for (const PdfWord& word : ReadPdfWords(Pdf()))
        if (word.text == "Ann" || word.text == "Bob" || word.text == "Cy")
            names.push_back(word.text);
    EXPECT_EQ(names, (std::vector<std::string>{"Ann", "Cy"}));
    m_filter.on = false;
    // This pointer is static and outlives the database, so it must not be left pointing at it.
    CElementData::CurrentElement = nullptr;
}
