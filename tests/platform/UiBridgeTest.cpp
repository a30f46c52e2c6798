#include "platform/PlatformHost.h"
#include "platform/UiBridge.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>

namespace {

TEST(UiBridgeTest, PostedCallsRunOnTheLoopThread) {
    CTestUiLoop loop;
    std::thread::id ranOn;
    std::atomic<bool> done{false};
    std::thread worker([&] {
        EXPECT_FALSE(IsUiThread());
        PostToUiThread([&] {
            ranOn = std::this_thread::get_id();
            done = true;
        });
    });
    worker.join();
    EXPECT_FALSE(done);  // nothing runs until the loop does
    EXPECT_TRUE(loop.RunUntil([&] { return done.load(); }, 2000));
    EXPECT_EQ(ranOn, std::this_thread::get_id());
    EXPECT_TRUE(IsUiThread());
}

TEST(UiBridgeTest, PostAndWaitAnswersWhetherTheCallRan) {
    CTestUiLoop loop;
    int value = 0;
    auto ran = std::async(std::launch::async, [&] { return PostToUiThreadAndWait([&] { value = 42; }, 5000); });
    EXPECT_TRUE(loop.RunUntil([&] { return ran.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }, 5000));
    EXPECT_TRUE(ran.get());
    EXPECT_EQ(value, 42);
}

TEST(UiBridgeTest, PostAndWaitTimesOutAndDropsTheCall) {
    CTestUiLoop loop;
    bool touched = false;
    auto ran = std::async(std::launch::async, [&] { return PostToUiThreadAndWait([&] { touched = true; }, 50); });
    EXPECT_FALSE(ran.get());  // the loop is not running
    EXPECT_EQ(loop.RunPending(), 1);
    EXPECT_FALSE(touched);
}

TEST(UiBridgeTest, OnTheLoopThreadOrWithoutPosterCallsRunAtOnce) {
    int runs = 0;
    {
        CTestUiLoop loop;
        EXPECT_TRUE(PostToUiThreadAndWait([&] { ++runs; }, 0));
        EXPECT_EQ(runs, 1);
    }
    EXPECT_FALSE(PlatformHost().uiPoster.IsAnswered());
    PostToUiThread([&] { ++runs; });
    EXPECT_EQ(runs, 2);
}

}  // namespace
