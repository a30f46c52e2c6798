// A grid database printed by the print engine into a PDF file through the desktop's "Print to
// File", read back with poppler's tools: 40 columns in strips, the heading again on every band,
// the record-number column, and a chart after the table.
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/mstream.h>

#include "cells/CellProperty.h"
#include "database/CellLocator.h"
#include "database/ColumnData.h"
#include "database/DatabaseData.h"
#include "document/DocData.h"
#include "elements/ElementsHost.h"
#include "forms/FieldData.h"
#include "foundation/CompressedImage.h"
#include "foundation/Threads.h"
#include "grid/Diagram.h"
#include "grid/GridPrint.h"
#include "grid/ui/GridPrintPictures.h"
#include "printing/PageHeader.h"
#include "printing/PrintEnvironments.h"
#include "printing/PrintJob.h"
#include "printing/PrintingHost.h"
#include "printing/ui/GtkPrinters.h"
#include "support/PdfPrinting.h"
#include "support/PdfText.h"
#include "support/ScratchDataFolder.h"
#include "topics/CollData.h"
#include "topics/ElementFactory.h"
#include "views/ui/DocView.h"
#include "views/ui/WxMeasureContext.h"

namespace {

// A set of size 1 tells that a text stands on one page only, which the tests use to place a cell
// in a strip or band.
std::set<int> PagesOf(const std::vector<PdfWord>& words, const std::string& text)
{
    std::set<int> pages;
    for (const PdfWord& w : words)
        if (w.text == text)
            pages.insert(w.page);
    return pages;
}

// The table printer without the Selector's selection.
class CTablePrinter : public IGridTablePrinter
{
public:
    int PrintGridTable(CPrintContext& context, CDatabaseData* database) override
    {
        return PrintTableAndCharts(context, database);
    }
};

// Prints a database without any grid window: the table printer installed here takes the place of
// the one that works with a selection. The host keeps a pointer to a member of the fixture, so
// TearDown has to uninstall it before the fixture goes.
class GridTablePdf : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_scratch.Create("kvgridpdf"));
        RegisterDocumentModel();
        RegisterForms();
        RegisterDatabases();
        SetThreadContext(&m_context);
        InstallPdfPrinting(Pdf());
        DatabaseHost().gridTables.Install(&m_tablePrinter);
        m_frame = new wxFrame(nullptr, wxID_ANY, "kv-grid-pdf");
        wxTheApp->SetTopWindow(m_frame);
    }
    void TearDown() override
    {
        DatabaseHost().gridTables.Uninstall();
        wxTheApp->SetTopWindow(nullptr);
        m_frame->Destroy();
        // Frees the database with its tree while the thread context is still set.
        root.reset();
        RemovePdfPrinting();
        // Copied before the scratch folder and the PDF in it are removed.
        if (const char* keep = std::getenv("KV_KEEP_PDF"))
            std::system(("cp '" + Pdf() + "' '" + keep + "'").c_str());
        m_scratch.Remove();
        SetThreadContext(nullptr);
    }
    std::string Pdf() const { return m_scratch.Path() + "grid.pdf"; }
    CPrintEnvironment& ToFile() { return PrintToFileEnvironment(0, {true, true}); }
    // columns x rows, cell (r, c) holding "rRcC", captions "FieldAB"...
    CDatabaseData* MakeGrid(int columns, int rows)
    {
        // A new tree replaces the old one, so a database from an earlier call is gone after this.
        root = std::make_unique<CCollectionData>();
        auto* db = static_cast<CDatabaseData*>(CreateElementOfType(ET_DATABASE));
        db->SetCaption("Sales");
        db->SetGridFlag(true);
        EXPECT_GE(root->AppendChild(db), 0);
        // Columns count from 1 and the two letters are the number in base 26: 1 gives FieldAB, 26
        // gives FieldBA and 40 gives FieldBO.
        for (int c = 1; c <= columns; ++c)
            db->AddColumn(FK_TEXT, std::string("Field") + char('A' + c / 26) + char('A' + c % 26), false);
        db->AddRecords(rows, false);
        for (int r = 1; r <= rows; ++r)
            for (int c = 1; c <= columns; ++c) {
                CCellLocator cell;
                cell.BindToGridCell(db, r, c, 1);
                // In a grid of two columns the second holds the square of the row, 1, 4, 9 and so
                // on, so that a chart has numbers to draw. All other cells name their own row and
                // column.
                cell.SetTextValue(c == 2 && columns == 2 ? std::to_string(r * r) : "r" + std::to_string(r) + "c" + std::to_string(c));
            }
        return db;
    }

    CScratchDataFolder m_scratch;
    CGlobalData m_context;
    wxFrame* m_frame = nullptr;
    std::unique_ptr<CCollectionData> root;
    CTablePrinter m_tablePrinter;
};

TEST_F(GridTablePdf, FortyColumnsPrintInStripsWithTheHeadingOnEveryBand)
{
    CPrintEnvironment& e = ToFile();
    // Too wide and too tall for one page, so the table must break in both directions.
    CDatabaseData* db = MakeGrid(40, 90);
    CPrintJob job(&e);
    ASSERT_TRUE(job.StartJob("Grid", false));
    ASSERT_TRUE(db->Print(job));
    ASSERT_TRUE(job.EndJob());
    const int pages = PdfPages(Pdf());
    const std::vector<PdfWord> words = ReadPdfWords(Pdf());
    ASSERT_GT(pages, 4) << CommandOutput("pdftotext '" + Pdf() + "' - | head -60");
    // Three corners of the table show the order of the pages: r1c1 opens the first strip, r1c40
    // closes the last strip of the same band, and r90c1 lies in the last band.
    const std::set<int> first = PagesOf(words, "r1c1");
    const std::set<int> strip = PagesOf(words, "r1c40");
    const std::set<int> band = PagesOf(words, "r90c1");
    // Each corner must be on exactly one page before the sets' first elements are compared.
    ASSERT_EQ(first.size(), 1u);
    ASSERT_EQ(strip.size(), 1u);
    ASSERT_EQ(band.size(), 1u);
    EXPECT_EQ(*first.begin(), 1);
    EXPECT_GT(*strip.begin(), 1) << "the last columns on a later strip page";
    EXPECT_GT(*band.begin(), *strip.begin()) << "the next band after the first band's strips";
    // The heading on the first page and again at the start of the next band.
    const std::set<int> headings = PagesOf(words, "Sales");
    EXPECT_TRUE(headings.count(1));
    EXPECT_TRUE(headings.count(*band.begin()));
    // Every cell once; the record numbers in the left column of the first strip.
    for (int r = 1; r <= 90; r += 11)
        for (int c = 1; c <= 40; c += 7)
            EXPECT_EQ(PagesOf(words, "r" + std::to_string(r) + "c" + std::to_string(c)).size(), 1u) << r << "," << c;
    // Cells read like r90c1, so a word that is just 90 can only be the record number. It must
    // stand on the page of r90c1 and on no other, which shows that later strips do not repeat the
    // numbers.
    const std::set<int> number = PagesOf(words, "90");
    EXPECT_EQ(number, band);
    const PdfWord* cell = nullptr;
    const PdfWord* numberWord = nullptr;
    for (const PdfWord& w : words) {
        if (w.text == "r90c1")
            cell = &w;
        if (w.text == "90")
            numberWord = &w;
    }
    ASSERT_NE(cell, nullptr);
    ASSERT_NE(numberWord, nullptr);
    // Both words are on the same page, as checked above, so their positions across can be
    // compared.
    EXPECT_LT(numberWord->xMax, cell->xMin) << "the record number left of the first column";
}

TEST_F(GridTablePdf, WithoutTheFirstColumnAndWithAChartAfterTheTable)
{
    CPrintEnvironment& e = ToFile();
    CDatabaseData* db = MakeGrid(2, 6);
    db->SetPrintWithoutFirstColumn(true);
    // The range covers the second column of all six records, the squares from 1 to 36. The chart
    // has to be in the list before the table is printed.
    GetDiagramList(db, true)->AddChart(MakeDiagramFromRange(1, 2, 6, 2));
    CPrintJob job(&e);
    ASSERT_TRUE(job.StartJob("Grid", false));
    ASSERT_TRUE(db->Print(job));
    ASSERT_TRUE(job.EndJob());
    const std::vector<PdfWord> words = ReadPdfWords(Pdf());
    const std::string all = CommandOutput("pdftotext '" + Pdf() + "' - ");
    ASSERT_FALSE(PagesOf(words, "r6c1").empty()) << all;
    // The chart follows the table; no record numbers.
    const PdfWord* lastCell = nullptr;
    const PdfWord* label = nullptr;
    for (const PdfWord& w : words) {
        if (w.text == "r6c1")
            lastCell = &w;
        // No cell or caption has parentheses, so this word comes from the chart: the label of the
        // sixth record.
        if (w.text == "(6)")
            label = &w;
    }
    ASSERT_NE(lastCell, nullptr);
    ASSERT_NE(label, nullptr) << "the chart's category labels";
    EXPECT_GT(label->yMin, lastCell->yMax) << "the chart below the table";
    // A plain 1 is also the value of the first record's second cell, so its mere presence proves
    // nothing. Only a 1 to the left of the first data column would be a record number.
    for (const PdfWord& w : words)
        EXPECT_FALSE(w.text == "1" && w.xMax < lastCell->xMin) << "a record number left of the cells";
}

TEST_F(GridTablePdf, ImageCellsPrintTheirPicturesScaledIntoTheCell)
{
    // Cell pictures need a painter, which is set for the whole process; the last line of the test
    // takes it away again.
    InstallCellPicturePrinting();
    CPrintEnvironment& e = ToFile();
    CDatabaseData* db = MakeGrid(2, 3);
    // Added after the two text columns, so it is column 3 in the cell address below.
    CColumnData* pictures = db->AddColumn(FK_IMAGE, "Picture", false);
    ASSERT_NE(pictures, nullptr);
    pictures->SetWidth(150);
    // A green picture of 200 x 100 in the second record.
    wxImage green(200, 100);
    green.SetRGB(wxRect(0, 0, 200, 100), 0, 200, 0);
    // wxImage can save a PNG only when the handler is registered. AddHandler takes ownership of
    // it, and the check avoids registering a second one.
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxImage::AddHandler(new wxPNGHandler);
    wxMemoryOutputStream out;
    ASSERT_TRUE(green.SaveFile(out, wxBITMAP_TYPE_PNG));
    std::vector<BYTE> bytes(out.GetSize());
    out.CopyTo(bytes.data(), bytes.size());
    CCompressedImage picture;
    picture.SetBytes(bytes, CCompressedImage::CI_PNG);
    CCellLocator cell;
    ASSERT_TRUE(cell.BindToGridCell(db, 2, 3, 1));
    // Starts from a copy of the cell's present property, changes the picture in it and assigns the
    // whole back.
    CCellProperty property(cell.GetPropertyConst());
    property.SetImage(picture, true);
    ASSERT_TRUE(cell.SetProperty(property, MERGE_ASSIGN));

    CPrintJob job(&e);
    ASSERT_TRUE(job.StartJob("Grid", false));
    ASSERT_TRUE(db->Print(job));
    ASSERT_TRUE(job.EndJob());
    const std::string images = CommandOutput("pdfimages -list '" + Pdf() + "' 2>/dev/null");
    // The list's two heading lines, then one line per picture on the page.
    int lines = 0;
    for (char c : images)
        lines += c == '\n';
    // Two heading lines and one picture make 3. If the tool fails, its output is empty and the
    // count is 0.
    EXPECT_EQ(lines, 3) << images;
    // The list gives the size in pixels of the stored picture. It stays 200 by 100, so the fit to
    // the cell happens in the drawing and not by resampling the picture.
    EXPECT_NE(images.find("200   100"), std::string::npos) << images;
    const std::vector<PdfWord> words = ReadPdfWords(Pdf());
    EXPECT_FALSE(PagesOf(words, "r2c1").empty());
    SetCellPicturePainter(nullptr);
}

} // namespace
