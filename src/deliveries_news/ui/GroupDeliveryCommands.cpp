#include "deliveries_news/ui/GroupDeliveryCommands.h"

#include <wx/event.h>

#include "app/ui/MainFRM.h"
#include "commands/CommandFrame.h"
#include "deliveries_news/Delivery.h"
#include "deliveries_news/GroupDeliveryOps.h"
#include "elements/ElemTypes.h"
#include "foundation/CommandIds.h"

namespace {

constexpr int kRemoveUndeliverableRecipients = 61514;

CGroupDeliveryData* TargetGroup()
{
    CElementData* target = GetContextOrCurrentTarget();
    return target && target->GetTypeCode() == ET_GROUP_DELIVERY ? static_cast<CGroupDeliveryData*>(target) : nullptr;
}

} // namespace

void InstallGroupDeliveryCommands(CMainFrame& frame)
{
    frame.SetCommandHandler(
        kRemoveUndeliverableRecipients,
        [] {
            if (CGroupDeliveryData* group = TargetGroup())
                RemoveUndeliverableRecipients(*group);
        },
        [](wxUpdateUIEvent& event) { event.Enable(TargetGroup() != nullptr); });
}
