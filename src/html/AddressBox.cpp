/*
 * Keeps the addresses of the address box and a lookup from temporary page paths to the addresses
 * they came from. In the model a key string answers whether an address is present, while the entry
 * vector holds the order and the original spelling, so both must change together. Loading a
 * history goes through the same insertion as a single address, which drops repeats and empty
 * entries.
 */
#include "html/AddressBox.h"

#include <sys/stat.h>

#include <algorithm>

#include "foundation/UtilText.h"
#include "platform/AsciiText.h"

namespace {


} // namespace

void CAddressBoxModel::Add(const std::string& address, bool select)
{
    if (address.empty())
        return;
    // The newlines make the search match whole addresses: with "\na/b\n" held, "a" is looked up as
    // "\na\n" and not found.
    const std::string key = "\n" + LowerAscii(address) + "\n";
    if (m_keys.find(key) == std::string::npos) {
        m_keys += key;
        m_entries.push_back(address);
        if (select)
            m_selection = int(m_entries.size()) - 1;
        return;
    }
    if (!select)
        return;
    auto found = std::find_if(m_entries.begin(), m_entries.end(),
                              [&](const std::string& entry) { return EqualsNoCaseAscii(entry, address); });
    if (found != m_entries.end())
        m_selection = int(found - m_entries.begin());
}

std::vector<std::string> CAddressBoxModel::SaveHistory() const
{
    std::vector<std::string> history = m_entries;
    // With entries A, B, C and selection 2 the result is C, A, B; selection 0 or -1 needs no move.
    if (m_selection > 0 && m_selection < int(history.size()))
        std::rotate(history.begin(), history.begin() + m_selection, history.begin() + m_selection + 1);
    return history;
}

void CAddressBoxModel::LoadHistory(const std::vector<std::string>& history)
{
    m_entries.clear();
    m_keys.clear();
    m_selection = -1;
    for (const std::string& entry : history)
        Add(entry, false);
}

void COfflinePageMap::Remember(const std::string& pagePath, const std::string& address)
{
    m_pages[LowerAscii(pagePath)] = address;
}

std::string COfflinePageMap::FindPageAddress(const std::string& location) const
{
    std::string key = LowerAscii(location);
    if (StartsWithNoCase(key, "file://"))
        key.erase(0, 7);
    auto found = m_pages.find(key);
    return found == m_pages.end() ? std::string() : found->second;
}

void COfflinePageMap::ForgetAddress(const std::string& address)
{
    for (auto it = m_pages.begin(); it != m_pages.end();)
        it = EqualsNoCaseAscii(it->second, address) ? m_pages.erase(it) : std::next(it);
}

bool IsOfflinePageLocation(const std::string& location) { return location.find("/KV_OC") != std::string::npos; }

bool CanMakeAvailableOffline(const std::string& address)
{
    std::string path = address;
    if (StartsWithNoCase(path, "file:///"))
        path.erase(0, 7); // the path keeps its root
    struct stat info {};
    // A failed stat, as for a web address, counts as no local file, so the command stays on.
    return path.empty() || stat(path.c_str(), &info) != 0;
}
