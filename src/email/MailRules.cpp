/*
 * Keeps the process-wide list of Deliveries and filters in order of priority and decides which of
 * them takes a received e-mail. Registration and removal take the list's lock exclusively and
 * raise a generation number; readers share the lock. SortIncomingEMail asks the rules host for a
 * matching filter and for the sender's Delivery, may make a new Delivery, and lets the settings
 * and the two priorities choose between them. The host does the actual filing, so the result and
 * the deleted flag must be read together.
 */
#include "email/MailRules.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <shared_mutex>

#include "app/AppSettings.h"
#include "datafiles/FileData.h"
#include "email/EMailData.h"
#include "email/HeaderVisibility.h"
#include "email/Recipients.h"
#include "mail_protocols/MailCharsets.h"
#include "mail_protocols/InternetMessage.h"
#include "mail_protocols/MailDates.h"
#include "platform/CodePage.h"
#include "topics/CollData.h"

namespace {

// Rules change on the user-interface thread and on the receive thread (a new Delivery) while the
// receive thread reads them.
std::shared_mutex& RuleLock()
{
    // Made on first use, like the list below, so an item registered during static initialisation
    // already finds both.
    static std::shared_mutex lock;
    return lock;
}

// Atomic, so it can be read without taking the list's lock.
std::atomic<uint64_t> g_ruleGeneration{0};

std::vector<CMailRule>& RuleList()
{
    static std::vector<CMailRule> list = [] {
        std::vector<CMailRule> rules;
        rules.reserve(10);
        return rules;
    }();
    return list;
}

// Takes no lock itself; the caller must hold the list's lock exclusively.
void EraseRule(std::vector<CMailRule>& list, const CElementData* item)
{
    list.erase(std::remove_if(list.begin(), list.end(), [item](const CMailRule& r) { return r.item == item; }),
               list.end());
}

struct CSender {
    std::string address;
    std::string name;
};

// The name and address come from the e-mail's From field. The raw header is read a second time
// only to find out whether the name survives conversion to the system code page. Without a From
// text both parts stay empty.
CSender ReadSender(CEMailData& email)
{
    CSender sender;
    const std::string from = FormatRecipientList(GetFieldTextByCaption(&email, "From", false));
    if (from.empty()) return sender;
    sender.address = ParseAddress(from, &sender.name, nullptr, true);
    DecodeEncodedWords(sender.name, 0);
    // A name the system code page cannot spell whole would name a Delivery with "?": the
    // address names it then.
    const std::string raw = RawHeaderField(email.GetRawHeader(), "From");
    std::string rawName;
    if (!raw.empty() && !ParseAddress(raw, &rawName, nullptr, true).empty()) {
        bool lossy = false;
        Utf16ToCodePage(DecodeEncodedWordsWide(rawName, 0), CP_ACP, &lossy);
        if (lossy) sender.name.clear();
    }
    return sender;
}

bool LiesInside(const CElementData* item, const CCollectionData* topic)
{
    for (CCollectionData* parent = item->GetParent(); parent; parent = parent->GetParent())
        if (parent == topic) return true;
    return false;
}

CCollectionData* EnclosingFilter(const CElementData* item)
{
    for (CCollectionData* parent = item->GetParent(); parent; parent = parent->GetParent())
        if (parent->AsEMailFilter()) return parent;
    return nullptr;
}

// Answers the filter whatever it did with the e-mail, so callers learn the outcome from deleted
// and from the e-mail's parent.
CCollectionData* Apply(IMailRuleAnswers& rules, CCollectionData* filter, CEMailData& email, CInternetMessage* message,
                       bool& keepMessage, bool& deleted)
{
    rules.ApplyEMailFilter(*filter, email, message, keepMessage, deleted);
    return filter;
}

CCollectionData* FileIntoDelivery(IMailRuleAnswers& rules, CCollectionData* delivery, CEMailData& email,
                                  bool& deleted)
{
    bool handled = false;
    rules.FileEMailIntoDelivery(*delivery, email, handled);
    // A handled e-mail is not in the Delivery: deleted by the rule, or joined into another one.
    if (handled) deleted = true;
    return delivery;
}

// Tells who owns the new Delivery afterwards: its container when Inserted, still the caller when
// Refused, nobody when OnDisk, since the object is gone by then.
enum class Insertion { Inserted, Refused, OnDisk };

// Puts the new Delivery into its container. A refused one stays the caller's; a closed data file
// takes it onto disk and deletes it.
Insertion InsertNewDelivery(CCollectionData* delivery, CCollectionData* container)
{
    if (CFileData* file = container->AsFile(); file && !file->IsLoaded())
        return file->AppendToFile(delivery, false) == 0 ? Insertion::OnDisk : Insertion::Refused;
    container->AppendChildWithClones(delivery);
    return delivery->GetParent() ? Insertion::Inserted : Insertion::Refused;
}

} // namespace

CMailRulesHost& MailRulesHost()
{
    static CMailRulesHost host;
    return host;
}

void RegisterMailRule(CElementData* item)
{
    if (!item) return;
    const bool delivery = item->AsDelivery() != nullptr;
    if (!delivery && !item->AsEMailFilter()) return;
    // The priority is asked for before the lock is taken, so the host's code does not run under
    // it. The entry keeps this value until the item is registered again.
    const CMailRule rule{item, delivery, MailRulesHost().rules.Get().GetRulePriority(*item)};

    std::unique_lock lock(RuleLock());
    std::vector<CMailRule>& list = RuleList();
    // The old entry goes first, so registering again moves the item instead of listing it twice.
    EraseRule(list, item);
    // From the tail towards the head: after the first entry that outranks the new one.
    size_t at = 0;
    // Take Delivery 7, Delivery 5, filter 5, filter 3. A new filter of 5 stops at Delivery 5 and
    // goes in at index 2, before the older filter of 5. A new Delivery of 5 passes its equal,
    // stops at Delivery 7 and goes in at index 1. If nothing outranks the new entry, it becomes
    // the head.
    for (size_t i = list.size(); i-- > 0;) {
        const CMailRule& entry = list[i];
        if (entry.priority > rule.priority || (entry.priority == rule.priority && entry.delivery && !rule.delivery)) {
            at = i + 1;
            break;
        }
    }
    list.insert(list.begin() + static_cast<std::ptrdiff_t>(at), rule);
    ++g_ruleGeneration;
}

// The item is compared by address only and not looked into. The generation rises even when it was
// not in the list.
void UnregisterMailRule(CElementData* item)
{
    std::unique_lock lock(RuleLock());
    EraseRule(RuleList(), item);
    ++g_ruleGeneration;
}

uint64_t GetMailRuleGeneration() { return g_ruleGeneration.load(); }

bool IsMailRuleRegistered(const CElementData* item)
{
    std::shared_lock lock(RuleLock());
    const std::vector<CMailRule>& list = RuleList();
    return std::any_of(list.begin(), list.end(), [item](const CMailRule& r) { return r.item == item; });
}

void ForEachMailRule(const std::function<bool(const CMailRule&)>& visit)
{
    std::shared_lock lock(RuleLock());
    for (const CMailRule& rule : RuleList())
        if (!visit(rule)) return;
}

std::vector<CMailRule> GetMailRules()
{
    // The copy lets a caller change rules while it walks them, which ForEachMailRule forbids. It
    // holds plain pointers and does not keep the items alive.
    std::shared_lock lock(RuleLock());
    return RuleList();
}

bool IsMailRuleListEmpty()
{
    std::shared_lock lock(RuleLock());
    return RuleList().empty();
}

bool IsInEMailOrRecycleBin(const CElementData* item)
{
    for (CCollectionData* parent = item ? item->GetParent() : nullptr; parent; parent = parent->GetParent())
        if (parent->AsEMail() || parent->AsRecycleBin()) return true;
    return false;
}

CCollectionData* SortIncomingEMail(CEMailData* email, CCollectionData* destination, CInternetMessage* message,
                                   bool& keepMessage, bool& deleted)
{
    if (!email) return nullptr;
    // Only the filters' own forwards may name where a message goes.
    if (message) message->RemoveHeader(kForwardToHeader);
    IMailRuleAnswers& rules = MailRulesHost().rules.Get();
    // Runs before the early return below, so returned mail is checked even when there are no
    // rules.
    rules.SortReturnedMail(*email, message);

    const CAppSettings& settings = theAppSettings;
    // With no rule to match and no Delivery to be made, nothing could take the e-mail.
    if (!settings.createNewDeliveries && IsMailRuleListEmpty()) return nullptr;

    CCollectionData* filter = rules.FindMatchingEMailFilter(*email, message);
    if (!settings.sortIntoDeliveries)
        return filter ? Apply(rules, filter, *email, message, keepMessage, deleted) : nullptr;

    const CSender sender = ReadSender(*email);
    // A sender without an address cannot have a Delivery, and none is made for it.
    CCollectionData* delivery = sender.address.empty() ? nullptr : rules.FindDeliveryByAddress(sender.address);

    if (!delivery && !sender.address.empty()) {
        CCollectionData* inside = nullptr; // the filter the new Delivery is made in
        bool create = false;
        if (!filter) {
            if (!settings.createNewDeliveries) return nullptr;
            create = true;
        } else if (settings.createNewDeliveriesInFilter) {
            // Action 3 deletes new messages, so no Delivery is made for an e-mail the filter is
            // about to delete.
            if (rules.GetNewMessageAction(*filter) == 3) return Apply(rules, filter, *email, message, keepMessage, deleted);
            inside = filter;
            create = true;
        }
        if (create) {
            CCollectionData* made = rules.NewDeliveryFor(sender.name, sender.address, inside);
            if (!made) return filter ? Apply(rules, filter, *email, message, keepMessage, deleted) : nullptr;
            made->SetCaption(sender.name.empty() ? sender.address : sender.name);
            // A Delivery made for a filter stays inside it; otherwise the caller's destination
            // comes before the InBox.
            CCollectionData* container = inside ? inside : destination ? destination : GetInBox(nullptr, true);
            const Insertion insertion = container ? InsertNewDelivery(made, container) : Insertion::Refused;
            // After OnDisk the object is already deleted, so only a refused one may be deleted
            // here. In both cases the filter, if there is one, still gets the e-mail.
            if (insertion != Insertion::Inserted) {
                if (insertion == Insertion::Refused) delete made;
                return filter ? Apply(rules, filter, *email, message, keepMessage, deleted) : nullptr;
            }
            // The new Delivery remains in the filter, but the setting leaves this e-mail to the
            // filter itself.
            if (inside && !settings.sortIntoFilterDeliveries)
                return Apply(rules, filter, *email, message, keepMessage, deleted);
            return FileIntoDelivery(rules, made, *email, deleted);
        }
    }

    // Both are null here only for a sender without an address; the other cases without a filter
    // have returned above.
    if (!filter && !delivery) return nullptr;
    if (!filter) {
        // A Delivery inside a filter gives way to that filter, even though the filter did not
        // match the e-mail.
        if (!settings.sortIntoFilterDeliveries)
            if (CCollectionData* enclosing = EnclosingFilter(delivery))
                return Apply(rules, enclosing, *email, message, keepMessage, deleted);
        return FileIntoDelivery(rules, delivery, *email, deleted);
    }
    if (!delivery) return Apply(rules, filter, *email, message, keepMessage, deleted);
    if (!settings.sortIntoFilterDeliveries && LiesInside(delivery, filter))
        return Apply(rules, filter, *email, message, keepMessage, deleted);
    // Asks for the priorities as they are now, not those stored in the list. Only a higher one
    // lets the filter win: filter 6 beats Delivery 5, but at 5 against 5 the Delivery takes the
    // e-mail, matching the order of the list.
    if (rules.GetRulePriority(*filter) > rules.GetRulePriority(*delivery))
        return Apply(rules, filter, *email, message, keepMessage, deleted);
    return FileIntoDelivery(rules, delivery, *email, deleted);
}
