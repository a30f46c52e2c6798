#pragma once
// The user's choice of right-click entries per kind of item: for each of 22 menu kinds the
// commands its menu may show, each with a shown flag, kept in the settings file under stable
// numbers ("Custom Context Menu": one key per kind listing the numbers of its hidden commands).

#include <map>
#include <memory>
#include <string>
#include <vector>

class CSettingsIniFile;

class CCustomContextMenu
{
public:
    class CElemMenu
    {
    public:
        struct CCommand {
            unsigned command = 0;
            unsigned char shown = 1;
        };

        CElemMenu(const std::string& name, unsigned settingsType, const std::vector<unsigned>& commands);

        const std::string& GetName() const { return m_name; }
        unsigned GetSettingsType() const { return m_settingsType; }
        const std::vector<CCommand>& GetCommands() const { return m_commands; }
        // Null when the command is not in the kind's list.
        const CCommand* Find(unsigned command) const;
        // A command not in the list is ignored.
        void SetCommandShown(unsigned command, bool shown);
        void ShowAll();

    private:
        std::string m_name;
        unsigned m_settingsType;
        std::vector<CCommand> m_commands;
        std::map<unsigned, size_t> m_index;
    };

    CCustomContextMenu();
    CCustomContextMenu(const CCustomContextMenu& other);
    CCustomContextMenu& operator=(const CCustomContextMenu& other);
    virtual ~CCustomContextMenu() = default;

    // True when no kind has the settings type or its list lacks the command; else its flag.
    bool IsCommandShown(unsigned settingsType, unsigned command) const;
    // The user level (1-4) of a command's row, 5 without one.
    int GetCommandLevel(unsigned command) const;
    // Every command of every kind shown.
    void ShowAllCommands();
    // Each command shown when the skill level reaches its level; a divider and a calendar task
    // then lose the marking and pinning commands (the task also Item Info and Edit Caption).
    void RestoreDefaults(int level);
    // The command's list text: its tool tip, or the whole prompt when it has none; empty
    // for a command without a row.
    static std::string GetCommandText(unsigned command);
    // Reads or writes the kinds' keys in the selected section.
    void ExchangeSettings(CSettingsIniFile& file);

    int GetKindCount() const { return int(m_kinds.size()); }
    CElemMenu& GetKind(int index) { return *m_kinds[size_t(index)]; }
    const CElemMenu& GetKind(int index) const { return *m_kinds[size_t(index)]; }
    CElemMenu* FindKind(unsigned settingsType) const;
    // Refuses a kind whose settings type is present already.
    bool AddMenuKind(std::unique_ptr<CElemMenu> kind);

    // The stored number of a command (0 when none) and the command of a number (0 when none).
    unsigned NumberOf(unsigned command) const;
    unsigned CommandOf(unsigned number) const;

private:
    void AddCommandRow(unsigned command, unsigned number, int level);
    void BuildMenuKinds();

    std::map<unsigned, unsigned> m_numberOfCommand;
    std::map<unsigned, unsigned> m_commandOfNumber;
    std::vector<std::unique_ptr<CElemMenu>> m_kinds;
    std::map<unsigned, size_t> m_indexOfType;
    std::map<unsigned, int> m_levelOfNumber;
};

// The program's choices, read and written with the settings file.
extern CCustomContextMenu theCustomContextMenu;

// The numbers a stored value names: each run of digits (empty: 0), one separator after each.
std::vector<unsigned> ParseHiddenNumbers(const std::string& value);
