#include "dialogs/ui/ColumnModeSelectDlg.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbox.h>

#include <cstdio>

#include "foundation/HelpTopic.h"
#include "platform/ui/WxText.h"

CColumnModeSelectDlg::CColumnModeSelectDlg(const std::string& title, const std::string& group,
                                           const std::string& firstChoice, int selectedCount, bool cellHidden,
                                           int links, wxWindow* parent)
    : wxDialog(parent, IDD, title.empty() ? wxString("Choose data to delete") : CodePageToWx(title)),
      m_previousHelpTopic(GetHelpTopic())
{
    SetHelpTopic(kHelpTopic);
    if (links > 0)
        m_choice = 3;

    std::string itemText = firstChoice;
    std::string cellText = "C&ell";
    if (selectedCount > 0) {
        char prefix[32];
        std::snprintf(prefix, sizeof prefix, "%d selected ", selectedCount);
        itemText = std::string(prefix) + "&items";
        cellText = std::string(prefix) + "C&ells";
    }
    // An empty first choice would leave a button without a text: the resource's stays.
    if (itemText.empty())
        itemText = "&Item";
    std::string linkText = "&Link only";
    if (links > 1) {
        char text[32];
        std::snprintf(text, sizeof text, "%d links", links);
        linkText = text;
    }

    auto* box = new wxStaticBox(this, IDC_GROUP, group.empty() ? wxString(" Delete ") : CodePageToWx(group));
    auto* choices = new wxStaticBoxSizer(box, wxVERTICAL);
    const int ids[4] = {IDC_ITEM, IDC_COLUMN, IDC_CELL, IDC_LINK};
    const std::string texts[4] = {itemText, "C&olumn", cellText, linkText};
    for (int i = 0; i < 4; ++i) {
        m_buttons[i] = new wxRadioButton(box, ids[i], CodePageToWx(texts[i]), wxDefaultPosition, wxDefaultSize,
                                         i == 0 ? wxRB_GROUP : 0);
        choices->Add(m_buttons[i], 0, wxALL, 4);
    }
    // Hidden choices leave the group; the links choice moves up into the cell's place and the
    // dialog shrinks to what is left.
    if (cellHidden) {
        m_buttons[2]->Disable();
        choices->Hide(m_buttons[2]);
    }
    if (links <= 0) {
        m_buttons[3]->Disable();
        choices->Hide(m_buttons[3]);
    }

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    auto* ok = new wxButton(this, IDC_OK, "OK");
    ok->SetDefault();
    SetAffirmativeId(IDC_OK);
    buttons->Add(ok, 0, wxRIGHT, 6);
    buttons->Add(new wxButton(this, wxID_CANCEL, "Cancel"), 0, wxRIGHT, 6);
    auto* help = new wxButton(this, IDC_HELP, "&Help");
    help->Bind(wxEVT_BUTTON, [](wxCommandEvent&) {
        SetHelpTopic(kHelpTopic);
        ShowHelpTopic();
    });
    buttons->Add(help);

    auto* all = new wxBoxSizer(wxVERTICAL);
    all->Add(choices, 0, wxALL | wxEXPAND, 10);
    all->Add(buttons, 0, wxLEFT | wxRIGHT | wxBOTTOM | wxALIGN_RIGHT, 10);
    SetSizerAndFit(all);
    CentreOnParent();
}

CColumnModeSelectDlg::~CColumnModeSelectDlg()
{
    if (m_previousHelpTopic)
        SetHelpTopic(m_previousHelpTopic);
}

bool CColumnModeSelectDlg::TransferDataToWindow()
{
    // A choice whose button is hidden falls back to the items.
    const int choice = m_choice >= 0 && m_choice < 4 && m_buttons[m_choice]->IsEnabled() ? m_choice : 0;
    m_buttons[choice]->SetValue(true);
    return true;
}

bool CColumnModeSelectDlg::TransferDataFromWindow()
{
    for (int i = 0; i < 4; ++i)
        if (m_buttons[i]->IsEnabled() && m_buttons[i]->GetValue())
            m_choice = i;
    return true;
}

int ShowColumnModeSelectDialog(const CColumnModeRequest& request)
{
    CColumnModeSelectDlg dialog(request.title, request.group, request.typeName,
                                request.several ? request.selectedCount : 0, request.hideCell, request.links,
                                wxTheApp ? wxTheApp->GetTopWindow() : nullptr);
    return dialog.ShowModal() == CColumnModeSelectDlg::IDC_OK ? dialog.m_choice : -1;
}
