/*
 * Builds the grid's window stack inside the item frame and ties it to the diagram windows, the
 * print command and the keyboard focus. CreateClientWindow makes the children and binds their
 * events, LayoutChildren places them from the shared bar height whenever the holder gets a size
 * event, and repaints of the grid become refreshes of its charts. Work that has to wait for the
 * current event or for the finished window is posted with CallAfter and checks its state again
 * when it runs. RegisterGridViews hooks the view and the table printing into the program.
 */
#include "grid/ui/GridElementView.h"

#include <algorithm>

#include "commands/CommandFrame.h"
#include "commands/PrintCommand.h"
#include "database/DatabaseData.h"
#include "foundation/AppUtil.h"
#include "foundation/Messages.h"
#include "grid/GridPrint.h"
#include "grid/ui/DiagramView.h"
#include "grid/ui/GridEditBar.h"
#include "grid/ui/GridPrintPictures.h"
#include "grid/ui/STGridView.h"
#include "platform/ui/WxCommandId.h"
#include "selector/ui/Selector.h"
#include "selector/ui/XEdit.h"

namespace {

constexpr int kInsertChart = 1489;
constexpr int kPrintGrid = 1331, kPreviewGrid = 1332, kGridPrintSetup = 1333;

// The Selector's caption editor is open or about to open: it keeps the keyboard.
bool SelectorCaptionEditing()
{
    CSelectorBox* box = GetMainSelectorBox();
    return box && (box->IsCaptionEditPending() || box->Selector().IsEditing());
}

} // namespace

CGridElementView::~CGridElementView()
{
    // The database can be gone before its view, so its diagram windows are closed only while the
    // model still reports it alive.
    if (m_grid && m_grid->GetModel().IsDatabaseAlive())
        CloseDiagramWindows(m_grid->GetDatabase());
}

wxWindow* CGridElementView::CreateClientWindow()
{
    CDatabaseData* database = m_element ? m_element->AsDatabase() : nullptr;
    if (!database)
        return nullptr;
    // The edit bar, the splitter under it and the grid, stacked from the top.
    auto* holder = new wxWindow(this, wxID_ANY);
    // The bar and the grid refer to each other; the bar is made first without a grid and the two
    // are linked once both exist.
    m_editBar = new CGridEditBar(holder, nullptr);
    m_splitter = new CGridSplitter(holder);
    m_grid = new CSTGridView(holder, database);
    m_editBar->AttachGrid(m_grid);
    m_grid->SetEditBar(m_editBar);
    // A splitter drag sends this same event, so resizing the window and moving the splitter share
    // one layout path.
    holder->Bind(wxEVT_SIZE, [this, holder](wxSizeEvent&) { LayoutChildren(holder); });
    Bind(wxEVT_MENU, &CGridElementView::OnChartCommand, this, CommandToWxId(kInsertChart));
    // The command stays enabled even for a read-only grid; OnChartCommand explains the refusal in
    // a message.
    Bind(wxEVT_UPDATE_UI, [](wxUpdateUIEvent& event) { event.Enable(true); }, CommandToWxId(kInsertChart));
    // The grid prints through the program's print command: its dialog holds the preview and
    // the page setup.
    for (const auto& [command, trace] : {std::pair{kPrintGrid, "Print grid"}, std::pair{kPreviewGrid, "Preview print grid"},
                                         std::pair{kGridPrintSetup, "Grid print setup page"}}) {
        // The lambda keeps its own copy of the pointer; it points to a string literal, so it stays
        // valid after the loop.
        Bind(wxEVT_MENU, [trace = trace](wxCommandEvent&) {
            LogUserAction(trace);
            OnFilePrint();
        }, CommandToWxId(command));
        Bind(wxEVT_UPDATE_UI, [](wxUpdateUIEvent& event) { event.Enable(true); }, CommandToWxId(command));
    }
    // The charts read their cells at every paint: they follow the grid's repaints.
    m_grid->GetGridWindow()->Bind(wxEVT_PAINT, [this](wxPaintEvent& event) {
        // Without Skip this handler would take the paint event away from the grid's own painting.
        event.Skip();
        if (m_chartRefreshPending || !m_grid)
            return;
        // The flag merges repaints: three paints before the posted call runs give one chart
        // refresh.
        m_chartRefreshPending = true;
        CallAfter([this] {
            m_chartRefreshPending = false;
            if (!m_grid || !m_grid->GetModel().IsDatabaseAlive())
                return;
            if (CDiagramList* list = GetDiagramList(m_grid->GetDatabase(), false))
                list->InvalidateViews();
        });
    });
    CallAfter([this] {
        if (m_grid && m_grid->GetModel().IsDatabaseAlive())
            OpenDiagramWindows(m_grid);
    });
    if (SelectorCaptionEditing()) {
        // A grid shown while its caption is edited leaves the keyboard to the caption editor.
        CallAfter([] {
            // The caption editor may have closed since the call was posted, so its state is looked
            // up again.
            CSelectorBox* box = GetMainSelectorBox();
            if (box && box->Selector().IsEditing() && box->Selector().GetEdit())
                box->Selector().GetEdit()->SetFocus();
        });
    }
    return holder;
}

void CGridElementView::LayoutChildren(wxWindow* holder)
{
    const wxSize size = holder->GetClientSize();
    // The splitter keeps its 3 pixels even in a low window: with height 100 and a shared height of
    // 120 the bar gets 97 and the grid 0. The shared value itself is not reduced, so a taller
    // window shows the full bar again.
    const int bar = std::min(CGridEditBar::GetSharedHeight(), std::max(0, size.y - 3));
    m_editBar->SetSize(0, 0, size.x, bar);
    m_editBar->Show(bar > 0);
    m_splitter->SetSize(0, bar, size.x, 3);
    m_grid->SetSize(0, bar + 3, size.x, std::max(0, size.y - bar - 3));
}

void CGridElementView::OnChartCommand(wxCommandEvent&)
{
    LogUserAction("Insert Diagram in Grid");
    if (!m_grid || !m_grid->GetModel().IsDatabaseAlive())
        return;
    if (!m_grid->GetDatabase()->CanEditData()) {
        SafeMessageBox("Can't insert diagram. Grid is read only.", Msg::IconStop);
        return;
    }
    InsertChartFromSelection(m_grid);
}

void CGridElementView::SetViewFocus()
{
    if (SelectorCaptionEditing())
        return;
    // The focus goes to the current chart window if there is one, then to the grid, then to the
    // base class's choice.
    const bool alive = m_grid && m_grid->GetModel().IsDatabaseAlive();
    CDiagramList* list = alive ? GetDiagramList(m_grid->GetDatabase(), false) : nullptr;
    if (auto* chart = list ? dynamic_cast<wxWindow*>(list->GetCurrentWindow()) : nullptr)
        chart->SetFocus();
    else if (m_grid)
        m_grid->SetFocus();
    else
        CElementView::SetViewFocus();
}

void CGridElementView::RefreshContents()
{
    if (m_grid)
        m_grid->SyncWithDatabase();
}

namespace {

// The selected items, when several are, go with the table.
class CGridTablePrinter final : public IGridTablePrinter
{
public:
    int PrintGridTable(CPrintContext& context, CDatabaseData* database) override
    {
        return PrintTableAndCharts(context, database, HasMultiSelection() ? GetSelectedItems() : std::vector<CElementData*>());
    }
};

} // namespace

void RegisterGridViews()
{
    // The host is given this object's address, so it is static and outlives the function.
    static CGridTablePrinter tablePrinter;
    InstallChartPictures();

    InstallCellPicturePrinting();
    DatabaseHost().gridTables.Install(&tablePrinter);
    RegisterElementViewMakerFor(ET_DATABASE, [](CElementData* element) -> CElementView* {
        CDatabaseData* database = element->AsDatabase();
        return database && database->IsGrid() ? new CGridElementView : nullptr;
    });
}
