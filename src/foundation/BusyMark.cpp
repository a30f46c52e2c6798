#include "foundation/BusyMark.h"

#include <atomic>

#include "platform/Types.h"

namespace {

std::atomic<std::uint32_t> busyTick{0};
std::atomic<bool> busyMark{false};
std::atomic<std::uint32_t> lastKeyTime{0};
std::atomic<BusyClock> clockSource{nullptr};

} // namespace

std::uint32_t GetBusyClockTick()
{
    const BusyClock clock = clockSource.load();
    return clock ? clock() : static_cast<std::uint32_t>(GetTickCount());
}

void SetBusyClock(BusyClock clock) { clockSource = clock; }

void MarkBusy()
{
    busyTick = GetBusyClockTick();
    busyMark = true;
}

bool IsBusyMarked() { return busyMark.load(); }
void ClearBusyMark() { busyMark = false; }
std::uint32_t GetBusyTick() { return busyTick.load(); }

void SetLastKeyTime(std::uint32_t tick) { lastKeyTime = tick; }
std::uint32_t GetLastKeyTime() { return lastKeyTime.load(); }
