/*
 * Runs the modal Sort dialog on a copy of the caller's request and hands the copy back only after
 * OK. wxDialog drives the exchange: it calls TransferDataToWindow when the dialog opens and
 * TransferDataFromWindow when OK is pressed. The key buttons, their ids, texts and sort keys are
 * parallel arrays that share one index. The marker text field follows the marker button and is
 * live only while that button is chosen and the request allows it. While the dialog exists it
 * replaces the program's current help topic.
 */
#include "dialogs/ui/SortDlg.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/textctrl.h>

#include "foundation/HelpTopic.h"
#include "platform/ui/WxText.h"
#include "topics/TopicSort.h"

namespace {

// The key of each key button, in the dialog's order.
constexpr int kButtonKeys[6] = {SK_CAPTION, SK_SIZE, SK_DATE, SK_TYPE, SK_MARKER, SK_DUE_DATE};

} // namespace

// The earlier help topic is read in the initializer list, before the body sets the dialog's own;
// the other way round the destructor would put back the wrong one.
CSortDialog::CSortDialog(const CSortDialogRequest& request, wxWindow* parent)
    : wxDialog(parent, IDD, "Sort"), m_request(request), m_previousHelpTopic(GetHelpTopic())
{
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
        // The field is created straight after its button, which puts it below that button and next
        // in the tab order.
        if (kButtonKeys[i] == SK_MARKER) {
            m_markerText = new wxTextCtrl(keyBox, IDC_MARKER_TEXT, wxEmptyString, wxDefaultPosition, wxSize(220, -1));
            keys->Add(m_markerText, 0, wxLEFT | wxBOTTOM | wxRIGHT | wxEXPAND, 3);
        }
    }
    auto* orderBox = new wxStaticBox(this, wxID_ANY, "Order");
    auto* order = new wxStaticBoxSizer(orderBox, wxVERTICAL);
    // A group of its own, so choosing a direction leaves the key choice alone.
    m_ascending = new wxRadioButton(orderBox, IDC_ASCENDING, "&Ascending", wxDefaultPosition, wxDefaultSize, wxRB_GROUP);
    m_descending = new wxRadioButton(orderBox, IDC_DESCENDING, "D&escending");
    order->Add(m_ascending, 0, wxALL, 3);
    order->Add(m_descending, 0, wxALL, 3);
    m_excludeFirst = new wxCheckBox(this, IDC_EXCLUDE_FIRST, "E&xcluding First Item");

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
    help->Bind(wxEVT_BUTTON, [](wxCommandEvent&) { ShowHelpTopic(); });
    buttons->Add(help);

    auto* all = new wxBoxSizer(wxVERTICAL);
    all->Add(groups, 0, wxALL, 10);
    all->Add(buttons, 0, wxLEFT | wxRIGHT | wxBOTTOM | wxALIGN_RIGHT, 10);
    SetSizerAndFit(all);
    CentreOnParent();
}

CSortDialog::~CSortDialog()
{
    // Zero counts as no earlier topic and is not put back.
    if (m_previousHelpTopic)
        SetHelpTopic(m_previousHelpTopic);
}

void CSortDialog::EnableMarkerText()
{
    // Indexes the buttons by the key itself, so SK_MARKER must equal the marker button's place in
    // kButtonKeys, which is 4.
    m_markerText->Enable(m_request.markerAllowed && m_keys[SK_MARKER]->GetValue());
}

// Cleans the request's values on the way into the controls, then sets the enabled states. Setting
// a radio button from code sends no event, so EnableMarkerText has to be called by hand at the
// end.
bool CSortDialog::TransferDataToWindow()
{
    int key = m_request.values.key;
    // An unknown key, or the marker key where it is not allowed, becomes the caption, so that one
    // button is selected.
    if (key < SK_CAPTION || key > SK_DUE_DATE || (key == SK_MARKER && !m_request.markerAllowed))
        key = SK_CAPTION;
    for (int i = 0; i < 6; ++i)
        if (kButtonKeys[i] == key)
            m_keys[i]->SetValue(true);
    m_keys[SK_MARKER]->Enable(m_request.markerAllowed);
    if (m_request.markerAllowed)
        m_markerText->ChangeValue(CodePageToWx(m_request.values.marker));
    (m_request.values.ascending ? m_ascending : m_descending)->SetValue(true);
    // Where the choice is not offered the box shows unchecked, even if the request had it set.
    m_excludeFirst->SetValue(m_request.excludeFirst && m_request.excludeEnabled);
    m_excludeFirst->Enable(m_request.excludeEnabled);
    EnableMarkerText();
    return true;
}

// Not reached on Cancel. A marker that was not allowed keeps the text it came with, while
// excludeFirst is forced to false when the choice was not offered.
bool CSortDialog::TransferDataFromWindow()
{
    for (int i = 0; i < 6; ++i)
        if (m_keys[i]->GetValue())
            m_request.values.key = kButtonKeys[i];
    m_request.values.ascending = m_ascending->GetValue();
    if (m_request.markerAllowed)
        m_request.values.marker = WxToCodePage(m_markerText->GetValue());
    m_request.excludeFirst = m_request.excludeEnabled && m_excludeFirst->GetValue();
    return true;
}

bool ShowSortDialog(CSortDialogRequest& request)
{
    CSortDialog dialog(request, wxTheApp ? wxTheApp->GetTopWindow() : nullptr);
    if (dialog.ShowModal() != wxID_OK)
        return false;
    // Copied back on OK alone; after Cancel the caller's request is as it was.
    request = dialog.m_request;
    return true;
}
