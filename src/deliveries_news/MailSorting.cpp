#include "deliveries_news/MailSorting.h"

#include <chrono>
#include <map>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "app/AppLogs.h"
#include "app/CloneRegistry.h"
#include "deliveries_news/Delivery.h"
#include "deliveries_news/EMailFilter.h"
#include "document/DocData.h"
#include "email/EMailData.h"
#include "email/HeaderVisibility.h"
#include "email/MailRules.h"
#include "email/Recipients.h"
#include "mail_protocols/InternetMessage.h"
#include "mail_protocols/MailAccount.h"
#include "mail_protocols/MailDates.h"
#include "mail_protocols/MailIncoming.h"
#include "mail_protocols/MailReceive.h"
#include "mail_protocols/MailSend.h"
#include "platform/AsciiText.h"
#include "platform/CodePage.h"
#include "platform/UiBridge.h"
#include "topics/ElementFactory.h"

namespace {

// The skips of every lookup; strict ones also skip items without a parent and later clones.
bool SkipRule(CElementData* item, bool strict)
{
    if (IsInEMailOrRecycleBin(item)) return true;
    // Of a group of clones the first alone counts, so a rule that stands in several topics is not
    // applied once for each of them.
    return strict && (!item->GetParent() || !IsFirstOfCloneGroup(item));
}

bool SameAddress(const std::string& a, const std::string& b)
{
    // Addresses of different length never match, so the costlier comparison runs on equal lengths
    // only.
    return a.size() == b.size() && CompareNoCase(a, b) == 0;
}

std::string Subject(CEMailData& email) { return GetFieldTextByCaption(&email, "Subject", true); }
// The header form of an address field (its recipient references resolved).
std::string AddressField(CEMailData& email, const char* caption)
{
    return FormatRecipientList(GetFieldTextByCaption(&email, caption, false));
}
std::string Sender(CEMailData& email) { return AddressField(email, "From"); }

void MarkContents(CCollectionData& topic, CEMailData& email, int action)
{
    topic.SetContainsMarked(action == 0 && !email.IsNotTodo(nullptr));
}

std::string_view TrimAscii(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t' || text.front() == '\r')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) text.remove_suffix(1);
    return text;
}

// The value of a header in a raw header block (folded lines joined), or empty.
std::string RawHeaderValue(const std::string& header, std::string_view name)
{
    size_t at = 0;
    while (at < header.size()) {
        size_t end = header.find('\n', at);
        if (end == std::string::npos) end = header.size();
        std::string_view line(header.data() + at, end - at);
        // The colon must follow the name directly: "List" does not match the line "List-Id: x",
        // whose fifth character is a hyphen. The size test comes first because it keeps the index
        // within the line.
        if (line.size() > name.size() && line[name.size()] == ':' &&
            EqualsNoCaseAscii(line.substr(0, name.size()), name)) {
            std::string value(line.substr(name.size() + 1));
            // A line that starts with a space or tab continues the value, and the first that does
            // not ends it. "Precedence:" followed by the line " list" gives "list" after trimming.
            // The first header of the name wins; later ones are not looked at.
            for (size_t next = end + 1; next < header.size() && (header[next] == ' ' || header[next] == '\t');) {
                size_t stop = header.find('\n', next);
                if (stop == std::string::npos) stop = header.size();
                value.append(header, next, stop - next);
                next = stop + 1;
            }
            return std::string(TrimAscii(value));
        }
        at = end + 1;
    }
    return {};
}

std::string HeaderOf(CEMailData& email, const CInternetMessage* message, std::string_view name)
{
    // The parsed message is preferred; without one the raw header kept with the e-mail is
    // searched.
    if (message) return message->GetHeader(name);
    return RawHeaderValue(email.GetRawHeader(), name);
}

// Replies sent, by filter stamp and lower-case address: one a day.
class CAutoReplyLog
{
public:
    // Asks and records in one step under the lock, so two threads cannot both get the turn for one
    // pair. Call it last, after every other test: a granted turn is used up even if nothing is
    // sent afterwards.
    bool TakeTurn(uint32_t filter, const std::string& address)
    {
        const auto now = std::chrono::steady_clock::now();
        std::lock_guard lock(m_lock);
        auto& last = m_sent[{filter, LowerAscii(address)}];
        // A new map entry holds a time point of zero, which means never sent. A refused call
        // leaves the time alone, so the 24 hours run from the last granted turn and not from the
        // last attempt. The steady clock keeps changes of the system time out of this.
        if (last.time_since_epoch().count() != 0 && now - last < std::chrono::hours(24)) return false;
        last = now;
        return true;
    }
    void Clear()
    {
        std::lock_guard lock(m_lock);
        m_sent.clear();
    }

private:
    std::mutex m_lock;
    std::map<std::pair<uint32_t, std::string>, std::chrono::steady_clock::time_point> m_sent;
};

CAutoReplyLog& AutoReplyLog()
{
    static CAutoReplyLog log;
    return log;
}

// Kept apart from the reply log, so an acknowledgment to an address does not use up the turn of a
// filter's reply to it.
CAutoReplyLog& AcknowledgmentLog()
{
    static CAutoReplyLog log;
    return log;
}

} // namespace

namespace {

// The Deliveries (no groups) of each address, upper-cased as CompareNoCase compares, in the rule
// list's order, and the e-mail filters in that order; made again when the list or an address
// changed.
struct CRuleIndex {
    std::mutex lock;
    // The starting values differ from any generation a counter is likely to hold, so the first
    // lookup builds the index.
    uint64_t rules = ~uint64_t(0), addresses = ~uint64_t(0);
    std::unordered_map<std::string, std::vector<CDeliveryData*>> deliveries;
    std::vector<CEMailFilterData*> filters;
};

CRuleIndex& RuleIndex()
{
    static CRuleIndex index;
    return index;
}

// Called under the index's lock, which it lets go while it walks the rule list: a walk of the
// list may itself look up an address (a group delivery's recipients), and the list's lock must
// never be taken while the index's is held.
void RefreshRuleIndex(CRuleIndex& index, std::unique_lock<std::mutex>& hold)
{
    // Both generations are read before the walk. A change made during the walk then leaves the
    // stored numbers behind the current ones, and the next lookup builds the index again; read
    // afterwards, they would hide that change.
    const uint64_t rules = GetMailRuleGeneration(), addresses = GetDeliveryAddressGeneration();
    if (rules == index.rules && addresses == index.addresses) return;
    std::unordered_map<std::string, std::vector<CDeliveryData*>> deliveries;
    std::vector<CEMailFilterData*> filters;
    hold.unlock();
    // The callback returns true to go on to the next rule and false to end the walk.
    ForEachMailRule([&](const CMailRule& rule) {
        if (!rule.delivery) {
            if (CEMailFilterData* filter = rule.item->AsEMailFilter()) filters.push_back(filter);
            return true;
        }
        if (rule.item->GetTypeCode() != ET_DELIVERY) return true;
        CDeliveryData* delivery = rule.item->AsDelivery();
        if (const std::vector<std::string>* list = delivery->GetAddresses())
            for (const std::string& entry : *list) {
                std::vector<CDeliveryData*>& holders = deliveries[UpperCaseText(entry)];
                // The addresses of one delivery are handled in a row, so comparing with the last
                // holder is enough to keep a delivery that lists an address twice from being
                // entered twice.
                if (holders.empty() || holders.back() != delivery) holders.push_back(delivery);
            }
        return true;
    });
    // Another thread may have stored its own result in the meantime. The lists and the generations
    // they were built from are replaced together, so an outdated set is recognised by its numbers
    // at the next lookup.
    hold.lock();
    index.deliveries.swap(deliveries);
    index.filters.swap(filters);
    index.rules = rules;
    index.addresses = addresses;
}

std::vector<CDeliveryData*> DeliveriesOfAddress(const std::string& address)
{
    CRuleIndex& index = RuleIndex();
    std::unique_lock<std::mutex> hold(index.lock);
    RefreshRuleIndex(index, hold);
    const auto found = index.deliveries.find(UpperCaseText(address));
    // The list is copied while the lock is held, since another thread may swap the index as soon
    // as it is released.
    return found == index.deliveries.end() ? std::vector<CDeliveryData*>() : found->second;
}

std::vector<CEMailFilterData*> FiltersInOrder()
{
    CRuleIndex& index = RuleIndex();
    std::unique_lock<std::mutex> hold(index.lock);
    RefreshRuleIndex(index, hold);
    return index.filters;
}

} // namespace

// Keeps two candidates: the best delivery with the address as its default, and the best with it as
// a further entry. A default match wins whatever the priorities: a default holder of priority 1 is
// returned before a further holder of priority 5. Null when neither exists.
CDeliveryData* FindDeliveryByAddress(const std::string& address, bool addressBookOnly)
{
    CDeliveryData* byDefault = nullptr;
    CDeliveryData* byOther = nullptr;
    // Only the Deliveries that hold the address, in the list's order; the skips are tested only
    // for a delivery that would count: they walk up the tree.
    for (CDeliveryData* delivery : DeliveriesOfAddress(address)) {
        if (addressBookOnly && !(delivery->m_flags & CDeliveryData::FlagAddressBook)) continue;
        // Once a default match is found, a delivery of equal or lower priority cannot change the
        // result. Skipping on equality makes the first in list order win a tie.
        if (byDefault && delivery->m_priority <= byDefault->m_priority) continue;
        const std::string* own = delivery->GetStoredDefaultAddress();
        if (own && SameAddress(*own, address)) {
            if (!SkipRule(delivery, true)) byDefault = delivery;
            // A delivery that matched by default is never considered as a further holder, even
            // when the skip rule turned it down.
            continue;
        }
        if (byOther && delivery->m_priority <= byOther->m_priority) continue;
        // The default entry did not match just now.
        if (const std::vector<std::string>* addresses = delivery->GetAddresses())
            for (const std::string& entry : *addresses)
                if (&entry != own && SameAddress(entry, address)) {
                    if (!SkipRule(delivery, true)) byOther = delivery;
                    break;
                }
    }
    return byDefault ? byDefault : byOther;
}

// The first delivery in list order with the key, or null. Items without a parent and later clones
// are not skipped here, unlike in the lookup by address.
CDeliveryData* FindDeliveryByKey(uint32_t key)
{
    CDeliveryData* found = nullptr;
    ForEachMailRule([&](const CMailRule& rule) {
        CDeliveryData* delivery = rule.item->AsDelivery();
        if (!delivery || IsInEMailOrRecycleBin(rule.item) || delivery->m_key != key) return true;
        found = delivery;
        return false;
    });
    return found;
}

// Takes the first delivery in list order that holds the address and has an encryption kind set;
// priority plays no part. On false the caller's settings are left untouched.
bool GetAutomaticEncryption(const std::string& address, CAutoEncryptionSettings& settings)
{
    CDeliveryData* found = nullptr;
    ForEachMailRule([&](const CMailRule& rule) {
        CDeliveryData* delivery = rule.item->AsDelivery();
        if (!delivery || IsInEMailOrRecycleBin(rule.item)) return true;
        // A delivery without encryption settings does not end the search, so a later one with the
        // same address can still supply them.
        if (delivery->m_encryption.m_kind == CAutoEncryptionSettings::KindNone) return true;
        const std::vector<std::string>* addresses = delivery->GetAddresses();
        if (!addresses) return true;
        for (const std::string& entry : *addresses)
            if (SameAddress(entry, address)) {
                found = delivery;
                return false;
            }
        return true;
    });
    if (!found) return false;
    settings.CopyFrom(found->m_encryption);
    return true;
}

// Sets handled when the e-mail was not added as a child of its own, because it was deleted or
// joined to a message already there. The caller learns of a deletion through this flag alone; the
// e-mail object is not destroyed here.
void FileEMailIntoDelivery(CDeliveryData& delivery, CEMailData& email, bool& handled)
{
    handled = false;
    IFilingMailOperations& filing = MailRulesHost().filing.Get();
    const int action = delivery.m_newMessageAction;
    if (action == 3) {
        handled = true;
        email.SetTodo(false);
        LogMailPlacement(Subject(email), Sender(email), &delivery, "deleted");
        return;
    }
    // Joining is tried before the HTML conversion and the new-mail flag, so a joined message goes
    // through neither.
    if ((delivery.m_flags & CDeliveryData::FlagJoinEMails) && filing.JoinWithSameMessage(email, delivery)) {
        LogMailPlacement(Subject(email), Sender(email), &delivery, "joined");
        handled = true;
        return;
    }
    if (delivery.m_flags & CDeliveryData::FlagHtmlAsAttachments) filing.ConvertHtmlBodyToAttachment(email);
    if (action == 0) {
        g_bNewMailArrived = true;
    } else {
        email.SetTodo(false);
        if (action == 1) filing.RemoveFromNewMail(email);
    }
    // Tested before the e-mail is added, as afterwards the delivery would have a child and the
    // test would fail.
    if (delivery.GetChildCount(1) == 0) delivery.SetExpanded(false);
    delivery.AppendChildWithClones(&email);
    MarkContents(delivery, email, action);
    LogMailPlacement(Subject(email), Sender(email), &delivery, "");
}

// One tick of the waiting time for action 1. With a wait of 3 and a count of 0, the count is set
// to 3 and the calls leave 2, 1 and 0; the third resets it to 3 and marks the unread e-mails. A
// forced call marks at once but still counts as a tick and does not restart the wait.
void CDeliveryData::CountDownWait(bool force)
{
    if (m_newMessageAction != 1) return;
    if (m_waitCountdown <= 0) m_waitCountdown = m_waitHours;
    // With a wait of 0 the count stays 0, so the test below succeeds and every call marks.
    if (m_waitHours != 0) --m_waitCountdown;
    bool mark = force;
    if (m_waitCountdown == 0) {
        m_waitCountdown = m_waitHours;
        mark = true;
    }
    if (!mark) return;
    for (int i = 0; i < GetChildCount(2); ++i)
        if (CEMailData* email = GetChild(i, 2) ? GetChild(i, 2)->AsEMail() : nullptr)
            if (!email->IsRead()) email->SetTodo(true);
}

void CountDownDeliveryWaits(bool force)
{
    // Taken first: marking an e-mail may move the list on.
    for (const CMailRule& rule : GetMailRules()) {
        // The strict skip makes a cloned rule count down once a tick instead of once for each
        // clone.
        if (SkipRule(rule.item, true)) continue;
        if (CDeliveryData* delivery = rule.item->AsDelivery())
            delivery->CountDownWait(force);
        else if (CEMailFilterData* filter = rule.item->AsEMailFilter())
            filter->HourlyCheck(force);
    }
}

// Returns the matching filter of the highest priority, the first in list order among equals, or
// null.
CEMailFilterData* FindMatchingEMailFilter(CEMailData& email)
{
    CEMailFilterData* found = nullptr;
    // The e-mail's texts are held in one object that every filter's test is given, instead of one
    // object a filter.
    CEMailFilterData::CMessageTexts texts(&email);
    for (CEMailFilterData* filter : FiltersInOrder()) {
        // The priority is tested first, so a filter that could not replace the one found costs
        // neither the walk up the tree nor the text match.
        if ((found && filter->m_nPriority <= found->m_nPriority) || SkipRule(filter, true)) continue;
        if (filter->Matches(texts)) found = filter;
    }
    return found;
}

// Matches on header texts alone, for a message that is not an e-mail item yet. The choice by
// priority is the same as in FindMatchingEMailFilter, but the rule list is walked directly and not
// through the index.
CEMailFilterData* FindMatchingEMailFilterForHeaders(const std::string& from, const std::string& to,
                                                    const std::string& subject, const std::string& cc,
                                                    const std::string& replyTo)
{
    CEMailFilterData* found = nullptr;
    ForEachMailRule([&](const CMailRule& rule) {
        CEMailFilterData* filter = rule.delivery ? nullptr : rule.item->AsEMailFilter();
        if (!filter || rule.item->IsClone() || IsInEMailOrRecycleBin(rule.item) || !rule.item->GetParent())
            return true;
        if ((!found || filter->m_nPriority > found->m_nPriority) &&
            filter->MatchesHeaderTexts(from, to, subject, cc, replyTo))
            found = filter;
        return true;
    });
    return found;
}

bool AnyEMailFilterInUse()
{
    bool found = false;
    ForEachMailRule([&](const CMailRule& rule) {
        const bool filter = !rule.delivery && rule.item->AsEMailFilter() && !rule.item->IsClone() &&
                            rule.item->GetParent() && !IsInEMailOrRecycleBin(rule.item);
        found = found || filter;
        // Ends the walk at the first usable filter.
        return !found;
    });
    return found;
}

// Foretells from sender and subject what the sorting would do with a message still on the server.
// Without a matching filter or delivery the result is NoAdvice, so the caller can tell "no rule"
// from "download".
int AdviseServerMessage(const std::string& sender, const std::string& subject)
{
    // New mail's action 3 deletes it.
    constexpr int kDelete = 3;
    int advice = EMailMessageInfo::NoAdvice;
    // Recipients, copies and reply address are not known at this point and are passed as empty
    // texts.
    const CEMailFilterData* filter = FindMatchingEMailFilterForHeaders(sender, "", subject, "", "");
    if (filter)
        advice = filter->m_nNewMessageAction == kDelete ? EMailMessageInfo::AdviseRemove : EMailMessageInfo::AdviseDownload;
    const std::string address = ParseAddress(sender, nullptr, nullptr, true);
    const CDeliveryData* delivery = address.empty() ? nullptr : FindDeliveryByAddress(address, false);
    // On equal priority the delivery decides: with both at 2, a deleting delivery turns a filter's
    // download advice into removal. A filter at 3 would keep its own.
    if (delivery && (!filter || delivery->m_priority >= filter->m_nPriority))
        advice = delivery->m_newMessageAction == kDelete ? EMailMessageInfo::AdviseRemove : EMailMessageInfo::AdviseDownload;
    return advice;
}

// Files any kind of item under the first filter, in list order, that tests the subject and matches
// the caption; priorities are not compared. False for null, for an empty caption and when no
// filter takes it, and the item is then unchanged.
bool FileItemByCaptionFilter(CElementData* item)
{
    if (!item) return false;
    // An e-mail is known by its subject.
    const std::string caption = item->AsEMail() ? Subject(*item->AsEMail()) : item->GetCaption();
    if (caption.empty()) return false;
    CEMailFilterData* taker = nullptr;
    ForEachMailRule([&](const CMailRule& rule) {
        CEMailFilterData* filter = rule.delivery ? nullptr : rule.item->AsEMailFilter();
        if (!filter || IsInEMailOrRecycleBin(rule.item)) return true;
        // A filter that does not test the subject is passed over, whatever its other fields say.
        if (!(filter->m_nFields & CEMailFilterData::FieldSubject) || !filter->MatchesCaption(caption))
            return true;
        taker = filter;
        return false;
    });
    // The item is added after the walk has ended, not from within the callback.
    if (!taker) return false;
    item->SetTodo(true);
    taker->AppendChildWithClones(item);
    taker->SetContainsMarked(true);
    return true;
}

// Carries out a matched filter: new-mail state first, then filing or deletion, then the log entry,
// then the extra actions. Forwarding is independent of filing, so a filter that deletes can still
// forward.
void ApplyEMailFilter(CEMailFilterData& filter, CEMailData& email, CInternetMessage* message, bool& keepMessage,
                      bool& deleted)
{
    const int action = filter.m_nNewMessageAction;
    if (action != 0) {
        email.SetTodo(false);
        MailRulesHost().filing.Get().RemoveFromNewMail(email);
    } else {
        g_bNewMailArrived = true;
    }
    std::string note;
    if (action == 3) {
        // The deletion is only reported to the caller; the e-mail is not added to the filter, and
        // its texts can still be read for the log entry below.
        deleted = true;
        email.SetTodo(false);
        note = "deleted";
    } else {
        filter.AppendChildWithClones(&email);
        MarkContents(filter, email, action);
    }
    LogMailPlacement(Subject(email), Sender(email), &filter, note);

    if (filter.m_nActions & CEMailFilterData::ActionForward) {
        const std::string recipients = FormatRecipientList(filter.m_strForwardTo);
        if (!recipients.empty() && message) {
            email.SetFlag(CEMailData::EF_MOVE_AFTER_SENDING, false);
            // The request takes the message over, so the caller is told not to keep it. When there
            // is no recipient or no message, nothing is posted and keepMessage stays as it was
            // passed in.
            keepMessage = false;
            auto request = std::make_shared<CFilterForward>();
            request->message.reset(message);
            request->recipients = recipients;
            PostToUiThread([request] { SendFilterForward(*request); });
        }
    }
    if (filter.m_nActions & CEMailFilterData::ActionReply) filter.SendAutoReply(email, message);
}

// Leaves a subject that already starts with "Re:" alone and replaces one leading "Fwd:". "Fwd:
// Offer" becomes "Re: Offer", and "Offer" becomes "Re: Offer" too; case is ignored in both tests.
std::string AutoReplySubject(const std::string& subject)
{
    if (subject.size() >= 3 && EqualsNoCaseAscii(std::string_view(subject).substr(0, 3), "Re:")) return subject;
    std::string_view rest = subject;
    if (rest.size() >= 4 && EqualsNoCaseAscii(rest.substr(0, 4), "Fwd:")) {
        rest.remove_prefix(4);
        while (!rest.empty() && (rest.front() == ' ' || rest.front() == '\t')) rest.remove_prefix(1);
    }
    return "Re: " + std::string(rest);
}

// Keeps automatic replies from answering other automatic mail, mailing lists or the user's own
// accounts, any of which could start a loop of replies. It records nothing, so it may be called
// repeatedly.
bool MayAutoReplyTo(CEMailData& email, const CInternetMessage* message, const std::string& address)
{
    const std::string submitted = LowerAscii(std::string(TrimAscii(HeaderOf(email, message, "Auto-Submitted"))));
    // A missing header and the value "no" both stand for mail written by a person; "auto-replied",
    // which SendFilterReply sets itself, is refused.
    if (!submitted.empty() && submitted != "no") return false;
    const std::string precedence = LowerAscii(std::string(TrimAscii(HeaderOf(email, message, "Precedence"))));
    if (precedence == "bulk" || precedence == "list" || precedence == "junk") return false;
    if (!HeaderOf(email, message, "List-Id").empty()) return false;

    const std::string plain = ParseAddress(address, nullptr, nullptr, true);
    // When no plain address can be parsed out, the text as given is used, so the tests below still
    // have something to compare.
    const std::string target = LowerAscii(plain.empty() ? address : plain);
    if (target.empty()) return false;
    // Without an "@" the whole text is taken as the local part, so a bare "MAILER-DAEMON" is
    // caught as well.
    const std::string local = target.substr(0, target.find('@'));
    if (local == "mailer-daemon" || local == "postmaster") return false;
    for (const MailAccountPtr& account : g_pMailAccounts.GetAll()) {
        std::string own;
        {
            // The account's lock is held just for the copy; the comparison works on the copied
            // text.
            auto lock = account->LockSettings();
            own = account->m_strUserAddress;
        }
        if (!own.empty() && LowerAscii(own) == target) return false;
    }
    return true;
}

void ForgetAutoReplies()
{
    AutoReplyLog().Clear();
    AcknowledgmentLog().Clear();
}

bool MayAcknowledgeMail(CElementData& target, CEMailData& email, const CInternetMessage* message,
                        const std::string& address)
{
    // A null reverse path marks a bounce or another automatic message.
    if (TrimAscii(HeaderOf(email, message, "Return-Path")) == "<>") return false;
    if (!MayAutoReplyTo(email, message, address)) return false;
    // Comes last because it uses up the day's turn: a message refused by the tests above must not
    // block a later one that may be acknowledged. The target's stamp is part of the key, so two
    // items can each acknowledge the same sender.
    return AcknowledgmentLog().TakeTurn(target.GetStamp(), address);
}

// Runs on the user-interface thread, some time after the filter was applied, so the default
// account is looked up again here. On an early false the message still belongs to the request and
// goes with it.
bool SendFilterForward(CFilterForward& request)
{
    MailAccountPtr account = g_pDefaultMailAccount();
    if (!account || !request.message || request.recipients.empty()) return false;
    // The request carries its own recipients: the item may be gone (a filter that also deletes).
    request.message->ReplaceHeader(kForwardToHeader, request.recipients);
    // Ownership passes to the call here; the request no longer holds the message.
    return account->StartSendMessage(request.message.release(), nullptr, false, true, true);
}

bool SendFilterReply(CElementData* reply)
{
    // The reply may have been removed between posting and running, so null is an expected input
    // and ends in false.
    CEMailData* email = reply ? reply->AsEMail() : nullptr;
    if (!email) return false;
    const std::string to = GetFieldTextByCaption(email, "To", true);
    const std::string subject = GetFieldTextByCaption(email, "Subject", true);
    std::string text = GetFieldTextByCaption(email, "Message", true);
    // Plain messages end their lines with CR alone.
    for (size_t at = 0; (at = text.find('\n', at)) != std::string::npos;) {
        if (at > 0 && text[at - 1] == '\r')
            text.erase(at, 1);
        else
            text[at++] = '\r';
    }
    // A reply without text gets a single line end, so the message body is never empty.
    if (text.empty()) text = "\r";
    // The header marks the message as automatic, so that MayAutoReplyTo, and other mail programs
    // that respect it, will not answer it.
    return BuildPlainMessage(to, subject, text, nullptr, {{"Auto-Submitted", "auto-replied"}});
}

// Builds the reply as an e-mail item under this filter and posts its sending. Nothing is created
// without a default account, without a usable address, or when the address already had this
// filter's reply within the day.
void CEMailFilterData::SendAutoReply(CEMailData& email, const CInternetMessage* message)
{
    if (!g_pDefaultMailAccount()) return;
    std::string address = AddressField(email, "Reply To");
    // The sender is used when the reply field is blank, a field of spaces or tabs included.
    if (TrimAscii(address).empty()) address = AddressField(email, "From");
    address = ParseAddress(address, nullptr, nullptr, true);
    if (address.empty() || !MayAutoReplyTo(email, message, address)) return;
    // The last test before the reply is made, since a granted turn is recorded at once.
    if (!AutoReplyLog().TakeTurn(GetStamp(), address)) return;

    auto* reply = static_cast<CEMailData*>(CreateElementOfType(ET_EMAIL));
    if (!reply) return;
    reply->CreateStandardFields(false);
    // Walks from the end, so removing a child does not shift those still to be visited.
    for (int i = reply->GetChildCount(2) - 1; i >= 0; --i) {
        CElementData* child = reply->GetChild(i, 2);
        if (!child || !child->AsField() || !child->AsDocument()) continue;
        if (UpperCaseText(child->GetCaption()).find("TIME") != std::string::npos)
            reply->RemoveChildAt(i, true);
    }
    SetFieldTextByCaption(reply, "Subject", AutoReplySubject(GetFieldTextByCaption(&email, "Subject", true)));
    SetFieldTextByCaption(reply, "To", address);
    SetFieldTextByCaption(reply, "Message", m_strReplyText);
    AppendChildWithClones(reply);

    // The task holds a reference object instead of the bare pointer, because the item now lies in
    // the filter and could be removed before the task runs.
    auto item = std::make_shared<CElementRef>(reply);
    PostToUiThread([item] { SendFilterReply(item->Get()); });
}

void CEMailFilterData::HourlyCheck(bool forced)
{
    if (m_nNewMessageAction != 1) return;
    if (m_nWaitHours != 0) --m_nHoursLeft;
    bool act = forced;
    if (m_nHoursLeft <= 0) {
        m_nHoursLeft = m_nWaitHours;
        act = true;
    }
    if (!act) return;
    for (int i = 0; i < GetChildCount(2); ++i)
        if (CElementData* child = GetChild(i, 2))
            if (CEMailData* email = child->AsEMail(); email && !email->IsRead()) email->SetTodo(true);
}
