#pragma once
// The group confirmation: the program's message box with the boxes "Main item", "Children" and
// "All descendants" in the group " Apply to ", and OK, Cancel and Help.

#include <cstdint>
#include <string>

#include "foundation/ui/dMessage.h"

class wxCheckBox;
class wxStaticBox;

class CGroupConfirmDlg : public dlgMessage
{
public:
    enum { IDD = 1321, IDC_MAIN_ITEM = 1316, IDC_ALL_DESCENDANTS = 1317, IDC_CHILDREN = 1318, IDC_APPLY_TO = 1607,
           IDC_HELP = 57670 };

    CGroupConfirmDlg(const std::string& message, const std::string& caption, const std::string& childrenLabel,
                     const std::string& descendantsLabel, uint32_t flags, wxWindow* parent, int helpTopic);

    // The three states as the bits 0x20, 0x40 and 0x01: set before running, read after OK.
    uint32_t m_checks = 0x40;

    wxCheckBox* GetMainItemBox() const { return m_main; }
    wxCheckBox* GetChildrenBox() const { return m_children; }
    wxCheckBox* GetAllDescendantsBox() const { return m_all; }

protected:
    void InitExtraControls() override;
    void SaveExtraControls() override;
    bool GetExtraSize(int& width, int& height) override;
    void PlaceExtraControls(int x, int y, int width, int height) override;

private:
    void UpdateStates();
    int ShownCount() const;

    std::string m_childrenLabel;
    std::string m_descendantsLabel;
    uint32_t m_flags;
    int m_helpTopic;
    wxStaticBox* m_group = nullptr;
    wxCheckBox* m_main = nullptr;
    wxCheckBox* m_children = nullptr;
    wxCheckBox* m_all = nullptr;
};

// The topics' group question over the main window: 0 Cancel, 1 OK, 2 OK with All descendants
// ticked among the boxes shown; checks in and out as the bits 0x20, 0x40 and 0x01.
int AskGroupConfirmation(const std::string& question, const std::string& childrenLabel,
                         const std::string& descendantsLabel, uint32_t shown, uint32_t& checks);
