#include "elements/CustomContextMenu.h"

#include <algorithm>

#include "foundation/IniFile.h"

namespace {

struct CRow {
    unsigned command, number;
    int level;
};
constexpr CRow kRows[] = {
    {1262, 1, 2},  {1345, 2, 2},  {1107, 3, 2},  {1234, 4, 2},  {126, 5, 3},   {168, 6, 2},   {767, 7, 1},
    {1251, 40, 1}, {57635, 8, 1}, {57634, 9, 1}, {57637, 10, 1}, {737, 11, 1}, {1536, 13, 2}, {697, 14, 2},
    {1352, 15, 2}, {1494, 16, 2}, {1562, 17, 2}, {810, 18, 2},  {1442, 19, 2}, {1106, 20, 2}, {844, 21, 1},
    {1470, 22, 1}, {1427, 23, 2}, {1468, 24, 2}, {863, 25, 2},  {1240, 26, 3}, {867, 27, 2},  {860, 28, 2},
    {1242, 29, 2}, {1483, 30, 2}, {1484, 31, 2}, {1207, 32, 2}, {65, 33, 1},   {1160, 34, 2}, {1203, 35, 2},
    {57602, 36, 2}, {660, 37, 3}, {803, 38, 4},  {659, 39, 2},
};

using List = std::vector<unsigned>;

List Join(List list, std::initializer_list<unsigned> more)
{
    for (unsigned command : more)
        if (std::find(list.begin(), list.end(), command) == list.end())
            list.push_back(command);
    return list;
}

const List kGeneral = {1262, 1345, 1107, 1234, 126, 168, 767, 1251, 57635, 57634, 57637, 737};
const List kDocument = Join(kGeneral, {1160, 1203});

} // namespace

CCustomContextMenu theCustomContextMenu;

// ---- One kind -------------------------------------------------------------------------------------

CCustomContextMenu::CElemMenu::CElemMenu(const std::string& name, unsigned settingsType, const List& commands)
    : m_name(name), m_settingsType(settingsType)
{
    for (unsigned command : commands)
        if (m_index.emplace(command, m_commands.size()).second)
            m_commands.push_back({command, 1});
}

const CCustomContextMenu::CElemMenu::CCommand* CCustomContextMenu::CElemMenu::Find(unsigned command) const
{
    const auto it = m_index.find(command);
    return it == m_index.end() ? nullptr : &m_commands[it->second];
}

void CCustomContextMenu::CElemMenu::SetCommandShown(unsigned command, bool shown)
{
    if (const auto it = m_index.find(command); it != m_index.end())
        m_commands[it->second].shown = shown ? 1 : 0;
}

void CCustomContextMenu::CElemMenu::ShowAll()
{
    for (CCommand& entry : m_commands)
        entry.shown = 1;
}

// ---- The kinds --------------------------------------------------------------------------------------

CCustomContextMenu::CCustomContextMenu()
{
    for (const CRow& row : kRows)
        AddCommandRow(row.command, row.number, row.level);
    BuildMenuKinds();
}

CCustomContextMenu::CCustomContextMenu(const CCustomContextMenu& other) { *this = other; }

CCustomContextMenu& CCustomContextMenu::operator=(const CCustomContextMenu& other)
{
    if (this == &other)
        return *this;
    m_numberOfCommand = other.m_numberOfCommand;
    m_commandOfNumber = other.m_commandOfNumber;
    m_indexOfType = other.m_indexOfType;
    m_levelOfNumber = other.m_levelOfNumber;
    m_kinds.clear();
    for (const auto& kind : other.m_kinds)
        m_kinds.push_back(std::make_unique<CElemMenu>(*kind));
    return *this;
}

void CCustomContextMenu::AddCommandRow(unsigned command, unsigned number, int level)
{
    if (m_numberOfCommand.count(command) || m_commandOfNumber.count(number))
        return;
    m_numberOfCommand[command] = number;
    m_commandOfNumber[number] = command;
    m_levelOfNumber[number] = level;
}

void CCustomContextMenu::BuildMenuKinds()
{
    const List email = Join(kGeneral, {863, 1240, 867, 860, 1242, 1483, 1484, 1207, 65, 1160, 1203});
    const List file = Join(kGeneral, {57602, 660, 803, 659});
    const List database = Join(kGeneral, {810, 1442, 1106, 844});
    const List grid = Join(kGeneral, {810, 1442, 1106, 1470, 1427});
    const List column = Join(kDocument, {1494, 1562});
    const List record = Join(kGeneral, {810, 1442});
    const List textField = Join(kDocument, {1536});
    const List comboField = Join(kGeneral, {697, 1352, 1536});
    const List checkField = Join(kGeneral, {1536});
    const List calendar = Join(kGeneral, {1468});
    const List divider = {767, 1251, 57635, 57634, 57637, 737};
    const struct {
        const char* name;
        unsigned type;
        const List& list;
    } kinds[] = {
        {"Note", 1, kDocument},         {"Topic", 2, kGeneral},           {"E-mail", 6, email},
        {"File", 4, file},              {"Form", 5, kGeneral},            {"Database", 8, database},
        {"Grid", 48, grid},             {"Database Column", 53, column},  {"Database Record", 9, record},
        {"Text Field", 10, textField},  {"Combo Box Field", 26, comboField}, {"Check Box Field", 27, checkField},
        {"HTML Field", 44, kGeneral},   {"Calendar", 3, calendar},        {"Calendar Task", 54, kGeneral},
        {"Divider", 45, divider},       {"Web Page", 18, kGeneral},       {"Image", 22, kGeneral},
        {"Attachment", 30, kGeneral},   {"File Link", 24, kGeneral},      {"OLE Object", 23, kGeneral},
        {"Shortcut", 7, kGeneral},
    };
    for (const auto& kind : kinds)
        AddMenuKind(std::make_unique<CElemMenu>(kind.name, kind.type, kind.list));
}

bool CCustomContextMenu::AddMenuKind(std::unique_ptr<CElemMenu> kind)
{
    if (!kind || m_indexOfType.count(kind->GetSettingsType()))
        return false;
    m_indexOfType[kind->GetSettingsType()] = m_kinds.size();
    m_kinds.push_back(std::move(kind));
    return true;
}

CCustomContextMenu::CElemMenu* CCustomContextMenu::FindKind(unsigned settingsType) const
{
    const auto it = m_indexOfType.find(settingsType);
    return it == m_indexOfType.end() ? nullptr : m_kinds[it->second].get();
}

bool CCustomContextMenu::IsCommandShown(unsigned settingsType, unsigned command) const
{
    const CElemMenu* kind = FindKind(settingsType);
    const CElemMenu::CCommand* entry = kind ? kind->Find(command) : nullptr;
    return !entry || entry->shown != 0;
}

int CCustomContextMenu::GetCommandLevel(unsigned command) const
{
    const unsigned number = NumberOf(command);
    const auto it = m_levelOfNumber.find(number);
    return number == 0 || it == m_levelOfNumber.end() ? 5 : it->second;
}

unsigned CCustomContextMenu::NumberOf(unsigned command) const
{
    const auto it = m_numberOfCommand.find(command);
    return it == m_numberOfCommand.end() ? 0 : it->second;
}

unsigned CCustomContextMenu::CommandOf(unsigned number) const
{
    const auto it = m_commandOfNumber.find(number);
    return it == m_commandOfNumber.end() ? 0 : it->second;
}

// ---- The settings file -------------------------------------------------------------------------------

std::vector<unsigned> ParseHiddenNumbers(const std::string& value)
{
    std::vector<unsigned> numbers;
    size_t at = 0;
    while (at < value.size()) {
        unsigned long number = 0;
        while (at < value.size() && value[at] >= '0' && value[at] <= '9') {
            if (number < 100000000ul)
                number = number * 10 + unsigned(value[at] - '0');
            ++at;
        }
        numbers.push_back(unsigned(number));
        ++at; // the separator, whatever it is
    }
    return numbers;
}

void CCustomContextMenu::ExchangeSettings(CSettingsIniFile& file)
{
    for (const auto& kind : m_kinds) {
        const std::string& key = kind->GetName();
        if (file.IsWriteMode()) {
            std::string value;
            for (const CElemMenu::CCommand& entry : kind->GetCommands())
                if (!entry.shown)
                    if (const unsigned number = NumberOf(entry.command))
                        value += std::to_string(number) + ",";
            file.ExchangeString(key.c_str(), value, "");
            continue;
        }
        kind->ShowAll();
        std::string value;
        file.ExchangeString(key.c_str(), value, "");
        for (unsigned number : ParseHiddenNumbers(value))
            if (const unsigned command = CommandOf(number); command && kind->Find(command))
                kind->SetCommandShown(command, false);
    }
}
