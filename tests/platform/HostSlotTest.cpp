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

    // Uninstalling puts the default back, or nothing for a MUST concern, and so does a null
    // provider (a window putting back what it found, when that was nothing).
    EXPECT_EQ(greeting.Uninstall(), &greeter);
    EXPECT_EQ(&greeting.Get(), fallback);
    EXPECT_FALSE(greeting.IsAnswered());
    EXPECT_EQ(root.Uninstall(), &provider);
    EXPECT_FALSE(root.IsAnswered());
    IRootHost* const nothingBefore = nullptr;
    root.Install(&provider);
    EXPECT_EQ(root.Install(nothingBefore), &provider);
    EXPECT_FALSE(root.IsAnswered());
    greeting.Install(&greeter);
    greeting.Install(static_cast<IGreetingHost*>(nullptr));
    EXPECT_EQ(&greeting.Get(), fallback);
}

TEST(HostSlotDeathTest, AMustConcernUninstalledAfterItsAnswerNamesItsSlot)
{
    CHostSlot<IRootHost> root("test: root given back");
    CRoot provider;
    root.Install(&provider);
    root.Uninstall();
    EXPECT_DEATH(root.Get().Root(), "test: root given back");
}

TEST(HostSlotDeathTest, AMustConcernUsedBeforeItIsInstalledNamesItsSlot)
{
    CHostSlot<IRootHost> root("test: unanswered root");
    EXPECT_DEATH(root.Get().Root(), "test: unanswered root");
}

} // namespace
