#pragma once
// Charts of grid cells: CDiagramData names series of cells, a chart type and the rectangle of
// its window; CDiagramList holds a database's charts and is stored in its record. The windows
// are made by the grid window through GridHost().diagramWindows.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/Archive.h"
#include "platform/Types.h"

class CDatabaseData;
class CDiagramData;
class CDiagramDraw;
class CDiagramList;

// Chart types and their context-menu commands (type t is command kDiagramFirstCommand + t).
enum : int {
    DIAGRAM_LINE = 0,
    DIAGRAM_VBAR = 1,
    DIAGRAM_HBAR = 2,
    DIAGRAM_VBAR3D = 3,
    DIAGRAM_HBAR3D = 4,
    DIAGRAM_VGANTT = 5,
    DIAGRAM_HGANTT = 6,
    kDiagramTypeCount = 7,
    kDiagramFirstCommand = 1528,
};
// The menu text of a chart type ("Line", ..., "Horizontal Gantt"); empty outside 0-6.
const char* DiagramTypeText(int type);

// A chart's window as the model sees it.
class IDiagramWindow
{
public:
    virtual ~IDiagramWindow() = default;
    virtual void RefreshDiagram() = 0;
    virtual void SetDiagramTitle(const std::string& title) = 0;
};


class CDiagramData : public CObject
{
    KV_DECLARE_SERIAL(CDiagramData)

public:
    // One series: the grid cell of its first value, its direction and its number of values.
    struct CGraph {
        int32_t column = 0;
        int32_t row = 0;
        uint8_t byRow = 0;  // 1: along a row (the column advances)
        int32_t count = 0;
        bool operator==(const CGraph&) const = default;
    };
    static constexpr int32_t kGraphArchiveSize = 16;

    CDiagramData() = default;
    CDiagramData(const CDiagramData& other);
    CDiagramData& operator=(const CDiagramData&) = delete;
    ~CDiagramData() override;

    // The same layout in every format version; counts are checked against the bytes left.
    void Serialize(CArchive& ar) override;
    int32_t GetArchiveSize() const { return 28 + kGraphArchiveSize * GetSeriesCount(); }

    // Appends at index == count, else overwrites; answers the block flag.
    bool SetSeries(int index, const CGraph& graph);
    const CGraph& GetSeries(int index) const;
    int GetSeriesCount() const { return static_cast<int>(m_Series.size()); }
    bool IsBlock() const { return m_bBlock; }
    int GetType() const { return m_nType; }
    void SetType(int type) { m_nType = type; }
    const RECT& GetWindowRect() const { return m_rect; }
    void SetWindowRect(const RECT& rect) { m_rect = rect; }

    // "Diagram (Sales[2]:Costs[13])"; empty with no series.
    std::string GetTitle() const;
    // The values of every series, each read with the first series' count, with their range.
    void ReadValues(std::vector<std::vector<double>>& rows, double& minimum, double& maximum) const;
    // Values, labels and type handed to the painter; false when the values are flat or zero.
    bool PrepareDraw(CDiagramDraw& draw) const;
    // Hands values, labels and type to the painter whatever they are (the chart window).
    void FillPainter(CDiagramDraw& draw) const;
    // Every series' rows occur in the ascending list as one unbroken run.
    bool CoversRows(const std::vector<int>& rows) const;

    CDatabaseData* GetGrid() const { return m_pGrid; }
    IDiagramWindow* GetView() const { return m_pView; }
    // Makes the window when the grid is shown as a grid view; true when there is one then.
    bool CreateView();
    void DestroyView();
    void AttachGrid(CDatabaseData* grid);
    // The window is going away by itself (its parent closes): forget it without deleting.
    void ForgetView(IDiagramWindow* view)
    {
        if (m_pView == view)
            m_pView = nullptr;
    }

private:
    friend class CDiagramList;
    void ComputeBlock();
    std::string NameEnd(int column, int row) const;

    IDiagramWindow* m_pView = nullptr;
    CDatabaseData* m_pGrid = nullptr;
    std::vector<CGraph> m_Series;
    bool m_bBlock = false;
    RECT m_rect{100, 100, 400, 400};
    int32_t m_nType = DIAGRAM_VBAR3D;
};

class CDiagramList : public CObject
{
    KV_DECLARE_SERIAL(CDiagramList)

public:
    CDiagramList() = default;
    CDiagramList(const CDiagramList& source);
    CDiagramList& operator=(const CDiagramList&) = delete;
    ~CDiagramList() override;

    void Serialize(CArchive& ar) override;
    int32_t GetArchiveSize() const;

    // Ownership passes; the chart is attached to the list's grid. Answers its index.
    int AddChart(CDiagramData* chart);
    // The chart leaves the list (not deleted) without its window.
    void RemoveChartAt(int index);
    // Closing a chart's window: removed, deleted, and the database marked changed.
    void CloseChart(CDiagramData* chart);
    CDiagramData* GetChart(int index) const;
    int GetCount() const { return static_cast<int>(m_Charts.size()); }
    int IndexOf(const CDiagramData* chart) const;
    void SetCurrent(CDiagramData* chart);
    CDiagramData* GetCurrent() const;
    IDiagramWindow* GetCurrentWindow() const;

    CDatabaseData* GetGrid() const { return m_pGrid; }
    void AttachGrid(CDatabaseData* grid);
    void CreateViews();
    void DestroyViews();
    void InvalidateViews();

private:
    std::vector<CDiagramData*> m_Charts;
    CDatabaseData* m_pGrid = nullptr;
    CDiagramData* m_pCurrent = nullptr;
};

// Copies of the list's charts, attached to no grid: the whole list (with its current chart), or
// appended to target with every data range moved down by rows (a chart without ranges dropped).
CDiagramList* CopyDiagramList(const CDiagramList& source);
void AppendMovedDiagrams(CDiagramList& target, const CDiagramList& source, int rows);
// Gives the databases the chart copies of their copy and merge.
void RegisterGridCharts();

// The database's chart list attached to it; with create it is made on first need (else null).
CDiagramList* GetDiagramList(CDatabaseData* database, bool create);
// Series of a rectangular cell range (grid rows and columns from 1): one column series per
// column, or one row series per row when the range is one row high.
CDiagramData* MakeDiagramFromRange(int top, int left, int bottom, int right);
// The current chart's series colour and the strip's outline (CDO_BORDER_ bits) for a grid cell;
// false when no series of the current chart holds it.
bool DiagramCellColor(CDatabaseData* database, int row, int column, COLORREF& colour, unsigned& borders);
