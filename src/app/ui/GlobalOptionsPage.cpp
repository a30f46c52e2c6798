// The "Misc" page of the Options dialog: the settings that belong to no other page.
#include "app/ui/GlobalOptionsPage.h"

#include <wx/checkbox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>

#include "app/App.h"
#include "app/AppHost.h"
#include "app/AppSettings.h"
#include "app/OptionsPages.h"
#include "app/ui/AppWindowUtil.h"
#include "app/ui/OptionsDlg.h"
#include "datafiles/RemoteLock.h"
#include "elements/ElemTickler.h"
#include "foundation/FoundationHost.h"
#include "foundation/HelpTopic.h"
#include "foundation/Messages.h"
#include "foundation/ui/HotKeyCtrl.h"
#include "foundation/ui/WindowUtilWx.h"
#include "platform/ui/WxText.h"
#include "topics/TopicsHost.h"

namespace {

// Pixels between controls and around rows.
constexpr int kGap = 6;
constexpr int kHelpTopic = 249;

// The constructor fills the controls from theAppSettings, the application object and the recycle
// bin's host, and OnOK writes them back to the same places. The page itself stores nothing while
// the user edits, so a dialog left without OnOK keeps the old settings.
class CGlobalPage : public COptionsPage
{
public:
    enum {
        IDD = 688,
        IDC_TICKLER_MARKER = 506,
        IDC_IDENTIFICATION = 1342,
        IDC_STARTUP_GUIDE = 1149,
        IDC_SINGLE_CLICK = 1339,
        IDC_OPEN_HERE = 1587,
        IDC_START_AUTOMATICALLY = 1706,
        IDC_ARCHIVE_LIMIT = 283,
        IDC_NO_TODO_ARCHIVING = 1588,
        IDC_HOT_KEY = 1252,
        IDC_AUTO_DELETE = 1609,
        IDC_AUTO_DELETE_DAYS = 1608,
        IDC_EXTERNAL_BROWSER = 1338,
        IDC_SYSTEM_NUMBER_FORMAT = 1152,
    };

    explicit CGlobalPage(wxWindow* parent) : COptionsPage(parent, IDD, "Misc")
    {
        // GetApp may give null. The two switches the application holds then show unticked, the
        // log-in switch is disabled, and OnOK passes over both of them and the hot key.
        CApp* app = GetApp();
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        // Two columns: an AddEdit call, or the hot key's pair of Add calls, fills one row with the
        // label first.
        auto* grid = new wxFlexGridSizer(2, kGap, kGap);
        // The setting is a single char, so it is made into a one-character string and the field
        // takes no more than one character.
        m_marker = AddEdit(grid, IDC_TICKLER_MARKER, "Tickler &Marker: ", std::string(1, theAppSettings.ticklerMarker), 40);
        m_marker->SetMaxLength(1);
        m_identification = AddEdit(grid, IDC_IDENTIFICATION, "&Identification Name ",
                                   theAppSettings.remoteSharedFileAccessId, 200);
        grid->Add(new wxStaticText(this, wxID_ANY, "Korvane &hot key"), 0, wxALIGN_CENTER_VERTICAL);
        m_hotKey = new CHotKeyCtrl(this, IDC_HOT_KEY);
        m_hotKey->SetRules(kCtrlShiftHotKeyRules);
        m_hotKey->SetHotKey(theAppSettings.activateHotKey);
        grid->Add(m_hotKey, 0, wxALIGN_CENTER_VERTICAL);
        sizer->Add(grid, 0, wxALL, kGap);
        m_guide = AddBoldCheck(sizer, IDC_STARTUP_GUIDE, "Show Startup &Guide each time you start Korvane",
                           theAppSettings.showBasics);
        m_singleClick = AddBoldCheck(sizer, IDC_SINGLE_CLICK, "Allow me to edit item captions using a &single click",
                                 theAppSettings.editCaptionBySingleClick != 0);
        m_openHere = AddBoldCheck(sizer, IDC_OPEN_HERE, "&Open *.kvb files in this instance of Korvane",
                              app && app->GetOpenFileInSecondInstance());
        m_startAutomatically = AddBoldCheck(sizer, IDC_START_AUTOMATICALLY, "Start Korvane automatically when I log in",
                                        app && app->IsStartWithWindows());
        m_startAutomatically->Enable(app != nullptr);
        auto* limitRow = new wxBoxSizer(wxHORIZONTAL);
        auto* limitLabel = new wxStaticText(
            this, wxID_ANY, "Ar&chive old items when the number of items in a topic grows larger than:");
        m_limit = new wxTextCtrl(this, IDC_ARCHIVE_LIMIT, wxString::Format("%u", theAppSettings.overstuffingThreshold),
                                 wxDefaultPosition, wxSize(60, -1));
        limitRow->Add(limitLabel, 0, wxALIGN_CENTER_VERTICAL);
        limitRow->Add(m_limit, 0, wxLEFT | wxALIGN_CENTER_VERTICAL, kGap);
        sizer->Add(limitRow, 0, wxALL, kGap);
        m_noTodoArchiving = AddBoldCheck(sizer, IDC_NO_TODO_ARCHIVING, "Don't archive ToDo's or Ticklers",
                                     theAppSettings.doNotArchiveToDosEtc != 0);
        // A count of 0 stands for switched off: 30 ticks the box and opens the field, 0 leaves the
        // box unticked and the field disabled. When GetAutoDeleteDays returns false, both controls
        // are disabled and m_bins makes ReadNumbers and OnOK pass over them.
        unsigned days = 0;
        const bool bins = AppHost().recycleBinSettings.Get().GetAutoDeleteDays(days);
        auto* binRow = new wxBoxSizer(wxHORIZONTAL);
        m_autoDelete = new wxCheckBox(this, IDC_AUTO_DELETE, "Automatically delete items in the Recycle Bin after:");
        m_autoDelete->SetValue(days != 0);
        MakeLabelBold(m_autoDelete);
        m_days = new wxTextCtrl(this, IDC_AUTO_DELETE_DAYS, wxString::Format("%u", days), wxDefaultPosition, wxSize(50, -1));
        binRow->Add(m_autoDelete, 0, wxALIGN_CENTER_VERTICAL);
        binRow->Add(m_days, 0, wxLEFT | wxALIGN_CENTER_VERTICAL, kGap);
        binRow->Add(new wxStaticText(this, wxID_ANY, "days"), 0, wxLEFT | wxALIGN_CENTER_VERTICAL, kGap);
        sizer->Add(binRow, 0, wxALL, kGap);
        m_autoDelete->Enable(bins);
        m_days->Enable(bins && days != 0);
        m_bins = bins;
        m_autoDelete->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { OnAutoDeleteClicked(); });
        // Carried, never offered: the browser switch keeps its value; the number format always
        // follows the system.
        m_externalBrowser = new wxCheckBox(this, IDC_EXTERNAL_BROWSER, "&Use external browser when loading a Web Page item");
        m_externalBrowser->SetValue(theAppSettings.callBrowserOnWebPage);
        auto* numberFormat = new wxCheckBox(this, IDC_SYSTEM_NUMBER_FORMAT, "Get number format from system settings");
        numberFormat->SetValue(true);
        // Neither box is added to the sizer, so they take no room on the page; as its children
        // they are still destroyed with it.
        for (wxCheckBox* hidden : {m_externalBrowser, numberFormat}) {
            hidden->Enable(false);
            hidden->Hide();
        }
        SetSizerAndFit(sizer);
    }

    void OnSetActive() override
    {
        // Set on activation and not in the constructor, so that help follows the page being shown.
        SetHelpTopic(kHelpTopic);
        ShowNewFeatureMarks(this);
    }

    bool OnValidate() override
    {
        // The numbers are thrown away here. The call is made for the check, the message and the
        // return of the focus; OnOK reads the fields again.
        unsigned long limit = 0, days = 0;
        return ReadNumbers(limit, days);
    }

    bool OnOK() override
    {
        // Both numbers are read before the first setting is written, so a refused field leaves all
        // the settings as they were.
        unsigned long limit = 0, days = 0;
        if (!ReadNumbers(limit, days))
            return false;
        const std::string marker = WxToCodePage(m_marker->GetValue());
        theAppSettings.ticklerMarker = marker.empty() ? '*' : marker[0];
        // Taken from the setting and not from the field, so that the '*' replacing an empty marker
        // reaches the ticklers too.
        GetTicklerOptions().textMarker = theAppSettings.ticklerMarker;
        theAppSettings.showBasics = m_guide->GetValue();
        theAppSettings.editCaptionBySingleClick = m_singleClick->GetValue() ? 1 : 0;
        theAppSettings.callBrowserOnWebPage = m_externalBrowser->GetValue();
        theAppSettings.remoteSharedFileAccessId = WxToCodePage(m_identification->GetValue());
        // The shared files' locks read the name from there, and the settings are saved from it.
        SetRemoteIdentificationName(theAppSettings.remoteSharedFileAccessId);
        // ReadUnsigned lets 0 and 1 through, and they are raised to 2 here, while 500 stays 500.
        // The upper bound keeps the value within an int for the cast that follows.
        theAppSettings.overstuffingThreshold = std::max(2ul, std::min(limit, 0x7FFFFFFFul));
        SetOverstuffingThreshold(static_cast<int>(theAppSettings.overstuffingThreshold));
        if (CApp* app = GetApp()) {
            // The dialog's caller writes the hand-off switch to the registry.
            app->SetOpenFileInSecondInstance(m_openHere->GetValue());
            app->SetStartWithWindows(m_startAutomatically->GetValue());
            // Only the first instance holds the hot key; in another it keeps its value.
            app->SetActivateHotKey(m_hotKey->GetHotKey());
        }
        // An unticked box stores 0 days, even if the disabled field still shows 30.
        if (m_bins)
            AppHost().recycleBinSettings.Get().SetAutoDeleteDays(m_autoDelete->GetValue() ? unsigned(days) : 0u);
        theAppSettings.doNotArchiveToDosEtc = m_noTodoArchiving->GetValue() ? 1 : 0;
        return true;
    }

    // The page's controls, for tests.
    CHotKeyCtrl* GetHotKeyBox() const { return m_hotKey; }

private:
    // Stops at the first refused field, so the user gets one message at a time. The days are read
    // only when the box is ticked and the bin's setting is available; otherwise days keeps the
    // caller's 0, and text left in the disabled field cannot hold up the dialog.
    bool ReadNumbers(unsigned long& limit, unsigned long& days)
    {
        if (!ReadUnsigned(m_limit, limit))
            return false;
        return !m_autoDelete->GetValue() || !m_bins || ReadUnsigned(m_days, days);
    }
    // Takes a whole number from 0 to 2147483647 with blanks around it ignored; 2147483648, "12x"
    // and an empty field are refused. The minus sign is tested separately because ToULong, like
    // strtoul, accepts one and wraps the value round to an unsigned number.
    bool ReadUnsigned(wxTextCtrl* field, unsigned long& value)
    {
        wxString text = field->GetValue().Trim().Trim(false);
        if (!text.empty() && text[0] != '-' && text.ToULong(&value) && value <= 0x7FFFFFFFul)
            return true;
        FoundationHost().messages.Get().ShowMessage("Please enter an unsigned integer.", Msg::Ok | Msg::IconExclamation);
        // With the refused text selected, the next typing replaces it.
        field->SetFocus();
        field->SelectAll();
        SetRefusedField(field);
        return false;
    }
    // Switched on at 0 days, the bin keeps its items for 4.
    void OnAutoDeleteClicked()
    {
        const bool on = m_autoDelete->GetValue();
        m_days->Enable(on);
        unsigned long days = 0;
        // Text that is no number counts like 0: an empty field or "abc" becomes 4, while 30 stays.
        // ChangeValue sets the text without sending a text event.
        if (on && (!m_days->GetValue().Trim().Trim(false).ToULong(&days) || days == 0))
            m_days->ChangeValue("4");
    }
    // The value is in the program's code page and is converted for display; OnOK converts the
    // edited text back.
    wxTextCtrl* AddEdit(wxFlexGridSizer* grid, int id, const char* label, const std::string& value, int width)
    {
        grid->Add(new wxStaticText(this, wxID_ANY, label), 0, wxALIGN_CENTER_VERTICAL);
        auto* edit = new wxTextCtrl(this, id, CodePageToWx(value), wxDefaultPosition, wxSize(width, -1));
        grid->Add(edit, 0, wxALIGN_CENTER_VERTICAL);
        return edit;
    }

    // The controls are children of the page and are destroyed with it, so plain pointers are
    // enough. The constructor sets each one, which is why they have no initial values.
    wxTextCtrl *m_marker, *m_identification, *m_limit, *m_days;
    wxCheckBox *m_guide, *m_singleClick, *m_openHere, *m_startAutomatically, *m_noTodoArchiving, *m_autoDelete;
    wxCheckBox* m_externalBrowser;
    CHotKeyCtrl* m_hotKey;
    // What GetAutoDeleteDays returned when the page was built; OnOK does not ask again.
    bool m_bins = false;
};

} // namespace

void RegisterGlobalOptionsPage()
{
    // A maker is registered, not a page: each call builds a new page for the given parent, so its
    // controls show the settings of that moment.
    RegisterOptionsPage(OPTIONS_PAGE_MISC, [](wxWindow* parent) { return new CGlobalPage(parent); });
}
