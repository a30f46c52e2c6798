#pragma once
// The conduit's Address Book and Datebook steps (requests 10 to 13) through a gate of their kind.

#include <cstdint>
#include <string>

class ICalendarHandheld;
class IDatabaseHandheld;

// A new gate of the command's kind runs its step on the desktop file; the conduit's reply (2 or 4).
std::uint32_t RunPalmGateStep(std::uint32_t command, const std::string& path);

// The gates of the handheld address book and calendar, as their folders ask for them.
IDatabaseHandheld& DatabaseGateAnswer();
ICalendarHandheld& CalendarGateAnswer();
