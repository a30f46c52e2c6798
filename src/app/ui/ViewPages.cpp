#include "app/ui/ViewPages.h"

#include <wx/app.h>
#include <wx/checkbox.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>

#include "app/AppSettings.h"
#include "app/MainLayout.h"
#include "app/ViewOptions.h"
#include "app/ui/MainFRM.h"
#include "app/ui/OptionsDlg.h"
#include "foundation/TipBox.h"
#include "foundation/ui/TipBoxDlg.h"
#include "foundation/ui/WindowUtilWx.h"
#include "elements/ElementsHost.h"
#include "views/ui/ElemView.h"

namespace {

constexpr int kGap = 6;

CMainFrame* ProgramMainFrame()
{
    wxWindow* top = wxTheApp ? wxTheApp->GetTopWindow() : nullptr;
    return top && !top->IsBeingDeleted() ? dynamic_cast<CMainFrame*>(top) : nullptr;
}

wxStaticText* NewTipText(wxWindow* parent, int id)
{
    return new wxStaticText(parent, id, CTipBoxTips::kGeneralHint, wxDefaultPosition, wxSize(360, 48),
                            wxST_NO_AUTORESIZE);
}

void RelayoutMainWindow(CMainFrame& frame)
{
    frame.LayoutPanes();
    if (wxWindow* selector = frame.GetSelectorPane())
        selector->Refresh();
}

class CdViewOptionsPage : public COptionsPage
{
public:
    enum { IDD = 684, IDC_TIP = 1052, IDC_TRAY = 375, IDC_LABELS = 1343, IDC_NEST = 1120, IDC_MIN_WIDTH = 1601,
           IDC_TASKBAR = 1604 };

    CdViewOptionsPage(wxWindow* parent, CMainFrame& frame)
        : COptionsPage(parent, IDD, "General"), m_frame(frame), m_tipBox(this, IDC_TIP),
          m_tray(theAppSettings.runInSysTray), m_labels(theAppSettings.showScreenLabels),
          m_minWidth(theAppSettings.minWorkspaceWidth), m_taskbar(theAppSettings.showPinUpInTaskbar != 0),
          m_snapTray(m_tray), m_snapLabels(m_labels), m_snapMinWidth(m_minWidth), m_snapTaskbar(m_taskbar)
    {
        const CAppSettings& s = theAppSettings;
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        m_trayBox = AddBoldCheck(sizer, IDC_TRAY, "Place Korvane icon in the system tray", m_tray);
        m_labelsBox = AddBoldCheck(sizer, IDC_LABELS, "Show screen labels", m_labels != 0);
        m_nestBox = AddBoldCheck(sizer, IDC_NEST, "Allow me to nest windows in the Workspace. ", s.allowSizableTopics);
        auto* row = new wxBoxSizer(wxHORIZONTAL);
        auto* label = new wxStaticText(this, wxID_ANY, "Minimum Workspace width");
        MakeLabelBold(label);
        m_minWidthBox = new wxSpinCtrl(this, IDC_MIN_WIDTH, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                                       wxSP_ARROW_KEYS, 0, 100000, m_minWidth);
        row->Add(label, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, kGap);
        row->Add(m_minWidthBox, 0, wxALIGN_CENTER_VERTICAL);
        sizer->Add(row, 0, wxALL, kGap);
        m_taskbarBox = AddBoldCheck(sizer, IDC_TASKBAR, "Show Pinned Up windows in Windows Taskbar", m_taskbar);
        sizer->AddStretchSpacer();
        sizer->Add(NewTipText(this, IDC_TIP), 0, wxEXPAND | wxALL, kGap);
        SetSizerAndFit(sizer);

        for (wxCheckBox* box : {m_trayBox, m_taskbarBox})
            box->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { Apply(true, true); });
        m_labelsBox->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) {
            m_labels = m_labelsBox->GetValue() ? 1 : 0;
            theAppSettings.showScreenLabels = m_labels;
            m_frame.LayoutPanes();
        });
        m_tipBox.Attach();
    }

    bool OnOK() override
    {
        Apply(true, false);
        return true;
    }
    void OnCancel() override
    {
        m_tray = m_snapTray;
        m_labels = m_snapLabels;
        m_minWidth = m_snapMinWidth;
        m_taskbar = m_snapTaskbar;
        theAppSettings.showScreenLabels = m_labels;
        Apply(false, false);
    }
    void OnOptionsMessage(int message) override
    {
        if (message != MSG_OPTIONS_LEVEL_CHANGED)
            return;
        // The level's labels are kept by Cancel, as the level page keeps them.
        m_labels = m_snapLabels = theAppSettings.showScreenLabels;
        m_labelsBox->SetValue(m_labels != 0);
    }

private:
    // live: the tray icon waits for OK.
    void Apply(bool fromControls, bool live)
    {
        CAppSettings& s = theAppSettings;
        if (fromControls) {
            m_tray = m_trayBox->GetValue();
            m_labels = m_labelsBox->GetValue() ? 1 : 0;
            m_minWidth = m_minWidthBox->GetValue();
            s.allowSizableTopics = m_nestBox->GetValue();
            m_taskbar = m_taskbarBox->GetValue();
        }
        RelayoutMainWindow(m_frame);
        if (m_taskbar != (s.showPinUpInTaskbar != 0)) {
            s.showPinUpInTaskbar = m_taskbar ? 1 : 0;
            for (CElementView* view = CElementView::GetFirstPinnedView(); view; view = view->GetNextPinnedView())
                view->SetPinFrameInTaskbar(m_taskbar);
        }
        s.minWorkspaceWidth = m_minWidth;
        if (live || m_tray == s.runInSysTray)
            return;
        s.runInSysTray = m_tray;
        if (m_tray)
            m_frame.AddAppTrayIcon();
        else
            m_frame.RemoveAppTrayIcon();
    }

    CMainFrame& m_frame;
    CTipBoxHelper m_tipBox;
    bool m_tray;
    int m_labels;
    int m_minWidth;
    bool m_taskbar;
    bool m_snapTray;
    int m_snapLabels;
    int m_snapMinWidth;
    bool m_snapTaskbar;
    wxCheckBox *m_trayBox, *m_labelsBox, *m_nestBox, *m_taskbarBox;
    wxSpinCtrl* m_minWidthBox;
};

class CSelectorPage : public COptionsPage
{
public:
    enum { IDD = 23142, IDC_TIP = 1052, IDC_LITERAL = 280, IDC_ALPHA = 400, IDC_ANIMATED = 374, IDC_ICON_TIPS = 1239,
           IDC_FILE_PATHS = 1240, IDC_SIZE_BAR = 356, IDC_RECURSE = 357 };

    CSelectorPage(wxWindow* parent, CMainFrame& frame)
        : COptionsPage(parent, IDD, "Selector"), m_frame(frame), m_tipBox(this, IDC_TIP),
          m_snapshot(CSelectorOptions::FromSettings(theAppSettings)), m_widthAtStart(theAppSettings.selectorWidth)
    {
        const CSelectorOptions& o = m_snapshot;
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        m_literal = AddBoldCheck(sizer, IDC_LITERAL, "When I don't enter a caption, show first line of Note", o.literalCaptions);
        m_alpha = AddBoldCheck(sizer, IDC_ALPHA, "Include only alphabetic characters in literal captions", o.skipNonAlpha);
        m_animated = AddBoldCheck(sizer, IDC_ANIMATED, "Change Selector Width automatically for optimum viewing",
                                  o.animatedSelector);
        m_iconTips = AddBoldCheck(sizer, IDC_ICON_TIPS, "Show Selector Icon Tips", o.showIconsTips);
        m_filePaths = AddBoldCheck(sizer, IDC_FILE_PATHS, "Show File paths in Selector", o.showFilePathInSelector);
        m_sizeBar = AddBoldCheck(sizer, IDC_SIZE_BAR, "Show item-size bar-graph in Selector for expanded topics",
                                 o.showSelectorSizeBar);
        m_recurse = AddBoldCheck(sizer, IDC_RECURSE, "When showing size of a File add size of any child Files",
                                 o.selectorSizeBarRecurse);
        sizer->AddStretchSpacer();
        sizer->Add(NewTipText(this, IDC_TIP), 0, wxEXPAND | wxALL, kGap);
        SetSizerAndFit(sizer);
        for (wxCheckBox* box : {m_literal, m_alpha, m_animated, m_iconTips, m_filePaths, m_sizeBar, m_recurse})
            box->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { Apply(FromControls()); });
        m_tipBox.Attach();
    }

    bool OnOK() override
    {
        Apply(FromControls());
        return true;
    }
    void OnCancel() override
    {
        Finish(RestoreSelectorOptions(m_snapshot, theAppSettings, CurrentType(), m_widthAtStart));
    }

private:
    CSelectorOptions FromControls() const
    {
        CSelectorOptions o;
        o.literalCaptions = m_literal->GetValue() ? 1 : 0;
        o.skipNonAlpha = m_alpha->GetValue() ? 1 : 0;
        o.animatedSelector = m_animated->GetValue() ? 1 : 0;
        o.showIconsTips = m_iconTips->GetValue() ? 1 : 0;
        o.showFilePathInSelector = m_filePaths->GetValue() ? 1 : 0;
        o.showSelectorSizeBar = m_sizeBar->GetValue() ? 1 : 0;
        o.selectorSizeBarRecurse = m_recurse->GetValue() ? 1 : 0;
        return o;
    }
    int CurrentType() const { return m_frame.GetLayout().GetSelectorType(); }
    void Apply(const CSelectorOptions& options)
    {
        Finish(ApplySelectorOptions(options, theAppSettings, CurrentType(), m_widthAtStart));
    }
    void Finish(const CSelectorChange& change)
    {
        // The captions are made again from the items on the next idle pass.
        if (change.rebuild)
            ElementsHost().selector.Get().RefreshOutline();
        if (change.changed)
            if (wxWindow* selector = m_frame.GetSelectorPane())
                selector->Refresh();
        m_frame.LayoutPanes();
    }

    CMainFrame& m_frame;
    CTipBoxHelper m_tipBox;
    CSelectorOptions m_snapshot;
    int m_widthAtStart;
    wxCheckBox *m_literal, *m_alpha, *m_animated, *m_iconTips, *m_filePaths, *m_sizeBar, *m_recurse;
};

} // namespace

void RegisterViewPages()
{
    RegisterOptionsPage(14, [](wxWindow* parent) -> COptionsPage* {
        CMainFrame* frame = ProgramMainFrame();
        return frame ? new CdViewOptionsPage(parent, *frame) : nullptr;
    });
    RegisterOptionsPage(15, [](wxWindow* parent) -> COptionsPage* {
        CMainFrame* frame = ProgramMainFrame();
        return frame ? new CSelectorPage(parent, *frame) : nullptr;
    });
}
