/*
 * Turns SIGTERM and SIGHUP into calls of one request function on an ordinary thread. The signal
 * handler does no more than write the signal's number as one byte into a pipe; the watcher thread
 * blocks on the other end, copies the request under the lock and calls it. Installing makes the
 * pipe, then the thread, then the handlers, and removing undoes them in reverse.
 */
#include "platform/TerminationSignals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <mutex>
#include <thread>

namespace {

constexpr int kSignals[] = {SIGTERM, SIGHUP};

std::mutex g_lock; // the request, the thread and the saved handlers
TerminationRequest g_request;
std::thread g_watcher;
int g_pipe[2] = {-1, -1};
struct sigaction g_previous[sizeof kSignals / sizeof kSignals[0]];

extern "C" void OnTerminationSignal(int signal)
{
    // write may change errno, which the interrupted code may be about to read, so the old value is
    // put back.
    const int saved = errno;
    const unsigned char number = static_cast<unsigned char>(signal);
    ssize_t written;
    do
        written = write(g_pipe[1], &number, 1);
    while (written < 0 && errno == EINTR);
    errno = saved;
}

// A 0 byte ends the watcher.
void Watch(int fd)
{
    for (;;) {
        unsigned char number = 0;
        const ssize_t got = read(fd, &number, 1);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0 || number == 0)
            return;
        TerminationRequest request;
        {
            // Install and remove take the same lock, so only the copy is made under it; a request
            // that called either would otherwise block on itself.
            std::lock_guard<std::mutex> lock(g_lock);
            request = g_request;
        }
        if (request)
            request(number);
    }
}

void ClosePipe()
{
    for (int& fd : g_pipe) {
        if (fd >= 0)
            close(fd);
        fd = -1;
    }
}

} // namespace

bool InstallTerminationHandler(TerminationRequest request)
{
    std::lock_guard<std::mutex> lock(g_lock);
    g_request = std::move(request);
    // A running watcher reads the new request at its next signal, so the pipe and handlers stay as
    // they are.
    if (g_watcher.joinable())
        return true;
    if (pipe2(g_pipe, O_CLOEXEC) != 0)
        return false;
    // A full pipe drops the signal's byte rather than blocking the handler; one is enough.
    fcntl(g_pipe[1], F_SETFL, fcntl(g_pipe[1], F_GETFL) | O_NONBLOCK);
    try {
        g_watcher = std::thread(Watch, g_pipe[0]);
    } catch (const std::exception&) {
        ClosePipe();
        return false;
    }
    struct sigaction action {};
    action.sa_handler = OnTerminationSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    bool installed = true;
    for (size_t i = 0; i < sizeof kSignals / sizeof kSignals[0]; ++i)
        installed = sigaction(kSignals[i], &action, &g_previous[i]) == 0 && installed;
    return installed;
}

void RemoveTerminationHandler()
{
    std::thread watcher;
    {
        std::lock_guard<std::mutex> lock(g_lock);
        if (!g_watcher.joinable())
            return;
        for (size_t i = 0; i < sizeof kSignals / sizeof kSignals[0]; ++i)
            sigaction(kSignals[i], &g_previous[i], nullptr);
        const unsigned char stop = 0;
        (void)!write(g_pipe[1], &stop, 1);
        // Moved out so that the join happens without g_lock, which the watcher may need to copy
        // the request before it can end.
        watcher = std::move(g_watcher);
        g_request = nullptr;
    }
    if (watcher.get_id() != std::this_thread::get_id())
        watcher.join();
    else
        watcher.detach();
    std::lock_guard<std::mutex> lock(g_lock);
    ClosePipe();
}
