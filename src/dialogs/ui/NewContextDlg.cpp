#include "dialogs/ui/NewContextDlg.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "datafiles/FileData.h"
#include "foundation/FoundationHost.h"
#include "foundation/HelpTopic.h"
#include "foundation/Messages.h"
#include "platform/ui/WxDialogButtons.h"
#include "platform/ui/WxText.h"

namespace {

// User-interface thread only.
// The options last confirmed, for the next new context.
bool g_lastStoredManually = false;
bool g_lastNoFiles = false;

using ID = CElementData::CContextID;

} // namespace

CNewContextDlg::CNewContextDlg(wxWindow* parent, CElementData::CContextID& context, bool isNew,
                               const CFileData* file)
    : CFixPosDialog(parent, IDD, isNew ? "New Context" : "Context Properties", "CNewContextDlg"),
      m_context(context), m_file(file)
{
    const bool manually = isNew ? g_lastStoredManually : (context.flags & ID::NotCapturedAutomatically) != 0;
    const bool noFiles = isNew ? g_lastNoFiles : (context.flags & ID::Kept) != 0;
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(new wxStaticText(this, wxID_ANY, "Context &Name:"), 0, wxLEFT | wxRIGHT | wxTOP, 10);
    m_name = new wxTextCtrl(this, IDC_NAME, CodePageToWx(context.name), wxDefaultPosition,
                            wxSize(260, -1));
    column->Add(m_name, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 10);
    column->Add(new wxStaticText(this, wxID_ANY, "Store Selector changes:"), 0, wxLEFT | wxRIGHT | wxTOP, 10);
    auto* automatically =
        new wxRadioButton(this, IDC_STORE_AUTOMATICALLY, "&Automatically", wxDefaultPosition, wxDefaultSize,
                          wxRB_GROUP);
    m_manually = new wxRadioButton(this, IDC_STORE_MANUALLY, "&Manually");
    (manually ? m_manually : automatically)->SetValue(true);
    column->Add(automatically, 0, wxLEFT | wxRIGHT | wxTOP, 10);
    column->Add(m_manually, 0, wxLEFT | wxRIGHT | wxTOP, 10);
    m_noFiles = new wxCheckBox(this, IDC_NO_FILES, "Do not &open or close files when activated");
    m_noFiles->SetValue(noFiles);
    column->Add(m_noFiles, 0, wxALL, 10);
    column->Add(NewOkCancelRow(this, {.okId = IDC_OK, .helpId = wxID_HELP}), 0, wxALL | wxALIGN_RIGHT, 6);
    m_ok = static_cast<wxButton*>(FindWindow(IDC_OK));
    SetAffirmativeId(IDC_OK);
    SetSizerAndFit(column);
    m_name->SetFocus();
    m_name->SelectAll();
    m_name->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { UpdateOk(); });
    Bind(wxEVT_BUTTON, [](wxCommandEvent&) {
        SetHelpTopic(kHelpTopic);
        ShowHelpTopic();
    }, wxID_HELP);
    UpdateOk();
    CentreOnParent();
}

void CNewContextDlg::UpdateOk() { m_ok->Enable(!m_name->GetValue().IsEmpty()); }

bool CNewContextDlg::Validate()
{
    const std::string name = WxToCodePage(m_name->GetValue());
    const char* refusal = nullptr;
    if (name.empty())
        refusal = "Please specify the Context name.";
    else if (m_file && m_file->FindContextByName(name, m_file->IndexOfContext(&m_context)) >= 0)
        refusal = "Context already exists.\nPlease specify a different name.";
    if (refusal) {
        FoundationHost().messages.Get().ShowMessage(refusal, Msg::IconInformation);
        m_name->SetFocus();
        return false;
    }
    g_lastStoredManually = m_manually->GetValue();
    g_lastNoFiles = m_noFiles->GetValue();
    m_context.name = name;
    m_context.flags = uint8_t(m_context.flags & ~(ID::NotCapturedAutomatically | ID::Kept));
    if (g_lastStoredManually)
        m_context.flags |= ID::NotCapturedAutomatically;
    if (g_lastNoFiles)
        m_context.flags |= ID::Kept;
    return true;
}

bool EditContextDialog(wxWindow* parent, CElementData::CContextID& context, bool isNew, const CFileData* file)
{
    CNewContextDlg dialog(parent, context, isNew, file);
    return dialog.DoModal() == CNewContextDlg::IDC_OK;
}
