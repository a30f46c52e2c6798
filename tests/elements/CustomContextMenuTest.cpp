// The per-kind choices of right-click entries and their keys in the settings file.

#include <gtest/gtest.h>

#include "elements/CustomContextMenu.h"
#include "foundation/IniFile.h"
#include "support/ScratchDataFolder.h"

namespace {

// The numbers in this line are item kinds, the first argument of IsCommandShown; the two lines
// after it hold command numbers, the second argument.
constexpr unsigned kNote = 1, kTopic = 2, kDatabase = 8, kGrid = 48, kDivider = 45;
constexpr unsigned kTodo = 1262, kReadOnly = 126, kPinUp = 168, kEditCaption = 1251, kRestore = 1400;
constexpr unsigned kViewGrid = 1106, kPrintGrid = 1427;

class CustomContextMenuTest : public ::testing::Test
{
protected:
    // A fatal failure in SetUp makes GoogleTest skip the test body, so no test writes its settings
    // without a folder.
    void SetUp() override { ASSERT_TRUE(m_scratch.Create("kvmenus")); }
    void TearDown() override { m_scratch.Remove(); }
    // The file name is appended directly, so the folder's path has to end with a separator.
    std::string Path() const { return m_scratch.Path() + "KV.INI"; }

    // Writes the keys of the section and reads the menu's choices back from the file.
    void ReadFrom(CCustomContextMenu& menu, const std::vector<std::pair<std::string, std::string>>& keys)
    {
        {
            // The inner block ends the writer's life before the reader opens the same file. The
            // flag true opens the file for writing, false for reading.
            CSettingsIniFile out(true, Path().c_str());
            out.SelectSection("Custom Context Menu");
            for (auto [key, value] : keys)
                out.ExchangeString(key.c_str(), value, "");
            ASSERT_TRUE(out.Save());
        }
        CSettingsIniFile in(false, Path().c_str());
        in.SelectSection("Custom Context Menu");
        // ExchangeSettings works in both directions: it reads into the menu here and writes from
        // it in Written, depending on how the file was opened.
        menu.ExchangeSettings(in);
    }
    std::string Written(CCustomContextMenu& menu, const char* key)
    {
        {
            CSettingsIniFile out(true, Path().c_str());
            out.SelectSection("Custom Context Menu");
            menu.ExchangeSettings(out);
            EXPECT_TRUE(out.Save());
        }
        CSettingsIniFile in(false, Path().c_str());
        in.SelectSection("Custom Context Menu");
        // FindValue leaves the text alone when the key is absent, so "(none)" tells a missing line
        // from an empty value.
        std::string value = "(none)";
        in.FindValue(key, value);
        return value;
    }

    CScratchDataFolder m_scratch;
};

TEST_F(CustomContextMenuTest, StoredNumbersHideTheirCommandsInThatKindOnly)
{
    struct Case {
        const char* value;
        bool hidden; // 126 and 168 hidden in notes
    };
    // Commas and semicolons both separate, the last separator may be absent, and empty or
    // unreadable pieces do not stop the numbers after them: ",,x5,6" still hides both commands. A
    // number that stands for no command, such as 99, hides nothing.
    const Case cases[] = {{"5,6,", true}, {"5,6", true}, {"5;6;", true}, {"99,", false}, {"", false}, {",,x5,6", true}};
    for (const Case& test : cases) {
        SCOPED_TRACE(test.value);
        CCustomContextMenu menu;
        ReadFrom(menu, {{"Note", test.value}});
        EXPECT_EQ(menu.IsCommandShown(kNote, kReadOnly), !test.hidden);
        EXPECT_EQ(menu.IsCommandShown(kNote, kPinUp), !test.hidden);
        EXPECT_TRUE(menu.IsCommandShown(kNote, kTodo));
        EXPECT_TRUE(menu.IsCommandShown(kTopic, kReadOnly));
    }
}

TEST_F(CustomContextMenuTest, CommandsOutsideAKindsListAreNeverHidden)
{
    CCustomContextMenu menu;
    ReadFrom(menu, {{"Divider", "1,"}, {"Topic", "23,"}});
    EXPECT_TRUE(menu.IsCommandShown(kDivider, kTodo)); // the divider list has no Todo
    EXPECT_TRUE(menu.IsCommandShown(kTopic, kPrintGrid));
    EXPECT_TRUE(menu.IsCommandShown(kTopic, kRestore));
    EXPECT_TRUE(menu.IsCommandShown(4711, kTodo)); // a type without a custom menu
    EXPECT_EQ(Written(menu, "Divider"), "(none)");
}

TEST_F(CustomContextMenuTest, HiddenCommandsAreWrittenAsTheirStableNumbers)
{
    CCustomContextMenu menu;
    EXPECT_EQ(Written(menu, "Topic"), "(none)"); // nothing hidden: no line
    menu.FindKind(kTopic)->SetCommandShown(kEditCaption, false);
    EXPECT_EQ(Written(menu, "Topic"), "<40,>");
    menu.FindKind(kTopic)->SetCommandShown(kTodo, false);
    EXPECT_EQ(Written(menu, "Topic"), "<1,40,>");

    // Read back, and a file without the key shows everything again.
    CCustomContextMenu back;
    ReadFrom(back, {{"Topic", "1,40,"}});
    EXPECT_FALSE(back.IsCommandShown(kTopic, kEditCaption));
    EXPECT_FALSE(back.IsCommandShown(kTopic, kTodo));
    // At this point the menu still hides both commands from the read before, so reading must clear
    // a kind whose key is absent and not just leave it as it was.
    ReadFrom(back, {});
    EXPECT_TRUE(back.IsCommandShown(kTopic, kEditCaption));
}

TEST_F(CustomContextMenuTest, AGridFollowsItsOwnKindAndCopiesAreDeep)
{
    CCustomContextMenu menu;
    ReadFrom(menu, {{"Grid", "20,"}});
    EXPECT_FALSE(menu.IsCommandShown(kGrid, kViewGrid));
    EXPECT_TRUE(menu.IsCommandShown(kDatabase, kViewGrid));

    // If the copy shared its kinds with the original, showing the command in the copy would show
    // it in both, and the next check would fail.
    CCustomContextMenu copy = menu;
    copy.FindKind(kGrid)->SetCommandShown(kViewGrid, true);
    EXPECT_FALSE(menu.IsCommandShown(kGrid, kViewGrid));
    EXPECT_TRUE(copy.IsCommandShown(kGrid, kViewGrid));
    EXPECT_EQ(menu.GetKindCount(), 22);
    // The note kind is already there, so a second entry for it is refused even under a new name.
    EXPECT_FALSE(menu.AddMenuKind(std::make_unique<CCustomContextMenu::CElemMenu>("Again", kNote, std::vector<unsigned>{})));
    EXPECT_EQ(menu.GetCommandLevel(kReadOnly), 3);
    EXPECT_EQ(menu.GetCommandLevel(kRestore), 5);
}

TEST_F(CustomContextMenuTest, RestoringDefaultsFollowsTheLevelAndKeepsDividersAndTasksPlain)
{
    constexpr unsigned kDividerType = 45, kTaskType = 54, kItemInfo = 767, kReopen = 803, kFile = 4;
    CCustomContextMenu menu;
    menu.RestoreDefaults(1);
    EXPECT_FALSE(menu.IsCommandShown(kNote, kTodo)) << "level 2";
    EXPECT_FALSE(menu.IsCommandShown(kNote, kReadOnly)) << "level 3";
    EXPECT_TRUE(menu.IsCommandShown(kNote, kEditCaption)) << "level 1";

    // This runs on the menu that level 1 has thinned out, so restoring must also show commands
    // again, not only hide them.
    menu.RestoreDefaults(4);
    EXPECT_TRUE(menu.IsCommandShown(kNote, kReadOnly));
    EXPECT_TRUE(menu.IsCommandShown(kFile, kReopen));
    EXPECT_TRUE(menu.IsCommandShown(kDividerType, kItemInfo));
    EXPECT_TRUE(menu.IsCommandShown(kDividerType, kEditCaption));
    // Level 4 alone would let Read Only (126, level 3) through, as it does for notes; for tasks a
    // further rule takes these commands away.
    for (unsigned command : {1262u, 1345u, 1107u, 1234u, 126u, 168u})
        EXPECT_FALSE(menu.IsCommandShown(kTaskType, command)) << command;
    EXPECT_FALSE(menu.IsCommandShown(kTaskType, kItemInfo));
    EXPECT_FALSE(menu.IsCommandShown(kTaskType, kEditCaption));
    EXPECT_TRUE(menu.IsCommandShown(kTaskType, 57634)) << "Copy stays";

    // Showing all commands goes past both the levels and the rule for tasks.
    menu.ShowAllCommands();
    EXPECT_TRUE(menu.IsCommandShown(kTaskType, kItemInfo));
    EXPECT_TRUE(menu.IsCommandShown(kNote, kTodo));
}

TEST_F(CustomContextMenuTest, ACommandsListTextIsItsToolTip)
{
    // The text includes the keyboard shortcut where the command has one, and 1400 stands for a
    // command without a text, which gives an empty result.
    const std::pair<unsigned, const char*> cases[] = {
        {1262, "Mark item as ToDo"}, {1251, "Edit Caption..."}, {57635, "Cut (Ctrl+X)"}, {1400, ""}};
    for (auto [command, text] : cases)
        EXPECT_EQ(CCustomContextMenu::GetCommandText(command), text) << command;
}

} // namespace
