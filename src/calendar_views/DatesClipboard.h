#pragma once
// "Korvane Events": the tasks and diary entries of a date range on the clipboard, with the
// range's first date so that a paste can move them to another one; and its plain-text listing.

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/CalDate.h"
#include "platform/Types.h"

class CDiaryArray;
class COneDayDiaryEntry;
class CTaskList;

// The block in the thread's write version: the range start as a compact date, the tasks, the
// diary entries; false when writing failed.
bool WriteDatesBlock(const CCalDate& rangeStart, const CTaskList& tasks,
                     const std::vector<const COneDayDiaryEntry*>& diary, std::vector<BYTE>& out);
// Reads a block written in version (31..93); refuses damaged data, a version outside that
// range and dates that are not valid, leaving tasks and diary empty then.
bool ReadDatesBlock(const std::vector<BYTE>& bytes, std::int32_t version, CCalDate& rangeStart, CTaskList& tasks,
                    CDiaryArray& diary);
// The version a reader takes: the "Korvane Archive Version" carried beside the block, 69 when
// there is none.
constexpr std::int32_t kDatesVersionWithoutEntry = 69;

// The text listing of the copied tasks (first..last) and diary entries, lines ending in CR.
// includeDone: done tasks are listed too (the printing or conversion option).
std::string DatesListingText(const CTaskList& tasks, const std::vector<const COneDayDiaryEntry*>& diary,
                             const CCalDate& first, const CCalDate& last, bool includeDone);

// The day offset a paste moves by: the target's first date minus the range start.
long PasteOffsetDays(const CCalDate& rangeStart, const CCalDate& target);
