#include "email/MapiBinding.h"

#include <atomic>

#include "foundation/AppUtil.h"

namespace {

std::atomic<int> g_useCount{0};

} // namespace

bool BindMapiLibrary(bool acquire)
{
    if (!acquire) {
        // Nothing was loaded, so there is nothing to free.
        return true;
    }
    if (g_useCount > 0) {
        ++g_useCount;
        return true;
    }
    WriteLogText("Could not initialize mapi: failed to LoadLibrary\n");
    return false;
}

int GetMapiUseCount() { return g_useCount; }
