#pragma once
// Sending from a delivery: the new e-mail addressed to it, the element sent by e-mail, and the
// answers the e-mail items' sending asks of the Deliveries.

#include <string>

class CDeliveryData;
class CEMailData;

// A new outgoing e-mail (not inserted anywhere) with the subject, addressed to the delivery when
// one is given; null when none can be made.
CEMailData* NewEMailForDelivery(const std::string& subject, CDeliveryData* delivery);

// Installs the answers of the sending slots (the drop's sending, the recipients of a sending).
void InstallDeliverySending();
