/*
 * Gives the element factory a creator for each of five type codes, so that an item can be made
 * from its code alone. Each lambda casts to CElementData, so that all five answer the same pointer
 * type whatever class they make.
 */
#include "deliveries_news/DeliveriesNewsKinds.h"

#include "deliveries_news/Delivery.h"
#include "deliveries_news/EMailFilter.h"
#include "deliveries_news/NewsArticleData.h"
#include "deliveries_news/NewsgroupData.h"
#include "topics/ElementFactory.h"

void RegisterDeliveriesNewsKinds()
{
    RegisterElementCreator(ET_DELIVERY, [] { return static_cast<CElementData*>(new CDeliveryData); });
    RegisterElementCreator(ET_GROUP_DELIVERY, [] { return static_cast<CElementData*>(new CGroupDeliveryData); });
    RegisterElementCreator(ET_EMAIL_FILTER, [] { return static_cast<CElementData*>(new CEMailFilterData); });
    RegisterElementCreator(ET_NEWSGROUP, [] { return static_cast<CElementData*>(new CNewsgroupData); });
    RegisterElementCreator(ET_NEWS_ARTICLE, [] { return static_cast<CElementData*>(new CNewsArticleData); });
}
