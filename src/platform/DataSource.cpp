/*
 * Gives clipboard format names their numbers, collects the bytes of one copy under those numbers,
 * and passes the copy to the clipboard host. The name list is shared by the whole process and
 * guarded by a mutex, while a data source has no lock of its own. A source is filled first and
 * then moved to the host, whose default version keeps it and answers queries from it until another
 * replaces it.
 */
#include "platform/DataSource.h"

#include <algorithm>
#include <mutex>

#include "platform/PlatformHost.h"

namespace {

constexpr UINT kFirstRegisteredFormat = 0xC000;

struct CFormatRegistry {
    std::mutex mutex;
    std::vector<std::string> names; // index + 0xC000 is the number
};

CFormatRegistry& Registry()
{
    static CFormatRegistry registry;
    return registry;
}

} // namespace

std::string TextUpToZero(const std::vector<BYTE>& bytes)
{
    const auto end = std::find(bytes.begin(), bytes.end(), BYTE(0));
    return std::string(bytes.begin(), end);
}

UINT RegisterClipboardFormat(std::string_view name)
{
    if (name.empty())
        return 0;
    CFormatRegistry& registry = Registry();
    std::lock_guard<std::mutex> lock(registry.mutex);
    auto it = std::find(registry.names.begin(), registry.names.end(), name);
    if (it == registry.names.end()) {
        // The range 0xC000 to 0xFFFF has room for 16,384 names. Once it is full a new name gets 0,
        // while names already listed are still found above.
        if (registry.names.size() >= 0x10000 - kFirstRegisteredFormat)
            return 0;
        it = registry.names.emplace(registry.names.end(), name);
    }
    // The position is the number, so the third name registered gets 0xC002; entries must never be
    // removed or reordered.
    return kFirstRegisteredFormat + UINT(it - registry.names.begin());
}

std::string GetClipboardFormatName(UINT format)
{
    CFormatRegistry& registry = Registry();
    std::lock_guard<std::mutex> lock(registry.mutex);
    if (format < kFirstRegisteredFormat || format - kFirstRegisteredFormat >= registry.names.size())
        return std::string();
    // The name is copied while the lock is held, since a registration on another thread may move
    // the strings.
    return registry.names[format - kFirstRegisteredFormat];
}

void COleDataSource::CacheGlobalData(UINT format, std::vector<BYTE> data, int index)
{
    for (auto& entry : m_entries)
        if (entry.format == format && entry.index == index) {
            // Replacing in place keeps the entry's position, and with it the order GetFormats
            // reports.
            entry.data = std::move(data);
            return;
        }
    m_entries.push_back(CEntry{format, index, std::move(data)});
}

bool COleDataSource::HasFormat(UINT format) const { return GetData(format) != nullptr; }

const std::vector<BYTE>* COleDataSource::GetData(UINT format, int index) const
{
    // An index of -1 matches the first entry of the format whatever its index, but data cached
    // under -1 is not found by asking for 0. The pointer returned refers into m_entries, so it
    // must not be kept across a later CacheGlobalData.
    for (const auto& entry : m_entries)
        if (entry.format == format && (index == -1 || entry.index == index))
            return &entry.data;
    return nullptr;
}

std::vector<UINT> COleDataSource::GetFormats() const
{
    std::vector<UINT> formats;
    for (const auto& entry : m_entries)
        if (std::find(formats.begin(), formats.end(), entry.format) == formats.end())
            formats.push_back(entry.format);
    return formats;
}

bool COleDataSource::SetClipboard(std::unique_ptr<COleDataSource> source)
{
    if (!source)
        return false;
    return PlatformHost().clipboard.Get().SetClipboard(std::move(source));
}

bool IClipboardHost::SetClipboard(std::unique_ptr<COleDataSource> source)
{
    if (!source)
        return false;
    m_content = std::move(source);
    return true;
}

bool IClipboardHost::GetClipboardData(UINT format, std::vector<BYTE>& data)
{
    // A format offered with zero bytes still has a vector, so it counts as present and yields true
    // with empty data.
    const std::vector<BYTE>* bytes = m_content ? m_content->GetData(format) : nullptr;
    if (!bytes)
        return false;
    data = *bytes;
    return true;
}

bool IClipboardHost::IsClipboardFormatAvailable(UINT format) { return m_content && m_content->HasFormat(format); }
