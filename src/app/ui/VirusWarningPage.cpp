// The "Virus Warning" page of the Options dialog (page 40): whether attachments of the listed
// types are warned about before they open, and the list of their extension patterns.
#include "app/ui/VirusWarningPage.h"

#include <wx/button.h>
#include <wx/listctrl.h>
#include <wx/radiobut.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include <string>
#include <vector>

#include "app/AppSettings.h"
#include "app/OptionsPages.h"
#include "app/ui/OptionsDlg.h"
#include "foundation/ui/TipBoxDlg.h"
#include "foundation/ui/WindowUtilWx.h"
#include "platform/ui/WxText.h"

namespace {

constexpr int kGap = 6;
constexpr int kTipId = 1052;
constexpr int kVirusWarningPage = 40;

class CVirusWarnExtentionsDlg : public COptionsPage
{
public:
    enum {
        IDD = 1327, IDC_OFF = 1327, IDC_ON = 1328, IDC_LIST = 1321, IDC_ADD = 1130, IDC_REMOVE = 1129,
        IDC_DEFAULT = 1323, IDC_ADD_LABEL = 1625, IDC_REMOVE_LABEL = 1624, IDC_DEFAULT_LABEL = 1627
    };

    explicit CVirusWarnExtentionsDlg(wxWindow* parent)
        : COptionsPage(parent, wxID_ANY, "Virus Warning Options"), m_on(theAppSettings.showVirusWarning != 0),
          m_patterns(theAppSettings.extensionsForVirusWarning), m_tipBox(this, kTipId)
    {
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        m_offRadio = new wxRadioButton(this, IDC_OFF, "Do&n't show virus warning message", wxDefaultPosition,
                                       wxDefaultSize, wxRB_GROUP);
        m_onRadio = new wxRadioButton(this, IDC_ON, "&Show for specified file types");
        sizer->Add(m_offRadio, 0, wxALL, kGap);
        sizer->Add(m_onRadio, 0, wxLEFT | wxRIGHT | wxBOTTOM, kGap);

        auto* row = new wxBoxSizer(wxHORIZONTAL);
        m_list = new wxListCtrl(this, IDC_LIST, wxDefaultPosition, wxSize(200, 200),
                                wxLC_REPORT | wxLC_SINGLE_SEL | wxLC_EDIT_LABELS);
        m_list->InsertColumn(0, "File extensions");
        row->Add(m_list, 1, wxEXPAND);
        auto* buttons = new wxFlexGridSizer(2, kGap, kGap);
        AddButton(buttons, IDC_ADD, "&Add", IDC_ADD_LABEL, "Add");
        AddButton(buttons, IDC_REMOVE, "&Remove", IDC_REMOVE_LABEL, "Remove");
        AddButton(buttons, IDC_DEFAULT, "&Default", IDC_DEFAULT_LABEL, "Default");
        row->Add(buttons, 0, wxLEFT, kGap * 2);
        sizer->Add(row, 1, wxEXPAND | wxLEFT | wxRIGHT, kGap);

        auto* tip = new wxStaticText(this, kTipId, CTipBoxTips::kGeneralHint, wxDefaultPosition, wxSize(360, 64),
                                     wxST_NO_AUTORESIZE);
        sizer->Add(tip, 0, wxEXPAND | wxALL, kGap);
        SetSizerAndFit(sizer);
        FitColumn();

        (m_on ? m_onRadio : m_offRadio)->SetValue(true);
        FillList(m_patterns);
        EnableList();
        m_offRadio->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { EnableList(); });
        m_onRadio->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { EnableList(); });
        Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { AddLine(); }, IDC_ADD);
        Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { RemoveLine(); }, IDC_REMOVE);
        Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { FillList(CAppSettings{}.extensionsForVirusWarning); }, IDC_DEFAULT);
        m_list->Bind(wxEVT_LIST_END_LABEL_EDIT, &CVirusWarnExtentionsDlg::OnEndLabelEdit, this);
        m_list->Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
            FitColumn();
            event.Skip();
        });

        m_tipBox.SetTip(IDC_OFF, "Select this option if you want to disable the warning messages which are generated "
                                 "when you are trying to open the e-mail attachments. This is useful when you are sure "
                                 "that the attachments are not infected with viruses");
        m_tipBox.SetTip(IDC_ON, "Select this option if you want to be warned when trying to open the suspicious e-mail "
                                "attachments. You will be warned each time you double-click on the attachment with "
                                "extension from the list below.");
        m_tipBox.SetTip(IDC_LIST, "Korvane will display a warning message each time you double-click on the e-mail "
                                  "attachment of one of the types listed here");
        m_tipBox.SetTip(IDC_ADD, "Add a new file type to the list");
        m_tipBox.SetTip(IDC_REMOVE, "Remove a file type from list");
        m_tipBox.SetTip(IDC_DEFAULT, "Korvane has a pre-defined list of file types which can contain viruses. Click "
                                     "this button to restore defaults.");
        m_tipBox.Attach();
    }

    // Switched off, the stored list stays as it was.
    bool OnOK() override
    {
        theAppSettings.showVirusWarning = m_offRadio->GetValue() ? 0 : 1;
        if (theAppSettings.showVirusWarning) {
            std::string patterns;
            for (int i = 0; i < m_list->GetItemCount(); ++i)
                patterns += WxToCodePage(m_list->GetItemText(i)) + ";";
            theAppSettings.extensionsForVirusWarning = patterns;
        }
        return true;
    }

private:
    void AddButton(wxFlexGridSizer* grid, int id, const char* text, int labelId, const char* label)
    {
        grid->Add(new wxButton(this, id, text), 0, wxEXPAND);
        auto* name = new wxStaticText(this, labelId, label);
        MakeLabelBold(name);
        grid->Add(name, 0, wxALIGN_CENTER_VERTICAL);
    }
    // Each pattern is taken only when a ";" follows it.
    void FillList(const std::string& patterns)
    {
        m_list->DeleteAllItems();
        size_t start = 0;
        for (size_t end = patterns.find(';'); end != std::string::npos; start = end + 1, end = patterns.find(';', start))
            m_list->InsertItem(m_list->GetItemCount(), CodePageToWx(patterns.substr(start, end - start)));
        SelectLine(0);
    }
    void EnableList()
    {
        const bool on = m_onRadio->GetValue();
        for (int id : {int(IDC_LIST), int(IDC_ADD), int(IDC_REMOVE), int(IDC_DEFAULT)})
            FindWindow(id)->Enable(on);
    }
    void FitColumn()
    {
        const int width = m_list->GetClientSize().x - wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, m_list);
        if (width > 0)
            m_list->SetColumnWidth(0, width);
    }
    long SelectedLine() const { return m_list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED); }
    // An index at or past the end is lowered by one, and -1 becomes 0.
    void SelectLine(long index)
    {
        const long count = m_list->GetItemCount();
        if (count == 0)
            return;
        if (index >= count)
            index = count - 1;
        if (index < 0)
            index = 0;
        m_list->SetItemState(index, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                             wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
        m_list->EnsureVisible(index);
        m_list->SetFocus();
    }
    void AddLine()
    {
        const long index = m_list->InsertItem(m_list->GetItemCount(), "???");
        SelectLine(index);
        m_list->EditLabel(index);
    }
    void RemoveLine()
    {
        const long index = SelectedLine();
        if (index < 0)
            return;
        m_list->DeleteItem(index);
        SelectLine(index);
    }
    // A new text replaces the line's; an empty one removes the line.
    void OnEndLabelEdit(wxListEvent& event)
    {
        if (event.IsEditCancelled() || event.GetIndex() < 0 || event.GetIndex() >= m_list->GetItemCount())
            return;
        if (!wxString(event.GetLabel()).Trim().Trim(false).empty())
            return; // the list takes the text
        event.Veto();
        CallAfter([this] { RemoveLine(); });
    }

    bool m_on;
    std::string m_patterns;
    CTipBoxHelper m_tipBox;
    wxRadioButton *m_offRadio, *m_onRadio;
    wxListCtrl* m_list;
};

} // namespace

void RegisterVirusWarningPage()
{
    RegisterOptionsPage(kVirusWarningPage, [](wxWindow* parent) { return new CVirusWarnExtentionsDlg(parent); });
}
