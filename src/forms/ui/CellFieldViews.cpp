#include "forms/ui/CellFieldViews.h"

#include <wx/dc.h>
#include <wx/settings.h>
#include <wx/sizer.h>

#include "commands/CommandsHost.h"
#include "document/DocKeyState.h"
#include "elements/ElementsHost.h"
#include "forms/CellFields.h"
#include "foundation/AppUtil.h"
#include "forms/CheckBoxField.h"
#include "forms/FormData.h"
#include "forms/ListField.h"
#include "foundation/ColorPalette.h"
#include "foundation/ColorUtil.h"
#include "foundation/CommandIds.h"
#include "foundation/FontUtil.h"
#include "foundation/ui/FontDialog.h"
#include "foundation/ui/FormatBarBoxes.h"
#include "platform/ui/WxCommandId.h"
#include "platform/ui/WxColour.h"
#include "platform/ui/WxText.h"
#include "topics/CollData.h"
#include "views/ItemCommands.h"
#include "views/ItemFrame.h"

namespace {

constexpr int kTab = 9;

CDocKeyState KeysOf(const wxKeyEvent& event)
{
    CDocKeyState keys;
    keys.shift = event.ShiftDown();
    keys.ctrl = event.ControlDown();
    keys.alt = event.AltDown();
    return keys;
}

// Tab goes to the form (or the field itself); Esc ends editing. True when the key was taken.
bool OfferFieldKey(CElementData* field, wxKeyEvent& event)
{
    if (!field)
        return false;
    if (event.GetKeyCode() == WXK_TAB) {
        CCollectionData* parent = field->GetParent();
        if (CFormData* form = parent ? parent->AsForm() : nullptr)
            form->OnChildKey(kTab, KeysOf(event), field);
        return true;
    }
    if (event.GetKeyCode() == WXK_ESCAPE) {
        field->ExitEditMode();
        return false;
    }
    return false;
}

// Puts element into edit mode; false when that took the element or its view away.
bool EnterEditModeKept(CElementView* view, CElementData& element)
{
    CElementRef kept(&element);
    element.EnterEditMode();
    return kept.Get() && CElementView::IsLiveView(view);
}

// A right-button release makes the field current in edit mode and shows its context menu.
void ShowFieldMenu(CElementView* view, wxWindow* control, wxMouseEvent& event)
{
    CElementData* element = view->GetElement();
    if (!element || !EnterEditModeKept(view, *element))
        return;
    const wxPoint screen = control->ClientToScreen(event.GetPosition());
    ShowItemContextMenu(element, POINT{screen.x, screen.y});
}

constexpr int kItemPane = 2;

// The field is being edited: current, with the item pane active (not the Selector).
bool IsEditingHere(CElementData* field)
{
    return field && CElementData::CurrentElement == field && ElementsHost().application.Get().GetActivePane() == kItemPane;
}

bool MayEditCell(CElementData* field) { return field && field->GetParent() && !field->GetReadOnlySource(); }

void ShowCellFont(const CCellProperty& cell)
{
    if (wxWindow* box = GetFontSizeCombo())
        ShowAttributeBoxText(box, CellFontSizeText(cell, GetScreenPixelsPerInch()));
    if (wxWindow* box = GetFontNameCombo())
        ShowAttributeBoxText(box, cell.GetFontStruct().lfFaceName);
}

// A box's command: the text applied; the focus back to the field when its list was dropped.
bool ApplyFontBox(CCellProperty& cell, int command)
{
    wxWindow* box = command == ID_FONT_NAME_BOX ? GetFontNameCombo() : GetFontSizeCombo();
    if (!box)
        return false;
    const std::string text = GetAttributeBoxText(box);
    if (command == ID_FONT_NAME_BOX)
        return SetCellFontFace(cell, text);
    return SetCellFontSize(cell, text, GetScreenPixelsPerInch());
}

CCellProperty* CheckBoxCell(CElementView* view)
{
    auto* own = dynamic_cast<CCheckBoxFieldView*>(view);
    CElementData* element = view->GetElement();
    return own && element && !element->GetReadOnlySource() ? own->GetShownCell() : nullptr;
}

CCellProperty* ListCell(CElementView* view)
{
    auto* own = dynamic_cast<CComboBoxFieldView*>(view);
    return own ? own->GetShownCell() : nullptr;
}

} // namespace

void BindCellFormatBar(wxWindow* target, CElementView* view, CCellProperty* (*cellOf)(CElementView*),
                       void (*repaint)(CElementView*))
{
    auto run = [view, cellOf, repaint](wxCommandEvent& event) {
        CElementData* field = view->GetElement();
        const int command = int(WxIdToCommand(event.GetId()));
        CCellProperty* cell = IsEditingHere(field) && MayEditCell(field) ? cellOf(view) : nullptr;
        if (!cell) {
            event.Skip();
            return;
        }
        const bool list = field->AsListField() != nullptr;
        bool changed = false;
        if (command == ID_SET_SELECTION_COLOR) {
            LogUserAction(list ? "Edit combobox color" : "Edit checkbox color");
            const int index = CommandsHost().window.Get().GetPaletteColor();
            // The palette's default cell gives the field font's own colour.
            changed = index >= 0 && index <= kPaletteDefaultCell && ApplyCellColorCommand(*field, *cell, index);
        } else {
            LogUserAction(command == ID_FONT_NAME_BOX ? (list ? "Set combobox font" : "Set checkbox font")
                                                      : (list ? "Edit combobox font size" : "Edit checkbox font size"));
            changed = ApplyFontBox(*cell, command);
            if (changed)
                field->SetChanged(true, true);
        }
        if (changed)
            repaint(view);
    };
    auto update = [view, cellOf](wxUpdateUIEvent& event) {
        CElementData* field = view->GetElement();
        const int command = int(WxIdToCommand(event.GetId()));
        if (!IsEditingHere(field)) {
            event.Skip();
            return;
        }
        CCellProperty* cell = cellOf(view);
        event.Enable(cell && MayEditCell(field));
        if (!cell)
            return;
        if (command == ID_SET_SELECTION_COLOR) {
            const COLORREF color = cell->GetTextColor();
            CommandsHost().window.Get().ShowPaletteColor(
                NearestStandardColor(GetRValue(color), GetGValue(color), GetBValue(color)));
        } else {
            ShowCellFont(*cell);
        }
    };
    for (const int command : {ID_FONT_NAME_BOX, ID_FONT_SIZE_BOX, ID_SET_SELECTION_COLOR}) {
        const int id = int(CommandToWxId(uint32_t(command)));
        target->Bind(wxEVT_MENU, run, id);
        target->Bind(wxEVT_UPDATE_UI, update, id);
    }
}

void RegisterCellFieldViews()
{
    RegisterElementViewMaker(ET_CHECKBOX_FIELD, []() -> CElementView* { return new CCheckBoxFieldView; });
    RegisterElementViewMaker(ET_LIST_FIELD, []() -> CElementView* { return new CComboBoxFieldView; });
}

// ---- check box -------------------------------------------------------------------------------------

CKVCheckBox::CKVCheckBox(wxWindow* parent, CCheckBoxField* field, long style)
    : wxCheckBox(parent, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize, style), m_field(field)
{
}

CCheckBoxFieldView::CCheckBoxFieldView(std::unique_ptr<ICellWindowSource> source) : m_source(std::move(source)) {}

CCheckBoxField* CCheckBoxFieldView::GetField() const { return m_element ? m_element->AsCheckBoxField() : nullptr; }

CCellProperty* CCheckBoxFieldView::GetShownCell() const
{
    if (CCheckBoxField* field = GetField())
        return &field->GetProperty();
    return m_source ? m_source->GetCell() : nullptr;
}

wxWindow* CCheckBoxFieldView::CreateClientWindow()
{
    m_panel = new wxPanel(this, wxID_ANY);
    CCheckBoxField* field = GetField();
    m_box = new CKVCheckBox(m_panel, field, 0);
    m_box->Bind(wxEVT_CHECKBOX, &CCheckBoxFieldView::OnBoxClick, this);
    m_box->Bind(wxEVT_LEFT_DOWN, &CCheckBoxFieldView::OnBoxLeftDown, this);
    m_box->Bind(wxEVT_KEY_DOWN, &CCheckBoxFieldView::OnBoxKey, this);
    m_box->Bind(wxEVT_RIGHT_UP, [this](wxMouseEvent& event) { ShowFieldMenu(this, m_box, event); });
    m_panel->Bind(wxEVT_RIGHT_UP, [this](wxMouseEvent& event) { ShowFieldMenu(this, m_panel, event); });
    m_panel->Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        PlaceBox();
        event.Skip();
    });
    m_panel->Bind(wxEVT_LEFT_DOWN, &CCheckBoxFieldView::OnBoxLeftDown, this);
    BindCellFormatBar(m_panel, this, &CheckBoxCell, [](CElementView* view) {
        if (auto* own = dynamic_cast<CCheckBoxFieldView*>(view); own && own->GetBox())
            own->GetBox()->Refresh();
    });
    if (m_source)
        m_panel->Bind(wxEVT_IDLE, [this](wxIdleEvent& event) {
            event.Skip();
            // The source's cell follows the current record.
            const CCellProperty* cell = GetShownCell();
            if (m_box && cell && m_box->GetValue() != cell->GetCheck())
                ShowValue();
        });
    ShowValue();
    return m_panel;
}

// The box at the right end, or at the left for an explicit alignment 1; centred vertically.
void CCheckBoxFieldView::PlaceBox()
{
    if (!m_panel || !m_box)
        return;
    const wxSize area = m_panel->GetClientSize();
    const wxSize box = m_box->GetBestSize();
    const CCellProperty* cell = GetShownCell();
    const bool left = cell && cell->HasAlignment() && cell->GetAlignment() == ALIGN_LEFT;
    const int x = left ? 0 : std::max(0, area.x - box.x);
    m_box->SetSize(x, std::max(0, (area.y - box.y) / 2), box.x, box.y);
}

void CCheckBoxFieldView::ShowValue()
{
    CCheckBoxField* field = GetField();
    const CCellProperty* cell = GetShownCell();
    const bool checked = field ? field->GetCheck() : cell && cell->GetCheck();
    if (m_box && (field || cell) && m_box->GetValue() != checked)
        m_box->SetValue(checked);
    PlaceBox();
}

void CCheckBoxFieldView::OnUpdateView(int) { ShowValue(); }

void CCheckBoxFieldView::SetViewFocus()
{
    if (m_box)
        m_box->SetFocus();
}

void CCheckBoxFieldView::OnBoxLeftDown(wxMouseEvent& event)
{
    // Entering edit mode does nothing while the field is being edited already.
    if (CElementData* element = m_element; element && !EnterEditModeKept(this, *element))
        return;
    event.Skip();
}

void CCheckBoxFieldView::OnBoxClick(wxCommandEvent&)
{
    if (CCheckBoxField* field = GetField()) {
        if (!field->SetCheckByUser(m_box->GetValue()))
            ShowValue(); // read-only: the mark stays
        return;
    }
    if (m_source && m_source->GetCell() && m_source->MayChange())
        m_source->ChooseCheck(m_box->GetValue());
    else
        ShowValue();
}

void CCheckBoxFieldView::OnBoxKey(wxKeyEvent& event)
{
    CElementData* field = m_element;
    if (OfferFieldKey(field, event))
        return;
    if (event.GetKeyCode() != WXK_ESCAPE && field && event.GetKeyCode() != WXK_SPACE && !field->CanModify()) {
        ElementsHost().application.Get().Beep();
        return;
    }
    event.Skip();
}

// ---- list ------------------------------------------------------------------------------------------

CKVStyleComboBox::CKVStyleComboBox(wxWindow* parent, CComboBoxField* field, ICellWindowSource* source)
    : CTooltipComboBox(parent, wxID_ANY, wxCB_READONLY),
      m_field(field), m_source(source)
{
}

const CCellProperty* CKVStyleComboBox::Cell() const
{
    if (m_field)
        return &m_field->GetProperty();
    return m_source ? m_source->GetCell() : nullptr;
}

wxFont CKVStyleComboBox::FieldFont() const
{
    const CCellProperty* cell = Cell();
    if (!cell)
        return wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
    return FontFromLogFont(cell->GetFontStruct(), GetScreenPixelsPerInch());
}

wxCoord CKVStyleComboBox::OnMeasureItem(size_t) const
{
    wxFont font = FieldFont();
    int height = 0;
    GetTextExtent("Ag", nullptr, &height, nullptr, nullptr, &font);
    if (m_field && m_field->IsInGridEditor() && m_field->GetInGridItemHeight() > 0)
        height = std::min(height, m_field->GetInGridItemHeight() + 1);
    return height + 2;
}

void CKVStyleComboBox::OnDrawItem(wxDC& dc, const wxRect& rect, int item, int flags) const
{
    if (item == wxNOT_FOUND)
        return;
    const bool selected = (flags & wxODCB_PAINTING_SELECTED) != 0;
    const CCellProperty* cell = Cell();
    wxColour text = cell ? ToWxColour(cell->GetTextColor()) : wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOWTEXT);
    if (selected)
        text = wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHTTEXT);
    dc.SetFont(FieldFont());
    dc.SetTextForeground(text);
    const wxString label = GetString(unsigned(item));
    const int y = rect.y + (rect.height - dc.GetCharHeight()) / 2;
    dc.DrawText(label, rect.x + 2, y);
}

CComboBoxFieldView::CComboBoxFieldView(std::unique_ptr<ICellWindowSource> source) : m_source(std::move(source)) {}

CComboBoxField* CComboBoxFieldView::GetField() const { return m_element ? m_element->AsListField() : nullptr; }

CCellProperty* CComboBoxFieldView::GetShownCell() const
{
    if (CComboBoxField* field = GetField())
        return &field->GetProperty();
    return m_source ? m_source->GetCell() : nullptr;
}

void CComboBoxFieldView::FollowSource()
{
    if (!m_source || !m_combo)
        return;
    if (m_source->GetCell() != m_shownCell)
        FillList();
    else
        ShowValue();
}

wxWindow* CComboBoxFieldView::CreateClientWindow()
{
    m_combo = new CKVStyleComboBox(this, GetField(), m_source.get());
    if (m_source)
        m_combo->Bind(wxEVT_IDLE, [this](wxIdleEvent& event) {
            event.Skip();
            FollowSource();
        });
    m_combo->Bind(wxEVT_COMBOBOX, &CComboBoxFieldView::OnSelect, this);
    m_combo->Bind(wxEVT_LEFT_DOWN, &CComboBoxFieldView::OnComboLeftDown, this);
    Bind(kvEVT_NOTIFY_CTRL_WND_ON_CHAR_PRESSED, &CComboBoxFieldView::OnComboKey, this);
    m_combo->Bind(wxEVT_RIGHT_UP, [this](wxMouseEvent& event) { ShowFieldMenu(this, m_combo, event); });
    BindCellFormatBar(m_combo, this, &ListCell, [](CElementView* view) {
        if (auto* own = dynamic_cast<CComboBoxFieldView*>(view)) {
            own->FillList();
            own->FitToCombo();
        }
    });
    FillList();
    FitToCombo();
    return m_combo;
}

void CComboBoxFieldView::FitToCombo()
{
    if (!m_combo)
        return;
    m_combo->SetPopupMaxHeight(kDroppedListLines * int(m_combo->MeasureEntry()) + 2 * m_combo->GetPopupBorder());
    CComboBoxField* field = GetField();
    if (!field || field->IsInGridEditor())
        return;
    LONG top = 0;
    LONG bottom = 2 * field->GetUnitY();
    field->AddVertFrame(top, bottom);
    const int frame = GetSize().y - FrameClientRect(GetFrameShape()).Height();
    const int height = std::max(int(bottom - top), m_combo->GetBestSize().y + frame);
    field->SetFixedViewHeight(height);
    if (GetSize().y != height && !field->IsCollapsed())
        SetSize(GetSize().x, height);
}

void CComboBoxFieldView::FillList()
{
    if (!m_combo)
        return;
    m_combo->Clear();
    CComboBoxField* field = GetField();
    const CCellProperty* cell = GetShownCell();
    m_shownCell = field ? nullptr : cell;
    if (!cell)
        return;
    if (field ? (field->GetFlags() & CComboBoxField::LF_EMPTY_FIRST) != 0 : m_source->HasEmptyFirstEntry())
        m_combo->Append(wxString());
    for (int i = 0; i < cell->GetListCount(); ++i)
        m_combo->Append(CodePageToWx(cell->GetListItem(i)));
    ShowValue();
}

void CComboBoxFieldView::ShowValue()
{
    CComboBoxField* field = GetField();
    const CCellProperty* cell = GetShownCell();
    if (!m_combo || !cell)
        return;
    const bool emptyFirst = field ? (field->GetFlags() & CComboBoxField::LF_EMPTY_FIRST) != 0 : m_source->HasEmptyFirstEntry();
    const int shift = emptyFirst ? 1 : 0;
    const int chosen = cell->GetListIndex();
    int entry = chosen < 0 ? (shift ? 0 : wxNOT_FOUND) : chosen + shift;
    if (entry != wxNOT_FOUND && entry >= int(m_combo->GetCount()))
        entry = wxNOT_FOUND;
    if (m_combo->GetSelection() != entry)
        m_combo->SetSelection(entry);
}

void CComboBoxFieldView::OnUpdateView(int) { ShowValue(); }

void CComboBoxFieldView::SetViewFocus()
{
    if (m_combo)
        m_combo->SetFocus();
}

void CComboBoxFieldView::OnSelect(wxCommandEvent&)
{
    CComboBoxField* field = GetField();
    if (!field && m_source && m_combo) {
        // A list column always starts with the empty entry.
        if (!m_source->GetCell() || !m_source->MayChange()) {
            ShowValue();
            return;
        }
        const int entry = m_combo->GetSelection();
        m_source->ChooseListIndex(entry == wxNOT_FOUND ? -1 : entry - (m_source->HasEmptyFirstEntry() ? 1 : 0));
        return;
    }
    if (!field || !m_combo)
        return;
    if (field->GetReadOnlySource()) {
        ShowValue(); // a read-only field snaps back
        return;
    }
    const int shift = (field->GetFlags() & CComboBoxField::LF_EMPTY_FIRST) ? 1 : 0;
    const int entry = m_combo->GetSelection();
    field->SetListIndex(entry == wxNOT_FOUND ? -1 : entry - shift);
    field->SetChanged(true, true);
}

void CComboBoxFieldView::OnComboLeftDown(wxMouseEvent& event)
{
    if (CElementData* element = m_element; element && !EnterEditModeKept(this, *element))
        return;
    event.Skip();
}

void CComboBoxFieldView::OnComboKey(wxCommandEvent& offer)
{
    // The box's key, offered before it handles it: consumed when the field takes it.
    wxKeyEvent event(wxEVT_KEY_DOWN);
    event.m_keyCode = offer.GetInt();
    event.m_shiftDown = (offer.GetExtraLong() & wxMOD_SHIFT) != 0;
    event.m_controlDown = (offer.GetExtraLong() & wxMOD_CONTROL) != 0;
    event.m_altDown = (offer.GetExtraLong() & wxMOD_ALT) != 0;
    if (!OfferFieldKey(m_element, event))
        offer.Skip();
}
