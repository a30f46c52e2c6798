#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <vector>

#include "platform/TerminationSignals.h"

namespace {

extern "C" void EarlierHandler(int) {}

// Both session-end signals reach the request function, off the signal handler, and the handlers
// in place before come back afterwards.
TEST(TerminationSignalsTest, EachSignalReachesTheRequestAndTheEarlierHandlersComeBack)
{
    struct sigaction earlier {};
    earlier.sa_handler = EarlierHandler;
    sigemptyset(&earlier.sa_mask);
    for (int signal : {SIGTERM, SIGHUP})
        ASSERT_EQ(sigaction(signal, &earlier, nullptr), 0);

    std::mutex lock;
    std::condition_variable arrived;
    std::vector<int> seen;
    ASSERT_TRUE(InstallTerminationHandler([&](int signal) {
        std::lock_guard<std::mutex> guard(lock);
        seen.push_back(signal);
        arrived.notify_all();
    }));
    for (int signal : {SIGTERM, SIGHUP}) {
        ASSERT_EQ(raise(signal), 0);
        std::unique_lock<std::mutex> guard(lock);
        EXPECT_TRUE(arrived.wait_for(guard, std::chrono::seconds(5), [&] { return !seen.empty() && seen.back() == signal; }))
            << "signal " << signal;
    }
    RemoveTerminationHandler();

    for (int signal : {SIGTERM, SIGHUP}) {
        struct sigaction now {};
        ASSERT_EQ(sigaction(signal, nullptr, &now), 0);
        EXPECT_EQ(now.sa_handler, &EarlierHandler) << "signal " << signal;
    }
    struct sigaction standard {};
    standard.sa_handler = SIG_DFL;
    for (int signal : {SIGTERM, SIGHUP})
        sigaction(signal, &standard, nullptr);
}

} // namespace
