/*
 * Collects facts about the build, the system and the machine, then turns them into the lines the
 * dialogs show. GatherTechnicalFacts fills a plain struct, the caller may add the screen fields,
 * and MakeTechnicalTexts formats the result without asking the system again. Facts that can't be
 * read keep a neutral value such as 0 or a negative mark.
 */
#include "dialogs/TechnicalInfo.h"

#include <sys/utsname.h>
#include <unistd.h>

#include <cstdlib>
#include <sstream>

#include "foundation/AppUtil.h"
#include "foundation/Threads.h"
#include "foundation/UtilFiles.h"
#include "foundation/UtilNumbers.h"

namespace {

// sysconf answers -1 on failure, which becomes 0 here. The page count is widened before the
// multiplication so that a large memory does not overflow a 32-bit long; 1000 pages of 4096 bytes
// give 4000.
std::int64_t PagesInKB(long pages)
{
    const long pageSize = sysconf(_SC_PAGESIZE);
    if (pages < 0 || pageSize <= 0)
        return 0;
    return static_cast<std::int64_t>(pages) * pageSize / 1024;
}

} // namespace

CTechnicalFacts GatherTechnicalFacts()
{
    CTechnicalFacts facts;
    // The compiler fills in both texts when it compiles this source, so an incremental build that
    // skips it keeps the older time.
    facts.buildDate = __DATE__;
    facts.buildTime = __TIME__;
    facts.systemName = GetWindowsProductName();
    utsname system{};
    if (uname(&system) == 0)
        ParseOsVersion(system.release, facts.osMajor, facts.osMinor);
    facts.freeMemoryKB = PagesInKB(sysconf(_SC_AVPHYS_PAGES));
    facts.installedMemoryKB = PagesInKB(sysconf(_SC_PHYS_PAGES));
    facts.freeDiskBytes = GetFreeSpaceOfCurrentFolder();
    facts.assertEnabled = AssertEnabled;
    facts.assertDialog = AssertDialogEnabled;
    facts.assertLog = AssertLogEnabled;
    facts.assertStack = AssertStackEnabled;
    return facts;
}

void ParseOsVersion(const std::string& release, int& major, int& minor)
{
    major = minor = 0;
    const char* cursor = release.c_str();
    char* end = nullptr;
    major = static_cast<int>(std::strtol(cursor, &end, 10));
    // Without leading digits strtol leaves end at cursor and both numbers stay 0; "6-rc" gives 6
    // and 0, as no point follows the 6.
    if (end != cursor && *end == '.')
        minor = static_cast<int>(std::strtol(end + 1, nullptr, 10));
}

std::string CompilationDateText(const std::string& date, const std::string& time)
{
    // Reading by words swallows the double blank before a one-digit day: "Dec  5 2026" and
    // "22:37:05" give "22:37, Dec 5 2026".
    std::istringstream in(date);
    std::string month, day, year;
    in >> month >> day >> year;
    return time.substr(0, 5) + ", " + month + " " + day + " " + year;
}

std::string AssertionStateText(bool enabled, bool dialog, bool log, bool stack)
{
    // The stack setting only adds to a dialog or log, so by itself it still counts as disabled.
    if (!enabled || (!dialog && !log))
        return "Assertions Disabled";
    std::string text = "Assertions: ";
    if (dialog)
        text += log ? "Dialog and " : "Dialog Only";
    if (log)
        text += dialog ? "ASSERT.TXT" : "ASSERT.TXT Only";
    if (stack)
        text += " w/ Stack";
    return text;
}

CTechnicalTexts MakeTechnicalTexts(const CTechnicalFacts& facts)
{
    CTechnicalTexts texts;
    texts.compilation = std::string("Korvane ") + kProductEdition;
    texts.compilationDate = CompilationDateText(facts.buildDate, facts.buildTime);
    texts.serialVersion = "Archive Version: " + std::to_string(KvbCurrentVersion);
    texts.environment = facts.systemName;
    texts.osInfo = "OS Version number " + std::to_string(facts.osMajor) + "." + std::to_string(facts.osMinor);
    const std::string colors = facts.screenColors < 0 ? ">256" : std::to_string(facts.screenColors);
    // The sign is tested before the cast, since -1 as an unsigned number would show as an enormous
    // free space.
    const std::string disk = facts.freeDiskBytes < 0 ? "unknown"
                                                     : FormatByteSize64(static_cast<std::uint64_t>(facts.freeDiskBytes));
    texts.machine = "Screen resolution: " + std::to_string(facts.screenWidth) + " X " +
                    std::to_string(facts.screenHeight) + "\nScreen Colors: " + colors +
                    "\nFree Memory:  " + std::to_string(facts.freeMemoryKB) + " K" +
                    "\nInstalled RAM:  " + std::to_string(facts.installedMemoryKB) + " K" +
                    "\nFree disk space: " + disk;
    texts.assertions =
        AssertionStateText(facts.assertEnabled, facts.assertDialog, facts.assertLog, facts.assertStack);
    return texts;
}
