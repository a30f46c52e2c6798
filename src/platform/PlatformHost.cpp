#include "platform/PlatformHost.h"

// Made on first use and never destroyed: a worker may post while objects of namespace scope are
// made or destroyed.
CPlatformHost& PlatformHost()
{
    static auto* host = new CPlatformHost;
    return *host;
}

namespace {

// Joins the slots to the program's list at start-up.
[[maybe_unused]] const CPlatformHost& g_listed = PlatformHost();

} // namespace
