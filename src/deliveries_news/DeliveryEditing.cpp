/*
 * Holds the rules behind editing a delivery, its addresses, encryption password and priority, and
 * the recipients of a group. Address edits end in SetAddressList, which replaces the list and the
 * default index together; CDeliveryAddressList works on a copy and changes the delivery only in
 * ApplyTo. Group recipients live as one text with "; " between the entries. They are read into
 * objects, and adding, removing or replacing one edits that text through the entry the object
 * formats. Most changes mark the element as changed, and some also refresh its selector line.
 */
#include "deliveries_news/DeliveryEditing.h"

#include <algorithm>
#include <cstdio>

#include "deliveries_news/AutoEncryption.h"
#include "deliveries_news/Delivery.h"
#include "deliveries_news/EMailFilter.h"
#include "deliveries_news/GroupDeliveryOps.h"
#include "deliveries_news/MailSorting.h"
#include "elements/ElementsHost.h"
#include "email/MailRules.h"
#include "deliveries_news/StringList.h"
#include "foundation/AppUtil.h"
#include "foundation/UtilText.h"
#include "platform/CodePage.h"

namespace {

std::string Trim(std::string text)
{
    // For two spaces, "a b", a space and a line break, the first kept index is 2 and the last is
    // 4, so 4 - 2 + 1 = 3 characters remain. Text of blanks alone gives an empty string.
    const size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

} // namespace

void CDeliveryData::SetAddressList(const std::vector<std::string>& addresses, int defaultIndex)
{
    const CDeliveryAddressChange noted;
    EnsureAddressList();
    m_addresses->m_strings = addresses;
    // An index outside the new list becomes -1, no default, so the stored index can be used on the
    // list without another check.
    m_defaultAddress = defaultIndex >= 0 && size_t(defaultIndex) < addresses.size() ? defaultIndex : -1;
}

void NoteHeaderEdit(CElementData& item)
{
    item.SetChanged(true, true);
    ElementsHost().selector.Get().RefreshSelectorLine(&item);
}

void TakeDefaultAddressText(CDeliveryData& delivery, const std::string& text)
{
    const std::string address = Trim(text);
    // Empty text without a stored default changes nothing, so an untouched field does not add an
    // empty address.
    if (address.empty() && !delivery.GetStoredDefaultAddress())
        return;
    delivery.SetDefaultAddress(address);
    ElementsHost().selector.Get().RefreshSelectorLine(&delivery);
}

std::string LeaveDefaultAddress(CDeliveryData& delivery, const std::string& text)
{
    const std::string address = Trim(text);
    // Only a default that was emptied needs work on leaving; otherwise the trimmed text is what
    // the field should show.
    if (!address.empty() || !delivery.GetStoredDefaultAddress())
        return address;
    std::vector<std::string> others;
    delivery.GetOtherAddresses(others);
    // The emptied entry is dropped and the first of the others moves up: with the default "a"
    // cleared beside "b" and "c", the list is "b", "c" and "b" is the default. With no others
    // there is no default.
    delivery.SetAddressList(others, others.empty() ? -1 : 0);
    ElementsHost().selector.Get().RefreshSelectorLine(&delivery);
    return delivery.GetDefaultAddress();
}

bool CaptionFromFirstName(CDeliveryData& delivery)
{
    // A caption that is already there is never overwritten.
    if (!delivery.GetCaption().empty())
        return false;
    delivery.SetCaption(delivery.m_firstName);
    return true;
}

bool CaptionFromLastName(CDeliveryData& delivery)
{
    // A caption equal to the first name is taken as filled in by CaptionFromFirstName and may
    // grow: "Ann" becomes "Ann Lee". Any other caption is left alone.
    if (delivery.GetCaption() != delivery.m_firstName)
        return false;
    delivery.SetCaption(delivery.m_firstName + " " + delivery.m_lastName);
    return true;
}

std::string PriorityLabel(int priority)
{
    char text[32];
    // The ampersand marks the access key of the label. The longest int takes 11 characters, so the
    // text always fits into the buffer.
    std::snprintf(text, sizeof text, "&Priority: %i", priority);
    return text;
}

bool ChangeDeliveryPriority(CDeliveryData& delivery, int priority)
{
    if (priority == delivery.m_priority)
        return false;
    delivery.m_priority = priority;
    // The rule is taken out and registered again after the new priority is stored, so that the
    // registration sees the new value.
    UnregisterMailRule(&delivery);
    RegisterMailRule(&delivery);
    delivery.SetChanged(true, true);
    return true;
}

bool ChangeFilterPriority(CEMailFilterData& filter, int priority)
{
    if (priority == filter.m_nPriority)
        return false;
    filter.m_nPriority = priority;
    // The same order as in ChangeDeliveryPriority: store, take out, register.
    UnregisterMailRule(&filter);
    RegisterMailRule(&filter);
    filter.SetChanged(true, true);
    return true;
}

PasswordCheck CheckEncryptionPassword(const std::string& password, const std::string& confirm, std::string& stored)
{
    // Both texts are compared and stored in upper case, so case makes no difference. A length of
    // 21 passes and 22 is too long. The stored password changes only on success, and an empty one
    // passes here; MayKeepEncryption catches that.
    const std::string upper = UpperCaseText(password);
    if (upper != UpperCaseText(confirm))
        return PasswordCheck::Mismatch;
    if (upper.size() >= 22)
        return PasswordCheck::TooLong;
    stored = upper;
    return PasswordCheck::Accepted;
}

const char* PasswordCheckMessage(PasswordCheck check)
{
    switch (check) {
    case PasswordCheck::Mismatch: return "Confirmed password and password do not match.";
    case PasswordCheck::TooLong: return "A password (up to twenty one characters) is required.";
    case PasswordCheck::Accepted: break;
    }
    return "";
}

bool MayKeepEncryption(const CAutoEncryptionSettings& settings)
{
    // Only the password kind depends on a password; settings of any other kind may stay without
    // one.
    return settings.m_kind != CAutoEncryptionSettings::KindPassword || !settings.m_password.empty();
}

CDeliveryAddressList::CDeliveryAddressList(const CDeliveryData& delivery)
{
    if (const std::vector<std::string>* addresses = delivery.GetAddresses())
        m_entries = *addresses;
    // The stored default points into the delivery's own address vector, so its distance from the
    // start is its index: the third address gives 2.
    if (const std::string* stored = delivery.GetStoredDefaultAddress())
        m_default = int(stored - delivery.GetAddresses()->data());
}

std::string CDeliveryAddressList::GetLabel(int index) const
{
    if (index < 0 || size_t(index) >= m_entries.size())
        return {};
    return index == m_default ? m_entries[size_t(index)] + " (default)" : m_entries[size_t(index)];
}

int CDeliveryAddressList::Add(const std::string& text)
{
    const std::string address = Trim(text);
    // Blank text adds nothing and answers -1; otherwise the answer is the index of the new entry.
    // The first address added while there is no default becomes the default.
    if (address.empty())
        return -1;
    m_entries.push_back(address);
    if (m_default < 0)
        m_default = int(m_entries.size()) - 1;
    return int(m_entries.size()) - 1;
}

void CDeliveryAddressList::Edit(int index, const std::string& text)
{
    if (index >= 0 && size_t(index) < m_entries.size())
        m_entries[size_t(index)] = text;
}

void CDeliveryAddressList::Remove(std::vector<int> indexes)
{
    // Sorted and without duplicates, the indexes are removed from the highest down, so each
    // removal leaves the lower ones valid and none is removed twice.
    std::sort(indexes.begin(), indexes.end());
    indexes.erase(std::unique(indexes.begin(), indexes.end()), indexes.end());
    bool defaultRemoved = false;
    for (auto it = indexes.rbegin(); it != indexes.rend(); ++it) {
        const int index = *it;
        if (index < 0 || size_t(index) >= m_entries.size())
            continue;
        m_entries.erase(m_entries.begin() + index);
        // An entry removed before the default moves it down by one: with default 2, removing 3 and
        // 0 leaves it at 1, still the same address. If the default itself goes, the first
        // remaining entry takes over after the loop.
        if (index == m_default)
            defaultRemoved = true;
        else if (index < m_default)
            --m_default;
    }
    if (defaultRemoved)
        m_default = m_entries.empty() ? -1 : 0;
}

void CDeliveryAddressList::SetDefault(int index)
{
    if (index >= 0 && size_t(index) < m_entries.size())
        m_default = index;
}

void CDeliveryAddressList::ApplyTo(CDeliveryData& delivery) const { delivery.SetAddressList(m_entries, m_default); }

std::unique_ptr<CGroupRecipient> CGroupRecipient::Make(const std::string& name, const std::string& address)
{
    // With an address a recipient always results, known or not, and a delivery found by it lends
    // its full name in place of the given one. With a name alone a delivery must be found, else
    // the answer is null.
    auto recipient = std::make_unique<CGroupRecipient>();
    if (!address.empty()) {
        recipient->address = address;
        recipient->delivery = FindDeliveryByAddress(address, false);
        if (recipient->delivery) {
            recipient->name = recipient->delivery->GetFullName();
            recipient->image = 54;
        } else {
            recipient->name = name;
        }
        return recipient;
    }
    if (name.empty())
        return nullptr;
    CDeliveryData* delivery = FindDeliveryByName(name, false, true);
    if (!delivery)
        return nullptr;
    recipient->address = delivery->GetDefaultAddress();
    recipient->name = delivery->GetFullName();
    recipient->delivery = delivery;
    recipient->image = 54;
    return recipient;
}

std::string CGroupRecipient::GetEntry() const
{
    // While the address is still the delivery's default, the entry follows its current name;
    // otherwise the name and address kept here are used. Removing and replacing search the group's
    // text for exactly this string.
    if (delivery && CompareNoCase(delivery->GetDefaultAddress(), address) == 0)
        return FormatRecipientEntry(delivery->GetFullName(), delivery->GetDefaultAddress());
    return FormatRecipientEntry(name, address);
}

std::string CGroupRecipient::GetLabel() const
{
    if (delivery)
        return delivery->GetFullName();
    // A name that only repeats the address is not shown twice.
    if (!name.empty() && CompareNoCase(name, address) != 0)
        return name + " <" + address + ">";
    return address.empty() ? name : address;
}

std::vector<std::unique_ptr<CGroupRecipient>> ReadGroupRecipients(CGroupDeliveryData& group)
{
    std::vector<std::unique_ptr<CGroupRecipient>> recipients;
    // An entry with a name only that matches no delivery gives no recipient and is left out of the
    // list.
    for (const CRecipientEntry& entry : SplitRecipientText(group.GetRecipients(true)))
        if (auto recipient = CGroupRecipient::Make(entry.name, entry.address))
            recipients.push_back(std::move(recipient));
    return recipients;
}

bool AddGroupRecipient(CGroupDeliveryData& group, const CGroupRecipient& recipient)
{
    const std::string entry = recipient.GetEntry();
    // An address the group already has is not added again, whatever name comes with it.
    if (entry.empty() || group.HasRecipient(recipient.address))
        return false;
    if (!group.m_recipients.empty())
        group.m_recipients += "; ";
    group.m_recipients += entry;
    group.SetChanged(true, true);
    return true;
}

bool RemoveGroupRecipient(CGroupDeliveryData& group, const CGroupRecipient& recipient)
{
    const std::string entry = recipient.GetEntry();
    if (entry.empty())
        return false;
    std::string& text = group.m_recipients;
    // The entry is first sought with the separator behind it: in "A; B; C" removing "B" cuts "B; "
    // and leaves "A; C". For "C" only the plain search succeeds, and the separator before it goes
    // too, leaving "A; B". A sole entry leaves an empty text.
    size_t at = text.find(entry + "; ");
    size_t length = entry.size() + 2;
    if (at == std::string::npos) {
        at = text.find(entry);
        length = entry.size();
        // The last entry takes the separator before it along.
        if (at != std::string::npos && at >= 2 && text.compare(at - 2, 2, "; ") == 0) {
            at -= 2;
            length += 2;
        }
    }
    if (at == std::string::npos) {
        TraceOut("group delivery: recipient entry not found\n");
        return false;
    }
    text.erase(at, length);
    group.SetChanged(true, true);
    return true;
}

bool ReplaceGroupRecipient(CGroupDeliveryData& group, const CGroupRecipient& old, const CGroupRecipient& now)
{
    const std::string from = old.GetEntry();
    const std::string to = now.GetEntry();
    std::string& text = group.m_recipients;
    // An empty search text would match at every position, so it is turned away before the loop.
    if (from.empty() || text.empty())
        return false;
    bool replaced = false;
    // All occurrences are replaced. The search goes on behind the inserted text, so a new entry
    // that contains the old one cannot be matched again without end.
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
        replaced = true;
    }
    if (replaced)
        group.SetChanged(true, true);
    return replaced;
}
