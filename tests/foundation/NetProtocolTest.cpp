/*
 * Exercises a protocol whose steps are callable slots, and the run object that calls them in
 * order. Open calls connect and then login, Finish calls done, and disconnect must have happened
 * by the time a connected run has left its scope. The first test looks at slots that nobody filled
 * and at the refusal they cause; the second fills them with lambdas that record into locals, and
 * ends a run at four different points.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/NetProtocol.h"

namespace {

struct CEndpoint
{
    std::string host;
};

// A protocol of two steps, one of each kind.
struct CToyOps : CProtocolOps<CEndpoint>
{
    // The name given here is what Unanswered() lists and what the failure text of an unanswered
    // call must contain.
    CMust<CProtocolReply(int)> fetch{this, "fetch"};
    CMay<CProtocolReply()> noop{this, "noop"};
};

TEST(NetProtocol, NamesTheUnansweredMustSlots)
{
    CToyOps ops;
    // The slots inherited from the base come before fetch; login and noop are missing because they
    // may stay unanswered.
    EXPECT_EQ(ops.Unanswered(), (std::vector<std::string>{"connect", "disconnect", "fetch"}));
    // An unanswered MUST step fails; an unanswered MAY step succeeds.
    const CProtocolReply missing = ops.fetch(1);
    EXPECT_FALSE(missing);
    EXPECT_NE(missing.text.find("fetch"), std::string::npos);
    EXPECT_TRUE(ops.noop());
    EXPECT_TRUE(ops.login(CEndpoint{}));
    // A run refuses to start with a MUST slot unanswered, and says which.
    bool connected = false;
    ops.connect = [&](const CEndpoint&) {
        connected = true;
        return CProtocolReply::Success();
    };
    {
        CProtocolRun<CToyOps> run(ops);
        const CProtocolReply refused = run.Open(CEndpoint{});
        EXPECT_FALSE(refused);
        EXPECT_NE(refused.text.find("disconnect, fetch"), std::string::npos) << refused.text;
    }
    // The refusal comes before the first step, so even the one slot that is answered is not
    // called.
    EXPECT_FALSE(connected);

    ops.connect = [](const CEndpoint&) { return CProtocolReply::Success(220); };
    ops.disconnect = [] {};
    ops.fetch = [](int n) { return CProtocolReply::Success(250, std::to_string(n)); };
    EXPECT_TRUE(ops.Unanswered().empty());
    const CProtocolReply reply = ops.fetch(7);
    EXPECT_TRUE(reply);
    EXPECT_EQ(reply.code, 250);
    EXPECT_EQ(reply.text, "7");
}

TEST(NetProtocol, ARunDisconnectsOnEveryPathAfterAConnect)
{
    struct Case
    {
        const char* what;
        bool connects, logsIn, finishes;
        // Zero after a refused connect, as there is no connection to end; one in the other cases,
        // with or without Finish.
        int disconnects;
    };
    for (const Case& c : {Case{"refused connect", false, true, true, 0}, Case{"refused login", true, false, false, 1},
                          Case{"left early", true, true, false, 1}, Case{"finished", true, true, true, 1}}) {
        CToyOps ops;
        int disconnects = 0;
        std::vector<std::string> calls;
        ops.connect = [&](const CEndpoint& e) {
            calls.push_back("connect " + e.host);
            return c.connects ? CProtocolReply::Success(220) : CProtocolReply::Failure("refused", 421);
        };
        ops.login = [&](const CEndpoint&) {
            calls.push_back("login");
            return c.logsIn ? CProtocolReply::Success(230) : CProtocolReply::Failure("bad password", 530);
        };
        ops.done = [&] {
            calls.push_back("done");
            return CProtocolReply::Success(221);
        };
        ops.disconnect = [&] { ++disconnects; };
        // No case calls fetch, but left unanswered it would make Open refuse before connect.
        ops.fetch = [](int) { return CProtocolReply::Success(); };
        {
            CProtocolRun<CToyOps> run(ops);
            const CProtocolReply opened = run.Open(CEndpoint{"host"});
            EXPECT_EQ(bool(opened), c.connects && c.logsIn) << c.what;
            if (!c.connects) {
                EXPECT_EQ(opened.code, 421) << c.what;
            }
            if (c.connects && !c.logsIn) {
                EXPECT_EQ(opened.text, "bad password") << c.what;
            }
            if (c.finishes) {
                const CProtocolReply finished = run.Finish();
                // After a refused connect Finish is still called: it must fail, and done must not
                // appear in calls.
                EXPECT_EQ(bool(finished), c.connects) << c.what;
                if (c.connects) {
                    EXPECT_EQ(finished.code, 221) << c.what;
                }
            }
        }
        // Read only after the block has destroyed the run, since a run left early disconnects no
        // sooner.
        EXPECT_EQ(disconnects, c.disconnects) << c.what;
        ASSERT_FALSE(calls.empty()) << c.what;
        EXPECT_EQ(calls.front(), "connect host") << c.what;
        EXPECT_EQ(calls.back() == "done", c.finishes && c.connects) << c.what;
    }
}

} // namespace
