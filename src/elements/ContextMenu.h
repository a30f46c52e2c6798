#pragma once
// The program's menu model: what a right-click menu holds before the window code shows it as a
// native menu (entries with a command, a text and an image, separators, popups and colour
// popups on consecutive commands from a first one).

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/Types.h"

class CKorvaneMenu
{
public:
    struct CEntry {
        enum Type { Command, Separator, Popup, ColorPopup };
        Type type = Command;
        std::string text;
        int command = 0;    // Command entries; the first command of a ColorPopup
        uint32_t image = 0; // 0: none
        std::shared_ptr<CKorvaneMenu> popup;
        int colorExtra = 0; // ColorPopup entries: the colour menu's extra entry
        bool checkable = false; // a Command entry that can show a check mark
        bool checked = false;   // shown checked when the menu opens
    };

    void AppendItem(const std::string& text, int command, uint32_t image = 0);
    // An entry whose command's update rule may check it.
    void AppendCheckItem(const std::string& text, int command, bool checked = false);
    // Never at the top nor after another separator; false when none was added.
    bool AppendSeparator();
    void AppendPopup(const std::string& text, std::shared_ptr<CKorvaneMenu> popup, uint32_t image = 0);
    void AppendColorPopup(const std::string& text, int firstCommand, int extra);
    void InsertItem(size_t position, const std::string& text, int command, uint32_t image = 0);
    void InsertPopup(size_t position, const std::string& text, std::shared_ptr<CKorvaneMenu> popup,
                     uint32_t image = 0);
    void InsertSeparator(size_t position);
    // Takes the entry out; nothing for a position past the end.
    void RemoveEntry(size_t position);
    // Drops separators left at the end.
    void TrimSeparators();

    const std::vector<CEntry>& Entries() const { return m_entries; }
    bool IsEmpty() const { return m_entries.empty(); }
    bool HasCommand(int command) const;
    // The commands of the entries, popups included, in menu order.
    std::vector<int> Commands() const;

private:
    std::vector<CEntry> m_entries;
};

// The screen point of the last right-click menu, for the commands it starts.
POINT GetContextMenuPoint();
void SetContextMenuPoint(POINT screen);

class CElementData;

// While an item's right-click menu is built: whether it is the user's customised one.
bool IsBuildingCustomContextMenu();

// While it lives, the right-click menu being built is the one of the item's own window (the item
// right-clicked in its window, not on its Selector line). User-interface thread only.
class COwnWindowMenu
{
public:
    explicit COwnWindowMenu(const CElementData* item);
    ~COwnWindowMenu();
    COwnWindowMenu(const COwnWindowMenu&) = delete;
    COwnWindowMenu& operator=(const COwnWindowMenu&) = delete;

private:
    const CElementData* m_previous;
};
// Whether the menu being built is the own window's menu of that item.
bool IsBuildingOwnWindowMenu(const CElementData* item);

// The menus' window and the topics' entries: ElementsHost().contextMenu and .topics.
