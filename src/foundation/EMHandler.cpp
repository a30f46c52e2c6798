#include "foundation/EMHandler.h"

#include "foundation/AppUtil.h"

#include <fcntl.h>
#include <semaphore.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace {

std::string PosixName(const std::string& name) { return "/" + name; }

uint32_t LoadLE(const unsigned char* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24); }

void StoreLE(unsigned char* p, uint32_t v)
{
    p[0] = static_cast<unsigned char>(v);
    p[1] = static_cast<unsigned char>(v >> 8);
    p[2] = static_cast<unsigned char>(v >> 16);
    p[3] = static_cast<unsigned char>(v >> 24);
}

// The stored count, bounded to the entries that fit: another process may have left anything.
uint32_t BoundedCount(const unsigned char* base)
{
    return std::min(LoadLE(base), CExternalMessagesHandler::kMaxWindows);
}

class Mapping
{
public:
    Mapping(int fd)
    {
        void* p = ::mmap(nullptr, CExternalMessagesHandler::kMappingSize, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
        m_base = p == MAP_FAILED ? nullptr : static_cast<unsigned char*>(p);
    }
    ~Mapping()
    {
        if (m_base && ::munmap(m_base, CExternalMessagesHandler::kMappingSize) != 0)
            ASSERT_FAILED();
    }
    unsigned char* get() const { return m_base; }

private:
    unsigned char* m_base;
};

} // namespace

CExternalMessagesHandler::CExternalMessagesHandler(std::string mappingName, std::string mutexName)
    : m_mappingName(PosixName(mappingName)), m_mutexName(PosixName(mutexName))
{
}

CExternalMessagesHandler::~CExternalMessagesHandler() { Unregister(); }

bool CExternalMessagesHandler::LockList() const
{
    sem_t* sem = ::sem_open(m_mutexName.c_str(), O_CREAT, 0600, 1);
    if (sem == SEM_FAILED)
        return false;
    timespec deadline{};
    clock_gettime(CLOCK_REALTIME, &deadline);
    deadline.tv_sec += 10;
    int rc;
    while ((rc = ::sem_timedwait(sem, &deadline)) != 0 && errno == EINTR) {
    }
    ::sem_close(sem);
    return rc == 0;
}

void CExternalMessagesHandler::UnlockList() const
{
    sem_t* sem = ::sem_open(m_mutexName.c_str(), 0);
    if (sem == SEM_FAILED)
        return;
    ::sem_post(sem);
    ::sem_close(sem);
}

void CExternalMessagesHandler::Register(uint32_t window)
{
    if (m_registered)
        return;
    if (!LockList()) {
        ASSERT_FAILED();
        return;
    }
    bool created = true;
    int fd = ::shm_open(m_mappingName.c_str(), O_RDWR | O_CREAT | O_EXCL, 0600);
    if (fd < 0 && errno == EEXIST) {
        created = false;
        fd = ::shm_open(m_mappingName.c_str(), O_RDWR, 0600);
    }
    if (fd < 0 || (created && ::ftruncate(fd, kMappingSize) != 0)) {
        ASSERT_FAILED();
        if (fd >= 0)
            ::close(fd);
        UnlockList();
        return;
    }
    {
        struct stat st{};
        Mapping map(fd);
        unsigned char* base = map.get();
        if (!base || ::fstat(fd, &st) != 0 || st.st_size < static_cast<off_t>(kMappingSize)) {
            ASSERT_FAILED();
            ::close(fd);
            UnlockList();
            return;
        }
        // A stored count beyond what fits leaves the list as it is.
        uint32_t stored = created ? 0 : LoadLE(base);
        uint32_t count = stored + 1;
        if (stored < kMaxWindows) {
            StoreLE(base, count);
            StoreLE(base + 4 * count, window);
        }
    }
    m_window = window;
    m_mapping = fd;
    m_registered = true;
    UnlockList();
}

void CExternalMessagesHandler::Unregister()
{
    if (!m_registered)
        return;
    if (!LockList()) {
        ASSERT_FAILED();
        return;
    }
    bool empty = false;
    {
        Mapping map(m_mapping);
        if (unsigned char* base = map.get()) {
            uint32_t count = BoundedCount(base);
            for (uint32_t i = 1; i <= count; ++i) {
                if (LoadLE(base + 4 * i) != m_window)
                    continue;
                std::memmove(base + 4 * i, base + 4 * (i + 1), 4 * (count - i));
                StoreLE(base, --count);
                break;
            }
            empty = count == 0;
        } else {
            ASSERT_FAILED();
        }
    }
    ::close(m_mapping);
    // The memory goes with the last registered copy.
    if (empty)
        ::shm_unlink(m_mappingName.c_str());
    m_mapping = -1;
    m_registered = false;
    UnlockList();
}

std::vector<uint32_t> CExternalMessagesHandler::ReadList() const
{
    std::vector<uint32_t> windows;
    int fd = ::shm_open(m_mappingName.c_str(), O_RDONLY, 0);
    if (fd < 0)
        return windows;
    struct stat st{};
    if (::fstat(fd, &st) == 0 && st.st_size >= static_cast<off_t>(kMappingSize)) {
        void* p = ::mmap(nullptr, kMappingSize, PROT_READ, MAP_SHARED, fd, 0);
        if (p != MAP_FAILED) {
            const unsigned char* base = static_cast<const unsigned char*>(p);
            uint32_t count = BoundedCount(base);
            for (uint32_t i = 1; i <= count; ++i)
                windows.push_back(LoadLE(base + 4 * i));
            ::munmap(p, kMappingSize);
        }
    }
    ::close(fd);
    return windows;
}
