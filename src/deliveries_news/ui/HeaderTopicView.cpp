#include "deliveries_news/ui/HeaderTopicView.h"

#include <algorithm>

#include <wx/sizer.h>

#include "elements/ElemData.h"
#include "elements/ElementsHost.h"
#include "foundation/CommandIds.h"
#include "foundation/HelpTopic.h"
#include "platform/ui/WxCommandId.h"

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
    : wxScrolledWindow(view, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxVSCROLL | wxTAB_TRAVERSAL),
      m_view(view)
{
    SetScrollRate(0, 8);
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

void CItemHeaderPanel::WireControl(wxWindow* control, int controlId)
{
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

void CHeaderTopicView::LayoutClient()
{
    CCollectionView::LayoutClient();
    if (!m_header || !m_client)
        return;
    const wxRect client = m_client->GetRect();
    const int wanted = m_header->GetSizer() ? m_header->GetSizer()->GetMinSize().x + 20 : 300;
    const int width = std::min(wanted, std::max(client.width - 40, 0));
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
