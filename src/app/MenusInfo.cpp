/*
 * Copies the built-in menu rows into an array of its own and works out which of them are shown.
 * The flags are stored in the settings as two id lists, one of the shown rows and one of all rows
 * that existed when saving, so that a row added since can follow the complexity level instead of
 * counting as hidden. Stored ids are matched by row id, not by position. The overloads without
 * settings work on theBarSettings.
 */
#include "app/MenusInfo.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "app/BarSettings.h"
#include "foundation/AppUtil.h"

namespace {

struct BuiltInRow
{
    int depth;
    std::uint32_t command;
    std::uint32_t icon;
    const char* text;
    std::uint32_t kind;
    std::uint32_t level;
    std::uint32_t rowId;
};

constexpr BuiltInRow kBuiltInRows[] = {
#include "MenuTable.inc"
};
// The array takes its length from the included rows, so a row added or removed there stops the
// build until kBuiltInMenuRows follows.
static_assert(std::size(kBuiltInRows) == kBuiltInMenuRows);

constexpr std::uint32_t kBookmarksRow = 618;

constexpr std::uint32_t kNewFeatureCommands[] = {61540, 61669, 1561,  61543, 61671, 61531, 1559, 61661,
                                                 61529, 61556, 61695, 61693, 61557, 815,   1566};

// The last id gets its comma too, because ReadNumberList refuses a number without one: rows 1 and
// 30 give "1,30,".
std::string IdList(const MENU_ROW* rows, int count, bool shownOnly)
{
    std::string text;
    for (int i = 0; i < count; ++i)
        if (!shownOnly || rows[i].shown)
            text += std::to_string(rows[i].rowId) + ',';
    return text;
}

}  // namespace

bool IsNewFeatureCommand(std::uint32_t command)
{
    return std::find(std::begin(kNewFeatureCommands), std::end(kNewFeatureCommands), command) !=
           std::end(kNewFeatureCommands);
}

// Numbers ahead of a damaged entry have already gone to found when false is returned, so the
// caller must cope with part of a list: "1,30,x" passes on 1 and 30, then fails. An empty text
// counts as read whole.
bool ReadNumberList(const std::string& text, const std::function<void(std::uint32_t)>& found)
{
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t start = at;
        std::uint64_t value = 0;
        while (at < text.size() && std::isdigit(static_cast<unsigned char>(text[at]))) {
            // Clamping at every digit keeps the 64-bit value from overflowing, however many digits
            // follow; 4294967296 comes out as 4294967295.
            value = std::min<std::uint64_t>(value * 10 + static_cast<unsigned>(text[at] - '0'), 0xFFFFFFFFu);
            ++at;
        }
        if (at == start || at >= text.size() || text[at] != ',') {
            ReportAssertFailure("Damaged number list", __FILE__, __LINE__);
            return false;
        }
        ++at;
        found(static_cast<std::uint32_t>(value));
    }
    return true;
}

CMenusInfo::CMenusInfo() : CMenusInfo(theBarSettings.markNewFeatures) {}

CMenusInfo::CMenusInfo(bool markNewFeatures)
    : m_rows(new MENU_ROW[kBuiltInMenuRows]), m_count(kBuiltInMenuRows)
{
    for (int i = 0; i < m_count; ++i) {
        const BuiltInRow& row = kBuiltInRows[i];
        std::uint32_t icon = row.icon;
        if (markNewFeatures && (IsNewFeatureCommand(row.command) || row.rowId == kBookmarksRow))
            icon = kNewFeatureIcon;
        m_rows[i] = MENU_ROW{static_cast<std::int8_t>(row.depth), row.command, icon, row.text, row.kind,
                             row.level, 1, row.rowId};
    }
}

CMenusInfo::CMenusInfo(const CMenusInfo& other)
    : m_rows(new MENU_ROW[other.m_count]), m_count(other.m_count)
{
    std::copy(other.m_rows.get(), other.m_rows.get() + m_count, m_rows.get());
}

CMenusInfo& CMenusInfo::operator=(const CMenusInfo& other)
{
    if (this == &other)
        return *this;
    // The new array is filled before the old one is released, so a failed allocation leaves the
    // table as it was.
    std::unique_ptr<MENU_ROW[]> rows(new MENU_ROW[other.m_count]);
    std::copy(other.m_rows.get(), other.m_rows.get() + other.m_count, rows.get());
    m_rows = std::move(rows);
    m_count = other.m_count;
    return *this;
}

CMenusInfo::~CMenusInfo() = default;

int CMenusInfo::FindRow(std::uint32_t rowId) const
{
    for (int i = 0; i < m_count; ++i)
        if (m_rows[i].rowId == rowId)
            return i;
    return -1;
}

void CMenusInfo::LoadVisibility() { LoadVisibility(theBarSettings); }

// A row known from the last save but absent from menuItems stays hidden unless its level is 0. A
// row unknown at that time is shown when its level is within the complexity level.
void CMenusInfo::LoadVisibility(const CBarSettings& settings)
{
    std::vector<bool> known(static_cast<std::size_t>(m_count), false);
    ReadNumberList(settings.existentMenuItems, [&](std::uint32_t id) {
        int index = FindRow(id);
        if (index >= 0)
            known[static_cast<std::size_t>(index)] = true;
    });
    if (settings.menuItems.empty()) {
        ResetToLevel(settings.complexityLevel);
        return;
    }
    for (int i = 0; i < m_count; ++i)
        m_rows[i].shown = m_rows[i].level == 0;
    // Stays -1 when no id could be matched; after a damaged list every row then falls back to its
    // level.
    int lastRead = -1;
    bool whole = ReadNumberList(settings.menuItems, [&](std::uint32_t id) {
        int index = FindRow(id);
        if (index >= 0) {
            m_rows[index].shown = 1;
            lastRead = std::max(lastRead, index);
        }
    });
    // Ids are written in table order: the rows after a damaged list's end take their level's default.
    if (!whole)
        for (int i = lastRead + 1; i < m_count; ++i)
            known[static_cast<std::size_t>(i)] = false;
    // A negative level would become a huge unsigned number and show every unknown row, so it
    // counts as 0.
    const auto level = static_cast<std::uint32_t>(std::max(settings.complexityLevel, 0));
    for (int i = 0; i < m_count; ++i)
        if (!known[static_cast<std::size_t>(i)] && m_rows[i].level <= level)
            m_rows[i].shown = 1;
}

void CMenusInfo::SaveVisibility() const { SaveVisibility(theBarSettings); }

void CMenusInfo::SaveVisibility(CBarSettings& settings) const
{
    settings.menuItems = IdList(m_rows.get(), m_count, true);
    settings.existentMenuItems = IdList(m_rows.get(), m_count, false);
}

void CMenusInfo::ResetToLevel() { ResetToLevel(theBarSettings.complexityLevel); }

void CMenusInfo::ResetToLevel(int level)
{
    for (int i = 0; i < m_count; ++i)
        m_rows[i].shown = static_cast<int>(m_rows[i].level) <= level;
}

void CMenusInfo::SetShown(int index, bool shown)
{
    if (index < 0 || index >= m_count) {
        ReportAssertFailure(__FILE__, __LINE__);
        return;
    }
    // Hiding a row of level 0 has no effect here, so the flag can differ from what the caller
    // asked for.
    m_rows[index].shown = shown || m_rows[index].level == 0;
}
