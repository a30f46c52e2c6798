// Global hot keys on the test display, pressed with real X input.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "platform/Types.h"
#include "platform/X11HotKeys.h"
#include "support/WxTestLoop.h"

namespace {

class X11HotKeysTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "window tests run under a display";
        ASSERT_TRUE(m_keys.Open([this](int id) { m_pressed.push_back(id); }));
    }
    void TearDown() override { XDoTool("keyup ctrl shift alt t i F9"); }

    bool PressedWithin(std::vector<int> expected, int milliseconds = 2000)
    {
        return RunEventsUntil([&] { return m_pressed == expected; }, milliseconds);
    }

    CX11HotKeys m_keys;
    std::vector<int> m_pressed;
};

} // namespace

TEST(HotKeyWord, HighByteFlagsBecomeTheSystemsModifiers)
{
    struct Case {
        std::uint16_t value;
        unsigned key, modifiers;
    } cases[] = {
        {0x0354, 'T', MOD_CONTROL | MOD_SHIFT}, // the transporter's default
        {0x0349, 'I', MOD_CONTROL | MOD_SHIFT},
        {0x0478, VK_F9, MOD_ALT},
        {0x0170, VK_F1, MOD_SHIFT},
        {0x0000, 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(HotKeyVirtualKey(c.value), c.key) << std::hex << c.value;
        EXPECT_EQ(HotKeyModifiers(c.value), c.modifiers) << std::hex << c.value;
    }
}

TEST_F(X11HotKeysTest, ARegisteredKeyIsReportedWithItsModifiersOnlyUntilUnregistered)
{
    ASSERT_TRUE(m_keys.Register(1, 'T', MOD_CONTROL | MOD_SHIFT));
    ASSERT_TRUE(m_keys.Register(2, VK_F9, MOD_ALT));
    ASSERT_TRUE(XDoTool("key ctrl+shift+t"));
    EXPECT_TRUE(PressedWithin({1}));
    ASSERT_TRUE(XDoTool("key ctrl+t shift+t alt+F9"));
    EXPECT_TRUE(PressedWithin({1, 2})) << "other modifiers are other keys";
    m_keys.Unregister(1);
    ASSERT_TRUE(XDoTool("key ctrl+shift+t"));
    RunEventsFor(300);
    EXPECT_EQ(m_pressed, (std::vector<int>{1, 2}));
}

// Another program holds the key: registering it fails, and nothing is taken from that program.
TEST_F(X11HotKeysTest, AKeyHeldByAnotherClientIsRefused)
{
    CX11HotKeys other;
    ASSERT_TRUE(other.Open([](int) {}));
    ASSERT_TRUE(other.Register(7, 'I', MOD_CONTROL | MOD_SHIFT));
    EXPECT_FALSE(m_keys.Register(2, 'I', MOD_CONTROL | MOD_SHIFT));
    EXPECT_FALSE(m_keys.Register(2, 0xFF, MOD_CONTROL)) << "no key of the display";
    other.Unregister(7);
    EXPECT_TRUE(m_keys.Register(2, 'I', MOD_CONTROL | MOD_SHIFT));
}

// The wait for the keys to come up is ended by the display's key events, not by polling: done
// runs only once the key and every modifier are up, or at the bound.
TEST_F(X11HotKeysTest, TheReleaseWaitEndsWhenTheKeyAndTheModifiersAreUpOrAtItsBound)
{
    ASSERT_TRUE(m_keys.Register(1, 'T', MOD_CONTROL | MOD_SHIFT));
    ASSERT_TRUE(XDoTool("keydown ctrl shift t"));
    ASSERT_TRUE(PressedWithin({1}));
    int done = 0;
    m_keys.WhenReleased(1, [&] { ++done; }, 20000);
    EXPECT_TRUE(m_keys.IsWaitingForRelease());
    ASSERT_TRUE(XDoTool("keyup t"));
    RunEventsFor(300);
    EXPECT_EQ(done, 0) << "Ctrl and Shift are still down";
    ASSERT_TRUE(XDoTool("keyup shift"));
    RunEventsFor(300);
    EXPECT_EQ(done, 0) << "Ctrl is still down";
    ASSERT_TRUE(XDoTool("keyup ctrl"));
    EXPECT_TRUE(RunEventsUntil([&] { return done == 1; }, 2000));
    EXPECT_FALSE(m_keys.IsWaitingForRelease());

    // Keys that stay down: the bound ends the wait.
    m_pressed.clear();
    ASSERT_TRUE(XDoTool("keydown ctrl shift t"));
    ASSERT_TRUE(PressedWithin({1}));
    m_keys.WhenReleased(1, [&] { ++done; }, 400);
    EXPECT_TRUE(RunEventsUntil([&] { return done == 2; }, 3000));
    ASSERT_TRUE(XDoTool("keyup t shift ctrl"));
    RunEventsFor(200);
    EXPECT_EQ(done, 2);
}

// Keys let go one right after another while the events are read: each wait ends as the last of
// them comes up, also when its event arrives together with the answer of the key map's query
// (Xlib then queues it, and the connection has nothing left for the watcher to see).
TEST_F(X11HotKeysTest, EveryReleaseWaitEndsWhenTheLastKeyComesUpRightAfterTheOthers)
{
    ASSERT_TRUE(m_keys.Register(1, 'T', MOD_CONTROL | MOD_SHIFT));
    int done = 0;
    for (int round = 1; round <= 60; ++round) {
        m_pressed.clear();
        ASSERT_TRUE(XDoTool("keydown ctrl shift t"));
        ASSERT_TRUE(PressedWithin({1})) << "round " << round;
        m_keys.WhenReleased(1, [&] { ++done; }, 20000);
        // Sent beside the reading, with gaps that sweep across the time a query takes.
        std::thread keys([round] { XDoTool("keyup --delay " + std::to_string(round % 12) + " t shift ctrl"); });
        const bool ended = RunEventsUntil([&] { return done == round; }, 3000);
        keys.join();
        ASSERT_TRUE(ended) << "round " << round << " waited for its bound";
    }
}
