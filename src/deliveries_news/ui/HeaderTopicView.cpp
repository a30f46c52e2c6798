#include "deliveries_news/ui/HeaderTopicView.h"

#include <algorithm>
#include <memory>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/radiobut.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/slider.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "deliveries_news/DeliveryEditing.h"

#include "elements/ElemData.h"
#include "elements/ElementsHost.h"
#include "foundation/CommandIds.h"
#include "foundation/HelpTopic.h"
#include "platform/ui/WxCommandId.h"
#include "platform/ui/WxText.h"
#include "search/FindInFields.h"
#include "topics/CollData.h"

namespace {

constexpr int kFindNextCommand = 696;

void PostToView(wxWindow* view, int command)
{
    if (!view)
        return;
    auto* event = new wxCommandEvent(wxEVT_MENU, CommandToWxId(uint32_t(command)));
    event->SetEventObject(view);
    view->GetEventHandler()->QueueEvent(event);
}

} // namespace

CItemHeaderPanel::CItemHeaderPanel(CHeaderTopicView* view)
    : wxScrolledWindow(view, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxVSCROLL | wxHSCROLL | wxTAB_TRAVERSAL),
      m_view(view)
{
    SetScrollRate(8, 8); // a pane narrower than the controls scrolls them rather than squeezing them
    Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent& event) {
        if (CElementData* item = m_view ? m_view->GetElement() : nullptr)
            item->EnterEditMode();
        event.Skip();
    });
}

void CItemHeaderPanel::TrackFocus(wxWindow*, int controlId)
{
    if (m_view)
        m_view->SetLastHeaderControl(controlId);
}

void CItemHeaderPanel::OnHeaderKey(wxKeyEvent& event)
{
    const int key = event.GetKeyCode();
    if (key == WXK_F3) {
        PostToView(m_view, kFindNextCommand);
        return;
    }
    if (key == 'F' && event.ControlDown() && !event.AltDown()) {
        PostToView(m_view, ID_EDIT_FIND);
        return;
    }
    if (key == WXK_ESCAPE) {
        RequestExitEditMode();
        return;
    }
    event.Skip();
}

wxWindow* CItemHeaderPanel::FindControl(int controlId) const
{
    const auto found = m_controls.find(controlId);
    return found == m_controls.end() ? nullptr : found->second;
}

void CItemHeaderPanel::WireControl(wxWindow* control, int controlId)
{
    m_controls.emplace(controlId, control);
    control->Bind(wxEVT_CHAR_HOOK, &CItemHeaderPanel::OnHeaderKey, this);
    control->Bind(wxEVT_SET_FOCUS, [this, control, controlId](wxFocusEvent& event) {
        TrackFocus(control, controlId);
        event.Skip();
    });
    control->Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent& event) {
        if (CElementData* item = m_view ? m_view->GetElement() : nullptr)
            item->EnterEditMode();
        event.Skip();
    });
}

wxStaticText* CItemHeaderPanel::BoldLabel(wxWindow* parent, const char* text)
{
    auto* label = new wxStaticText(parent, wxID_ANY, text);
    wxFont bold = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
    bold.SetWeight(wxFONTWEIGHT_BOLD);
    label->SetFont(bold);
    return label;
}

wxSizer* CItemHeaderPanel::MakeNewMessageRow(wxWindow* parent, const CNewMessageRow& row, wxRadioButton* (&action)[4],
                                             wxTextCtrl*& waitHours, wxStaticText*& priorityLabel, wxSlider*& priority)
{
    for (int i = 0; i < 4; ++i) {
        action[i] = new wxRadioButton(parent, wxID_ANY, row.actionTexts[i], wxDefaultPosition, wxDefaultSize,
                                      i == 0 ? wxRB_GROUP : 0);
        WireControl(action[i], row.actionIds[i]);
    }
    auto* actions = new wxBoxSizer(wxVERTICAL);
    actions->Add(action[0], 0, wxBOTTOM, 2);
    auto* wait = new wxBoxSizer(wxHORIZONTAL);
    wait->Add(action[1], 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
    waitHours = new wxTextCtrl(parent, wxID_ANY, wxString(), wxDefaultPosition, wxSize(50, -1), wxTE_RIGHT);
    WireControl(waitHours, row.hoursId);
    wait->Add(waitHours, 0, wxRIGHT, 4);
    wait->Add(new wxStaticText(parent, wxID_ANY, row.hoursText), 0, wxALIGN_CENTER_VERTICAL);
    actions->Add(wait, 0, wxBOTTOM, 2);
    actions->Add(action[2], 0, wxBOTTOM, 2);
    actions->Add(action[3], 0);

    auto* priorityColumn = new wxBoxSizer(wxVERTICAL);
    priorityLabel = new wxStaticText(parent, wxID_ANY, "&Priority: 10", wxDefaultPosition, wxDefaultSize,
                                     wxALIGN_CENTRE_HORIZONTAL | wxST_NO_AUTORESIZE);
    priorityColumn->Add(priorityLabel, 0, wxEXPAND);
    priority = new wxSlider(parent, wxID_ANY, 5, 1, 10, wxDefaultPosition, wxSize(130, -1));
    priority->SetToolTip("Increase to receive messages that have ambiguous sorting");
    WireControl(priority, row.priorityId);
    priorityColumn->Add(priority, 0, wxEXPAND);

    auto* sizer = new wxBoxSizer(wxHORIZONTAL);
    sizer->Add(actions, 1, wxRIGHT, 8);
    sizer->Add(priorityColumn, 0);
    return sizer;
}

wxSizer* CItemHeaderPanel::MakeGridRow(wxCheckBox*& grid, wxButton*& settings)
{
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    grid = new wxCheckBox(this, wxID_ANY, "Show e-mail messages as selector &grid");
    WireControl(grid, 1372);
    row->Add(grid, 1, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
    settings = new wxButton(this, wxID_ANY, "Selector grid...");
    WireControl(settings, 1581);
    row->Add(settings, 0);
    return row;
}

wxSizer* CItemHeaderPanel::MakeSoundRow(const char* text, int browseId, wxTextCtrl*& sound, wxButton*& browse)
{
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(new wxStaticText(this, wxID_ANY, text), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
    sound = new wxTextCtrl(this, wxID_ANY);
    WireControl(sound, 1005);
    row->Add(sound, 1, wxRIGHT, 4);
    browse = new wxButton(this, wxID_ANY, "...", wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT);
    WireControl(browse, browseId);
    row->Add(browse, 0);
    return row;
}

bool CItemHeaderPanel::ShowPriority(wxSlider* slider, wxStaticText* label, int& lastShown, bool fromSlider)
{
    const int position = slider->GetValue();
    if (position == lastShown && fromSlider)
        return false;
    lastShown = position;
    label->SetLabel(CodePageToWx(PriorityLabel(position)));
    return fromSlider;
}

void CItemHeaderPanel::FinishLayout()
{
    if (wxSizer* sizer = GetSizer()) {
        sizer->SetSizeHints(this);
        SetVirtualSize(sizer->GetMinSize());
    }
    Bind(wxEVT_CHAR_HOOK, &CItemHeaderPanel::OnHeaderKey, this);
}

wxWindow* CHeaderTopicView::CreateClientWindow()
{
    wxWindow* area = CCollectionView::CreateClientWindow();
    m_header = MakeHeader();
    return area;
}

int CHeaderTopicView::HeaderWidthFor(int total) const
{
    const int wanted = m_header->GetSizer() ? m_header->GetSizer()->GetMinSize().x + 20 : 300;
    int width = std::min(wanted, std::max(total - 40, 0));
    // An item inside (a message read or written) gets a usable width: where the two do not fit
    // side by side, the header steps aside while the item is current (its controls would overlap
    // at any narrower width).
    if (HoldsCurrentItem() && total - width < kLeastChildWidth)
        width = 0;
    if (width < kLeastHeaderWidth)
        width = 0;
    return width;
}

bool CHeaderTopicView::HoldsCurrentItem() const
{
    CElementData* current = CElementData::CurrentElement;
    if (!current || current == m_element)
        return false;
    for (CElementData* item = current->GetParentElement(); item; item = item->GetParentElement())
        if (item == m_element)
            return true;
    return false;
}

void CHeaderTopicView::OnUpdateView(int flags)
{
    CCollectionView::OnUpdateView(flags);
    if (!m_header || !m_client)
        return;
    const int shown = m_header->IsShown() ? m_header->GetSize().x : 0;
    if (HeaderWidthFor(shown + m_client->GetSize().x) != shown)
        LayoutClient();
}

void CHeaderTopicView::LayoutClient()
{
    CCollectionView::LayoutClient();
    if (!m_header || !m_client)
        return;
    const wxRect client = m_client->GetRect();
    const int width = HeaderWidthFor(client.width);
    m_header->SetSize(client.x, client.y, width, client.height);
    m_header->Show(m_client->IsShown() && width > 0);
    m_client->SetSize(client.x + width, client.y, std::max(client.width - width, 1), client.height);
}

void ShowDeliveryHelp()
{
    SetHelpTopic(218);
    ShowHelpTopic();
}

void ShowRecipientHelp()
{
    SetHelpTopic(212);
    ShowHelpTopic();
}

namespace {

bool IsInside(wxWindow* window, wxWindow* ancestor)
{
    for (; window; window = window->GetParent())
        if (window == ancestor)
            return true;
    return false;
}

// The header of one open window as Find Next uses it: its controls by their numbers.
class CHeaderFindWindow final : public IFindFieldsWindow
{
public:
    explicit CHeaderFindWindow(CHeaderTopicView& view) : m_view(view) {}

    uint32_t GetFocusedControl() override
    {
        CItemHeaderPanel* header = m_view.GetHeaderWindow();
        return header && IsInside(wxWindow::FindFocus(), header) ? uint32_t(m_view.GetLastHeaderControl()) : 0;
    }
    int32_t GetSelectionStart(uint32_t control) override
    {
        long from = 0, to = 0;
        if (wxTextEntry* entry = Entry(control))
            entry->GetSelection(&from, &to);
        return int32_t(from);
    }
    void FocusControl(uint32_t control) override
    {
        if (wxWindow* window = Control(control))
            window->SetFocus();
    }
    void SetCaret(uint32_t control, int32_t position) override
    {
        wxTextEntry* entry = Entry(control);
        if (!entry)
            return;
        entry->SetSelection(position, position);
        if (auto* text = dynamic_cast<wxTextCtrl*>(entry))
            text->ShowPosition(position);
    }
    void ClickControlCentre(uint32_t control) override
    {
        // A list shown behind a button (the addresses, the greetings) opens its dialog.
        if (auto* button = dynamic_cast<wxButton*>(Control(control))) {
            wxCommandEvent click(wxEVT_BUTTON, button->GetId());
            click.SetEventObject(button);
            button->ProcessWindowEvent(click);
        }
    }

private:
    wxWindow* Control(uint32_t control) const
    {
        CItemHeaderPanel* header = m_view.GetHeaderWindow();
        return header ? header->FindControl(int(control)) : nullptr;
    }
    wxTextEntry* Entry(uint32_t control) const { return dynamic_cast<wxTextEntry*>(Control(control)); }

    CHeaderTopicView& m_view;
};

class CHeaderFindWindows final : public IFindFieldsWindows
{
public:
    bool IsElementViewActive() override
    {
        for (wxWindow* window = wxWindow::FindFocus(); window; window = window->GetParent())
            if (dynamic_cast<CHeaderTopicView*>(window))
                return true;
        return false;
    }
    IFindFieldsWindow* GetFieldsWindow(CCollectionData& topic) override
    {
        auto* view = dynamic_cast<CHeaderTopicView*>(topic.GetView());
        if (!view || !view->GetHeaderWindow())
            return nullptr;
        m_window = std::make_unique<CHeaderFindWindow>(*view);
        return m_window.get();
    }

private:
    std::unique_ptr<CHeaderFindWindow> m_window;
};

} // namespace

void InstallHeaderFindWindows()
{
    static CHeaderFindWindows windows;
    FindFieldsHost().windows.Install(&windows);
}
