/*
 * Turns typed recipient text into references to Deliveries and lists the Deliveries an address
 * book can offer. The adapter class hands the address book's questions either to the free
 * functions here or to walks over the mail rules, which build a plain description of each Delivery
 * that passes the filter. InstallAddressBookAnswers registers the adapter and has to run before
 * the host can reach it. The link flag is shared with the import code: taking an item out of the
 * address book clears it, so that the next link rebuilds the mirror database.
 */
#include "deliveries_news/AddressBookAnswers.h"

#include <atomic>
#include <optional>
#include <string_view>

#include "deliveries_news/Delivery.h"
#include "deliveries_news/GroupDeliveryOps.h"
#include "deliveries_news/MailSorting.h"
#include "email/AddressBook.h"
#include "email/MailRules.h"
#include "email/Recipients.h"
#include "foundation/Messages.h"
#include "mail_protocols/MailCharsets.h"
#include "mail_protocols/MailDates.h"
#include "platform/CodePage.h"

namespace {

// Starts false, so the first link rebuilds the mirror. Being atomic, it can be read and set from
// several threads without a data race, but a test followed by a set is still two separate steps.
std::atomic<bool> g_addressBookLinked{false};

std::string Reference(const std::string& shown, const std::string& address)
{
    return BuildRecipientReference(shown, "", address, nullptr);
}

// An "@" after the first character and a "." after it that is not the last character.
bool IsWellFormedAddress(const std::string& address)
{
    const size_t at = address.find('@');
    if (at == std::string::npos || at < 1)
        return false;
    const size_t dot = address.find('.', at + 1);
    return dot != std::string::npos && dot + 1 < address.size();
}

bool IsListed(const CDeliveryData& delivery)
{
    return (delivery.m_flags & CDeliveryData::FlagAddressBook) && !IsInEMailOrRecycleBin(&delivery);
}

// Compares full names without regard to case. The callback returns false once a group is held,
// where the listing walks below return true to go on. The result is a borrowed pointer, null when
// no listed group has the name.
CGroupDeliveryData* FindAddressBookGroup(const std::string& name)
{
    CGroupDeliveryData* found = nullptr;
    ForEachMailRule([&](const CMailRule& rule) {
        auto* group = dynamic_cast<CGroupDeliveryData*>(rule.item);
        if (group && IsListed(*group) && CompareNoCase(group->GetFullName(), name) == 0)
            found = group;
        return !found;
    });
    return found;
}

// Copies the texts but borrows the Delivery through item, so the description must not be used
// after the Delivery is gone. The other addresses and the address-book mark are not filled in
// here; GetAllCorrespondents adds them itself.
CCorrespondent Describe(CDeliveryData& delivery)
{
    CCorrespondent who;
    who.item = &delivery;
    who.group = delivery.IsGroup();
    who.fullName = delivery.GetFullName();
    who.firstName = delivery.m_firstName;
    who.lastName = delivery.m_lastName;
    who.defaultAddress = delivery.GetDefaultAddress();
    return who;
}

class CAddressBookAnswers final : public IAddressBookDeliveries
{
public:
    bool ResolveRecipientList(std::string& text, bool ask) override { return ResolveRecipients(text, ask); }
    std::string ExtractGroupReferences(const std::string& text) override { return ::ExtractGroupReferences(text); }
    std::vector<CCorrespondent> GetAddressBookEntries(bool offerGroups) override
    {
        std::vector<CCorrespondent> entries;
        ForEachMailRule([&](const CMailRule& rule) {
            CDeliveryData* delivery = rule.delivery ? rule.item->AsDelivery() : nullptr;
            if (!delivery || !IsListed(*delivery))
                return true;
            // A group is offered only if the caller wants groups and it has both a name and at
            // least one recipient. The branch returns by itself, so a refused group cannot slip
            // through to the ordinary entries below.
            if (auto* group = dynamic_cast<CGroupDeliveryData*>(delivery)) {
                if (offerGroups && !group->GetFullName().empty() && !group->NormalizeRecipients().empty())
                    entries.push_back(Describe(*group));
                return true;
            }
            entries.push_back(Describe(*delivery));
            return true;
        });
        return entries;
    }
    // Unlike GetAddressBookEntries this takes Deliveries outside the address book too, and groups
    // without further conditions; inAddressBook tells the caller which ones are listed.
    std::vector<CCorrespondent> GetAllCorrespondents() override
    {
        std::vector<CCorrespondent> entries;
        ForEachMailRule([&](const CMailRule& rule) {
            CDeliveryData* delivery = rule.delivery ? rule.item->AsDelivery() : nullptr;
            if (!delivery || IsInEMailOrRecycleBin(delivery))
                return true;
            CCorrespondent who = Describe(*delivery);
            delivery->GetOtherAddresses(who.otherAddresses);
            who.inAddressBook = (delivery->m_flags & CDeliveryData::FlagAddressBook) != 0;
            entries.push_back(std::move(who));
            return true;
        });
        return entries;
    }
    // When nothing matches, found and isDefault keep their old values, so they may be read only
    // after a true result. isDefault is false when the Delivery was found by an address other than
    // its default one.
    bool FindCorrespondent(const std::string& address, CCorrespondent& found, bool& isDefault) override
    {
        CDeliveryData* delivery = FindDeliveryByAddress(address, false);
        if (!delivery)
            return false;
        found = Describe(*delivery);
        isDefault = CompareNoCase(found.defaultAddress, address) == 0;
        return true;
    }
    // The text serves as both name and address. The returned owner holds the only Delivery behind
    // made.item, so made must not outlive it. A failed allocation gives an empty owner and leaves
    // made unchanged.
    CElementOwner NewTemporaryCorrespondent(const std::string& text, CCorrespondent& made) override
    {
        auto* delivery = new (std::nothrow) CDeliveryData(text.c_str(), text.c_str(), false);
        if (!delivery)
            return nullptr;
        made = Describe(*delivery);
        return CElementOwner(delivery);
    }
    void RemoveFromAddressBook(CElementData& item) override
    {
        CDeliveryData* delivery = item.AsDelivery();
        if (!delivery)
            return;
        // Only the flag goes; the Delivery itself stays where it is. The mirror still has its
        // record, which is why the link flag is cleared as well.
        delivery->m_flags &= ~uint32_t(CDeliveryData::FlagAddressBook);
        delivery->SetChanged(false, true);
        ClearAddressBookLinkFlag();
    }
};

} // namespace

// Tries each entry in a fixed order: known address, well-formed address, known name, and last the
// doubtful text. An empty list returns true and leaves text as it was; otherwise text is rewritten
// in full, even when the answer is false.
bool ResolveRecipients(std::string& text, bool ask)
{
    const std::string list = FormatRecipientList(text);
    if (list.empty())
        return true;
    bool answer = true;
    std::string output;
    // The views point into list, which therefore has to stay alive and unchanged during the loop.
    std::string_view rest(list);
    while (!rest.empty()) {
        std::optional<std::string_view> after;
        std::string name;
        const std::string address = ParseAddress(rest, &name, &after, false);
        DecodeEncodedWords(name, 0);
        const std::string cleaned = StripAddressComments(address);
        if (!output.empty())
            output += "; ";
        CDeliveryData* byName = nullptr;
        if (CDeliveryData* delivery = FindDeliveryByAddress(cleaned, true)) {
            const std::string fullName = delivery->GetFullName();
            output += Reference(fullName.empty() ? cleaned : fullName, cleaned);
        } else if (IsWellFormedAddress(cleaned)) {
            output += Reference(name.empty() ? cleaned : name, cleaned);
        } else if ((name.empty() || name == cleaned) && (byName = FindDeliveryByName(cleaned, true, false))) {
            const std::string fullName = byName->GetFullName();
            const std::string defaultAddress = byName->GetDefaultAddress();
            output += Reference(fullName.empty() ? defaultAddress : fullName, defaultAddress);
        } else {
            output += address;
            if (!ask) {
                // OK leaves answer true, so a later doubtful entry asks again. Without ask the
                // loop still goes on, so that the remaining entries are resolved too.
                answer = false;
            } else if (answer) {
                const std::string question = "\"" + cleaned + "\" address could be incorrect.\nClick OK to continue.";
                if (SafeMessageBox(question, Msg::OkCancel | Msg::IconQuestion) != Msg::IdOk)
                    answer = false;
            }
        }
        // A remainder that is absent ends the list. One that did not get shorter would make the
        // loop run forever, so it ends here as well.
        if (!after || after->size() >= rest.size())
            break;
        rest = *after;
    }
    text = output;
    return answer;
}

std::string ExtractGroupReferences(const std::string& text)
{
    std::string groups;
    for (const CRecipientReference& reference : GetRecipientReferences(text)) {
        if (!reference.address.empty())
            continue;
        // Decoding works on a copy for the lookup; the output takes reference.text unchanged, so
        // the reference keeps its original form.
        std::string name = reference.name;
        DecodeEncodedWords(name, 0);
        if (name.empty() || !FindAddressBookGroup(name))
            continue;
        if (!groups.empty())
            groups += "; ";
        groups += reference.text;
    }
    return groups;
}

void ClearAddressBookLinkFlag() { g_addressBookLinked = false; }
bool IsAddressBookLinked() { return g_addressBookLinked; }
void SetAddressBookLinked() { g_addressBookLinked = true; }

void InstallAddressBookAnswers()
{
    // The host receives a plain pointer, so the object is static and outlives this call. Calling
    // again installs the same object.
    static CAddressBookAnswers answers;
    AddressBookHost().deliveries.Install(&answers);
}
