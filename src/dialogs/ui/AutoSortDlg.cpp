#include "dialogs/ui/AutoSortDlg.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbox.h>

#include "foundation/HelpTopic.h"
#include "topics/TopicSort.h"

namespace {

// The key of each key button, in the dialog's order.
constexpr int kButtonKeys[5] = {SK_CAPTION, SK_SIZE, SK_DATE, SK_TYPE, SK_DUE_DATE};

} // namespace

CAutoSortDlg::CAutoSortDlg(const CAutoSortRequest& request, wxWindow* parent)
    : wxDialog(parent, IDD, "Auto Sort"), m_request(request), m_previousHelpTopic(GetHelpTopic())
{
    SetHelpTopic(kHelpTopic);
    m_autoSort = new wxCheckBox(this, IDC_AUTO_SORT, "&Auto sort this topic");

    auto* keyBox = new wxStaticBox(this, wxID_ANY, "Sort by");
    auto* keys = new wxStaticBoxSizer(keyBox, wxVERTICAL);
    const int keyIds[5] = {IDC_CAPTION, IDC_SIZE, IDC_DATE, IDC_TYPE, IDC_DUE_DATE};
    const char* const keyTexts[5] = {"&Caption", "&Size", "&Date", "&Type", "T&ickler Due Date"};
    for (int i = 0; i < 5; ++i) {
        m_keys[i] = new wxRadioButton(keyBox, keyIds[i], keyTexts[i], wxDefaultPosition, wxDefaultSize,
                                      i == 0 ? wxRB_GROUP : 0);
        keys->Add(m_keys[i], 0, wxALL, 3);
    }
    auto* orderBox = new wxStaticBox(this, wxID_ANY, "Order");
    auto* order = new wxStaticBoxSizer(orderBox, wxVERTICAL);
    m_ascending = new wxRadioButton(orderBox, IDC_ASCENDING, "&Ascending", wxDefaultPosition, wxDefaultSize, wxRB_GROUP);
    m_descending = new wxRadioButton(orderBox, IDC_DESCENDING, "D&escending");
    order->Add(m_ascending, 0, wxALL, 3);
    order->Add(m_descending, 0, wxALL, 3);
    m_excludeFirst = new wxCheckBox(this, IDC_EXCLUDE_FIRST, "E&xcluding First Item");
    m_autoSort->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { EnableKeyButtons(); });

    auto* groups = new wxBoxSizer(wxHORIZONTAL);
    groups->Add(keys, 0, wxRIGHT | wxEXPAND, 8);
    auto* right = new wxBoxSizer(wxVERTICAL);
    right->Add(order, 0, wxEXPAND);
    right->Add(m_excludeFirst, 0, wxTOP, 10);
    groups->Add(right, 0, wxEXPAND);

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    auto* ok = new wxButton(this, wxID_OK, "OK");
    ok->SetDefault();
    buttons->Add(ok, 0, wxRIGHT, 6);
    buttons->Add(new wxButton(this, wxID_CANCEL, "Cancel"), 0, wxRIGHT, 6);
    auto* help = new wxButton(this, IDC_HELP, "&Help");
    help->Bind(wxEVT_BUTTON, [](wxCommandEvent&) {
        SetHelpTopic(kHelpButtonTopic);
        ShowHelpTopic();
        SetHelpTopic(kHelpTopic);
    });
    buttons->Add(help);

    auto* all = new wxBoxSizer(wxVERTICAL);
    all->Add(m_autoSort, 0, wxALL, 10);
    all->Add(groups, 0, wxLEFT | wxRIGHT, 10);
    all->Add(buttons, 0, wxALL | wxALIGN_RIGHT, 10);
    SetSizerAndFit(all);
    CentreOnParent();
}

CAutoSortDlg::~CAutoSortDlg()
{
    if (m_previousHelpTopic)
        SetHelpTopic(m_previousHelpTopic);
}

void CAutoSortDlg::EnableKeyButtons()
{
    const bool on = m_autoSort->GetValue();
    for (wxRadioButton* button : m_keys)
        button->Enable(on);
    m_ascending->Enable(on);
    m_descending->Enable(on);
    m_excludeFirst->Enable(on && m_request.excludeEnabled);
}

bool CAutoSortDlg::TransferDataToWindow()
{
    m_autoSort->SetValue(m_request.autoSort);
    int index = 0; // the marker key and unknown keys count as the caption
    for (int i = 0; i < 5; ++i)
        if (kButtonKeys[i] == m_request.key)
            index = i;
    m_keys[index]->SetValue(true);
    (m_request.ascending ? m_ascending : m_descending)->SetValue(true);
    m_excludeFirst->SetValue(m_request.excludeFirst && m_request.excludeEnabled);
    EnableKeyButtons();
    return true;
}

bool CAutoSortDlg::TransferDataFromWindow()
{
    m_request.autoSort = m_autoSort->GetValue();
    for (int i = 0; i < 5; ++i)
        if (m_keys[i]->GetValue())
            m_request.key = kButtonKeys[i];
    m_request.ascending = m_ascending->GetValue();
    m_request.excludeFirst = m_request.excludeEnabled && m_excludeFirst->GetValue();
    return true;
}

bool ShowAutoSortDialog(CAutoSortRequest& request)
{
    CAutoSortDlg dialog(request, wxTheApp ? wxTheApp->GetTopWindow() : nullptr);
    if (dialog.ShowModal() != wxID_OK)
        return false;
    request = dialog.m_request;
    return true;
}
