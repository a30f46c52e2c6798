#pragma once
// Deliveries and filters at work on mail: the lookups over the mail rules (the Delivery of an
// address, of a run-time key, the automatic encryption of a sender, the filter that takes a
// message), the filing of a received e-mail into a Delivery or a filter, and what a filter sends
// on (forwards and automatic replies) through the sending side.

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "elements/ElemData.h"
#include "platform/HostSlot.h"

class CAutoEncryptionSettings;
class CCollectionData;
class CDeliveryData;
class CEMailData;
class CEMailFilterData;
class CInternetMessage;

// A filter's forward: the received message, which the request owns, with the recipients it goes
// to, and the e-mail item it arrived as, which may be gone when the request runs.
struct CFilterForward {
    std::unique_ptr<CInternetMessage> message;
    std::string recipients;
    CElementRef email;
};

// A filter's automatic reply: the reply item (kept in the filter) and the headers it must carry.
struct CFilterReply {
    CElementRef reply;
    std::vector<std::pair<std::string, std::string>> headers;
};

// The sending side of filters, answered by the mail accounts. Requests arrive on the
// user-interface thread.
class IFilterMailSender
{
public:
    virtual ~IFilterMailSender() = default;
    // MAY: queues the forward. Default: no account can send, nothing goes out.
    virtual void SendForward(CFilterForward& request) { (void)request; }
    // MAY: queues the reply. Default: nothing goes out.
    virtual void SendReply(CFilterReply& request) { (void)request; }
};

struct CMailSortingHost {
    CHostSlot<IFilterMailSender> sender{"deliveries_news: filter mail sending"};
};
CMailSortingHost& MailSortingHost();

// The Delivery (type 20 only) whose default address is the address, else one that lists it among
// its other addresses, case ignored; the higher priority wins, the first met among equals.
CDeliveryData* FindDeliveryByAddress(const std::string& address, bool addressBookOnly);
CDeliveryData* FindDeliveryByKey(uint32_t key);
// True, with the settings copied, when a Delivery or group Delivery that lists the address has
// automatic encryption.
bool GetAutomaticEncryption(const std::string& address, CAutoEncryptionSettings& settings);
// Files the e-mail into the Delivery by its rules; handled when the Delivery deleted or joined it.
void FileEMailIntoDelivery(CDeliveryData& delivery, CEMailData& email, bool& handled);

// The filter of highest priority that takes the e-mail (among equals the one registered last).
CEMailFilterData* FindMatchingEMailFilter(CEMailData& email);
// The same over the header texts of a message still on the server; filters that search the
// message text take no part.
CEMailFilterData* FindMatchingEMailFilterForHeaders(const std::string& from, const std::string& to,
                                                    const std::string& subject, const std::string& cc,
                                                    const std::string& replyTo);
// Files an item received over the local network into the first filter whose Subject condition
// holds for its caption; true when one took it.
bool FileItemByCaptionFilter(CElementData* item);
// The filter acts on the e-mail: files or deletes it, marks it, forwards the message and replies.
// A forward takes the message over (keepMessage cleared).
void ApplyEMailFilter(CEMailFilterData& filter, CEMailData& email, CInternetMessage* message, bool& keepMessage,
                      bool& deleted);

// Whether an automatic reply may go to the sender of the received e-mail: never to automatic, bulk,
// list or junk mail, mailer daemons, postmasters or the user's own addresses. message may be null
// (the e-mail's raw header is read then).
bool MayAutoReplyTo(CEMailData& email, const CInternetMessage* message, const std::string& address);
// Forgets the replies sent (one a sender a filter a day is the rule); for tests.
void ForgetAutoReplies();

// The subject of a reply: kept when it starts with "Re:", else "Fwd:" and its blanks dropped and
// "Re: " put in front.
std::string AutoReplySubject(const std::string& subject);
