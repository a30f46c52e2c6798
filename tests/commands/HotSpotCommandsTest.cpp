/*
 * Checks when the command that sends items to hot spots is enabled, which items it hands to the
 * dialog, and when the selector is redrawn. One host object plays both the dialog and the
 * selector: it records the lists it is offered, returns a prepared answer and counts the redraws.
 */
#include <gtest/gtest.h>

#include <vector>

#include "MainCommandFixture.h"
#include "commands/HotSpotCommands.h"

namespace {

// Takes two host places at once. On destruction the dialog place goes back to its former holder,
// while the selector place is simply emptied.
class CTestHotSpotsHost : public ICommandDialogs, public IElementSelectorHost
{
public:
    CTestHotSpotsHost() : m_previous(CommandsHost().dialogs.Install(this)) { ElementsHost().selector.Install(this); }
    ~CTestHotSpotsHost() override
    {
        CommandsHost().dialogs.Install(m_previous);
        ElementsHost().selector.Uninstall();
    }
    bool SendToHotSpots(const std::vector<CElementData*>& items) override
    {
        offered.push_back(items);
        return answer;
    }
    void RedrawSelector() override { ++redraws; }

    std::vector<std::vector<CElementData*>> offered;
    // True is the user pressing Send, false is Cancel.
    bool answer = true;
    int redraws = 0;

private:
    ICommandDialogs* m_previous;
};

class HotSpotCommandsTest : public MainCommandTest
{
protected:
    const CMainCommand& Command()
    {
        const CMainCommand* entry = FindMainCommand(ID_SEND_TO_HOTSPOTS);
        EXPECT_NE(entry, nullptr);
        return *entry;
    }
    CTestHotSpotsHost dialog;
};

TEST_F(HotSpotCommandsTest, EnabledForSeveralSelectedLinesOrACurrentItemWithAParent)
{
    CCollectionData* topic = AddTopic(root, "topic");
    CDocData* a = AddNote(topic, "a");
    CDocData* b = AddNote(topic, "b");
    CElementData::CurrentElement = nullptr;
    EXPECT_FALSE(UpdateMainCommand(Command()).enabled);
    MakeCurrent(root);
    EXPECT_FALSE(UpdateMainCommand(Command()).enabled) << "the root has no parent";
    // The root is still current and doesn't qualify, so the selection alone must enable the
    // command.
    selector.selected = {a, b};
    EXPECT_TRUE(UpdateMainCommand(Command()).enabled);
    selector.selected.clear();
    MakeCurrent(a);
    EXPECT_TRUE(UpdateMainCommand(Command()).enabled);
}

// The dialog is offered the selected items top line first, else the current item; Send redraws.
TEST_F(HotSpotCommandsTest, OffersTheSelectedItemsInOrderElseTheCurrentOneAndSendRedraws)
{
    CCollectionData* topic = AddTopic(root, "topic");
    CDocData* a = AddNote(topic, "a");
    CDocData* b = AddNote(topic, "b");
    CDocData* c = AddNote(topic, "c");
    MakeCurrent(b);
    // c, a, b is not the order in which the notes were added, so the check below shows that the
    // selection's own order is passed on.
    selector.selected = {c, a, b};
    EXPECT_TRUE(RunMainCommand(Command()));
    selector.selected.clear();
    // After Cancel the command still reports that it ran; just the redraw is left out.
    dialog.answer = false;
    EXPECT_TRUE(RunMainCommand(Command()));
    ASSERT_EQ(dialog.offered.size(), 2u);
    EXPECT_EQ(dialog.offered[0], (std::vector<CElementData*>{c, a, b}));
    EXPECT_EQ(dialog.offered[1], std::vector<CElementData*>{b});
    EXPECT_EQ(dialog.redraws, 1) << "only Send redraws the selector";
}

} // namespace
