#include "dialogs/ui/ItemInfoDlg.h"

#include <wx/button.h>
#include <wx/textctrl.h>

#include <algorithm>

#include "app/ui/AppWindowUtil.h"
#include "elements/ElemData.h"
#include "foundation/HelpTopic.h"
#include "platform/ui/WxText.h"
#include "sync/WorkgroupSyncBase.h"
#include "sync/ui/Dlg_WorkgroupSBProperties.h"
#include "views/ui/ElemView.h"

CdElementProps::CdElementProps(CElementData* item, wxWindow* parent)
    : CFixPosDialog(parent, IDD, "Item Info", "CdElementProps", wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      m_item(item)
{
    m_info = new wxTextCtrl(this, IDC_INFO, wxString(), wxDefaultPosition, wxDefaultSize,
                            wxTE_MULTILINE | wxTE_READONLY);
    m_ok = new wxButton(this, wxID_OK, "&OK");
    m_help = new wxButton(this, IDC_HELP, "&Help");
    // Only a workgroup Syncbase keeps collisions.
    m_syncBase = item && item->GetTypeCode() == ET_WORKGROUP_SYNCBASE ? dynamic_cast<CWorkgroupSyncBase*>(item) : nullptr;
    m_collisions = new wxButton(this, IDC_COLLISIONS, "&Collisions");
    m_collisions->Show(m_syncBase != nullptr);
    m_collisions->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        CDlg_SyncNetCollisions collisions(this, m_syncBase);
        collisions.ShowModal();
    });
    m_ok->SetDefault();
    SetEscapeId(wxID_OK);
    SetClientSize(ConvertDialogToPixels(wxSize(220, 140)));
    m_help->Bind(wxEVT_BUTTON, [](wxCommandEvent&) {
        SetHelpTopic(HelpButtonTopic);
        ShowHelpTopic();
    });
    Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        // The window manager's frame can become known after the first size was set: the least
        // window size follows it, so the client area never gets below its least size.
        if (m_laidOut) {
            const wxSize least = GetLeastSize() + GetSize() - GetClientSize();
            if (GetMinSize() != least)
                SetMinSize(least);
        }
        LayOut();
        event.Skip();
    });
}

wxSize CdElementProps::GetLeastSize() const
{
    const wxSize units = ConvertDialogToPixels(wxSize(4, 8));
    return wxSize(30 * units.x, 10 * units.y);
}

void CdElementProps::LayOut()
{
    if (!m_laidOut)
        return;
    const wxSize units = ConvertDialogToPixels(wxSize(4, 8));
    const int bx = units.x, by = units.y;
    const wxSize client = GetClientSize();
    const wxSize button = m_ok->GetSize();
    const int buttonTop = client.y - by / 4 - button.y;
    m_ok->Move(bx / 2, buttonTop);
    m_help->Move(bx / 2 + button.x + bx / 2, buttonTop);
    m_collisions->Move(client.x - bx / 2 - m_collisions->GetSize().x, buttonTop);
    const int width = (client.x - bx) & ~1;
    const int height = client.y - (by * 3) / 4 - button.y;
    m_info->SetSize(bx / 2, by / 4, std::max(width, 0), std::max(height, 0));
}

int CdElementProps::DoModal()
{
    RestorePosition();
    SetHelpTopic(HelpTopic);
    m_info->ChangeValue(CodePageToWx(m_item ? m_item->GetInfoText() : std::string()));
    m_laidOut = true;
    // The least size of the window around the least client area.
    const wxSize least = GetLeastSize();
    SetMinClientSize(least);
    // Once shown the window manager's frame is known, and with it the window size around the
    // least client area.
    CallAfter([this, least] { SetMinSize(least + GetSize() - GetClientSize()); });
    LayOut();
    if (!m_bPositionRestored)
        CentreOnParent();
    const int result = ShowModal();
    SavePosition();
    return result;
}

void ShowItemInfoDialog(CElementData* item)
{
    if (!item)
        return;
    wxWindow* parent = item->GetView() ? wxGetTopLevelParent(item->GetView()) : nullptr;
    CdElementProps dialog(item, parent ? parent : DialogParentWindow());
    dialog.DoModal();
}
