/*
 * Checks how CProgramActivation turns the activation messages of windows into one active state for
 * the program. The tests pass OnActivate the activation flag, the window on the other side, a
 * closing flag and the pin-ups setting, then read the state through IsProgramActive. OnActivate
 * returns true when that state flips, so a call is judged by both values.
 */
#include <gtest/gtest.h>

#include "app/Activation.h"

namespace {

CActivationPeer ProgramWindow(bool pinFrame = false, bool itemView = false, bool framed = false)
{
    CActivationPeer peer;
    peer.exists = peer.programWindow = true;
    peer.pinFrame = pinFrame;
    peer.itemView = itemView;
    peer.itemFramed = framed;
    return peer;
}

} // namespace

TEST(ProgramActivation, TheFirstActivationAndThoseWhileClosingChangeNothing)
{
    CProgramActivation activation;
    // The first activation is swallowed and leaves the program inactive, so a test that needs an
    // active program has to activate it twice.
    EXPECT_FALSE(activation.OnActivate(true, {}, false, false));
    EXPECT_FALSE(activation.IsProgramActive());
    EXPECT_TRUE(activation.OnActivate(true, {}, false, false));
    EXPECT_TRUE(activation.IsProgramActive());
    EXPECT_FALSE(activation.OnActivate(true, {}, false, false)) << "no change";
    EXPECT_FALSE(activation.OnActivate(false, {}, true, false)) << "closing";
    EXPECT_TRUE(activation.IsProgramActive());
    EXPECT_TRUE(activation.OnActivate(false, {}, false, false));
    EXPECT_FALSE(activation.IsProgramActive());
}

// The main window gives the activation away: whether the program stays active by the window
// that takes it.
TEST(ProgramActivation, AWindowOfTheProgramKeepsItActive)
{
    struct Case {
        const char* what;
        CActivationPeer peer;
        bool pinUpsInTaskbar;
        bool staysActive;
    } cases[] = {
        {"another program", {}, false, false},
        {"a dialog", ProgramWindow(), false, true},
        {"a pin-up frame", ProgramWindow(true), false, true},
        {"a pin-up frame, pin-ups in the task bar", ProgramWindow(true), true, true},
        {"a dialog, pin-ups in the task bar", ProgramWindow(), true, false},
        {"a framed item's view, pin-ups in the task bar", ProgramWindow(false, true, true), true, false},
        {"an unframed item's view, pin-ups in the task bar", ProgramWindow(false, true, false), true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CProgramActivation activation;
        activation.OnActivate(true, {}, false, false);
        ASSERT_TRUE(activation.OnActivate(true, {}, false, false));
        // The result reports a change, so it is the opposite of staying active: for a dialog with
        // the setting off, the call returns false and the program remains active.
        EXPECT_EQ(activation.OnActivate(false, c.peer, false, c.pinUpsInTaskbar), !c.staysActive);
        EXPECT_EQ(activation.IsProgramActive(), c.staysActive);
    }
}
