#pragma once
// Deliveries and filters at work on mail: the lookups over the mail rules (the Delivery of an
// address, of a run-time key, the automatic encryption of a sender, the filter that takes a
// message), the filing of a received e-mail into a Delivery or a filter, and what a filter sends
// on (forwards and automatic replies) through the mail accounts' sending queues.

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "elements/ElemData.h"

class CAutoEncryptionSettings;
class CCollectionData;
class CDeliveryData;
class CEMailData;
class CEMailFilterData;
class CInternetMessage;

// A filter's forward: the received message, which the request owns, with the recipients it goes
// to. It names no item: the e-mail may be deleted (a filter that also deletes) before it runs.
struct CFilterForward {
    std::unique_ptr<CInternetMessage> message;
    std::string recipients;
};

// On the user-interface thread: the forward goes into the default account's sending queue, the
// SMTP client sending it unchanged to the recipients of its header. False without an account.
bool SendFilterForward(CFilterForward& request);
// On the user-interface thread: the reply item (kept in its filter) goes out as a plain message
// marked "Auto-Submitted: auto-replied". False when the item is gone or nothing could be queued.
bool SendFilterReply(CElementData* reply);

// The Delivery (type 20 only) whose default address is the address, else one that lists it among
// its other addresses, case ignored; the higher priority wins, the first met among equals.
CDeliveryData* FindDeliveryByAddress(const std::string& address, bool addressBookOnly);
CDeliveryData* FindDeliveryByKey(uint32_t key);
// True, with the settings copied, when a Delivery or group Delivery that lists the address has
// automatic encryption.
bool GetAutomaticEncryption(const std::string& address, CAutoEncryptionSettings& settings);
// Files the e-mail into the Delivery by its rules; handled when the Delivery deleted or joined it.
void FileEMailIntoDelivery(CDeliveryData& delivery, CEMailData& email, bool& handled);

// The hourly walk: every Delivery and e-mail filter of the tree counts its wait down once (a clone
// group once); forced, those that wait mark their unread mail at once.
void CountDownDeliveryWaits(bool force);

// The filter of highest priority that takes the e-mail (among equals the one registered last).
CEMailFilterData* FindMatchingEMailFilter(CEMailData& email);
// The same over the header texts of a message still on the server; filters that search the
// message text take no part.
CEMailFilterData* FindMatchingEMailFilterForHeaders(const std::string& from, const std::string& to,
                                                    const std::string& subject, const std::string& cc,
                                                    const std::string& replyTo);
// Whether an e-mail filter is among the mail rules (in the tree, outside e-mails and the Recycle
// Bin, no clone).
bool AnyEMailFilterInUse();
// The advice for a message still on the server (EMailMessageInfo's advice codes): the filter of
// highest priority that takes its sender and subject, unless the Delivery of the sender's address
// has no lower priority; either advises removal when it deletes new mail, else download.
int AdviseServerMessage(const std::string& sender, const std::string& subject);
// Files an item received over the local network into the first filter whose Subject condition
// holds for its caption (an e-mail's subject); true when one took it.
bool FileItemByCaptionFilter(CElementData* item);
// The filter acts on the e-mail: files or deletes it, marks it, forwards the message and replies.
// A forward takes the message over (keepMessage cleared).
void ApplyEMailFilter(CEMailFilterData& filter, CEMailData& email, CInternetMessage* message, bool& keepMessage,
                      bool& deleted);

// Whether an automatic reply may go to the sender of the received e-mail: never to automatic, bulk,
// list or junk mail, mailer daemons, postmasters or the user's own addresses. message may be null
// (the e-mail's raw header is read then).
bool MayAutoReplyTo(CEMailData& email, const CInternetMessage* message, const std::string& address);
// The same rule for an automatic acknowledgment of target, which also skips a null Return-Path;
// true takes the sender's one turn a day.
bool MayAcknowledgeMail(CElementData& target, CEMailData& email, const CInternetMessage* message,
                        const std::string& address);
// Forgets the replies sent (one a sender a filter a day is the rule); for tests.
void ForgetAutoReplies();

// The subject of a reply: kept when it starts with "Re:", else "Fwd:" and its blanks dropped and
// "Re: " put in front.
std::string AutoReplySubject(const std::string& subject);
