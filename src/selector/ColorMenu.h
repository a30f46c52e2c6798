#pragma once
// The colour menu: 16 standard colours and "Default" on consecutive commands from a first
// command, optionally with an extra entry ("Any Color" or "Image").

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/ColorUtil.h"
#include "foundation/CommandIds.h"

enum ColorMenuExtra { COLOR_MENU_NO_EXTRA = 0, COLOR_MENU_ANY_COLOR = 1, COLOR_MENU_IMAGE = 2 };

constexpr int kColorMenuDefaultIndex = 16;
constexpr std::uint32_t kColorBarsIcon = 1262;

struct CColorMenuEntry
{
    std::uint32_t command;
    int index;        // palette index 0-15, 16 for "Default" and the extra entry
    char letter;
    std::string text; // "Default", "Any Color", "Image", or the colour's name
    bool newColumn;   // the entry starts the second column
};

class CColorMenu
{
public:
    CColorMenu(std::uint32_t firstCommand, int extra);
    virtual ~CColorMenu() = default;

    std::uint32_t GetFirstCommand() const { return m_firstCommand; }
    int GetExtra() const { return m_extra; }
    const std::vector<CColorMenuEntry>& GetEntries() const { return m_entries; }
    const std::string& GetLetters() const { return m_letters; }

    // The entry a command of this menu picks, or null.
    const CColorMenuEntry* FindCommand(std::uint32_t command) const;
    // The entry of a typed letter (any case; X picks the extra entry), or null.
    const CColorMenuEntry* FindLetter(char letter) const;

private:
    void BuildItems();

    std::uint32_t m_firstCommand;
    int m_extra;
    std::string m_letters;
    std::vector<CColorMenuEntry> m_entries;
};

// The palette index a colour command stands for, from the first command of its range: 0-15 a
// standard colour, 16 the item kind's own colour; -1 when the command is outside the range.
int ColorIndexOfCommand(std::uint32_t command, std::uint32_t firstCommand);
