#pragma once
// The menu definition table: every menu, submenu, separator and command of the menu bar in
// display order, with the shown flags that the complexity level and the user's choices give.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

struct CBarSettings;

enum MenuRowKind : std::uint32_t {
    MENU_ITEM = 0,
    MENU_SEPARATOR = 1,
    MENU_POPUP = 2,
    MENU_COLOR_A = 3, // 12352-12368 and 12369
    MENU_COLOR_C = 4, // caption colours 12288-12304
    MENU_COLOR_B = 5, // background colours 12320-12336
    MENU_COLOR_D = 6, // 12384-12400
};

struct MENU_ROW
{
    std::int8_t depth;
    std::uint32_t command;
    std::uint32_t icon;
    const char* text;
    std::uint32_t kind;
    std::uint32_t level;
    std::uint8_t shown;
    std::uint32_t rowId;
};

constexpr std::uint32_t kNewFeatureIcon = 1611;
constexpr int kBuiltInMenuRows = 359;

// Commands of features new in this version; their menu entries carry the new-feature icon.
bool IsNewFeatureCommand(std::uint32_t command);

// Reads a list of decimal numbers each followed by one comma, calling found for each. Reading
// stops at the first entry that is not digits and a comma (reported); answers whether the whole
// text was read.
bool ReadNumberList(const std::string& text, const std::function<void(std::uint32_t)>& found);

class CMenusInfo
{
public:
    explicit CMenusInfo(bool markNewFeatures);
    CMenusInfo(); // takes the new-feature switch from theBarSettings
    CMenusInfo(const CMenusInfo& other);
    CMenusInfo& operator=(const CMenusInfo& other);
    virtual ~CMenusInfo();

    void LoadVisibility(const CBarSettings& settings);
    void LoadVisibility();
    void SaveVisibility(CBarSettings& settings) const;
    void SaveVisibility() const;
    void ResetToLevel(int level);
    void ResetToLevel();
    void SetShown(int index, bool shown);

    const MENU_ROW* GetRows() const { return m_rows.get(); }
    MENU_ROW* GetRows() { return m_rows.get(); }
    int GetCount() const { return m_count; }
    int FindRow(std::uint32_t rowId) const; // index of the row with that id, or -1

private:
    std::unique_ptr<MENU_ROW[]> m_rows;
    int m_count = 0;
};
