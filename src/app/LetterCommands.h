#pragma once
// Letter commands: while the selector has the focus, letters typed one after another are looked
// up in the table of the setting "Shortcuts" and replayed as menu keystrokes. And the keys the
// application takes before any window sees them.

#include <string>

// Where the replayed keys and the texts go: the main window and its status bar.
class ILetterCommandTarget
{
public:
    virtual ~ILetterCommandTarget() = default;
    virtual void PostMenuKey(char key) = 0; // Alt and the key: opens a menu or chooses in it
    virtual void PostChar(char key) = 0;
    virtual void ShowStatus(const std::string& text) = 0; // the first status-bar pane
    virtual void ShowActiveItemLabel() = 0;
};

// The program's letter commands, which the selector's key handling feeds (AppHost().letters).
class ILetterKeys
{
public:
    virtual ~ILetterKeys() = default;
    // MAY: one typed letter, or with reset the end of a pending sequence; by default a key does
    // nothing.
    virtual void Key(char /*letter*/, bool /*reset*/) {}
    // MAY: the table of the setting "Shortcuts" from now on; by default there are no letter
    // commands to change.
    virtual void SetTable(std::string /*table*/) {}
};

class CLetterCommands final : public ILetterKeys
{
public:
    explicit CLetterCommands(ILetterCommandTarget& target) : m_target(target) {}

    // The table of the setting "Shortcuts": entries of letters, "=", keys and ";".
    void SetTable(std::string table) override { m_table = std::move(table); }
    void Key(char letter, bool reset) override;
    const std::string& GetPending() const { return m_typed; }

private:
    void Replay(const std::string& keys);
    void Clear();

    ILetterCommandTarget& m_target;
    std::string m_table;
    std::string m_typed;
};

// The key the application takes for itself before dispatching: a first press of F1 without
// Shift, Ctrl or Alt (the help key has no meaning of its own here).
bool IsSwallowedKey(int virtualKey, bool autoRepeat, bool shift, bool ctrl, bool alt);

// Feeds the installed letter commands.
void LetterCommandKey(char letter, bool reset);
