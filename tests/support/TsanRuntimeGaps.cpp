// In the ThreadSanitizer build only, what the checker's runtime does not see:
// - the locks that the standard library's timed mutexes take with pthread_mutex_clocklock and
//   pthread_rwlock_clock*lock (it reports their unlocks as unlocks of unlocked mutexes): these take
//   the same locks through the timed calls it does see, the deadline moved onto the real-time clock;
// - the C library's own threads of getaddrinfo_a, which it does not know and crashes in: the
//   lookups run in threads started through pthread_create instead.
#include <netdb.h>
#include <pthread.h>
#include <signal.h>
#include <time.h>

#include <map>
#include <mutex>
#include <thread>
#include <vector>

namespace {

timespec RealTimeDeadline(clockid_t clock, const timespec* deadline)
{
    if (clock == CLOCK_REALTIME)
        return *deadline;
    timespec now{}, real{};
    clock_gettime(clock, &now);
    clock_gettime(CLOCK_REALTIME, &real);
    long long left = (deadline->tv_sec - now.tv_sec) * 1000000000LL + (deadline->tv_nsec - now.tv_nsec);
    if (left < 0)
        left = 0;
    const long long at = real.tv_sec * 1000000000LL + real.tv_nsec + left;
    return timespec{time_t(at / 1000000000LL), long(at % 1000000000LL)};
}

} // namespace

extern "C" int pthread_mutex_clocklock(pthread_mutex_t* mutex, clockid_t clock, const timespec* deadline)
{
    const timespec real = RealTimeDeadline(clock, deadline);
    return pthread_mutex_timedlock(mutex, &real);
}

extern "C" int pthread_rwlock_clockrdlock(pthread_rwlock_t* lock, clockid_t clock, const timespec* deadline)
{
    const timespec real = RealTimeDeadline(clock, deadline);
    return pthread_rwlock_timedrdlock(lock, &real);
}

extern "C" int pthread_rwlock_clockwrlock(pthread_rwlock_t* lock, clockid_t clock, const timespec* deadline)
{
    const timespec real = RealTimeDeadline(clock, deadline);
    return pthread_rwlock_timedwrlock(lock, &real);
}

namespace {

std::mutex g_lookupLock;
std::map<const gaicb*, int>& LookupResults()
{
    static auto* results = new std::map<const gaicb*, int>;
    return *results;
}

} // namespace

extern "C" int getaddrinfo_a(int mode, gaicb* list[], int count, sigevent* notify)
{
    const sigevent event = notify ? *notify : sigevent{};
    for (int i = 0; i < count; ++i) {
        std::lock_guard<std::mutex> hold(g_lookupLock);
        LookupResults()[list[i]] = EAI_INPROGRESS;
    }
    // The list is the caller's: its entries are taken now, as the C library's own does.
    auto run = [requests = std::vector<gaicb*>(list, list + count), event] {
        for (gaicb* request : requests) {
            const int result = getaddrinfo(request->ar_name, request->ar_service, request->ar_request, &request->ar_result);
            std::lock_guard<std::mutex> hold(g_lookupLock);
            LookupResults()[request] = result;
        }
        if (event.sigev_notify == SIGEV_THREAD && event.sigev_notify_function)
            event.sigev_notify_function(event.sigev_value);
    };
    if (mode == GAI_WAIT) {
        run();
        return 0;
    }
    std::thread(run).detach();
    return 0;
}

extern "C" int gai_error(gaicb* request)
{
    std::lock_guard<std::mutex> hold(g_lookupLock);
    auto found = LookupResults().find(request);
    if (found == LookupResults().end())
        return EAI_INPROGRESS;
    const int result = found->second;
    if (result != EAI_INPROGRESS)
        LookupResults().erase(found);
    return result;
}

extern "C" int gai_cancel(gaicb*) { return EAI_NOTCANCELED; }
