#pragma once
// The Options page "Selector Right-Click Menu": for the kinds chosen on the left, which commands
// their right-click menus in the selector offer. It edits a copy of the program's choices and
// hands the copy back on OK.

#include <vector>

#include "app/ui/OptionsDlg.h"
#include "elements/CustomContextMenu.h"
#include "selector/CustomMenuLines.h"

class wxListBox;
class wxVListBox;
class CCustomContextMenuList;

class CdCustomContextMenu : public COptionsPage
{
public:
    enum { IDD = 1589, IDC_ELEMENTS = 1636, IDC_COMMANDS = 1637, IDC_ENABLE_ALL = 1008, IDC_RESTORE_DEFAULTS = 1006 };
    static constexpr int kPageNumber = 25;

    explicit CdCustomContextMenu(wxWindow* parent);

    bool OnOK() override;
    // Every command of every kind shown.
    void EnableAll();
    // The defaults of the program's skill level; also when the level changes while the sheet is open.
    void RestoreDefaults();

    const CCustomContextMenu& GetWorkingCopy() const { return m_menu; }
    wxListBox* GetElementList() const { return m_elements; }
    wxVListBox* GetCommandList() const;
    const std::vector<CCustomMenuLine>& GetLines() const { return m_lines; }

    // Sets the lines to the state (shown or hidden) and the command in every selected kind.
    void SetLinesState(const std::vector<size_t>& lines, int state);

private:
    void RebuildCommandList();
    std::vector<int> SelectedKinds() const;

    CCustomContextMenu m_menu;
    std::vector<CCustomMenuLine> m_lines;
    wxListBox* m_elements = nullptr;
    CCustomContextMenuList* m_commands = nullptr;
    bool m_initialised = false;
};

// Offers the page to the Options dialog.
void RegisterCustomContextMenuPage();
