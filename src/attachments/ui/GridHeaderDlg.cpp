/*
 * Lets the user edit the grid settings of an e-mail topic in a modal dialog. EditEMailGrid reads
 * the topic's CGridChoice, loads it with SetValues and, after OK, hands the result of GetValues to
 * ApplyGridChoice; on Cancel nothing is applied. The columns travel as one string, parsed into
 * ticked lines on the way in and joined again on the way out. The element model reaches the dialog
 * through the host object that InstallEMailGridDialog installs.
 */
#include "attachments/ui/GridHeaderDlg.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/rearrangectrl.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>

#include "app/ui/AppWindowUtil.h"
#include "elements/ElementsHost.h"
#include "foundation/HelpTopic.h"
#include "platform/ui/WxText.h"

CEMailGridDlg::CEMailGridDlg(wxWindow* parent, bool hideShowAsGrid)
    : wxDialog(parent, wxID_ANY, CodePageToWx("E-mail Selector Grid"))
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    m_showAsGrid = new wxCheckBox(this, IDC_SHOW_AS_GRID, CodePageToWx("Show in E-mail selector grid format"));
    wxFont bold = m_showAsGrid->GetFont();
    bold.MakeBold();
    sizer->Add(m_showAsGrid, 0, wxALL, 8);
    // Hidden rather than left out, so that SetValues and GetValues can use the box in both modes.
    // UpdateEnabling reads the hidden state as "grid on".
    m_showAsGrid->Show(!hideShowAsGrid);

    m_columns = new wxRearrangeCtrl(this, IDC_COLUMNS, wxDefaultPosition, wxSize(260, 200), wxArrayInt(), wxArrayString());
    sizer->Add(m_columns, 1, wxEXPAND | wxLEFT | wxRIGHT, 8);

    auto* width = new wxBoxSizer(wxHORIZONTAL);
    auto* label = new wxStaticText(this, wxID_ANY, CodePageToWx("Maximum column width"));
    label->SetFont(bold);
    width->Add(label, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 8);
    m_maxWidth = new wxSpinCtrl(this, IDC_MAX_WIDTH, wxEmptyString, wxDefaultPosition, wxDefaultSize, wxSP_ARROW_KEYS,
                                1, 999, kDefaultMaxColumnLen);
    width->Add(m_maxWidth, 0);
    width->AddStretchSpacer();
    width->Add(new wxButton(this, IDC_DEFAULT, CodePageToWx("Default")), 0);
    sizer->Add(width, 0, wxEXPAND | wxALL, 8);
    sizer->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL | wxHELP), 0, wxEXPAND | wxALL, 8);
    SetSizerAndFit(sizer);
    m_showAsGrid->SetFocus();

    m_showAsGrid->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { UpdateEnabling(); });
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        // Starting from the current values keeps the tick of the grid box; only the columns and
        // the width are replaced. The topic itself changes only after OK.
        CGridChoice choice = GetValues();
        choice.columns = GetDefaultGridColumns();
        choice.maxWidth = GetDefaultMaxColumnLen();
        SetValues(choice);
    }, IDC_DEFAULT);
    Bind(wxEVT_BUTTON, [](wxCommandEvent&) {
        SetHelpTopic(HelpTopic);
        ShowHelpTopic();
    }, wxID_HELP);
}

void CEMailGridDlg::SetValues(const CGridChoice& choice)
{
    m_showAsGrid->SetValue(choice.showAsGrid);
    const std::vector<CGridColumn> entries = ParseGridColumns(choice.columns);
    wxArrayString names;
    for (const CGridColumn& entry : entries)
        names.Add(CodePageToWx(entry.name));
    wxRearrangeList* list = m_columns->GetList();
    // The lines must be in place before they are ticked, and in the order of entries, because
    // Check addresses a line by its position.
    list->Set(names);
    for (size_t i = 0; i < entries.size(); ++i)
        list->Check(unsigned(i), entries[i].shown);
    m_maxWidth->SetValue(choice.maxWidth);
    // Setting a wxCheckBox from code sends no wxEVT_CHECKBOX, so the enabling has to be brought up
    // to date by hand.
    UpdateEnabling();
}

CGridChoice CEMailGridDlg::GetValues() const
{
    CGridChoice choice;
    choice.showAsGrid = m_showAsGrid->GetValue();
    choice.maxWidth = m_maxWidth->GetValue();
    // The lines as they stand, each with its tick.
    std::vector<CGridColumn> columns;
    // Read from the control and not from the parsed entries, since the user may have moved lines.
    // A ticked "From" above an unticked "Subject" gives {From, true}, {Subject, false}, and that
    // order is what gets joined.
    const wxRearrangeList* list = m_columns->GetList();
    for (unsigned i = 0; i < list->GetCount(); ++i)
        columns.push_back({WxToCodePage(list->GetString(i)), list->IsChecked(i)});
    choice.columns = JoinGridColumns(columns);
    return choice;
}

void CEMailGridDlg::UpdateEnabling()
{
    // A hidden box means the caller keeps the grid on, so the other controls stay usable whatever
    // value the box holds.
    const bool on = m_showAsGrid->GetValue() || !m_showAsGrid->IsShown();
    m_columns->Enable(on);
    m_maxWidth->Enable(on);
}

bool EditEMailGrid(CCollectionData& topic, wxWindow* parent, bool keepGridOn)
{
    CEMailGridDlg dialog(parent, keepGridOn);
    CGridChoice choice = GetGridChoice(topic);
    if (keepGridOn)
        choice.showAsGrid = true;
    dialog.SetValues(choice);
    if (dialog.ShowModal() != wxID_OK)
        return false;
    CGridChoice answer = dialog.GetValues();
    // Forced on again after the dialog, so the applied choice doesn't depend on a box the user
    // could not see.
    if (keepGridOn)
        answer.showAsGrid = true;
    ApplyGridChoice(topic, answer);
    return true;
}

namespace {

class CEMailGridDialogConcern final : public IElementEMailGridHost
{
public:
    bool EditEMailGrid(CElementData* topic) override
    {
        // A null topic, or an element that is no collection, ends as false without a dialog.
        CCollectionData* collection = topic ? topic->AsCollection() : nullptr;
        // The leading :: is needed: inside this class the plain name finds the method itself, not
        // the free function.
        return collection && ::EditEMailGrid(*collection, DialogParentWindow(), false);
    }
};

} // namespace

void InstallEMailGridDialog()
{
    // Static, because the host keeps using the pointer after this function has returned.
    static CEMailGridDialogConcern concern;
    ElementsHost().emailGrid.Install(&concern);
}
