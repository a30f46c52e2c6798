#include "deliveries_news/DeliveriesNewsInstall.h"

#include "deliveries_news/DeliveriesNewsKinds.h"

void InstallDeliveriesNews() { RegisterDeliveriesNewsKinds(); }
