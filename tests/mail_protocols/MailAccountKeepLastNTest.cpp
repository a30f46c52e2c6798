/*
 * Checks the rule that keeps just the newest messages of an address, first in CKeepLastNSets alone
 * and then through the background worker. Each message is offered with its item, time and
 * recipients; the recipients select an account, and Removals names the items beyond that account's
 * limit. For the worker, the tests fill the global g_pMailAccounts before the start and pass in
 * FakeTree, which supplies messages and records the move. Its promises tell the test thread how
 * far the worker has come. The worker has to be stopped, and so joined, before the tree's plain
 * fields are read.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <future>
#include <set>
#include <string>
#include <vector>

#include "mail_protocols/KeepLastN.h"
#include "mail_protocols/MailAccount.h"

namespace {

// keep switches the rule on and last is the number of messages that stay; both must be non-zero
// for the account to count.
MailAccountPtr Account(const std::string& address, int keep, int last)
{
    auto account = std::make_shared<CMailAccount>();
    account->m_strName = address;
    account->m_strUserAddress = address;
    account->m_nKeepLastNMails = keep;
    account->m_nLastNMails = last;
    return account;
}

// Items are numbered; the number stands for the item's pointer.
const void* Item(std::uintptr_t n) { return reinterpret_cast<const void*>(n); }

// A set makes the comparison independent of the order in which Removals lists the items.
std::set<const void*> Removed(const CKeepLastNSets& sets)
{
    return {sets.Removals().begin(), sets.Removals().end()};
}

TEST(MailAccountKeepLastN, TheOldestBeyondTheLimitLeave)
{
    CKeepLastNSets sets({Account("ann@example.com", 1, 3)});
    // Five messages offered out of order, as a walk over several topics finds them.
    const std::pair<std::uintptr_t, DWORD> mails[] = {{1, 500}, {2, 100}, {3, 400}, {4, 200}, {5, 300}};
    for (const auto& [item, time] : mails) sets.Offer({Item(item), CTime(time), "Ann <ANN@example.com>"});
    // With a limit of 3 the times 500, 400 and 300 stay, so items 2 (100) and 4 (200) leave. The
    // match ignores the display name and the case of the address.
    EXPECT_EQ(Removed(sets), (std::set<const void*>{Item(2), Item(4)}));
}

TEST(MailAccountKeepLastN, EqualTimesBothStayAndTheFirstIsTheOlder)
{
    CKeepLastNSets sets({Account("a@x", 1, 2)});
    sets.AddReceivedMail(0, Item(1), CTime(100));
    sets.AddReceivedMail(0, Item(2), CTime(100));
    EXPECT_TRUE(sets.Removals().empty());
    // The third message exceeds the limit of 2. Items 1 and 2 tie at 100, and the one added first
    // has to go.
    sets.AddReceivedMail(0, Item(3), CTime(200));
    EXPECT_EQ(sets.Removals(), (std::vector<const void*>{Item(1)}));
}

TEST(MailAccountKeepLastN, TheFirstQualifyingAddressDecides)
{
    const std::vector<MailAccountPtr> accounts = {Account("plain@x", 0, 5), Account("zero@x", 1, 0),
                                                  Account("first@x", 1, 1), Account("second@x", 1, 1)};
    CKeepLastNSets sets(accounts);
    ASSERT_TRUE(sets.HasRule());
    struct Case {
        const char* recipients;
        int account;
    };
    // The number is the index in accounts, or -1 for no match. The order of the recipients
    // decides, not that of the accounts: "SECOND@X, first@x" gives 3. A comma inside a quoted name
    // does not split an address.
    const Case cases[] = {
        {"first@x", 2},
        {"SECOND@X, first@x", 3},
        {"plain@x, zero@x, \"Second, S.\" <second@x>", 3},
        {"plain@x", -1},
        {"nobody@y, someone@z", -1},
        {"", -1},
        {"<<<,,,", -1},
    };
    for (const Case& c : cases) EXPECT_EQ(sets.AccountFor(c.recipients), c.account) << c.recipients;

    // Only the first address counts: two messages to both accounts fill only the first's set.
    sets.Offer({Item(1), CTime(10), "first@x, second@x"});
    sets.Offer({Item(2), CTime(20), "first@x, second@x"});
    // Item 3 is the oldest of the three but alone in the second account's set, so it stays.
    sets.Offer({Item(3), CTime(5), "second@x"});
    EXPECT_EQ(sets.Removals(), (std::vector<const void*>{Item(1)}));
}

// A limit of 0 switches the rule off; it does not mean that all messages leave.
TEST(MailAccountKeepLastN, NoAccountWithTheRuleMeansNothingToDo)
{
    CKeepLastNSets sets({Account("a@x", 0, 3), Account("b@x", 1, 0)});
    EXPECT_FALSE(sets.HasRule());
    sets.Offer({Item(1), CTime(1), "a@x"});
    sets.Offer({Item(2), CTime(2), "b@x"});
    EXPECT_TRUE(sets.Removals().empty());
}

// A tree of n received messages to one address, times counting up from 1.
class FakeTree : public IKeepLastNMailTree {
public:
    explicit FakeTree(std::uintptr_t count) : m_count(count) {}
    // A false from offer ends the walk at once and is passed on as the result. m_offered grows
    // only after an accepted item.
    bool WalkReceivedMail(const std::function<bool(const ReceivedMailInfo&)>& offer) override
    {
        ++m_walks;
        for (std::uintptr_t i = 1; i <= m_count; ++i, ++m_offered) {
            if (!offer({Item(i), CTime(static_cast<DWORD>(i)), "keep@x"})) {
                m_cut = true;
                return false;
            }
            // A promise can be set only once, so one tree serves for one walk.
            if (i == 1) m_walking.set_value();
        }
        return true;
    }
    void MoveToRecycleBin(const std::vector<const void*>& items) override
    {
        m_moved = items;
        m_offeredBeforeMove = m_offered;
        // Signalled last, so that the records above are complete when the waiting test wakes up.
        m_movedSignal.set_value();
    }

    std::future<void> Walking() { return m_walking.get_future(); }
    std::future<void> Moved() { return m_movedSignal.get_future(); }

    std::atomic<int> m_walks{0};
    std::uintptr_t m_offered = 0;
    std::uintptr_t m_offeredBeforeMove = 0;
    std::atomic<bool> m_cut{false};
    std::vector<const void*> m_moved;

private:
    std::uintptr_t m_count;
    std::promise<void> m_walking;
    std::promise<void> m_movedSignal;
};

class MailAccountKeepLastNWorker : public ::testing::Test {
protected:
    void Install(int keep, int last)
    {
        std::vector<std::unique_ptr<CMailAccount>> accounts;
        accounts.push_back(std::make_unique<CMailAccount>(*Account("keep@x", keep, last)));
        g_pMailAccounts.Replace(std::move(accounts), 0);
    }
    void TearDown() override
    {
        // The worker stops before the list it works from is cleared. This also runs after a test
        // has already stopped it, so a second stop must do no harm.
        StopKeepLastNWorker();
        g_pMailAccounts.Clear();
    }
};

TEST_F(MailAccountKeepLastNWorker, ARunSendsTheOldestToTheRecycleBin)
{
    Install(1, 3);
    FakeTree tree(5);
    std::future<void> moved = tree.Moved();
    ASSERT_TRUE(StartKeepLastNWorker(tree));
    ASSERT_EQ(moved.wait_for(std::chrono::seconds(30)), std::future_status::ready);
    StopKeepLastNWorker(); // joins the worker, which has nothing left to do
    EXPECT_FALSE(IsKeepLastNWorkerRunning());
    EXPECT_EQ(tree.m_moved, (std::vector<const void*>{Item(1), Item(2)}));
    // Nothing leaves the tree while it is walked, so no item is passed over.
    EXPECT_EQ(tree.m_offeredBeforeMove, 5u);
}

TEST_F(MailAccountKeepLastNWorker, WithoutTheRuleTheTreeIsNotWalked)
{
    Install(0, 3);
    FakeTree tree(5);
    // The start succeeds even without a rule; the run then ends without touching the tree.
    ASSERT_TRUE(StartKeepLastNWorker(tree));
    StopKeepLastNWorker();
    EXPECT_EQ(tree.m_walks, 0);
    EXPECT_TRUE(tree.m_moved.empty());
}

TEST_F(MailAccountKeepLastNWorker, AStopEndsTheWalkBeforeTheNextItemAndRemovesNothing)
{
    Install(1, 1);
    // The count is large enough for the walk to be still under way when the second start and the
    // stop arrive.
    FakeTree tree(50'000'000);
    std::future<void> walking = tree.Walking();
    ASSERT_TRUE(StartKeepLastNWorker(tree));
    ASSERT_EQ(walking.wait_for(std::chrono::seconds(30)), std::future_status::ready);
    EXPECT_TRUE(IsKeepLastNWorkerRunning());
    EXPECT_FALSE(StartKeepLastNWorker(tree)); // one at a time
    StopKeepLastNWorker();
    EXPECT_FALSE(IsKeepLastNWorkerRunning());
    EXPECT_TRUE(tree.m_cut);
    // With a limit of 1 there were already items to remove, but a walk that was cut short must not
    // move any.
    EXPECT_TRUE(tree.m_moved.empty());
}

} // namespace
