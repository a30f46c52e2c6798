/*
 * Turns shortcut texts such as "Ctrl+Sh+J" into key records and back, and builds the lookup from
 * key to command out of them. A text is cut at " or " into single keys, and each key at its "+"
 * signs into modifiers and a key name. One unreadable part rejects the whole text. The main table
 * is filled on the first request, from the menu rows first and then from kExtraKeys; as a key
 * keeps the first command it gets, the menu rows win.
 */
#include "app/Accelerators.h"

#include <strings.h>

#include <cctype>
#include <cstring>

#include "app/MenusInfo.h"
#include "platform/Types.h"
#include "platform/AsciiText.h"

namespace {

struct CKeyName
{
    const char* name;
    int virtualKey;
};

// Searched from the top in both directions. Names that share a key may stand in any number, but
// the order decides which one is written out: VK_DELETE gives "Del", VK_OEM_PLUS gives "+".
constexpr CKeyName kKeyNames[] = {
    {"Del", VK_DELETE},     {"Delete", VK_DELETE}, {"Ins", VK_INSERT},       {"Insert", VK_INSERT},
    {"Enter", VK_RETURN},   {"Up", VK_UP},         {"Down", VK_DOWN},        {"Left", VK_LEFT},
    {"Right", VK_RIGHT},    {"PgUp", VK_PRIOR},    {"PgDn", VK_NEXT},        {"Home", VK_HOME},
    {"End", VK_END},        {"Backspace", VK_BACK}, {"Tab", VK_TAB},         {"Esc", VK_ESCAPE},
    {"Space", VK_SPACE},    {"+", VK_OEM_PLUS},    {"Plus", VK_OEM_PLUS},
};

// The first name of a key is the one the toolkit's menus read as well.
std::string NameOfVirtualKey(int virtualKey)
{
    // Letters and digits have their upper-case ASCII code as virtual key, so they need no table
    // entry.
    if ((virtualKey >= 'A' && virtualKey <= 'Z') || (virtualKey >= '0' && virtualKey <= '9'))
        return std::string(1, static_cast<char>(virtualKey));
    if (virtualKey >= static_cast<int>(VK_F1) && virtualKey <= static_cast<int>(VK_F24))
        return "F" + std::to_string(virtualKey - static_cast<int>(VK_F1) + 1);
    for (const CKeyName& key : kKeyNames)
        if (key.virtualKey == virtualKey)
            return key.name;
    return std::string();
}

// Case does not matter: "pgup" and "PgUp" give the same key. Answers 0 for an unknown name, which
// ParseOneKey takes as failure.
int VirtualKeyOfName(const std::string& name)
{
    if (name.size() == 1 && std::isalnum(static_cast<unsigned char>(name[0])))
        return UpperAscii(name[0]);
    // The length test keeps the letter F apart from the function keys: "F" was answered above,
    // "F5" gives VK_F1 + 4. A longer name that starts with F and has anything but digits after it
    // is refused here and never reaches the table, so a table name must not start with F.
    if (name.size() >= 2 && (name[0] == 'F' || name[0] == 'f')) {
        int number = 0;
        for (std::size_t i = 1; i < name.size(); ++i) {
            if (!std::isdigit(static_cast<unsigned char>(name[i])))
                return 0;
            number = number * 10 + (name[i] - '0');
        }
        return number >= 1 && number <= 24 ? static_cast<int>(VK_F1) + number - 1 : 0;
    }
    for (const CKeyName& key : kKeyNames)
        if (strcasecmp(key.name, name.c_str()) == 0)
            return key.virtualKey;
    return 0;
}

// On failure key may already hold some modifiers, so it is only to be used when the answer is
// true.
bool ParseOneKey(std::string text, CAccelKey& key)
{
    key = CAccelKey();
    std::string name;
    // A text ending in "+" names the plus key itself ("+", "Ctrl++").
    if (!text.empty() && text.back() == '+') {
        name = "+";
        text.pop_back();
        // After the plus key's own sign, another "+" must separate it from the modifiers. "Ctrl++"
        // becomes "Ctrl+" and then "Ctrl"; "Ctrl+" becomes "Ctrl" with no separator left and is
        // refused.
        if (!text.empty() && text.back() != '+')
            return false;
        if (!text.empty())
            text.pop_back();
    } else {
        // The last part is the key and what stands before it the modifiers: "Ctrl+Sh+J" gives the
        // name "J" and the text "Ctrl+Sh".
        const std::size_t last = text.rfind('+');
        name = last == std::string::npos ? text : text.substr(last + 1);
        text = last == std::string::npos ? std::string() : text.substr(0, last);
    }
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('+', start);
        if (end == std::string::npos)
            end = text.size();
        const std::string modifier = text.substr(start, end - start);
        if (strcasecmp(modifier.c_str(), "Ctrl") == 0)
            key.ctrl = true;
        else if (strcasecmp(modifier.c_str(), "Shift") == 0 || strcasecmp(modifier.c_str(), "Sh") == 0)
            key.shift = true;
        else if (strcasecmp(modifier.c_str(), "Alt") == 0)
            key.alt = true;
        else
            return false;
        start = end + 1;
    }
    key.virtualKey = VirtualKeyOfName(name);
    return key.virtualKey != 0;
}

// Keys of the commands that their menu entries do not show: the second keys of the clipboard
// commands, the editing keys of the in-place edit, the item commands' keys.
struct CExtraKey
{
    const char* text;
    std::uint32_t command;
};

// Rows go through ParseShortcutText like the menu texts, and a text it cannot read is passed over
// without notice. Two keys may share a command, as Ctrl+T and Ctrl+Del do.
constexpr CExtraKey kExtraKeys[] = {
    {"Shift+Del", 57635}, {"Ctrl+Ins", 57634},  {"Shift+Ins", 57637},   {"F8", 57607},
    {"Alt+F11", 775},     {"Ctrl+Alt+B", 61551}, {"Ctrl+T", 575},       {"Ctrl+Del", 575},
    {"Ctrl+Shift+A", 708}, {"Ctrl+W", 709},      {"Alt+Backspace", 795}, {"Ctrl+PgUp", 795},
    {"Shift+Alt+Backspace", 796}, {"Ctrl+PgDn", 796}, {"Shift+F10", 936}, {"Ctrl+B", 702},
    {"Ctrl+I", 698},      {"Ctrl+U", 701},      {"Ctrl+Shift+K", 699},  {"Ctrl+H", 1262},
    {"Alt+S", 61539},     {"Shift+F9", 758},    {"Ctrl+Shift+8", 837},
    {"Alt+G", 61701},     {"Ctrl+Shift+F12", 915},
};

} // namespace

bool ParseShortcutText(const std::string& text, std::vector<CAccelKey>& keys)
{
    keys.clear();
    std::size_t start = 0;
    // With <= an empty text, or one that ends in " or ", still gets a pass with an empty key,
    // which fails and rejects the text.
    while (start <= text.size()) {
        std::size_t end = text.find(" or ", start);
        if (end == std::string::npos)
            end = text.size();
        CAccelKey key;
        if (!ParseOneKey(text.substr(start, end - start), key)) {
            keys.clear();
            return false;
        }
        keys.push_back(key);
        // Skips the four characters of " or ": in "F2 or Enter" the first key ends at 2 and the
        // next starts at 6. After the last key this goes past the end and stops the loop.
        start = end + 4;
    }
    return !keys.empty();
}

std::string FormatAccelKey(const CAccelKey& key)
{
    std::string text;
    if (key.ctrl)
        text += "Ctrl+";
    if (key.alt)
        text += "Alt+";
    if (key.shift)
        text += "Shift+";
    return text + NameOfVirtualKey(key.virtualKey);
}

std::string ToolkitMenuText(const std::string& itemText)
{
    const std::size_t tab = itemText.find('\t');
    std::vector<CAccelKey> keys;
    if (tab == std::string::npos || !ParseShortcutText(itemText.substr(tab + 1), keys))
        return itemText;
    // The tab stays in the text, as it parts the label from the shortcut.
    return itemText.substr(0, tab + 1) + FormatAccelKey(keys.front());
}

bool IsAcceleratorKey(const CAccelKey& key)
{
    if (key.ctrl || key.alt)
        return true;
    if (key.virtualKey >= static_cast<int>(VK_F1) && key.virtualKey <= static_cast<int>(VK_F24))
        return true;
    return key.shift && (key.virtualKey == VK_INSERT || key.virtualKey == VK_DELETE);
}

void CAcceleratorTable::Add(const CAccelKey& key, std::uint32_t command)
{
    // Command 0 is refused because Find answers 0 for a key that is not there. Of a menu text "F2
    // or Enter" only F2 gets in, since Enter without Ctrl or Alt is no accelerator.
    if (command == 0 || !IsAcceleratorKey(key) || Find(key) != 0)
        return;
    m_entries.push_back({key, command});
}

std::uint32_t CAcceleratorTable::Find(const CAccelKey& key) const
{
    for (const CAccelerator& entry : m_entries)
        if (entry.key == key)
            return entry.command;
    return 0;
}

const CAcceleratorTable& GetMainAccelerators()
{
    // A function-local static: the first caller builds the table, and others that come meanwhile
    // wait for it. Later callers share the same constant table.
    static const CAcceleratorTable table = [] {
        CAcceleratorTable built;
        std::vector<CAccelKey> keys;
        CMenusInfo menus(false);
        for (int i = 0; i < menus.GetCount(); ++i) {
            const MENU_ROW& row = menus.GetRows()[i];
            const char* tab = row.kind == MENU_ITEM && row.text ? std::strchr(row.text, '\t') : nullptr;
            if (tab && ParseShortcutText(tab + 1, keys))
                for (const CAccelKey& key : keys)
                    built.Add(key, row.command);
        }
        for (const CExtraKey& extra : kExtraKeys)
            if (ParseShortcutText(extra.text, keys))
                for (const CAccelKey& key : keys)
                    built.Add(key, extra.command);
        return built;
    }();
    return table;
}
