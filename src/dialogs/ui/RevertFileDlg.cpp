/*
 * Shows the candidate files in a report list and hands back the index of the chosen one; the
 * reverting itself is left to the caller. The dialog works on its own copy of the lines, and a row
 * number is at the same time an index into them. The OK button and activating a row both end in
 * OnOk.
 */
#include "dialogs/ui/RevertFileDlg.h"

#include <wx/artprov.h>
#include <wx/button.h>
#include <wx/listctrl.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>

#include "app/ui/AppWindowUtil.h"
#include "foundation/HelpTopic.h"
#include "foundation/ui/dMessage.h"
#include "platform/ui/WxDialogButtons.h"
#include "platform/ui/WxText.h"

dlgRevertFile::dlgRevertFile(wxWindow* parent, const std::vector<CRevertLine>& lines)
    : wxDialog(parent, IDD, "Revert file", wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      m_lines(lines)
{
    SetHelpTopic(HelpTopic);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    auto* top = new wxBoxSizer(wxHORIZONTAL);
    wxBitmap question;
    LoadSystemIcon(32514, question);
    top->Add(new wxStaticBitmap(this, IDC_ICON, question), 0, wxALL, 8);
    auto* texts = new wxBoxSizer(wxVERTICAL);
    texts->Add(new wxStaticText(this, wxID_ANY, "Which file would you like to revert to ..."), 0, wxBOTTOM, 6);
    texts->Add(new wxStaticText(this, wxID_ANY, "WARNING: This operation cannot be undone!"));
    top->Add(texts, 1, wxALIGN_CENTER_VERTICAL | wxALL, 8);
    sizer->Add(top, 0, wxEXPAND);
    m_list = new wxListCtrl(this, IDC_LIST, wxDefaultPosition, wxSize(560, 160),
                            wxLC_REPORT | wxLC_SINGLE_SEL | wxLC_HRULES | wxLC_VRULES);
    sizer->Add(m_list, 1, wxEXPAND | wxLEFT | wxRIGHT, 8);
    sizer->Add(NewOkCancelRow(this, COkCancelRow{.helpId = IDC_HELP, .okText = "&OK", .cancelText = "&Cancel"}), 0,
               wxALIGN_RIGHT | wxALL, 8);
    SetSizerAndFit(sizer);

    // Measured after the fit, when the list has its real size. A client width of 560 gives columns
    // of 280, 140 and 140.
    const int quarter = m_list->GetClientSize().x / 4;
    m_list->AppendColumn("File", wxLIST_FORMAT_LEFT, quarter * 2);
    m_list->AppendColumn("Size", wxLIST_FORMAT_LEFT, quarter);
    m_list->AppendColumn("Date", wxLIST_FORMAT_LEFT, quarter);
    // Rows are inserted in the order of the lines and never sorted. Sorting the list would break
    // the use of the row number as the result.
    for (size_t i = 0; i < m_lines.size(); ++i) {
        const long row = m_list->InsertItem(long(i), CodePageToWx(m_lines[i].path));
        m_list->SetItem(row, 1, CodePageToWx(RevertSizeText(m_lines[i])));
        m_list->SetItem(row, 2, CodePageToWx(RevertDateText(m_lines[i])));
    }
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnOk(); }, wxID_OK);
    m_list->Bind(wxEVT_LIST_ITEM_ACTIVATED, [this](wxListEvent&) { OnOk(); });
    // The topic is set again on each click, in case something changed it after the constructor.
    Bind(wxEVT_BUTTON, [](wxCommandEvent&) {
        SetHelpTopic(HelpTopic);
        ShowHelpTopic();
    }, IDC_HELP);
    CentreOnParent();
}

// Without a selected row the dialog stays open and m_choice keeps -1. This works because the OK
// binding does not skip the event to the default handling.
void dlgRevertFile::OnOk()
{
    const long selected = m_list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
    if (selected < 0)
        return;
    m_choice = int(selected);
    EndModal(wxID_OK);
}

int ChooseRevertFileLine(const std::vector<CRevertLine>& lines)
{
    dlgRevertFile dialog(DialogParentWindow(), lines);
    return dialog.ShowModal() == wxID_OK ? dialog.GetChoice() : -1;
}
