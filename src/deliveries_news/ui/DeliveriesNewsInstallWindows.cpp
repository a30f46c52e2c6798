#include "deliveries_news/DeliveriesNewsInstall.h"

#include "deliveries_news/ui/DeliveriesOptionsPages.h"

void InstallDeliveriesNewsWindows()
{
    RegisterDeliveriesOptionsPages();
}
