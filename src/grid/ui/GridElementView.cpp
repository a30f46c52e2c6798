#include "grid/ui/GridElementView.h"

#include <algorithm>

#include "database/DatabaseData.h"
#include "grid/ui/GridEditBar.h"
#include "grid/ui/STGridView.h"
#include "selector/ui/Selector.h"
#include "selector/ui/XEdit.h"

namespace {
// The Selector's caption editor is open or about to open: it keeps the keyboard.
bool SelectorCaptionEditing()
{
    CSelectorBox* box = GetMainSelectorBox();
    return box && (box->IsCaptionEditPending() || box->Selector().IsEditing());
}
} // namespace

wxWindow* CGridElementView::CreateClientWindow()
{
    CDatabaseData* database = m_element ? m_element->AsDatabase() : nullptr;
    if (!database)
        return nullptr;
    // The edit bar, the splitter under it and the grid, stacked from the top.
    auto* holder = new wxWindow(this, wxID_ANY);
    m_editBar = new CGridEditBar(holder, nullptr);
    m_splitter = new CGridSplitter(holder);
    m_grid = new CSTGridView(holder, database);
    m_editBar->AttachGrid(m_grid);
    m_grid->SetEditBar(m_editBar);
    holder->Bind(wxEVT_SIZE, [this, holder](wxSizeEvent&) { LayoutChildren(holder); });
    if (SelectorCaptionEditing()) {
        // A grid shown while its caption is edited leaves the keyboard to the caption editor.
        CallAfter([] {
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
    const int bar = std::min(CGridEditBar::GetSharedHeight(), std::max(0, size.y - 3));
    m_editBar->SetSize(0, 0, size.x, bar);
    m_editBar->Show(bar > 0);
    m_splitter->SetSize(0, bar, size.x, 3);
    m_grid->SetSize(0, bar + 3, size.x, std::max(0, size.y - bar - 3));
}

void CGridElementView::SetViewFocus()
{
    if (SelectorCaptionEditing())
        return;
    if (m_grid)
        m_grid->SetFocus();
    else
        CElementView::SetViewFocus();
}

void CGridElementView::RefreshContents()
{
    if (m_grid)
        m_grid->SyncWithDatabase();
}

void RegisterGridViews()
{
    RegisterElementViewMakerFor(ET_DATABASE, [](CElementData* element) -> CElementView* {
        CDatabaseData* database = element->AsDatabase();
        return database && database->IsGrid() ? new CGridElementView : nullptr;
    });
}
