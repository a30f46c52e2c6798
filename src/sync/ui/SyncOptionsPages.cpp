#include "sync/ui/SyncOptionsPages.h"

#include <wx/checkbox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "app/AppSettings.h"
#include "app/ui/OptionsDlg.h"
#include "foundation/TipBox.h"
#include "foundation/ui/TipBoxDlg.h"
#include "foundation/ui/WindowUtilWx.h"

namespace {

constexpr int kGap = 6;
constexpr int kTipId = 1052;
constexpr int kPageNumber = 61;

class CSynchronizationPage : public COptionsPage
{
public:
    enum { IDD = 23062, IDC_APPROVAL = 1202, IDC_TICKLERS = 1231, IDC_ASK_WORKGROUP = 1344, IDC_ASK_SELECTOR = 1346,
           IDC_EXPLAIN1 = 1625, IDC_EXPLAIN2 = 1624 };

    explicit CSynchronizationPage(wxWindow* parent)
        : COptionsPage(parent, IDD, "Synchronization settings"), m_tipBox(this, kTipId)
    {
        const CAppSettings& s = theAppSettings;
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        m_approval = AddBoldCheck(sizer, IDC_APPROVAL, "I want to approve all changes made on the other computer",
                                  s.syncApprovalMode != 0, wxLEFT | wxRIGHT | wxTOP);
        for (auto [id, text] : {std::pair{int(IDC_EXPLAIN1),
                                          "Check or uncheck this option to choose between Normal and Approval "
                                          "synchronization modes. In Normal mode, only changes requiring special "
                                          "attention will be marked (with special icons). In Approval mode, all"},
                                std::pair{int(IDC_EXPLAIN2),
                                          "changes are marked. For example if you want to see all changes or "
                                          "deletions made by a co-worker you can select Approval mode by enabling "
                                          "this option."}}) {
            auto* label = new wxStaticText(this, id, text);
            label->Wrap(FromDIP(380));
            MakeLabelBold(label);
            sizer->Add(label, 0, wxLEFT | wxRIGHT, kGap * 5);
        }
        sizer->AddSpacer(kGap);
        m_ticklers = AddBoldCheck(sizer, IDC_TICKLERS, "Allow using &Ticklers brought in by synchronization",
                                  s.syncCheckTicklers != 0);
        m_askWorkgroup = AddBoldCheck(sizer, IDC_ASK_WORKGROUP,
                                      "Display confirmation dialog when Workgroup Synchronization\nstarts",
                                      s.askForWorkgroupSyncStart != 0);
        m_askSelector = AddBoldCheck(sizer, IDC_ASK_SELECTOR,
                                     "Display confirmation dialog when synchronization between\nSyncbases in the "
                                     "Selector starts",
                                     s.askForSelectorSyncStart != 0);
        auto* tip = new wxStaticText(this, kTipId, CTipBoxTips::kGeneralHint, wxDefaultPosition, wxSize(360, 64),
                                     wxST_NO_AUTORESIZE);
        sizer->AddStretchSpacer();
        sizer->Add(tip, 0, wxEXPAND | wxALL, kGap);
        SetSizerAndFit(sizer);
        m_tipBox.SetTip(IDC_TICKLERS, "Check this option to allow using ticklers brought in by synchronization");
        m_tipBox.SetTip(IDC_ASK_WORKGROUP,
                        "Check this option if you wish to confirm WorkGroup Synchronization each time it is started");
        m_tipBox.SetTip(IDC_ASK_SELECTOR, "Check this option if you wish to confirm the synchronization of the "
                                          "Syncbases in Selector each time it is started");
        m_tipBox.Attach();
    }

    bool OnOK() override
    {
        CAppSettings& s = theAppSettings;
        s.syncApprovalMode = m_approval->GetValue() ? 1 : 0;
        s.syncCheckTicklers = m_ticklers->GetValue() ? 1 : 0;
        s.askForWorkgroupSyncStart = m_askWorkgroup->GetValue() ? 1 : 0;
        s.askForSelectorSyncStart = m_askSelector->GetValue() ? 1 : 0;
        return true;
    }

private:
    CTipBoxHelper m_tipBox;
    wxCheckBox *m_approval, *m_ticklers, *m_askWorkgroup, *m_askSelector;
};

} // namespace

void RegisterSyncOptionsPages()
{
    RegisterOptionsPage(kPageNumber, [](wxWindow* parent) { return new CSynchronizationPage(parent); });
}
