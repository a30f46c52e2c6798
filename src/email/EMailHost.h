#pragma once
// What e-mail items ask of the folders above them, installed by the program.

#include <string>
#include <vector>

#include "platform/HostSlot.h"

// One mail account as e-mail items see it.
struct CMailAccountInfo {
    std::string name;        // the account's name, shown in the "From" list
    std::string userName;    // the sender's display name
    std::string userAddress; // the sender's address
};

// The mail accounts, answered by the mail accounts' folder. Without it there are none.
class IMailAccountList
{
public:
    virtual ~IMailAccountList() = default;
    // MAY: the accounts in account order. Default: none.
    virtual std::vector<CMailAccountInfo> GetAccounts() { return {}; }
    // MAY: the default account's index, -1 for none. Default: -1.
    virtual int GetDefaultAccount() { return -1; }
};

class CElementData;

// The Deliveries as recipients, answered by the deliveries' folder. Without it there are none.
class IDeliveryRecipients
{
public:
    virtual ~IDeliveryRecipients() = default;
    // MAY: the header form of a Delivery item's recipients (a Group Delivery's members; a
    // Delivery's full name and default address); false for any other item. Default: false.
    virtual bool GetDeliveryRecipients(CElementData& item, std::string& header)
    {
        (void)item, (void)header;
        return false;
    }
    // MAY: whether a Group Delivery outside e-mails and the Recycle Bin has the name (case
    // ignored). Default: none has.
    virtual bool IsGroupDeliveryName(const std::string& name)
    {
        (void)name;
        return false;
    }
    // MAY: the full name of the Delivery that lists the address; false when none does. Default:
    // false.
    virtual bool FindDeliveryName(const std::string& address, std::string& fullName)
    {
        (void)address, (void)fullName;
        return false;
    }
};

struct CEMailHost {
    CHostSlot<IMailAccountList> accounts{"email: mail accounts"};
    CHostSlot<IDeliveryRecipients> deliveries{"email: delivery recipients"};
};

CEMailHost& EMailHost();
