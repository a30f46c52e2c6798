#include "foundation/ui/RadioChoiceDlg.h"

#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbox.h>

#include "foundation/HelpTopic.h"
#include "platform/ui/WxDialogButtons.h"

CRadioChoiceDlg::CRadioChoiceDlg(wxWindow* parent, const CLayout& layout, const std::vector<CChoice>& choices)
    : wxDialog(parent, layout.dialogId, layout.title), m_previousHelpTopic(GetHelpTopic())
{
    SetHelpTopic(layout.helpTopic);
    auto* box = new wxStaticBox(this, layout.groupId, layout.group);
    auto* group = new wxStaticBoxSizer(box, wxVERTICAL);
    for (size_t i = 0; i < choices.size(); ++i) {
        auto* button = new wxRadioButton(box, choices[i].id, choices[i].text, wxDefaultPosition, wxDefaultSize,
                                         i == 0 ? wxRB_GROUP : 0);
        group->Add(button, 0, wxALL, 4);
        if (choices[i].shown != EShown::Shown)
            button->Disable();
        if (choices[i].shown == EShown::Hidden)
            group->Hide(button);
        m_buttons.push_back(button);
    }

    auto* buttons = NewOkCancelRow(this, {.okId = IDC_OK,
                                          .helpId = IDC_HELP,
                                          .okText = layout.mnemonics ? "&OK" : "OK",
                                          .cancelText = layout.mnemonics ? "&Cancel" : "Cancel"});
    SetAffirmativeId(IDC_OK);
    const int topic = layout.helpTopic;
    FindWindow(IDC_HELP)->Bind(wxEVT_BUTTON, [topic](wxCommandEvent&) {
        SetHelpTopic(topic);
        ShowHelpTopic();
    });

    auto* all = new wxBoxSizer(wxVERTICAL);
    all->Add(group, 0, wxALL | wxEXPAND, 10);
    all->Add(buttons, 0, wxLEFT | wxRIGHT | wxBOTTOM | wxALIGN_RIGHT, 6);
    SetSizerAndFit(all);
    CentreOnParent();
}

CRadioChoiceDlg::~CRadioChoiceDlg()
{
    if (m_previousHelpTopic)
        SetHelpTopic(m_previousHelpTopic);
}
