// The "Transporter" page of the Options dialog (page 7).
#include "app/ui/TransporterPage.h"

#include <wx/app.h>
#include <wx/checkbox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "app/App.h"
#include "app/AppSettings.h"
#include "app/OptionsPages.h"
#include "app/ui/AppWindowUtil.h"
#include "app/ui/MainFRM.h"
#include "app/ui/OptionsDlg.h"
#include "app/ui/TransporterIcon.h"
#include "document/DocSettings.h"
#include "foundation/HelpTopic.h"
#include "foundation/Messages.h"
#include "foundation/ui/HotKeyCtrl.h"
#include "foundation/ui/WindowUtilWx.h"

namespace {

constexpr int kGap = 6;
constexpr int kPageNumber = 7;

class CTransporterPage : public COptionsPage
{
public:
    enum { IDD = 23138, IDC_HOT_KEY = 1251, IDC_ENABLE = 1111, IDC_TODO = 1603, IDC_SOURCE_NAME = 1580,
           IDC_PLAIN_TEXT = 1112, IDC_HOT_KEY_LABEL = 1628 };

    explicit CTransporterPage(wxWindow* parent) : COptionsPage(parent, IDD, "Transporter")
    {
        const CAppSettings& s = theAppSettings;
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        m_enable = AddBoldCheck(sizer, IDC_ENABLE, "Enable Transporter", s.showShooter);
        auto* keyRow = new wxBoxSizer(wxHORIZONTAL);
        auto* keyLabel = new wxStaticText(this, IDC_HOT_KEY_LABEL, "&Transporter Hot Key:");
        MakeLabelBold(keyLabel);
        m_hotKey = new CHotKeyCtrl(this, IDC_HOT_KEY);
        m_hotKey->SetRules(kCtrlShiftHotKeyRules);
        m_hotKey->SetHotKey(s.transporterHotKey);
        keyRow->Add(keyLabel, 0, wxALIGN_CENTER_VERTICAL);
        keyRow->Add(m_hotKey, 0, wxLEFT | wxALIGN_CENTER_VERTICAL, kGap);
        sizer->Add(keyRow, 0, wxALL, kGap);
        m_toDo = AddBoldCheck(sizer, IDC_TODO, "Set ToDo icon to transported items", s.setToDoToTransportedItems);
        m_sourceName = AddBoldCheck(sizer, IDC_SOURCE_NAME, "Include source document name in transported text",
                                    theDocSettings.pasteHtmlWithUrl);
        m_plainText = AddBoldCheck(sizer, IDC_PLAIN_TEXT, "Paste RTF/HTML data as plain text", s.shooterPasteAsPlainText);
        SetSizerAndFit(sizer);
    }

    void OnSetActive() override { ShowNewFeatureMarks(this); }

    bool OnOK() override
    {
        CAppSettings& s = theAppSettings;
        CApp* app = GetApp();
        // Only the first instance holds the hot key and the icon.
        if (app)
            app->SetTransporterHotKey(m_hotKey->GetHotKey());
        const bool enable = m_enable->GetValue();
        if (enable != s.showShooter) {
            if (app && app->State().firstInstance) {
                s.showShooter = enable;
                if (!enable)
                    RemoveTransporter();
                else if (auto* frame = wxTheApp ? dynamic_cast<CMainFrame*>(wxTheApp->GetTopWindow()) : nullptr)
                    InstallTransporter(*frame);
            } else {
                SafeMessageBox("The Transporter is not available when multiple instances of Korvane are running.",
                               Msg::Ok | Msg::IconInformation);
            }
        }
        s.setToDoToTransportedItems = m_toDo->GetValue();
        theDocSettings.pasteHtmlWithUrl = m_sourceName->GetValue();
        s.shooterPasteAsPlainText = m_plainText->GetValue();
        return true;
    }

private:
    CHotKeyCtrl* m_hotKey;
    wxCheckBox *m_enable, *m_toDo, *m_sourceName, *m_plainText;
};

} // namespace

void RegisterTransporterPage()
{
    RegisterOptionsPage(kPageNumber, [](wxWindow* parent) { return new CTransporterPage(parent); });
}
