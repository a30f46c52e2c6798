#include "deliveries_news/DeliveriesNewsKinds.h"

#include "deliveries_news/Delivery.h"
#include "deliveries_news/EMailFilter.h"
#include "topics/ElementFactory.h"

void RegisterDeliveriesNewsKinds()
{
    RegisterElementCreator(ET_DELIVERY, [] { return static_cast<CElementData*>(new CDeliveryData); });
    RegisterElementCreator(ET_GROUP_DELIVERY, [] { return static_cast<CElementData*>(new CGroupDeliveryData); });
    RegisterElementCreator(ET_EMAIL_FILTER, [] { return static_cast<CElementData*>(new CEMailFilterData); });
}
