// A host slot keeps a MAY concern's default and refuses a MUST concern that nobody answered.

#include "platform/HostSlot.h"

#include <gtest/gtest.h>

namespace {

class IGreetingHost
{
public:
    virtual ~IGreetingHost() = default;
    // MAY: nobody to greet.
    virtual int Greet() { return 0; }
};

class IRootHost
{
public:
    virtual ~IRootHost() = default;
    // MUST: the root item.
    virtual int Root() = 0;
};

struct CRoot : IRootHost {
    int Root() override { return 7; }
};

struct CGreeter : IGreetingHost {
    int Greet() override { return 1; }
};

TEST(HostSlotTest, AMayConcernFallsBackToItsDefaultAndAMustConcernToNothing)
{
    CHostSlot<IGreetingHost> greeting("test: greeting");
    CHostSlot<IRootHost> root("test: root");
    EXPECT_FALSE(greeting.IsMust());
    EXPECT_TRUE(root.IsMust());
    EXPECT_EQ(greeting.Get().Greet(), 0);
    EXPECT_FALSE(greeting.IsAnswered());
    EXPECT_FALSE(root.IsAnswered());

    CGreeter greeter;
    CRoot provider;
    IGreetingHost* const fallback = &greeting.Get();
    EXPECT_EQ(greeting.Install(&greeter), fallback);
    EXPECT_EQ(greeting.Get().Greet(), 1);
    EXPECT_TRUE(greeting.IsAnswered());
    EXPECT_EQ(root.Install(&provider), nullptr);
    EXPECT_EQ(root.Get().Root(), 7);
    EXPECT_TRUE(root.IsAnswered());

    // Null puts the default back, or nothing for a MUST concern.
    EXPECT_EQ(greeting.Install(nullptr), &greeter);
    EXPECT_EQ(&greeting.Get(), fallback);
    EXPECT_EQ(root.Install(nullptr), &provider);
    EXPECT_FALSE(root.IsAnswered());
}

TEST(HostSlotDeathTest, AMustConcernUsedBeforeItIsInstalledNamesItsSlot)
{
    CHostSlot<IRootHost> root("test: unanswered root");
    EXPECT_DEATH(root.Get().Root(), "test: unanswered root");
}

} // namespace
