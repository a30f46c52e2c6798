// "Find Task": the text that the calendar's Find looks for.
#include <wx/app.h>
#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "calendar/ui/TaskDlgs.h"
#include "foundation/HelpTopic.h"
#include "platform/ui/WxDialogButtons.h"
#include "platform/ui/WxText.h"

namespace {

enum : int {
    IDD_TASK_FIND = 143,
    IDC_FIND_TEXT = 241,
    IDC_HELP = wxID_HELP, // 57670 lies above the toolkit's id range
};

class CTaskFindDlg final : public wxDialog
{
public:
    CTaskFindDlg(wxWindow* parent, const std::string& text)
        : wxDialog(parent, IDD_TASK_FIND, "Find Task"), m_text(text)
    {
        auto* row = new wxBoxSizer(wxHORIZONTAL);
        row->Add(new wxStaticText(this, wxID_ANY, "Look &For:"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
        m_edit = new wxTextCtrl(this, IDC_FIND_TEXT, CodePageToWx(m_text), wxDefaultPosition, wxSize(260, -1));
        row->Add(m_edit, 1, wxALIGN_CENTER_VERTICAL);
        auto* buttons = NewOkCancelRow(this, {.helpId = IDC_HELP, .okText = "&OK", .cancelText = "&Cancel"});
        auto* column = new wxBoxSizer(wxVERTICAL);
        column->Add(row, 0, wxEXPAND | wxALL, 12);
        column->Add(buttons, 0, wxALIGN_RIGHT | wxALL, 4);
        SetSizerAndFit(column);
        SetHelpTopic(134);
        Bind(wxEVT_BUTTON, [](wxCommandEvent&) {
            SetHelpTopic(137);
            ShowHelpTopic();
            SetHelpTopic(134);
        }, IDC_HELP);
        Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
            m_text = WxToCodePage(m_edit->GetValue());
            EndModal(wxID_OK);
        }, wxID_OK);
        CentreOnParent();
        m_edit->SetFocus();
        m_edit->SelectAll();
        m_edit->ShowPosition(0);
    }

    const std::string& GetText() const { return m_text; }

private:
    std::string m_text;
    wxTextCtrl* m_edit;
};

} // namespace

bool AskFindTask(wxWindow* parent, std::string& text)
{
    // The search that follows asks where the focus is: it goes back to the calendar's window now.
    wxWindow* focused = wxWindow::FindFocus();
    CTaskFindDlg dialog(parent ? parent : (wxTheApp ? wxTheApp->GetTopWindow() : nullptr), text);
    const bool ok = dialog.ShowModal() == wxID_OK;
    if (focused) focused->SetFocus();
    if (!ok) return false;
    text = dialog.GetText();
    return true;
}
