// The Search command: always on, runs the Search dialog, then closes the view that shows the
// filter's items as a grid.
#include "commands/MainCommandFixture.h"
#include "commands/SearchCommand.h"

namespace {

// Counts its runs and reports success, so the command goes on to the step that closes the grid.
class CCountingSearchDialog : public ISearchCommandDialog
{
public:
    bool RunSearchDialog() override
    {
        ++runs;
        return true;
    }
    int runs = 0;
};

// A note shown as a grid, or the topic above one.
class CGridShownNote : public CDocData
{
public:
    bool IsShownAsGrid() const override { return grid; }
    void CloseView(int) override { ++closed; }
    // Can be switched off, so that the same class also serves as an ordinary note inside a grid
    // topic.
    bool grid = true;
    int closed = 0;
};

// Counts the requests to close its view; it always reports a grid, so a test places it above a
// note that does not.
class CGridShownTopic : public CCollectionData
{
public:
    bool IsShownAsGrid() const override { return true; }
    void CloseView(int) override { ++closed; }
    int closed = 0;
};

class SearchCommandTest : public MainCommandTest
{
protected:
    void SetUp() override
    {
        MainCommandTest::SetUp();
        m_previous = SearchCommandHost().dialog.Install(&dialog);
    }
    void TearDown() override
    {
        // The host points at a member of this fixture and must let go of it before the fixture is
        // destroyed.
        SearchCommandHost().dialog.Install(m_previous);
        MainCommandTest::TearDown();
    }
    CCountingSearchDialog dialog;
    ISearchCommandDialog* m_previous = nullptr;
};

} // namespace

TEST_F(SearchCommandTest, RunsTheDialogAndClosesTheGridThatShowsTheFilter)
{
    const CMainCommand* entry = FindMainCommand(ID_SEARCH_COMMAND);
    ASSERT_NE(entry, nullptr);
    // With no current item there is no grid to close, but the dialog must still run.
    CElementData::CurrentElement = nullptr;
    EXPECT_TRUE(UpdateMainCommand(*entry).enabled) << "without any item too";
    EXPECT_TRUE(RunMainCommand(*entry));
    EXPECT_EQ(dialog.runs, 1);

    auto* grid = new CGridShownNote;
    root->AppendChild(grid);
    CElementData::CurrentElement = grid;
    RunMainCommand(*entry);
    EXPECT_EQ(grid->closed, 1) << "the current item's grid";

    auto* topic = new CGridShownTopic;
    root->AppendChild(topic);
    auto* inside = new CGridShownNote;
    // The current item is no grid now, so the command has to look at its parent.
    inside->grid = false;
    topic->AppendChild(inside);
    CElementData::CurrentElement = inside;
    RunMainCommand(*entry);
    EXPECT_EQ(inside->closed, 0);
    EXPECT_EQ(topic->closed, 1) << "the parent's grid";
    // One run for each of the three commands, whether or not a grid was closed.
    EXPECT_EQ(dialog.runs, 3);
}
