/*
 * Provides two pages for the options dialog, one for synchronization in general and one for Palm
 * synchronization. Both work the same way: the constructor creates the checkboxes from the current
 * settings, and OnOK writes them back, so no setting changes before OnOK runs.
 * RegisterSyncOptionsPages hands over a factory for each page under its own number.
 */
#include "sync/ui/SyncOptionsPages.h"

#include <wx/checkbox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "app/AppSettings.h"
#include "app/ui/OptionsDlg.h"
#include "foundation/TipBox.h"
#include "foundation/ui/TipBoxDlg.h"
#include "foundation/ui/WindowUtilWx.h"
#include "sync/ConduitCommands.h"

namespace {

constexpr int kGap = 6;
// The tip label is created with this id and the CTipBoxHelper of the page is given the same one,
// so the two have to stay equal.
constexpr int kTipId = 1052;
constexpr int kPageNumber = 61;
constexpr int kPalmPageNumber = 62;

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
        // One explanation is split over two labels. The last sentence of the first breaks off
        // after "all" and goes on in the second, so the order of the pairs matters.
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
            // Five gaps, or 30 units, on the left indent the text below the checkbox it explains.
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
        // The fixed size together with wxST_NO_AUTORESIZE keeps the label at 360 by 64 when its
        // text changes, so a longer or shorter tip does not resize it.
        auto* tip = new wxStaticText(this, kTipId, CTipBoxTips::kGeneralHint, wxDefaultPosition, wxSize(360, 64),
                                     wxST_NO_AUTORESIZE);
        sizer->AddStretchSpacer();
        sizer->Add(tip, 0, wxEXPAND | wxALL, kGap);
        SetSizerAndFit(sizer);
        // Tips are keyed by the ids given to the checkboxes above, so a change of id has to be
        // made through the same constant in both places.
        m_tipBox.SetTip(IDC_TICKLERS, "Check this option to allow using ticklers brought in by synchronization");
        m_tipBox.SetTip(IDC_ASK_WORKGROUP,
                        "Check this option if you wish to confirm WorkGroup Synchronization each time it is started");
        m_tipBox.SetTip(IDC_ASK_SELECTOR, "Check this option if you wish to confirm the synchronization of the "
                                          "Syncbases in Selector each time it is started");
        m_tipBox.Attach();
    }

    // The flags are written as 1 or 0, so a stored 2 shows as ticked and is saved back as 1.
    // Checkboxes hold no input that could be wrong, so there is nothing to refuse and the result
    // is true.
    bool OnOK() override
    {
        CAppSettings& s = theAppSettings;
        s.syncApprovalMode = m_approval->GetValue() ? 1 : 0;
        s.syncCheckTicklers = m_ticklers->GetValue() ? 1 : 0;
        s.askForWorkgroupSyncStart = m_askWorkgroup->GetValue() ? 1 : 0;
        // The same setting that the don't-ask box of the Selector's question clears; ticking it
        // here turns that question on again.
        s.askForSelectorSyncStart = m_askSelector->GetValue() ? 1 : 0;
        return true;
    }

private:
    CTipBoxHelper m_tipBox;
    wxCheckBox *m_approval, *m_ticklers, *m_askWorkgroup, *m_askSelector;
};

// Works like CSynchronizationPage, except that the start confirmation is read and written through
// ConfirmHandheldSyncStart() rather than a named member of theAppSettings.
class CPalmSyncPage : public COptionsPage
{
public:
    enum { IDD = 23150, IDC_AUTO_CONVERT = 1214, IDC_EXIT_IF_AUTORUN = 1314, IDC_CONFIRM_START = 1347,
           IDC_WARN_NOT_FOUND = 1345 };

    explicit CPalmSyncPage(wxWindow* parent)
        : COptionsPage(parent, IDD, "Palm Synchronization settings"), m_tipBox(this, kTipId)
    {
        const CAppSettings& s = theAppSettings;
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        m_autoConvert = AddBoldCheck(sizer, IDC_AUTO_CONVERT,
                                     "At &time of sync, &convert data to Palm compatibility without asking\n"
                                     "(this removes formatting, special data types, etc.)",
                                     s.autoConvertToPP);
        m_exitIfAutorun = AddBoldCheck(sizer, IDC_EXIT_IF_AUTORUN,
                                       "C&lose Korvane after synchronization, if it was automatically opened by "
                                       "HotSync",
                                       s.syncExitAppIfAutoRunned != 0);
        m_confirmStart = AddBoldCheck(sizer, IDC_CONFIRM_START, "Display confirmation dialog when sync with &Palm started",
                                      ConfirmHandheldSyncStart());
        m_warnNotFound = AddBoldCheck(sizer, IDC_WARN_NOT_FOUND,
                                      "&Warn me if the Syncbase was not found during synchronization with Palm",
                                      s.warnSyncbaseNotFound != 0);
        // The id can be the same as on the other page because each page constructs its own helper
        // with itself as the window.
        auto* tip = new wxStaticText(this, kTipId, CTipBoxTips::kGeneralHint, wxDefaultPosition, wxSize(360, 64),
                                     wxST_NO_AUTORESIZE);
        sizer->AddStretchSpacer();
        sizer->Add(tip, 0, wxEXPAND | wxALL, kGap);
        SetSizerAndFit(sizer);
        m_tipBox.SetTip(IDC_AUTO_CONVERT, "Uncheck this option if you don't want to be warned about converting "
                                          "Korvane data into Palm-compatible format during the synchronization.");
        m_tipBox.SetTip(IDC_EXIT_IF_AUTORUN, "Check this option to automatically close Korvane after synchronizing "
                                             "with Palm if it was opened by Hotsync.");
        m_tipBox.SetTip(IDC_WARN_NOT_FOUND, "Uncheck this option to disable \"Syncbase not found...\" warning . This "
                                            "is helpful, for example, if you are synchronizing one Palm with two PC's "
                                            "and use");
        m_tipBox.SetTip(IDC_CONFIRM_START,
                        "Check this option if you wish to confirm synchronization with Palm each time it is started");
        m_tipBox.Attach();
    }

    bool OnOK() override
    {
        CAppSettings& s = theAppSettings;
        // Stored as the plain checkbox value, just as the constructor passes it in without a test
        // for nonzero; the flags kept as 1 or 0 are converted both ways.
        s.autoConvertToPP = m_autoConvert->GetValue();
        s.syncExitAppIfAutoRunned = m_exitIfAutorun->GetValue() ? 1 : 0;
        // The call stands on the left of the assignment, so the choice is written to the very flag
        // the constructor read.
        ConfirmHandheldSyncStart() = m_confirmStart->GetValue();
        s.warnSyncbaseNotFound = m_warnNotFound->GetValue() ? 1 : 0;
        return true;
    }

private:
    CTipBoxHelper m_tipBox;
    wxCheckBox *m_autoConvert, *m_exitIfAutorun, *m_confirmStart, *m_warnNotFound;
};

} // namespace

// No page is created here. Each is built when its factory is called and so shows the settings as
// they are at that moment. The two numbers have to differ to keep the pages apart.
void RegisterSyncOptionsPages()
{
    RegisterOptionsPage(kPageNumber, [](wxWindow* parent) { return new CSynchronizationPage(parent); });
    RegisterOptionsPage(kPalmPageNumber, [](wxWindow* parent) { return new CPalmSyncPage(parent); });
}
