// The "Misc" page of the Options dialog: the settings that belong to no other page.
#include "app/ui/GlobalOptionsPage.h"

#include <wx/checkbox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>

#include "app/App.h"
#include "app/AppSettings.h"
#include "app/OptionsPages.h"
#include "app/ui/AppWindowUtil.h"
#include "app/ui/OptionsDlg.h"
#include "elements/ElemTickler.h"
#include "foundation/HelpTopic.h"
#include "foundation/ui/WindowUtilWx.h"
#include "platform/ui/WxText.h"
#include "topics/TopicsHost.h"

namespace {

constexpr int kGap = 6;
constexpr int kHelpTopic = 249;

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
    };

    explicit CGlobalPage(wxWindow* parent) : COptionsPage(parent, IDD, "Misc")
    {
        CApp* app = GetApp();
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        auto* grid = new wxFlexGridSizer(2, kGap, kGap);
        m_marker = AddEdit(grid, IDC_TICKLER_MARKER, "Tickler &Marker: ", std::string(1, theAppSettings.ticklerMarker), 40);
        m_marker->SetMaxLength(1);
        m_identification = AddEdit(grid, IDC_IDENTIFICATION, "&Identification Name ",
                                   theAppSettings.remoteSharedFileAccessId, 200);
        sizer->Add(grid, 0, wxALL, kGap);
        m_guide = AddBoldCheck(sizer, IDC_STARTUP_GUIDE, "Show Startup &Guide each time you start Korvane",
                           theAppSettings.showBasics);
        m_singleClick = AddBoldCheck(sizer, IDC_SINGLE_CLICK, "Allow me to edit item captions using a &single click",
                                 theAppSettings.editCaptionBySingleClick != 0);
        m_openHere = AddBoldCheck(sizer, IDC_OPEN_HERE, "&Open *.kvb files in this instance of Korvane",
                              app && app->GetOpenFileInSecondInstance());
        m_startAutomatically = AddBoldCheck(sizer, IDC_START_AUTOMATICALLY, "Start Korvane automatically on windows startup",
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
        SetSizerAndFit(sizer);
    }

    void OnSetActive() override
    {
        SetHelpTopic(kHelpTopic);
        ShowNewFeatureMarks(this);
    }

    bool OnOK() override
    {
        unsigned long limit = 0;
        if (!m_limit->GetValue().Trim().Trim(false).ToULong(&limit)) {
            m_limit->SetFocus();
            m_limit->SelectAll();
            return false;
        }
        const std::string marker = WxToCodePage(m_marker->GetValue());
        theAppSettings.ticklerMarker = marker.empty() ? '*' : marker[0];
        GetTicklerOptions().textMarker = theAppSettings.ticklerMarker;
        theAppSettings.showBasics = m_guide->GetValue();
        theAppSettings.editCaptionBySingleClick = m_singleClick->GetValue() ? 1 : 0;
        theAppSettings.remoteSharedFileAccessId = WxToCodePage(m_identification->GetValue());
        theAppSettings.overstuffingThreshold = std::max(2ul, std::min(limit, 0x7FFFFFFFul));
        SetOverstuffingThreshold(static_cast<int>(theAppSettings.overstuffingThreshold));
        if (CApp* app = GetApp()) {
            // The dialog's caller writes the hand-off switch to the registry.
            app->SetOpenFileInSecondInstance(m_openHere->GetValue());
            app->SetStartWithWindows(m_startAutomatically->GetValue());
        }
        theAppSettings.doNotArchiveToDosEtc = m_noTodoArchiving->GetValue() ? 1 : 0;
        return true;
    }

private:
    wxTextCtrl* AddEdit(wxFlexGridSizer* grid, int id, const char* label, const std::string& value, int width)
    {
        grid->Add(new wxStaticText(this, wxID_ANY, label), 0, wxALIGN_CENTER_VERTICAL);
        auto* edit = new wxTextCtrl(this, id, CodePageToWx(value), wxDefaultPosition, wxSize(width, -1));
        grid->Add(edit, 0, wxALIGN_CENTER_VERTICAL);
        return edit;
    }

    wxTextCtrl *m_marker, *m_identification, *m_limit;
    wxCheckBox *m_guide, *m_singleClick, *m_openHere, *m_startAutomatically, *m_noTodoArchiving;
};

} // namespace

void RegisterGlobalOptionsPage()
{
    RegisterOptionsPage(OPTIONS_PAGE_MISC, [](wxWindow* parent) { return new CGlobalPage(parent); });
}
