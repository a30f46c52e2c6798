/*
 * Keeps a list of newly arrived messages and decides when to light the new-mail signs and play the
 * sound. CheckNewMailAlert sorts the listed messages by the rule of their nearest topic and either
 * lights the signs at once or sets a deadline, which CheckNewMailIdle acts on later. Turning the
 * signs off empties the list and drops the deadline. The list, its address set and the arrival
 * count share one lock, which is released before the signs or the sound are called.
 */
#include "app/NewMailIndicator.h"

#include <algorithm>

#include "app/AppHost.h"
#include "app/AppSettings.h"
#include "foundation/AppServices.h"
#include "foundation/FoundationHost.h"
#include "topics/CollData.h"

// The search climbs from the message's own topic and the first topic with a rule decides, so an
// inner rule overrides an outer one. For a mailing list with showRedIconOnNewDelivery on, a
// timeout of 5 gives Delayed and 0 gives Now. A message with no rule up to the root follows the
// setting for outgoing mail.
ENewMailAlert GetNewMailAlertClass(CElementData& message)
{
    INewMailRules& rules = AppHost().newMailRules.Get();
    for (CCollectionData* topic = message.GetParent(); topic; topic = topic->GetParent()) {
        const INewMailRules::CRule answer = rules.GetNewMailRule(*topic);
        if (answer.rule == INewMailRules::ERule::None)
            continue;
        if (answer.noAlert)
            return ENewMailAlert::None;
        if (answer.rule != INewMailRules::ERule::MailingList)
            return ENewMailAlert::Now;
        if (!theAppSettings.showRedIconOnNewDelivery)
            return ENewMailAlert::None;
        return theAppSettings.redIconTimeoutForNewMail > 0 ? ENewMailAlert::Delayed : ENewMailAlert::Now;
    }
    return theAppSettings.showNewMailIconForOutgoingMail ? ENewMailAlert::Now : ENewMailAlert::None;
}

bool IsNewMailExcludedTopic(CCollectionData& topic)
{
    return topic.GetTypeCode() == ET_RECYCLE_BIN || topic.FindRecycleBinAncestor();
}

namespace {

// Whether the message's first Delivery or filter is a mailing list.
bool IsInMailingList(CElementData& message)
{
    INewMailRules& rules = AppHost().newMailRules.Get();
    for (CCollectionData* topic = message.GetParent(); topic; topic = topic->GetParent())
        if (const INewMailRules::CRule answer = rules.GetNewMailRule(*topic); answer.rule != INewMailRules::ERule::None)
            return answer.rule == INewMailRules::ERule::MailingList;
    return false;
}

} // namespace

void CNewMailIndicator::AddNewMail(CElementData* item)
{
    if (!item)
        return;
    std::lock_guard<std::mutex> hold(m_lock);
    // Counted ahead of the duplicate check, so a message that is listed already still counts as an
    // arrival for the sound.
    ++m_arrivals;
    // Only an address listed before may be listed still (its item may be gone, the address
    // reused): the list is walked for those only, not for every new message of a receive, and
    // the walk forgets the items that are gone.
    if (m_addresses.count(item)) {
        bool listed = false;
        std::erase_if(m_messages, [&](const CElementRef& one) {
            CElementData* live = one.Get();
            listed = listed || live == item;
            return live == nullptr;
        });
        if (listed)
            return;
        // The walk may have dropped dead entries whose addresses are still in the set, so the set
        // is rebuilt from the entries that remain.
        m_addresses.clear();
        for (const CElementRef& one : m_messages)
            m_addresses.insert(one.Get());
    }
    m_messages.emplace_back(item);
    m_addresses.insert(item);
}

// Null empties the list and forgets the arrivals not yet sounded, and answers false; true means
// that this very item was listed and has been taken out.
bool CNewMailIndicator::RemoveNewMail(CElementData* item)
{
    std::lock_guard<std::mutex> hold(m_lock);
    if (!item) {
        m_messages.clear();
        m_addresses.clear();
        m_arrivals = 0;
        return false;
    }
    if (!m_addresses.count(item))
        return false;
    // A known address is not enough, since it may now belong to another item; the listed reference
    // must still lead to this one.
    const auto found = std::find_if(m_messages.begin(), m_messages.end(),
                                    [item](const CElementRef& listed) { return listed.Get() == item; });
    if (found == m_messages.end())
        return false;
    m_messages.erase(found);
    m_addresses.erase(item);
    return true;
}

bool CNewMailIndicator::IsListed(CElementData* item) const
{
    std::lock_guard<std::mutex> hold(m_lock);
    return m_addresses.count(item) && std::any_of(m_messages.begin(), m_messages.end(),
                       [item](const CElementRef& listed) { return listed.Get() == item; });
}

// Topics are walked down to their messages, while an item that is both a collection and an e-mail
// counts as a message. One listed message read turns the signs off, which empties the list:
// reading one of three new messages forgets the other two as well.
void CNewMailIndicator::MarkNewMailRead(CElementData* item)
{
    if (!item)
        return;
    if (CCollectionData* topic = item->AsCollection(); topic && !item->AsEMail()) {
        for (int i = 0; i < topic->GetChildCount(); ++i)
            MarkNewMailRead(topic->GetChildAt(i));
        return;
    }
    if (RemoveNewMail(item))
        ShowNewMailIndicator(false);
}

// Must not be called with m_lock held: turning the signs off goes through RemoveNewMail, which
// takes that lock, and a std::mutex cannot be taken twice by one thread.
void CNewMailIndicator::ShowNewMailIndicator(bool on)
{
    m_shown = on;
    m_deadline = 0;
    if (!on)
        RemoveNewMail(nullptr);
    AppHost().newMailSigns.Get().ShowNewMailSigns(on);
    FoundationHost().appServices.Get().SetToolbarButtonImage(kGetMailCommand, on ? kNewMailPicture : kGetMailPicture);
}

void CNewMailIndicator::CheckNewMailAlert(std::time_t now)
{
    if (m_shown)
        return;
    const std::vector<CElementData*> messages = GetNewMessages();
    bool due = false;
    if (theAppSettings.showNewMailIconForIncomingMail) {
        for (CElementData* mail : messages) {
            CCollectionData* topic = mail->GetParent();
            if (!topic) {
                due = true;
                break;
            }
            if (IsNewMailExcludedTopic(*topic))
                continue;
            const ENewMailAlert alert = GetNewMailAlertClass(*mail);
            if (alert == ENewMailAlert::Now) {
                due = true;
                break;
            }
            // The first delayed message fixes the deadline and later ones do not push it back.
            // With now at 1000 and a timeout of 5 minutes it is 1300.
            if (alert == ENewMailAlert::Delayed && m_deadline == 0)
                m_deadline = now + std::time_t(theAppSettings.redIconTimeoutForNewMail) * 60;
        }
    }
    if (due)
        ShowNewMailIndicator(true);
    // While a deadline is pending, the sound waits with the signs and the arrivals stay counted.
    // If the signs were lit just above, the deadline is 0 again and the sound may play now.
    if (m_deadline != 0 || !theAppSettings.playEMailSound)
        return;
    // A message of a mailing list whose alert is off is not heard; one in an excluded topic never.
    const bool heard = std::any_of(messages.begin(), messages.end(), [](CElementData* mail) {
        CCollectionData* topic = mail->GetParent();
        if (topic && IsNewMailExcludedTopic(*topic))
            return false;
        return theAppSettings.showRedIconOnNewDelivery || !IsInMailingList(*mail);
    });
    if (heard)
        PlaySoundForArrivals();
}

void CNewMailIndicator::CheckNewMailIdle(std::time_t now)
{
    // Runs first so that a message due at once lights the signs without waiting for the deadline
    // of a delayed one.
    CheckNewMailAlert(now);
    if (m_shown || m_deadline == 0 || now < m_deadline)
        return;
    // The waiting mail may have gone (deleted, or moved away) in the meantime.
    const std::vector<CElementData*> messages = GetNewMessages();
    const bool waiting = std::any_of(messages.begin(), messages.end(), [](CElementData* mail) {
        CCollectionData* topic = mail->GetParent();
        return !topic || (!IsNewMailExcludedTopic(*topic) && GetNewMailAlertClass(*mail) != ENewMailAlert::None);
    });
    if (!waiting || !theAppSettings.showNewMailIconForIncomingMail) {
        // With the deadline cleared, a later mailing list message can start a wait of its own.
        m_deadline = 0;
        return;
    }
    ShowNewMailIndicator(true);
    if (theAppSettings.playEMailSound)
        PlaySoundForArrivals();
}

void CNewMailIndicator::PlaySoundForArrivals()
{
    // Each arrival sounds once, while one of them is still listed.
    int arrivals = 0;
    {
        std::lock_guard<std::mutex> hold(m_lock);
        // Taking the count and zeroing it under one lock keeps an arrival added meanwhile for the
        // next sound. The count is used up even when no sound is set.
        std::swap(arrivals, m_arrivals);
    }
    if (arrivals > 0 && !theAppSettings.eMailSound.empty())
        AppHost().newMailSound.Get().PlayEMailSound(theAppSettings.eMailSound);
}

void CNewMailIndicator::OpenNewMail()
{
    const std::vector<CElementData*> messages = GetNewMessages();
    // New entries are appended, so the last one is the message listed most recently.
    if (!messages.empty())
        AppHost().newMailSigns.Get().MakeCurrent(*messages.back());
}

// Answers a snapshot in listing order without the items that are gone. The lock is free again on
// return, so callers can go on to methods that take it.
std::vector<CElementData*> CNewMailIndicator::GetNewMessages() const
{
    std::lock_guard<std::mutex> hold(m_lock);
    std::vector<CElementData*> live;
    for (const CElementRef& listed : m_messages)
        if (CElementData* item = listed.Get())
            live.push_back(item);
    return live;
}
