#pragma once
// The main window's accelerator table: the keys named by the menu table's shortcut texts and the
// further keys of the commands, translated before the focused window sees them.

#include <cstdint>
#include <string>
#include <vector>

struct CAccelKey
{
    int virtualKey = 0;
    bool ctrl = false;
    bool shift = false;
    bool alt = false;
    bool operator==(const CAccelKey&) const = default;
};

// Reads a shortcut text ("Ctrl+Shift+Z", "Ctrl+Sh+J", "Alt+PgUp", "F2 or Enter") into its keys;
// answers false, with no keys, for a text it cannot read.
bool ParseShortcutText(const std::string& text, std::vector<CAccelKey>& keys);

// The key in the form "Ctrl+Alt+Shift+G" ("+" for the plus key).
std::string FormatAccelKey(const CAccelKey& key);

// A menu item text with its shortcut part in the one-key form the toolkit's menus read: "Ctrl+Sh+G"
// becomes "Ctrl+Shift+G", "F2 or Enter" shows its first key; other texts stay as they are.
std::string ToolkitMenuText(const std::string& itemText);

// Keys without Ctrl or Alt that type or edit text (Del, Enter, +) belong to the focused window;
// only function keys and Shift+Ins/Del are taken as accelerators without Ctrl or Alt.
bool IsAcceleratorKey(const CAccelKey& key);

struct CAccelerator
{
    CAccelKey key;
    std::uint32_t command = 0;
};

class CAcceleratorTable
{
public:
    // A key already in the table keeps its first command; keys that are no accelerator are left out.
    void Add(const CAccelKey& key, std::uint32_t command);
    // The command of the key, or 0.
    std::uint32_t Find(const CAccelKey& key) const;
    const std::vector<CAccelerator>& Entries() const { return m_entries; }

private:
    std::vector<CAccelerator> m_entries;
};

// The table of the built-in menu rows, then the keys the menus do not show; built once.
const CAcceleratorTable& GetMainAccelerators();
