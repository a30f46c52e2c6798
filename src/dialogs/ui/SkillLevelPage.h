#pragma once
// The skill level page of the Options dialog, and the small dialog that shows it on its own
// (the Level Setup command and the first start).

#include <wx/dialog.h>

#include <functional>
#include <memory>

#include "app/ui/OptionsDlg.h"
#include "dialogs/SkillLevel.h"

class wxRadioButton;
class wxSizer;
class CMainFrame;

// The main window's menus and bars as the skill level's host; without a main window nothing
// is rebuilt.
class CMainFrameSkillHost : public ISkillLevelHost
{
public:
    explicit CMainFrameSkillHost(CMainFrame* frame) : m_frame(frame) {}
    const CMenusInfo* GetMenus() override;
    void BuildMenus(const CMenusInfo& menus) override;
    void RebuildToolbars() override;
    void LayoutMainWindow() override;
    CSkillBars GetBars() override;
    void SetBars(const CSkillBars& bars) override;

private:
    CMainFrame* m_frame;
};

class CSetupLevelWizard : public COptionsPage
{
public:
    enum {
        IDD = 1264,
        IDC_EASY = 1002,
        IDC_BASIC = 1003,
        IDC_STANDARD = 1004,
        IDC_ADVANCED = 1005,
        IDC_REPLACES_NOTE = 343,
        IDC_MENU_NOTE = 1624,
        IDC_TOOLBARS_NOTE = 1625,
    };
    static constexpr int kHelpTopic = 7;

    // Takes the snapshot that Cancel puts back; the host defaults to the program's main window.
    explicit CSetupLevelWizard(wxWindow* parent, std::unique_ptr<ISkillLevelHost> host = nullptr);
    ~CSetupLevelWizard() override;

    void OnCancel() override;
    // The first-start form: without the note on replaced menu and toolbar changes.
    void HideReplacesNote();
    bool IsChanged() const { return m_changed; }

private:
    void OnLevelClicked();

    std::unique_ptr<ISkillLevelHost> m_host;
    std::unique_ptr<CSkillLevelSwitch> m_switch;
    wxRadioButton* m_levels[4] = {};
    wxSizer* m_note = nullptr;
    bool m_changed = false;
};

// A dialog of its own around one options page, with OK, Cancel and Help.
class CStartOptionsDialog : public wxDialog
{
public:
    enum { IDD = 23079, IDC_HELP = 9 };

    // maker builds the page as a child of the dialog; helpTopic is shown by Help.
    CStartOptionsDialog(wxWindow* parent, const std::function<COptionsPage*(wxWindow*)>& maker, int pageId,
                        int helpTopic);

    COptionsPage* GetPage() const { return m_page; }

private:
    COptionsPage* m_page = nullptr;
};

// Runs the skill level page on its own; true after OK.
bool RunSkillLevelDialog(wxWindow* parent);
// The first start's forms: the level set on the main window without asking, and the page on
// its own over the main window.
void ApplyUserLevel(int level);
void ShowStartOptionsDialog();
// Node 0 of the Options dialog.
void RegisterSkillLevelPage();
