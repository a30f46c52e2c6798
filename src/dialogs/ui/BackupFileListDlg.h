#pragma once
// "Backup Files": the open data files in a list; the chosen ones get backups, beside their data
// files or in the folder given. The dialog stays open for further backups until "Close".

#include <wx/dialog.h>

#include <memory>
#include <vector>

#include "commands/FileBackup.h"

class wxImageList;
class wxListCtrl;
class wxTextCtrl;

class CBackupFileListDlg : public wxDialog
{
public:
    enum { IDD = 1568, IDC_FILES = 476, IDC_FOLDER = 1580, IDC_BROWSE = 1129, IDC_HELP = wxID_HELP };

    explicit CBackupFileListDlg(wxWindow* parent);
    ~CBackupFileListDlg() override;

    wxListCtrl* GetFileList() const { return m_files; }
    wxTextCtrl* GetFolderText() const { return m_folder; }

    // The lines selected in the list, in list order.
    std::vector<CBackupFileLine> GetChosenLines() const;

private:
    void OnBrowse();
    void OnBackup();
    void SizeColumns();

    std::vector<CBackupFileLine> m_lines;
    std::unique_ptr<wxImageList> m_images;
    wxListCtrl* m_files = nullptr;
    wxTextCtrl* m_folder = nullptr;
};

// Runs the dialog for the main window.
void ShowBackupFileListDialog();
