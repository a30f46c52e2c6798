/*
 * Holds the one CViewsHost that ViewsHost() returns by reference.
 */
#include "views/ViewsHost.h"

namespace {

CViewsHost g_viewsHost;

} // namespace

CViewsHost& ViewsHost() { return g_viewsHost; }
