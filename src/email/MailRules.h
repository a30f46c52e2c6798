#pragma once
// The mail rules: every live Delivery and e-mail filter in one process-wide list, highest priority
// first, and the filing of a received e-mail by them and the sorting settings. The rules
// themselves live in a higher folder, which answers the host below.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/HostSlot.h"

class CCollectionData;
class CElementData;
class CEMailData;
class CInternetMessage;

// The header a filter's forward sets on the received message: the recipients it goes to.
inline constexpr const char* kForwardToHeader = "X-Korvane-Forward-To";

// One entry of the list: the item, whether it is a Delivery (group deliveries included) or a
// filter, and the priority it had when it entered.
struct CMailRule {
    CElementData* item = nullptr;
    bool delivery = false;
    int32_t priority = 0;
};

// What filing asks of the Deliveries and filters.
class IMailRuleAnswers
{
public:
    virtual ~IMailRuleAnswers() = default;
    // MAY: the rule's priority now. Default: 5, the priority of a new rule.
    virtual int32_t GetRulePriority(CElementData& rule)
    {
        (void)rule;
        return 5;
    }
    // MAY: the returned-mail check run before any other sorting. Default: none.
    virtual void SortReturnedMail(CEMailData& email, CInternetMessage* message) { (void)email, (void)message; }
    // MAY: the filter that takes the e-mail, or null. Default: none.
    virtual CCollectionData* FindMatchingEMailFilter(CEMailData& email, CInternetMessage* message)
    {
        (void)email, (void)message;
        return nullptr;
    }
    // MAY: the Delivery of a sender's address, or null. Default: none.
    virtual CCollectionData* FindDeliveryByAddress(const std::string& address)
    {
        (void)address;
        return nullptr;
    }
    // MAY: lets the filter act on the e-mail (file, delete, reply, forward). Default: nothing.
    virtual void ApplyEMailFilter(CCollectionData& filter, CEMailData& email, CInternetMessage* message,
                                  bool& keepMessage, bool& deleted)
    {
        (void)filter, (void)email, (void)message, (void)keepMessage, (void)deleted;
    }
    // MAY: files the e-mail into the Delivery by its rules; handled set when the Delivery deleted
    // or joined it. Default: nothing.
    virtual void FileEMailIntoDelivery(CCollectionData& delivery, CEMailData& email, bool& handled)
    {
        (void)delivery, (void)email, (void)handled;
    }
    // MAY: a new Delivery for the sender, not inserted anywhere; made inside the filter, when
    // given, it takes the filter's priority and its action. Default: none can be made.
    virtual CCollectionData* NewDeliveryFor(const std::string& name, const std::string& address,
                                            CCollectionData* filter)
    {
        (void)name, (void)address, (void)filter;
        return nullptr;
    }
    // MAY: the new-message action of the rule (3 deletes). Default: 0.
    virtual int GetNewMessageAction(CCollectionData& rule)
    {
        (void)rule;
        return 0;
    }
    // MAY: files an e-mail taken from the local mail file into the first filter that applies to
    // local mail; true when one took it. Default: none takes it.
    virtual bool FileLanEMailByFilters(CEMailData& email)
    {
        (void)email;
        return false;
    }
};

// What filing into a rule does to the e-mail beyond moving it, answered by the folders that keep
// the application's list of new mail and the e-mail conversions.
class IFilingMailOperations
{
public:
    virtual ~IFilingMailOperations() = default;
    // MAY: joins the received e-mail into a message of the topic with the same information; true
    // when joined (the e-mail is then not needed). Default: never joined.
    virtual bool JoinWithSameMessage(CEMailData& email, CCollectionData& topic)
    {
        (void)email, (void)topic;
        return false;
    }
    // MAY: the HTML "Message" of the e-mail becomes the attachment "Message.htm". Default: kept.
    virtual void ConvertHtmlBodyToAttachment(CEMailData& email) { (void)email; }
    // MAY: takes the e-mail off the list of new messages behind the New Mail icon. Default: no list.
    virtual void RemoveFromNewMail(CElementData& email) { (void)email; }
};

struct CMailRulesHost {
    CHostSlot<IMailRuleAnswers> rules{"email: mail rules"};
    CHostSlot<IFilingMailOperations> filing{"email: filing operations"};
};
CMailRulesHost& MailRulesHost();

// Puts a Delivery or e-mail filter into the list by its priority now: before the entries of lower
// priority, after those of higher; at equal priority Deliveries before filters, and the newest of
// its kind first. Registering an item again moves it; items of other kinds are ignored.
void RegisterMailRule(CElementData* item);
void UnregisterMailRule(CElementData* item);
bool IsMailRuleRegistered(const CElementData* item);

// Calls visit for each entry from the head until it answers false. The list is read-locked for
// the walk: visit must not register, unregister or walk again.
void ForEachMailRule(const std::function<bool(const CMailRule&)>& visit);
std::vector<CMailRule> GetMailRules();
bool IsMailRuleListEmpty();
// Raised by every change of the list (an entry in, out or moved): lookups kept beside the list
// are made again when it moved on.
uint64_t GetMailRuleGeneration();

// Whether an ancestor of the item is an e-mail or the Recycle Bin.
bool IsInEMailOrRecycleBin(const CElementData* item);

// Files a received e-mail by the sorting settings and the rules: the filter or Delivery that took
// it, or null, when the caller files it into its own destination (normally the InBox). A new
// Delivery goes into destination, else the filter, else the InBox. keepMessage is cleared when
// the message was handed on (a forward); deleted is set when the rule deleted the e-mail, which
// the caller then removes.
CCollectionData* SortIncomingEMail(CEMailData* email, CCollectionData* destination, CInternetMessage* message,
                                   bool& keepMessage, bool& deleted);
