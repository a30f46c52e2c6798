#include "foundation/AppServices.h"

#include "foundation/CalDate.h"
#include "foundation/Threads.h"
#include "platform/UiBridge.h"

bool IAppServicesHost::PostAction(CQueuedAction* action)
{
    PostToUiThread([action] {
        action->Run();
        delete action;
    });
    return true;
}

CCalDate IAppServicesHost::GetToday() { return CCalDate::Today(); }
