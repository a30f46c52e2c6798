#pragma once
// What e-mail items ask of the folders above them, installed by the program.

#include <string>
#include <vector>

#include "platform/HostSlot.h"

class CElementData;
class CEMailData;
class CInternetMessage;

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

// The confirmation rule of a delivery or an e-mail filter.
enum ConfirmRule : int { ConfirmAlways = 0, ConfirmAsk = 1, ConfirmNever = 2 };

// The rules of the items that take received mail (deliveries, e-mail filters), answered by their
// folder.
class IMailTargetRules
{
public:
    virtual ~IMailTargetRules() = default;
    // MAY: the target's rule, or -1 when it keeps none (the EMail setting applies); by default -1.
    virtual int GetConfirmRequests(CElementData& /*target*/) { return -1; }
    // MAY: stores the rule and refreshes the target's view; by default nothing.
    virtual void SetConfirmRequests(CElementData& /*target*/, int /*rule*/) {}
    // MAY: the target took a received e-mail: its automatic acknowledgment and its sound; by
    // default nothing.
    virtual void OnMailTaken(CElementData& /*target*/, CEMailData& /*email*/) {}
    // MAY: the target sends automatic acknowledgments; by default none does.
    virtual bool SendsAcknowledgments(CElementData& /*target*/) { return false; }
    // MAY: an acknowledgment may go from the target to address now (no automatic, bulk, list,
    // daemon or own sender, no empty Return-Path, one a sender a day); by default never.
    virtual bool MayAcknowledge(CElementData& /*target*/, CEMailData& /*email*/, const CInternetMessage* /*message*/,
                                const std::string& /*address*/)
    {
        return false;
    }
};

// The question of CAskDeliveryConfirmationDlg.
struct CDeliveryConfirmationQuestion
{
    std::string text;
    bool noTarget = false; // the two buttons for this sender are disabled
};
enum class ConfirmationAnswer { DontSend, Send, AlwaysSend, NeverSend };

class IDeliveryConfirmationPrompt
{
public:
    virtual ~IDeliveryConfirmationPrompt() = default;
    // MAY (user-interface thread): the confirmation dialog; by default nobody answers: "Don't Send".
    virtual ConfirmationAnswer AskDeliveryConfirmation(const CDeliveryConfirmationQuestion& /*question*/)
    {
        return ConfirmationAnswer::DontSend;
    }
};

// The start-up offer to become the desktop's mail program.
class IDefaultMailQuestion
{
public:
    virtual ~IDefaultMailQuestion() = default;
    // MAY (user-interface thread): true for OK; dontAsk gets "Don't ask me again". By default
    // nobody answers (false, box clear).
    virtual bool AskToBecomeDefault(bool& dontAsk)
    {
        dontAsk = false;
        return false;
    }
};

struct CEMailHost {
    CHostSlot<IMailAccountList> accounts{"email: mail accounts"};
    CHostSlot<IMailTargetRules> targetRules{"email: delivery and filter confirmation rules"};
    CHostSlot<IDeliveryConfirmationPrompt> confirmationPrompt{"email: delivery confirmation dialog"};
    CHostSlot<IDefaultMailQuestion> defaultMailQuestion{"email: default mail program question"};
};

CEMailHost& EMailHost();
