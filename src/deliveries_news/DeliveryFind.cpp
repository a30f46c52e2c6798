// Find Next over the texts that the windows of deliveries, group deliveries and e-mail filters
// show, by the controls of their view dialogs.

#include "deliveries_news/Delivery.h"
#include "deliveries_news/EMailFilter.h"

namespace {

// The ids pair each text with the dialog control that shows it, so they must equal the ids the
// dialogs use. kFirstName, kSoundFile and kNotes serve more than one kind of item.
enum Control : uint32_t {
    kTitle = 1548, kFirstName = 1223, kLastName = 1002, kDefaultAddress = 1242, kAddressList = 1243,
    kSoundFile = 1005, kNotes = 1233, kGreetings = 1549, kGroupRecipients = 476,
    kCondition = 343, kReplyText = 1129, kForwardTo = 1130,
};

} // namespace

bool CDeliveryData::GetFindNextFields(CFindNextInfo& fields)
{
    fields.push_back({m_title, kTitle, true});
    fields.push_back({m_firstName, kFirstName, true});
    fields.push_back({m_lastName, kLastName, true});
    fields.push_back({GetDefaultAddress(), kDefaultAddress, true});
    // A null list adds nothing. The default address, already entered under its own control, comes
    // a second time here when the list holds it.
    if (const std::vector<std::string>* addresses = GetAddresses())
        for (const std::string& address : *addresses)
            fields.push_back({address, kAddressList, false});
    fields.push_back({m_strSoundFile, kSoundFile, true});
    fields.push_back({m_notes, kNotes, true});
    // The two greetings name one control but stay separate entries, so neither text is joined to
    // the other.
    fields.push_back({m_greetingBefore, kGreetings, false});
    fields.push_back({m_greetingAfter, kGreetings, false});
    return true;
}

bool CGroupDeliveryData::GetFindNextFields(CFindNextInfo& fields)
{
    // A group enters its caption under the first-name control, and its recipients as one whole
    // text rather than address by address.
    fields.push_back({GetCaption(), kFirstName, true});
    fields.push_back({m_recipients, kGroupRecipients, false});
    fields.push_back({m_notes, kNotes, true});
    return true;
}

bool CDeliveryData::FindNextInText(CSearchKey& key)
{
    return FindNextInFields(*this, [this](CFindNextInfo& fields) { return GetFindNextFields(fields); }, key);
}

bool CEMailFilterData::GetFindNextFields(CFindNextInfo& fields)
{
    // These are the same four texts that GetSearchText joins; a text added to one belongs in the
    // other too, or a search would find an item without a place to show.
    fields.push_back({m_strCondition, kCondition, true});
    fields.push_back({m_strReplyText, kReplyText, true});
    fields.push_back({m_strForwardTo, kForwardTo, false});
    fields.push_back({m_strSoundFile, kSoundFile, true});
    return true;
}

bool CEMailFilterData::FindNextInText(CSearchKey& key)
{
    return FindNextInFields(*this, [this](CFindNextInfo& fields) { return GetFindNextFields(fields); }, key);
}
