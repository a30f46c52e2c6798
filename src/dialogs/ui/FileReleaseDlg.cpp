#include "dialogs/ui/FileReleaseDlg.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>

#include <algorithm>

#include "commands/FileViewCommands.h"
#include "dialogs/ui/DataFileDialogs.h"
#include "foundation/HelpTopic.h"
#include "platform/ui/WxDialogButtons.h"

namespace {

constexpr int kMinMinutes = 1;
constexpr int kMaxMinutes = 1440;

} // namespace

CFileCloseIdleDialog::CFileCloseIdleDialog(wxWindow* parent, const CFileReleaseRequest& request)
    : wxDialog(parent, IDD, "Release the File")
{
    auto* column = new wxBoxSizer(wxVERTICAL);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    m_release = new wxCheckBox(this, IDC_AUTO_RELEASE, "&Automatically release file after");
    m_minutes = new wxSpinCtrl(this, IDC_MINUTES, wxEmptyString, wxDefaultPosition, wxDefaultSize, wxSP_ARROW_KEYS,
                               kMinMinutes, kMaxMinutes, std::clamp(request.minutes, kMinMinutes, kMaxMinutes));
    row->Add(m_release, 0, wxALIGN_CENTER_VERTICAL);
    row->Add(m_minutes, 0, wxLEFT | wxRIGHT, 6);
    row->Add(new wxStaticText(this, wxID_ANY, "minutes"), 0, wxALIGN_CENTER_VERTICAL);
    column->Add(row, 0, wxALL, 10);
    m_close = new wxRadioButton(this, IDC_CLOSE, "C&lose file", wxDefaultPosition, wxDefaultSize, wxRB_GROUP);
    m_readOnly = new wxRadioButton(this, IDC_READ_ONLY, "&Make read only");
    column->Add(m_close, 0, wxLEFT | wxRIGHT, 24);
    column->Add(m_readOnly, 0, wxLEFT | wxRIGHT | wxTOP, 24);
    column->Add(NewOkCancelRow(this, wxID_HELP), 0, wxALIGN_RIGHT | wxALL, 8);
    SetSizerAndFit(column);

    m_release->SetValue(request.release);
    (request.choice == 1 ? m_readOnly : m_close)->SetValue(true);
    Bind(wxEVT_BUTTON, [](wxCommandEvent&) {
        SetHelpTopic(kHelpTopic);
        ShowHelpTopic();
    }, wxID_HELP);
    CentreOnParent();
}

void CFileCloseIdleDialog::GetChoices(CFileReleaseRequest& request) const
{
    request.release = m_release->GetValue();
    request.minutes = std::clamp(m_minutes->GetValue(), kMinMinutes, kMaxMinutes);
    request.choice = m_readOnly->GetValue() ? 1 : 0;
}

bool AskReleaseSettingsWithDialog(CFileReleaseRequest& request)
{
    CFileCloseIdleDialog dialog(DataFileDialogParent(), request);
    if (dialog.ShowModal() != wxID_OK)
        return false;
    dialog.GetChoices(request);
    return true;
}
