#include "platform/ui/WxCommandId.h"

#include <wx/windowid.h>

#include <vector>

namespace {

// Commands below 0x4000 keep their number; 0x7000-0x8FFF and 0xE000-0xFFFE move below 0x7FFF.
struct Range
{
    std::uint32_t firstCommand, endCommand;
    int firstId;
};
constexpr Range kRanges[] = {{1, 0x4000, 1}, {0x7000, 0x9000, 0x4000}, {0xE000, 0xFFFF, 0x6000}};

// Commands 45000-46000 (the link menu's run-time entries) find no room below 0x7FFF: they take
// a block of the toolkit's own ids, reserved once for the whole run.
constexpr std::uint32_t kReservedFirst = 45000;
constexpr std::uint32_t kReservedEnd = 46001;

int ReservedBase()
{
    static const int base = [] {
        const int count = static_cast<int>(kReservedEnd - kReservedFirst);
        const int first = wxIdManager::ReserveId(count);
        if (first == wxID_NONE)
            return first;
        // Each id stays taken: a menu entry going away would otherwise hand its id back.
        static std::vector<wxWindowIDRef> held;
        held.reserve(static_cast<std::size_t>(count));
        for (int i = 0; i < count; ++i)
            held.emplace_back(first + i);
        return first;
    }();
    return base;
}

}  // namespace

int CommandToWxId(std::uint32_t command)
{
    for (const Range& range : kRanges)
        if (command >= range.firstCommand && command < range.endCommand)
            return range.firstId + static_cast<int>(command - range.firstCommand);
    if (command >= kReservedFirst && command < kReservedEnd && ReservedBase() != wxID_NONE)
        return ReservedBase() + static_cast<int>(command - kReservedFirst);
    return -1;
}

std::uint32_t WxIdToCommand(int id)
{
    for (const Range& range : kRanges) {
        const int endId = range.firstId + static_cast<int>(range.endCommand - range.firstCommand);
        if (id >= range.firstId && id < endId)
            return range.firstCommand + static_cast<std::uint32_t>(id - range.firstId);
    }
    const int base = id < 0 ? ReservedBase() : wxID_NONE;
    if (base != wxID_NONE && id >= base && id < base + static_cast<int>(kReservedEnd - kReservedFirst))
        return kReservedFirst + static_cast<std::uint32_t>(id - base);
    return 0;
}
