#pragma once
// The menu manager: builds the menu bar's model from the working menu table, leaving out hidden
// entries (a popup that lost some ends with "More"; hidden top-level menus give "More »" on the
// bar), expands them on request, and finds the built popup of a table row for other code.
// The window side shows the model as native menus.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/MenusInfo.h"
#include "foundation/CommandIds.h"

struct CBarSettings;

constexpr std::uint32_t kMoreIcon = 1544;

class CBuiltMenu;

struct CMenuEntry
{
    enum Type { Command, Separator, Popup, ColorPopup };
    Type type = Command;
    std::string text;
    std::uint32_t icon = 0;
    std::uint32_t command = 0;    // Command entries
    CBuiltMenu* popup = nullptr;  // Popup entries; owned by the manager's list
    std::uint32_t colorKind = 0;  // ColorPopup entries: MENU_COLOR_A ... MENU_COLOR_D
    int object = -1;              // what a run-time entry stands for (a template's list slot)
    std::uint32_t data = 0;       // the item data of a run-time entry (a link entry's link id)
    int itemIcon = 0;             // a run-time entry naming an item: the item's selector icon
    bool enabled = true;          // a run-time entry greyed by its popup's completion
    bool isDefault = false;       // the popup's default entry, drawn bold

    bool operator==(const CMenuEntry&) const = default;
};

// One built popup (or the menu bar): its entries and the table row it was built for.
class CBuiltMenu
{
public:
    std::uint32_t rowId = 0;  // 0 for the menu bar and for placeholders of hidden popups
    bool hasHiddenEntries = false;
    std::vector<CMenuEntry> entries;

    void AppendItem(const std::string& text, std::uint32_t icon, std::uint32_t command);
    bool AppendSeparator();  // none at the top or after another separator
    void AppendPopup(const std::string& text, std::uint32_t icon, CBuiltMenu* popup);
    void AppendColorPopup(const std::string& text, std::uint32_t icon, std::uint32_t kind);
    void InsertEntry(std::size_t position, CMenuEntry entry);
};

// First command of the colour menu of a row kind (3 to 6), 0 for other kinds.
std::uint32_t ColorMenuFirstCommand(std::uint32_t kind);

class CMenuMgr
{
public:
    explicit CMenuMgr(CBarSettings* settings = nullptr);  // null: theBarSettings
    virtual ~CMenuMgr();
    CMenuMgr(const CMenuMgr&) = delete;
    CMenuMgr& operator=(const CMenuMgr&) = delete;

    void Initialize();                       // load the shown flags, then build
    void BuildMenu(const CMenusInfo* table); // null rebuilds from the working table
    // Puts the hidden entries of a built popup, or of the bar, into it; true when it changed.
    bool ShowMore(const CBuiltMenu* menu);
    // Virtual-key codes that open target from start (39 right, 40 down).
    bool FindMenuPath(std::vector<std::uint32_t>& keys, const CBuiltMenu* start, const CBuiltMenu* target) const;

    CBuiltMenu* GetPopup(std::uint32_t rowId) const;
    int CountShownRowsBelow(std::uint32_t rowId) const;
    int GetDeliverNowFixedCount() const;
    int GetNewsGetFixedCount() const;

    CBuiltMenu* GetFileMenu() const { return GetPopup(1); }
    CBuiltMenu* GetEditMenu() const { return GetPopup(30); }
    CBuiltMenu* GetFormatMenu() const { return GetPopup(60); }
    CBuiltMenu* GetCaptionColorMenu() const { return GetPopup(64); }
    CBuiltMenu* GetByTypeMenu() const { return GetPopup(105); }
    CBuiltMenu* GetInsertMenu() const { return GetPopup(140); }
    CBuiltMenu* GetFieldMenu() const { return GetPopup(154); }
    CBuiltMenu* GetToolsMenu() const { return GetPopup(180); }
    CBuiltMenu* GetTemplateMenu() const { return GetPopup(280); }
    CBuiltMenu* GetEMailMenu() const { return GetPopup(300); }
    CBuiltMenu* GetFormReplyMenu() const { return GetPopup(304); }
    CBuiltMenu* GetDeliverNowMenu() const { return GetPopup(309); }
    CBuiltMenu* GetHelpMenu() const { return GetPopup(350); }
    CBuiltMenu* GetNewsMenu() const { return GetPopup(392); }
    CBuiltMenu* GetNewsGetMenu() const { return GetPopup(405); }
    CBuiltMenu* GetImageMenu() const { return GetPopup(499); }
    CBuiltMenu* GetBrushMenu() const { return GetPopup(541); }
    CBuiltMenu* GetLinkToMenu() const { return GetPopup(633); }

    bool IsBuilt() const { return m_built; }
    const CBuiltMenu& GetMenuBar() const { return *m_menuBar; }
    const CMenusInfo& GetTable() const { return m_table; }
    // Whether menu is the bar or one of the built popups (a permanent menu object).
    bool IsBuiltMenu(const CBuiltMenu* menu) const;
    // The object of the entry with the command in menu, or -1.
    static int GetItemObject(const CBuiltMenu* menu, std::uint32_t command);
    // The item data of the entry with the command in menu, or 0.
    static std::uint32_t GetItemData(const CBuiltMenu* menu, std::uint32_t command);

private:
    int ExpandPopup(CBuiltMenu* popup, int rowIndex, bool showAll);
    void ExpandMenuBar();
    CBuiltMenu* NewPopup(std::uint32_t rowId);

    CBarSettings* m_settings;
    std::unique_ptr<CBuiltMenu> m_menuBar;
    std::vector<std::unique_ptr<CBuiltMenu>> m_popups;
    CMenusInfo m_table;
    bool m_built = false;
};
