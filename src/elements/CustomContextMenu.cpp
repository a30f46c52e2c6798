/*
 * Holds, for each kind of item, which right-click commands are shown, and turns that choice into
 * settings text and back. The constructor fills the two-way map between commands and stored
 * numbers from a fixed table, then builds the kinds from command lists that mostly extend one
 * general list. Queries go from settings type to kind to command entry, and whatever is not found
 * counts as shown. RestoreDefaults derives the flags from a user level, while ExchangeSettings
 * writes the numbers of the hidden commands or, on reading, shows everything and hides what the
 * value names. The lists and the table are shared by the one global object and its copies.
 */
#include "elements/CustomContextMenu.h"

#include <algorithm>

#include "foundation/IniFile.h"

namespace {

// The settings file stores number, not command, so a changed or reused number would give values
// already stored another meaning. Zero must stay unused, because NumberOf and CommandOf answer it
// for "none".
struct CRow {
    unsigned command, number;
    int level;
    const char* text; // prompt, then after a line break the tool tip
};
constexpr CRow kRows[] = {
    {1262, 1, 2, "Marks an item as a ToDo task\nMark item as ToDo"},
    {1345, 2, 2, "Adds a checkmark to selected item\nAdd a checkmark to selected item..."},
    {1107, 3, 2, "Places or removes a HotSpot on the current item for faster access\nHotSpot"},
    {1234, 4, 2, "Adds a Calendar Tickler\nAdds Calendar Tickler"},
    {126, 5, 3, "Protects the current item from modifications\nRead Only"},
    {168, 6, 2,
     "Pinsup or down the selected item\nPinup Item (Pinups can be displayed in Windows taskbar. See help for details.)"},
    {767, 7, 1, "Displays information about the current item...\nItem Info"},
    {1251, 40, 1, "Edit Caption..."},
    {57635, 8, 1, "Erases the selection and places it on the Clipboard\nCut (Ctrl+X)"},
    {57634, 9, 1, "Copies the selection and places it on the Clipboard\nCopy (Ctrl+C)"},
    {57637, 10, 1, "Pastes the data from the Clipboard into Korvane\nPaste (Ctrl+V)"},
    {737, 11, 1, "Removes the current item\nDelete Selection"},
    {1536, 13, 2, "Sets font && color for selected column...\nSet font & color for selected column"},
    {697, 14, 2, "Sets text font, color, size and style ...\nFont"},
    {1352, 15, 2, "Edit Values..."},
    {1494, 16, 2, "Import &Images"},
    {1562, 17, 2, "Edits column properties for selected column...\nColumn Properties"},
    {810, 18, 2, "Inserts a new record into the selected Database\nInsert Record"},
    {1442, 19, 2, "Add Record"},
    {1106, 20, 2, "Displays Database as a Grid\nView Grid"},
    {844, 21, 1, "Sums numbers in Database fields\nDatabase Totals"},
    {1470, 22, 1, "Sums numbers in the Spreadsheet fields\nSpreadsheet totals"},
    {1427, 23, 2, "Prints  the current Grid without the first column"},
    {1468, 24, 2, "Sets the selected Calendar as Main"},
    {863, 25, 2, "Creates a reply to selected e-mail message\nReply (Ctrl+F2)"},
    {1240, 26, 3, "Creates a reply to all recipients of selected e-mail message"},
    {867, 27, 2, "Forwards the selected e-mail message to another recipient\nForward"},
    {860, 28, 2, "Sends the selected e-mail message\nSend (Shift+F12)"},
    {1242, 29, 2, "Sends the selected e-mail and leaves it at its current Selector location"},
    {1483, 30, 2, "Changes selected e-mail message to HTML format"},
    {1484, 31, 2, "Changes selected e-mail message to Plain Text format"},
    {1207, 32, 2, "Requests delivery confirmation of the selected e-mail message"},
    {65, 33, 1, "Marks the e-mail message as read or unread"},
    {1160, 34, 2, "Encrypts selected item...\nEncrypt"},
    {1203, 35, 2, "Decrypts a File\nDecrypt"},
    {57602, 36, 2, "Closes a File and leaves it at the current location in the Selector\nClose File"},
    {660, 37, 3, "Ignores all changes and reverts the file to the state of the last save to disk\nRevert File"},
    {803, 38, 4, "Reopens a closed or Read-only File\nReopen File"},
    {659, 39, 2, "Saves the selected item as a File with another name or to another location...\nSave File As"},
};

// Hidden by the defaults whatever the level: a divider or a calendar task has no use for them.
constexpr unsigned kDividerHidden[] = {126, 168, 1107, 1234, 1262, 1345};
constexpr unsigned kTaskHidden[] = {126, 168, 1107, 1234, 1262, 1345, 767, 1251};
constexpr unsigned kDividerType = 45, kTaskType = 54;

using List = std::vector<unsigned>;

// The list is taken by value, so the caller's list stays as it was. Additions follow in the order
// given and repeats are dropped.
List Join(List list, std::initializer_list<unsigned> more)
{
    for (unsigned command : more)
        if (std::find(list.begin(), list.end(), command) == list.end())
            list.push_back(command);
    return list;
}

// These lists are built at run time and must stand above theCustomContextMenu, whose constructor
// reads them: namespace-scope objects of one source file are initialised in the order of their
// definitions.
const List kGeneral = {1262, 1345, 1107, 1234, 126, 168, 767, 1251, 57635, 57634, 57637, 737};
const List kDocument = Join(kGeneral, {1160, 1203});

} // namespace

CCustomContextMenu theCustomContextMenu;

// ---- One kind -------------------------------------------------------------------------------------

CCustomContextMenu::CElemMenu::CElemMenu(const std::string& name, unsigned settingsType, const List& commands)
    : m_name(name), m_settingsType(settingsType)
{
    // The position stored is the size before the push, which is where the new entry lands. emplace
    // refuses a repeated command, so a second mention adds no entry and cannot shift the
    // positions.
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

// Starts from empty members and lets the assignment fill them. The built-in kinds are not built
// first, so the copy holds exactly the other's kinds, including those added later by AddMenuKind.
CCustomContextMenu::CCustomContextMenu(const CCustomContextMenu& other) { *this = other; }

CCustomContextMenu& CCustomContextMenu::operator=(const CCustomContextMenu& other)
{
    // Without this test, clear() below would empty the very list the loop copies from.
    if (this == &other)
        return *this;
    m_numberOfCommand = other.m_numberOfCommand;
    m_commandOfNumber = other.m_commandOfNumber;
    m_indexOfType = other.m_indexOfType;
    m_levelOfNumber = other.m_levelOfNumber;
    // Each kind is copied into an object of its own, in the same order, which keeps the positions
    // in m_indexOfType right. Pointers that FindKind gave out earlier for this object dangle from
    // here on.
    m_kinds.clear();
    for (const auto& kind : other.m_kinds)
        m_kinds.push_back(std::make_unique<CElemMenu>(*kind));
    return *this;
}

void CCustomContextMenu::AddCommandRow(unsigned command, unsigned number, int level)
{
    // Refuses a row when either its command or its number is known, so the two maps stay exact
    // inverses and the first row wins.
    if (m_numberOfCommand.count(command) || m_commandOfNumber.count(number))
        return;
    m_numberOfCommand[command] = number;
    m_commandOfNumber[number] = command;
    m_levelOfNumber[number] = level;
}

// The names given here are also the keys ExchangeSettings uses, so renaming a kind loses the
// choice stored under its old name. The type codes must differ, since AddMenuKind drops a second
// kind with the same one.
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
        // A reference, not a copy: the table may be used only while the local lists above are
        // alive.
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
    // Takes the size before the push as the new kind's position. Kinds are not removed one by one,
    // so the stored positions stay right.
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
    // 5 lies above the user levels 1 to 4, so RestoreDefaults hides a command without a row at
    // each of them.
    return number == 0 || it == m_levelOfNumber.end() ? 5 : it->second;
}

void CCustomContextMenu::ShowAllCommands()
{
    for (const auto& kind : m_kinds)
        kind->ShowAll();
}

void CCustomContextMenu::RestoreDefaults(int level)
{
    // At level 2, command 1160 (level 2) is shown and 126 (level 3) is hidden. SetCommandShown
    // changes only a flag, never the vector, so calling it inside this loop does not disturb the
    // iteration.
    for (const auto& kind : m_kinds)
        for (const CElemMenu::CCommand& entry : kind->GetCommands())
            kind->SetCommandShown(entry.command, level >= GetCommandLevel(entry.command));
    // The exceptions come after the level pass, which would otherwise set their flags again.
    if (CElemMenu* divider = FindKind(kDividerType))
        for (unsigned command : kDividerHidden)
            divider->SetCommandShown(command, false);
    if (CElemMenu* task = FindKind(kTaskType))
        for (unsigned command : kTaskHidden)
            task->SetCommandShown(command, false);
}

std::string CCustomContextMenu::GetCommandText(unsigned command)
{
    // For 57635 the answer is "Cut (Ctrl+X)", the part after the line break; 1251 has no break and
    // gives "Edit Caption..." whole.
    for (const CRow& row : kRows)
        if (row.command == command) {
            const std::string text = row.text;
            const size_t brk = text.find('\n');
            return brk == std::string::npos ? text : text.substr(brk + 1);
        }
    return std::string();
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
    // "1,5," gives 1 and 5, as the last separator ends the text and starts no further number.
    // "7,,9" gives 7, 0 and 9, and "12x3" gives 12 and 3.
    while (at < value.size()) {
        unsigned long number = 0;
        while (at < value.size() && value[at] >= '0' && value[at] <= '9') {
            // Stops adding digits once nine significant ones are in, which keeps the value below
            // 1,000,000,000 and within 32 bits. Further digits are still consumed, so "1234567890"
            // gives 123456789 and not two numbers.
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
            // A Note with 1262 and 126 hidden is written as "1,5,". Hidden commands without a
            // number are left out, as nothing could name them on reading.
            for (const CElemMenu::CCommand& entry : kind->GetCommands())
                if (!entry.shown)
                    if (const unsigned number = NumberOf(entry.command))
                        value += std::to_string(number) + ",";
            file.ExchangeString(key.c_str(), value, "");
            continue;
        }
        // The value lists only hidden commands, so all flags are raised first; an empty value then
        // means that everything is shown, whatever was set before.
        kind->ShowAll();
        std::string value;
        file.ExchangeString(key.c_str(), value, "");
        // Zeros from empty places, unknown numbers and commands the kind does not offer are passed
        // over, so a value with foreign numbers still applies the rest.
        for (unsigned number : ParseHiddenNumbers(value))
            if (const unsigned command = CommandOf(number); command && kind->Find(command))
                kind->SetCommandShown(command, false);
    }
}
