#include "database/ui/ColumnView.h"

#include <wx/event.h>

#include "database/ColumnData.h"
#include "database/DatabaseData.h"
#include "elements/ElementsHost.h"
#include "foundation/AppUtil.h"
#include "platform/ui/WxCommandId.h"
#include "views/ui/DocView.h"

namespace {

enum : int { kSort = 800, kChangeIntoDatabase = 872 };

// The conversion commands and the element type each converts into.
struct CConversion {
    int command;
    int typeCode;
};
constexpr CConversion kConversions[] = {{840, 10}, {841, 11}, {849, 12}, {1289, 25}, {1359, 26}, {1541, 27}};

bool SelectorHasMultiSelection() { return ElementsHost().selector.Get().SelectorHasMultiSelection(); }

// The element the Selector shows for the active element.
CElementData* ShownActiveElement()
{
    CElementData* active = CElementData::CurrentElement;
    if (!active)
        return nullptr;
    CCollectionData* parent = active->GetParent();
    return parent ? parent->ResolveGridChild(active) : active;
}

class CColumnCommands final : public wxEvtHandler
{
public:
    explicit CColumnCommands(CColView& view) : m_view(view)
    {
        Bind(wxEVT_MENU, &CColumnCommands::OnSort, this, CommandToWxId(kSort));
        Bind(wxEVT_UPDATE_UI, &CColumnCommands::OnUpdate, this, CommandToWxId(kSort));
        Bind(wxEVT_UPDATE_UI, &CColumnCommands::OnUpdate, this, CommandToWxId(kChangeIntoDatabase));
        for (const CConversion& conversion : kConversions)
            Bind(wxEVT_UPDATE_UI, &CColumnCommands::OnUpdate, this, CommandToWxId(std::uint32_t(conversion.command)));
    }

private:
    void OnSort(wxCommandEvent&)
    {
        LogUserAction("Perform sorting");
        CColumnData* column = m_view.GetColumn();
        if (!column || column->IsReadOnly(true))
            return;
        if (CDatabaseData* database = column->GetDatabase())
            database->SortRecords();
    }
    void OnUpdate(wxUpdateUIEvent& event)
    {
        event.Enable(m_view.IsColumnCommandEnabled(int(WxIdToCommand(event.GetId()))));
    }

    CColView& m_view;
};

CElementView* NewColumnView(CElementData* element)
{
    CColumnData* column = element->AsColumn();
    if (!column)
        return nullptr;
    const int cell = column->GetCurrentCell();
    const int kind = cell >= 0 && cell < column->GetCellCount() ? column->GetCellKind(cell) : column->GetKind();
    // Only number characters go into a number cell.
    const bool numeric = kind == FK_NUMERIC || kind == FK_CURRENCY;
    column->SetDocFlags(numeric ? column->GetDocFlags() | DOCF_NUMERIC_ONLY : column->GetDocFlags() & ~DOCF_NUMERIC_ONLY);
    return new CColView;
}

} // namespace

void RegisterColumnViews() { RegisterElementViewMakerFor(ET_COLUMN, &NewColumnView); }

CColView::~CColView()
{
    if (m_commands) {
        if (CDocView* editor = GetDocView())
            editor->RemoveEventHandler(m_commands);
        delete m_commands;
    }
}

CColumnData* CColView::GetColumn() const { return m_element ? m_element->AsColumn() : nullptr; }

wxWindow* CColView::CreateClientWindow()
{
    wxWindow* client = CDocElementView::CreateClientWindow();
    m_commands = new CColumnCommands(*this);
    if (CDocView* editor = GetDocView())
        editor->PushEventHandler(m_commands);
    return client;
}

bool CColView::IsColumnCommandEnabled(int command) const
{
    CColumnData* column = GetColumn();
    if (!column || command == kChangeIntoDatabase)
        return false;
    if (SelectorHasMultiSelection())
        return false;
    if (command == kSort)
        return column->IsNotReadOnlyHere();
    const CConversion* conversion = nullptr;
    for (const CConversion& c : kConversions)
        if (c.command == command)
            conversion = &c;
    if (!conversion)
        return false;
    CDatabaseData* database = column->GetDatabase();
    if (ShownActiveElement() != column || (database && database->IsRecordView()))
        return false;
    if (!column->GetParent())
        return true;
    if (!column->CanDo(2) || !column->GetParent()->CanDo(3, column))
        return false;
    return column->CanDo(4, nullptr, conversion->typeCode);
}
