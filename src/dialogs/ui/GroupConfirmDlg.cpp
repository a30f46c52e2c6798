#include "dialogs/ui/GroupConfirmDlg.h"

#include <wx/checkbox.h>
#include <wx/display.h>
#include <wx/statbox.h>

#include <algorithm>

#include "app/ui/AppWindowUtil.h"
#include "dialogs/GroupConfirm.h"
#include "foundation/HelpTopic.h"
#include "foundation/Messages.h"
#include "platform/ui/WxText.h"

CGroupConfirmDlg::CGroupConfirmDlg(const std::string& message, const std::string& caption,
                                   const std::string& childrenLabel, const std::string& descendantsLabel,
                                   uint32_t flags, wxWindow* parent, int helpTopic)
    : dlgMessage(IDD, parent, false), m_childrenLabel(childrenLabel), m_descendantsLabel(descendantsLabel),
      m_flags(flags), m_helpTopic(helpTopic)
{
    m_message = message;
    m_title = caption;
    AddButton("OK", Msg::IdOk, true, [this](dlgMessage&, int, int) {
        return GroupConfirmBoxes(m_flags, m_main && m_main->GetValue(), m_children && m_children->GetValue()).okEnabled;
    });
    AddButton("Cancel", Msg::IdCancel);
    AddButton("&Help", IDC_HELP, false, [this](dlgMessage&, int, int) {
        SetHelpTopic(m_helpTopic);
        ShowHelpTopic();
        return false;
    });
}

int CGroupConfirmDlg::ShownCount() const
{
    return int((m_flags & kGroupMainItem) != 0) + int((m_flags & kGroupChildren) != 0) +
           int((m_flags & kGroupAllDescendants) != 0);
}

void CGroupConfirmDlg::InitExtraControls()
{
    SetHelpTopic(m_helpTopic);
    if (ShownCount() == 0)
        return;
    m_group = new wxStaticBox(this, IDC_APPLY_TO, CodePageToWx(" Apply &to "));
    m_main = new wxCheckBox(this, IDC_MAIN_ITEM, CodePageToWx("&Main item"));
    m_children = new wxCheckBox(this, IDC_CHILDREN, CodePageToWx(m_childrenLabel));
    m_all = new wxCheckBox(this, IDC_ALL_DESCENDANTS, CodePageToWx(m_descendantsLabel));
    m_main->SetValue((m_checks & kGroupMainItem) != 0);
    m_children->SetValue((m_checks & kGroupChildren) != 0);
    m_all->SetValue((m_checks & kGroupAllDescendants) != 0);
    const CGroupConfirmBoxes boxes = GroupConfirmBoxes(m_flags, false, false);
    m_main->Show(boxes.mainShown);
    m_children->Show(boxes.childrenShown);
    m_all->Show(boxes.allShown);
    for (wxCheckBox* box : {m_main, m_children, m_all})
        box->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { UpdateStates(); });
    UpdateStates();
}

void CGroupConfirmDlg::UpdateStates()
{
    if (!m_main)
        return;
    const CGroupConfirmBoxes boxes = GroupConfirmBoxes(m_flags, m_main->GetValue(), m_children->GetValue());
    m_main->Enable(boxes.mainEnabled);
    m_children->Enable(boxes.childrenEnabled);
    m_all->Enable(boxes.allEnabled);
    if (wxButton* ok = GetButton(0))
        ok->Enable(boxes.okEnabled);
}

bool CGroupConfirmDlg::GetExtraSize(int& width, int& height)
{
    width = height = 0;
    if (!m_group)
        return false;
    const wxPoint units = ConvertDialogToPixels(wxPoint(4, 8));
    int widest = 0;
    for (wxCheckBox* box : {m_main, m_children, m_all})
        if (box->IsShown())
            widest = std::max(widest, box->GetBestSize().x);
    wxWindow* main = DialogParentWindow();
    int room = main && main != this ? main->GetClientSize().x : 0;
    if (room <= 0)
        room = wxDisplay(0u).GetClientArea().width;
    width = std::min(widest + 5 * units.x, room * 5 / 6);
    const int row = std::max(units.y * 10 / 8, m_main->GetBestSize().y);
    height = row * ShownCount() + units.y * 12 / 8;
    return false;
}

void CGroupConfirmDlg::PlaceExtraControls(int x, int y, int width, int height)
{
    if (!m_group)
        return;
    const wxPoint units = ConvertDialogToPixels(wxPoint(4, 8));
    m_group->SetSize(x, y, width, height);
    const int row = std::max(units.y * 10 / 8, m_main->GetBestSize().y);
    int top = y + units.y * 10 / 8;
    for (wxCheckBox* box : {m_main, m_children, m_all}) {
        if (!box->IsShown())
            continue;
        box->SetSize(x + units.x, top, width - 2 * units.x, row);
        top += row;
    }
}

void CGroupConfirmDlg::SaveExtraControls()
{
    if (!m_main)
        return;
    m_checks = (m_main->GetValue() ? kGroupMainItem : 0) | (m_children->GetValue() ? kGroupChildren : 0) |
               (m_all->GetValue() ? kGroupAllDescendants : 0);
}

int AskGroupConfirmation(const std::string& question, const std::string& childrenLabel,
                         const std::string& descendantsLabel, uint32_t shown, uint32_t& checks)
{
    uint32_t answered = checks;
    const int result = AskOnUiThread(question, [&] {
        CGroupConfirmDlg box(question, "Korvane", childrenLabel, descendantsLabel, shown, DialogParentWindow(), 44);
        // Nothing remembered: Children alone is ticked.
        box.m_checks = checks ? checks : kGroupChildren;
        const int button = box.DoModal();
        answered = box.m_checks;
        return button;
    });
    if (result != Msg::IdOk)
        return 0;
    checks = answered;
    return (shown & kGroupAllDescendants) && (answered & kGroupAllDescendants) ? 2 : 1;
}
