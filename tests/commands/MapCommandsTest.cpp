/*
 * Checks which topic the map command shows, that it opens no second map, that it reports a
 * failure, and that it is off while the map lock is taken. CTestMapHost stands in for the map
 * window: it records each focus it is given and opens or fails as the test chooses.
 */
#include <gtest/gtest.h>

#include <future>
#include <thread>

#include "CommandFixture.h"
#include "commands/CommandsHost.h"
#include "commands/MapCommands.h"

namespace {

// Installs itself when constructed and puts the previous host back when destroyed, so the fixture
// needs no set-up code for it.
class CTestMapHost : public ICommandMap
{
public:
    CTestMapHost() : m_previous(CommandsHost().map.Install(this)) {}
    ~CTestMapHost() override { CommandsHost().map.Install(m_previous); }
    bool IsMapOpen() override { return open; }
    // The open state follows the outcome, so after a success IsMapOpen answers true and the next
    // run finds an open map.
    bool OpenMap(CElementData*, CElementData* focus) override
    {
        focuses.push_back(focus);
        open = opens;
        return opens;
    }
    bool open = false;
    bool opens = true;
    std::vector<CElementData*> focuses;

private:
    ICommandMap* m_previous;
};

class MapCommandsTest : public TreeCommandTest
{
protected:
    const CMainCommand& Map()
    {
        const CMainCommand* entry = FindMainCommand(ID_MAP);
        EXPECT_NE(entry, nullptr);
        return *entry;
    }
    CTestMapHost host;
};

TEST_F(MapCommandsTest, TheMapShowsTheCurrentTopicOrTheTopicAroundTheItem)
{
    Build("A B+(b2 b1) C");
    EXPECT_EQ(MapFocusFor(Find("b1")), Find("B"));
    EXPECT_EQ(MapFocusFor(Find("B")), Find("B"));
    // A lies directly below the root, so the topic around it is the root itself.
    EXPECT_EQ(MapFocusFor(Find("A")), root);
    EXPECT_EQ(MapFocusFor(nullptr), nullptr);
}

TEST_F(MapCommandsTest, ASecondMapDoesNothingAndAFailureIsTold)
{
    Build("A B+(b2 b1)");
    MakeCurrent("b2");
    EXPECT_TRUE(RunMainCommand(Map()));
    EXPECT_EQ(host.focuses, std::vector<CElementData*>{Find("B")});
    EXPECT_TRUE(asked.empty());
    RunMainCommand(Map());
    EXPECT_EQ(host.focuses.size(), 1u) << "the open map stays as it is";

    // Closes the map again and makes the next opening fail, so the command gets as far as OpenMap
    // and has a failure to report.
    host.open = false;
    host.opens = false;
    RunMainCommand(Map());
    EXPECT_EQ(host.focuses.size(), 2u);
    EXPECT_EQ(asked, std::vector<std::string>{"Could not create the Map."});
}

TEST_F(MapCommandsTest, TheCommandIsOffWhileTheMapLockIsHeld)
{
    Build("A");
    MakeCurrent("A");
    EXPECT_TRUE(UpdateMainCommand(Map()).enabled);
    // held tells this thread that the lock is really taken before the state is read; release keeps
    // it taken until that check is done.
    std::promise<void> held, release;
    std::thread mail([&] {
        std::lock_guard lock(GetMapLock());
        held.set_value();
        release.get_future().wait();
    });
    held.get_future().wait();
    EXPECT_FALSE(UpdateMainCommand(Map()).enabled);
    // Must come before join: the thread waits for it, and joining first would never return.
    release.set_value();
    mail.join();
    EXPECT_TRUE(UpdateMainCommand(Map()).enabled);
}

} // namespace
