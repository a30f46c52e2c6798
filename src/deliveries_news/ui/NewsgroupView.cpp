/*
 * Builds the header panel above a newsgroup's topic view and moves values between its controls and
 * the CNewsgroupData. Load copies the group into the controls; Store copies back only the two that
 * can be edited. A user's edit runs Store and then NoteHeaderEdit, while RefreshHeader calls Load
 * again when the window wants fresh values. A null group is allowed: the controls stay empty and
 * the handlers do nothing.
 */
#include "deliveries_news/ui/NewsgroupView.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "deliveries_news/DeliveryEditing.h"
#include "deliveries_news/NewsgroupData.h"
#include "elements/ElemTypes.h"
#include "platform/ui/WxText.h"

CNewsgroupViewDialog::CNewsgroupViewDialog(CHeaderTopicView* view, CNewsgroupData* group)
    : CItemHeaderPanel(view), m_group(group)
{
    auto* column = new wxBoxSizer(wxVERTICAL);
    auto* fields = new wxFlexGridSizer(2, 4, 6);
    fields->AddGrowableCol(1);
    // A multi-line field is made 60 high; for a single line, -1 keeps the control's default
    // height.
    auto readOnly = [this](int id, long style) {
        auto* edit = new wxTextCtrl(this, id, wxString(), wxDefaultPosition,
                                    wxSize(240, style & wxTE_MULTILINE ? 60 : -1), style | wxTE_READONLY);
        WireControl(edit, id);
        return edit;
    };
    fields->Add(new wxStaticText(this, wxID_ANY, "Name:"), 0, wxALIGN_CENTER_VERTICAL);
    m_name = readOnly(IDC_NAME, 0);
    fields->Add(m_name, 1, wxEXPAND);
    fields->Add(new wxStaticText(this, wxID_ANY, "Account:"), 0, wxALIGN_CENTER_VERTICAL);
    m_account = readOnly(IDC_ACCOUNT, 0);
    fields->Add(m_account, 1, wxEXPAND);
    fields->Add(new wxStaticText(this, wxID_ANY, "Description:"), 0, wxALIGN_TOP);
    m_description = readOnly(IDC_DESCRIPTION, wxTE_MULTILINE);
    fields->Add(m_description, 1, wxEXPAND);
    column->Add(fields, 0, wxEXPAND | wxALL, 6);

    m_getBodies = new wxCheckBox(this, IDC_GET_BODIES, "Get &Bodies");
    WireControl(m_getBodies, IDC_GET_BODIES);
    column->Add(m_getBodies, 0, wxLEFT | wxRIGHT | wxBOTTOM, 6);

    column->Add(new wxStaticText(this, wxID_ANY, "Play sound for new messages"), 0, wxLEFT | wxRIGHT, 6);
    auto* soundRow = new wxBoxSizer(wxHORIZONTAL);
    m_sound = new wxTextCtrl(this, IDC_SOUND, wxString(), wxDefaultPosition, wxSize(220, -1));
    WireControl(m_sound, IDC_SOUND);
    soundRow->Add(m_sound, 1, wxRIGHT, 4);
    auto* browse = new wxButton(this, IDC_BROWSE, "...", wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT);
    WireControl(browse, IDC_BROWSE);
    soundRow->Add(browse, 0);
    column->Add(soundRow, 0, wxEXPAND | wxALL, 6);
    SetSizer(column);

    // The first fill comes before the Bind calls, so it can't be taken for a user's edit.
    Load();
    FinishLayout();
    m_getBodies->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { OnSettingChanged(); });
    m_sound->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { OnSettingChanged(); });
    browse->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnBrowseSound(); });
}

void CNewsgroupViewDialog::Load()
{
    if (!m_group)
        return;
    // ChangeValue sends no text event; the flag also makes OnSettingChanged ignore a change
    // reported during the fill.
    m_loading = true;
    m_name->ChangeValue(CodePageToWx(m_group->m_groupName));
    m_account->ChangeValue(CodePageToWx(m_group->m_accountName));
    m_description->ChangeValue(CodePageToWx(m_group->m_description));
    m_getBodies->SetValue(m_group->m_getBodies != 0);
    m_sound->ChangeValue(CodePageToWx(m_group->m_strSoundFile));
    m_loading = false;
}

void CNewsgroupViewDialog::Store()
{
    if (!m_group)
        return;
    // Callers must follow with NoteHeaderEdit if the change is to be noted, since Store only
    // writes the fields.
    m_group->m_getBodies = m_getBodies->GetValue() ? 1 : 0;
    m_group->m_strSoundFile = WxToCodePage(m_sound->GetValue());
}

void CNewsgroupViewDialog::OnSettingChanged()
{
    if (m_loading || !m_group)
        return;
    Store();
    NoteHeaderEdit(*m_group);
}

void CNewsgroupViewDialog::OnBrowseSound()
{
    if (!m_group)
        return;
    // The group takes over what the controls hold before ChooseFile works on it, because the later
    // Load overwrites both editable controls from the group.
    Store();
    // When no file is chosen, neither the controls are refilled nor an edit noted.
    if (!m_group->ChooseFile())
        return;
    Load();
    NoteHeaderEdit(*m_group);
}

CNewsgroupData* CNewsgroupView::GetNewsgroup() const { return m_element ? m_element->AsNewsgroup() : nullptr; }

CItemHeaderPanel* CNewsgroupView::MakeHeader()
{
    m_dialog = new CNewsgroupViewDialog(this, GetNewsgroup());
    return m_dialog;
}

void CNewsgroupView::RefreshHeader()
{
    // The panel exists only once MakeHeader has run; an earlier refresh has nothing to fill.
    if (m_dialog)
        m_dialog->Load();
}

void RegisterNewsgroupViews()
{
    RegisterElementViewMaker(ET_NEWSGROUP, []() -> CElementView* { return new CNewsgroupView; });
}
