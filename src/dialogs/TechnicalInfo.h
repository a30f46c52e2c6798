#pragma once
// The texts of the About and Technical Information dialogs: the facts about the program and the
// machine, gathered once, and the lines the dialogs show.

#include <cstdint>
#include <string>

#include "foundation/ProductVersion.h"

constexpr const char* kProductEdition = "2007";

struct CTechnicalFacts
{
    std::string buildDate;        // as __DATE__: "Dec  5 2026"
    std::string buildTime;        // as __TIME__: "22:37:05"
    std::string systemName;       // the system's product name
    int osMajor = 0;
    int osMinor = 0;
    int screenWidth = 0;
    int screenHeight = 0;
    int screenColors = -1;        // -1: more than 256
    std::int64_t freeMemoryKB = 0;
    std::int64_t installedMemoryKB = 0;
    std::int64_t freeDiskBytes = -1; // -1: unknown
    bool assertEnabled = false;
    bool assertDialog = false;
    bool assertLog = false;
    bool assertStack = false;
};

// Build time, system, memory, disk and assertion settings; the screen is the window code's.
CTechnicalFacts GatherTechnicalFacts();

struct CTechnicalTexts
{
    std::string compilation;      // 367
    std::string compilationDate;  // 372
    std::string serialVersion;    // 380
    std::string environment;      // 390
    std::string osInfo;           // 471
    std::string machine;          // 401, lines separated by '\n'
    std::string assertions;       // 417
};

CTechnicalTexts MakeTechnicalTexts(const CTechnicalFacts& facts);

// "HH:MM, Mon D YYYY" from the compiler's date and time texts.
std::string CompilationDateText(const std::string& date, const std::string& time);
std::string AssertionStateText(bool enabled, bool dialog, bool log, bool stack);
// Major and minor number at the start of a kernel release text ("6.1.0-13-amd64" gives 6 and 1).
void ParseOsVersion(const std::string& release, int& major, int& minor);
