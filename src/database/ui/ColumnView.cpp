/*
 * Chooses and makes the window for a database column from the kind of its current cell: an image
 * view, a combo box, a check box or the rich-text CColView. The list and check-box windows reach
 * the cell through CColumnCellSource, which stores a choice by way of a changed copy. CColView
 * pushes a CColumnCommands handler in front of its editor, so that sorting, the lookup key and the
 * command states are answered for the column first. RegisterColumnViews ties the maker to the
 * column element type.
 */
#include "database/ui/ColumnView.h"

#include <wx/event.h>

#include "cells/CellProperty.h"
#include "database/CellChoice.h"
#include "database/ColumnData.h"
#include "database/DatabaseData.h"
#include "elements/ElementsHost.h"
#include "forms/ui/CellFieldViews.h"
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
    // The active element may be a child that its parent shows through another element, so the
    // parent is asked to resolve it. With no parent the active element stands for itself.
    CElementData* active = CElementData::CurrentElement;
    if (!active)
        return nullptr;
    CCollectionData* parent = active->GetParent();
    return parent ? parent->ResolveGridChild(active) : active;
}

// Sees events before the editor it is pushed onto. Whatever it handles without Skip never reaches
// the editor.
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
        Bind(wxEVT_KEY_DOWN, &CColumnCommands::OnKeyDown, this);
    }

private:
    void OnSort(wxCommandEvent&)
    {
        LogUserAction("Perform sorting");
        CColumnData* column = m_view.GetColumn();
        // The command state is not relied on: the column and its read-only state are checked again
        // when the command runs. A column without a database is left alone.
        if (!column || column->IsReadOnly(true))
            return;
        if (CDatabaseData* database = column->GetDatabase())
            database->SortRecords();
    }
    // Ctrl+Space opens the column's lookup list of frequent texts.
    void OnKeyDown(wxKeyEvent& event)
    {
        // The modifiers must be exactly Ctrl, so Ctrl+Shift+Space is ordinary input.
        const bool lookup = event.GetKeyCode() == WXK_SPACE && event.GetModifiers() == wxMOD_CONTROL;
        CColumnData* column = lookup ? m_view.GetColumn() : nullptr;
        if (!column) {
            // Other keys must be skipped on, or typing in the editor would stop working.
            event.Skip();
            return;
        }
        column->RunLookup();
    }
    void OnUpdate(wxUpdateUIEvent& event)
    {
        event.Enable(m_view.IsColumnCommandEnabled(int(WxIdToCommand(event.GetId()))));
    }

    CColView& m_view;
};

// The current cell of a column, for the list and check-box windows: a choice is stored into the
// cell like any other value of the column.
class CColumnCellSource final : public ICellWindowSource
{
public:
    explicit CColumnCellSource(CColumnData& column) : m_column(&column) {}

    // Null when the column is gone or its current cell index is outside 0 to count - 1, for
    // example -1. Callers have to expect that.
    CCellProperty* GetCell() override
    {
        CColumnData* column = Column();
        const int i = column ? column->GetCurrentCell() : -1;
        return column && i >= 0 && i < column->GetCellCount() ? &column->GetCell(i) : nullptr;
    }
    // A list column always offers the empty first entry.
    bool HasEmptyFirstEntry() override { return true; }
    bool MayChange() override
    {
        CColumnData* column = Column();
        CDatabaseData* database = column ? column->GetDatabase() : nullptr;
        // A column outside any database is held back only by its own read-only source.
        return column && !column->GetReadOnlySource() && (!database || database->CanEditData());
    }
    void ChooseListIndex(int index) override
    {
        Store([index](CCellProperty& cell) { cell.SetListIndex(index, false); });
    }
    void ChooseCheck(bool checked) override
    {
        Store([checked](CCellProperty& cell) { cell.SetCheck(checked, false); });
    }

private:
    // Resolved from the reference on every call, not kept as a pointer, and the callers handle a
    // null result.
    CColumnData* Column() const { return static_cast<CColumnData*>(m_column.Get()); }
    template <class Change>
    void Store(Change change)
    {
        CColumnData* column = Column();
        CCellProperty* cell = GetCell();
        if (!column || !cell)
            return;
        // The change is made on a copy and the live cell is left as it was, so
        // StoreChosenCellValue receives the new value while the column still holds the old one.
        CCellProperty copy(*cell);
        change(copy);
        StoreChosenCellValue(*column, copy);
    }

    CElementRef m_column;
};

// Returns null for an element that is no column. Otherwise the caller gets a new view.
CElementView* NewColumnView(CElementData* element)
{
    CColumnData* column = element->AsColumn();
    if (!column)
        return nullptr;
    const int cell = column->GetCurrentCell();
    // The cell's own kind counts before the column's; the column's kind is used only when there is
    // no valid current cell.
    const int kind = cell >= 0 && cell < column->GetCellCount() ? column->GetCellKind(cell) : column->GetKind();
    if (kind == FK_IMAGE)
        return ColumnImageViews().Get().NewImageCellView(*column);
    // List and check-box cells are shown by the windows of those fields.
    if (kind == FK_LIST)
        return new CComboBoxFieldView(std::make_unique<CColumnCellSource>(*column));
    if (kind == FK_CHECK)
        return new CCheckBoxFieldView(std::make_unique<CColumnCellSource>(*column));
    // Only number characters go into a number cell.
    const bool numeric = kind == FK_NUMERIC || kind == FK_CURRENCY;
    // The flag sits on the column, not on the view, so it must also be cleared: otherwise a text
    // cell opened after a number cell would still refuse letters.
    column->SetDocFlags(numeric ? column->GetDocFlags() | DOCF_NUMERIC_ONLY : column->GetDocFlags() & ~DOCF_NUMERIC_ONLY);
    return new CColView;
}

} // namespace

CHostSlot<IColumnImageViews>& ColumnImageViews()
{
    static CHostSlot<IColumnImageViews> slot{"database: image cell views"};
    return slot;
}

void RegisterColumnViews() { RegisterElementViewMakerFor(ET_COLUMN, &NewColumnView); }

CColView::~CColView()
{
    // The handler belongs to this view. It is taken out of the editor's chain before being
    // deleted, so the editor is not left pointing at it; RemoveEventHandler finds it even if
    // others were pushed later.
    if (m_commands) {
        if (CDocView* editor = GetDocView())
            editor->RemoveEventHandler(m_commands);
        delete m_commands;
    }
}

CColumnData* CColView::GetColumn() const { return m_element ? m_element->AsColumn() : nullptr; }

wxWindow* CColView::CreateClientWindow()
{
    // The base class has to make the editor first, as there is nothing to push the handler onto
    // before that.
    wxWindow* client = CDocElementView::CreateClientWindow();
    m_commands = new CColumnCommands(*this);
    if (CDocView* editor = GetDocView())
        editor->PushEventHandler(m_commands);
    return client;
}

// Tests run from general to specific, and a command not known here is disabled. Changing into a
// database is refused for any column.
bool CColView::IsColumnCommandEnabled(int command) const
{
    CColumnData* column = GetColumn();
    if (!column || command == kChangeIntoDatabase)
        return false;
    if (SelectorHasMultiSelection())
        return false;
    if (command == kSort)
        return column->IsNotReadOnlyHere();
    // Looks up the element type for the command: 841 gives 11, which is passed to the last CanDo
    // below.
    const CConversion* conversion = nullptr;
    for (const CConversion& c : kConversions)
        if (c.command == command)
            conversion = &c;
    if (!conversion)
        return false;
    CDatabaseData* database = column->GetDatabase();
    // Conversion needs the column itself to be the element shown as active, and it is off while
    // the database is in record view.
    if (ShownActiveElement() != column || (database && database->IsRecordView()))
        return false;
    if (!column->GetParent())
        return true;
    // Both sides must agree: the column to its part, and its parent to the operation on this
    // child.
    if (!column->CanDo(2) || !column->GetParent()->CanDo(3, column))
        return false;
    return column->CanDo(4, nullptr, conversion->typeCode);
}
