#include "DiagFixture.h"

#include "foundation/Threads.h"
#include "foundation/exception_handler.h"

#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <thread>

namespace {

using StackTest = DataFolderTest;

__attribute__((noinline)) void RecurseAndCapture(int depth, StackArray& out)
{
    if (depth > 0)
        RecurseAndCapture(depth - 1, out);
    else
        CaptureCurrentStack(out);
    asm volatile("" ::: "memory"); // keeps the calls from becoming jumps
}

TEST_F(StackTest, TracesNameTheFunctions)
{
    StackArray stack;
    RecurseAndCapture(2, stack);
    ASSERT_GE(stack.size(), 3u);
    for (int i = 0; i < 3; ++i)
        EXPECT_NE(DescribeAddress(stack[i]).find("RecurseAndCapture"), std::string::npos) << i;
    EXPECT_NE(DescribeAddress(stack[0]).find("StackTest.cpp:"), std::string::npos);

    TraceStackArray(stack);
    std::string log = LogText();
    EXPECT_EQ(log.rfind("STACK TRACE:\r\n  ", 0), 0u);
    EXPECT_GE(Count(log, "RecurseAndCapture"), 3u);
}

TEST_F(StackTest, DeepStackStopsAtFiveHundredTwelveFrames)
{
    StackArray stack;
    std::thread deep([&] { RecurseAndCapture(700, stack); }); // own stack, sized for the depth
    deep.join();
    EXPECT_EQ(stack.size(), MAX_STACK_FRAMES);
}

__attribute__((noinline)) void ParkUntil(std::atomic<bool>& parked, std::atomic<bool>& release)
{
    parked = true;
    while (!release)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    asm volatile("" ::: "memory");
}

TEST_F(StackTest, AnotherThreadsStackIsReadWhereItStands)
{
    std::atomic<bool> parked{false}, release{false};
    pthread_t handle{};
    std::thread other([&] {
        handle = pthread_self();
        ParkUntil(parked, release);
    });
    while (!parked)
        std::this_thread::yield();
    StackArray stack;
    ASSERT_TRUE(CaptureThreadStack(handle, stack));
    release = true;
    other.join();
    bool named = false;
    for (uintptr_t a : stack)
        named = named || DescribeAddress(a).find("ParkUntil") != std::string::npos;
    EXPECT_TRUE(named);

    ASSERT_TRUE(CaptureThreadStack(pthread_self(), stack)); // own handle: the current stack
    EXPECT_NE(DescribeAddress(stack[0]).find("StackTest"), std::string::npos);
}

__attribute__((noinline)) uintptr_t Inner()
{
    uintptr_t a = GetCallerAddress();
    asm volatile("" ::: "memory"); // no tail call: Inner keeps its frame
    return a;
}
__attribute__((noinline)) uintptr_t Outer()
{
    uintptr_t a = Inner();
    asm volatile("" ::: "memory");
    return a;
}

TEST_F(StackTest, CallerAddressIsInTheCallersCaller)
{
    EXPECT_NE(DescribeAddress(Outer()).find("Outer"), std::string::npos);
}

TEST(ExceptionNames, TableAndSystemTexts)
{
    EXPECT_STREQ(GetExceptionName(0xC0000005), "ACCESS_VIOLATION");
    EXPECT_STREQ(GetExceptionName(0xC00000FD), "STACK_OVERFLOW");
    EXPECT_STREQ(GetExceptionName(ExceptionCodeForSignal(SIGFPE, FPE_INTDIV)), "INT_DIVIDE_BY_ZERO");
    EXPECT_STREQ(GetExceptionName(ExceptionCodeForSignal(SIGABRT, 0)), "Aborted"); // the system's text
}

TEST_F(StackTest, WriteToAddressZeroIsReportedInTheLog)
{
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        RemoveCrashFilter();
        signal(SIGSEGV, SIG_DFL); // no sanitizer report after ours
        InstallCrashFilter();
#if defined(__x86_64__)
        asm volatile("movl $1, (%0)" ::"r"(0L) : "memory"); // past the sanitizer's null check
#endif
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFSIGNALED(status));
    std::string log = LogText();
    EXPECT_EQ(log.rfind("======= Exception code: C0000005 ACCESS_VIOLATION\r\nAttempt to write to 0X00000000\r\n", 0), 0u)
        << log;
    EXPECT_NE(log.find("\r\nstack trace:\r\n "), std::string::npos);
    EXPECT_NE(log.find(" CS:RIP:"), std::string::npos);
}

} // namespace
