#include "topics/DesktopPublishingIds.h"

#include <mutex>
#include <set>
#include <string>

#include "platform/Guid.h"
#include "platform/Registry.h"

namespace {

constexpr const char* kKey = "Software\\Korvane\\Desktop Publishing";
constexpr const char* kValue = "Topics";

// The ids as the store held them when last read or written, for the store at path: topics are
// read by the thousand, the store file is read once.
struct CIdCache {
    std::mutex mutex;
    std::string path;
    bool loaded = false;
    std::set<GUID> ids;
};

CIdCache& Cache()
{
    static CIdCache cache;
    return cache;
}

// The ids of the stored list: braced ids separated by ';'; a damaged entry is passed over.
std::set<GUID> ReadIds(const CRegistryStore& store)
{
    std::set<GUID> ids;
    const std::optional<CRegValue> value = store.GetValue(kKey, kValue);
    if (!value || value->type != RegType::String)
        return ids;
    const std::string& text = value->data;
    for (size_t start = 0; start < text.size();) {
        size_t end = text.find(';', start);
        if (end == std::string::npos)
            end = text.size();
        GUID id{};
        if (StringToGuid(std::string_view(text).substr(start, end - start), id) && !IsNullGuid(id))
            ids.insert(id);
        start = end + 1;
    }
    return ids;
}

// The cache for the program's current store, read when the store changed place.
void Refresh(CIdCache& cache, const CRegistryStore& store, bool always)
{
    const std::string path = store.GetPath();
    if (!always && cache.loaded && cache.path == path)
        return;
    cache.ids = ReadIds(store);
    cache.path = path;
    cache.loaded = true;
}

} // namespace

bool IsDesktopPublishingId(const GUID& id)
{
    if (IsNullGuid(id))
        return false;
    CIdCache& cache = Cache();
    std::lock_guard lock(cache.mutex);
    Refresh(cache, GetRegistryStore(), false);
    return cache.ids.count(id) != 0;
}

bool SetDesktopPublishingId(const GUID& id, bool on)
{
    if (IsNullGuid(id))
        return false;
    CIdCache& cache = Cache();
    std::lock_guard lock(cache.mutex);
    CRegistryStore& store = GetRegistryStore();
    // Read afresh: another running copy may have changed the list since.
    Refresh(cache, store, true);
    if ((cache.ids.count(id) != 0) == on)
        return true;
    std::set<GUID> ids = cache.ids;
    if (on)
        ids.insert(id);
    else
        ids.erase(id);
    std::string text;
    for (const GUID& each : ids)
        text += (text.empty() ? "" : ";") + GuidToString(each);
    if (!store.SetValue(kKey, kValue, CRegValue::Text(text)))
        return false;
    cache.ids = std::move(ids);
    return true;
}
