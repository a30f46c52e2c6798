#pragma once
// The Archive Data dialog: the items of a topic chosen by type and date go into an archive file,
// copied or moved.

#include <wx/listctrl.h>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "foundation/ui/TipBoxDlg.h"

class CElementData;
class wxCheckBox;
class wxDatePickerCtrl;
class wxRadioButton;
class wxTextCtrl;

// The item types with a check box per row.
class CArchiveDataTypeList : public wxListCtrl
{
public:
    struct CElem {
        std::string name;
        std::set<int32_t> codes;
        int state = 2; // 0 none, 1 unchecked, 2 checked
    };

    CArchiveDataTypeList(wxWindow* parent, int id);
    // The rows of every item type, all checked.
    static std::vector<CElem> DefaultRows();
    void Fill(const std::vector<CElem>& rows);
    // The codes of the checked rows.
    std::vector<int32_t> CheckedCodes() const;
    bool IsRowChecked(long row) const;
    void SetRowChecked(long row, bool on);

private:
    void OnKey(wxKeyEvent& event);
    std::vector<CElem> m_rows;
};

class CdArchiveData : public CTipBoxFixPosDlg
{
public:
    enum {
        IDD = 23161,
        IDC_COPY = 1693,
        IDC_MOVE = 1694,
        IDC_NO_SUB_FILES = 1695,
        IDC_SUB_FILES_AS_TOPICS = 1696,
        IDC_FROM = 1697,
        IDC_TO = 1698,
        IDC_TYPES = 1699,
        IDC_PATH = 1700,
        IDC_DONT_INCLUDE_TICKLERS = 1706,
        IDC_ALL_ITEMS = 1708,
        IDC_BROWSE = 1129,
    };

    CdArchiveData(wxWindow* parent, CElementData* item);
    // Writes the archive (and removes the archived items for a move); true when it was written.
    bool RunArchiving();

    CArchiveDataTypeList* GetTypeList() const { return m_types; }

private:
    void SetupTips() override;
    void OnOk();
    void OnBrowse();
    bool WriteArchiveFile(CElementData* copy, const std::string& path);

    CElementData* m_item;
    wxRadioButton* m_copy;
    wxRadioButton* m_move;
    wxRadioButton* m_subFilesAsTopics;
    wxRadioButton* m_noSubFiles;
    wxDatePickerCtrl* m_from;
    wxDatePickerCtrl* m_to;
    wxTextCtrl* m_path;
    wxCheckBox* m_dontIncludeTicklers;
    wxCheckBox* m_allItems;
    CArchiveDataTypeList* m_types;
};

// The Archive Data command's dialog for item, run modally.
void ShowArchiveDataDialog(CElementData* item);
