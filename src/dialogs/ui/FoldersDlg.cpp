#include "dialogs/ui/FoldersDlg.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/listbox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include <algorithm>
#include <mutex>

#include "dialogs/ui/NewFolderDlg.h"
#include "foundation/AppUtil.h"
#include "foundation/FoundationHost.h"
#include "foundation/HelpTopic.h"
#include "foundation/Messages.h"
#include "platform/ui/WxText.h"
#include "selector/SelectorHost.h"
#include "selector/SmartFolders.h"
#include "selector/ui/FolderPane.h"
#include "platform/ui/WxDialogButtons.h"

namespace {

using CListLock = std::lock_guard<std::recursive_mutex>;

struct CChooserRow
{
    int command;
    const char* prompt;
};

constexpr CChooserRow kChooserRows[] = {
    {806, "which you want to delete"},
    {808, "which you want to look for next item"},
    {811, "which you want to show"},
    {61508, "which you want to clear"},
    {61557, "which you want to edit"},
    {61693, "which you want to add all currently filtered items to"},
    {61705, "which you want to add new item(s) to"},
    {61706, "which you want to remove item(s) from"},
};

void ShowHelp(int topic)
{
    SetHelpTopic(topic);
    ShowHelpTopic();
}

void RepaintPane()
{
    if (CFolderPane* pane = GetFolderPane()) pane->RecountAndRefresh();
}

} // namespace

// ---- CdFolders -----------------------------------------------------------------------------------

const char* CdFolders::PromptOf(int command)
{
    for (const CChooserRow& row : kChooserRows)
        if (row.command == command) return row.prompt;
    return nullptr;
}

CdFolders::CdFolders(wxWindow* parent, CFolderPane& pane, int command)
    : wxDialog(parent, IDD, "Folders"), m_pane(pane), m_command(command)
{
    const char* prompt = PromptOf(command);
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(new wxStaticText(this, IDC_PROMPT, wxString("Choose Folder ") + (prompt ? prompt : "")), 0,
                wxLEFT | wxRIGHT | wxTOP, 10);
    m_list = new wxListBox(this, IDC_LIST, wxDefaultPosition, wxSize(280, 180));
    {
        CListLock lock(theFolderListLock);
        for (std::size_t i = 0; i < theFolderList.size(); ++i) {
            std::string line = theFolderList[i]->m_strName;
            if (pane.IsFolderEmpty(int(i))) line += " (empty)";
            m_list->Append(CodePageToWx(line));
        }
    }
    if (pane.GetCurrentFolder() >= 0 && pane.GetCurrentFolder() < int(m_list->GetCount()))
        m_list->SetSelection(pane.GetCurrentFolder());
    column->Add(m_list, 1, wxEXPAND | wxALL, 10);
    column->Add(NewOkCancelRow(this, {.okId = IDC_OK, .helpId = IDC_HELP, .okText = "O&K"}), 0, wxALL | wxALIGN_RIGHT, 6);
    m_ok = static_cast<wxButton*>(FindWindow(IDC_OK));
    SetSizerAndFit(column);
    m_list->SetFocus();
    m_list->Bind(wxEVT_LISTBOX, [this](wxCommandEvent&) { UpdateOk(); });
    m_list->Bind(wxEVT_LISTBOX_DCLICK, [this](wxCommandEvent&) { OnOk(); });
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnOk(); }, IDC_OK);
    Bind(wxEVT_BUTTON, [](wxCommandEvent&) { ShowHelp(kHelpTopic); }, IDC_HELP);
    UpdateOk();
    CentreOnParent();
}

void CdFolders::UpdateOk() { m_ok->Enable(m_list->GetSelection() != wxNOT_FOUND); }

void CdFolders::OnOk()
{
    const int index = m_list->GetSelection();
    if (index == wxNOT_FOUND || index >= int(theFolderList.size())) return;
    m_pane.SetCurrentFolder(index);
    bool close = true;
    switch (m_command) {
    case 806: close = m_pane.DeleteFolderAsked(index); break;
    case 811: close = m_pane.ShowFolderAsked(index); break;
    case 61508: close = m_pane.ClearFolderAsked(index); break;
    case 61705: m_pane.ToggleItems(index, 1); break;
    case 61706: m_pane.ToggleItems(index, 0); break;
    default: m_pane.RunCommand(m_command); break;
    }
    if (close) EndModal(IDC_OK);
}

// ---- CdfUpdate -----------------------------------------------------------------------------------

CdfUpdate::CdfUpdate(wxWindow* parent, const std::string& names) : wxDialog(parent, IDD, "Update Folders")
{
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    m_list = new wxListBox(this, IDC_LIST, wxDefaultPosition, wxSize(260, 220), 0, nullptr, wxLB_EXTENDED);
    row->Add(m_list, 1, wxEXPAND | wxALL, 10);
    auto* side = new wxBoxSizer(wxVERTICAL);
    const auto addButton = [&](int id, const char* text) {
        side->Add(new wxButton(this, id, text), 0, wxEXPAND | wxBOTTOM, 4);
    };
    addButton(IDC_SELECT_ALL, "&Select All");
    addButton(IDC_REMOVE, "&Remove from List");
    addButton(IDC_ADD, "&Add to Pane");
    addButton(IDC_MOVE_RIGHT, "&Move Right");
    addButton(IDC_MOVE_LEFT, "Move &Left");
    side->AddStretchSpacer();
    addButton(wxID_CANCEL, "&Close");
    addButton(IDC_HELP, "&Help");
    row->Add(side, 0, wxEXPAND | wxTOP | wxRIGHT | wxBOTTOM, 10);
    SetSizerAndFit(row);
    SetEscapeId(wxID_CANCEL);

    std::size_t at = 0;
    while (at <= names.size()) {
        std::size_t end = names.find('\x01', at);
        if (end == std::string::npos) end = names.size();
        const std::string name = names.substr(at, end - at);
        if (!name.empty()) {
            const int line = m_list->Append(CodePageToWx(name));
            if (FindFolderByName(name) >= 0) m_list->SetSelection(line);
        }
        at = end + 1;
    }
    m_list->Bind(wxEVT_LISTBOX, [this](wxCommandEvent&) { UpdateButtons(); });
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { SelectAll(); }, IDC_SELECT_ALL);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { RemoveFromList(false); }, IDC_REMOVE);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { AddToPane(); }, IDC_ADD);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { MoveSelected(1); }, IDC_MOVE_RIGHT);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { MoveSelected(-1); }, IDC_MOVE_LEFT);
    Bind(wxEVT_BUTTON, [](wxCommandEvent&) { ShowHelp(kHelpTopic); }, IDC_HELP);
    UpdateButtons();
    CentreOnParent();
}

void CdfUpdate::UpdateButtons()
{
    const int count = int(m_list->GetCount());
    wxArrayInt selected;
    m_list->GetSelections(selected);
    const bool any = !selected.empty();
    FindWindow(IDC_SELECT_ALL)->Enable(count > 0);
    FindWindow(IDC_REMOVE)->Enable(any);
    FindWindow(IDC_ADD)->Enable(any);
    wxWindow* right = FindWindow(IDC_MOVE_RIGHT);
    wxWindow* left = FindWindow(IDC_MOVE_LEFT);
    const bool keepFocus = (right->HasFocus() || left->HasFocus());
    right->Enable(any && count >= 2 && !m_list->IsSelected(count - 1));
    left->Enable(any && count >= 2 && !m_list->IsSelected(0));
    if (keepFocus && !wxWindow::FindFocus()) m_list->SetFocus();
}

void CdfUpdate::SelectAll()
{
    LogUserAction("Folder update dialog - select all");
    for (unsigned i = 0; i < m_list->GetCount(); ++i) m_list->SetSelection(int(i));
    UpdateButtons();
}

void CdfUpdate::RemoveFromList(bool confirmed)
{
    if (m_list->GetCount() == 0) return;
    if (!confirmed &&
        SafeMessageBox("Removing folder information from shared files will result in\nloss of folder information for "
                       "all users of the shared file",
                       Msg::IconQuestion | Msg::OkCancel) != Msg::IdOk)
        return;
    for (int i = 0; i < int(m_list->GetCount());) {
        if (!m_list->IsSelected(i)) {
            ++i;
            continue;
        }
        DeleteFolderByName(WxToCodePage(m_list->GetString(unsigned(i))), true);
        m_list->Delete(unsigned(i));
    }
    RepaintPane();
    UpdateButtons();
    m_list->SetFocus();
}

void CdfUpdate::AddToPane()
{
    int position = 0;
    bool added = false, present = false;
    for (unsigned i = 0; i < m_list->GetCount(); ++i) {
        if (!m_list->IsSelected(int(i))) continue;
        const std::string name = WxToCodePage(m_list->GetString(i));
        CListLock lock(theFolderListLock);
        const int count = int(theFolderList.size());
        const int at = std::min(position, count);
        const int index = FindFolderByName(name);
        if (index < 0) {
            AddFolderByName(name, at);
            added = true;
        } else {
            present = true;
            // MoveFolder takes the gap before the folder that is to follow.
            MoveFolder(index, index < at ? at + 1 : at);
        }
        ++position;
    }
    RepaintPane();
    if (present)
        SafeMessageBox(added ? "There are Folders which are already on the Folder Pane. They will not be added."
                             : "Selected Folders are already on the Folder Pane. No Folders were added!",
                       Msg::IconInformation);
}

void CdfUpdate::MoveSelected(int step)
{
    const int count = int(m_list->GetCount());
    const auto swapLines = [&](int a, int b) {
        const wxString first = m_list->GetString(unsigned(a)), second = m_list->GetString(unsigned(b));
        const bool firstSelected = m_list->IsSelected(a), secondSelected = m_list->IsSelected(b);
        m_list->SetString(unsigned(a), second);
        m_list->SetString(unsigned(b), first);
        if (secondSelected) m_list->SetSelection(a); else m_list->Deselect(a);
        if (firstSelected) m_list->SetSelection(b); else m_list->Deselect(b);
        CListLock lock(theFolderListLock);
        const int x = FindFolderByName(WxToCodePage(first)), y = FindFolderByName(WxToCodePage(second));
        if (x >= 0 && y >= 0) std::swap(theFolderList[std::size_t(x)], theFolderList[std::size_t(y)]);
    };
    if (step > 0) {
        if (count < 2 || m_list->IsSelected(count - 1)) return;
        for (int i = count - 2; i >= 0; --i)
            if (m_list->IsSelected(i)) swapLines(i, i + 1);
    } else {
        if (count < 2 || m_list->IsSelected(0)) return;
        for (int i = 1; i < count; ++i)
            if (m_list->IsSelected(i)) swapLines(i, i - 1);
    }
    RepaintPane();
    UpdateButtons();
}

// ---- The selector's dialogs ----------------------------------------------------------------------

namespace {

class CWxSmartFolderDialogs : public ISmartFolderDialogs
{
public:
    bool EditFolder(wxWindow* parent, CFolderData& folder, bool isNew) override
    {
        return EditFolderDialog(parent ? parent : wxTheApp->GetTopWindow(), folder, isNew);
    }
    void ChooseFolder(wxWindow* parent, int command) override
    {
        CFolderPane* pane = GetFolderPane();
        if (!pane || !CdFolders::PromptOf(command)) {
            ReportAssertFailure(__FILE__, __LINE__);
            return;
        }
        CdFolders dialog(parent, *pane, command);
        dialog.ShowModal();
    }
    void UpdateFolders(wxWindow* parent, const std::string& names) override
    {
        CdfUpdate dialog(parent, names);
        dialog.ShowModal();
    }
};

} // namespace

void InstallSmartFolderDialogs()
{
    static CWxSmartFolderDialogs dialogs;
    SelectorHost().folderDialogs.Install(&dialogs);
}
