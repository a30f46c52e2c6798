#include "search/SearchHost.h"

namespace {

// Answered at start-up before any worker starts; read-only after.
CSearchHost g_searchHost;

} // namespace

CSearchHost& SearchHost() { return g_searchHost; }
