/*
 * Builds right-click menus as vectors of entries and tells which commands a finished menu holds.
 * Append and insert calls fill the vector one entry at a time, popups hang below their entry as
 * shared menus, and the command queries walk that tree afresh on each call. Beside the model two
 * process-wide values are kept without a lock: the screen point that SetContextMenuPoint stores,
 * and the item whose own window's menu is being built, which a COwnWindowMenu sets and later puts
 * back.
 */
#include "elements/ContextMenu.h"

#include <algorithm>

namespace {

POINT g_contextMenuPoint{0, 0};

// Goes depth first, so a popup's commands stand where its entry stands. Separators and colour
// popups add nothing, and a menu reachable from its own popups would recurse without end.
void CollectCommands(const CKorvaneMenu& menu, std::vector<int>& out)
{
    for (const CKorvaneMenu::CEntry& entry : menu.Entries()) {
        if (entry.type == CKorvaneMenu::CEntry::Command)
            out.push_back(entry.command);
        else if (entry.type == CKorvaneMenu::CEntry::Popup && entry.popup)
            CollectCommands(*entry.popup, out);
    }
}

} // namespace

void CKorvaneMenu::AppendItem(const std::string& text, int command, uint32_t image)
{
    m_entries.push_back({CEntry::Command, text, command, image, nullptr, 0});
}

void CKorvaneMenu::AppendCheckItem(const std::string& text, int command, bool checked)
{
    AppendItem(text, command);
    m_entries.back().checkable = true;
    m_entries.back().checked = checked;
}

bool CKorvaneMenu::AppendSeparator()
{
    if (m_entries.empty() || m_entries.back().type == CEntry::Separator)
        return false;
    m_entries.push_back({CEntry::Separator, std::string(), 0, 0, nullptr, 0});
    return true;
}

void CKorvaneMenu::AppendPopup(const std::string& text, std::shared_ptr<CKorvaneMenu> popup, uint32_t image)
{
    m_entries.push_back({CEntry::Popup, text, 0, image, std::move(popup), 0});
}

void CKorvaneMenu::AppendColorPopup(const std::string& text, int firstCommand, int extra)
{
    m_entries.push_back({CEntry::ColorPopup, text, firstCommand, 0, nullptr, extra});
}

void CKorvaneMenu::InsertItem(size_t position, const std::string& text, int command, uint32_t image)
{
    position = std::min(position, m_entries.size());
    m_entries.insert(m_entries.begin() + long(position), CEntry{CEntry::Command, text, command, image, nullptr, 0});
}

void CKorvaneMenu::InsertPopup(size_t position, const std::string& text, std::shared_ptr<CKorvaneMenu> popup,
                               uint32_t image)
{
    position = std::min(position, m_entries.size());
    m_entries.insert(m_entries.begin() + long(position), CEntry{CEntry::Popup, text, 0, image, std::move(popup), 0});
}

void CKorvaneMenu::RemoveEntry(size_t position)
{
    if (position < m_entries.size())
        m_entries.erase(m_entries.begin() + long(position));
}

void CKorvaneMenu::InsertSeparator(size_t position)
{
    position = std::min(position, m_entries.size());
    // Both neighbours of the insertion point count: with a separator at index 2, positions 2 and 3
    // are both refused. Unlike AppendSeparator, this accepts position 0.
    const bool doubled = (position > 0 && m_entries[position - 1].type == CEntry::Separator) ||
                         (position < m_entries.size() && m_entries[position].type == CEntry::Separator);
    if (!doubled)
        m_entries.insert(m_entries.begin() + long(position), CEntry{CEntry::Separator, std::string(), 0, 0, nullptr, 0});
}

void CKorvaneMenu::TrimSeparators()
{
    while (!m_entries.empty() && m_entries.back().type == CEntry::Separator)
        m_entries.pop_back();
}

bool CKorvaneMenu::HasCommand(int command) const
{
    const std::vector<int> all = Commands();
    return std::find(all.begin(), all.end(), command) != all.end();
}

std::vector<int> CKorvaneMenu::Commands() const
{
    std::vector<int> out;
    CollectCommands(*this, out);
    return out;
}

POINT GetContextMenuPoint() { return g_contextMenuPoint; }

namespace {
const CElementData* g_ownWindowItem = nullptr;
} // namespace

// Keeps the former item so that nested scopes can restore it; they must end in the reverse order
// of their start.
COwnWindowMenu::COwnWindowMenu(const CElementData* item) : m_previous(g_ownWindowItem) { g_ownWindowItem = item; }
COwnWindowMenu::~COwnWindowMenu() { g_ownWindowItem = m_previous; }

// Outside such a scope g_ownWindowItem is null, and the first test keeps a null item from matching
// it.
bool IsBuildingOwnWindowMenu(const CElementData* item) { return item && item == g_ownWindowItem; }
void SetContextMenuPoint(POINT screen) { g_contextMenuPoint = screen; }
