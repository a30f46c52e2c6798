#include "deliveries_news/DeliveriesNewsInstall.h"

#include "deliveries_news/ui/DeliveryView.h"
#include "deliveries_news/ui/EMailFilterView.h"
#include "deliveries_news/ui/GroupDeliveryView.h"

void InstallDeliveriesNewsWindows()
{
    RegisterDeliveryViews();
    RegisterGroupDeliveryViews();
    RegisterEMailFilterViews();
}
