#include "foundation/AppServices.h"

#include "foundation/CalDate.h"
#include "foundation/Threads.h"
#include "platform/HostSlot.h"
#include "platform/UiBridge.h"

namespace {
CHostSlot<IAppServicesHost> g_host("foundation: application services");
}

bool IAppServicesHost::PostAction(CQueuedAction* action)
{
    PostToUiThread([action] {
        action->Run();
        delete action;
    });
    return true;
}

CCalDate IAppServicesHost::GetToday() { return CCalDate::Today(); }

IAppServicesHost& GetAppServicesHost() { return g_host.Get(); }
IAppServicesHost* SetAppServicesHost(IAppServicesHost* host) { return g_host.Install(host); }
