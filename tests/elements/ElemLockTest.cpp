// Element locks: the mutex pool, time-outs with diagnostics, exemptions and scoped lockers.

#include "ElemFixture.h"

#include <chrono>
#include <future>
#include <thread>

namespace {

class LockTest : public ElementTest
{
protected:
    void TearDown() override
    {
        SetElementLockWaits(3000, 60000);
        SetWaitSliceLengths(10000, 60000);
        ElementTest::TearDown();
    }

    // Holds the element's lock on another thread until released.
    struct Holder {
        explicit Holder(CElementData* e)
            : thread([this, e] {
                  e->Lock(-1);
                  locked.set_value();
                  release.get_future().wait();
                  e->Unlock(true);
              })
        {
            locked.get_future().wait();
        }
        ~Holder()
        {
            if (thread.joinable()) Done();
        }
        void Done()
        {
            release.set_value();
            thread.join();
        }
        std::promise<void> locked, release;
        std::thread thread;
    };
};

TEST_F(LockTest, RecursiveOnOneThread)
{
    TestNote e;
    EXPECT_NE(e.Lock(-1), nullptr);
    EXPECT_NE(e.Lock(0), nullptr);
    EXPECT_EQ(GetElementLockUseCount(&e), 2);
    e.Unlock(true);
    auto other = std::async(std::launch::async, [&] { return e.Lock(0) != nullptr; });
    EXPECT_FALSE(other.get()); // one level still held
    e.Unlock(true);
    EXPECT_EQ(GetElementLockUseCount(&e), 0);
    EXPECT_FALSE(e.HasState(State::HoldsLockSlot));
    auto again = std::async(std::launch::async, [&] {
        bool ok = e.Lock(0) != nullptr;
        if (ok) e.Unlock(true);
        return ok;
    });
    EXPECT_TRUE(again.get());
}

TEST_F(LockTest, TimeOutLeavesThePoolAsItWas)
{
    TestNote e;
    Holder holder(&e);
    const int uses = GetElementLockUseCount(&e);
    EXPECT_EQ(e.Lock(0), nullptr);
    EXPECT_EQ(e.Lock(30), nullptr);
    EXPECT_EQ(GetElementLockUseCount(&e), uses);
}

TEST_F(LockTest, UnlimitedWaitTracesThenWaitsInSlices)
{
    SetElementLockWaits(100, 100);
    TestNote e;
    auto holder = std::make_unique<Holder>(&e);
    // The time-out's stack traces take long on a busy machine: release only once the slices ran.
    std::thread releaser([&] {
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (LogText().find("Infinite waiting") == std::string::npos && std::chrono::steady_clock::now() < giveUp)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        std::this_thread::sleep_for(std::chrono::milliseconds(150)); // one more slice
        holder->Done();
    });
    AssertEnabled = false; // the two assertions of the time-out
    EXPECT_NE(e.Lock(-1), nullptr);
    AssertEnabled = true;
    releaser.join();
    e.Unlock(true);
    const std::string log = LogText();
    EXPECT_NE(log.find("Timed out waiting for ownership of Element"), std::string::npos) << log;
    EXPECT_NE(log.find("Locked by:"), std::string::npos);
    EXPECT_NE(log.find("Timeout in"), std::string::npos);
    EXPECT_NE(log.find("Infinite waiting"), std::string::npos);
}

TEST_F(LockTest, ExemptThreadNeitherLocksNorUnlocks)
{
    TestNote e;
    Holder holder(&e);
    AddLockExemption(&e);
    EXPECT_TRUE(IsLockExempt(&e));
    EXPECT_EQ(e.Lock(-1), nullptr); // answers at once
    EXPECT_FALSE(e.Unlock(true));
    RemoveLockExemption(&e);
    EXPECT_FALSE(IsLockExempt(&e));
    EXPECT_EQ(e.Lock(0), nullptr);
}

TEST_F(LockTest, LockerRefusesDestroyedElement)
{
    alignas(TestNote) unsigned char buffer[sizeof(TestNote)];
    auto* e = new (buffer) TestNote;
    CElementLocker locker(e);
    EXPECT_NE(locker.Lock(-1), nullptr);
    locker.Unlock(true);
    e->~TestNote();
    AssertEnabled = false;
    EXPECT_EQ(locker.Lock(-1), nullptr);
    // A new element at the same address is not the one the locker was made for.
    auto* reused = new (buffer) TestNote;
    EXPECT_TRUE(IsLiveElement(reused));
    EXPECT_EQ(locker.Lock(0), nullptr);
    AssertEnabled = true;
    reused->~TestNote();
}

TEST_F(LockTest, ExhaustedPoolTimesOutWithoutSpinning)
{
    // Another thread holds all 128 slots.
    std::vector<std::unique_ptr<TestNote>> elements;
    for (int i = 0; i < 128; ++i) elements.push_back(std::make_unique<TestNote>());
    std::promise<void> locked, release;
    std::promise<void> freeOne;
    std::thread holder([&] {
        for (auto& e : elements) e->Lock(0);
        locked.set_value();
        freeOne.get_future().wait();
        elements[5]->Unlock(true);
        release.get_future().wait();
        for (size_t i = 0; i < elements.size(); ++i)
            if (i != 5) elements[i]->Unlock(true);
    });
    locked.get_future().wait();
    TestNote extra;
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(extra.Lock(50), nullptr);
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(45));

    // A slot that comes free is lent to the waiter.
    auto waiter = std::async(std::launch::async, [&] {
        bool ok = extra.Lock(2000) != nullptr;
        if (ok) extra.Unlock(true);
        return ok;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    freeOne.set_value();
    EXPECT_TRUE(waiter.get());
    release.set_value();
    holder.join();
}

TEST_F(LockTest, OneThreadLocksAChainLongerThanThePool)
{
    // A walk down a deep chain holds every level; beyond 128 the thread shares its own slots.
    std::vector<std::unique_ptr<TestNote>> chain;
    for (int i = 0; i < 300; ++i) {
        chain.push_back(std::make_unique<TestNote>());
        ASSERT_NE(chain.back()->Lock(-1), nullptr) << "level " << i;
    }
    for (auto& e : chain) EXPECT_EQ(GetElementLockUseCount(e.get()), 1);
    // Another thread still waits for a shared slot's element and gets it once the walk ends.
    auto other = std::async(std::launch::async, [&] {
        bool ok = chain[200]->Lock(5000) != nullptr;
        if (ok) chain[200]->Unlock(true);
        return ok;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) (*it)->Unlock(true);
    EXPECT_TRUE(other.get());
    for (auto& e : chain) EXPECT_EQ(GetElementLockUseCount(e.get()), 0);
}

TEST_F(LockTest, AutoLockAndSizeShare)
{
    TestTopic topic;
    TestNote* a = topic.Add(new TestNote);
    TestNote* b = topic.Add(new TestNote);
    b->SetCaption(std::string(100, 'x'));
    {
        CElementAutoLock lock(a);
        EXPECT_TRUE(a->HasState(State::HoldsLockSlot));
    }
    EXPECT_FALSE(a->HasState(State::HoldsLockSlot));
    const int share = a->GetSizeShare();
    EXPECT_GT(share, 0);
    EXPECT_LT(share, 50);
    EXPECT_EQ(a->GetSizeShare() + b->GetSizeShare(), 100);
    Holder holder(&topic);
    EXPECT_EQ(a->GetSizeShare(), 0); // the parent's lock is not had within 100 ms
}

} // namespace
