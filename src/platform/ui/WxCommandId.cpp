#include "platform/ui/WxCommandId.h"

#include <wx/windowid.h>

#include <iterator>
#include <vector>

namespace {

// Commands below 0x4000 keep their number; 0x7000-0x8FFF and 0xE000-0xFFFE move below 0x7FFF.
struct Range
{
    std::uint32_t firstCommand, endCommand;
    int firstId;
};
constexpr Range kRanges[] = {{1, 0x4000, 1}, {0x7000, 0x9000, 0x4000}, {0xE000, 0xFFFF, 0x6000}};

// Commands 45000-46000 (the link menu's run-time entries), 20480-20580 (the mail accounts'
// entries) and 24576-24676 (the news accounts' entries) find no room below 0x7FFF: each block takes ids of the toolkit's own, reserved once for
// the whole run.
struct Reserved
{
    std::uint32_t firstCommand, endCommand;
};
constexpr Reserved kReserved[] = {{45000, 46001}, {20480, 20581}, {24576, 24677}};

int ReservedBase(std::size_t block)
{
    static const std::vector<int> bases = [] {
        std::vector<int> firsts;
        // Each id stays taken: a menu entry going away would otherwise hand its id back.
        static std::vector<wxWindowIDRef> held;
        for (const Reserved& reserved : kReserved) {
            const int count = static_cast<int>(reserved.endCommand - reserved.firstCommand);
            const int first = wxIdManager::ReserveId(count);
            firsts.push_back(first);
            if (first == wxID_NONE)
                continue;
            for (int i = 0; i < count; ++i)
                held.emplace_back(first + i);
        }
        return firsts;
    }();
    return bases[block];
}

}  // namespace

int CommandToWxId(std::uint32_t command)
{
    for (const Range& range : kRanges)
        if (command >= range.firstCommand && command < range.endCommand)
            return range.firstId + static_cast<int>(command - range.firstCommand);
    for (std::size_t i = 0; i < std::size(kReserved); ++i)
        if (command >= kReserved[i].firstCommand && command < kReserved[i].endCommand && ReservedBase(i) != wxID_NONE)
            return ReservedBase(i) + static_cast<int>(command - kReserved[i].firstCommand);
    return -1;
}

std::uint32_t WxIdToCommand(int id)
{
    for (const Range& range : kRanges) {
        const int endId = range.firstId + static_cast<int>(range.endCommand - range.firstCommand);
        if (id >= range.firstId && id < endId)
            return range.firstCommand + static_cast<std::uint32_t>(id - range.firstId);
    }
    if (id >= 0)
        return 0;
    for (std::size_t i = 0; i < std::size(kReserved); ++i) {
        const int base = ReservedBase(i);
        if (base != wxID_NONE && id >= base && id < base + static_cast<int>(kReserved[i].endCommand - kReserved[i].firstCommand))
            return kReserved[i].firstCommand + static_cast<std::uint32_t>(id - base);
    }
    return 0;
}
