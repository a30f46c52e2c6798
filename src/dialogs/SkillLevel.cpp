#include "dialogs/SkillLevel.h"

#include "app/AppSettings.h"
#include "app/BarSettings.h"
#include "app/MenusInfo.h"
#include "app/ToolbarButtons.h"

namespace {

void ApplyMenusAndButtons(ISkillLevelHost& host, int level)
{
    theBarSettings.complexityLevel = level;
    theBarSettings.buttons = DefaultButtonList(level);
    host.RebuildToolbars();
    CMenusInfo menus;
    menus.ResetToLevel(level);
    host.BuildMenus(menus);
    host.LayoutMainWindow();
}

} // namespace

int NormalizeSkillLevel(int level) { return level < kSkillEasy || level > kSkillAdvanced ? kSkillEasy : level; }

CSkillLevelSwitch::CSkillLevelSwitch(ISkillLevelHost& host)
    : m_host(host), m_level(theBarSettings.complexityLevel), m_buttons(theBarSettings.buttons)
{
    if (const CMenusInfo* menus = host.GetMenus())
        m_menus = std::make_unique<CMenusInfo>(*menus);
}

CSkillLevelSwitch::~CSkillLevelSwitch() = default;

void CSkillLevelSwitch::Choose(int level)
{
    level = NormalizeSkillLevel(level);
    theAppSettings.showScreenLabels = level == kSkillEasy ? 1 : 0;
    ApplyMenusAndButtons(m_host, level);
}

void CSkillLevelSwitch::Restore()
{
    theBarSettings.complexityLevel = m_level;
    theBarSettings.buttons = m_buttons;
    m_host.RebuildToolbars();
    if (m_menus)
        m_host.BuildMenus(*m_menus);
    m_host.LayoutMainWindow();
}

void SetSkillLevel(ISkillLevelHost& host, int level) { ApplyMenusAndButtons(host, NormalizeSkillLevel(level)); }
