// Jobs printed through the desktop's printing into PDF files, read back with poppler's tools.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "printing/PageHeader.h"
#include "printing/PrintEnvironments.h"
#include "printing/PrintJob.h"
#include "printing/ui/GtkPrinters.h"
#include "printing/ui/PageRecorder.h"
#include "support/ScratchDataFolder.h"

namespace {

std::string Shell(const std::string& command)
{
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[4096];
        while (size_t n = fread(buffer, 1, sizeof buffer, pipe))
            out.append(buffer, n);
        pclose(pipe);
    }
    return out;
}

// One word of pdftotext -bbox: its page (1-based), box in points and text.
struct Word
{
    int page;
    double xMin, yMin, xMax, yMax;
    std::string text;
};

std::vector<Word> ReadWords(const std::string& pdf)
{
    const std::string html = Shell("pdftotext -bbox '" + pdf + "' - 2>/dev/null");
    std::vector<Word> words;
    int page = 0;
    static const std::regex word(
        R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re");
    std::istringstream lines(html);
    for (std::string line; std::getline(lines, line);) {
        if (line.find("<page ") != std::string::npos)
            ++page;
        std::smatch m;
        if (std::regex_search(line, m, word))
            words.push_back({page, std::stod(m[1]), std::stod(m[2]), std::stod(m[3]), std::stod(m[4]), m[5]});
    }
    return words;
}

const Word* FindWord(const std::vector<Word>& words, const std::string& text, int page)
{
    for (const Word& w : words)
        if (w.text == text && w.page == page)
            return &w;
    return nullptr;
}

class PrintToPdfTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_scratch.Create("kvpdf"));
        InstallGtkPrinting();
        CreatePrintEnvironments();
        ResetPageHeaderSettings();
        SetPrintToFilePath(Pdf());
    }
    void TearDown() override
    {
        DeletePrintEnvironments();
        ResetPageHeaderSettings();
        SetPrintToFilePath({});
        InstallPrinterSystem(nullptr);
        SetCancelDialogFactory(nullptr);
        m_scratch.Remove();
    }
    std::string Pdf(const char* name = "out.pdf") const { return m_scratch.Path() + name; }
    // The environment on "Print to File".
    CPrintEnvironment& ToFile(int slot = 0)
    {
        CPrintEnvironment& e = *GetPrintEnvironment(slot);
        e.driverName = kGtkPrinterDriver;
        e.deviceName = kPrintToFileName;
        e.portName = kPrintToFilePort;
        e.opened = false;
        EnsurePrinter(e);
        return e;
    }

    CScratchDataFolder m_scratch;
};

TEST_F(PrintToPdfTest, RecordedTextHasThePrintersPixelSizes)
{
    CPrinterMetrics metrics;
    metrics.dpiX = metrics.dpiY = 600;
    metrics.horzRes = 5100;
    metrics.vertRes = 6600;
    CPageRecorder recorder(metrics);
    LOGFONT font{};
    font.lfHeight = -100; // 12 points at 600 dpi
    std::strcpy(font.lfFaceName, "Arial");
    recorder.DC().SelectFont(font);
    const TEXTMETRIC tm = recorder.DC().ReadTextMetrics();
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
        ASSERT_TRUE(job.EnsureSpace());
        job.GetDC().TextOut(job.x, job.y, "Item" + std::to_string(item));
        job.y += 100;
    }
    ASSERT_TRUE(job.EndJob());
    EXPECT_NE(Shell("pdfinfo '" + Pdf() + "'").find("Pages:           3"), std::string::npos);
    const std::vector<Word> words = ReadWords(Pdf());
    for (int page = 1; page <= 3; ++page) {
        SCOPED_TRACE(page);
        const Word* number = FindWord(words, std::to_string(page), page);
        ASSERT_NE(number, nullptr);
        ASSERT_NE(FindWord(words, "Item" + std::to_string(page), page), nullptr);
        // Centred between the margins, a tenth of an inch above the bottom of the 11-inch page.
        const Word* label = FindWord(words, "page", page);
        ASSERT_NE(label, nullptr);
        EXPECT_NEAR((label->xMin + number->xMax) / 2, 306, 6);
        EXPECT_NEAR(number->yMax, 792 - 7.2, 4);
    }
    EXPECT_EQ(FindWord(words, "3", 2), nullptr);
}

TEST_F(PrintToPdfTest, LandscapeMarginsHoldOnTheTurnedPage)
{
    CPrintEnvironment& e = ToFile(7);
    e.devMode->dmPaperSize = DMPAPER_LETTER;
    e.devMode->dmOrientation = DMORIENT_LANDSCAPE;
    e.leftMargin = 1.0f;
    e.topMargin = 0.5f;
    CPrintJob job(&e);
    ASSERT_TRUE(job.StartJob("Landscape", false));
    ASSERT_TRUE(job.EnsureSpace());
    job.GetDC().TextOut(job.x, job.y, "Corner");
    ASSERT_TRUE(job.EndJob());
    EXPECT_NE(Shell("pdfinfo '" + Pdf() + "'").find("792 x 612 pts"), std::string::npos);
    const std::vector<Word> words = ReadWords(Pdf());
    const Word* corner = FindWord(words, "Corner", 1);
    ASSERT_NE(corner, nullptr);
    EXPECT_NEAR(corner->xMin, 72, 3);
    EXPECT_NEAR(corner->yMin, 36, 4);
}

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
    pages.DC().TextOut(600, 300, "Corner");
    pages.EndPage();
    ASSERT_EQ(PrintPagesThroughGtk(pages, PrintDataOf(e), Pdf("gtk.pdf")), 1);
    ASSERT_TRUE(std::filesystem::exists(Pdf("gtk.pdf")));
    EXPECT_NE(Shell("pdfinfo '" + Pdf("gtk.pdf") + "'").find("792 x 612 pts"), std::string::npos)
        << Shell("pdfinfo '" + Pdf("gtk.pdf") + "'");
    const std::vector<Word> words = ReadWords(Pdf("gtk.pdf"));
    const Word* corner = FindWord(words, "Corner", 1);
    ASSERT_NE(corner, nullptr);
    EXPECT_NEAR(corner->xMin, 72, 3);
    EXPECT_NEAR(corner->yMin, 36, 4);
}

TEST_F(PrintToPdfTest, AFileThatCannotBeWrittenIsAFailedJob)
{
    SetPrintToFilePath(m_scratch.Path() + "missing/folder/out.pdf");
    CPrintJob job(&ToFile());
    ASSERT_TRUE(job.StartJob("Nowhere", false));
    job.GetDC().TextOut(job.x, job.y, "lost");
    EXPECT_FALSE(job.EndJob());
}

} // namespace
