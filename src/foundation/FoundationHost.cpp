#include "foundation/FoundationHost.h"

#include <ctime>

#include "platform/Types.h"

void IHelpOpener::OpenHelp(int topic) { TraceOut("Help topic %d asked for\n", topic); }

std::uint32_t IFoundationClock::TickCount() { return static_cast<std::uint32_t>(GetTickCount()); }

long IFoundationClock::Seconds() { return static_cast<long>(std::time(nullptr)); }

// Made on first use and never destroyed: an assertion may fail, or a message be asked, while
// objects of namespace scope are made or destroyed.
CFoundationHost& FoundationHost()
{
    static auto* host = new CFoundationHost;
    return *host;
}

namespace {

// Joins the slots to the program's list at start-up.
[[maybe_unused]] const CFoundationHost& g_listed = FoundationHost();

} // namespace
