/*
 * Shows the texts of one sync record in a modal dialog with read-only edits, and ties that dialog
 * to a main window command. The constructor builds the controls empty; ShowModal has Fill load
 * them just before the dialog runs, so SetSyncItem must be called first. One table of ids and
 * labels drives both the building and the filling of the edits.
 */
#include "dialogs/ui/SyncItemInfoDlg.h"

#include <wx/button.h>
#include <wx/listctrl.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <iterator>

#include "app/ui/MainFRM.h"
#include "dialogs/SyncItemInfo.h"
#include "elements/ElemData.h"
#include "foundation/AppUtil.h"
#include "foundation/CommandIds.h"
#include "foundation/FoundationHost.h"
#include "foundation/HelpTopic.h"
#include "foundation/Messages.h"
#include "platform/ui/WxText.h"

namespace {

// Fill pairs entry i here with entry i of its values array, so a row added or moved here needs the
// same change there; a row without a value would read past that array.
constexpr struct {
    int id;
    const char* label;
} kFields[] = {
    {CDlg_SyncItemInfo::IDC_SYNC_BASE_ID, "Sync Base ID:"},  {CDlg_SyncItemInfo::IDC_ID, "ID:"},
    {CDlg_SyncItemInfo::IDC_MOD_COUNTER, "ModCounter:"},     {CDlg_SyncItemInfo::IDC_MOVE_COUNTER, "MoveCounter:"},
    {CDlg_SyncItemInfo::IDC_AMBIGUOUS_DEL, "Ambiguous Del:"}, {CDlg_SyncItemInfo::IDC_AMBIGUOUS_MOD, "Ambiguous Mod:"},
    {CDlg_SyncItemInfo::IDC_AMBIGUOUS_MOVE, "Ambiguous Move:"},
};

} // namespace

CDlg_SyncItemInfo::CDlg_SyncItemInfo(wxWindow* parent) : wxDialog(parent, IDD, "Sync Item Info")
{
    auto* column = new wxBoxSizer(wxVERTICAL);
    auto* grid = new wxFlexGridSizer(2, 6, 10);
    for (const auto& field : kFields) {
        grid->Add(new wxStaticText(this, wxID_ANY, field.label), 0, wxALIGN_CENTER_VERTICAL);
        grid->Add(new wxTextCtrl(this, field.id, wxEmptyString, wxDefaultPosition, wxSize(140, -1), wxTE_READONLY));
    }
    column->Add(grid, 0, wxALL, 10);
    column->Add(new wxStaticText(this, IDC_HISTORY_LABEL, "Sync history"), 0, wxLEFT | wxRIGHT, 10);
    m_history = new wxListCtrl(this, IDC_HISTORY, wxDefaultPosition, wxSize(260, 120), wxLC_REPORT | wxBORDER_SUNKEN);
    column->Add(m_history, 1, wxALL | wxEXPAND, 10);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    auto* ok = new wxButton(this, wxID_OK, "&OK");
    buttons->Add(ok, 0, wxALL, 5);
    buttons->Add(new wxButton(this, wxID_HELP, "&Help"), 0, wxALL, 5);
    column->Add(buttons, 0, wxALL | wxALIGN_RIGHT, 5);
    SetSizerAndFit(column);
    ok->SetDefault();
    // The topic is set at the press, not at the opening, so help opened from here shows this
    // dialog's page whatever was set before.
    Bind(wxEVT_BUTTON, [](wxCommandEvent&) {
        SetHelpTopic(kHelpTopic);
        ShowHelpTopic();
    }, wxID_HELP);
    CentreOnParent();
}

// The record arrives after construction, so filling waits until here. Without a record the caller
// gets the same answer as for a cancel.
int CDlg_SyncItemInfo::ShowModal()
{
    if (!m_record) {
        ASSERT_FAILED();
        return wxID_CANCEL;
    }
    Fill();
    return wxDialog::ShowModal();
}

void CDlg_SyncItemInfo::Fill()
{
    const CSyncItemInfoTexts texts = SyncItemInfoTexts(*m_record);
    // These point into texts, which must stay alive until the loop is done.
    const std::string* values[] = {&texts.syncBaseId,   &texts.id,           &texts.modCounter,   &texts.moveCounter,
                                   &texts.ambiguousDel, &texts.ambiguousMod, &texts.ambiguousMove};
    for (size_t i = 0; i < std::size(kFields); ++i)
        if (auto* edit = dynamic_cast<wxTextCtrl*>(FindWindow(kFields[i].id)))
            edit->ChangeValue(CodePageToWx(*values[i]));
    // ClearAll drops the columns as well as the rows, so filling again does not add a second pair
    // of columns.
    m_history->ClearAll();
    // A client width of 257 gives two columns of 128; the lower limit of 1 keeps the width
    // positive for a list that has no size yet.
    const int half = std::max(m_history->GetClientSize().x / 2, 1);
    m_history->AppendColumn("Base ID", wxLIST_FORMAT_LEFT, half);
    m_history->AppendColumn("Base mod-counter", wxLIST_FORMAT_LEFT, half);
    for (const auto& [base, counter] : texts.history) {
        const long row = m_history->InsertItem(m_history->GetItemCount(), CodePageToWx(base));
        m_history->SetItem(row, 1, CodePageToWx(counter));
    }
    m_history->Show(texts.showHistory);
    m_history->Enable(texts.showHistory);
    FindWindow(IDC_HISTORY_LABEL)->Show(texts.showHistory);
    // Hidden windows take no room in a sizer, so the layout is redone after the history is shown
    // or hidden.
    Layout();
}

void InstallSyncItemInfoCommand(CMainFrame& frame)
{
    // The handler keeps a reference to the frame, which must outlive it.
    frame.SetCommandHandler(ID_SYNC_ITEM_INFO, [&frame] {
        const CSyncItem* record = FindSyncRecord(CElementData::CurrentElement);
        if (!record) {
            FoundationHost().messages.Get().ShowMessage("Selected element does not have SyncItem.", Msg::IconInformation);
            return;
        }
        CDlg_SyncItemInfo dialog(&frame);
        dialog.SetSyncItem(record);
        dialog.ShowModal();
    });
}
