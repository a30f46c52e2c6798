#include "document/DocumentHost.h"

namespace {

CDocumentHost g_documentHost;

} // namespace

CDocumentHost& DocumentHost() { return g_documentHost; }
