#include "deliveries_news/ui/DeliveriesPageRules.h"

#include "app/AppSettings.h"
#include "deliveries_news/UndeliverableSorter.h"
#include "email/ui/EMailOptionsRules.h"

CDeliveriesValues LoadDeliveriesValues(const CAppSettings& settings)
{
    CDeliveriesValues values;
    values.sortIntoDeliveries = settings.sortIntoDeliveries != 0;
    values.createNewDeliveries = settings.createNewDeliveries != 0;
    values.createNewInFilter = settings.createNewDeliveriesInFilter != 0;
    values.sortIntoFilterDeliveries = settings.sortIntoFilterDeliveries != 0;
    if (!settings.showRedIconOnNewDelivery)
        values.icon = ENewMailIconChoice::DontShow;
    else if (settings.redIconTimeoutForNewMail > 0)
        values.icon = ENewMailIconChoice::Wait;
    else
        values.icon = ENewMailIconChoice::Show;
    values.minutes = settings.redIconTimeoutForNewMail;
    values.sendDropped = settings.sendDroppedIntoDelivery != 0;
    values.moveSentToDelivery = settings.moveToDeliveryWhenForward != 0;
    return values;
}

void StoreDeliveriesValues(const CDeliveriesValues& values, CAppSettings& settings)
{
    settings.sortIntoDeliveries = values.sortIntoDeliveries ? 1 : 0;
    settings.createNewDeliveries = values.createNewDeliveries ? 1 : 0;
    settings.createNewDeliveriesInFilter = values.createNewInFilter ? 1 : 0;
    settings.sortIntoFilterDeliveries = values.sortIntoFilterDeliveries ? 1 : 0;
    settings.showRedIconOnNewDelivery = values.icon == ENewMailIconChoice::DontShow ? 0 : 1;
    settings.redIconTimeoutForNewMail = values.icon == ENewMailIconChoice::Wait ? values.minutes : 0;
    settings.sendDroppedIntoDelivery = values.sendDropped ? 1 : 0;
    settings.moveToDeliveryWhenForward = values.moveSentToDelivery ? 1 : 0;
}

CDeliveriesEnabling GetDeliveriesEnabling(const CDeliveriesValues& values)
{
    const bool radios = values.sortIntoDeliveries && values.createNewDeliveries;
    return {values.sortIntoDeliveries, radios, radios && values.icon == ENewMailIconChoice::Wait};
}

CUndeliverableValues LoadUndeliverableValues(const CUndeliverableEMailSorter& sorter)
{
    return {sorter.GetUsage() != 0, ToEditLines(sorter.GetKeywords())};
}

void StoreUndeliverableValues(const CUndeliverableValues& values, CUndeliverableEMailSorter& sorter)
{
    sorter.SetKeywords(FromEditLines(values.keywords));
    sorter.SetUsage(values.collect ? 1 : 0);
}
