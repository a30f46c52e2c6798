// The application's own pages of the Options dialog: Misc, Internet, Update and Tickler Bar.
#include "app/ui/OptionsDlg.h"
#include "foundation/ui/WindowUtilWx.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/control.h>
#include <wx/hyperlink.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include "app/AppSettings.h"
#include "app/BarSettings.h"
#include "app/MenusInfo.h"
#include "app/MenuMgr.h"
#include "app/OptionsPages.h"
#include "app/UpdateCheck.h"
#include "app/ui/AppWindowUtil.h"
#include "app/ui/DefaultTemplatePage.h"
#include "app/ui/DefaultsPage.h"
#include "app/ui/GlobalOptionsPage.h"
#include "app/ui/KeyboardCommandsPage.h"
#include "app/ui/MainFRM.h"
#include "app/ui/MenuPage.h"
#include "app/ui/ViewPages.h"
#include "app/ui/CompatibilityPage.h"
#include "app/ui/TicklerBarPage.h"
#include "app/ui/ToolbarPages.h"
#include "app/ui/TransporterPage.h"
#include "app/ui/VirusWarningPage.h"
#include "foundation/FoundationHost.h"
#include "foundation/Messages.h"
#include "foundation/ui/WindowUtilWx.h"
#include "platform/Desktop.h"
#include "platform/ui/WxText.h"
#include "views/Speller.h"
#include "views/ui/SpellingPage.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>

namespace {

constexpr int kGap = 6;

// The desktop's program for the network settings, searched on PATH; empty when none is installed.
wxString FindNetworkSettings()
{
    // An unset PATH is treated as an empty one: the loop then runs once per program, finds an
    // empty folder and the result is empty.
    const char* path = std::getenv("PATH");
    std::string folders = path ? path : "";
    // The order is the preference: the second program is looked for only when no folder holds the
    // first.
    for (const char* program : {"gnome-control-center", "cinnamon-settings"}) {
        size_t start = 0;
        while (start <= folders.size()) {
            // With "/usr/bin:/bin" the first pass has start 0 and end 8, the second start 9 and
            // end 13. The min turns npos, for the last folder, into the length of the string;
            // start then becomes 14 and the loop ends.
            const size_t end = std::min(folders.find(':', start), folders.size());
            const std::string candidate = folders.substr(start, end - start) + "/" + program;
            // An empty folder, as between two colons, is skipped; it would otherwise turn into a
            // search in the root directory.
            if (end > start && access(candidate.c_str(), X_OK) == 0)
                return wxString::FromUTF8(candidate);
            start = end + 1;
        }
    }
    return wxString();
}

// Shows the settings for web content and proxies. The controls are filled from theAppSettings in
// the constructor and written back only in OnOK, so leaving the page by Cancel needs no undoing.
class CInternetOptionsDialog : public COptionsPage
{
public:
    enum {
        IDD = 1335, IDC_JSCRIPT = 1344, IDC_DROP_URL = 1581, IDC_PASTE_HTML = 1585, IDC_HYPERLINKS = 1150,
        IDC_HTTP = 1638, IDC_HTTP_PROXY = 1639, IDC_HTTP_PORT = 1640, IDC_FTP = 1637, IDC_FTP_PROXY = 1002,
        IDC_FTP_PORT = 1641, IDC_PROXY_GROUP = 1636, IDC_INTERNET_OPTIONS = 1244
    };

    explicit CInternetOptionsDialog(wxWindow* parent) : COptionsPage(parent, IDD, "Internet options")
    {
        const CAppSettings& s = theAppSettings;
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        m_jscript = AddBoldCheck(sizer, IDC_JSCRIPT, "Allow &JavaScript in browser", s.allowJScript);
        m_dropUrl = AddBoldCheck(sizer, IDC_DROP_URL, "Create a Web Page item when dropping URL or HTML", s.pasteUrlAsWebPage);
        m_pasteHtml =
            AddBoldCheck(sizer, IDC_PASTE_HTML, "Create a Web Page item when pasting HTML into Selector", s.pasteHtmlAsWebPage);
        m_hyperlinks = AddBoldCheck(sizer, IDC_HYPERLINKS, "Launch my browser when a hyperlink is clicked", s.autoHyperlinking);

        auto* box = new wxStaticBoxSizer(wxVERTICAL, this, "Proxy servers");
        box->GetStaticBox()->SetId(IDC_PROXY_GROUP);
        auto* grid = new wxFlexGridSizer(4, kGap, kGap);
        // The address column takes the spare width; the check box, the word "Port" and the port
        // box keep their own sizes.
        grid->AddGrowableCol(1);
        // AddProxyRow returns the check box and sets the two text box pointers through its last
        // parameters. They must be set before EnableProxyFields runs at the end of the
        // constructor.
        m_http = AddProxyRow(box->GetStaticBox(), grid, IDC_HTTP, "HTTP", s.useHttpProxy != 0, IDC_HTTP_PROXY, s.httpProxy,
                             IDC_HTTP_PORT, s.httpProxyPort, m_httpProxy, m_httpPort);
        m_ftp = AddProxyRow(box->GetStaticBox(), grid, IDC_FTP, "FTP", s.useFtpProxy != 0, IDC_FTP_PROXY, s.ftpProxy,
                            IDC_FTP_PORT, s.ftpProxyPort, m_ftpProxy, m_ftpPort);
        box->Add(grid, 0, wxEXPAND | wxALL, kGap);
        MakeLabelBold(box->GetStaticBox()); // after its children, which would take the font over
        sizer->Add(box, 0, wxEXPAND | wxALL, kGap);

        auto* settings = new wxButton(this, IDC_INTERNET_OPTIONS, "&Internet Options");
        m_settingsProgram = FindNetworkSettings();
        // The program is looked up once, when the page is made. Without one the button stays
        // visible but disabled, and its tip gives the reason.
        settings->Enable(!m_settingsProgram.empty());
        if (m_settingsProgram.empty())
            settings->SetToolTip("No settings program of the desktop for the network is installed.");
        settings->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { RunNetworkSettings(); });
        sizer->Add(settings, 0, wxALL, kGap);
        SetSizerAndFit(sizer);
        m_http->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { EnableProxyFields(); });
        m_ftp->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { EnableProxyFields(); });
        // Brings the fields in line with the stored settings, as setting a check box from code
        // sends no event.
        EnableProxyFields();
    }

    // Copies each control into the settings; the use flags are kept as 0 or 1, and the ports as
    // text in the code page. It has no refusal and returns true in each case.
    bool OnOK() override
    {
        CAppSettings& s = theAppSettings;
        s.allowJScript = m_jscript->GetValue();
        s.pasteUrlAsWebPage = m_dropUrl->GetValue();
        s.pasteHtmlAsWebPage = m_pasteHtml->GetValue();
        s.autoHyperlinking = m_hyperlinks->GetValue();
        s.useHttpProxy = m_http->GetValue() ? 1 : 0;
        s.httpProxy = WxToCodePage(m_httpProxy->GetValue());
        s.httpProxyPort = WxToCodePage(m_httpPort->GetValue());
        s.useFtpProxy = m_ftp->GetValue() ? 1 : 0;
        s.ftpProxy = WxToCodePage(m_ftpProxy->GetValue());
        s.ftpProxyPort = WxToCodePage(m_ftpPort->GetValue());
        return true;
    }

private:
    // Adds one proxy line of four cells, which has to match the four columns of the grid, or the
    // following row would shift.
    wxCheckBox* AddProxyRow(wxWindow* parent, wxFlexGridSizer* grid, int checkId, const char* name, bool on, int addressId,
                            const std::string& address, int portId, const std::string& port, wxTextCtrl*& addressBox,
                            wxTextCtrl*& portBox)
    {
        // The controls are children of the static box, not of the page, because parent is the box
        // the caller passes in.
        auto* check = new wxCheckBox(parent, checkId, name);
        check->SetValue(on);
        MakeLabelBold(check);
        addressBox = new wxTextCtrl(parent, addressId, CodePageToWx(address), wxDefaultPosition, wxSize(180, -1));
        portBox = new wxTextCtrl(parent, portId, CodePageToWx(port), wxDefaultPosition, wxSize(60, -1));
        grid->Add(check, 0, wxALIGN_CENTER_VERTICAL);
        grid->Add(addressBox, 1, wxEXPAND);
        grid->Add(new wxStaticText(parent, wxID_ANY, "Port"), 0, wxALIGN_CENTER_VERTICAL);
        grid->Add(portBox, 0);
        return check;
    }
    // A disabled field keeps its text, so OnOK still stores the address of a proxy that is
    // switched off and it is there when the user turns it on again.
    void EnableProxyFields()
    {
        m_httpProxy->Enable(m_http->GetValue());
        m_httpPort->Enable(m_http->GetValue());
        m_ftpProxy->Enable(m_ftp->GetValue());
        m_ftpPort->Enable(m_ftp->GetValue());
    }
    void RunNetworkSettings()
    {
        if (m_settingsProgram.empty())
            return;
        // The strings are held in named locals because argv only points into them; they must live
        // until wxExecute has returned.
        const wxString program = m_settingsProgram;
        const wxString argument = "network";
        // Passing an argument array, ended by a null pointer, avoids a command line that would
        // have to be quoted if the path holds blanks.
        const wchar_t* argv[] = {program.wc_str(), argument.wc_str(), nullptr};
        // Runs without waiting, so the Options dialog stays usable while the other program is
        // open.
        wxExecute(argv, wxEXEC_ASYNC);
    }

    wxCheckBox *m_jscript, *m_dropUrl, *m_pasteHtml, *m_hyperlinks, *m_http, *m_ftp;
    wxTextCtrl *m_httpProxy = nullptr, *m_httpPort = nullptr, *m_ftpProxy = nullptr, *m_ftpPort = nullptr;
    wxString m_settingsProgram;
};

// The maker's site and the update check. Nothing is downloaded, so there is no folder for
// downloaded updates and no help-file download here.
class CUpdateOptionPage : public COptionsPage
{
public:
    enum { IDD = 1346, IDC_NEWS_PAGE = 1341, IDC_MARK_NEW = 1242, IDC_MARK_ICON = 1710, IDC_CHECK_ON_START = 1599,
           IDC_DAYS = 1707, IDC_LINK = 1347 };

    // The four settings are remembered before any control can change them; OnCancel writes exactly
    // these values back, and OnOK compares the mark setting with its remembered value.
    explicit CUpdateOptionPage(wxWindow* parent)
        : COptionsPage(parent, IDD, "Updates"), m_newsPage(theAppSettings.showMakerSiteQuarterly),
          m_markNew(theBarSettings.markNewFeatures), m_checkOnStart(theAppSettings.checkUpdatesOnStart),
          m_days(theAppSettings.autoUpdatePeriod)
    {
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        // The news and start-up settings are integers, the mark setting is a bool, hence the
        // comparison with 0 here and the conversion back to 1 or 0 in the handlers.
        m_newsBox = AddBoldCheck(sizer, IDC_NEWS_PAGE, "Show the Quellmark news page every three months", m_newsPage != 0);
        auto* markRow = new wxBoxSizer(wxHORIZONTAL);
        m_markBox = new wxCheckBox(this, IDC_MARK_NEW, "Mark new features with an icon");
        m_markBox->SetValue(m_markNew);
        MakeLabelBold(m_markBox);
        markRow->Add(m_markBox, 0, wxALIGN_CENTER_VERTICAL);
        markRow->Add(NewFeatureMark(this, IDC_MARK_ICON), 0, wxLEFT | wxALIGN_CENTER_VERTICAL, kGap);
        sizer->Add(markRow, 0, wxALL, kGap);
        auto* checkRow = new wxBoxSizer(wxHORIZONTAL);
        m_checkBox = new wxCheckBox(this, IDC_CHECK_ON_START, "Check the Quellmark site for updates on start-up, every");
        m_checkBox->SetValue(m_checkOnStart != 0);
        MakeLabelBold(m_checkBox);
        // The box shows the stored period as it is; the range is checked only when the page is
        // validated.
        m_dayBox = new wxTextCtrl(this, IDC_DAYS, wxString::Format("%d", m_days), wxDefaultPosition, wxSize(50, -1));
        auto* days = new wxStaticText(this, wxID_ANY, "days");
        MakeLabelBold(days);
        checkRow->Add(m_checkBox, 0, wxALIGN_CENTER_VERTICAL);
        checkRow->Add(m_dayBox, 0, wxLEFT | wxALIGN_CENTER_VERTICAL, kGap);
        checkRow->Add(days, 0, wxLEFT | wxALIGN_CENTER_VERTICAL, kGap);
        sizer->Add(checkRow, 0, wxALL, kGap);
        auto* note = new wxStaticText(this, wxID_ANY,
                                      "Korvane only tells you that a newer version exists;\n"
                                      "your system's packages bring it.");
        sizer->Add(note, 0, wxALL, kGap);
        auto* link = new wxHyperlinkCtrl(this, IDC_LINK, "Click here to find out about the latest updates.",
                                         wxString::FromUTF8(GetUpdateSite()));
        sizer->Add(link, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, kGap);
        SetSizerAndFit(sizer);
        // The number of days matters only while the start-up check is on, so the box follows it,
        // here for the first time and later in the handler.
        m_dayBox->Enable(m_checkBox->GetValue());

        // Each box takes effect at once; Cancel puts the remembered values back.
        m_newsBox->Bind(wxEVT_CHECKBOX, [](wxCommandEvent& e) { theAppSettings.showMakerSiteQuarterly = e.IsChecked() ? 1 : 0; });
        m_markBox->Bind(wxEVT_CHECKBOX, [](wxCommandEvent& e) { theBarSettings.markNewFeatures = e.IsChecked(); });
        m_checkBox->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent& e) {
            // The handler changes the setting and the state of the day box together. The number
            // itself is not live: OnOK stores it.
            theAppSettings.checkUpdatesOnStart = e.IsChecked() ? 1 : 0;
            m_dayBox->Enable(e.IsChecked());
        });
        // Handling the event without skipping it keeps the control from starting the browser
        // itself, so the site is opened once, by OpenWithDesktop.
        link->Bind(wxEVT_HYPERLINK, [](wxHyperlinkEvent&) { OpenWithDesktop(GetUpdateSite()); });
    }

    // Checks without storing anything; the number read is thrown away. A refusal has already shown
    // its message inside ReadDays.
    bool OnValidate() override
    {
        long days = 0;
        return ReadDays(days);
    }
    bool OnOK() override
    {
        long days = 0;
        // Reads the number again because OnValidate does not keep it, and this also guards a call
        // of OnOK without prior validation.
        if (!ReadDays(days))
            return false;
        theAppSettings.autoUpdatePeriod = int(days);
        // The check box has already changed the setting, so comparing it with the value found at
        // the start tells whether the menus are out of date. Ticking and unticking again causes no
        // rebuild.
        if (theBarSettings.markNewFeatures != m_markNew)
            RebuildMainMenus();
        return true;
    }
    // Undoes the live changes of the three check boxes. The mark setting needs no menu rebuild
    // here, because the menus are rebuilt only in OnOK.
    void OnCancel() override
    {
        theAppSettings.showMakerSiteQuarterly = m_newsPage;
        theBarSettings.markNewFeatures = m_markNew;
        theAppSettings.checkUpdatesOnStart = m_checkOnStart;
        theAppSettings.autoUpdatePeriod = m_days;
    }

private:
    bool ReadDays(long& days)
    {
        // Blanks at both ends are ignored. " 30 " gives 30, while "0", "101", "7d" and an empty
        // box are refused. The range test comes after ToLong, so it never judges a failed
        // conversion.
        if (m_dayBox->GetValue().Trim().Trim(false).ToLong(&days) && days >= 1 && days <= 100)
            return true;
        FoundationHost().messages.Get().ShowMessage("Please enter an integer between 1 and 100.", Msg::Ok | Msg::IconExclamation);
        // After the message the whole entry is focused and selected, so typing replaces the
        // refused text at once.
        m_dayBox->SetFocus();
        m_dayBox->SelectAll();
        SetRefusedField(m_dayBox);
        return false;
    }
    // The marks of new features are made when the menu bar is built from the table.
    static void RebuildMainMenus()
    {
        // Without a main frame there is no menu bar to rebuild, and the changed setting alone
        // remains.
        auto* frame = wxTheApp ? dynamic_cast<CMainFrame*>(wxTheApp->GetTopWindow()) : nullptr;
        if (!frame)
            return;
        // The entries shown now are saved to the settings first and loaded into the new table
        // next. In the other order the new table would bring back an older choice of visible
        // entries.
        frame->GetMenuMgr().GetTable().SaveVisibility(theBarSettings);
        CMenusInfo table;
        table.LoadVisibility(theBarSettings);
        // The table is local and is passed by address for this call; the frame then shows the
        // rebuilt bar and fits its panes to it.
        frame->GetMenuMgr().BuildMenu(&table);
        frame->ShowMenuBar();
        frame->LayoutPanes();
    }

    // The settings as the page found them, not the current ones; they do not change after the
    // constructor.
    int m_newsPage;
    bool m_markNew;
    int m_checkOnStart;
    int m_days;
    wxCheckBox *m_newsBox, *m_markBox, *m_checkBox;
    wxTextCtrl* m_dayBox;
};

// The speller's page of the views, in the dialog's page frame.
class CSpellingOptionsPage : public COptionsPage
{
public:
    // Wraps an existing page window so that it fits into the dialog. The inner page is a child
    // window, so wxWidgets destroys it together with this one.
    explicit CSpellingOptionsPage(wxWindow* parent) : COptionsPage(parent, SpellPageId::Page, "Spelling")
    {
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        m_page = new CSpellingPage(this);
        // The inner page takes all the space in both directions, since this frame adds no controls
        // of its own.
        sizer->Add(m_page, 1, wxEXPAND);
        SetSizer(sizer);
    }
    // The inner page stores its own data, and its result is passed on, so a refusal there is a
    // refusal of this page.
    bool OnOK() override { return m_page->TransferDataFromWindow(); }

private:
    CSpellingPage* m_page;
};

} // namespace

// Registers a factory for each page; the lambdas here make their page only when called with a
// parent, so no window is created at this point.
void RegisterApplicationOptionsPages()
{
    // Offered only while a speller runs: the page edits its dictionaries.
    RegisterOptionsPage(OPTIONS_PAGE_SPELLING, [](wxWindow* parent) -> COptionsPage* {
        // The speller is looked up each time the factory runs, not at registration, so one that
        // starts later is still noticed. Null means that there is no page to show.
        return GetSpeller() ? new CSpellingOptionsPage(parent) : nullptr;
    });
    RegisterGlobalOptionsPage();
    // These two factories have no condition and make their page on each call, unlike the spelling
    // page above and the menu page, which may return null.
    RegisterOptionsPage(OPTIONS_PAGE_INTERNET, [](wxWindow* parent) { return new CInternetOptionsDialog(parent); });
    RegisterOptionsPage(OPTIONS_PAGE_UPDATE, [](wxWindow* parent) { return new CUpdateOptionPage(parent); });
    RegisterTicklerBarPage();
    RegisterMenuPage();
    RegisterViewPages();
    RegisterToolbarPages();
    RegisterVirusWarningPage();
    RegisterCompatibilityPage();
    RegisterTransporterPage();
    RegisterKeyboardCommandsPage();
    RegisterDefaultsPage();
    RegisterDefaultTemplatePage();
}
