/*
 * Shows the recipients of a request in a two-column list and turns the selected rows into the
 * chosen paths. The constructor copies the recipients into m_lines and adds a row for each in the
 * same order, so a row number doubles as an index into m_lines. OK is enabled only while something
 * is selected, and ChooseRecipientsInDialog reads the answer after the modal loop ends.
 */
#include "commands/ui/SendToFileWx.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/listctrl.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "platform/ui/WxText.h"

CFileWriteMoveDialog::CFileWriteMoveDialog(wxWindow* parent, const CSendToFileRequest& request)
    : wxDialog(parent, IDD, "Send to File"), m_lines(request.recipients)
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(new wxStaticText(this, wxID_ANY, "&Select recipients:"), 0, wxLEFT | wxRIGHT | wxTOP, 8);
    m_list = new wxListCtrl(this, IDC_RECIPIENTS, wxDefaultPosition, wxSize(440, 180), wxLC_REPORT | wxBORDER_SUNKEN);
    // The columns share the width left beside a vertical scroll bar: with a 16-pixel bar, (440 -
    // 16) / 2 = 212 each.
    const int half = (440 - wxSystemSettings::GetMetric(wxSYS_VSCROLL_X)) / 2;
    m_list->AppendColumn("Recipient", wxLIST_FORMAT_LEFT, half);
    m_list->AppendColumn("File Path", wxLIST_FORMAT_LEFT, half);
    for (const CSendRecipient& line : m_lines) {
        const long row = m_list->InsertItem(m_list->GetItemCount(), CodePageToWx(line.recipient));
        m_list->SetItem(row, 1, wxString(line.path.c_str(), *wxConvFileName));
    }
    top->Add(m_list, 1, wxEXPAND | wxALL, 8);
    m_leaveCopy = new wxCheckBox(this, IDC_LEAVE_COPY, "&Leave copy in Selector");
    m_leaveCopy->SetValue(request.leaveCopy);
    top->Add(m_leaveCopy, 0, wxLEFT | wxRIGHT, 8);
    top->Add(new wxStaticText(this, wxID_ANY,
                              "To add a new file to this list check \"Allow Sending to File\" in file properties"),
             0, wxALL, 8);
    auto* buttons = new wxStdDialogButtonSizer;
    m_ok = new wxButton(this, wxID_OK, "&OK");
    buttons->AddButton(m_ok);
    buttons->AddButton(new wxButton(this, wxID_CANCEL, "&Cancel"));
    buttons->AddButton(new wxButton(this, wxID_HELP, "&Help"));
    buttons->Realize();
    top->Add(buttons, 0, wxEXPAND | wxALL, 8);
    SetSizerAndFit(top);

    // The first row is selected before the handlers are bound, so UpdateOk is called by hand below
    // to bring the button in step; with an empty list OK stays disabled.
    if (m_list->GetItemCount() > 0) {
        m_list->SetItemState(0, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                             wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
        m_list->SetFocus();
    }
    m_list->Bind(wxEVT_LIST_ITEM_SELECTED, [this](wxListEvent&) { UpdateOk(); });
    m_list->Bind(wxEVT_LIST_ITEM_DESELECTED, [this](wxListEvent&) { UpdateOk(); });
    m_list->Bind(wxEVT_LIST_ITEM_ACTIVATED, [this](wxListEvent& event) { OnActivated(event.GetIndex()); });
    UpdateOk();
    CentreOnParent();
}

void CFileWriteMoveDialog::UpdateOk() { m_ok->Enable(m_list->GetSelectedItemCount() > 0); }

// A double-click chooses that one line at once.
void CFileWriteMoveDialog::OnActivated(long line)
{
    if (line < 0 || line >= long(m_lines.size()))
        return;
    m_activated = line;
    EndModal(wxID_OK);
}

// An activated row outranks the selection: with rows 0 and 2 selected and row 2 double-clicked,
// chosen gets the path of row 2 alone. m_activated is -1 until then.
void CFileWriteMoveDialog::GetAnswer(CSendToFileRequest& request) const
{
    request.leaveCopy = m_leaveCopy->GetValue();
    request.chosen.clear();
    if (m_activated >= 0) {
        request.chosen.push_back(m_lines[std::size_t(m_activated)].path);
        return;
    }
    for (long row = m_list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED); row >= 0;
         row = m_list->GetNextItem(row, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED))
        if (row < long(m_lines.size()))
            request.chosen.push_back(m_lines[std::size_t(row)].path);
}

bool ChooseRecipientsInDialog(CSendToFileRequest& request)
{
    CFileWriteMoveDialog dialog(wxTheApp ? wxTheApp->GetTopWindow() : nullptr, request);
    if (dialog.ShowModal() != wxID_OK)
        return false;
    dialog.GetAnswer(request);
    // OK without a path counts as a cancel, though leaveCopy has been written to request by then.
    return !request.chosen.empty();
}
