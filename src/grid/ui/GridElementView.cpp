#include "grid/ui/GridElementView.h"

#include "database/DatabaseData.h"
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
    m_grid = new CSTGridView(this, database);
    if (SelectorCaptionEditing()) {
        // A grid shown while its caption is edited leaves the keyboard to the caption editor.
        CallAfter([] {
            CSelectorBox* box = GetMainSelectorBox();
            if (box && box->Selector().IsEditing() && box->Selector().GetEdit())
                box->Selector().GetEdit()->SetFocus();
        });
    }
    return m_grid;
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
