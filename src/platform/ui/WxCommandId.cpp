#include "platform/ui/WxCommandId.h"

namespace {

// Commands below 0x4000 keep their number; 0x7000-0x8FFF and 0xE000-0xFFFE move below 0x7FFF.
struct Range
{
    std::uint32_t firstCommand, endCommand;
    int firstId;
};
constexpr Range kRanges[] = {{1, 0x4000, 1}, {0x7000, 0x9000, 0x4000}, {0xE000, 0xFFFF, 0x6000}};

}  // namespace

int CommandToWxId(std::uint32_t command)
{
    for (const Range& range : kRanges)
        if (command >= range.firstCommand && command < range.endCommand)
            return range.firstId + static_cast<int>(command - range.firstCommand);
    return -1;
}

std::uint32_t WxIdToCommand(int id)
{
    for (const Range& range : kRanges) {
        const int endId = range.firstId + static_cast<int>(range.endCommand - range.firstCommand);
        if (id >= range.firstId && id < endId)
            return range.firstCommand + static_cast<std::uint32_t>(id - range.firstId);
    }
    return 0;
}
