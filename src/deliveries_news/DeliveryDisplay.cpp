// How a delivery and a group delivery show in the selector, what the searches see of them, how
// two compare and merge, and how they turn into a plain topic or a delivery.

#include <algorithm>
#include <functional>
#include <memory>
#include <new>
#include <set>

#include "deliveries_news/Delivery.h"
#include "deliveries_news/StringList.h"
#include "elements/ElemTypes.h"
#include "email/EMailData.h"
#include "email/Recipients.h"
#include "foundation/CalDate.h"
#include "foundation/CommandIds.h"
#include "foundation/DateUtil.h"
#include "foundation/DisplayLine.h"
#include "foundation/Messages.h"
#include "mail_protocols/MailCharsets.h"
#include "mail_protocols/MailDates.h"
#include "topics/TopicFilter.h"
#include "topics/Undo.h"

namespace {

constexpr int kDeliveryIcon = 55;
constexpr int kGroupDeliveryIcon = 76;
constexpr int kAutoEncryptionIcon = 31;
// The mode given to GetChildCount and GetChild to walk the shown children. An index found in this
// mode belongs to GetChild in the same mode only.
constexpr int kShown = 2;
// The undo codes tell the two conversions apart in the record that ReplaceWithConverted makes.
constexpr int kToTopicUndo = 8;
constexpr int kToDeliveryUndo = 27;

const char kInsertFailedText[] = "Error inserting a new Topic into the current Topic.\nAborted.";

void DeleteUnrecorded(CElementData* item)
{
    // Used for an element that never got into the tree: the suspender lives until the function
    // ends, so the deletion runs while it is in force.
    CUndoSuspender suspended;
    delete item;
}

CElementData* FindFieldByCaption(CCollectionData* form, const char* caption)
{
    // The first field with the caption wins, null children are passed over, and an element that is
    // no form field is ignored even if its caption matches.
    for (int i = 0; i < form->GetChildCount(); ++i)
        if (CElementData* child = form->GetChildAt(i); child && child->IsFormFieldKind() && child->GetCaption() == caption)
            return child;
    return nullptr;
}

std::string FieldText(CCollectionData* form, const char* caption)
{
    // A missing field and an empty one both read as an empty string; a caller that must tell them
    // apart asks FindFieldByCaption, as DateOf does.
    CElementData* field = FindFieldByCaption(form, caption);
    return field ? GetFieldText(field) : std::string();
}

// The decoded display name of the first address in the e-mail's "From" field.
std::string SenderName(CCollectionData* email)
{
    std::string name;
    ParseAddress(FormatRecipientList(FieldText(email, "From")), &name, nullptr, true);
    // Decoded only after the address was split, so a comma or bracket inside an encoded word plays
    // no part in the parsing.
    DecodeEncodedWords(name, 0);
    return name;
}

std::string SubjectOf(CElementData* child)
{
    // An e-mail keeps its subject in a form field; any other element is named by its caption.
    if (CEMailData* email = child->AsEMail())
        return FieldText(email, "Subject");
    return child->GetCaption();
}

// The e-mail's date: its "Time" field, else its "Sent" field; empty when it has none.
bool DateOf(CEMailData* email, CCalDate& date)
{
    std::string text = FieldText(email, "Time");
    // "Sent" is read only when there is no "Time" field at all. A "Time" field that is there but
    // empty leaves the e-mail without a date.
    if (text.empty() && !FindFieldByCaption(email, "Time"))
        text = FieldText(email, "Sent");
    if (text.empty())
        return false;
    // From here the answer is true: it says that date text was found, and the date is whatever
    // ParseDate makes of it.
    const char* cursor = text.c_str();
    date = ParseDate(cursor);
    return true;
}

void SetLastFilterResult(CElementData* element, bool on)
{
    // The raw setter takes the whole set of flags, so the other ones are read first and handed
    // back unchanged.
    const uint32_t flags = element->GetLayoutFlags();
    element->SetLayoutFlagsRaw(on ? flags | LayoutFlag::LastFilterResult : flags & ~LayoutFlag::LastFilterResult);
}

// Places the converted item just after the old one, which goes, as one undo step of the code.
int ReplaceWithConverted(CCollectionData* parent, CElementData* old, CElementData* made, int undoCode)
{
    // This function takes over the made item: it ends up in the parent (answer 1) or is deleted
    // here (answer 0). If the old item is not among the parent's children, nothing in the tree
    // changes.
    const int index = parent->IndexOf(old, 1);
    if (index < 0) {
        DeleteUnrecorded(made);
        return 0;
    }
    // Inserting behind the old item, not before it, keeps index valid for the old one, and the
    // undo record below needs that index.
    const int inserted = parent->InsertChildWithClones(index + 1, made, false);
    if (inserted == INSERT_TOO_MANY || inserted == INSERT_REFUSED) {
        SafeMessageBox(kInsertFailedText, Msg::IconStop);
        DeleteUnrecorded(made);
        return 0;
    }
    made->SetStamp(old->GetStamp());
    made->SetChanged(true, true);
    // The record is made while the old item still sits at index in its parent. The removal gets
    // true as its second argument only when no record was made, since a record still refers to the
    // old item.
    const bool recorded = CreateUndoRecord(old, parent, index, undoCode, false, nullptr) != nullptr;
    ClearRedoList();
    parent->RemoveChildWithClones(old, !recorded);
    return 1;
}

// The item changed into a plain topic copy of it, to which addParts adds first: 1 when it may not
// change, 0 when the copy cannot be made or placed.
int ReplaceWithTopicCopy(CCollectionData& item, const std::function<void(CCollectionData& topic)>& addParts)
{
    CCollectionData* parent = item.GetParent();
    if (!parent || item.IsReadOnly(true))
        return 1;
    item.CloseView(1);
    // Only the collection part of the item is copied, which is what makes a plain topic of a
    // delivery. Names, addresses and notes kept in the delivery's own fields stay behind unless
    // addParts writes them into the copy.
    auto* topic = new (std::nothrow) CCollectionData(item);
    if (!topic)
        return 0;
    // The parts go in while the topic has not been placed yet, so the parent receives it complete
    // and in one insertion.
    if (addParts)
        addParts(*topic);
    return ReplaceWithConverted(parent, &item, topic, kToTopicUndo);
}

std::vector<std::string> SortedAddresses(CGroupDeliveryData& group)
{
    // The set drops duplicates and sorts the addresses, so the result does not depend on the order
    // of the recipients. ConvertToDelivery relies on this order to choose the default address.
    std::set<std::string> addresses;
    group.CollectRecipientAddresses(addresses);
    std::vector<std::string> sorted;
    for (const std::string& address : addresses)
        if (!address.empty())
            sorted.push_back(address);
    return sorted;
}

} // namespace

// ---- The selector line ------------------------------------------------------------------------

bool CDeliveryData::IsAutomaticallyEncrypted()
{
    // The address list may be null as well as empty; both mean that there is no one to encrypt
    // for.
    const std::vector<std::string>* addresses = GetAddresses();
    return m_encryption.m_kind != CAutoEncryptionSettings::KindNone && addresses && !addresses->empty();
}

void CDeliveryData::AppendKindStatusIcons(std::string& line)
{
    // The icon of the kind comes first, then the encryption icon, then those of the collection.
    // GetIconCount must add exactly as many as are appended here.
    DisplayLine::AppendIcon(line, IsGroup() ? kGroupDeliveryIcon : kDeliveryIcon);
    if (IsAutomaticallyEncrypted())
        DisplayLine::AppendIcon(line, kAutoEncryptionIcon);
    CCollectionData::AppendKindStatusIcons(line);
}

// One icon for the kind and one more with automatic encryption, in step with
// AppendKindStatusIcons.
int CDeliveryData::GetIconCount() { return CCollectionData::GetIconCount() + (IsAutomaticallyEncrypted() ? 2 : 1); }

std::string CDeliveryData::GetIconTip(int icon)
{
    if (icon == kAutoEncryptionIcon)
        return "Automatic encryption: messages inside this Delivery will be automatically encrypted and decrypted";
    return CCollectionData::GetIconTip(icon);
}

bool CDeliveryData::GetSelectorSubject(std::string& subject, bool& subjectFirst)
{
    // Both results are reset first, so every answer of false leaves an empty subject and
    // subjectFirst off.
    subject.clear();
    subjectFirst = false;
    // The subject stands in for e-mails that the selector does not list below the delivery, so an
    // expanded delivery gets none, nor does a selector with more than one column.
    if (IsExpandedInCurrentMode() || GetSelectorColumnCount() > 1)
        return false;
    CEMailData* first = nullptr;
    for (int i = 0; i < GetChildCount() && !first; ++i)
        if (CElementData* child = GetChildAt(i))
            first = child->AsEMail();
    // Only a delivery captioned exactly like the sender of its first e-mail gets a subject. With
    // any other caption, or without an e-mail, the caption stands alone.
    if (!first || GetCaption() != SenderName(first))
        return false;

    // Three cases follow: a grid header among the shown children, a single shown child, or several
    // without a header. With nothing shown the source stays null and the answer is false.
    const int shown = GetChildCount(kShown);
    int header = -1;
    for (int i = 0; i < shown && header < 0; ++i)
        if (CElementData* child = GetChild(i, kShown); child && child->GetTypeCode() == ET_EMAIL_GRID_HEADER)
            header = i;
    CElementData* source = nullptr;
    // Beside the header there must be exactly one other shown child. With the header at 0 the
    // source is child 1, with the header at 1 it is child 0.
    if (header >= 0) {
        if (shown != 2)
            return false;
        source = GetChild(header == 0 ? 1 : header - 1, kShown);
    } else if (shown == 1) {
        // A single child may be of any kind; SubjectOf then gives the caption of one that is no
        // e-mail.
        source = GetChild(0, kShown);
    } else if (shown >= 2) {
        // Every shown e-mail must carry the same date; the first of them gives the subject.
        bool dated = false;
        CCalDate common;
        for (int i = 0; i < shown; ++i) {
            CEMailData* email = GetChild(i, kShown) ? GetChild(i, kShown)->AsEMail() : nullptr;
            // Other elements between the e-mails neither count nor spoil the match. If there is no
            // e-mail among them, the source stays null.
            if (!email)
                continue;
            CCalDate date;
            // One e-mail without a date is enough to give up, as is one whose date differs from
            // the common one.
            if (!DateOf(email, date) || (dated && !(date == common)))
                return false;
            if (!dated)
                source = email;
            common = date;
            dated = true;
        }
    }
    if (!source)
        return false;
    subject = SubjectOf(source);
    CElementData* last = shown > 0 ? GetChild(shown - 1, kShown) : nullptr;
    // The subject goes before the caption when the last shown child is an e-mail, and after it
    // otherwise.
    subjectFirst = last && last->AsEMail();
    return true;
}

std::string CDeliveryData::GetSelectorCaption()
{
    std::string caption = CCollectionData::GetSelectorCaption();
    std::string subject;
    bool subjectFirst = false;
    if (!GetSelectorSubject(subject, subjectFirst))
        return caption;
    // With the caption "Ann" and the subject "Lunch" the line reads "(Lunch) - Ann" when the
    // subject goes first, else "Ann - (Lunch)". Without a caption it is just "(Lunch)".
    const std::string shown = "(" + subject + ")";
    if (caption.empty())
        return shown;
    return subjectFirst ? shown + " - " + caption : caption + " - " + shown;
}

void CDeliveryData::GetCaptionWithPath(std::string& out, int maxLength)
{
    std::string subject;
    bool subjectFirst = false;
    std::string path;
    // The path is asked for with -1, uncut, because the limit applies to the joined text at the
    // end.
    CCollectionData::GetCaptionWithPath(path, -1);
    // The subject always leads here, whatever subjectFirst says.
    if (GetSelectorSubject(subject, subjectFirst))
        out += "(" + subject + ")" + (path.empty() ? std::string() : " - " + path);
    else
        out += path;
    // The limit covers all of out, including what the caller had in it; a negative limit cuts
    // nothing. With an empty out and a limit of 10, "(Lunch) - Ann" becomes "(Lunch) - ".
    if (maxLength >= 0 && int(out.size()) > maxLength)
        out.resize(size_t(maxLength));
}

// ---- Search and view filters ----------------------------------------------------------------------

void CDeliveryData::GetSearchText(std::string& out)
{
    // Replaces what out held. The line breaks keep the end of one field from running into the
    // start of the next, which could otherwise give false matches.
    out = m_title + "\n" + m_firstName + "\n" + m_lastName + "\n";
    if (const std::vector<std::string>* addresses = GetAddresses())
        for (const std::string& address : *addresses)
            out += address + "\n";
    out += m_strSoundFile + "\n" + m_notes + "\n" + m_greetingBefore + "\n" + m_greetingAfter;
}

// Only the spam-filter view has a test of the delivery's own; every other filter is the topic's.
bool CDeliveryData::ApplyOwnViewFilter(int command, bool onlyMarked, bool invert, bool keepMarked, bool& result)
{
    if (command != ID_VIEW_SPAM_FILTERS)
        return CCollectionData::ApplyOwnViewFilter(command, onlyMarked, invert, keepMarked, result);
    // When only marked items are to be filtered, an unmarked delivery is out at once: its children
    // are not even visited.
    if (onlyMarked && !IsFilterMarked()) {
        SetLayoutFlagsRaw(GetLayoutFlags() & ~LayoutFlag::FilterMark);
        result = false;
        return true;
    }
    const bool wasMarked = IsFilterMarked();
    bool childMatched = false;
    // The call must stay to the left of the "||": the other way round, the first match would stop
    // the calls and the remaining children would keep the marks of an earlier filter.
    for (int i = GetChildCount(1) - 1; i >= 0; --i)
        if (CElementData* child = GetChild(i, 1))
            childMatched = ::ApplyViewFilter(child, command, onlyMarked, invert, keepMarked) || childMatched;
    // A delivery marked before stays in the result whatever its own test says. Its children have
    // been filtered by now, but its own flags are left as they were.
    if (keepMarked && wasMarked) {
        result = true;
        return true;
    }
    // Comparing with invert flips the test: action 2 matches with invert off and fails with it on,
    // while action 0 does the opposite.
    const bool own = (m_newMessageAction == 2 || m_newMessageAction == 3) != invert;
    result = own || childMatched;
    SetFilterMark(result);
    if (result) {
        // The delivery opens in the filtered view only for a matching child; if it matched by
        // itself alone, the flag is taken off.
        const uint32_t state = GetDisplayState();
        SetDisplayState(childMatched ? state | DS_EXPANDED_FILTER : state & ~DS_EXPANDED_FILTER);
    }
    // This flag records the delivery's own test, while the filter mark above also counts matches
    // among the children.
    SetLastFilterResult(this, own);
    return true;
}

// ---- Comparing and merging --------------------------------------------------------------------------

// Every address of the other is one of ours, its default matching our default; we may hold more.
bool CDeliveryData::IsSameAs(CElementData* other)
{
    // The comparison has a direction. If ours are "a" and "b" with "a" as default and the other
    // holds only "a" as its default, the answer is true; asked the other way round it is false,
    // since "b" is not found.
    CDeliveryData* delivery = other ? other->AsDelivery() : nullptr;
    if (!delivery || !CCollectionData::IsSameAs(other))
        return false;
    if (m_firstName != delivery->m_firstName || m_lastName != delivery->m_lastName || m_title != delivery->m_title ||
        m_notes != delivery->m_notes || m_greetingBefore != delivery->m_greetingBefore ||
        m_greetingAfter != delivery->m_greetingAfter)
        return false;
    // The exclusive or leaves the bits that differ, and the mask keeps the three that matter; a
    // difference in other flags does not count.
    constexpr uint32_t kCompared = FlagReserved0 | FlagAddressBook | FlagConfirmDelivery;
    if (((m_flags ^ delivery->m_flags) & kCompared) != 0 || m_newMessageAction != delivery->m_newMessageAction ||
        m_priority != delivery->m_priority)
        return false;
    const std::vector<std::string>* mine = GetAddresses();
    const std::vector<std::string>* theirs = delivery->GetAddresses();
    // A missing list equals only another missing list, not an empty one.
    if (!mine || !theirs)
        return !mine && !theirs;
    for (size_t i = 0; i < theirs->size(); ++i) {
        const auto found = std::find(mine->begin(), mine->end(), (*theirs)[i]);
        if (found == mine->end())
            return false;
        // The defaults are matched by address, not by position: "y" may be our second address and
        // their first, as long as it is the default in both or in neither.
        const bool ourDefault = int(found - mine->begin()) == m_defaultAddress;
        const bool theirDefault = int(i) == delivery->m_defaultAddress;
        if (ourDefault != theirDefault)
            return false;
    }
    return true;
}

bool CDeliveryData::MergeFrom(CElementData* other)
{
    // Lives until the function returns, so all changes to the addresses below fall within its
    // lifetime.
    const CDeliveryAddressChange noted;
    CDeliveryData* delivery = other ? other->AsDelivery() : nullptr;
    if (delivery && delivery != this) {
        const std::vector<std::string>* mine = GetAddresses();
        const bool hadNone = !mine || mine->empty();
        // The other's default is taken over only if we had no addresses. Otherwise our default
        // index stays right, because new addresses are added at the end. It is remembered as text
        // because the index must be found anew in our list.
        const std::string remembered = hadNone ? delivery->GetDefaultAddress() : std::string();
        if (const std::vector<std::string>* theirs = delivery->GetAddresses(); theirs && !theirs->empty()) {
            EnsureAddressList();
            // The addresses are added as they are, so one that both deliveries hold appears twice
            // afterwards.
            for (const std::string& address : *theirs)
                m_addresses->m_strings.push_back(address);
        }
        if (hadNone && !remembered.empty()) {
            const auto& list = m_addresses->m_strings;
            m_defaultAddress = int(std::find(list.begin(), list.end(), remembered) - list.begin());
        }
        m_notes += "\r\n" + delivery->m_notes;
        SetChanged(true, true);
    }
    // The collection's merge runs in every case, also for a null or for an element that is no
    // delivery.
    return CCollectionData::MergeFrom(other);
}

bool CDeliveryData::CollectAddressesVisitor(void* list)
{
    CCollectionData::CollectAddressesVisitor(list);
    // The untyped pointer must be a std::set<std::string>, as the cast cannot check it; null is
    // allowed and collects nothing here.
    if (const std::vector<std::string>* addresses = GetAddresses(); addresses && list)
        static_cast<std::set<std::string>*>(list)->insert(addresses->begin(), addresses->end());
    return true;
}

// ---- Removal ---------------------------------------------------------------------------------------------

bool CDeliveryData::DeleteItem(const char* prompt, bool noByDefault)
{
    // One filled secret out of the five is enough to ask. Any answer but OK keeps the delivery,
    // and the collection's own removal with its prompt is reached only after that.
    const CAutoEncryptionSettings& e = m_encryption;
    const bool holdsSecrets = !e.m_password.empty() || !e.m_decryptPassphrase.empty() || !e.m_recipientKeys.empty() ||
                              !e.m_signingKey.empty() || !e.m_signingPassphrase.empty();
    if (holdsSecrets && SafeMessageBox("This Delivery contains password(s) which will be lost if you remove it.\n"
                                       "Do you still wish this Delivery to be removed?",
                                       Msg::OkCancel | Msg::IconQuestion) != Msg::IdOk)
        return false;
    return CCollectionData::DeleteItem(prompt, noByDefault);
}

// ---- Conversions ------------------------------------------------------------------------------------------

int CDeliveryData::ConvertInto(int typeCode, int arg)
{
    if (typeCode == ET_TOPIC)
        return ConvertToTopic();
    return CCollectionData::ConvertInto(typeCode, arg);
}

// No parts are added, so the topic has only what the collection copy carries.
int CDeliveryData::ConvertToTopic() { return ReplaceWithTopicCopy(*this, nullptr); }

// ---- The group delivery -----------------------------------------------------------------------------------

bool CGroupDeliveryData::IsAutomaticallyEncrypted()
{
    // A group is judged by the addresses its recipients give, not by an address list of its own.
    // The kind is tested first, which spares collecting them when encryption is off.
    if (m_encryption.m_kind == CAutoEncryptionSettings::KindNone)
        return false;
    std::set<std::string> addresses;
    CollectRecipientAddresses(addresses);
    return !addresses.empty();
}

// The recipients are searched as the stored text, not as the addresses collected from it.
void CGroupDeliveryData::GetSearchText(std::string& out) { out = GetFullName() + "\n" + m_notes + "\n" + m_recipients; }

bool CGroupDeliveryData::CollectAddressesVisitor(void* list)
{
    CElementData::CollectAddressesVisitor(list);
    if (list)
        CollectRecipientAddresses(*static_cast<std::set<std::string>*>(list));
    return true;
}

bool CGroupDeliveryData::IsSameAs(CElementData* other)
{
    auto* group = dynamic_cast<CGroupDeliveryData*>(other);
    // The recipients are compared as text, so the same people in another order make two groups
    // differ.
    return group && CDeliveryData::IsSameAs(other) && m_recipients == group->m_recipients;
}

bool CGroupDeliveryData::MergeFrom(CElementData* other)
{
    if (other && other != this) {
        std::set<std::string> addresses;
        // Another group gives the addresses of its recipients, a plain delivery those of its list,
        // and any other element none.
        if (auto* group = dynamic_cast<CGroupDeliveryData*>(other))
            group->CollectRecipientAddresses(addresses);
        else if (const std::vector<std::string>* list = other->AsDelivery() ? other->AsDelivery()->GetAddresses() : nullptr)
            addresses.insert(list->begin(), list->end());
        AddAddressSet(addresses, true);
    }
    return CDeliveryData::MergeFrom(other);
}

int CGroupDeliveryData::ConvertInto(int typeCode, int arg)
{
    // Both kinds are caught before the base class sees them: its own topic conversion would leave
    // the recipients out.
    if (typeCode == ET_DELIVERY)
        return ConvertToDelivery();
    if (typeCode == ET_TOPIC)
        return ConvertGroupToTopic();
    return CDeliveryData::ConvertInto(typeCode, arg);
}

int CGroupDeliveryData::ConvertToDelivery()
{
    CCollectionData* parent = GetParent();
    // A group with children is refused, as is one without a parent or one that is read-only;
    // nothing has been made at this point.
    if (!parent || IsReadOnly(true) || GetChildCount() > 0)
        return 0;
    const std::string name = GetFullName();
    auto* delivery = new (std::nothrow) CDeliveryData(name.c_str(), nullptr, (m_flags & FlagAddressBook) != 0);
    if (!delivery)
        return 0;
    // The state is copied first, so that it cannot overwrite the caption, notes and addresses set
    // after it.
    delivery->CopyStateFrom(*this, false, false);
    delivery->SetCaption(GetCaption());
    delivery->m_notes = m_notes;
    std::vector<std::string> addresses = SortedAddresses(*this);
    if (!addresses.empty()) {
        // The first address in sorted order becomes the default and the rest the others: from the
        // recipients "bob" and "ann", "ann" is the default.
        delivery->SetDefaultAddress(addresses.front());
        addresses.erase(addresses.begin());
        delivery->SetOtherAddresses(addresses);
    }
    return ReplaceWithConverted(parent, this, delivery, kToDeliveryUndo);
}

int CGroupDeliveryData::ConvertGroupToTopic()
{
    // The recipients and the notes become topics of the copy.
    return ReplaceWithTopicCopy(*this, [this](CCollectionData& topic) {
        // Keeps the building of the parts out of the undo list, so the conversion stays the one
        // step recorded by ReplaceWithConverted. The group is still alive here, because the parts
        // are added before it is replaced.
        CUndoSuspender suspended;
        auto* recipients = new CCollectionData;
        recipients->SetCaption("Recipients");
        for (const std::string& address : SortedAddresses(*this)) {
            auto* entry = new CCollectionData;
            entry->SetCaption(address);
            recipients->AppendChild(entry);
        }
        topic.InsertChild(0, recipients, false);
        // Inserted at 0 after the recipients, so the notes end up above them; empty notes make no
        // topic.
        if (!m_notes.empty()) {
            auto* notes = new CCollectionData;
            notes->SetCaption("Notes: " + m_notes);
            topic.InsertChild(0, notes, false);
        }
    });
}
