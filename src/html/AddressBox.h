#pragma once
// The web page view's address box as a model: the addresses in the box (one per address, letter
// case ignored), the selected one, and how the box becomes the item's history and back; also the
// map of temporary offline pages to the addresses they copy.

#include <map>
#include <string>
#include <vector>

class CAddressBoxModel
{
public:
    // Adds address as the last entry unless the box holds it already (ignoring case); with select
    // the entry becomes the selection. An empty address does nothing.
    void Add(const std::string& address, bool select);
    // The item's history: the selected entry first, the entries before it one place down.
    std::vector<std::string> SaveHistory() const;
    // The box emptied and filled with the history in order, nothing selected.
    void LoadHistory(const std::vector<std::string>& history);

    const std::vector<std::string>& GetEntries() const { return m_entries; }
    int GetSelection() const { return m_selection; }
    void SetSelection(int index) { m_selection = index >= 0 && index < int(m_entries.size()) ? index : -1; }

private:
    std::vector<std::string> m_entries;
    std::string m_keys; // "\n" + address + "\n" in lower case, for every entry
    int m_selection = -1;
};

// Temporary offline pages (by path, lower case) and the addresses they are copies of.
class COfflinePageMap
{
public:
    void Remember(const std::string& pagePath, const std::string& address);
    // The address a shown location is a copy of; empty when it is none.
    std::string FindPageAddress(const std::string& location) const;
    // Forgets every page of the address.
    void ForgetAddress(const std::string& address);

private:
    std::map<std::string, std::string> m_pages;
};

// Whether a location the browser shows is a temporary offline page.
bool IsOfflinePageLocation(const std::string& location);
// "Make Available Offline" is off for an address naming an existing local file or folder (a
// leading "file:///" dropped, any case).
bool CanMakeAvailableOffline(const std::string& address);
