// Charts and the grid's table print, under a display: a chart of 10 series x 1,000 values painted
// into a window-sized bitmap as its window paints it; 65,535 records x 10 columns laid out over
// pages (the pages not drawn); 10,000 records x 10 columns printed into a PDF file through the
// print engine. Run it on one core:
// taskset -c 0 ./chart_print_bench [pdf path]

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>

#include <wx/app.h>
#include <wx/dcmemory.h>
#include <wx/init.h>

#include "BenchDatabase.h"
#include "BenchRootHost.h"
#include "database/CellLocator.h"
#include "database/ColumnData.h"
#include "database/DatabaseData.h"
#include "forms/FieldData.h"
#include "grid/Diagram.h"
#include "grid/DiagramDraw.h"
#include "grid/GridPrint.h"
#include "printing/PageHeader.h"
#include "printing/PrintEnvironments.h"
#include "printing/PrintJob.h"
#include "printing/PrintingHost.h"
#include "printing/ui/GtkPrinters.h"
#include "support/TestPrintContext.h"
#include "topics/ElementFactory.h"
#include "views/ui/DocView.h"
#include "views/ui/WxDrawContext.h"
#include "views/ui/WxMeasureContext.h"

namespace {

CDatabaseData* MakeDatabase(CCollectionData* root, int records, int columns)
{
    auto* database = static_cast<CDatabaseData*>(CreateElementOfType(ET_DATABASE));
    database->SetCaption("Bench");
    database->SetGridFlag(true);
    root->AppendChild(database);
    for (int c = 1; c <= columns; ++c)
        database->AddColumn(c % 2 ? FK_NUMERIC : FK_TEXT, "Column " + std::to_string(c), false);
    database->AddRecords(records, false);
    for (int c = 1; c <= columns; ++c) {
        CColumnData* column = database->GetColumn(database->ColumnIndexFromGridColumn(c));
        for (int r = 1; r <= records; ++r)
            column->SetCellText(database->GetRecordCellIndex(database->RecordIndexFromGridRow(r, true)),
                                std::to_string((r * 37 + c * 11) % 1009));
    }
    return database;
}

// Pages laid out and counted, nothing drawn on them.
class CLayoutOnlyContext : public CTestPrintContext
{
public:
    using CTestPrintContext::CTestPrintContext;
    bool IsPageVisible() const override { return false; }
};

class BenchApp : public wxApp
{
public:
    bool OnInit() override { return true; }
};

} // namespace

wxIMPLEMENT_APP_NO_MAIN(BenchApp);

int main(int argc, char** argv)
{
    if (!wxEntryStart(argc, argv) || !wxTheApp->CallOnInit())
        return 2;
    CBenchHost host;
    CCollectionData* root = MakeBenchRoot(host);
    RegisterForms();
    RegisterDatabases();
    InstallWxMeasuring();
    InstallNoteViewHosts();

    // A chart of 10 series x 1,000 values in each type, painted as its window does.
    CDatabaseData* values = MakeDatabase(root, 1000, 10);
    CDiagramData* chart = MakeDiagramFromRange(1, 1, 1000, 10);
    GetDiagramList(values, true)->AddChart(chart);
    wxBitmap bitmap(300, 300);
    for (int type = 0; type < kDiagramTypeCount; ++type) {
        chart->SetType(type);
        const int runs = 20;
        double worst = 0, total = 0;
        for (int run = 0; run < runs; ++run) {
            const BenchClock::time_point start = BenchClock::now();
            {
                wxMemoryDC dc(bitmap);
                dc.SetBackground(*wxWHITE_BRUSH);
                dc.Clear();
                CWxDrawContext context(&dc);
                CDiagramDraw draw;
                chart->FillPainter(draw);
                draw.Draw(context, RECT{0, 0, 300, 300}, 1.0);
            }
            const double took = BenchMilliseconds(start);
            worst = std::max(worst, took);
            total += took;
        }
        std::printf("chart paint, %s, 10 x 1,000: %.2f ms (worst %.2f ms)\n", DiagramTypeText(type), total / runs,
                    worst);
    }

    // 65,535 records x 10 columns over pages at 600 dpi.
    CDatabaseData* largest = MakeDatabase(root, kMaxDatabaseRecords, 10);
    {
        CPrintEnvironment environment;
        CLayoutOnlyContext job(environment);
        job.StartJob("Bench", false);
        const BenchClock::time_point start = BenchClock::now();
        PrintTableAndCharts(job, largest);
        std::printf("65,535 x 10 paginated: %.1f ms, %d pages\n", BenchMilliseconds(start), job.GetPageCount());
    }

    // 10,000 records x 10 columns into a PDF file.
    CDatabaseData* table = MakeDatabase(root, 10000, 10);
    const std::string pdf = argc > 1 ? argv[1] : "/tmp/chart_print_bench.pdf";
    InstallGtkPrinting();
    InstallPrinting();
    CreatePrintEnvironments();
    ResetPageHeaderSettings();
    SetPrintToFilePath(pdf);
    CPrintEnvironment& e = *GetPrintEnvironment(0);
    e.driverName = kGtkPrinterDriver;
    e.deviceName = kPrintToFileName;
    e.portName = kPrintToFilePort;
    e.opened = false;
    EnsurePrinter(e);
    {
        const BenchClock::time_point start = BenchClock::now();
        CPrintJob job(&e);
        if (!job.StartJob("Bench", false))
            return 3;
        PrintTableAndCharts(job, table);
        const int pages = job.GetPageCount();
        if (!job.EndJob())
            return 4;
        std::printf("10,000 x 10 printed to PDF: %.0f ms, %d pages\n", BenchMilliseconds(start), pages);
    }
    DeletePrintEnvironments();
    delete root;
    wxEntryCleanup();
    return 0;
}
