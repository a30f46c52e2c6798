// Jobs printed through the desktop's printing into PDF files, read back with poppler's tools.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "printing/PageHeader.h"
#include "printing/PrintEnvironments.h"
#include "printing/PrintHost.h"
#include "printing/PrintJob.h"
#include "printing/ui/GtkPrinters.h"
#include "printing/ui/PageRecorder.h"
#include "support/PdfPrinting.h"
#include "support/PdfText.h"
#include "support/ScratchDataFolder.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/frame.h>

namespace {

// Returns the first match in the vector's order, or null when the page lacks the word. The text
// must match whole, so "3" does not match "Item3". The result points into the caller's vector,
// which has to outlive it; that is why the tests keep the words in a local.
const PdfWord* FindWord(const std::vector<PdfWord>& words, const std::string& text, int page)
{
    for (const PdfWord& w : words)
        if (w.text == text && w.page == page)
            return &w;
    return nullptr;
}

// The printer system, environments, page header settings and output path outlive a single test, so
// the fixture sets them up and undoes them around each one.
class PrintToPdfTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure here ends SetUp and skips the test body, but TearDown still runs.
        ASSERT_TRUE(m_scratch.Create("kvpdf"));
        InstallGtkPrinting();
        CreatePrintEnvironments();
        ResetPageHeaderSettings();
        // Comes after Create because Pdf() is built from the scratch folder's path.
        SetPrintToFilePath(Pdf());
    }
    void TearDown() override
    {
        DeletePrintEnvironments();
        ResetPageHeaderSettings();
        SetPrintToFilePath({});
        InstallPrinterSystem(nullptr);
        PrintHost().cancelDialog.Uninstall();
        m_scratch.Remove();
    }
    // The name is appended with no separator, so Path() has to end in one for the file to land
    // inside the folder.
    std::string Pdf(const char* name = "out.pdf") const { return m_scratch.Path() + name; }
    // The environment on "Print to File".
    CPrintEnvironment& ToFile(int slot = 0) { return PrintToFileEnvironment(slot); }

    CScratchDataFolder m_scratch;
};

TEST_F(PrintToPdfTest, RecordedTextHasThePrintersPixelSizes)
{
    CPrinterMetrics metrics;
    metrics.dpiX = metrics.dpiY = 600;
    // 5100 by 6600 pixels at 600 dpi is a page of 8.5 by 11 inches.
    metrics.horzRes = 5100;
    metrics.vertRes = 6600;
    CPageRecorder recorder(metrics);
    LOGFONT font{};
    font.lfHeight = -100; // 12 points at 600 dpi
    std::strcpy(font.lfFaceName, "Arial");
    recorder.DC().SelectFont(font);
    const TEXTMETRIC tm = recorder.DC().ReadTextMetrics();
    // A negative lfHeight gives the character height without internal leading, while tmHeight
    // includes it, so the line comes out somewhat taller than 100 pixels.
    EXPECT_GT(tm.tmHeight, 100);
    EXPECT_LT(tm.tmHeight, 135);
    const int width = recorder.DC().TextExtent("MMMMMMMMMM");
    EXPECT_GT(width, 600); // ten capitals of 12 points are more than an inch
    EXPECT_LT(width, 1300);
}

TEST_F(PrintToPdfTest, ThreePagesWithAPageHeaderHavePageThreeOnPageThree)
{
    ThePageHeader().printPageHeader = 1;
    CPrintEnvironment& e = ToFile();
    ASSERT_TRUE(e.devMode);
    e.devMode->dmPaperSize = DMPAPER_LETTER;
    CPrintJob job(&e);
    ASSERT_TRUE(job.StartJob("Three pages", false));
    for (int item = 1; item <= 3; ++item) {
        // The checks below want Item1 on page 1, Item2 on page 2 and Item3 on page 3, so each call
        // has to begin a page although y has moved by only 100.
        ASSERT_TRUE(job.EnsureSpace());
        job.GetDC().TextOut(job.x, job.y, "Item" + std::to_string(item));
        job.y += 100;
    }
    ASSERT_TRUE(job.EndJob());
    // pdfinfo pads its labels to a column, so the run of spaces is part of the text to find.
    EXPECT_NE(CommandOutput("pdfinfo '" + Pdf() + "'").find("Pages:           3"), std::string::npos);
    const std::vector<PdfWord> words = ReadPdfWords(Pdf());
    for (int page = 1; page <= 3; ++page) {
        SCOPED_TRACE(page);
        const PdfWord* number = FindWord(words, std::to_string(page), page);
        ASSERT_NE(number, nullptr);
        ASSERT_NE(FindWord(words, "Item" + std::to_string(page), page), nullptr);
        // Centred between the margins, a tenth of an inch above the bottom of the 11-inch page.
        const PdfWord* label = FindWord(words, "page", page);
        ASSERT_NE(label, nullptr);
        // The footer reads "page" and then the number, so the mean of the label's left edge and
        // the number's right edge is its centre. Letter paper is 8.5 * 72 = 612 points wide, half
        // of which is 306.
        EXPECT_NEAR((label->xMin + number->xMax) / 2, 306, 6);
        // The word boxes are measured in points down from the top: 11 * 72 = 792, less a tenth of
        // an inch, 7.2, gives 784.8.
        EXPECT_NEAR(number->yMax, 792 - 7.2, 4);
    }
    // Page 2 must not show a 3, so the number is the page's own and not the total.
    EXPECT_EQ(FindWord(words, "3", 2), nullptr);
}

TEST_F(PrintToPdfTest, LandscapeMarginsHoldOnTheTurnedPage)
{
    CPrintEnvironment& e = ToFile(7);
    e.devMode->dmPaperSize = DMPAPER_LETTER;
    e.devMode->dmOrientation = DMORIENT_LANDSCAPE;
    // Margins are in inches: 1.0 becomes 72 points and 0.5 becomes 36, the position checked for
    // the word below.
    e.leftMargin = 1.0f;
    e.topMargin = 0.5f;
    CPrintJob job(&e);
    ASSERT_TRUE(job.StartJob("Landscape", false));
    ASSERT_TRUE(job.EnsureSpace());
    job.GetDC().TextOut(job.x, job.y, "Corner");
    ASSERT_TRUE(job.EndJob());
    EXPECT_NE(CommandOutput("pdfinfo '" + Pdf() + "'").find("792 x 612 pts"), std::string::npos);
    const std::vector<PdfWord> words = ReadPdfWords(Pdf());
    const PdfWord* corner = FindWord(words, "Corner", 1);
    ASSERT_NE(corner, nullptr);
    EXPECT_NEAR(corner->xMin, 72, 3);
    EXPECT_NEAR(corner->yMin, 36, 4);
}

// Goes round CPrintJob: the page is recorded by hand and given straight to GTK, so the text
// position comes from pixel coordinates and not from the environment's margins.
TEST_F(PrintToPdfTest, TheDesktopsPrintingKeepsLandscapeMarginsToo)
{
    CPrintEnvironment& e = ToFile(7);
    e.devMode->dmPaperSize = DMPAPER_LETTER;
    e.devMode->dmOrientation = DMORIENT_LANDSCAPE;
    CPrinterMetrics metrics = ComputePrinterMetrics(*e.devMode, 600, {});
    CPageRecorder pages(metrics);
    pages.StartDoc("Through GTK");
    pages.StartPage();
    LOGFONT font{};
    font.lfHeight = -100;
    std::strcpy(font.lfFaceName, "Arial");
    pages.DC().SelectFont(font);
    // At 600 dpi, 600 pixels are 1 inch or 72 points and 300 pixels are half an inch or 36 points,
    // counted from the edge of the paper.
    pages.DC().TextOut(600, 300, "Corner");
    pages.EndPage();
    ASSERT_EQ(PrintPagesThroughGtk(pages, PrintDataOf(e), Pdf("gtk.pdf")), 1);
    ASSERT_TRUE(std::filesystem::exists(Pdf("gtk.pdf")));
    EXPECT_NE(CommandOutput("pdfinfo '" + Pdf("gtk.pdf") + "'").find("792 x 612 pts"), std::string::npos)
        << CommandOutput("pdfinfo '" + Pdf("gtk.pdf") + "'");
    const std::vector<PdfWord> words = ReadPdfWords(Pdf("gtk.pdf"));
    const PdfWord* corner = FindWord(words, "Corner", 1);
    ASSERT_NE(corner, nullptr);
    EXPECT_NEAR(corner->xMin, 72, 3);
    EXPECT_NEAR(corner->yMin, 36, 4);
}

TEST_F(PrintToPdfTest, AFileThatCannotBeWrittenIsAFailedJob)
{
    SetPrintToFilePath(m_scratch.Path() + "missing/folder/out.pdf");
    CPrintJob job(&ToFile());
    // Starting succeeds even though the folder does not exist; the failure shows only in the
    // result of EndJob, so a caller has to check that too.
    ASSERT_TRUE(job.StartJob("Nowhere", false));
    job.GetDC().TextOut(job.x, job.y, "lost");
    EXPECT_FALSE(job.EndJob());
}

// The job's "printing..." dialog holds the main window off until the job ends; its Cancel stops
// the job at the next page, and nothing is written.
TEST_F(PrintToPdfTest, TheCancelDialogDisablesTheMainWindowUntilTheJobEnds)
{
    wxFrame* main = new wxFrame(nullptr, wxID_ANY, "Main");
    wxTheApp->SetTopWindow(main);
    main->Show();
    // Destroying a wx top-level window is deferred, so a dialog may stay in the list for a while
    // after it is closed; those hidden or being deleted do not count.
    auto findDialog = [] {
        for (wxWindow* top : wxTopLevelWindows)
            if (auto* dialog = dynamic_cast<wxDialog*>(top); dialog && !dialog->IsBeingDeleted() && dialog->IsShown())
                return dialog;
        // The cast gives both returns the same type, which the lambda's deduced return type
        // requires.
        return static_cast<wxDialog*>(nullptr);
    };
    {
        CPrintJob job(&ToFile());
        ASSERT_TRUE(job.StartJob("Cancelled", false));
        wxDialog* dialog = findDialog();
        ASSERT_NE(dialog, nullptr);
        EXPECT_FALSE(main->IsEnabled());
        auto* cancel = dynamic_cast<wxButton*>(dialog->FindWindow(wxID_CANCEL));
        ASSERT_NE(cancel, nullptr);
        wxCommandEvent click(wxEVT_BUTTON, wxID_CANCEL);
        click.SetEventObject(cancel);
        // Handing the event to the button's own handler needs no real mouse input and no running
        // event loop.
        cancel->GetEventHandler()->ProcessEvent(click);
        job.y += 10;
        // The cancel takes effect here: NewPage refuses, and the main window is enabled again
        // before EndJob is called.
        EXPECT_FALSE(job.NewPage());
        EXPECT_TRUE(main->IsEnabled());
        EXPECT_FALSE(job.EndJob());
    }
    // Idle processing deletes the windows whose destruction was deferred.
    wxTheApp->ProcessIdle();
    EXPECT_EQ(findDialog(), nullptr);
    EXPECT_FALSE(std::filesystem::exists(Pdf()));
    // The flag is global and outlives the job, so it is cleared to keep the cancel from reaching a
    // later one.
    thePrintAbort = false;
    wxTheApp->SetTopWindow(nullptr);
    main->Destroy();
    wxTheApp->ProcessIdle();
}

} // namespace
