#include "search/SearchHost.h"

namespace {

CSearchHost g_searchHost;

} // namespace

CSearchHost& SearchHost() { return g_searchHost; }
