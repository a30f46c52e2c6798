#include "selector/ColorMenu.h"
#include "platform/AsciiText.h"

#include <cctype>

namespace {

constexpr char kLetters[] = "KMGOVPTESRLYBFAWN";
constexpr const char* kColorNames[16] = {"Black", "Maroon", "Green", "Olive", "Navy",   "Purple", "Teal", "Gray",
                                         "Silver", "Red",   "Lime",  "Yellow", "Blue", "Fuchsia", "Aqua", "White"};

}  // namespace

CColorMenu::CColorMenu(std::uint32_t firstCommand, int extra) : m_firstCommand(firstCommand), m_extra(extra)
{
    BuildItems();
}

void CColorMenu::BuildItems()
{
    m_entries.clear();
    m_letters.clear();
    for (int index = 0; index <= kColorMenuDefaultIndex; ++index) {
        std::string text = index < 16 ? kColorNames[index] : "Default";
        m_entries.push_back({m_firstCommand + static_cast<std::uint32_t>(index), index, kLetters[index], text, index == 9});
        m_letters += kLetters[index];
    }
    if (m_extra == COLOR_MENU_ANY_COLOR) {
        m_entries.push_back({ID_ANY_COLOR, kColorMenuDefaultIndex, '?', "Any Color", false});
        m_letters += '?';
    } else if (m_extra == COLOR_MENU_IMAGE) {
        m_entries.push_back({ID_IMAGE_BACKGROUND, kColorMenuDefaultIndex, 'I', "Image", false});
        m_letters += 'I';
    }
}

const CColorMenuEntry* CColorMenu::FindCommand(std::uint32_t command) const
{
    for (const CColorMenuEntry& entry : m_entries)
        if (entry.command == command)
            return &entry;
    return nullptr;
}

const CColorMenuEntry* CColorMenu::FindLetter(char letter) const
{
    const char upper = UpperAscii(letter);
    if (upper == 'X')
        return m_extra != COLOR_MENU_NO_EXTRA ? &m_entries.back() : nullptr;
    for (const CColorMenuEntry& entry : m_entries)
        if (entry.letter == upper)
            return &entry;
    return nullptr;
}

int ColorIndexOfCommand(std::uint32_t command, std::uint32_t firstCommand)
{
    if (command < firstCommand || command > firstCommand + kColorMenuDefaultIndex)
        return -1;
    return static_cast<int>(command - firstCommand);
}
