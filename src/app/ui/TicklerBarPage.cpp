// The Tickler Bar page of the Options dialog: whether the main window shows the tickler bar, its
// cells and their steps. Every change reaches the bar at once; Cancel puts the bar back as it was.
#include "app/ui/TicklerBarPage.h"

#include <wx/app.h>
#include <wx/checkbox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <string>

#include "app/TicklerBarData.h"
#include "app/ui/MainFRM.h"
#include "app/ui/OptionsDlg.h"
#include "app/ui/ToolBarMgr.h"
#include "foundation/FoundationHost.h"
#include "foundation/Messages.h"
#include "foundation/TipBox.h"
#include "foundation/ui/TipBoxDlg.h"
#include "foundation/ui/WindowUtilWx.h"
#include "platform/ui/WxText.h"

namespace {

constexpr int kGap = 6;
constexpr int kPageNumber = 22;

class CTicklerBarPage : public COptionsPage
{
public:
    enum {
        IDD = 23144, IDC_TIP = 1052, IDC_SHOW = 1580, IDC_DAYS = 1583, IDC_VERTICAL = 1584, IDC_HORIZONTAL = 1585,
        IDC_DAYS_LABEL = 1581, IDC_VERTICAL_LABEL = 1582, IDC_HORIZONTAL_LABEL = 1586, IDC_HOURS = 1606,
        IDC_LOGARITHMIC = 1607
    };

    CTicklerBarPage(wxWindow* parent, CMainFrame& frame)
        : COptionsPage(parent, IDD, "Tickler Bar"), m_frame(frame), m_tipBox(this, IDC_TIP),
          m_data(frame.GetToolBarMgr().GetTicklerBarData()), m_snapshot(m_data)
    {
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        m_show = AddBoldCheck(sizer, IDC_SHOW, "Show Tickler Bar.", m_data.m_bShowBar != 0);
        auto* grid = new wxFlexGridSizer(2, kGap, kGap);
        m_horizontal = AddNumberRow(grid, IDC_HORIZONTAL_LABEL, "Number of horizontal cells", IDC_HORIZONTAL);
        m_vertical = AddNumberRow(grid, IDC_VERTICAL_LABEL, "Number of vertical cells", IDC_VERTICAL);
        m_days = AddNumberRow(grid, IDC_DAYS_LABEL, "Number of days per cell", IDC_DAYS);
        sizer->Add(grid, 0, wxLEFT | wxRIGHT | wxBOTTOM, kGap * 4);
        m_hours = AddBoldCheck(sizer, IDC_HOURS, " Show hours", false, wxLEFT | wxRIGHT | wxBOTTOM);
        m_logarithmic = AddBoldCheck(sizer, IDC_LOGARITHMIC, "Logarithmic", false, wxLEFT | wxRIGHT | wxBOTTOM);
        sizer->AddStretchSpacer();
        auto* tip = new wxStaticText(this, IDC_TIP, CTipBoxTips::kGeneralHint, wxDefaultPosition, wxSize(360, 64),
                                     wxST_NO_AUTORESIZE);
        sizer->Add(tip, 0, wxEXPAND | wxALL, kGap);
        SetSizerAndFit(sizer);
        ShowData();

        for (wxCheckBox* box : {m_show, m_hours, m_logarithmic})
            box->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { ApplyFromControls(false); });
        // After the entry's change has run its course: a refusal's message box is not opened
        // from inside the toolkit's text change.
        for (wxTextCtrl* field : {m_horizontal, m_vertical, m_days})
            field->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { CallAfter([this] { ApplyFromControls(true); }); });

        m_tipBox.SetTip(IDC_SHOW, "Check this option to display Tickler Bar");
        m_tipBox.SetTip(IDC_HORIZONTAL, "Enter the amount of horizontal cells which will be shown on the Tickler Bar");
        m_tipBox.SetTip(IDC_VERTICAL, "Enter the amount of vertical cells which will be shown on the Tickler Bar");
        m_tipBox.SetTip(IDC_DAYS, "Enter the number of days per cell. For example, if you enter 10, clicking on the "
                                  "first cell in the Tickler Bar will set tickler ten days ahead of the current date");
        m_tipBox.Attach();
    }

    // The bar may have changed meanwhile (its right-click menu, the skill level): the page shows it.
    void OnSetActive() override
    {
        m_data = Manager().GetTicklerBarData();
        ShowData();
    }
    // The skill level switched the bar: the page takes it, or its OK would put back what it showed.
    void OnOptionsMessage(int message) override
    {
        if (message != MSG_OPTIONS_LEVEL_CHANGED)
            return;
        m_data = Manager().GetTicklerBarData();
        ShowData();
    }
    bool OnValidate() override { return ApplyFromControls(false, false); }
    bool OnOK() override { return ApplyFromControls(false); }
    void OnCancel() override
    {
        m_cancelled = true; // a typed change still on its way is dropped
        m_data = m_snapshot;
        Apply();
        ShowData();
    }

private:
    CToolBarMgr& Manager() { return m_frame.GetToolBarMgr(); }

    wxTextCtrl* AddNumberRow(wxFlexGridSizer* grid, int labelId, const char* label, int fieldId)
    {
        auto* text = new wxStaticText(this, labelId, label);
        MakeLabelBold(text);
        auto* field = new wxTextCtrl(this, fieldId, wxEmptyString, wxDefaultPosition, wxSize(60, -1));
        grid->Add(text, 0, wxALIGN_CENTER_VERTICAL);
        grid->Add(field, 0, wxALIGN_CENTER_VERTICAL);
        return field;
    }

    // The working copy into the controls, without their change events; the controls under the
    // show box are usable only while it is on.
    void ShowData()
    {
        m_show->SetValue(m_data.m_bShowBar != 0);
        m_horizontal->ChangeValue(wxString::Format("%d", m_data.horizontalCells));
        m_vertical->ChangeValue(wxString::Format("%d", m_data.verticalCells));
        m_days->ChangeValue(wxString::Format("%d", m_data.daysPerCell));
        m_hours->SetValue(m_data.firstEightHours != 0);
        m_logarithmic->SetValue(m_data.logarithmic != 0);
        EnableControls();
    }
    void EnableControls()
    {
        const bool on = m_show->GetValue();
        for (int id : {IDC_DAYS_LABEL, IDC_VERTICAL_LABEL, IDC_HORIZONTAL_LABEL, IDC_DAYS, IDC_VERTICAL, IDC_HORIZONTAL,
                       IDC_HOURS, IDC_LOGARITHMIC})
            if (wxWindow* control = FindWindow(id))
                control->Enable(on);
    }

    // The controls into the working copy and on to the bar. A number out of its limits is
    // refused with a message and the bar keeps what it shows; a field emptied while the user types
    // over it waits for the next change. Without apply the fields are only checked.
    bool ApplyFromControls(bool typing, bool apply = true)
    {
        if (m_cancelled)
            return true;
        const CTicklerBarFields fields{WxToCodePage(m_horizontal->GetValue()), WxToCodePage(m_vertical->GetValue()),
                                       WxToCodePage(m_days->GetValue())};
        if (typing && (fields.horizontalCells.empty() || fields.verticalCells.empty() || fields.daysPerCell.empty()))
            return true;
        TicklerBarData data = m_data;
        std::string message;
        TicklerBarField bad = TicklerBarField::None;
        if (!ReadTicklerBarFields(fields, data, message, bad)) {
            wxTextCtrl* field = bad == TicklerBarField::HorizontalCells ? m_horizontal
                                : bad == TicklerBarField::VerticalCells ? m_vertical
                                                                        : m_days;
            FoundationHost().messages.Get().ShowMessage(message, Msg::Ok | Msg::IconExclamation);
            field->SetFocus();
            field->SelectAll();
            SetRefusedField(field);
            return false;
        }
        if (!apply)
            return true;
        data.m_bShowBar = m_show->GetValue() ? 1 : 0;
        data.firstEightHours = m_hours->GetValue() ? 1 : 0;
        data.logarithmic = m_logarithmic->GetValue() ? 1 : 0;
        m_data = data;
        EnableControls();
        Apply();
        return true;
    }
    void Apply()
    {
        if (m_data == Manager().GetTicklerBarData())
            return;
        Manager().SetTicklerBarData(m_data);
        m_frame.LayoutPanes();
        if (wxWindow* selector = m_frame.GetSelectorPane())
            selector->Refresh();
    }

    CMainFrame& m_frame;
    CTipBoxHelper m_tipBox;
    TicklerBarData m_data;     // the working copy
    TicklerBarData m_snapshot; // the bar as the page found it, for Cancel
    bool m_cancelled = false;
    wxCheckBox *m_show, *m_hours, *m_logarithmic;
    wxTextCtrl *m_horizontal, *m_vertical, *m_days;
};

} // namespace

void RegisterTicklerBarPage()
{
    // The page edits the main window's bar; without a main window there is none to edit.
    RegisterOptionsPage(kPageNumber, [](wxWindow* parent) -> COptionsPage* {
        auto* frame = wxTheApp ? dynamic_cast<CMainFrame*>(wxTheApp->GetTopWindow()) : nullptr;
        return frame ? new CTicklerBarPage(parent, *frame) : nullptr;
    });
}
