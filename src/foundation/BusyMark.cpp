/*
 * Keeps the busy mark, its tick and the last key time in process-wide atomics, each readable from
 * any thread without a lock.
 */
#include "foundation/BusyMark.h"

#include <atomic>

#include "foundation/FoundationHost.h"

namespace {

std::atomic<std::uint32_t> busyTick{0};
std::atomic<bool> busyMark{false};
std::atomic<std::uint32_t> lastKeyTime{0};

} // namespace

std::uint32_t GetBusyClockTick() { return FoundationHost().clock.Get().TickCount(); }

void MarkBusy()
{
    // Stored before the mark, so a thread that sees this mark also sees its tick.
    busyTick = GetBusyClockTick();
    busyMark = true;
}

bool IsBusyMarked() { return busyMark.load(); }
void ClearBusyMark() { busyMark = false; }
std::uint32_t GetBusyTick() { return busyTick.load(); }

void SetLastKeyTime(std::uint32_t tick) { lastKeyTime = tick; }
std::uint32_t GetLastKeyTime() { return lastKeyTime.load(); }
