/*
 * Asks the user for one or two text values in a modal dialog. The constructors only store the
 * texts and pick one of three forms: a combo box with a history, a single field, or two labelled
 * fields. PrepareDialog builds the controls for that form, and OnOk copies their contents back
 * into the members, which keep the initial values on any other way out. Texts are held in the
 * program's code page and converted at the controls.
 */
#include "foundation/ui/dString.h"

#include <wx/button.h>
#include <wx/combobox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>

#include "foundation/DialogPlacement.h"
#include "foundation/HelpTopic.h"
#include "foundation/WindowUtil.h"
#include "foundation/ui/WindowUtilWx.h"
#include "platform/ui/WxDialogButtons.h"
#include "platform/ui/WxText.h"

namespace {

// User-interface thread only.
std::function<void(CdString&)> g_showHook;

} // namespace

CdString::CdString(Form form, wxWindow* parent)
    : CFixPosDialog(parent, IDD, "Korvane", "CdString"), m_form(form)
{
}

CdString::CdString(const std::string& prompt, const std::string& value, const std::string& history, char separator,
                   const char* title, wxWindow* parent)
    : CdString(Form::Combo, parent)
{
    m_prompt = prompt;
    m_value = value;
    m_history = history;
    m_separator = separator;
    // A null title is stored as empty, and PrepareDialog then keeps the title given to the base
    // class.
    m_title = title ? title : "";
}

CdString::CdString(const std::string& prompt, const std::string& value, const char* title, bool hideInput,
                   wxWindow* parent)
    : CdString(Form::Single, parent)
{
    m_prompt = prompt;
    m_value = value;
    m_title = title ? title : "";
    m_hideFirst = hideInput;
}

// Only the second field can be masked in this form, as with a user name above a password.
CdString::CdString(const std::string& prompt, const std::string& firstLabel, const std::string& firstValue,
                   const std::string& secondLabel, const std::string& secondValue, wxWindow* parent, bool hideSecond)
    : CdString(Form::TwoValues, parent)
{
    m_prompt = prompt;
    m_firstLabel = firstLabel;
    m_value = firstValue;
    m_secondLabel = secondLabel;
    m_secondValue = secondValue;
    m_hideSecond = hideSecond;
}

void CdString::SetShowHook(std::function<void(CdString&)> hook) { g_showHook = std::move(hook); }

void CdString::PrepareDialog()
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(new wxStaticText(this, IDC_PROMPT, CodePageToWx(m_prompt)), 0, wxALL, 8);
    // The width is in device-independent pixels: where the display scales them by 1.5, 320 becomes
    // 480. The -1 leaves the height to the control.
    const wxSize fieldSize(FromDIP(320), -1);
    auto addField = [&](int labelId, const std::string& label, wxWindow* field) {
        auto* row = new wxBoxSizer(wxHORIZONTAL);
        // Only the two-value form shows labels; the others have just the prompt, and their label
        // argument is ignored.
        if (m_form == Form::TwoValues)
            row->Add(new wxStaticText(this, labelId, CodePageToWx(label)), 0, wxALIGN_CENTRE_VERTICAL | wxRIGHT, 8);
        row->Add(field, 1);
        top->Add(row, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 8);
    };
    if (m_form == Form::Combo) {
        m_combo = new wxComboBox(this, IDC_COMBO, wxEmptyString, wxDefaultPosition, fieldSize);
        for (const std::string& entry : SplitListText(m_history, m_separator))
            m_combo->Append(CodePageToWx(entry));
        // Set after the entries are added, and it may be a text that is not among them.
        m_combo->SetValue(CodePageToWx(m_value));
        addField(IDC_LABEL1, m_firstLabel, m_combo);
    } else {
        m_edit1 = new wxTextCtrl(this, IDC_EDIT1, CodePageToWx(m_value), wxDefaultPosition, fieldSize,
                                 m_hideFirst ? wxTE_PASSWORD : 0);
        addField(IDC_LABEL1, m_firstLabel, m_edit1);
        if (m_form == Form::TwoValues) {
            m_edit2 = new wxTextCtrl(this, IDC_EDIT2, CodePageToWx(m_secondValue), wxDefaultPosition, fieldSize,
                                     m_hideSecond ? wxTE_PASSWORD : 0);
            addField(IDC_LABEL2, m_secondLabel, m_edit2);
        }
    }
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    // AddButtons must run before the fit, so that the row counts in the dialog's size, and it
    // returns the OK button that becomes the default below.
    wxButton* ok = AddButtons(buttons);
    top->Add(buttons, 0, wxALIGN_RIGHT | wxALL, 4);
    SetSizerAndFit(top);
    ok->SetDefault();
    if (!m_title.empty())
        SetTitle(CodePageToWx(m_title));
    Bind(wxEVT_BUTTON, &CdString::OnOk, this, IDC_OK);
    // Cancel, Escape and the close box all end with IDC_CANCEL and leave the stored values and the
    // history as they were.
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { EndModal(IDC_CANCEL); }, IDC_CANCEL);
    Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& event) {
        if (event.GetKeyCode() == WXK_ESCAPE)
            EndModal(IDC_CANCEL);
        else
            event.Skip();
    });
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) { EndModal(IDC_CANCEL); });
    if (m_combo)
        m_combo->SetFocus();
    else
        m_edit1->SetFocus();
    // Queued last, when the controls and handlers that a hook may use through EnterValue and
    // PressButton exist.
    CallShowHookAfter(*this, g_showHook);
}

wxButton* CdString::AddButtons(wxBoxSizer* row)
{
    row->Add(NewOkCancelRow(this, {.okId = IDC_OK, .cancelId = IDC_CANCEL, .helpId = IDC_HELP, .okText = "&OK",
                                   .cancelText = "&Cancel"}));
    // Help leaves the dialog open and shows the current topic; none is set here.
    Bind(wxEVT_BUTTON, [](wxCommandEvent&) { ShowHelpTopic(); }, IDC_HELP);
    // The row is made by a helper, so the button is found by its id, which works only once the row
    // has been created.
    return static_cast<wxButton*>(FindWindow(IDC_OK));
}

// Overwrites the characters in place and does not shorten the strings: a value of 8 characters
// becomes 8 zero characters, not an empty string. Callers must have taken the values they need
// before this. ChangeValue empties the fields without sending a text event.
void CdString::WipeValues()
{
    std::fill(m_value.begin(), m_value.end(), '\0');
    std::fill(m_secondValue.begin(), m_secondValue.end(), '\0');
    if (m_edit1)
        m_edit1->ChangeValue(wxString());
    if (m_edit2)
        m_edit2->ChangeValue(wxString());
}

void CdString::PlaceByDefault() { CentreOnParent(); }

// Stores everything before EndModal, so the values are ready when the modal call returns.
void CdString::OnOk(wxCommandEvent&)
{
    if (m_combo) {
        m_value = WxToCodePage(m_combo->GetValue());
        // The history is rebuilt with the separator it was split with, so the caller can keep it
        // and pass it in again with that separator.
        m_history = UpdateHistoryText(m_history, m_separator, m_value);
    } else {
        m_value = WxToCodePage(m_edit1->GetValue());
        // The second field exists only in the two-value form.
        if (m_edit2)
            m_secondValue = WxToCodePage(m_edit2->GetValue());
    }
    EndModal(IDC_OK);
}

// Fills the combo box or the first field, never the second, and does nothing before the controls
// exist. The stored value changes only when OK is pressed.
void CdString::EnterValue(const std::string& text)
{
    if (m_combo)
        m_combo->SetValue(CodePageToWx(text));
    else if (m_edit1)
        m_edit1->SetValue(CodePageToWx(text));
}

bool CdString::PressButton(int id)
{
    // The search covers all child windows by id, so a caller must pass the id of a button. False
    // means that no window has the id.
    wxWindow* button = FindWindow(id);
    if (!button)
        return false;
    ClickButton(button);
    return true;
}
