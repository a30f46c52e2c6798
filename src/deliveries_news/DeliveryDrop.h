#pragma once
// Items dropped or pasted onto a delivery: with "Send items dropped into Delivery" on, the user
// is asked to send the item to the correspondent by e-mail; a group delivery offers to include a
// dropped delivery into its mailing list.

#include <string>

#include "platform/HostSlot.h"

class CDeliveryData;
class CElementData;

// The sending of an item from a delivery, answered by the mail composer.
class IDeliverySending
{
public:
    virtual ~IDeliverySending() = default;
    // MAY: turns the element into an e-mail for the delivery, keeps it in the delivery and sends
    // it; made tells whether an e-mail was made. Answers the e-mail sent, null when none was
    // (a failed send leaves no e-mail behind). Default: nothing can be sent (null, nothing made).
    virtual CElementData* SendElement(CDeliveryData& delivery, CElementData& element, bool& made)
    {
        (void)delivery, (void)element;
        made = false;
        return nullptr;
    }
};

struct CDeliverySendingHost {
    CHostSlot<IDeliverySending> sending{"deliveries_news: sending from a delivery"};
};
CDeliverySendingHost& DeliverySendingHost();

// Whether a drop code names the delivery itself rather than a place beside it.
bool IsDropOntoItself(CElementData* target, int dropCode);
// "Send '<caption>' to <full name> by e-mail?"
std::string SendDroppedQuestion(CDeliveryData& delivery, CElementData& dropped);
// "Include <delivery> to mailing list of <group>?"
std::string IncludeQuestion(CDeliveryData& group, CDeliveryData& delivery);
