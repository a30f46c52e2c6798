#pragma once
// "Import Files": files found by a mask in a folder, and its subfolders, while the user works on;
// OK gives the full paths of the chosen ones in the list's order.

#include <string>
#include <vector>

#include <wx/dialog.h>
#include <wx/timer.h>

#include "import_export/ImportFilesSearch.h"

class CImportTreeCtrl;
class wxButton;
class wxCheckBox;
class wxComboBox;
class wxListBox;
class wxStaticBoxSizer;

class CImportFilesDlg : public wxDialog
{
public:
    enum {
        IDD = 23130,
        IDC_TREE = 1688,
        IDC_MASK = 1609,
        IDC_SUBDIRS = 1608,
        IDC_SEARCH = 1612,
        IDC_FOUND = 1583,
        IDC_SELECT_ALL = 1613,
        IDC_CLEAR_ALL = 1614,
        IDC_HELP = 1610,
        MSG_SEARCH_ENDED = 1104,
    };

    explicit CImportFilesDlg(wxWindow* parent, CImportDlgSettings& settings = ImportDlgSettings());
    ~CImportFilesDlg() override;

    // After OK: the chosen files' full paths.
    const std::vector<std::string>& GetResult() const { return m_result; }

    CImportTreeCtrl* Tree() const { return m_tree; }
    wxComboBox* MaskCombo() const { return m_mask; }
    wxListBox* FoundList() const { return m_found; }
    std::string FoundCaption() const;
    bool IsSearching() const { return !m_search.IsIdle(); }

    void StartSearch();

private:
    void FillMaskCombo();
    void LaunchSearchWorker(const std::string& pathWithMask, bool recursive);
    void DrainFoundFiles();
    void UpdateFoundCaption();
    void NameOkButton();
    void OnOK();
    void OnCancel();

    CImportDlgSettings& m_settings;
    CImportSearch m_search;
    wxTimer m_timer;
    std::vector<std::string> m_result;
    std::string m_listedFolder; // the folder the list's texts are relative to
    CImportTreeCtrl* m_tree = nullptr;
    wxComboBox* m_mask = nullptr;
    wxCheckBox* m_subdirs = nullptr;
    wxStaticBoxSizer* m_foundGroup = nullptr;
    wxListBox* m_found = nullptr;
    wxButton* m_ok = nullptr;
};
