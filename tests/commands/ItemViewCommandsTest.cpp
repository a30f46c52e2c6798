// The item view's commands reach the main window: they act on the context item, else on the
// current item, with the view's enabling.
#include "MainCommandFixture.h"

#include "commands/ItemViewCommands.h"

#include <map>

namespace {

// Both helpers go through the main command table, so these tests cover the table entry as well as
// the command behind it.
class ItemViewCommandsTest : public MainCommandTest
{
protected:
    // A number without an entry is recorded as a failure and answered with a default state, so the
    // test goes on without using a null entry.
    static CItemCommandState Update(int command)
    {
        const CMainCommand* entry = FindMainCommand(command);
        EXPECT_NE(entry, nullptr) << command;
        return entry ? UpdateMainCommand(*entry) : CItemCommandState{};
    }
    // False stands for two cases: no entry in the table, or a run that RunMainCommand turned down.
    // Unlike Update it records no failure for the missing entry.
    static bool Run(int command)
    {
        const CMainCommand* entry = FindMainCommand(command);
        return entry && RunMainCommand(*entry);
    }
};

TEST_F(ItemViewCommandsTest, BoldTogglesTheCurrentItemAndShowsItsState)
{
    CCollectionData* topic = AddTopic(root, "Topic");
    CDocData* note = AddNote(topic, "note");
    MakeCurrent(note);

    EXPECT_TRUE(Update(ItemCmd::Bold).enabled);
    EXPECT_FALSE(Update(ItemCmd::Bold).checked);
    EXPECT_TRUE(Run(ItemCmd::Bold));
    EXPECT_TRUE(note->IsBold());
    EXPECT_TRUE(Update(ItemCmd::Bold).checked);
    // The toggle stays with the note and does not spread to the topic around it.
    EXPECT_FALSE(topic->IsBold());
}

TEST_F(ItemViewCommandsTest, TheContextItemGoesBeforeTheCurrentItemOnce)
{
    CCollectionData* topic = AddTopic(root, "Topic");
    CDocData* current = AddNote(topic, "current");
    CDocData* clicked = AddNote(topic, "clicked");
    MakeCurrent(current);

    // Set directly, as if a context menu had been opened on an item other than the current one.
    ContextMenuItem = clicked;
    EXPECT_TRUE(Run(ItemCmd::Italic));
    EXPECT_TRUE(clicked->IsItalic());
    EXPECT_FALSE(current->IsItalic());
    // The run forgot the context item: the next command is the current item's.
    EXPECT_TRUE(Run(ItemCmd::Italic));
    EXPECT_TRUE(current->IsItalic());
    EXPECT_TRUE(clicked->IsItalic());
}

TEST_F(ItemViewCommandsTest, SeveralSelectedLinesLeaveOnlyTheCommandsForAllOfThem)
{
    CCollectionData* topic = AddTopic(root, "Topic");
    CDocData* first = AddNote(topic, "first");
    CDocData* second = AddNote(topic, "second");
    MakeCurrent(first);
    EXPECT_TRUE(Update(ItemCmd::LockFromDeleting).enabled);

    // first is still the current item, so only the second selected line can turn the lock command
    // off.
    selector.selected = {first, second};
    EXPECT_TRUE(Update(ItemCmd::Bold).enabled);
    EXPECT_FALSE(Update(ItemCmd::LockFromDeleting).enabled);
    // Running a disabled command has to be refused as well: the attribute below shows that nothing
    // reached the first item.
    EXPECT_FALSE(Run(ItemCmd::LockFromDeleting));
    EXPECT_FALSE(first->HasAttr(Attr::DeleteLocked));
}

TEST_F(ItemViewCommandsTest, EditCaptionStartsTheSelectorsCaptionEditOfTheItem)
{
    CCollectionData* topic = AddTopic(root, "Topic");
    CDocData* note = AddNote(topic, "note");
    MakeCurrent(note);
    constexpr int kEditCaption = 1251;
    ASSERT_TRUE(Update(kEditCaption).enabled) << "a note is framed";
    EXPECT_TRUE(Run(kEditCaption));
    // The size is asserted first because the next line indexes the vector.
    ASSERT_EQ(selector.captionEdits.size(), 1u);
    EXPECT_EQ(selector.captionEdits[0], note);
}

TEST_F(ItemViewCommandsTest, WithoutAnItemNothingIsEnabled)
{
    // MakeCurrent is not called here, and the fixture's TearDown clears the current element, so no
    // item is left over from an earlier test.
    for (int command : {ItemCmd::Bold, ItemCmd::PinUp, ItemCmd::CaptionNone, ItemCmd::ReadOnly, 1251})
        EXPECT_FALSE(Update(command).enabled) << command;
}

}  // namespace

namespace {

// Two tables answering one command number would leave one of them unreachable.
TEST(MainCommandTables, EachCommandNumberHasOneEntry)
{
    // Counts entries by command number: a number listed twice ends at 2 and is named in the
    // failure.
    std::map<int, int> entries;
    for (const CMainCommand& entry : GetMainCommands())
        ++entries[entry.command];
    for (const auto& [command, count] : entries)
        EXPECT_EQ(count, 1) << command;
}

}  // namespace
