#include "deliveries_news/DeliveriesNewsKinds.h"

#include "deliveries_news/EMailFilter.h"
#include "topics/ElementFactory.h"

void RegisterDeliveriesNewsKinds()
{
    RegisterElementCreator(ET_EMAIL_FILTER, [] { return static_cast<CElementData*>(new CEMailFilterData); });
}
