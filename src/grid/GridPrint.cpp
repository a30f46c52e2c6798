#include "grid/GridPrint.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <string>

#include "cells/CellProperty.h"
#include "cells/CellPropertyInternal.h"
#include "database/CellLocator.h"
#include "database/ColumnData.h"
#include "database/DatabaseData.h"
#include "database/RecordData.h"
#include "elements/PrintContext.h"
#include "foundation/RtfString.h"
#include "grid/CellPainting.h"
#include "grid/CellTextLayout.h"
#include "grid/Diagram.h"
#include "grid/DiagramDraw.h"

namespace {

CellPicturePainter g_cellPicturePainter = nullptr;

constexpr double kScreenPixelsPerInch = 96.0;
constexpr COLORREF kBlack = RGB(0, 0, 0);

LOGFONT BoldCellFont()
{
    LOGFONT font = CellBaseFont();
    font.lfWeight = FW_BOLD;
    return font;
}

// The font's screen height made device units of a context at that scale.
LOGFONT Scaled(LOGFONT font, double scale)
{
    font.lfHeight = static_cast<LONG>(std::lround(font.lfHeight * scale));
    return font;
}

// The base text height in screen pixels (the print device's height taken back by the scale).
int BaseTextHeight(IDrawContext& dc, double yScale)
{
    dc.SelectFont(Scaled(BoldCellFont(), yScale));
    const TEXTMETRIC tm = dc.ReadTextMetrics();
    return std::max(1, static_cast<int>((tm.tmHeight + tm.tmExternalLeading) / yScale));
}

int DefaultColumnWidth(CDatabaseData* database, IDrawContext& dc, double xScale)
{
    (void)database;
    return std::max(1, static_cast<int>(MeasureTextWidth("0123456789", dc, Scaled(BoldCellFont(), xScale)) / xScale));
}

} // namespace

bool CollectPrintRows(CDatabaseData* database, const std::vector<CElementData*>& selected, CGridPrintTable& table)
{
    table.records.clear();
    table.gridRows.clear();
    if (!database || !database->IsGrid())
        return false;
    std::vector<int> rows;
    for (CElementData* element : selected) {
        auto* record = dynamic_cast<CRecordData*>(element);
        if (!record || record->GetParent() != database)
            continue;
        const std::vector<CRecordData*>& all = database->GetRecordArray();
        const auto at = std::find(all.begin(), all.end(), record);
        if (at != all.end())
            rows.push_back(database->GridRowFromRecordIndex(static_cast<int>(at - all.begin()), true));
    }
    if (rows.empty()) {
        for (int i = database->GetFirstVisibleChild(CDatabaseData::MODE_RECORDS); i >= 0;
             i = database->GetNextVisibleChild(i, CDatabaseData::MODE_RECORDS))
            rows.push_back(database->GridRowFromRecordIndex(i, true));
    }
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    rows.erase(std::remove_if(rows.begin(), rows.end(), [](int row) { return row < 1; }), rows.end());
    table.gridRows = rows;
    for (int row : rows)
        table.records.push_back(database->RecordIndexFromGridRow(row, true));
    return true;
}

bool MeasurePrintTable(CDatabaseData* database, CPrintContext& job, CGridPrintTable& table)
{
    if (!database || !database->IsGrid())
        return false;
    IDrawContext& dc = job.GetDC();
    table.xScale = dc.PixelsPerInchX() / kScreenPixelsPerInch;
    table.yScale = dc.PixelsPerInchY() / kScreenPixelsPerInch;
    const int h = BaseTextHeight(dc, table.yScale);
    table.lineGap = std::max(1, static_cast<int>(h * table.yScale * 0.0625));
    const int g = table.lineGap;

    // Records keep no heights of their own: every record row is one text line high.
    const int header = database->GetHeaderRowHeight();
    table.rowHeights.clear();
    table.rowHeights.push_back(2 * g + static_cast<int>((header > 0 ? header : h) * table.yScale));
    const int recordRow = 2 * g + static_cast<int>(h * table.yScale);
    table.rowHeights.insert(table.rowHeights.end(), table.records.size(), recordRow);
    table.totalHeight = 0;
    for (int height : table.rowHeights)
        table.totalHeight += height;

    const int fallback = DefaultColumnWidth(database, dc, table.xScale);
    auto scaled = [&](int width) { return 8 * g + static_cast<int>((width > 0 ? width : fallback) * table.xScale); };
    table.columnWidths.clear();
    table.columnWidths.push_back(scaled(database->GetRowHeaderWidth()));
    for (int column = 1; column <= database->GetColumnCount(); ++column) {
        CColumnData* owner = database->GetColumn(database->ColumnIndexFromGridColumn(column));
        table.columnWidths.push_back(scaled(owner ? owner->GetWidth() : -1));
    }
    table.totalWidth = 0;
    for (size_t c = database->GetPrintWithoutFirstColumn() ? 1 : 0; c < table.columnWidths.size(); ++c)
        table.totalWidth += table.columnWidths[c];
    return true;
}

namespace {

class CTablePrinter
{
public:
    CTablePrinter(CDatabaseData* database, CPrintContext& job, const CGridPrintTable& table)
        : m_db(database), m_job(job), m_table(table),
          m_bold(FormatFontCommand(BoldCellFont(), kBlack)), m_base(FormatFontCommand(CellBaseFont(), kBlack))
    {
    }

    bool Print()
    {
        const int firstColumn = m_db->GetPrintWithoutFirstColumn() ? 1 : 0;
        const int lastColumn = static_cast<int>(m_table.columnWidths.size()) - 1;
        const int lastRow = static_cast<int>(m_table.rowHeights.size()) - 1;
        int bandStart = 0;
        while (true) {
            int bandEnd = BandEnd(bandStart);
            if (bandEnd < bandStart) {
                // Nothing fits below the position: the band starts on a new page.
                if (!NewPageWithHeading())
                    return false;
                bandEnd = BandEnd(bandStart);
            }
            int x = m_job.left;
            bool firstOfPage = true;
            int bandHeight = 0;
            for (int c = firstColumn; c <= lastColumn; ++c) {
                int width = m_table.columnWidths[static_cast<size_t>(c)];
                if (x + width > m_job.right && !firstOfPage) {
                    RowLines(m_job.left, x, bandTopOfPage, bandStart, bandEnd);
                    if (!m_job.NewPage())
                        return false;
                    x = m_job.left;
                    firstOfPage = true;
                }
                if (x + width > m_job.right)
                    width = std::max(1, m_job.right - x);
                const int top = firstOfPage ? m_job.y : bandTopOfPage;
                if (firstOfPage)
                    bandTopOfPage = m_job.y;
                bandHeight = PrintColumn(c, x, top, width, bandStart, bandEnd, firstOfPage);
                x += width;
                firstOfPage = false;
                // The page is in use: the job's cursor after the cells printed.
                m_job.x = x;
                m_job.y = top + bandHeight;
            }
            RowLines(m_job.left, x, bandTopOfPage, bandStart, bandEnd);
            if (bandEnd >= lastRow) {
                m_job.x = m_job.left;
                m_job.y = bandTopOfPage + bandHeight;
                return true;
            }
            bandStart = bandEnd + 1;
            if (!NewPageWithHeading())
                return false;
        }
    }

private:
    // The page's context: each page of a job has its own.
    IDrawContext& Dc() { return m_job.GetDC(); }

    // The band's top edge and every row's bottom edge across a strip, one line each.
    void RowLines(int left, int right, int top, int first, int last)
    {
        if (!m_job.IsPageVisible() || right <= left)
            return;
        const int g = m_table.lineGap;
        int y = top;
        Dc().DrawLine(left, y, right, y, kBlack, g);
        for (int r = first; r <= last; ++r) {
            y += std::min(m_table.rowHeights[static_cast<size_t>(r)], std::max(1, m_job.bottom - y));
            Dc().DrawLine(left, y, right, y, kBlack, g);
        }
    }

    // The last row of the band starting at first from the position (first - 1 when none fits).
    int BandEnd(int first)
    {
        const int lastRow = static_cast<int>(m_table.rowHeights.size()) - 1;
        int y = m_job.y, end = first - 1;
        for (int r = first; r <= lastRow; ++r) {
            const int height = m_table.rowHeights[static_cast<size_t>(r)];
            if (y + height > m_job.bottom) {
                if (r == first && m_job.y <= m_job.top)
                    end = r;  // cut to fit
                break;
            }
            y += height;
            end = r;
        }
        return end;
    }

    bool NewPageWithHeading()
    {
        if (!m_job.NewPage())
            return false;
        return m_db->PrintHeading(m_job, nullptr);
    }

    // Answers the height printed.
    int PrintColumn(int column, int x, int top, int width, int first, int last, bool firstOfPage)
    {
        const int g = m_table.lineGap;
        int y = top;
        for (int r = first; r <= last; ++r) {
            const int height = std::min(m_table.rowHeights[static_cast<size_t>(r)], std::max(1, m_job.bottom - y));
            if (m_job.IsPageVisible())
                PrintCell(column, r, RECT{x + 4 * g, y + g, x + width - 4 * g, y + height - g});
            y += height;
        }
        // Each cell's right edge, and the strip's left edge, as one line down the band.
        if (m_job.IsPageVisible()) {
            Dc().DrawLine(x + width, top, x + width, y, kBlack, g);
            if (firstOfPage)
                Dc().DrawLine(x, top, x, y, kBlack, g);
        }
        return y - top;
    }

    void PrintCell(int column, int row, const RECT& area)
    {
        CCellDrawOptions options;
        options.blackText = m_job.GetEnvironment().colorsAsBlack;
        if (row == 0 || column == 0) {
            std::string text;
            if (row == 0 && column > 0) {
                CColumnData* owner = m_db->GetColumn(m_db->ColumnIndexFromGridColumn(column));
                text = ReplaceFontCommands(owner ? owner->GetCaption() : std::string(), m_bold);
            } else if (row > 0) {
                const int record = m_table.records[static_cast<size_t>(row - 1)];
                text = m_bold + std::to_string(m_db->GetRecordCount() - record);
            }
            if (text.empty())
                return;
            options.flags |= CDO_ALIGN_CENTER;
            DrawRichCellText(&Dc(), area, text, &options);
            return;
        }
        CCellLocator cell;
        if (!cell.BindToGridCell(m_db, m_table.gridRows[static_cast<size_t>(row - 1)], column, 1))
            return;
        const CCellProperty& value = cell.GetPropertyConst();
        if (value.IsImageCell()) {
            if (g_cellPicturePainter && value.HasValueResolved() && value.GetImage().GetSize() > 0)
                g_cellPicturePainter(Dc(), area, value.GetImage());
            return;
        }
        CCellProperty shown;
        std::string text;
        if (!PrepareCellDrawing(cell, INT_MAX / 4, shown, text, options))
            return;
        options.flags &= ~uint32_t(CDO_OPAQUE | CDO_CELL_BACKGROUND);
        // A text without its own font command gets the base font by size, so that it is
        // measured in points on the printer.
        if (GetFirstFontCommand(text, true).empty())
            text.insert(0, m_base);
        options.blackText = m_job.GetEnvironment().colorsAsBlack;
        DrawRichCellText(&Dc(), area, text, &options);
    }

    CDatabaseData* m_db;
    CPrintContext& m_job;
    const CGridPrintTable& m_table;
    std::string m_bold;
    std::string m_base;
    int bandTopOfPage = 0;
};

void PrintCharts(CPrintContext& job, CDatabaseData* database, const CGridPrintTable& table)
{
    CDiagramList* list = GetDiagramList(database, false);
    if (!list)
        return;
    const bool allRecords = static_cast<int>(table.records.size()) == database->GetRecordCount();
    for (int i = 0; i < list->GetCount(); ++i) {
        CDiagramData* chart = list->GetChart(i);
        if (!allRecords && !chart->CoversRows(table.gridRows))
            continue;
        CDiagramDraw draw;
        if (!chart->PrepareDraw(draw))
            continue;
        const RECT& r = chart->GetWindowRect();
        const int width = std::min(static_cast<int>((r.right - r.left) * table.xScale), job.right - job.left);
        int height = static_cast<int>((r.bottom - r.top) * table.yScale);
        if (job.y + height > job.bottom) {
            if (job.y <= job.top) {
                height = job.bottom - job.y;
            } else {
                if (!job.NewPage())
                    return;
                height = std::min(height, job.bottom - job.y);
            }
        }
        if (width <= 9 || height <= 9)
            continue;
        if (job.IsPageVisible()) {
            IDrawContext& dc = job.GetDC();
            dc.SelectFont(Scaled(CellBaseFont(), table.yScale));
            draw.Draw(dc, RECT{job.left, job.y, job.left + width, job.y + height}, table.xScale);
        }
        job.y += height;
    }
}

} // namespace

bool PrintGridTable(CDatabaseData* database, CPrintContext& job, const CGridPrintTable& table)
{
    if (!database || table.columnWidths.empty())
        return true;
    return CTablePrinter(database, job, table).Print();
}

int PrintTableAndCharts(CPrintContext& job, CDatabaseData* database, const std::vector<CElementData*>& selected)
{
    CGridPrintTable table;
    if (!CollectPrintRows(database, selected, table) || !MeasurePrintTable(database, job, table))
        return 1;
    IDrawContext& dc = job.GetDC();
    dc.SetBackgroundTransparent(true);
    if (PrintGridTable(database, job, table))
        PrintCharts(job, database, table);
    return 1;
}

RECT FitPictureRect(const RECT& cell, int width, int height)
{
    const int cellWidth = cell.right - cell.left, cellHeight = cell.bottom - cell.top;
    if (width <= 0 || height <= 0 || cellWidth <= 0 || cellHeight <= 0)
        return RECT{cell.left, cell.top, cell.left, cell.top};
    RECT out = cell;
    // Wider than the cell's shape: full width, centred vertically; else full height.
    if (int64_t(width) * cellHeight >= int64_t(height) * cellWidth) {
        const int h = static_cast<int>(int64_t(height) * cellWidth / width);
        out.top = cell.top + (cellHeight - h) / 2;
        out.bottom = out.top + h;
    } else {
        const int w = static_cast<int>(int64_t(width) * cellHeight / height);
        out.left = cell.left + (cellWidth - w) / 2;
        out.right = out.left + w;
    }
    return out;
}

void SetCellPicturePainter(CellPicturePainter painter) { g_cellPicturePainter = painter; }
