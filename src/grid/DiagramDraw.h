#pragma once
// CDiagramDraw: paints one chart (value rows, category labels, a type) into a rectangle of any
// drawing surface: the chart window, printed grids and pictures of charts. A rounded value
// scale of five divisions; the plot laid out from the extent of "0".

#include <string>
#include <vector>

#include "platform/Types.h"

class IDrawContext;

class CDiagramDraw
{
public:
    virtual ~CDiagramDraw() = default;

    // Rows padded to the longest with the smallest positive double; no rows when all are empty.
    void SetValues(const std::vector<std::vector<double>>& rows);
    void SetLabels(const std::vector<std::string>& labels) { m_Labels = labels; }
    void SetType(int type) { m_nType = type; }
    int GetSeriesCount() const { return m_nSeries; }
    int GetValueCount() const { return m_nValues; }
    const std::vector<std::vector<double>>& GetValues() const { return m_Rows; }
    int GetType() const { return m_nType; }

    void Draw(IDrawContext& dc, const RECT& rect, double lineWidth);

    // Entry i modulo 11 of the colour table.
    virtual COLORREF GetSeriesColor(int index) const;

    static void ComputeScale(double minimum, double maximum, int divisions, double& start, double& step);
    void GetValueRange(double& minimum, double& maximum) const;

    struct Layout {
        int x0 = 0, y0 = 0;  // the plot's lower left corner
        int w = 0, h = 0;    // cell width and height
        int textHeight = 0;
    };
    static Layout ComputeLayout(IDrawContext& dc, const RECT& rect, int nx, int ny);

private:
    void DrawAxes(const Layout& l, int nx, int ny, int ticks);
    void DrawLabels(int x0, int y0, int w, int h, double first, double increment, int count, int textHeight,
                    bool vertical, bool useLabels);
    void DrawBarLabels(const Layout& l, bool vertical, double start, double step, double first, int count,
                       bool useLabels);
    void DrawLineChart();
    void DrawBarChart(bool vertical);
    void Draw3DBarChart(bool vertical);
    void DrawGanttChart(bool vertical);
    void Bar(int left, int top, int right, int bottom, COLORREF colour);
    void Polygon(const POINT* points, int count, COLORREF colour);

    std::vector<std::vector<double>> m_Rows;
    int m_nSeries = 0;
    int m_nValues = 0;
    int m_nType = 3;
    std::vector<std::string> m_Labels;

    IDrawContext* m_pDC = nullptr;
    RECT m_rect{};
    double m_lineWidth = 1.0;
};
