/*
 * Checks which targets RouteCommand asks for a command, in what order, and which outcome it
 * returns. The targets share one list and add their name when asked, so that list is the trace of
 * the call. The fixture builds a route from four such targets, and the tests change a field of the
 * route or let a target handle command 700 before they compare outcome and trace.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/CommandRouting.h"

namespace {

// Records that it was asked; handles the commands it is given.
class CTarget : public ICommandTarget
{
public:
    CTarget(const char* name, std::vector<std::string>& asked) : m_name(name), m_asked(asked) {}
    bool RouteCommand(int command, bool) override
    {
        // Recorded before the comparison, so a target that declines shows in the trace as well.
        m_asked.push_back(m_name);
        return command == handles;
    }
    // Matches no command the tests send, so a target declines until a test gives it 700.
    int handles = -1;

private:
    const char* m_name;
    std::vector<std::string>& m_asked;
};

class CommandRoutingTest : public ::testing::Test
{
protected:
    // Leaves the route's other fields at their defaults; tests that need a closing program or no
    // current item change the returned copy.
    CCommandRoute Route(bool withContext)
    {
        CCommandRoute route;
        route.contextView = withContext ? &m_context : nullptr;
        route.focus = &m_focus;
        route.currentView = &m_current;
        route.frame = &m_frame;
        return route;
    }
    // Declared ahead of the targets because each of them keeps a reference to it.
    std::vector<std::string> m_asked;
    CTarget m_context{"context", m_asked}, m_focus{"focus", m_asked}, m_current{"current", m_asked},
        m_frame{"frame", m_asked};
};

} // namespace

TEST_F(CommandRoutingTest, ACommandNobodyHandlesPassesFocusCurrentViewAndFrameInOrder)
{
    const CRouteResult result = RouteCommand(Route(false), 700, true);
    EXPECT_EQ(result.outcome, RouteOutcome::NotHandled);
    EXPECT_EQ(m_asked, (std::vector<std::string>{"focus", "current", "frame"}));
}

TEST_F(CommandRoutingTest, TheFirstThatHandlesEndsTheRouting)
{
    struct Case
    {
        CTarget* handler;
        std::vector<std::string> asked;
    };
    const Case cases[] = {
        {&m_focus, {"focus"}},
        {&m_current, {"focus", "current"}},
        {&m_frame, {"focus", "current", "frame"}},
    };
    for (const Case& c : cases) {
        // The three rows share one fixture, so the trace and the previous row's handler have to be
        // cleared first.
        m_asked.clear();
        m_focus.handles = m_current.handles = m_frame.handles = -1;
        c.handler->handles = 700;
        const CRouteResult result = RouteCommand(Route(false), 700, true);
        EXPECT_EQ(result.outcome, RouteOutcome::Handled);
        EXPECT_EQ(result.handledBy, c.handler);
        EXPECT_EQ(m_asked, c.asked);
        EXPECT_FALSE(result.clearContextElement);
    }
}

TEST_F(CommandRoutingTest, AContextViewGoesFirstAndOnlyTheFrameAfterIt)
{
    // The current view would handle 700, so NotHandled proves that a context view keeps it from
    // being asked.
    m_current.handles = 700;
    CRouteResult result = RouteCommand(Route(true), 700, true);
    EXPECT_EQ(result.outcome, RouteOutcome::NotHandled);
    EXPECT_EQ(m_asked, (std::vector<std::string>{"context", "frame"}));

    m_frame.handles = 700;
    result = RouteCommand(Route(true), 700, false);  // an update keeps the context element
    EXPECT_EQ(result.handledBy, &m_frame);
    EXPECT_FALSE(result.clearContextElement);
    result = RouteCommand(Route(true), 700, true);
    EXPECT_TRUE(result.clearContextElement);
}

TEST_F(CommandRoutingTest, BeforeStartUpOrWhileClosingCommandsAreSwallowedAfterTheFocus)
{
    CCommandRoute route = Route(false);
    route.acceptingCommands = false;
    // The frame could handle the command; Swallowed therefore shows that routing ended before it.
    m_frame.handles = 700;
    EXPECT_EQ(RouteCommand(route, 700, true).outcome, RouteOutcome::Swallowed);
    EXPECT_EQ(m_asked, std::vector<std::string>{"focus"});
}

TEST_F(CommandRoutingTest, WithoutACurrentItemTheRootIsToBecomeCurrent)
{
    CCommandRoute route = Route(false);
    route.hasCurrentItem = false;
    m_frame.handles = 700;
    EXPECT_EQ(RouteCommand(route, 700, true).outcome, RouteOutcome::NoCurrentItem);
    EXPECT_EQ(m_asked, std::vector<std::string>{"focus"});
}

TEST_F(CommandRoutingTest, TheCurrentViewIsNotAskedTwiceWhenItHasTheFocus)
{
    CCommandRoute route = Route(false);
    // One target now stands in two places of the route and must appear once in the trace.
    route.currentView = &m_focus;
    RouteCommand(route, 700, true);
    EXPECT_EQ(m_asked, (std::vector<std::string>{"focus", "frame"}));
}
