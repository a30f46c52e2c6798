#pragma once
// What the Deliveries and Undeliverable E-mail options pages show and store, without their windows.

#include <string>

struct CAppSettings;
class CUndeliverableEMailSorter;

// The three choices for the New Mail icon when all mail went into new Deliveries.
enum class ENewMailIconChoice { Show, DontShow, Wait };

struct CDeliveriesValues {
    bool sortIntoDeliveries = true;
    bool createNewDeliveries = true;
    bool createNewInFilter = false;
    bool sortIntoFilterDeliveries = true;
    ENewMailIconChoice icon = ENewMailIconChoice::Show;
    int minutes = 0;
    bool sendDropped = false;
    bool moveSentToDelivery = false;
};
CDeliveriesValues LoadDeliveriesValues(const CAppSettings& settings);
void StoreDeliveriesValues(const CDeliveriesValues& values, CAppSettings& settings);

struct CDeliveriesEnabling {
    bool dependents; // create new, create in filter, sort into filter deliveries
    bool radios;
    bool minutes;
};
CDeliveriesEnabling GetDeliveriesEnabling(const CDeliveriesValues& values);

// The Undeliverable E-mail page: the keyword box shows one keyword a line ("\n").
struct CUndeliverableValues {
    bool collect = false;
    std::string keywords;
};
CUndeliverableValues LoadUndeliverableValues(const CUndeliverableEMailSorter& sorter);
void StoreUndeliverableValues(const CUndeliverableValues& values, CUndeliverableEMailSorter& sorter);
