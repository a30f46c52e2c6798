#include "foundation/DocumentTextHost.h"

#include "platform/HostSlot.h"

namespace {
CHostSlot<IDocumentTextHost> g_host("foundation: document text");
}

IDocumentTextHost& GetDocumentTextHost() { return g_host.Get(); }
IDocumentTextHost* SetDocumentTextHost(IDocumentTextHost* host) { return g_host.Install(host); }
