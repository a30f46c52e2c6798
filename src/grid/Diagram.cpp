/*
 * Keeps the charts of a grid and the windows that show them. A chart stores only its rectangle,
 * type and series, each series naming a run of grid cells; the numbers are read from the grid
 * whenever a painter is filled. CDiagramList owns its charts, archives them and tracks the current
 * one, whose cells DiagramCellColor marks in the grid. Loading fills data without making windows;
 * GetDiagramList later notices that the list's grid is not the database and attaches it, which
 * creates them. Window creation, shown cell texts and grid refreshes all go through
 * GridHost().diagramWindows.
 */
#include "grid/Diagram.h"

#include <algorithm>
#include <cmath>

#include "database/CellLocator.h"
#include "database/ColumnData.h"
#include "database/DatabaseData.h"
#include "foundation/AppUtil.h"
#include "foundation/RtfString.h"
#include "foundation/UtilNumbers.h"
#include "grid/CellTextLayout.h"
#include "grid/DiagramDraw.h"
#include "grid/GridHost.h"

KV_IMPLEMENT_SERIAL(CDiagramData, CObject, 0)
KV_IMPLEMENT_SERIAL(CDiagramList, CObject, 0)

namespace {


constexpr double kFlatLimit = 2.220446049250313e-16;

// The smallest chart record: flags, rectangle, type and series count.
constexpr ULONGLONG kDiagramRecordMinimum = 28;

void ReadInt(CArchive& ar, int32_t& value) { ar >> value; }

} // namespace

// The texts stand in the order of the stored type numbers, so reordering them would rename
// existing charts. Serialize does not check the type it reads; a number out of range gives an
// empty text here.
const char* DiagramTypeText(int type)
{
    static const char* const texts[kDiagramTypeCount] = {"Line",           "Vertical bar",   "Horizontal bar",
                                                         "3D Vertical bar", "3D Horizontal bar", "Vertical Gantt",
                                                         "Horizontal Gantt"};
    return type >= 0 && type < kDiagramTypeCount ? texts[type] : "";
}

// ---- CDiagramData ----------------------------------------------------------------------------

CDiagramData::CDiagramData(const CDiagramData& other)
    : CObject(), m_pGrid(other.m_pGrid), m_Series(other.m_Series), m_bBlock(other.m_bBlock), m_rect(other.m_rect),
      m_nType(other.m_nType)
{
}

// The chart owns its window, so the window goes with it.
CDiagramData::~CDiagramData() { DestroyView(); }

// Writing and reading must keep the same order: flags, four rectangle sides, type and series
// count, then four values for each series. The seven leading 32-bit values are the 28 bytes of
// kDiagramRecordMinimum, which must follow any change here.
void CDiagramData::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << uint32_t(m_bBlock ? 1 : 0) << int32_t(m_rect.left) << int32_t(m_rect.top) << int32_t(m_rect.right)
           << int32_t(m_rect.bottom) << m_nType << int32_t(m_Series.size());
        for (const CGraph& graph : m_Series)
            ar << uint32_t(graph.byRow ? 1 : 0) << graph.column << graph.row << graph.count;
        return;
    }
    uint32_t flags = 0;
    int32_t left = 0, top = 0, right = 0, bottom = 0, count = 0;
    ar >> flags;
    ReadInt(ar, left);
    ReadInt(ar, top);
    ReadInt(ar, right);
    ReadInt(ar, bottom);
    ReadInt(ar, m_nType);
    ReadInt(ar, count);
    // A negative count would turn into a huge size in the cast below. The count is also checked
    // against the available bytes before assign allocates anything for it.
    if (count < 0)
        ar.ThrowArchive(CArchiveException::generic);
    ar.EnsureAvailable(ULONGLONG(count) * kGraphArchiveSize);
    m_Series.assign(static_cast<size_t>(count), CGraph{});
    for (CGraph& graph : m_Series) {
        uint32_t byRow = 0;
        ar >> byRow >> graph.column >> graph.row >> graph.count;
        if (graph.count < 0)
            ar.ThrowArchive(CArchiveException::generic);
        graph.byRow = byRow & 1;
    }
    m_rect = RECT{left, top, right, bottom};
    m_bBlock = (flags & 1) != 0;
}

// An index equal to the series count appends, so a new chart must be filled in ascending order. A
// larger or negative index asserts and changes nothing. The answer is whether the series now form
// one block.
bool CDiagramData::SetSeries(int index, const CGraph& graph)
{
    if (index < 0 || index > GetSeriesCount()) {
        ASSERT_FAILED();
        return m_bBlock;
    }
    if (index == GetSeriesCount())
        m_Series.push_back(graph);
    else
        m_Series[static_cast<size_t>(index)] = graph;
    ComputeBlock();
    return m_bBlock;
}

const CDiagramData::CGraph& CDiagramData::GetSeries(int index) const
{
    // A bad index still needs something for the reference to refer to, hence the static empty
    // series. A reference to a real series is invalidated when SetSeries appends.
    static const CGraph none;
    if (index < 0 || index >= GetSeriesCount()) {
        ASSERT_FAILED();
        return none;
    }
    return m_Series[static_cast<size_t>(index)];
}

// A block means that all series have the same direction and length and lie side by side. Column
// series starting at columns 2 and 3 of row 1 with 5 cells each form one; columns 2 and 4 do not.
// A single series is a block, an empty chart is not.
void CDiagramData::ComputeBlock()
{
    m_bBlock = !m_Series.empty();
    for (size_t i = 1; i < m_Series.size() && m_bBlock; ++i) {
        const CGraph& first = m_Series[0];
        const CGraph& previous = m_Series[i - 1];
        const CGraph& graph = m_Series[i];
        const bool next = first.byRow ? (graph.row == previous.row + 1 && graph.column == previous.column)
                                      : (graph.column == previous.column + 1 && graph.row == previous.row);
        m_bBlock = graph.count == first.count && graph.byRow == first.byRow && next;
    }
}

// Names a cell by caption and row, such as Price[3]. The column is a 1-based grid column and is
// translated to a column index first; without a grid or outside its columns the name is empty.
std::string CDiagramData::NameEnd(int column, int row) const
{
    if (!m_pGrid || column < 1 || column > m_pGrid->GetColumnCount())
        return {};
    CColumnData* owner = m_pGrid->GetColumn(m_pGrid->ColumnIndexFromGridColumn(column));
    return (owner ? owner->GetCaption() : std::string()) + "[" + std::to_string(row) + "]";
}

std::string CDiagramData::GetTitle() const
{
    if (m_Series.empty())
        return {};
    // The title runs from the first cell of the first series to the last cell of the last one,
    // using the first series' length. Two column series from column 2, row 1 with 5 cells each end
    // at column 3, row 1 + 5 - 1 = 5.
    const CGraph& first = m_Series.front();
    const CGraph& last = m_Series.back();
    int endColumn = last.column, endRow = last.row;
    if (first.byRow)
        endColumn += first.count - 1;
    else
        endRow += first.count - 1;
    return "Diagram (" + NameEnd(first.column, first.row) + ":" + NameEnd(endColumn, endRow) + ")";
}

// Gives one vector per series, all as long as the first series whatever their own counts say, so
// the painter gets a rectangular table. Minimum and maximum span all series and stay 0 when
// nothing was read.
void CDiagramData::ReadValues(std::vector<std::vector<double>>& rows, double& minimum, double& maximum) const
{
    rows.clear();
    minimum = maximum = 0;
    if (m_Series.empty() || !m_pGrid)
        return;
    // Cells past the grid's edge do not exist: a damaged count stops there.
    const int along = m_Series.front().byRow ? m_pGrid->GetColumnCount() : m_pGrid->GetRecordCount();
    // With 4 records a column series of count 1000 is read as 4 values. The inner max keeps the
    // upper bound from falling below 0, which std::clamp does not allow.
    const int count = std::clamp(m_Series.front().count, 0, std::max(along, 0));
    bool any = false;
    rows.reserve(m_Series.size());
    for (const CGraph& graph : m_Series) {
        std::vector<double>& values = rows.emplace_back();
        values.reserve(static_cast<size_t>(count));
        for (int j = 0; j < count; ++j) {
            CCellLocator cell;
            const int row = graph.byRow ? graph.row : graph.row + j;
            const int column = graph.byRow ? graph.column + j : graph.column;
            std::string text;
            // Formula cells chart their results, which the grid view computes.
            const bool shown = GridHost().diagramWindows.Get().GetShownCellText(m_pGrid, row, column, text);
            if (!shown && cell.BindToGridCell(m_pGrid, row, column, 0))
                text = cell.GetShownText();
            StripCommandRuns(text);
            int decimals = 0;
            const double value = ParseNumber(text, decimals);
            values.push_back(value);
            // The first value sets both limits. Starting from 0 instead would report a minimum of
            // 0 for the values 5 and 8.
            minimum = any ? std::min(minimum, value) : value;
            maximum = any ? std::max(maximum, value) : value;
            any = true;
        }
    }
}

void CDiagramData::FillPainter(CDiagramDraw& draw) const
{
    std::vector<std::vector<double>> rows;
    double minimum = 0, maximum = 0;
    ReadValues(rows, minimum, maximum);
    std::vector<std::string> labels;
    const size_t count = rows.empty() ? 0 : rows.front().size();
    for (size_t i = 1; i <= count; ++i)
        labels.push_back("(" + std::to_string(i) + ")");
    draw.SetValues(rows);
    draw.SetLabels(labels);
    draw.SetType(m_nType);
}

// False, with the painter untouched, when there is nothing to scale: no series, a largest value of
// practically zero, or equal values such as 7, 7, 7, whose span is 0.
bool CDiagramData::PrepareDraw(CDiagramDraw& draw) const
{
    if (m_Series.empty())
        return false;
    std::vector<std::vector<double>> rows;
    double minimum = 0, maximum = 0;
    ReadValues(rows, minimum, maximum);
    if (std::fabs(maximum) < kFlatLimit || maximum - minimum < kFlatLimit)
        return false;
    FillPainter(draw);
    return true;
}

// The rows must be ascending and without duplicates, since each series is located by binary search
// and then compared step by step. A column series at row 3 with 3 cells is covered by 3, 4, 5 but
// not by 3, 5. A count of 0 is treated as one cell.
bool CDiagramData::CoversRows(const std::vector<int>& rows) const
{
    if (m_Series.empty())
        return false;
    const int count = m_Series.front().count;
    for (const CGraph& graph : m_Series) {
        auto at = std::lower_bound(rows.begin(), rows.end(), graph.row);
        for (int k = 0; k < std::max(count, 1); ++k, ++at)
            if (at == rows.end() || *at != graph.row + k)
                return false;
    }
    return true;
}

// Does nothing when the window exists, and fails without a grid or a known client size. The
// rectangle is moved into the client area first, and the moved position stays in m_rect, so it is
// also what gets saved.
bool CDiagramData::CreateView()
{
    if (m_pView)
        return true;
    int width = 0, height = 0;
    if (!m_pGrid || !GridHost().diagramWindows.Get().GetGridClientSize(m_pGrid, width, height))
        return false;
    RECT& r = m_rect;
    // Right and bottom are corrected before left and top, so a chart larger than the grid keeps
    // its upper left corner visible. In a width of 500, 450..700 moves to 250..500, while 0..600
    // first becomes -100..500 and then 0..600 again. The size never changes.
    if (r.right > width) {
        r.left -= r.right - width;
        r.right = width;
    }
    if (r.bottom > height) {
        r.top -= r.bottom - height;
        r.bottom = height;
    }
    if (r.left < 0) {
        r.right -= r.left;
        r.left = 0;
    }
    if (r.top < 0) {
        r.bottom -= r.top;
        r.top = 0;
    }
    m_pView = GridHost().diagramWindows.Get().CreateDiagramWindow(m_pGrid, this);
    return m_pView != nullptr;
}

void CDiagramData::DestroyView()
{
    IDiagramWindow* view = m_pView;
    // Cleared before the delete, so that anything asking for the view during its destruction finds
    // none. Calling this without a window is harmless.
    m_pView = nullptr;
    delete view;
}

void CDiagramData::AttachGrid(CDatabaseData* grid)
{
    DestroyView();
    m_pGrid = grid;
    CreateView();
}

// ---- CDiagramList ----------------------------------------------------------------------------

CDiagramList::CDiagramList(const CDiagramList& source) : CObject(), m_pGrid(source.m_pGrid)
{
    // Each chart is copied deeply and gets a window of its own on the same grid. The current chart
    // is not carried over here, unlike in CopyDiagramList.
    for (const CDiagramData* chart : source.m_Charts) {
        auto* copy = new CDiagramData(*chart);
        m_Charts.push_back(copy);
        copy->CreateView();
    }
}

CDiagramList::~CDiagramList()
{
    for (CDiagramData* chart : m_Charts)
        delete chart;
}

void CDiagramList::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << uint32_t(0) << int32_t(m_Charts.size());
        for (const CDiagramData* chart : m_Charts)
            ar.WriteObject(chart);
        ar << int32_t(IndexOf(m_pCurrent));
        return;
    }
    uint32_t reserved = 0;
    int32_t count = 0, current = -1;
    ar >> reserved >> count;
    if (count < 0)
        ar.ThrowArchive(CArchiveException::generic);
    ar.EnsureAvailable(ULONGLONG(count) * kDiagramRecordMinimum);
    // The old charts go only after the count has passed its checks, so a bad count leaves the list
    // as it was.
    DestroyViews();
    for (CDiagramData* chart : m_Charts)
        delete chart;
    m_Charts.clear();
    m_pCurrent = nullptr;
    for (int32_t i = 0; i < count; ++i) {
        auto* chart = static_cast<CDiagramData*>(ar.ReadNewObject(KV_RUNTIME_CLASS(CDiagramData)));
        if (!chart)
            ar.ThrowArchive(CArchiveException::badClass);
        m_Charts.push_back(chart);
        // Only the pointer is set; no window is made while the archive is being read.
        chart->m_pGrid = m_pGrid;
    }
    ar >> current;
    // The current chart is stored as an index, -1 for none. Any index outside the loaded charts
    // leaves none current.
    if (current >= 0 && current < count)
        m_pCurrent = m_Charts[static_cast<size_t>(current)];
}

int32_t CDiagramList::GetArchiveSize() const
{
    // The fixed part is three 32-bit values: the reserved word, the chart count and the current
    // index. It must stay in step with Serialize.
    int32_t size = 12;
    for (const CDiagramData* chart : m_Charts)
        size += chart->GetArchiveSize();
    return size;
}

// The list takes ownership and attaches the chart to its own grid, which tries to open a window at
// once. The current chart does not change.
int CDiagramList::AddChart(CDiagramData* chart)
{
    m_Charts.push_back(chart);
    chart->AttachGrid(m_pGrid);
    return GetCount() - 1;
}

// Takes the chart out without deleting it, so ownership passes to the caller. CloseChart is the
// variant that deletes.
void CDiagramList::RemoveChartAt(int index)
{
    CDiagramData* chart = GetChart(index);
    if (!chart)
        return;
    if (m_pCurrent == chart)
        m_pCurrent = nullptr;
    chart->DestroyView();
    chart->m_pGrid = nullptr;
    m_Charts.erase(m_Charts.begin() + index);
}

void CDiagramList::CloseChart(CDiagramData* chart)
{
    // A chart that is not in this list is left alone, not deleted.
    const int index = IndexOf(chart);
    if (index < 0)
        return;
    RemoveChartAt(index);
    delete chart;
    // Without the change mark the closed chart would come back with the next load.
    if (m_pGrid)
        m_pGrid->SetChanged(true, true);
    if (m_pGrid)
        GridHost().diagramWindows.Get().RefreshGridView(m_pGrid);
}

CDiagramData* CDiagramList::GetChart(int index) const
{
    if (index < 0 || index >= GetCount()) {
        ASSERT_FAILED();
        return nullptr;
    }
    return m_Charts[static_cast<size_t>(index)];
}

// Compares pointers only and never looks into the chart, so it can be asked about a pointer whose
// chart may be gone.
int CDiagramList::IndexOf(const CDiagramData* chart) const
{
    auto at = std::find(m_Charts.begin(), m_Charts.end(), chart);
    return at == m_Charts.end() ? -1 : static_cast<int>(at - m_Charts.begin());
}

// Null clears the choice, and a chart of another list is treated like null after the assertion.
// The grid is refreshed because its cell colours and borders depend on the current chart.
void CDiagramList::SetCurrent(CDiagramData* chart)
{
    if (chart && IndexOf(chart) < 0) {
        ASSERT_FAILED();
        chart = nullptr;
    }
    m_pCurrent = chart;
    if (m_pGrid)
        GridHost().diagramWindows.Get().RefreshGridView(m_pGrid);
}

CDiagramData* CDiagramList::GetCurrent() const { return IndexOf(m_pCurrent) >= 0 ? m_pCurrent : nullptr; }

IDiagramWindow* CDiagramList::GetCurrentWindow() const
{
    CDiagramData* chart = GetCurrent();
    return chart ? chart->GetView() : nullptr;
}

void CDiagramList::AttachGrid(CDatabaseData* grid)
{
    // The windows on the old grid go first. Then every chart gets the new grid before the first
    // new window is created.
    DestroyViews();
    m_pGrid = grid;
    for (CDiagramData* chart : m_Charts)
        chart->m_pGrid = grid;
    CreateViews();
}

void CDiagramList::CreateViews()
{
    // Stops at the first failure: a missing grid or client size would fail for the remaining
    // charts as well. Charts that already have a window count as successes, so this can be called
    // again later.
    for (CDiagramData* chart : m_Charts)
        if (!chart->CreateView())
            break;
}

void CDiagramList::DestroyViews()
{
    for (CDiagramData* chart : m_Charts)
        chart->DestroyView();
}

void CDiagramList::InvalidateViews()
{
    for (CDiagramData* chart : m_Charts)
        if (chart->GetView())
            chart->GetView()->RefreshDiagram();
}

// ---- Helpers ---------------------------------------------------------------------------------

CDiagramList* GetDiagramList(CDatabaseData* database, bool create)
{
    if (!database)
        return nullptr;
    // Only with create set is a missing list made; otherwise the result can be null. Attaching
    // happens once, since afterwards the list's grid equals the database.
    CObject* object = create ? database->EnsureChartList() : database->GetChartList();
    auto* list = dynamic_cast<CDiagramList*>(object);
    if (list && list->GetGrid() != database) {
        // Read with the database: the charts learn their grid now.
        list->AttachGrid(database);
    }
    return list;
}

CDiagramList* CopyDiagramList(const CDiagramList& source)
{
    auto* copy = new CDiagramList;
    for (int i = 0; i < source.GetCount(); ++i) {
        const CDiagramData* chart = source.GetChart(i);
        auto* made = new CDiagramData(*chart);
        // Attaches the copy to the new list's grid, not to the source's. The copy must be in the
        // list before SetCurrent accepts it.
        copy->AddChart(made);
        if (source.GetCurrent() == chart)
            copy->SetCurrent(made);
    }
    return copy;
}

// For records appended behind existing ones: with rows = 10, a series at row 1 moves to row 11.
// Charts without series are dropped, and the target's current chart stays.
void AppendMovedDiagrams(CDiagramList& target, const CDiagramList& source, int rows)
{
    for (int i = 0; i < source.GetCount(); ++i) {
        const CDiagramData* chart = source.GetChart(i);
        if (chart->GetSeriesCount() == 0)
            continue;
        auto* made = new CDiagramData(*chart);
        for (int s = 0; s < made->GetSeriesCount(); ++s) {
            CDiagramData::CGraph graph = made->GetSeries(s);
            graph.row += rows;
            // Each call recomputes the block flag, which may be false while only some series have
            // moved. After the last one all have moved equally and the flag is right again.
            made->SetSeries(s, graph);
        }
        // Added only after the move, so the window is created for a chart that already names its
        // final cells.
        target.AddChart(made);
    }
}

namespace {

// Lets the database side copy and append chart lists while knowing them only as CObject. An object
// of another class gives null or is ignored.
class CDiagramListOps final : public IChartListOps
{
public:
    CObject* CopyChartList(const CObject& list) override
    {
        const auto* charts = dynamic_cast<const CDiagramList*>(&list);
        return charts ? CopyDiagramList(*charts) : nullptr;
    }
    void AppendMovedCharts(CObject& target, const CObject& source, int rows) override
    {
        auto* into = dynamic_cast<CDiagramList*>(&target);
        const auto* from = dynamic_cast<const CDiagramList*>(&source);
        if (into && from)
            AppendMovedDiagrams(*into, *from, rows);
    }
};

} // namespace

void RegisterGridCharts()
{
    // Static because the host is given its address; the object must outlive this call.
    static CDiagramListOps ops;
    DatabaseHost().chartLists.Install(&ops);
}

CGridHost& GridHost()
{
    static CGridHost host;
    return host;
}

// The range is inclusive. Several rows give one series per column: rows 2 to 6, columns 3 to 4
// make two series of 5 cells. A single row gives one series along it, while a single cell or a
// reversed range gives null. The caller owns the chart, which has no grid until it is added to a
// list.
CDiagramData* MakeDiagramFromRange(int top, int left, int bottom, int right)
{
    const int rows = bottom - top + 1, columns = right - left + 1;
    if (rows < 1 || columns < 1 || (rows == 1 && columns == 1))
        return nullptr;
    auto* chart = new CDiagramData;
    if (rows > 1) {
        for (int c = 0; c < columns; ++c)
            chart->SetSeries(c, CDiagramData::CGraph{left + c, top, 0, rows});
    } else {
        chart->SetSeries(0, CDiagramData::CGraph{left, top, 1, columns});
    }
    return chart;
}

bool DiagramCellColor(CDatabaseData* database, int row, int column, COLORREF& colour, unsigned& borders)
{
    // Asks the database directly instead of through GetDiagramList, so colouring a cell never
    // attaches the list or opens windows.
    CDiagramList* list = database ? dynamic_cast<CDiagramList*>(database->GetChartList()) : nullptr;
    CDiagramData* chart = list ? list->GetCurrent() : nullptr;
    if (!chart)
        return false;
    // The first series covering the cell decides, and borders are set only on its outer edge. For
    // column 3, rows 2 to 6, the cell in row 2 gets left, top and right, row 4 only left and
    // right, row 6 left, right and bottom. The outputs stay untouched when the answer is false.
    for (int s = 0; s < chart->GetSeriesCount(); ++s) {
        const CDiagramData::CGraph& g = chart->GetSeries(s);
        const int length = std::max(g.count, 1);
        const int lastRow = g.byRow ? g.row : g.row + length - 1;
        const int lastColumn = g.byRow ? g.column + length - 1 : g.column;
        if (row < g.row || row > lastRow || column < g.column || column > lastColumn)
            continue;
        colour = CDiagramDraw().GetSeriesColor(s);
        borders = 0;
        if (column == g.column)
            borders |= CDO_BORDER_LEFT;
        if (row == g.row)
            borders |= CDO_BORDER_TOP;
        if (column == lastColumn)
            borders |= CDO_BORDER_RIGHT;
        if (row == lastRow)
            borders |= CDO_BORDER_BOTTOM;
        return true;
    }
    return false;
}
