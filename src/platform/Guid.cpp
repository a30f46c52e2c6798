#include "platform/Guid.h"

#include "platform/Archive.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <pthread.h>
#include <sys/random.h>
#include <uuid/uuid.h>

const GUID GUID_NULL = {0, 0, 0, {0, 0, 0, 0, 0, 0, 0, 0}};

bool GUID::operator==(const GUID& o) const {
    return Data1 == o.Data1 && Data2 == o.Data2 && Data3 == o.Data3 && std::memcmp(Data4, o.Data4, 8) == 0;
}

bool GUID::operator<(const GUID& o) const {
    if (Data1 != o.Data1) return Data1 < o.Data1;
    if (Data2 != o.Data2) return Data2 < o.Data2;
    if (Data3 != o.Data3) return Data3 < o.Data3;
    return std::memcmp(Data4, o.Data4, 8) < 0;
}

namespace {

// Random bytes are drawn from the kernel a buffer at a time; a forked child starts a new buffer
// so that it never hands out its parent's GUIDs again.
constexpr size_t kRandomBuffer = 4096;
std::atomic<unsigned> g_forkGeneration{0};
const bool g_forkHandler = [] {
    pthread_atfork(nullptr, nullptr, [] { g_forkGeneration.fetch_add(1); });
    return true;
}();

struct RandomPool {
    BYTE bytes[kRandomBuffer];
    size_t used = kRandomBuffer;
    unsigned generation = 0;
};

bool FillRandom(BYTE* out, size_t count) {
    while (count != 0) {
        const ssize_t got = getrandom(out, count, 0);
        if (got < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        out += got;
        count -= size_t(got);
    }
    return true;
}

// 16 random bytes with the version-4 and variant bits set.
void RandomUuid(uuid_t raw) {
    thread_local RandomPool pool;
    const unsigned generation = g_forkGeneration.load();
    if (pool.generation != generation) {
        pool.used = kRandomBuffer;
        pool.generation = generation;
    }
    if (pool.used + 16 > kRandomBuffer) {
        if (!FillRandom(pool.bytes, kRandomBuffer)) {
            uuid_generate_random(raw);
            return;
        }
        pool.used = 0;
    }
    std::memcpy(raw, pool.bytes + pool.used, 16);
    std::memset(pool.bytes + pool.used, 0, 16);
    pool.used += 16;
    raw[6] = BYTE((raw[6] & 0x0F) | 0x40);
    raw[8] = BYTE((raw[8] & 0x3F) | 0x80);
}

}  // namespace

GUID CreateGuid() {
    uuid_t raw;
    RandomUuid(raw);
    // The fields are big-endian, as they are printed.
    GUID g;
    g.Data1 = (DWORD(raw[0]) << 24) | (DWORD(raw[1]) << 16) | (DWORD(raw[2]) << 8) | raw[3];
    g.Data2 = static_cast<WORD>((raw[4] << 8) | raw[5]);
    g.Data3 = static_cast<WORD>((raw[6] << 8) | raw[7]);
    std::memcpy(g.Data4, raw + 8, 8);
    return g;
}

bool IsNullGuid(const GUID& guid) { return guid == GUID_NULL; }

std::string GuidToString(const GUID& g, bool braces) {
    char text[40];
    std::snprintf(text, sizeof text, "%s%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X%s", braces ? "{" : "",
                  g.Data1, g.Data2, g.Data3, g.Data4[0], g.Data4[1], g.Data4[2], g.Data4[3], g.Data4[4],
                  g.Data4[5], g.Data4[6], g.Data4[7], braces ? "}" : "");
    return text;
}

bool StringToGuid(std::string_view text, GUID& guid) {
    if (text.size() == 38) {
        if (text.front() != '{' || text.back() != '}') return false;
        text = text.substr(1, 36);
    }
    if (text.size() != 36) return false;
    BYTE bytes[16];
    int n = 0;
    for (size_t i = 0; i < text.size();) {
        if (i == 8 || i == 13 || i == 18 || i == 23) {
            if (text[i] != '-') return false;
            ++i;
            continue;
        }
        int value = 0;
        for (int k = 0; k < 2; ++k, ++i) {
            char c = text[i];
            int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
            if (digit < 0) return false;
            value = value * 16 + digit;
        }
        bytes[n++] = static_cast<BYTE>(value);
    }
    guid.Data1 = (DWORD(bytes[0]) << 24) | (DWORD(bytes[1]) << 16) | (DWORD(bytes[2]) << 8) | bytes[3];
    guid.Data2 = static_cast<WORD>((bytes[4] << 8) | bytes[5]);
    guid.Data3 = static_cast<WORD>((bytes[6] << 8) | bytes[7]);
    std::memcpy(guid.Data4, bytes + 8, 8);
    return true;
}

size_t GuidHash::operator()(const GUID& g) const {
    ULONGLONG tail;
    std::memcpy(&tail, g.Data4, 8);
    ULONGLONG head = (ULONGLONG(g.Data1) << 32) | (DWORD(g.Data2) << 16) | g.Data3;
    return static_cast<size_t>(head * 0x9E3779B97F4A7C15ull ^ tail);
}

CArchive& operator<<(CArchive& ar, const GUID& guid) {
    BYTE bytes[16];
    std::memcpy(bytes, &guid.Data1, 4);
    std::memcpy(bytes + 4, &guid.Data2, 2);
    std::memcpy(bytes + 6, &guid.Data3, 2);
    std::memcpy(bytes + 8, guid.Data4, 8);
    ar.Write(bytes, sizeof bytes);
    return ar;
}

CArchive& operator>>(CArchive& ar, GUID& guid) {
    BYTE bytes[16];
    ar.ReadExact(bytes, sizeof bytes);
    std::memcpy(&guid.Data1, bytes, 4);
    std::memcpy(&guid.Data2, bytes + 4, 2);
    std::memcpy(&guid.Data3, bytes + 6, 2);
    std::memcpy(guid.Data4, bytes + 8, 8);
    return ar;
}
