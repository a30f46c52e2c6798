/*
 * Edits the default picture quality and the show-after-scan choice in a modal dialog. The
 * constructor copies both from the settings into the public members and the controls. OnOk checks
 * the number, updates the members and stores them, then ends the dialog, so a caller can read
 * m_quality once DoModal returns wxID_OK.
 */
#include "images/ui/ImgQualityDlg.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>

#include "app/AppSettings.h"
#include "app/ui/OptionsDlg.h"
#include "foundation/AppUtil.h"
#include "foundation/HelpTopic.h"

void StoreImageCompressionSettings(CAppSettings& settings, int quality, bool showAfterScan)
{
    // Out-of-range numbers are moved to the nearest limit, not refused: 5 is stored as 10 and 120
    // as 100.
    settings.imageCompression = std::clamp(quality, 10, 100);
    settings.showUiAfterScan = showAfterScan;
}

// Null settings mean theAppSettings. The dialog keeps a reference, so the object must outlive it.
CImgQualityDlg::CImgQualityDlg(wxWindow* parent, CAppSettings* settings)
    : wxDialog(parent, IDD, "Set up Image Compression"), m_settings(settings ? *settings : theAppSettings)
{
    SetHelpTopic(kHelpTopic);
    ASSERT(m_settings.imageCompression >= 10 && m_settings.imageCompression <= 100);
    m_quality = m_settings.imageCompression;
    m_showAfterScan = m_settings.showUiAfterScan;

    auto* sizer = new wxBoxSizer(wxVERTICAL);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(new wxStaticText(this, wxID_ANY, "Default image compression ratio:"), 0, wxALIGN_CENTER_VERTICAL);
    // Without wxTE_PROCESS_ENTER the field sends no wxEVT_TEXT_ENTER, and the handler bound below
    // would not run.
    m_edit = new wxTextCtrl(this, IDC_QUALITY, wxString::Format("%d", m_quality), wxDefaultPosition, wxSize(60, -1),
                            wxTE_PROCESS_ENTER);
    row->Add(m_edit, 0, wxLEFT | wxALIGN_CENTER_VERTICAL, 6);
    row->Add(new wxStaticText(this, wxID_ANY, "(10 - 100)"), 0, wxLEFT | wxALIGN_CENTER_VERTICAL, 6);
    sizer->Add(row, 0, wxALL, 8);
    m_check = new wxCheckBox(this, IDC_SHOW_AFTER_SCAN, "&Show image size/quality dialog after each scan");
    m_check->SetValue(m_showAfterScan);
    sizer->Add(m_check, 0, wxLEFT | wxRIGHT | wxBOTTOM, 8);

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    auto* ok = new wxButton(this, wxID_OK, "&OK");
    ok->SetDefault();
    buttons->Add(ok);
    buttons->Add(new wxButton(this, wxID_CANCEL, "&Cancel"), 0, wxLEFT, 8);
    auto* help = new wxButton(this, wxID_HELP, "&Help");
    buttons->Add(help, 0, wxLEFT, 8);
    sizer->Add(buttons, 0, wxALL | wxALIGN_CENTER_HORIZONTAL, 8);
    SetSizerAndFit(sizer);

    // The event is not skipped, so wxDialog's own OK handling does not close the dialog before
    // OnOk has accepted the number. Cancel has no handler and is left to wxDialog.
    ok->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnOk(); });
    // Enter in the edit is OK, as in any dialog.
    m_edit->Bind(wxEVT_TEXT_ENTER, [this](wxCommandEvent&) { OnOk(); });
    help->Bind(wxEVT_BUTTON, [](wxCommandEvent&) {
        // Set again in case another window has changed the topic since the dialog opened.
        SetHelpTopic(kHelpTopic);
        ShowHelpTopic();
    });
    m_edit->SetFocus();
    m_edit->SelectAll();
    CentreOnScreen();
}

void CImgQualityDlg::OnOk()
{
    int quality = 0;
    if (!ReadIntegerField(m_edit, 10, 100, quality))
        return; // refused: the dialog stays open on the field
    m_quality = quality;
    m_showAfterScan = m_check->GetValue();
    StoreImageCompressionSettings(m_settings, m_quality, m_showAfterScan);
    EndModal(wxID_OK);
}

int CImgQualityDlg::DoModal() { return ShowModal() == wxID_OK ? wxID_OK : wxID_CANCEL; }
