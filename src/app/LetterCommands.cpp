#include "app/LetterCommands.h"

#include <cctype>

#include "app/AppHost.h"
#include "platform/Types.h"
#include "platform/AsciiText.h"

namespace {

bool SameLetters(const std::string& a, std::size_t at, const std::string& b)
{
    if (at + b.size() > a.size())
        return false;
    for (std::size_t i = 0; i < b.size(); ++i)
        if (UpperAscii(a[at + i]) != UpperAscii(b[i]))
            return false;
    return true;
}

// Where text begins an entry of the table (at its start or right after a ";"), or npos.
std::size_t FindEntryStart(const std::string& table, const std::string& text)
{
    for (std::size_t at = 0; at <= table.size(); ++at) {
        if ((at == 0 || table[at - 1] == ';') && SameLetters(table, at, text))
            return at;
        at = table.find(';', at);
        if (at == std::string::npos)
            break;
    }
    return std::string::npos;
}

} // namespace

void LetterCommandKey(char letter, bool reset) { AppHost().letters.Get().Key(letter, reset); }

void CLetterCommands::Key(char letter, bool reset)
{
    if (reset) {
        if (!m_typed.empty())
            m_target.ShowActiveItemLabel();
        m_typed.clear();
        return;
    }
    m_typed += letter;
    const std::size_t entry = FindEntryStart(m_table, m_typed + "=");
    if (entry != std::string::npos) {
        const std::size_t keys = entry + m_typed.size() + 1;
        const std::size_t end = m_table.find(';', keys);
        Replay(m_table.substr(keys, end == std::string::npos ? std::string::npos : end - keys));
        Clear();
        return;
    }
    if (FindEntryStart(m_table, m_typed) != std::string::npos) {
        m_target.ShowStatus(m_typed);
        return;
    }
    Clear();
}

// Groups split by a single "\": the first character of a group is a menu key, the others are
// typed; "\\" is a typed "\".
void CLetterCommands::Replay(const std::string& keys)
{
    bool groupStart = true;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        const char c = keys[i];
        if (c == '\\') {
            if (i + 1 < keys.size() && keys[i + 1] == '\\') {
                m_target.PostChar('\\');
                ++i;
            } else {
                groupStart = true;
            }
            continue;
        }
        if (groupStart)
            m_target.PostMenuKey(c);
        else
            m_target.PostChar(c);
        groupStart = false;
    }
}

void CLetterCommands::Clear()
{
    m_target.ShowActiveItemLabel();
    m_typed.clear();
}

bool IsSwallowedKey(int virtualKey, bool autoRepeat, bool shift, bool ctrl, bool alt)
{
    return virtualKey == VK_F1 && !autoRepeat && !shift && !ctrl && !alt;
}
