#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "database/DatabaseFixture.h"
#include "elements/ContextMenu.h"
#include "foundation/CommandIds.h"

namespace {

// The main menu holds the font dialog only; the user hid the commands of hidden.
class MenuHost : public IContextMenuHost
{
public:
    int TrackContextMenu(const CKorvaneMenu& menu, POINT) override
    {
        shown = menu;
        return 0;
    }
    bool IsContextCommandShown(int settingsType, int command) override
    {
        askedTypes.insert(settingsType);
        return !hidden.count(command);
    }
    std::string GetMainMenuText(int command) override { return command == ID_FONT_DIALOG ? "&Font..." : std::string(); }

    CKorvaneMenu shown;
    std::set<int> hidden;
    std::set<int> askedTypes;
};

// The commands a database adds, in the order they may come.
const std::set<int> kDatabaseCommands = {810,  1442, 1414, 1494, 1489, 1493, 1495, 1519, 1562, 1497, 1334,
                                         ID_FONT_DIALOG, ID_REMOVE_FORMATTING, 1106, 1427, 844, 1470};

class DatabaseMenuTest : public DatabaseTest
{
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        m_previous = ElementsHost().contextMenu.Install(&menus);
    }
    void TearDown() override
    {
        ElementsHost().contextMenu.Install(m_previous);
        DatabaseTest::TearDown();
    }
    // The database's own commands in a menu built directly, or in the right-click menu.
    std::vector<int> DatabaseCommands(CElementData* item, bool rightClick, bool* textColor = nullptr)
    {
        CKorvaneMenu built;
        menus.shown = CKorvaneMenu();
        if (rightClick)
            item->ShowContextMenu(0, 0);
        else
            item->BuildContextMenu(&built);
        const CKorvaneMenu& menu = rightClick ? menus.shown : built;
        std::vector<int> out;
        for (int command : menu.Commands())
            if (kDatabaseCommands.count(command))
                out.push_back(command);
        if (textColor)
            *textColor = std::any_of(menu.Entries().begin(), menu.Entries().end(), [](const CKorvaneMenu::CEntry& e) {
                return e.type == CKorvaneMenu::CEntry::ColorPopup && e.text == "Te&xt Color";
            });
        return out;
    }

    MenuHost menus;

private:
    IContextMenuHost* m_previous = nullptr;
};

TEST_F(DatabaseMenuTest, EntriesFollowTheDisplayAndTheKindOfMenu)
{
    struct Case {
        bool grid;
        bool rightClick;
        std::set<int> hidden;
        std::vector<int> commands;
        bool textColor;
    };
    const Case cases[] = {
        {false, false, {}, {810, 1442, 1106, 844}, false},
        {false, true, {}, {810, 1442, 1106, 844}, false},
        {false, true, {1442, 844}, {810, 1106}, false}, // the user's choice counts in the right-click menu
        {false, false, {1442, 844}, {810, 1442, 1106, 844}, false},
        // A grid: its cell and formula entries outside the right-click menu, the main menu's font
        // entry (the other one is in no menu), printing without the first column inside it.
        {true, false, {}, {810, 1442, 1414, 1494, 1489, 1493, 1495, 1519, 1562, 1497, 1334, ID_FONT_DIALOG, 1106, 1470}, true},
        {true, true, {}, {810, 1442, 1106, 1427, 1470}, false},
        {true, true, {1427, 1470, 810}, {1442, 1106}, false},
    };
    for (const Case& c : cases) {
        CDatabaseData* db = AddDatabase({"Name"});
        db->SetGridFlag(c.grid);
        menus.hidden = c.hidden;
        menus.askedTypes.clear();
        bool textColor = false;
        EXPECT_EQ(DatabaseCommands(db, c.rightClick, &textColor), c.commands) << c.grid << c.rightClick;
        EXPECT_EQ(textColor, c.textColor) << c.grid << c.rightClick;
        if (c.rightClick) {
            // The user's choices for a grid are those of the "Grid" kind.
            EXPECT_EQ(menus.askedTypes.count(c.grid ? ET_GRID : ET_DATABASE), 1u) << c.grid;
            EXPECT_EQ(menus.askedTypes.count(c.grid ? ET_DATABASE : ET_GRID), 0u) << c.grid;
        }
    }
}

TEST_F(DatabaseMenuTest, ARecordsMenuHoldsItsDatabasesEntriesOnce)
{
    CDatabaseData* db = AddDatabase({"Name"});
    Fill(db, {"Ann"});
    CElementData* record = db->GetRecord(0);
    ASSERT_NE(record, nullptr);
    const std::vector<int> commands = DatabaseCommands(record, false);
    EXPECT_EQ(std::count(commands.begin(), commands.end(), 810), 1);
    EXPECT_EQ(std::count(commands.begin(), commands.end(), 844), 1);
}

} // namespace
