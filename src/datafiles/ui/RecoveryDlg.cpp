/*
 * Shows the name of an unreadable file with the files it could be restored from, and ends with the
 * id of the chosen button. The constructor builds the controls and binds the events, DoModal runs
 * the modal loop, and OnButton turns a click into the result. For Restore, the chosen path is
 * stored before the loop ends, so the caller reads it after DoModal returns.
 */
#include "datafiles/ui/RecoveryDlg.h"

#include <wx/button.h>
#include <wx/datetime.h>
#include <wx/listctrl.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "foundation/AppUtil.h"
#include "platform/ui/WxText.h"

namespace {

// User-interface thread only.
std::function<void(CRecoveryDlg&)> g_showHook;

} // namespace

CRecoveryDlg::CRecoveryDlg(wxWindow* parent, const std::string& path, std::vector<CRecoverySource> sources)
    : wxDialog(parent, IDD, "File read error", wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      m_sources(std::move(sources))
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(new wxStaticText(this, wxID_ANY, "Unable to read the following file:"), 0, wxALL, 8);
    top->Add(new wxStaticText(this, wxID_ANY, CodePageToWx(path)), 0, wxLEFT | wxRIGHT, 16);
    top->Add(new wxStaticText(this, wxID_ANY,
                              "You can restore the file from the sources listed below, or create new file with the same name."),
             0, wxALL, 8);
    m_list = new wxListCtrl(this, IDC_SOURCES, wxDefaultPosition, wxSize(520, 140), wxLC_REPORT | wxLC_SINGLE_SEL);
    m_list->AppendColumn("File", wxLIST_FORMAT_LEFT, 340);
    m_list->AppendColumn("Modified", wxLIST_FORMAT_LEFT, 170);
    // Rows go in the order of m_sources, so OnButton can use a row number as an index into it.
    for (size_t i = 0; i < m_sources.size(); ++i) {
        const CRecoverySource& source = m_sources[i];
        const long row = m_list->InsertItem(static_cast<long>(i), CodePageToWx(source.path));
        // A modified time of 0 leaves the cell blank instead of showing a date in 1970.
        const wxString when = source.modified ? wxDateTime(static_cast<time_t>(source.modified)).Format("%x %X") : wxString();
        m_list->SetItem(row, 1, when);
    }
    // The first source is preselected, so Restore is usable at once; with no sources, the
    // UpdateRestore call below disables it.
    if (!m_sources.empty())
        m_list->SetItemState(0, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
    top->Add(m_list, 1, wxEXPAND | wxLEFT | wxRIGHT, 8);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(new wxButton(this, IDC_RESTORE, "Restore"), 0, wxALL, 4);
    buttons->Add(new wxButton(this, IDC_CREATE_NEW, "Create new"), 0, wxALL, 4);
    buttons->Add(new wxButton(this, IDC_CANCEL, "Cancel"), 0, wxALL, 4);
    buttons->Add(new wxButton(this, IDC_HELP, "Help"), 0, wxALL, 4);
    top->Add(buttons, 0, wxALIGN_RIGHT | wxALL, 4);
    SetSizerAndFit(top);
    for (int id : {IDC_RESTORE, IDC_CREATE_NEW, IDC_CANCEL, IDC_HELP})
        Bind(wxEVT_BUTTON, &CRecoveryDlg::OnButton, this, id);
    m_list->Bind(wxEVT_LIST_ITEM_SELECTED, [this](wxListEvent&) { UpdateRestore(); });
    m_list->Bind(wxEVT_LIST_ITEM_DESELECTED, [this](wxListEvent&) { UpdateRestore(); });
    // IDC_CANCEL is 2, not wxID_CANCEL, so wxDialog's own Escape handling would not find this
    // Cancel button. Other keys are skipped on to the controls.
    Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& event) {
        if (event.GetKeyCode() == WXK_ESCAPE)
            EndModal(IDC_CANCEL);
        else
            event.Skip();
    });
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) { EndModal(IDC_CANCEL); });
    UpdateRestore();
    CentreOnParent();
}

void CRecoveryDlg::SetShowHook(std::function<void(CRecoveryDlg&)> hook) { g_showHook = std::move(hook); }

void CRecoveryDlg::UpdateRestore()
{
    FindWindow(IDC_RESTORE)->Enable(m_list->GetSelectedItemCount() == 1);
}

int CRecoveryDlg::DoModal()
{
    // CallAfter queues the hook, which then runs inside the loop ShowModal starts. It is tested
    // again there because it may have been cleared in between.
    if (g_showHook)
        CallAfter([this] {
            if (g_showHook)
                g_showHook(*this);
        });
    return ShowModal();
}

// Sends the click through the button's own handlers, as a user's click would go. False means the
// button is missing or disabled; true does not mean the dialog closed, as Help leaves it open.
bool CRecoveryDlg::PressButton(int id)
{
    wxWindow* button = FindWindow(id);
    if (!button || !button->IsEnabled())
        return false;
    wxCommandEvent click(wxEVT_BUTTON, id);
    click.SetEventObject(button);
    button->GetEventHandler()->ProcessEvent(click);
    return true;
}

void CRecoveryDlg::OnButton(wxCommandEvent& event)
{
    switch (event.GetId()) {
    case IDC_RESTORE: {
        const long row = m_list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
        // Without a valid row the dialog stays open, so IDC_RESTORE is returned only with m_chosen
        // set.
        if (row < 0 || static_cast<size_t>(row) >= m_sources.size())
            return;
        m_chosen = m_sources[row].path;
        EndModal(IDC_RESTORE);
        break;
    }
    case IDC_HELP:
        // Help is not reachable from here yet: the dialog stays open.
        TraceOut("Help topic for File read error asked for\n");
        break;
    // Create new and Cancel return their own button ids as the result.
    default:
        EndModal(event.GetId());
        break;
    }
}
