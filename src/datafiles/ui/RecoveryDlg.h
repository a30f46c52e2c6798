#pragma once
// "File read error": a data file that cannot be read is restored from one of the files listed
// (its companions and numbered backups), created new and empty, or left alone.

#include <wx/dialog.h>

#include <functional>
#include <string>
#include <vector>

#include "datafiles/Salvage.h"

class wxListCtrl;

class CRecoveryDlg : public wxDialog
{
public:
    // Help is wxID_HELP: wx window ids stop at 32767.
    enum { IDD = 1572, IDC_SOURCES = 1573, IDC_RESTORE = 1, IDC_CANCEL = 2, IDC_CREATE_NEW = 5, IDC_HELP = 5009 };

    CRecoveryDlg(wxWindow* parent, const std::string& path, std::vector<CRecoverySource> sources);

    // IDC_RESTORE with a chosen source, IDC_CREATE_NEW, or IDC_CANCEL (also Escape and the close box).
    int DoModal();
    const std::string& GetChosenSource() const { return m_chosen; }

    // Tests: called on every dialog once it is on screen.
    static void SetShowHook(std::function<void(CRecoveryDlg&)> hook);
    wxListCtrl* GetSourceList() const { return m_list; }
    bool PressButton(int id);

private:
    void OnButton(wxCommandEvent& event);
    void UpdateRestore();

    std::vector<CRecoverySource> m_sources;
    std::string m_chosen;
    wxListCtrl* m_list = nullptr;
};
