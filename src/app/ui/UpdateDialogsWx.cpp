#include "app/ui/UpdateDialogsWx.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/statbmp.h>
#include <wx/artprov.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/webview.h>

#include <webkit2/webkit2.h>

#include <algorithm>

#include "app/AppHost.h"
#include "elements/ElementsHost.h"
#include "foundation/HelpTopic.h"
#include "foundation/ui/FileDlg.h"
#include "platform/ui/WxText.h"

namespace {

wxWindow* MainWindow() { return wxTheApp ? wxTheApp->GetTopWindow() : nullptr; }

// Widens a dialog so that the title bar shows its whole caption beside the icon and buttons.
void FitTitle(wxDialog& dialog)
{
    wxFont bold = dialog.GetFont();
    bold.MakeBold();
    int width = 0, height = 0;
    dialog.GetTextExtent(dialog.GetTitle(), &width, &height, nullptr, nullptr, &bold);
    const int needed = width + 120;
    if (dialog.GetClientSize().x < needed) {
        dialog.SetMinClientSize(wxSize(needed, dialog.GetClientSize().y));
        dialog.Fit();
    }
}

// The schemes a link may hand to the browser.
bool IsOutsideAddress(const std::string& address)
{
    for (const char* scheme : {"http://", "https://", "mailto:", "ftp://"})
        if (address.size() > std::char_traits<char>::length(scheme) &&
            wxString::FromUTF8(address.substr(0, std::char_traits<char>::length(scheme))).Lower() == scheme)
            return true;
    return false;
}

class CWxUpdateDialogs final : public IUpdateDialogs
{
public:
    bool ChooseUpdateFolder(std::string& folder) override
    {
        CUpdateDirDlg dialog(MainWindow(), folder);
        if (dialog.ShowModal() != wxID_OK)
            return false;
        folder = dialog.GetFolder();
        return true;
    }
    bool ShowUpdateDownloaded(const std::string& path, bool& installAtExit, bool& closeNow) override
    {
        CStartUpdateDlg dialog(MainWindow(), path, installAtExit, closeNow);
        if (dialog.ShowModal() != wxID_OK)
            return false;
        installAtExit = dialog.GetInstall();
        closeNow = dialog.GetCloseNow();
        return true;
    }
    bool EditAutoUpdateParams(int& checkOnStart, int& periodDays) override
    {
        CAutoUpdateParamsDlg dialog(MainWindow(), checkOnStart != 0, periodDays);
        if (dialog.ShowModal() != wxID_OK)
            return false;
        checkOnStart = dialog.m_checkOnStart ? 1 : 0;
        periodDays = dialog.m_days;
        return true;
    }
    void ShowHtmlMessage(const std::string& html) override
    {
        CHtmlDialog dialog(nullptr, html);
        dialog.ShowModal();
    }
};

} // namespace

CUpdateDirDlg::CUpdateDirDlg(wxWindow* parent, const std::string& folder)
    : wxDialog(parent, IDD, "Choose directory to store the downloaded update")
{
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(new wxStaticText(this, wxID_ANY, "Place downloaded update into the following directory:"), 0,
                wxLEFT | wxRIGHT | wxTOP, 10);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    m_folder = new wxTextCtrl(this, IDC_FOLDER, CodePageToWx(folder), wxDefaultPosition, wxSize(320, -1));
    row->Add(m_folder, 1, wxALIGN_CENTER_VERTICAL);
    auto* browse = new wxButton(this, IDC_BROWSE, "...", wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT);
    row->Add(browse, 0, wxLEFT, 6);
    column->Add(row, 0, wxEXPAND | wxALL, 10);
    column->Add(CreateButtonSizer(wxOK | wxCANCEL), 0, wxALL | wxALIGN_RIGHT, 10);
    browse->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnBrowse(); });
    SetSizerAndFit(column);
    FitTitle(*this);
    CentreOnParent();
}

std::string CUpdateDirDlg::GetFolder() const { return WxToCodePage(m_folder->GetValue()); }

void CUpdateDirDlg::OnBrowse()
{
    std::string folder = GetFolder();
    if (BrowseForFolder(folder,
                        "Select path where the downloaded updates will be stored.\nClick \"New Folder\" to create a "
                        "new Folder.",
                        this))
        m_folder->ChangeValue(CodePageToWx(folder));
}

CStartUpdateDlg::CStartUpdateDlg(wxWindow* parent, const std::string& path, bool install, bool closeNow)
    : wxDialog(parent, IDD, "Korvane update has been downloaded sucessfully")
{
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(new wxStaticText(this, wxID_ANY, "A new update has been successfully downloaded to:"), 0,
                wxLEFT | wxRIGHT | wxTOP, 10);
    auto* pathEdit = new wxTextCtrl(this, IDC_PATH, CodePageToWx(path), wxDefaultPosition, wxSize(360, -1), wxTE_READONLY);
    column->Add(pathEdit, 0, wxEXPAND | wxALL, 10);
    m_install = new wxCheckBox(this, IDC_INSTALL, "Start installation after closing Korvane");
    m_install->SetValue(install);
    column->Add(m_install, 0, wxLEFT | wxRIGHT, 10);
    m_closeNow = new wxCheckBox(this, IDC_CLOSE_NOW, "Close Korvane now");
    m_closeNow->SetValue(closeNow);
    column->Add(m_closeNow, 0, wxLEFT | wxRIGHT | wxTOP, 10);
    column->Add(CreateButtonSizer(wxOK), 0, wxALL | wxALIGN_RIGHT, 10);
    m_install->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { UpdateCloseNow(); });
    UpdateCloseNow();
    SetSizerAndFit(column);
    FitTitle(*this);
    CentreOnParent();
}

void CStartUpdateDlg::UpdateCloseNow() { m_closeNow->Enable(m_install->GetValue()); }

bool CStartUpdateDlg::GetInstall() const { return m_install->GetValue(); }

bool CStartUpdateDlg::GetCloseNow() const { return m_closeNow->GetValue(); }

CAutoUpdateParamsDlg::CAutoUpdateParamsDlg(wxWindow* parent, bool checkOnStart, int days)
    : wxDialog(parent, IDD, "Korvane Auto Update"), m_checkOnStart(checkOnStart), m_days(std::clamp(days, 1, 100))
{
    SetHelpTopic(kHelpTopic);
    auto* top = new wxBoxSizer(wxHORIZONTAL);
    top->Add(new wxStaticBitmap(this, 1314, wxArtProvider::GetBitmap(wxART_QUESTION, wxART_MESSAGE_BOX)), 0,
             wxALL, 10);
    auto* column = new wxBoxSizer(wxVERTICAL);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    m_check = new wxRadioButton(this, IDC_CHECK, "Check Korvane web site for updates at start-up every",
                                wxDefaultPosition, wxDefaultSize, wxRB_GROUP);
    row->Add(m_check, 0, wxALIGN_CENTER_VERTICAL);
    m_daysEdit = new wxSpinCtrl(this, IDC_DAYS, wxEmptyString, wxDefaultPosition, wxDefaultSize, wxSP_ARROW_KEYS, 1,
                                100, m_days);
    row->Add(m_daysEdit, 0, wxLEFT | wxRIGHT, 6);
    row->Add(new wxStaticText(this, wxID_ANY, "days"), 0, wxALIGN_CENTER_VERTICAL);
    column->Add(row, 0, wxTOP, 10);
    column->Add(new wxStaticText(this, wxID_ANY, "(requires Internet connection)"), 0, wxLEFT | wxTOP, 20);
    m_noCheck = new wxRadioButton(this, IDC_NO_CHECK, "Do not check Korvane web site for updates at start-up");
    column->Add(m_noCheck, 0, wxTOP, 10);
    (checkOnStart ? m_check : m_noCheck)->SetValue(true);
    top->Add(column, 1, wxRIGHT, 10);
    auto* all = new wxBoxSizer(wxVERTICAL);
    all->Add(top);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(new wxButton(this, wxID_OK, "OK"));
    auto* help = new wxButton(this, wxID_HELP, "Help");
    buttons->Add(help, 0, wxLEFT, 6);
    all->Add(buttons, 0, wxALL | wxALIGN_RIGHT, 10);
    help->Bind(wxEVT_BUTTON, [](wxCommandEvent&) { ShowHelpTopic(); });
    for (wxRadioButton* radio : {m_check, m_noCheck})
        radio->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { UpdateDays(); });
    UpdateDays();
    SetSizerAndFit(all);
    FitTitle(*this);
    CentreOnParent();
}

void CAutoUpdateParamsDlg::UpdateDays() { m_daysEdit->Enable(m_check->GetValue()); }

bool CAutoUpdateParamsDlg::TransferDataFromWindow()
{
    m_checkOnStart = m_check->GetValue();
    m_days = std::clamp(m_daysEdit->GetValue(), 1, 100);
    return true;
}

CHtmlDialog::CHtmlDialog(wxWindow* parent, const std::string& html)
    : wxDialog(parent, IDD, "Korvane Message", wxDefaultPosition, wxSize(640, 480),
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER)
{
    if (auto* top = wxTheApp ? dynamic_cast<wxTopLevelWindow*>(wxTheApp->GetTopWindow()) : nullptr)
        SetIcons(top->GetIcons());
    m_browser = wxWebView::New(this, wxID_ANY, wxWebViewDefaultURLStr, wxDefaultPosition, wxDefaultSize);
    if (!m_browser)
        return;
    // Scripts of a message never run; its links open in the browser.
    if (auto* view = static_cast<WebKitWebView*>(m_browser->GetNativeBackend())) {
        WebKitSettings* settings = webkit_web_view_get_settings(view);
        webkit_settings_set_enable_javascript(settings, FALSE);
        webkit_settings_set_enable_javascript_markup(settings, FALSE);
        webkit_settings_set_javascript_can_open_windows_automatically(settings, FALSE);
    }
    m_browser->EnableContextMenu(false);
    m_browser->Bind(wxEVT_WEBVIEW_NAVIGATING, &CHtmlDialog::OnNavigating, this);
    m_browser->Bind(wxEVT_WEBVIEW_NEWWINDOW, &CHtmlDialog::OnNewWindow, this);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(m_browser, 1, wxEXPAND);
    SetSizer(sizer);
    m_browser->SetPage(wxString::FromUTF8(html.c_str()).empty() ? CodePageToWx(html) : wxString::FromUTF8(html.c_str()),
                       "about:blank");
    CentreOnScreen();
}

void CHtmlDialog::OnNavigating(wxWebViewEvent& event)
{
    const std::string address = event.GetURL().utf8_string();
    if (address == "about:blank" || address.empty())
        return;
    event.Veto();
    if (IsOutsideAddress(address))
        CallAfter([address] { ElementsHost().desktop.Get().OpenAddress(address); });
}

void CHtmlDialog::OnNewWindow(wxWebViewEvent& event)
{
    const std::string address = event.GetURL().utf8_string();
    if (IsOutsideAddress(address))
        CallAfter([address] { ElementsHost().desktop.Get().OpenAddress(address); });
}

void InstallUpdateDialogs()
{
    static CWxUpdateDialogs dialogs;
    AppHost().updateDialogs.Install(&dialogs);
}
