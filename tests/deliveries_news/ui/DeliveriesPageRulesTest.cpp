// What the Deliveries and Undeliverable E-mail pages read from the settings and write back,
// without their windows.
#include <gtest/gtest.h>

#include "app/AppSettings.h"
#include "deliveries_news/UndeliverableSorter.h"
#include "deliveries_news/ui/DeliveriesPageRules.h"

namespace {

TEST(DeliveriesValues, TheNewMailIconChoiceComesFromTwoKeysAndGoesBackToThem)
{
    struct Case {
        int show, timeout;
        ENewMailIconChoice shown;
        ENewMailIconChoice chosen;
        int minutes;
        int storedShow, storedTimeout;
    } cases[] = {
        {1, 0, ENewMailIconChoice::Show, ENewMailIconChoice::Wait, 15, 1, 15},
        {1, 15, ENewMailIconChoice::Wait, ENewMailIconChoice::Show, 15, 1, 0},
        {0, 15, ENewMailIconChoice::DontShow, ENewMailIconChoice::DontShow, 15, 0, 0},
        {1, 5, ENewMailIconChoice::Wait, ENewMailIconChoice::DontShow, 5, 0, 0},
        {1, 0, ENewMailIconChoice::Show, ENewMailIconChoice::Wait, 0, 1, 0}, // opens as Show the next time
        {1, -4, ENewMailIconChoice::Show, ENewMailIconChoice::Show, -4, 1, 0},
    };
    for (const Case& c : cases) {
        CAppSettings settings;
        settings.showRedIconOnNewDelivery = c.show;
        settings.redIconTimeoutForNewMail = c.timeout;
        CDeliveriesValues values = LoadDeliveriesValues(settings);
        EXPECT_EQ(values.icon, c.shown) << c.show << " " << c.timeout;
        values.icon = c.chosen;
        values.minutes = c.minutes;
        StoreDeliveriesValues(values, settings);
        EXPECT_EQ(settings.showRedIconOnNewDelivery, c.storedShow) << int(c.chosen);
        EXPECT_EQ(settings.redIconTimeoutForNewMail, c.storedTimeout) << int(c.chosen);
    }
    CAppSettings settings;
    settings.redIconTimeoutForNewMail = 0;
    CDeliveriesValues values = LoadDeliveriesValues(settings);
    values.icon = ENewMailIconChoice::Wait;
    StoreDeliveriesValues(values, settings);
    EXPECT_EQ(LoadDeliveriesValues(settings).icon, ENewMailIconChoice::Show) << "Wait with 0 minutes";
}

TEST(DeliveriesValues, DisabledBoxesAreStoredAllTheSame)
{
    CAppSettings settings;
    CDeliveriesValues values = LoadDeliveriesValues(settings);
    values.sortIntoDeliveries = false;
    values.createNewDeliveries = false;
    values.createNewInFilter = true;
    values.sortIntoFilterDeliveries = false;
    values.sendDropped = true;
    values.moveSentToDelivery = true;
    values.icon = ENewMailIconChoice::Wait;
    values.minutes = 3;
    const CDeliveriesEnabling enabling = GetDeliveriesEnabling(values);
    EXPECT_FALSE(enabling.dependents);
    EXPECT_FALSE(enabling.radios);
    EXPECT_FALSE(enabling.minutes);
    StoreDeliveriesValues(values, settings);
    EXPECT_EQ(settings.sortIntoDeliveries, 0);
    EXPECT_EQ(settings.createNewDeliveries, 0);
    EXPECT_EQ(settings.createNewDeliveriesInFilter, 1);
    EXPECT_EQ(settings.sortIntoFilterDeliveries, 0);
    EXPECT_EQ(settings.redIconTimeoutForNewMail, 3);
    EXPECT_EQ(settings.sendDroppedIntoDelivery, 1);
    EXPECT_EQ(settings.moveToDeliveryWhenForward, 1);
}

TEST(DeliveriesValues, EnablingFollowsSortingCreatingAndWait)
{
    struct Case {
        bool sort, create;
        ENewMailIconChoice icon;
        bool dependents, radios, minutes;
    } cases[] = {
        {true, true, ENewMailIconChoice::Wait, true, true, true},
        {true, true, ENewMailIconChoice::Show, true, true, false},
        {true, true, ENewMailIconChoice::DontShow, true, true, false},
        {true, false, ENewMailIconChoice::Wait, true, false, false},
        {false, true, ENewMailIconChoice::Wait, false, false, false},
    };
    for (const Case& c : cases) {
        CDeliveriesValues values;
        values.sortIntoDeliveries = c.sort;
        values.createNewDeliveries = c.create;
        values.icon = c.icon;
        const CDeliveriesEnabling got = GetDeliveriesEnabling(values);
        EXPECT_EQ(got.dependents, c.dependents) << c.sort << c.create << int(c.icon);
        EXPECT_EQ(got.radios, c.radios) << c.sort << c.create << int(c.icon);
        EXPECT_EQ(got.minutes, c.minutes) << c.sort << c.create << int(c.icon);
    }
}

TEST(UndeliverableValues, KeywordsTypedOneALineBecomeTheSortersLinesEvenWhileOff)
{
    CUndeliverableEMailSorter sorter;
    sorter.SetKeywords("Returned mail\r\nMAILER-DAEMON");
    sorter.SetUsage(1);
    CUndeliverableValues values = LoadUndeliverableValues(sorter);
    EXPECT_TRUE(values.collect);
    EXPECT_EQ(values.keywords, "Returned mail\nMAILER-DAEMON");
    values.keywords += "\nUndelivered";
    values.collect = false;
    StoreUndeliverableValues(values, sorter);
    EXPECT_EQ(sorter.GetKeywords(), "Returned mail\r\nMAILER-DAEMON\r\nUndelivered");
    EXPECT_EQ(sorter.GetUsage(), 0);
}

} // namespace
