/*
 * Applies a skill level to the settings and the main window, and can undo that from a snapshot.
 * Choose and SetSkillLevel both bring the level into range and go through ApplyLevel, which writes
 * the shared bar settings and then has the host rebuild from them. A CSkillLevelSwitch must be
 * created before the first change, since its constructor takes the snapshot.
 */
#include "dialogs/SkillLevel.h"

#include "app/AppSettings.h"
#include "app/BarSettings.h"
#include "app/MenusInfo.h"
#include "app/ToolbarButtons.h"

namespace {

void ApplyLevel(ISkillLevelHost& host, int level, bool chosen)
{
    theBarSettings.complexityLevel = level;
    host.SetBars(SkillLevelBars(level, chosen));
    // The button list has to be in place before RebuildToolbars, and the layout comes last, once
    // bars, toolbars and menus are final.
    theBarSettings.buttons = DefaultButtonList(level);
    host.RebuildToolbars();
    CMenusInfo menus;
    menus.ResetToLevel(level);
    host.BuildMenus(menus);
    host.LayoutMainWindow();
}

} // namespace

CSkillBars SkillLevelBars(int level, bool chosen)
{
    CSkillBars bars;
    bars.palette = level >= 3;
    bars.folders = level >= kSkillAdvanced;
    // The two ways differ only at level 3: chosen, it shows the palette without the tickler bar;
    // set without asking, it shows both.
    bars.tickler = chosen ? level >= kSkillAdvanced : level >= 3;
    return bars;
}

int NormalizeSkillLevel(int level) { return level < kSkillEasy || level > kSkillAdvanced ? kSkillEasy : level; }

CSkillLevelSwitch::CSkillLevelSwitch(ISkillLevelHost& host)
    : m_host(host), m_level(theBarSettings.complexityLevel), m_buttons(theBarSettings.buttons),
      m_bars(host.GetBars())
{
    // The table is copied, so building other menus later can't alter the snapshot. Without a table
    // m_menus stays null and Restore leaves the menus alone.
    if (const CMenusInfo* menus = host.GetMenus())
        m_menus = std::make_unique<CMenusInfo>(*menus);
}

// Defined here because the header only declares CMenusInfo, and unique_ptr needs the full type to
// delete it.
CSkillLevelSwitch::~CSkillLevelSwitch() = default;

void CSkillLevelSwitch::Choose(int level)
{
    level = NormalizeSkillLevel(level);
    theAppSettings.showScreenLabels = level == kSkillEasy ? 1 : 0;
    ApplyLevel(m_host, level, true);
}

void CSkillLevelSwitch::Restore()
{
    theBarSettings.complexityLevel = m_level;
    theBarSettings.buttons = m_buttons;
    m_host.SetBars(m_bars);
    m_host.RebuildToolbars();
    if (m_menus)
        m_host.BuildMenus(*m_menus);
    m_host.LayoutMainWindow();
}

void SetSkillLevel(ISkillLevelHost& host, int level) { ApplyLevel(host, NormalizeSkillLevel(level), false); }
