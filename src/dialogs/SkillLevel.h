#pragma once
// The skill level (1 Easy, 2 Basic, 3 Standard, 4 Advanced): which menu entries and toolbar
// buttons are shown and whether the screen labels are. Choosing a level applies it at once; the
// switch can put back the level, menus and toolbar it found.

#include <memory>
#include <vector>

class CMenusInfo;

constexpr int kSkillEasy = 1;
constexpr int kSkillAdvanced = 4;

// A stored level outside 1..4 counts as Easy.
int NormalizeSkillLevel(int level);

// The bars of the main window that a level switches.
struct CSkillBars
{
    bool toolbar = true;
    bool palette = false;
    bool folders = false;
    bool tickler = false;
    bool operator==(const CSkillBars&) const = default;
};

// The bars of a level: the toolbar always, the palette from Standard on, the folder tabs for
// Advanced; the tickler bar for Advanced when chosen on the page, from Standard on when set
// without asking.
CSkillBars SkillLevelBars(int level, bool chosen);

// Where a level takes effect: the main window's bars and menus.
class ISkillLevelHost
{
public:
    virtual ~ISkillLevelHost() = default;
    // The menu table the menu bar is built from now; null before it exists.
    virtual const CMenusInfo* GetMenus() = 0;
    virtual void BuildMenus(const CMenusInfo& menus) = 0;
    // After the button list of the settings changed.
    virtual void RebuildToolbars() = 0;
    virtual void LayoutMainWindow() = 0;
    virtual CSkillBars GetBars() = 0;
    virtual void SetBars(const CSkillBars& bars) = 0;
};

class CSkillLevelSwitch
{
public:
    // Remembers the level, the menu table, the bars and the toolbar's buttons as they are now.
    explicit CSkillLevelSwitch(ISkillLevelHost& host);
    ~CSkillLevelSwitch();

    // The level chosen on the page: its menus, bars and buttons, and the screen labels for Easy only.
    void Choose(int level);
    // Puts back what the switch found (the screen labels stay as chosen last).
    void Restore();

private:
    ISkillLevelHost& m_host;
    int m_level;
    std::vector<int> m_buttons;
    CSkillBars m_bars;
    std::unique_ptr<CMenusInfo> m_menus;
};

// Sets a level without asking (the first start): menus, bars and buttons, the screen labels untouched.
void SetSkillLevel(ISkillLevelHost& host, int level);
