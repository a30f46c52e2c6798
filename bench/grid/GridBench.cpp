// The grid window over a database of 65,535 records (the most the format holds) in 10 columns of
// mixed kinds, under a display: opening to the first paint, scrolling one page (one repaint) and
// the best fit of a column. Run it on one core:
// taskset -c 0 ./grid_bench [records]

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/init.h>

#include "BenchRootHost.h"
#include "database/CellLocator.h"
#include "database/DatabaseData.h"
#include "forms/FieldData.h"
#include "foundation/DateUtil.h"
#include "grid/ui/STGridView.h"
#include "topics/ElementFactory.h"

namespace {

using Clock = std::chrono::steady_clock;
double Milliseconds(Clock::time_point from) { return std::chrono::duration<double, std::milli>(Clock::now() - from).count(); }
// The program's own processor time, which a busy machine does not stretch.
double CpuMilliseconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1000.0 + double(now.tv_nsec) / 1e6;
}

struct CColumnKind {
    int kind;
    const char* caption;
};
// Leftmost first.
const CColumnKind kColumns[] = {
    {FK_TEXT, "Name"},      {FK_TEXT, "Company"}, {FK_NUMERIC, "Count"}, {FK_DATE, "Due"},
    {FK_CURRENCY, "Price"}, {FK_TEXT, "City"},    {FK_CHECK, "Done"},    {FK_NUMERIC, "Score"},
    {FK_DATE, "Since"},     {FK_TEXT, "Notes"},
};

std::string TextFor(int kind, int record, int column)
{
    static const char* words[] = {"Amber", "Birch", "Cedar", "Delta", "Ember", "Fjord", "Grove", "Harbor"};
    switch (kind) {
    case FK_NUMERIC: return std::to_string((record * 37 + column) % 10007);
    case FK_CURRENCY: return std::to_string(record % 997) + "." + std::to_string(10 + record % 90);
    case FK_DATE: return std::to_string(1 + record % 12) + "/" + std::to_string(1 + record % 28) + "/2020";
    case FK_CHECK: return record % 3 ? "1" : "0";
    default: return std::string(words[(record + column) % 8]) + " " + words[(record / 8 + column) % 8] + " " +
                    std::to_string(record);
    }
}

CDatabaseData* MakeDatabase(CCollectionData* root, int records)
{
    auto* database = static_cast<CDatabaseData*>(CreateElementOfType(ET_DATABASE));
    database->SetCaption("Bench");
    database->SetGridFlag(true);
    root->AppendChild(database);
    for (const CColumnKind& column : kColumns)
        database->AddColumn(column.kind, column.caption, false);
    database->AddRecords(records, false);
    for (int row = 1; row <= records; ++row)
        for (int c = 0; c < 10; ++c) {
            CCellLocator cell;
            cell.BindToGridCell(database, row, c + 1, 1);
            cell.SetTextValue(TextFor(kColumns[c].kind, row, c));
        }
    return database;
}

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
    SetDateTimeSettings(BuildDateTimeSettings("m/d/yyyy", "dddd, mmmm dd, yyyy", 0, "/", false, false, "AM", "PM", ":"));
    // An argument gives fewer records (for profiling the paint).
    const int records = argc > 1 ? std::clamp(std::atoi(argv[1]), 1000, kMaxDatabaseRecords) : kMaxDatabaseRecords;
    CDatabaseData* database = MakeDatabase(root, records);

    auto* frame = new wxFrame(nullptr, wxID_ANY, "grid bench", wxPoint(0, 0), wxSize(1280, 800));
    frame->Show();
    wxTheApp->Yield();

    // A paint is over when the grid window's paint event has been served.
    int paints = 0;
    CSTGridView* grid = nullptr;
    auto repaint = [&] {
        const int before = paints;
        const Clock::time_point until = Clock::now() + std::chrono::seconds(2);
        while (paints == before && Clock::now() < until)
            wxTheApp->Yield();
    };

    Clock::time_point start = Clock::now();
    grid = new CSTGridView(frame, database);
    grid->GetGridWindow()->Bind(wxEVT_PAINT, [&paints](wxPaintEvent& event) {
        event.Skip();
        ++paints;
    });
    frame->SendSizeEvent();
    repaint();
    std::printf("open to first paint: %.1f ms\n", Milliseconds(start));
    wxTheApp->Yield();

    double worst = 0, total = 0;
    const int pages = 20;
    const double cpuStart = CpuMilliseconds();
    for (int page = 1; page <= pages; ++page) {
        start = Clock::now();
        grid->SetTopRow(1 + page * 30);
        repaint();
        const double took = Milliseconds(start);
        worst = std::max(worst, took);
        total += took;
    }
    const double cpu = CpuMilliseconds() - cpuStart;
    std::printf("scroll one page: %.2f ms per repaint (worst %.2f ms; %.2f ms of processor time)\n", total / pages,
                worst, cpu / pages);

    // The paint alone: the whole visible page drawn again at once.
    double painted = 0;
    // A second argument paints that many times (for profiling the paint).
    const int paintCount = argc > 2 ? std::clamp(std::atoi(argv[2]), 1, 10000) : pages;
    for (int page = 0; page < paintCount; ++page) {
        start = Clock::now();
        grid->GetGridWindow()->Refresh(false);
        grid->GetGridWindow()->Update();
        painted += Milliseconds(start);
    }
    std::printf("paint of one page: %.2f ms (%d rows x %d columns shown)\n", painted / paintCount,
                grid->GetGridWindow()->GetClientSize().y / std::max(1, grid->GetDefaultRowSize()), 10);

    start = Clock::now();
    const bool fitted = grid->GetModel().StoreColumnWidth(1, -1);
    std::printf("best fit of a column: %.1f ms (%s, width %d)\n", Milliseconds(start), fitted ? "stored" : "refused",
                grid->GetModel().GetColumnWidth(1));

    frame->Destroy();
    wxTheApp->Yield();
    delete root;
    wxTheApp->OnExit();
    wxEntryCleanup();
    return 0;
}
