#include "platform/UiBridge.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>

#include "platform/PlatformHost.h"

namespace {

// Shared between a waiting caller and its posted call.
struct WaitState {
    std::mutex mutex;
    std::condition_variable done;
    bool started = false;
    bool finished = false;
    bool abandoned = false;
};

}  // namespace

bool IsUiThread() { return PlatformHost().uiPoster.Get().IsUiThread(); }

void PostToUiThread(std::function<void()> call) { PlatformHost().uiPoster.Get().Post(std::move(call)); }

bool PostToUiThreadAndWait(std::function<void()> call, int timeoutMs) {
    IUiPoster& poster = PlatformHost().uiPoster.Get();
    if (poster.IsUiThread()) {
        call();
        return true;
    }
    auto state = std::make_shared<WaitState>();
    poster.Post([state, call = std::move(call)] {
        {
            std::lock_guard lock(state->mutex);
            if (state->abandoned) return;
            state->started = true;
        }
        try {
            call();
        } catch (...) {
            std::lock_guard lock(state->mutex);
            state->finished = true;
            state->done.notify_all();
            throw;
        }
        std::lock_guard lock(state->mutex);
        state->finished = true;
        state->done.notify_all();
    });
    std::unique_lock lock(state->mutex);
    auto finished = [&] { return state->finished; };
    if (timeoutMs < 0) {
        state->done.wait(lock, finished);
        return true;
    }
    if (state->done.wait_for(lock, std::chrono::milliseconds(timeoutMs), finished)) return true;
    if (state->started) {
        // Too late to drop it: it may use the caller's data, so let it finish.
        state->done.wait(lock, finished);
        return true;
    }
    state->abandoned = true;
    return false;
}

CTestUiLoop::CTestUiLoop() : m_thread(std::this_thread::get_id()), m_previous(PlatformHost().uiPoster.Install(this)) {}

CTestUiLoop::~CTestUiLoop() {
    PlatformHost().uiPoster.Install(m_previous);
    // A post under way on another thread finishes before the queue and its wake go.
    std::lock_guard lock(m_mutex);
}

void CTestUiLoop::Post(std::function<void()> call) {
    // The wake is given under the lock: the loop may end as soon as the call is taken.
    std::lock_guard lock(m_mutex);
    m_queue.push_back(std::move(call));
    m_wake.notify_all();
}

bool CTestUiLoop::IsUiThread() const { return std::this_thread::get_id() == m_thread; }

int CTestUiLoop::RunPending() {
    int ran = 0;
    for (;;) {
        std::function<void()> call;
        {
            std::lock_guard lock(m_mutex);
            if (m_queue.empty()) return ran;
            call = std::move(m_queue.front());
            m_queue.pop_front();
        }
        call();
        ++ran;
    }
}

bool CTestUiLoop::RunUntil(const std::function<bool()>& pred, int timeoutMs) {
    // The condition may turn true on another thread without a post, so wait in short slices.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        RunPending();
        if (pred()) return true;
        auto now = std::chrono::steady_clock::now();
        if (now >= deadline) return false;
        std::unique_lock lock(m_mutex);
        if (m_queue.empty())
            m_wake.wait_for(lock, std::min<std::chrono::steady_clock::duration>(deadline - now, std::chrono::milliseconds(2)));
    }
}
