#include "dialogs/ui/BackupFileListDlg.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/imaglist.h>
#include <wx/listctrl.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>

#include "foundation/HelpTopic.h"
#include "foundation/ui/FileDlg.h"
#include "platform/ui/WxText.h"
#include "selector/ui/SelectorIcons.h"

CBackupFileListDlg::CBackupFileListDlg(wxWindow* parent)
    : wxDialog(parent, IDD, "Backup Files", wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER)
{
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(new wxStaticText(this, wxID_ANY, "&Select the files you want to backup"), 0, wxLEFT | wxRIGHT | wxTOP, 10);
    m_files = new wxListCtrl(this, IDC_FILES, wxDefaultPosition, wxSize(460, 180), wxLC_REPORT);
    column->Add(m_files, 1, wxEXPAND | wxALL, 10);
    column->Add(new wxStaticText(this, wxID_ANY, "&Create backups in:"), 0, wxLEFT | wxRIGHT, 10);
    auto* folderRow = new wxBoxSizer(wxHORIZONTAL);
    m_folder = new wxTextCtrl(this, IDC_FOLDER, CodePageToWx(GetBackupStartFolder()));
    folderRow->Add(m_folder, 1, wxALIGN_CENTER_VERTICAL);
    auto* browse = new wxButton(this, IDC_BROWSE, "...", wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT);
    folderRow->Add(browse, 0, wxLEFT, 4);
    column->Add(folderRow, 0, wxEXPAND | wxLEFT | wxRIGHT, 10);
    column->Add(new wxStaticText(this, wxID_ANY,
                                 "Leave this path empty to create backups in the same folder where the .kvb files "
                                 "are stored"),
                0, wxALL, 10);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    auto* backup = new wxButton(this, wxID_OK, "&Backup!");
    backup->SetDefault();
    buttons->Add(backup, 0, wxRIGHT, 6);
    buttons->Add(new wxButton(this, wxID_CANCEL, "Close"), 0, wxRIGHT, 6);
    buttons->Add(new wxButton(this, IDC_HELP, "&Help"));
    column->Add(buttons, 0, wxALL | wxALIGN_RIGHT, 10);
    SetSizerAndFit(column);

    m_images = std::make_unique<wxImageList>(16, 16, true, 10);
    for (const wxBitmap& icon : SelectorIconSet())
        m_images->Add(icon);
    m_files->SetImageList(m_images.get(), wxIMAGE_LIST_SMALL);
    m_files->AppendColumn("File");
    m_files->AppendColumn("Path");
    m_lines = GetBackupFileLines();
    for (size_t i = 0; i < m_lines.size(); ++i) {
        const long row = m_files->InsertItem(long(i), CodePageToWx(m_lines[i].name), m_lines[i].icon - 1);
        m_files->SetItem(row, 1, CodePageToWx(m_lines[i].path));
        m_files->SetItemData(row, long(i));
    }
    if (!m_lines.empty()) {
        m_files->SetItemState(0, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                              wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
    }
    SizeColumns();
    m_files->Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        event.Skip();
        SizeColumns();
    });
    browse->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnBrowse(); });
    backup->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnBackup(); });
    Bind(wxEVT_BUTTON, [](wxCommandEvent&) { ShowHelpTopic(); }, IDC_HELP);
    CentreOnParent();
}

CBackupFileListDlg::~CBackupFileListDlg()
{
    // The list lets go of the images before they go.
    m_files->SetImageList(nullptr, wxIMAGE_LIST_SMALL);
}

void CBackupFileListDlg::SizeColumns()
{
    // Each column half of the list's width less a vertical scroll bar.
    const int width = m_files->GetClientSize().GetWidth() - wxSystemSettings::GetMetric(wxSYS_VSCROLL_X);
    const int half = std::max(width / 2, 20);
    m_files->SetColumnWidth(0, half);
    m_files->SetColumnWidth(1, half);
}

std::vector<CBackupFileLine> CBackupFileListDlg::GetChosenLines() const
{
    std::vector<CBackupFileLine> chosen;
    for (long row = m_files->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED); row >= 0;
         row = m_files->GetNextItem(row, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED))
        chosen.push_back(m_lines[size_t(m_files->GetItemData(row))]);
    return chosen;
}

void CBackupFileListDlg::OnBrowse()
{
    std::string folder = WxToCodePage(m_folder->GetValue());
    if (BrowseForFolder(folder, "Select Backup Folder", this))
        m_folder->SetValue(CodePageToWx(folder));
}

void CBackupFileListDlg::OnBackup()
{
    // The dialog stays open whatever happened.
    BackupChosenFiles(GetChosenLines(), WxToCodePage(m_folder->GetValue()));
}

void ShowBackupFileListDialog()
{
    CBackupFileListDlg dialog(wxTheApp ? wxTheApp->GetTopWindow() : nullptr);
    dialog.ShowModal();
}
