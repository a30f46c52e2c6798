/*
 * Lets the user pick styles and a scope, and resets the formatting on OK. The style boxes start
 * from the stored formatting word, and OnOk writes the choice back before it calls
 * ApplyRemoveFormatting. The boxes in m_styles run parallel to RemoveFormattingStyleBoxes, which
 * ties each box to its bit. While the dialog lives it replaces the current help topic.
 */
#include "dialogs/ui/RemoveFormattingDlg.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/sizer.h>
#include <wx/statbox.h>

#include "commands/RemoveFormatting.h"
#include "foundation/HelpTopic.h"

CDefaultAttributesDlg::CDefaultAttributesDlg(wxWindow* parent, CElementData* item)
    : wxDialog(parent, IDD, "Remove Formatting"), m_item(item), m_previousHelpTopic(GetHelpTopic())
{
    SetHelpTopic(kHelpTopic);
    const uint32_t word = GetRemoveFormattingWord();
    auto* styles = new wxGridSizer(2, 4, 12);
    for (const CFormattingStyleBox& entry : RemoveFormattingStyleBoxes()) {
        auto* box = new wxCheckBox(this, entry.control, wxString::FromUTF8(entry.label));
        // A box is ticked when its bit is set: a word of 5 ticks the boxes of bits 0 and 2.
        box->SetValue((word >> entry.bit) & 1u);
        styles->Add(box);
        m_styles.push_back(box);
    }
    auto* clearAll = new wxButton(this, IDC_CLEAR_ALL, "Clear &All the Above");
    // A ticked box means that the style is to be cleared, so "clear all" ticks them all. Nothing
    // is applied until OK.
    clearAll->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        for (wxCheckBox* box : m_styles)
            box->SetValue(true);
    });

    auto* scopeBox = new wxStaticBoxSizer(wxHORIZONTAL, this, " &Apply to ");
    m_text = new wxCheckBox(scopeBox->GetStaticBox(), IDC_TEXT, "&Text");
    m_caption = new wxCheckBox(scopeBox->GetStaticBox(), IDC_CAPTION, "Captio&n");
    scopeBox->Add(m_text, 0, wxALL, 4);
    scopeBox->Add(m_caption, 0, wxALL, 4);
    const CFormattingScope scope = InitialFormattingScope(item);
    m_text->SetValue(scope.text);
    m_caption->SetValue(scope.caption);
    // The values stay set on disabled and hidden boxes, so OnOk reads the fixed scope just as it
    // reads a free choice.
    if (!scope.text || !scope.caption) {
        // Only one scope applies: it is fixed, the other one is not shown.
        m_text->Disable();
        m_caption->Disable();
        m_text->Show(scope.text);
        m_caption->Show(scope.caption);
    }

    auto* buttons = new wxBoxSizer(wxVERTICAL);
    auto* ok = new wxButton(this, wxID_OK, "OK");
    ok->SetDefault();
    buttons->Add(ok, 0, wxEXPAND | wxBOTTOM, 6);
    buttons->Add(new wxButton(this, wxID_CANCEL, "Cancel"), 0, wxEXPAND | wxBOTTOM, 6);
    auto* help = new wxButton(this, IDC_HELP, "&Help");
    buttons->Add(help, 0, wxEXPAND);
    // The handler does not skip the event, so the default OK handling does not close the dialog
    // when OnOk turns the choice down.
    ok->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnOk(); });
    help->Bind(wxEVT_BUTTON, [](wxCommandEvent&) { ShowHelpTopic(); });

    auto* left = new wxBoxSizer(wxVERTICAL);
    left->Add(styles, 0, wxALL, 10);
    left->Add(clearAll, 0, wxLEFT | wxRIGHT | wxBOTTOM, 10);
    left->Add(scopeBox, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 10);
    auto* all = new wxBoxSizer(wxHORIZONTAL);
    all->Add(left);
    all->Add(buttons, 0, wxALL, 10);
    SetSizerAndFit(all);
    CentreOnParent();
}

// Puts back the topic saved by the constructor before it set its own; a saved 0 is not restored.
CDefaultAttributesDlg::~CDefaultAttributesDlg()
{
    if (m_previousHelpTopic)
        SetHelpTopic(m_previousHelpTopic);
}

wxCheckBox* CDefaultAttributesDlg::GetStyleBox(int control) const
{
    for (wxCheckBox* box : m_styles)
        if (box->GetId() == control)
            return box;
    return nullptr;
}

// Relies on the box at index i belonging to entry i, so both must keep the same order and length.
// Ticked boxes for bits 0 and 3 give 1 | 8 = 9.
uint32_t CDefaultAttributesDlg::CheckedStyles() const
{
    uint32_t styles = 0;
    const std::vector<CFormattingStyleBox>& entries = RemoveFormattingStyleBoxes();
    for (size_t i = 0; i < entries.size(); ++i)
        if (m_styles[i]->GetValue())
            styles |= 1u << entries[i].bit;
    return styles;
}

void CDefaultAttributesDlg::OnOk()
{
    const uint32_t scope = (m_text->GetValue() ? kFormatText : 0) | (m_caption->GetValue() ? kFormatCaption : 0);
    // Neither the text nor the captions: nothing to do, the dialog stays.
    if (!scope)
        return;
    // ApplyRemoveFormatting is handed only the item and the scope, not the styles, so the choice
    // must be stored first. Cancel never gets here and leaves the stored styles as they were.
    SetRemoveFormattingStyles(CheckedStyles());
    ApplyRemoveFormatting(m_item, scope);
    EndModal(wxID_OK);
}

bool ShowRemoveFormattingDialog(CElementData* item)
{
    CDefaultAttributesDlg dialog(wxTheApp ? wxTheApp->GetTopWindow() : nullptr, item);
    return dialog.ShowModal() == wxID_OK;
}
