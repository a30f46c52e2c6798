/*
 * Runs the Sort and Auto Sort dialogs, each on a copy of the caller's request that is handed back
 * only after OK. Both share the helpers for the direction group and for the layout, which also
 * wires the Help button. wxDialog calls TransferDataToWindow on opening and TransferDataFromWindow
 * on OK, and each dialog's Enable method keeps dependent controls in step with the choice they
 * hang on. Buttons, ids, texts and sort keys are parallel arrays under one index. Each dialog sets
 * its own help topic and its destructor puts the earlier one back.
 */
#include "dialogs/ui/SortDlgs.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/textctrl.h>

#include "foundation/HelpTopic.h"
#include "platform/ui/WxDialogButtons.h"
#include "platform/ui/WxText.h"
#include "topics/TopicSort.h"

namespace {

// The key of each key button, in the dialogs' orders.
constexpr int kSortKeys[6] = {SK_CAPTION, SK_SIZE, SK_DATE, SK_TYPE, SK_MARKER, SK_DUE_DATE};
// Without the marker key the due date moves up to index 4, so the buttons of Auto Sort must be
// looked up through this table and not by the key's value.
constexpr int kAutoSortKeys[5] = {SK_CAPTION, SK_SIZE, SK_DATE, SK_TYPE, SK_DUE_DATE};

// The direction group of both dialogs.
wxStaticBoxSizer* MakeOrderGroup(wxWindow* dialog, int ascendingId, int descendingId, wxRadioButton*& ascending,
                                 wxRadioButton*& descending)
{
    // Creates the two buttons as children of the box and returns them through the reference
    // parameters. Neither is selected here; TransferDataToWindow does that.
    auto* box = new wxStaticBox(dialog, wxID_ANY, "Order");
    auto* group = new wxStaticBoxSizer(box, wxVERTICAL);
    ascending = new wxRadioButton(box, ascendingId, "&Ascending", wxDefaultPosition, wxDefaultSize, wxRB_GROUP);
    descending = new wxRadioButton(box, descendingId, "D&escending");
    group->Add(ascending, 0, wxALL, 3);
    group->Add(descending, 0, wxALL, 3);
    return group;
}

// The key group on the left, the direction and the exclude box on the right, and OK, Cancel and
// Help below; Help shows the topic.
void LayOutSortDialog(wxDialog* dialog, wxSizer* top, wxSizer* keys, wxSizer* order, wxCheckBox* excludeFirst,
                      int helpTopic)
{
    auto* groups = new wxBoxSizer(wxHORIZONTAL);
    groups->Add(keys, 0, wxRIGHT | wxEXPAND, 8);
    auto* right = new wxBoxSizer(wxVERTICAL);
    right->Add(order, 0, wxEXPAND);
    right->Add(excludeFirst, 0, wxTOP, 10);
    groups->Add(right, 0, wxEXPAND);

    // The row must contain a button with the id wxID_HELP, because the result of FindWindow on the
    // next line is used without a check.
    auto* buttons = NewOkCancelRow(dialog, wxID_HELP);
    dialog->FindWindow(wxID_HELP)->Bind(wxEVT_BUTTON, [helpTopic](wxCommandEvent&) {
        // The button's topic may differ from the dialog's, so the current one is put back after
        // the help call. In Auto Sort the topic goes from 189 to 187 for the call and then to 189
        // again.
        const int open = GetHelpTopic();
        SetHelpTopic(helpTopic);
        ShowHelpTopic();
        SetHelpTopic(open);
    });

    auto* all = new wxBoxSizer(wxVERTICAL);
    // Sort passes null and starts with the groups; Auto Sort passes the row with its check box.
    if (top)
        all->Add(top, 0, wxLEFT | wxRIGHT | wxTOP, 10);
    all->Add(groups, 0, wxALL, 10);
    all->Add(buttons, 0, wxLEFT | wxRIGHT | wxBOTTOM | wxALIGN_RIGHT, 6);
    // Comes last, because the fit measures the controls added above.
    dialog->SetSizerAndFit(all);
    dialog->CentreOnParent();
}

} // namespace

// ---- Sort ---------------------------------------------------------------------------------------

CSortDialog::CSortDialog(const CSortDialogRequest& request, wxWindow* parent)
    : wxDialog(parent, IDD, "Sort"), m_request(request), m_previousHelpTopic(GetHelpTopic())
{
    // The initializer list has already saved the earlier topic, which this call replaces.
    SetHelpTopic(kHelpTopic);
    auto* keyBox = new wxStaticBox(this, wxID_ANY, "Sort by");
    auto* keys = new wxStaticBoxSizer(keyBox, wxVERTICAL);
    const int keyIds[6] = {IDC_CAPTION, IDC_SIZE, IDC_DATE, IDC_TYPE, IDC_MARKER, IDC_DUE_DATE};
    const char* const keyTexts[6] = {"&Caption", "&Size", "&Date", "&Type", "Data Found After This &Marker Text:",
                                     "T&ickler Due Date"};
    for (int i = 0; i < 6; ++i) {
        m_keys[i] = new wxRadioButton(keyBox, keyIds[i], keyTexts[i], wxDefaultPosition, wxDefaultSize,
                                      i == 0 ? wxRB_GROUP : 0);
        keys->Add(m_keys[i], 0, wxALL, 3);
        m_keys[i]->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { EnableMarkerText(); });
        // The text field is made right after the marker button, so it sits beneath it and follows
        // it in the tab order.
        if (kSortKeys[i] == SK_MARKER) {
            m_markerText = new wxTextCtrl(keyBox, IDC_MARKER_TEXT, wxEmptyString, wxDefaultPosition, wxSize(220, -1));
            keys->Add(m_markerText, 0, wxLEFT | wxBOTTOM | wxRIGHT | wxEXPAND, 3);
        }
    }
    // Fills m_ascending and m_descending, which the transfer methods use without a null check.
    wxSizer* order = MakeOrderGroup(this, IDC_ASCENDING, IDC_DESCENDING, m_ascending, m_descending);
    m_excludeFirst = new wxCheckBox(this, IDC_EXCLUDE_FIRST, "E&xcluding First Item");
    LayOutSortDialog(this, nullptr, keys, order, m_excludeFirst, kHelpTopic);
}

CSortDialog::~CSortDialog()
{
    // An earlier topic of zero is not put back.
    if (m_previousHelpTopic)
        SetHelpTopic(m_previousHelpTopic);
}

void CSortDialog::EnableMarkerText()
{
    // Works only while SK_MARKER equals the marker button's index in kSortKeys, which is 4. Both
    // conditions count: a request that forbids the marker keeps the field disabled.
    m_markerText->Enable(m_request.markerAllowed && m_keys[SK_MARKER]->GetValue());
}

bool CSortDialog::TransferDataToWindow()
{
    int key = m_request.values.key;
    // The key falls back to the caption when it is out of range or is a marker that is not
    // allowed. Otherwise no enabled button might be selected.
    if (key < SK_CAPTION || key > SK_DUE_DATE || (key == SK_MARKER && !m_request.markerAllowed))
        key = SK_CAPTION;
    for (int i = 0; i < 6; ++i)
        if (kSortKeys[i] == key)
            m_keys[i]->SetValue(true);
    m_keys[SK_MARKER]->Enable(m_request.markerAllowed);
    if (m_request.markerAllowed)
        m_markerText->ChangeValue(CodePageToWx(m_request.values.marker));
    (m_request.values.ascending ? m_ascending : m_descending)->SetValue(true);
    m_excludeFirst->SetValue(m_request.excludeFirst && m_request.excludeEnabled);
    m_excludeFirst->Enable(m_request.excludeEnabled);
    // The SetValue calls above send no radio events, so the field's state is set here explicitly.
    EnableMarkerText();
    return true;
}

// Writes to the dialog's copy alone. The marker is left untouched when it was not allowed, and
// excludeFirst becomes false when the box was disabled.
bool CSortDialog::TransferDataFromWindow()
{
    for (int i = 0; i < 6; ++i)
        if (m_keys[i]->GetValue())
            m_request.values.key = kSortKeys[i];
    m_request.values.ascending = m_ascending->GetValue();
    if (m_request.markerAllowed)
        m_request.values.marker = WxToCodePage(m_markerText->GetValue());
    m_request.excludeFirst = m_request.excludeEnabled && m_excludeFirst->GetValue();
    return true;
}

bool ShowSortDialog(CSortDialogRequest& request)
{
    CSortDialog dialog(request, wxTheApp ? wxTheApp->GetTopWindow() : nullptr);
    // Leaving by Cancel skips the copy below, so the caller's request does not change.
    if (dialog.ShowModal() != wxID_OK)
        return false;
    request = dialog.m_request;
    return true;
}

// ---- Auto Sort ----------------------------------------------------------------------------------

CAutoSortDlg::CAutoSortDlg(const CAutoSortRequest& request, wxWindow* parent)
    : wxDialog(parent, IDD, "Auto Sort"), m_request(request), m_previousHelpTopic(GetHelpTopic())
{
    // The topic while the dialog is open; the Help button uses kHelpButtonTopic instead.
    SetHelpTopic(kHelpTopic);
    m_autoSort = new wxCheckBox(this, IDC_AUTO_SORT, "&Auto sort this topic");
    // The buttons below need no handler of their own, as none of them switches another control.
    m_autoSort->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { EnableKeyButtons(); });
    auto* keyBox = new wxStaticBox(this, wxID_ANY, "Sort by");
    auto* keys = new wxStaticBoxSizer(keyBox, wxVERTICAL);
    const int keyIds[5] = {IDC_CAPTION, IDC_SIZE, IDC_DATE, IDC_TYPE, IDC_DUE_DATE};
    const char* const keyTexts[5] = {"&Caption", "&Size", "&Date", "&Type", "T&ickler Due Date"};
    for (int i = 0; i < 5; ++i) {
        m_keys[i] = new wxRadioButton(keyBox, keyIds[i], keyTexts[i], wxDefaultPosition, wxDefaultSize,
                                      i == 0 ? wxRB_GROUP : 0);
        keys->Add(m_keys[i], 0, wxALL, 3);
    }
    wxSizer* order = MakeOrderGroup(this, IDC_ASCENDING, IDC_DESCENDING, m_ascending, m_descending);
    m_excludeFirst = new wxCheckBox(this, IDC_EXCLUDE_FIRST, "E&xcluding First Item");
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(m_autoSort);
    LayOutSortDialog(this, top, keys, order, m_excludeFirst, kHelpButtonTopic);
}

CAutoSortDlg::~CAutoSortDlg()
{
    // Runs after OK and Cancel alike, since the dialog is a local object of ShowAutoSortDialog.
    if (m_previousHelpTopic)
        SetHelpTopic(m_previousHelpTopic);
}

// Everything but the check box itself follows automatic sorting. The exclude box also needs the
// request's permission. Disabling leaves the values in place, so checking the box again brings
// back the same choices.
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
        if (kAutoSortKeys[i] == m_request.key)
            index = i;
    // One button is selected even while automatic sorting is off, so a key is there once it is
    // switched on.
    m_keys[index]->SetValue(true);
    (m_request.ascending ? m_ascending : m_descending)->SetValue(true);
    m_excludeFirst->SetValue(m_request.excludeFirst && m_request.excludeEnabled);
    // Needs m_autoSort already set, as it reads the check box and not the request.
    EnableKeyButtons();
    return true;
}

// Key and direction are read back even when automatic sorting is unchecked, as disabled buttons
// keep their values. A request that came with a key missing from kAutoSortKeys leaves with
// SK_CAPTION unless another button was chosen.
bool CAutoSortDlg::TransferDataFromWindow()
{
    m_request.autoSort = m_autoSort->GetValue();
    for (int i = 0; i < 5; ++i)
        if (m_keys[i]->GetValue())
            m_request.key = kAutoSortKeys[i];
    m_request.ascending = m_ascending->GetValue();
    m_request.excludeFirst = m_request.excludeEnabled && m_excludeFirst->GetValue();
    return true;
}

bool ShowAutoSortDialog(CAutoSortRequest& request)
{
    CAutoSortDlg dialog(request, wxTheApp ? wxTheApp->GetTopWindow() : nullptr);
    if (dialog.ShowModal() != wxID_OK)
        return false;
    // The dialog's copy holds what TransferDataFromWindow read when OK was pressed.
    request = dialog.m_request;
    return true;
}
