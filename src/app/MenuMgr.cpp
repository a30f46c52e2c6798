#include "app/MenuMgr.h"

#include <algorithm>
#include <stdexcept>

#include "app/BarSettings.h"
#include "foundation/AppUtil.h"
#include "foundation/CommandIds.h"

namespace {

constexpr const char* kMoreText = "More";
constexpr const char* kMoreBarText = "More \xBB";

bool IsMore(const CMenuEntry& entry) { return entry.type == CMenuEntry::Command && entry.command == ID_MORE_MENU_ITEMS; }

bool IsRecentFile(const CMenuEntry& entry)
{
    return entry.type == CMenuEntry::Command && entry.command >= ID_FILE_MRU_FIRST &&
           entry.command <= ID_FILE_MRU_LAST;
}

CMenuEntry MakeEntry(const MENU_ROW& row)
{
    CMenuEntry entry;
    entry.text = row.text;
    entry.icon = row.icon;
    switch (row.kind) {
    case MENU_ITEM:
        entry.type = CMenuEntry::Command;
        entry.command = row.command;
        break;
    case MENU_SEPARATOR:
        entry.type = CMenuEntry::Separator;
        entry.text.clear();
        break;
    case MENU_POPUP:
        entry.type = CMenuEntry::Popup;
        break;
    default:
        entry.type = CMenuEntry::ColorPopup;
        entry.colorKind = row.kind;
        break;
    }
    return entry;
}

}  // namespace

void CBuiltMenu::AppendItem(const std::string& text, std::uint32_t icon, std::uint32_t command)
{
    CMenuEntry entry;
    entry.type = CMenuEntry::Command;
    entry.text = text;
    entry.icon = icon;
    entry.command = command;
    entries.push_back(std::move(entry));
}

bool CBuiltMenu::AppendSeparator()
{
    if (entries.empty() || entries.back().type == CMenuEntry::Separator)
        return false;
    CMenuEntry entry;
    entry.type = CMenuEntry::Separator;
    entries.push_back(std::move(entry));
    return true;
}

void CBuiltMenu::AppendPopup(const std::string& text, std::uint32_t icon, CBuiltMenu* popup)
{
    CMenuEntry entry;
    entry.type = CMenuEntry::Popup;
    entry.text = text;
    entry.icon = icon;
    entry.popup = popup;
    entries.push_back(std::move(entry));
}

void CBuiltMenu::AppendColorPopup(const std::string& text, std::uint32_t icon, std::uint32_t kind)
{
    CMenuEntry entry;
    entry.type = CMenuEntry::ColorPopup;
    entry.text = text;
    entry.icon = icon;
    entry.colorKind = kind;
    entries.push_back(std::move(entry));
}

void CBuiltMenu::InsertEntry(std::size_t position, CMenuEntry entry)
{
    entries.insert(entries.begin() + static_cast<std::ptrdiff_t>(std::min(position, entries.size())), std::move(entry));
}

std::uint32_t ColorMenuFirstCommand(std::uint32_t kind)
{
    switch (kind) {
    case MENU_COLOR_A: return ID_ANY_COLOR_FIRST;
    case MENU_COLOR_C: return ID_CAPTION_COLOR_FIRST;
    case MENU_COLOR_B: return ID_COLOR_FIRST;
    case MENU_COLOR_D: return ID_TEXT_BACKGROUND_FIRST;
    default: return 0;
    }
}

CMenuMgr::CMenuMgr(CBarSettings* settings)
    : m_settings(settings ? settings : &theBarSettings), m_menuBar(new CBuiltMenu), m_table(m_settings->markNewFeatures)
{
}

CMenuMgr::~CMenuMgr() = default;

void CMenuMgr::Initialize()
{
    m_table.LoadVisibility(*m_settings);
    BuildMenu(nullptr);
}

CBuiltMenu* CMenuMgr::NewPopup(std::uint32_t rowId)
{
    m_popups.push_back(std::make_unique<CBuiltMenu>());
    m_popups.back()->rowId = rowId;
    return m_popups.back().get();
}

void CMenuMgr::BuildMenu(const CMenusInfo* table)
{
    m_popups.clear();
    m_built = false;
    m_menuBar = std::make_unique<CBuiltMenu>();
    if (table && table != &m_table)
        m_table = *table;

    std::vector<std::unique_ptr<CBuiltMenu>> placeholders;
    std::vector<CBuiltMenu*> stack;
    bool topLevelHidden = false;
    auto closeInnermost = [&](bool checkMore) {
        CBuiltMenu* popup = stack.back();
        if (checkMore && popup->rowId != 0 && popup->hasHiddenEntries)
            popup->AppendItem(kMoreText, kMoreIcon, ID_MORE_MENU_ITEMS);
        stack.pop_back();
    };
    auto openPopup = [&](const MENU_ROW& row) -> CBuiltMenu* {
        if (row.shown)
            return NewPopup(row.rowId);
        placeholders.push_back(std::make_unique<CBuiltMenu>());
        return placeholders.back().get();
    };

    const MENU_ROW* rows = m_table.GetRows();
    for (int i = 0; i < m_table.GetCount(); ++i) {
        const MENU_ROW& row = rows[i];
        if (row.depth < 0) {
            ReportAssertFailure(__FILE__, __LINE__);
            continue;
        }
        while (static_cast<int>(stack.size()) > row.depth)
            closeInnermost(true);
        if (!stack.empty() && ((!row.shown && row.kind != MENU_POPUP) || stack.back()->rowId == 0)) {
            stack.back()->hasHiddenEntries = true;
            continue;
        }
        if (row.depth == 0) {
            CBuiltMenu* popup = openPopup(row);
            if (row.shown)
                m_menuBar->AppendPopup(row.text, 0, popup);
            else
                topLevelHidden = true;
            stack.push_back(popup);
            continue;
        }
        if (stack.empty()) {
            ReportAssertFailure(__FILE__, __LINE__);
            continue;
        }
        CBuiltMenu* parent = stack.back();
        switch (row.kind) {
        case MENU_ITEM:
            parent->AppendItem(row.text, row.icon, row.command);
            break;
        case MENU_SEPARATOR:
            parent->AppendSeparator();
            break;
        case MENU_POPUP: {
            CBuiltMenu* popup = openPopup(row);
            if (row.shown)
                parent->AppendPopup(row.text, row.icon, popup);
            stack.push_back(popup);
            break;
        }
        case MENU_COLOR_A:
        case MENU_COLOR_C:
        case MENU_COLOR_B:
        case MENU_COLOR_D:
            parent->AppendColorPopup(row.text, row.icon, row.kind);
            break;
        default:
            ReportAssertFailure(__FILE__, __LINE__);
            throw std::runtime_error("Unknown menu type in CMenuMgr::BuildMenu");
        }
    }
    // The popups still open at the end get "More" as the others do.
    while (!stack.empty())
        closeInnermost(true);
    if (topLevelHidden)
        m_menuBar->AppendItem(kMoreBarText, 0, ID_MORE_MENU_ITEMS);

    m_table.SaveVisibility(*m_settings);
    m_built = true;
}

int CMenuMgr::ExpandPopup(CBuiltMenu* popup, int rowIndex, bool showAll)
{
    if (showAll && !popup->entries.empty() && IsMore(popup->entries.back()))
        popup->entries.pop_back();
    if (rowIndex < 0)
        rowIndex = m_table.FindRow(popup->rowId);
    if (rowIndex < 0) {
        ReportAssertFailure(__FILE__, __LINE__);
        return m_table.GetCount();
    }
    MENU_ROW* rows = m_table.GetRows();
    const int depth = rows[rowIndex].depth;
    std::size_t position = 0;
    bool hiddenRemain = false;
    int i = rowIndex + 1;
    while (i < m_table.GetCount() && rows[i].depth > depth) {
        MENU_ROW& row = rows[i];
        if (row.depth > depth + 1) {
            ++i;
            continue;
        }
        if (!row.shown && !showAll) {
            hiddenRemain = true;
            ++i;
            continue;
        }
        row.shown = 1;
        const CMenuEntry* present = position < popup->entries.size() ? &popup->entries[position] : nullptr;
        int next = i + 1;
        switch (row.kind) {
        case MENU_ITEM:
            if (!present || present->type != CMenuEntry::Command || present->command != row.command)
                popup->InsertEntry(position, MakeEntry(row));
            break;
        case MENU_SEPARATOR:
            if (!present || present->type != CMenuEntry::Separator)
                popup->InsertEntry(position, MakeEntry(row));
            break;
        case MENU_POPUP:
            if (!present || present->type != CMenuEntry::Popup || !present->popup || present->popup->rowId != row.rowId) {
                CBuiltMenu* sub = NewPopup(row.rowId);
                next = ExpandPopup(sub, i, true);
                CMenuEntry entry = MakeEntry(row);
                entry.popup = sub;
                popup->InsertEntry(position, std::move(entry));
            }
            break;
        case MENU_COLOR_A:
        case MENU_COLOR_C:
        case MENU_COLOR_B:
        case MENU_COLOR_D:
            if (!present || present->type != CMenuEntry::ColorPopup)
                popup->InsertEntry(position, MakeEntry(row));
            break;
        default:
            ReportAssertFailure(__FILE__, __LINE__);
            break;
        }
        ++position;
        i = next;
    }
    // What is left after the table's entries is stale, except recent files and foreign popups.
    for (std::size_t at = position; at < popup->entries.size();) {
        const CMenuEntry& entry = popup->entries[at];
        if (IsMore(entry))
            break;
        if (IsRecentFile(entry) || entry.type == CMenuEntry::ColorPopup)
            ++at;
        else
            popup->entries.erase(popup->entries.begin() + static_cast<std::ptrdiff_t>(at));
    }
    if (hiddenRemain && (popup->entries.empty() || !IsMore(popup->entries.back())))
        popup->AppendItem(kMoreText, kMoreIcon, ID_MORE_MENU_ITEMS);
    popup->hasHiddenEntries = hiddenRemain;
    return i;
}

void CMenuMgr::ExpandMenuBar()
{
    auto& bar = m_menuBar->entries;
    if (!bar.empty() && IsMore(bar.back()))
        bar.pop_back();
    MENU_ROW* rows = m_table.GetRows();
    std::size_t position = 0;
    for (int i = 0; i < m_table.GetCount(); ++i) {
        if (rows[i].depth != 0)
            continue;
        bool present = position < bar.size() && bar[position].type == CMenuEntry::Popup && bar[position].popup &&
                       bar[position].popup->rowId == rows[i].rowId;
        if (!present) {
            rows[i].shown = 1;
            CBuiltMenu* popup = NewPopup(rows[i].rowId);
            ExpandPopup(popup, i, true);
            CMenuEntry entry = MakeEntry(rows[i]);
            entry.popup = popup;
            m_menuBar->InsertEntry(position, std::move(entry));
        }
        ++position;
    }
}

bool CMenuMgr::IsBuiltMenu(const CBuiltMenu* menu) const
{
    if (!menu)
        return false;
    if (menu == m_menuBar.get())
        return true;
    return std::any_of(m_popups.begin(), m_popups.end(), [&](const auto& p) { return p.get() == menu; });
}

bool CMenuMgr::ShowMore(const CBuiltMenu* menu)
{
    if (!m_built || !IsBuiltMenu(menu))
        return false;
    if (menu == m_menuBar.get()) {
        ExpandMenuBar();
        return true;
    }
    auto* popup = const_cast<CBuiltMenu*>(menu);
    if (!popup->hasHiddenEntries)
        return false;
    ExpandPopup(popup, -1, true);
    return true;
}

bool CMenuMgr::FindMenuPath(std::vector<std::uint32_t>& keys, const CBuiltMenu* start, const CBuiltMenu* target) const
{
    if (!start)
        return false;
    const bool onBar = start == m_menuBar.get();
    for (std::size_t p = 0; p < start->entries.size(); ++p) {
        const CBuiltMenu* sub = start->entries[p].popup;
        if (!sub || start->entries[p].type != CMenuEntry::Popup)
            continue;
        std::vector<std::uint32_t> below;
        if (sub == target || FindMenuPath(below, sub, target)) {
            std::vector<std::uint32_t> path(p, onBar ? 39u : 40u);
            path.push_back(onBar ? 40u : 39u);
            path.insert(path.end(), below.begin(), below.end());
            keys.insert(keys.begin(), path.begin(), path.end());
            return true;
        }
    }
    return false;
}

CBuiltMenu* CMenuMgr::GetPopup(std::uint32_t rowId) const
{
    if (rowId == 0)
        return nullptr;
    for (const auto& popup : m_popups)
        if (popup->rowId == rowId)
            return popup.get();
    return nullptr;
}

int CMenuMgr::CountShownRowsBelow(std::uint32_t rowId) const
{
    int index = m_table.FindRow(rowId);
    if (index < 0)
        return 0;
    const MENU_ROW* rows = m_table.GetRows();
    int count = 0;
    for (int i = index + 1; i < m_table.GetCount() && rows[i].depth > rows[index].depth; ++i)
        count += rows[i].shown ? 1 : 0;
    return count;
}

int CMenuMgr::GetDeliverNowFixedCount() const
{
    int count = CountShownRowsBelow(309);
    if (count == 0)
        ReportAssertFailure(__FILE__, __LINE__);
    return count;
}

int CMenuMgr::GetNewsGetFixedCount() const { return CountShownRowsBelow(405); }

int CMenuMgr::GetItemObject(const CBuiltMenu* menu, std::uint32_t command)
{
    if (!menu)
        return -1;
    for (const CMenuEntry& entry : menu->entries)
        if (entry.type == CMenuEntry::Command && entry.command == command)
            return entry.object;
    return -1;
}

std::uint32_t CMenuMgr::GetItemData(const CBuiltMenu* menu, std::uint32_t command)
{
    if (!menu)
        return 0;
    for (const CMenuEntry& entry : menu->entries)
        if (entry.type == CMenuEntry::Command && entry.command == command)
            return entry.data;
    return 0;
}
