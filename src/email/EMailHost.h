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

struct CEMailHost {
    CHostSlot<IMailAccountList> accounts{"email: mail accounts"};
};

CEMailHost& EMailHost();
