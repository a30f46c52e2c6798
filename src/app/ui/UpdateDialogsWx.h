#pragma once
// The update's dialogs and the HTML message window.

#include <wx/dialog.h>

#include <string>

class wxCheckBox;
class wxRadioButton;
class wxSpinCtrl;
class wxTextCtrl;
class wxWebView;
class wxWebViewEvent;

// Where the downloaded update goes.
class CUpdateDirDlg : public wxDialog
{
public:
    enum { IDD = 1580, IDC_FOLDER = 1602, IDC_BROWSE = 1129 };
    CUpdateDirDlg(wxWindow* parent, const std::string& folder);
    std::string GetFolder() const;

private:
    void OnBrowse();
    wxTextCtrl* m_folder;
};

// What to do with a finished download.
class CStartUpdateDlg : public wxDialog
{
public:
    enum { IDD = 1581, IDC_PATH = 1607, IDC_INSTALL = 1603, IDC_CLOSE_NOW = 1605 };
    CStartUpdateDlg(wxWindow* parent, const std::string& path, bool install, bool closeNow);
    bool GetInstall() const;
    bool GetCloseNow() const;

private:
    void UpdateCloseNow();
    wxCheckBox* m_install;
    wxCheckBox* m_closeNow;
};

// Whether and how often the start-up checks the maker's site.
class CAutoUpdateParamsDlg : public wxDialog
{
public:
    // Help is wx's help id: wx takes no id above 32767.
    enum { IDD = 1610, IDC_CHECK = 1343, IDC_DAYS = 1707, IDC_NO_CHECK = 1710, kHelpTopic = 263 };
    CAutoUpdateParamsDlg(wxWindow* parent, bool checkOnStart, int days);
    bool TransferDataFromWindow() override;
    bool m_checkOnStart;
    int m_days;

private:
    void UpdateDays();
    wxRadioButton* m_check;
    wxRadioButton* m_noCheck;
    wxSpinCtrl* m_daysEdit;
};

// A message that arrives as HTML: shown from the text itself, scripts off, links to the browser.
class CHtmlDialog : public wxDialog
{
public:
    enum { IDD = 23154 };
    CHtmlDialog(wxWindow* parent, const std::string& html);
    wxWebView* GetBrowser() const { return m_browser; }

private:
    void OnNavigating(wxWebViewEvent& event);
    void OnNewWindow(wxWebViewEvent& event);
    wxWebView* m_browser = nullptr;
};

// Installs the dialogs as AppHost().updateDialogs.
void InstallUpdateDialogs();
