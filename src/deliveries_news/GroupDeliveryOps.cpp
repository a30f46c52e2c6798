/*
 * Keeps the recipients of a group delivery, which live as one text of entries in m_recipients, and
 * hands them to e-mails and the address book. SplitRecipientText turns the text into name and
 * address pairs whenever it is needed, and FormatRecipientEntry and JoinEntries build it up again,
 * so no parsed list has to be kept in step. NormalizeRecipients brings the entries in line with
 * the deliveries found among the mail rules, and several operations store its result before they
 * go on. Undeliverable recipients are removed by comparing the list with the children of a topic
 * and asking the user.
 */
#include "deliveries_news/GroupDeliveryOps.h"

#include <optional>
#include <string_view>

#include "deliveries_news/AddressBookAnswers.h"
#include "deliveries_news/Delivery.h"
#include "app/CloneRegistry.h"
#include "deliveries_news/MailSorting.h"
#include "deliveries_news/UndeliverableSorter.h"
#include "elements/ElementModel.h"
#include "elements/ElemTypes.h"
#include "email/AddressBook.h"
#include "email/MailRules.h"
#include "email/Recipients.h"
#include "forms/FieldData.h"
#include "forms/FormData.h"
#include "foundation/AppUtil.h"
#include "foundation/Messages.h"
#include "mail_protocols/MailCharsets.h"
#include "mail_protocols/MailDates.h"
#include "platform/CodePage.h"

namespace {

std::string MakeLink(const std::string& shown, const std::string& address)
{
    return BuildRecipientReference(shown, "", address, nullptr);
}

std::string JoinEntries(const std::vector<std::string>& entries)
{
    std::string text;
    for (const std::string& entry : entries) {
        if (!text.empty())
            text += "; ";
        text += entry;
    }
    return text;
}

bool IsRecipientsTopicCaption(const std::string& caption)
{
    for (const char* name : {"To", "Cc", "Bcc", "Errors", "Done"})
        if (caption == name)
            return true;
    return false;
}

} // namespace

// An entry may have a name and no address, so callers must expect an empty address; entries with
// neither are dropped. The views in rest point into list, which therefore has to live as long as
// the loop.
std::vector<CRecipientEntry> SplitRecipientText(const std::string& text)
{
    std::vector<CRecipientEntry> entries;
    const std::string list = FormatRecipientList(text);
    std::string_view rest(list);
    while (!rest.empty()) {
        std::optional<std::string_view> after;
        CRecipientEntry entry;
        entry.address = ParseAddress(rest, &entry.name, &after, true);
        DecodeEncodedWords(entry.name, 0);
        if (!entry.address.empty() || !entry.name.empty())
            entries.push_back(std::move(entry));
        // A remainder that is not shorter than before would loop forever, so it ends the split.
        if (!after || after->size() >= rest.size())
            break;
        rest = *after;
    }
    return entries;
}

// A nameless address is shown as its own link text; without an "@" it stays plain text.
std::string FormatRecipientEntry(const std::string& name, const std::string& address)
{
    if (!name.empty())
        return MakeLink(name, address);
    if (address.find('@') == std::string::npos)
        return address;
    return MakeLink(address, address);
}

// An exact search takes the match with the highest priority, the first one on a tie: of 3, 5 and 5
// it returns the second. Otherwise the name may be part of the full name, but must fit one
// delivery only; a second hit makes the result null. Clones after the first of their group are
// passed over, so copies do not make a name ambiguous.
CDeliveryData* FindDeliveryByName(const std::string& name, bool addressBookOnly, bool exact)
{
    const std::string wanted = UpperCaseText(name);
    CDeliveryData* found = nullptr;
    bool ambiguous = false;
    ForEachMailRule([&](const CMailRule& rule) {
        CElementData* item = rule.item;
        if (!rule.delivery || item->GetTypeCode() != ET_DELIVERY || IsInEMailOrRecycleBin(item) || !item->GetParent() ||
            !IsFirstOfCloneGroup(item))
            return true;
        CDeliveryData* delivery = item->AsDelivery();
        if (addressBookOnly && !(delivery->m_flags & CDeliveryData::FlagAddressBook))
            return true;
        const std::string fullName = UpperCaseText(delivery->GetFullName());
        if (exact) {
            if (fullName == wanted && (!found || delivery->m_priority > found->m_priority))
                found = delivery;
            return true;
        }
        if (fullName.find(wanted) == std::string::npos)
            return true;
        if (found) {
            ambiguous = true;
            return false;
        }
        found = delivery;
        return true;
    });
    return ambiguous ? nullptr : found;
}

// ---- The recipients of a group delivery -------------------------------------------------------

bool CGroupDeliveryData::FindRecipient(const std::string& address, std::string* name)
{
    // Entries with only a name have an empty address, which an empty search would match.
    if (address.empty())
        return false;
    for (const CRecipientEntry& entry : SplitRecipientText(m_recipients))
        if (CompareNoCase(entry.address, address) == 0) {
            if (name)
                *name = entry.name;
            return true;
        }
    return false;
}

bool CGroupDeliveryData::HasRecipient(const std::string& address) { return FindRecipient(address, nullptr); }

// Does nothing while a delivery is still found under the old address. The old entry is rebuilt
// with FormatRecipientEntry and searched as text, so m_recipients must hold it in exactly that
// form; if not, the list stays as it is and the result is false.
bool CGroupDeliveryData::UpdateRecipient(const std::string& oldAddress, const std::string& newName,
                                         const std::string& newAddress)
{
    if (FindDeliveryByAddress(oldAddress, false))
        return false;
    std::string oldName;
    if (!FindRecipient(oldAddress, &oldName))
        return false;
    const std::string oldEntry = FormatRecipientEntry(oldName, oldAddress);
    const std::string newEntry = FormatRecipientEntry(newName, newAddress);
    size_t at = m_recipients.find(oldEntry);
    if (at == std::string::npos) {
        ASSERT_FAILED();
        return false;
    }
    // The search goes on behind the inserted entry, so a new entry that contains the old one is
    // not replaced again and again.
    for (; at != std::string::npos; at = m_recipients.find(oldEntry, at + newEntry.size()))
        m_recipients.replace(at, oldEntry.size(), newEntry);
    return true;
}

// The address decides first, and the exact name only when no delivery has the address. A delivery
// found replaces the entry with its current full name and default address; other entries are only
// reformatted. The result is returned, not stored.
std::string CGroupDeliveryData::NormalizeRecipients()
{
    std::vector<std::string> entries;
    for (const CRecipientEntry& entry : SplitRecipientText(m_recipients)) {
        CDeliveryData* delivery = FindDeliveryByAddress(entry.address, false);
        if (!delivery && !entry.name.empty())
            delivery = FindDeliveryByName(entry.name, false, true);
        if (delivery)
            entries.push_back(MakeLink(delivery->GetFullName(), delivery->GetDefaultAddress()));
        else
            entries.push_back(FormatRecipientEntry(entry.name, entry.address));
    }
    return JoinEntries(entries);
}

// Normalizing also replaces the stored list, without a call to SetChanged.
std::string CGroupDeliveryData::GetRecipients(bool normalize)
{
    if (normalize)
        m_recipients = NormalizeRecipients();
    return m_recipients;
}

// The caller takes over the new topic, which has one child per entry; null means that the group
// has no recipients.
CCollectionData* CGroupDeliveryData::BuildRecipientsTopic()
{
    m_recipients = NormalizeRecipients();
    const std::vector<CRecipientEntry> entries = SplitRecipientText(m_recipients);
    if (entries.empty())
        return nullptr;
    auto* topic = new CCollectionData;
    topic->SetCaption(GetFullName());
    for (const CRecipientEntry& entry : entries) {
        auto* child = new CCollectionData;
        child->SetCaption(entry.address);
        topic->InsertChild(0, child, false);
    }
    return topic;
}

// With m_sendToAll the whole list becomes the text of the "To" field, which is created if the
// e-mail is a form without one. Otherwise the old recipient topics are removed and a "To" topic is
// added, holding a topic named after the group with the addresses below it.
void CGroupDeliveryData::FillGroupAddressFields(CCollectionData* email)
{
    if (!email)
        return;
    if (m_sendToAll) {
        m_recipients = NormalizeRecipients();
        CElementData* to = email->FindChildByCaption("To", 0, 1, true);
        if (!to || !to->IsFormFieldKind()) {
            CFormData* form = email->AsForm();
            if (!form)
                return;
            auto* field = new CStringField;
            if (field->InsertIntoForm(form, "To", 70, 2, -2) < 0) {
                // The form did not take the field, so it is still owned here.
                delete field;
                return;
            }
            to = field;
        }
        if (CDocData* document = to->AsDocument())
            document->SetText(m_recipients, false);
        return;
    }
    // Backwards, so that a removal does not shift the children still to be visited.
    for (int i = email->GetChildCount() - 1; i >= 0; --i)
        if (CElementData* child = email->GetChildAt(i); child && IsRecipientsTopicCaption(child->GetCaption()))
            email->RemoveChild(child, true);
    CCollectionData* recipients = BuildRecipientsTopic();
    if (!recipients)
        return;
    auto* to = new CCollectionData;
    to->SetCaption("To");
    email->InsertChild(0, to, false);
    to->InsertChild(0, recipients, false);
}

// HasRecipient reads the list as it grows, so with skipPresent two addresses in the set that
// differ only in case are added once.
void CGroupDeliveryData::AddAddressSet(const std::set<std::string>& addresses, bool skipPresent)
{
    for (const std::string& address : addresses) {
        if (address.empty() || (skipPresent && HasRecipient(address)))
            continue;
        if (!m_recipients.empty())
            m_recipients += "; ";
        m_recipients += MakeLink(address, address);
    }
}

// Adds to what the set already holds and leaves m_recipients unchanged.
void CGroupDeliveryData::CollectRecipientAddresses(std::set<std::string>& addresses)
{
    for (const CRecipientEntry& entry : SplitRecipientText(NormalizeRecipients()))
        if (!entry.address.empty())
            addresses.insert(entry.address);
}

// An entry is dropped when its address is the caption of a child of the topic. Use kept only when
// the result is true: without a topic it is empty, which would wipe the list. If all entries are
// dropped, kept is empty as well, but then the result is true.
bool CGroupDeliveryData::FindUndeliverableRecipients(CCollectionData* undeliverable, std::vector<std::string>& dropped,
                                                     std::string& kept)
{
    dropped.clear();
    kept.clear();
    if (!undeliverable)
        return false;
    std::vector<std::string> entries;
    for (const CRecipientEntry& entry : SplitRecipientText(m_recipients)) {
        if (undeliverable->FindChildByCaption(entry.address, 0, 1, true))
            dropped.push_back(entry.address);
        else
            entries.push_back(MakeLink(entry.name, entry.address));
    }
    kept = JoinEntries(entries);
    return !dropped.empty() && CompareNoCase(kept, m_recipients) != 0;
}

// ---- Removing undeliverable recipients --------------------------------------------------------------

CCollectionData* FindUndeliverableTopic()
{
    // Without an inbox the topic is looked for under the root file. A null result is fine for
    // FindUndeliverableRecipients, which then reports nothing to drop.
    CCollectionData* home = CCollectionData::g_pInBox;
    if (!home) {
        CElementData* root = CElementModel::GetRootFile();
        home = root ? root->AsCollection() : nullptr;
    }
    if (!home)
        return nullptr;
    CElementData* found = home->FindChildByCaption(kUndeliverableTopicCaption, 0, 1, true);
    return found ? found->AsCollection() : nullptr;
}

std::string UndeliverableQuestion(CGroupDeliveryData& group, const std::vector<std::string>& dropped)
{
    std::string text = "Remove these undeliverable addresses from the mailing list " + group.GetFullName() + "?\n";
    for (const std::string& address : dropped)
        text += "\n" + address;
    return text;
}

// The list is normalized first, so that the default addresses of known deliveries are checked;
// this stays in place even if the user declines.
bool RemoveUndeliverableRecipients(CGroupDeliveryData& group)
{
    group.m_recipients = group.NormalizeRecipients();
    if (group.m_recipients.empty())
        return false;
    std::vector<std::string> dropped;
    std::string kept;
    if (!group.FindUndeliverableRecipients(FindUndeliverableTopic(), dropped, kept))
        return false;
    if (!AskYesNo(UndeliverableQuestion(group, dropped), Msg::IdiQuestion, true))
        return false;
    group.SetChanged(true, true);
    group.m_recipients = kept;
    CCollectionData* parent = group.GetParent();
    // Rebuilt only after m_recipients is set, so that the new view is made from the shortened
    // list.
    if (parent && group.HasView()) {
        group.CloseView(1);
        if (parent->GetView())
            group.CreateView();
    }
    return true;
}

bool ChooseGroupMembers(CGroupDeliveryData& group)
{
    CAddressBookBase* book = GetAddressBook();
    if (!book)
        return false;
    std::string text = group.GetRecipients(true);
    // The group neither offers itself nor any other group as a member while the user chooses.
    const uint32_t listed = group.m_flags & CDeliveryData::FlagAddressBook;
    group.m_flags &= ~uint32_t(CDeliveryData::FlagAddressBook);
    const bool offered = OfferGroupDeliveries;
    OfferGroupDeliveries = false;
    const int32_t result = book->Address("Choose Recipients ...", text, nullptr, nullptr);
    // Both settings are restored before the result is tested, so that cancelling leaves them as
    // they were. Only the saved bit is put back, which preserves changes made to other flags
    // meanwhile.
    OfferGroupDeliveries = offered;
    group.m_flags |= listed;
    if (result != AbResult::Ok)
        return false;
    group.m_recipients = text;
    group.SetChanged(true, true);
    ClearAddressBookLinkFlag();
    return true;
}
