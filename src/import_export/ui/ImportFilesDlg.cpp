/*
 * Finds files by folder and mask in the background and lists them for selection while the dialog
 * stays usable. Changing the tree, the mask or the subfolder box starts a new search, and a timer
 * moves the paths found so far into the list. The settings object carries folder, masks and the
 * subfolder choice. m_listedFolder records the folder the current list belongs to, since list
 * texts are relative to it and OK needs it to build full paths.
 */
#include "import_export/ui/ImportFilesDlg.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/listbox.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

#include "foundation/UtilFiles.h"
#include "import_export/ui/TreeFileCtrl.h"
#include "platform/ui/WxText.h"

namespace {

// Carries the end of a search to the dialog's own event handling, so the controls are not touched
// from the search's callback.
wxDEFINE_EVENT(EVT_SEARCH_ENDED, wxThreadEvent);

} // namespace

// The settings are held by reference and changed as the user works, so they must outlive the
// dialog.
CImportFilesDlg::CImportFilesDlg(wxWindow* parent, CImportDlgSettings& settings)
    : wxDialog(parent, IDD, "Import Files", wxDefaultPosition, wxDefaultSize,
               wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxRESIZE_BORDER),
      m_settings(settings), m_timer(this, 1)
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    auto* searchGroup = new wxStaticBoxSizer(wxHORIZONTAL, this);
    searchGroup->GetStaticBox()->SetId(493);
    m_tree = new CImportTreeCtrl(searchGroup->GetStaticBox(), IDC_TREE, wxDefaultPosition,
                                 wxSize(-1, ConvertDialogToPixels(wxSize(0, 90)).y));
    searchGroup->Add(m_tree, 1, wxEXPAND | wxALL, 4);
    auto* right = new wxBoxSizer(wxVERTICAL);
    right->Add(new wxStaticText(searchGroup->GetStaticBox(), 1689, "Search for:"), 0, wxBOTTOM, 2);
    m_mask = new wxComboBox(searchGroup->GetStaticBox(), IDC_MASK, wxEmptyString, wxDefaultPosition,
                            wxSize(ConvertDialogToPixels(wxSize(80, 0)).x, -1), 0, nullptr, wxCB_DROPDOWN);
    right->Add(m_mask, 0, wxEXPAND | wxBOTTOM, 2);
    right->Add(new wxStaticText(searchGroup->GetStaticBox(), 1690, "(Use wildcards to search\nfor multiple files)"), 0,
               wxBOTTOM, 6);
    m_subdirs = new wxCheckBox(searchGroup->GetStaticBox(), IDC_SUBDIRS, "Search in subdirectories");
    m_subdirs->SetValue(m_settings.processSubdirs != 0);
    right->Add(m_subdirs, 0, wxBOTTOM, 6);
    auto* search = new wxButton(searchGroup->GetStaticBox(), IDC_SEARCH, "Search");
    right->Add(search, 0, wxALIGN_RIGHT);
    searchGroup->Add(right, 0, wxALL, 4);
    sizer->Add(searchGroup, 0, wxEXPAND | wxALL, 6);

    m_foundGroup = new wxStaticBoxSizer(wxVERTICAL, this, "Found files:");
    m_foundGroup->GetStaticBox()->SetId(1692);
    m_found = new wxListBox(m_foundGroup->GetStaticBox(), IDC_FOUND, wxDefaultPosition, wxDefaultSize, 0, nullptr,
                            wxLB_EXTENDED | wxLB_HSCROLL);
    m_foundGroup->Add(m_found, 1, wxEXPAND | wxALL, 4);
    sizer->Add(m_foundGroup, 1, wxEXPAND | wxLEFT | wxRIGHT, 6);
    sizer->Add(new wxStaticText(this, 1691,
                                "Select files from the list and click \"Import selected files\" button to import them"),
               0, wxALL, 6);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(new wxButton(this, IDC_SELECT_ALL, "Select All"), 0, wxRIGHT, 4);
    buttons->Add(new wxButton(this, IDC_CLEAR_ALL, "Clear All"), 0);
    buttons->AddStretchSpacer();
    m_ok = new wxButton(this, wxID_OK, "Import selected files");
    m_ok->SetMinSize(m_ok->GetBestSize()); // wide enough for either caption
    buttons->Add(m_ok, 0);
    buttons->AddStretchSpacer();
    buttons->Add(new wxButton(this, IDC_HELP, "Help"), 0);
    sizer->Add(buttons, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 6);
    SetSizerAndFit(sizer);
    search->SetDefault();

    // IncTo raises each dimension to the larger value: the minimum is never below the fitted
    // layout, and the starting size never below the minimum.
    wxSize least = ConvertDialogToPixels(wxSize(215, 235));
    least.IncTo(GetSize());
    SetMinSize(least);
    wxSize start = ConvertDialogToPixels(wxSize(240, 235));
    start.IncTo(least);
    SetSize(start);
    Centre();

    std::string folder = m_settings.dir;
    if (folder.empty())
        folder = GetCurrentFolder();
    // The folder and masks are filled in before the handlers are bound, so setting them starts no
    // search; the single first search is the call at the end.
    m_tree->SetInitialPath(folder);
    FillMaskCombo();
    m_found->Clear();
    m_tree->SetFocus();

    search->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { StartSearch(); });
    // CallAfter puts the search off until this event is done, and StartSearch then reads the
    // field's settled value.
    m_mask->Bind(wxEVT_COMBOBOX_CLOSEUP, [this](wxCommandEvent&) { CallAfter([this] { StartSearch(); }); });
    m_subdirs->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { StartSearch(); });
    // Skip leaves the key to the tree, and the delayed search runs after the tree has acted on it.
    m_tree->Bind(wxEVT_TREE_KEY_DOWN, [this](wxTreeEvent& event) {
        event.Skip();
        // Tab only leaves the tree: a search started by it would refill the mask field while the
        // user types into it.
        if (event.GetKeyCode() != WXK_TAB)
            CallAfter([this] { StartSearch(); });
    });
    // The order matters: UpdateFoundCaption stores the newly selected folder in the settings, and
    // StartSearch takes its folder from there.
    m_tree->Bind(wxEVT_TREE_SEL_CHANGED, [this](wxTreeEvent&) {
        UpdateFoundCaption();
        StartSearch();
    });
    m_found->Bind(wxEVT_LISTBOX, [this](wxCommandEvent&) { NameOkButton(); });
    m_found->Bind(wxEVT_LISTBOX_DCLICK, [this](wxCommandEvent&) { OnOK(); });
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        for (unsigned i = 0; i < m_found->GetCount(); ++i)
            m_found->SetSelection(int(i), true);
        NameOkButton();
    }, IDC_SELECT_ALL);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        m_found->DeselectAll();
        NameOkButton();
    }, IDC_CLEAR_ALL);
    Bind(wxEVT_BUTTON, [](wxCommandEvent&) {}, IDC_HELP);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnOK(); }, wxID_OK);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnCancel(); }, wxID_CANCEL);
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) { OnCancel(); });
    Bind(wxEVT_TIMER, [this](wxTimerEvent&) { DrainFoundFiles(); }, 1);
    Bind(EVT_SEARCH_ENDED, [this](wxThreadEvent&) { UpdateFoundCaption(); });

    StartSearch();
}

// The timer handler and the search's callback both use this dialog, so both are stopped before its
// members go.
CImportFilesDlg::~CImportFilesDlg()
{
    m_timer.Stop();
    m_search.Stop();
}

void CImportFilesDlg::FillMaskCombo()
{
    wxArrayString entries;
    for (const std::string& mask : ImportMaskEntries(m_settings.masks))
        entries.Add(CodePageToWx(mask));
    // Set replaces the entries, and selecting the first one also changes the text in the field.
    m_mask->Set(entries);
    if (!entries.empty())
        m_mask->SetSelection(0);
}

// An empty mask field means "*.*", which is not remembered. Any other mask is copied first,
// because refilling the combo box may change the field's text.
void CImportFilesDlg::StartSearch()
{
    std::string mask = WxToCodePage(m_mask->GetValue());
    m_found->Clear();
    if (mask.empty()) {
        mask = "*.*";
    } else {
        RememberImportMask(m_settings.masks, mask);
        FillMaskCombo();
    }
    std::string folder = m_settings.dir.empty() ? GetCurrentFolder() : m_settings.dir;
    m_listedFolder = WithTrailingSlash(folder);
    LaunchSearchWorker(m_listedFolder + mask, m_subdirs->GetValue());
    NameOkButton();
}

void CImportFilesDlg::LaunchSearchWorker(const std::string& pathWithMask, bool recursive)
{
    // wxQueueEvent may be called from another thread and takes ownership of the event, so it is
    // not deleted here.
    m_search.Launch(pathWithMask, recursive, [this] { wxQueueEvent(this, new wxThreadEvent(EVT_SEARCH_ENDED)); });
    m_timer.Start(100);
    UpdateFoundCaption();
}

void CImportFilesDlg::DrainFoundFiles()
{
    std::vector<std::string> paths;
    bool ended = false;
    // Without a result the timer keeps running and the next tick tries again.
    if (!m_search.Drain(paths, ended, std::chrono::milliseconds(100)))
        return;
    if (!paths.empty()) {
        wxArrayString texts;
        texts.reserve(paths.size());
        // A path below the listed folder is shown without it: for "/home/a/", the file
        // "/home/a/b/c.txt" appears as "b/c.txt".
        for (const std::string& path : paths)
            texts.Add(CodePageToWx(path.compare(0, m_listedFolder.size(), m_listedFolder) == 0
                                       ? path.substr(m_listedFolder.size())
                                       : path));
        m_found->Append(texts);
    }
    // Checked after the paths are appended, since the last ones can arrive together with the end
    // of the search.
    if (ended) {
        m_timer.Stop();
        UpdateFoundCaption();
    }
}

// Besides the caption this updates the saved folder from the tree, or from its root when nothing
// is selected. An empty path leaves the saved folder alone. The saved folder can differ from
// m_listedFolder until the next search starts.
void CImportFilesDlg::UpdateFoundCaption()
{
    const wxTreeItemId selected = m_tree->GetSelection();
    const std::string folder = selected.IsOk() ? m_tree->GetItemPath(selected) : m_tree->GetRootFolder();
    if (!folder.empty())
        m_settings.dir = WithTrailingSlash(folder);
    // The caption names the folder of the list.
    std::string shown = m_listedFolder;
    // The length test keeps the root folder as "/", while "/home/a/" is shown as "/home/a".
    while (shown.size() > 1 && shown.back() == '/')
        shown.pop_back();
    m_foundGroup->GetStaticBox()->SetLabel(CodePageToWx(FoundFilesCaption(shown, !m_search.IsIdle())));
}

std::string CImportFilesDlg::FoundCaption() const { return WxToCodePage(m_foundGroup->GetStaticBox()->GetLabel()); }

// With nothing selected the button reads "Close", yet it still ends the dialog with wxID_OK, and
// GetResult is then empty.
void CImportFilesDlg::NameOkButton()
{
    wxArrayInt selected;
    m_ok->SetLabel(m_found->GetSelections(selected) > 0 ? "Import selected files" : "Close");
}

void CImportFilesDlg::OnOK()
{
    // Search and timer stop first, so the list no longer changes while the selection is read.
    m_search.Stop();
    m_timer.Stop();
    m_result.clear();
    wxArrayInt selected;
    m_found->GetSelections(selected);
    // Puts the folder back in front of the relative text: "/home/a/" and "b/c.txt" give
    // "/home/a/b/c.txt".
    for (int index : selected)
        m_result.push_back(m_listedFolder + WxToCodePage(m_found->GetString(unsigned(index))));
    // The subfolder choice is saved only on OK, while folder and masks are saved during the work
    // and survive Cancel.
    m_settings.processSubdirs = m_subdirs->GetValue() ? 1 : 0;
    EndModal(wxID_OK);
}

void CImportFilesDlg::OnCancel()
{
    m_search.Stop();
    m_timer.Stop();
    // EndModal is valid only for a dialog run with ShowModal; one shown modeless is just hidden.
    if (IsModal())
        EndModal(wxID_CANCEL);
    else
        Hide();
}
