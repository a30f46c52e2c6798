#pragma once
// When the user was last busy: commands that scroll, browse or move through items and every key
// press mark the program busy, and the idle work waits 210 ms after that. Also the time of the last
// key press, by which the housekeeping timer tells that the user is typing.

#include <cstdint>

// Stores the current tick as the busy tick and sets the busy mark.
void MarkBusy();
bool IsBusyMarked();
void ClearBusyMark();
std::uint32_t GetBusyTick();

// The tick of the last keyboard message.
void SetLastKeyTime(std::uint32_t tick);
std::uint32_t GetLastKeyTime();

// The millisecond tick these use (FoundationHost().clock).
std::uint32_t GetBusyClockTick();
