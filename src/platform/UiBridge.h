// Calls posted to the user-interface thread from any thread.
//
// The program installs the wx poster at start-up (PlatformHost().uiPoster); tests without wx make a
// CTestUiLoop. Until one is installed, calls run at once on the calling thread.
#pragma once

#include "platform/Types.h"

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

class IUiPoster {
public:
    virtual ~IUiPoster() = default;
    // MAY: queues the call to run later on the user-interface thread; thread-safe. By default it
    // runs at once on the calling thread.
    virtual void Post(std::function<void()> call) { call(); }
    // MAY: whether the calling thread is the user-interface thread; by default every thread is.
    virtual bool IsUiThread() const { return true; }
};

bool IsUiThread();
void PostToUiThread(std::function<void()> call);
// Runs the call on the user-interface thread and waits for it up to timeoutMs (a negative value waits
// without limit). Answers whether it ran. On the user-interface thread it runs at once. A call not
// started when the time runs out is dropped and never runs; one already started is waited for.
bool PostToUiThreadAndWait(std::function<void()> call, int timeoutMs);

// A loop for tests: the thread that makes it is the user-interface thread; it installs itself for
// its lifetime and runs posted calls when asked.
class CTestUiLoop : public IUiPoster {
public:
    CTestUiLoop();
    ~CTestUiLoop() override;

    void Post(std::function<void()> call) override;
    bool IsUiThread() const override;

    // Runs the calls queued now and those they queue; answers how many ran.
    int RunPending();
    // Runs calls as they come until pred() holds or timeoutMs passed; answers pred().
    bool RunUntil(const std::function<bool()>& pred, int timeoutMs);

private:
    std::thread::id m_thread;
    IUiPoster* m_previous;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::function<void()>> m_queue;
};
