/*
 * Watches one folder through inotify on a separate thread and calls back after changes. Start sets
 * up the descriptors and the callback before the thread exists, and Stop clears them only after
 * joining it, so Run reads them without a lock. The eventfd in m_stop wakes Run from its wait.
 */
#include "platform/FolderNotify.h"

#include <poll.h>
#include <pthread.h>
#include <sched.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <system_error>

namespace {

// Names, attributes, sizes, writes, creation and removal; reads are left out, every load of a
// file would wake the watch.
constexpr uint32_t kWatchedChanges = IN_CREATE | IN_DELETE | IN_MODIFY | IN_ATTRIB | IN_CLOSE_WRITE | IN_MOVED_FROM |
                                     IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF;

void CloseIfOpen(int& fd)
{
    if (fd >= 0)
        ::close(fd);
    fd = -1;
}

} // namespace

bool CFolderNotify::Start(const std::string& folder, std::function<void()> onChange)
{
    // A second Start changes nothing: the first folder and callback stay in force until Stop.
    if (IsRunning())
        return true;
    m_inotify = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (m_inotify < 0)
        return false;
    // IN_ONLYDIR makes the call fail for anything but a folder.
    if (::inotify_add_watch(m_inotify, folder.c_str(), kWatchedChanges | IN_ONLYDIR) < 0) {
        // Kept aside because the close may overwrite errno.
        const int err = errno;
        CloseIfOpen(m_inotify);
        errno = err;
        return false;
    }
    m_stop = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (m_stop < 0) {
        CloseIfOpen(m_inotify);
        return false;
    }
    m_onChange = std::move(onChange);
    try {
        m_thread = std::thread(&CFolderNotify::Run, this);
    } catch (const std::system_error& e) {
        CloseIfOpen(m_inotify);
        CloseIfOpen(m_stop);
        errno = e.code().value();
        return false;
    }
    return true;
}

// Must not be called from onChange, as a thread cannot join itself.
void CFolderNotify::Stop()
{
    if (!IsRunning())
        return;
    const uint64_t one = 1;
    (void)!::write(m_stop, &one, sizeof one);
    // Joined before the descriptors close, since Run still polls them.
    m_thread.join();
    CloseIfOpen(m_inotify);
    CloseIfOpen(m_stop);
    m_onChange = nullptr;
}

void CFolderNotify::Run()
{
    // Idle scheduling lets ordinary threads go first; if it is refused, the watch runs at normal
    // priority.
    sched_param idle{};
    pthread_setschedparam(pthread_self(), SCHED_IDLE, &idle);
    alignas(inotify_event) char buffer[4096];
    for (;;) {
        pollfd fds[2] = {{m_inotify, POLLIN, 0}, {m_stop, POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        // Checked before the changes, so a stop request wins over pending events.
        if (fds[1].revents != 0)
            return;
        if (fds[0].revents & (POLLERR | POLLHUP | POLLNVAL))
            return;
        bool changed = false;
        // Drains the queue so that one burst gives one callback; the non-blocking descriptor ends
        // the loop once empty.
        while (::read(m_inotify, buffer, sizeof buffer) > 0)
            changed = true;
        if (changed && m_onChange)
            m_onChange();
    }
}
