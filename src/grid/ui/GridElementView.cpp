#include "grid/ui/GridElementView.h"

#include "database/DatabaseData.h"
#include "grid/ui/STGridView.h"

wxWindow* CGridElementView::CreateClientWindow()
{
    CDatabaseData* database = m_element ? m_element->AsDatabase() : nullptr;
    if (!database)
        return nullptr;
    m_grid = new CSTGridView(this, database);
    return m_grid;
}

void CGridElementView::SetViewFocus()
{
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
