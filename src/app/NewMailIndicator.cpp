#include "app/NewMailIndicator.h"

#include <algorithm>

#include "app/AppHost.h"
#include "app/AppSettings.h"
#include "foundation/AppServices.h"
#include "foundation/FoundationHost.h"
#include "topics/CollData.h"

void CNewMailIndicator::AddNewMail(CElementData* item)
{
    if (!item)
        return;
    std::lock_guard<std::mutex> hold(m_lock);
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
        m_addresses.clear();
        for (const CElementRef& one : m_messages)
            m_addresses.insert(one.Get());
    }
    m_messages.emplace_back(item);
    m_addresses.insert(item);
}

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

void CNewMailIndicator::ShowNewMailIndicator(bool on)
{
    m_shown = on;
    if (!on)
        RemoveNewMail(nullptr);
    AppHost().newMailSigns.Get().ShowNewMailSigns(on);
    FoundationHost().appServices.Get().SetToolbarButtonImage(kGetMailCommand, on ? kNewMailPicture : kGetMailPicture);
}

void CNewMailIndicator::CheckNewMailAlert()
{
    if (m_shown)
        return;
    // Mail filed as read (a delivery or filter that marks it) brings no signs.
    const std::vector<CElementData*> messages = GetNewMessages();
    if (theAppSettings.showNewMailIconForIncomingMail &&
        std::any_of(messages.begin(), messages.end(), [](CElementData* mail) { return mail->HasAttr(Attr::Todo); }))
        ShowNewMailIndicator(true);
    // Each arrival sounds once, read or not, while one of them is still listed.
    int arrivals = 0;
    {
        std::lock_guard<std::mutex> hold(m_lock);
        std::swap(arrivals, m_arrivals);
    }
    if (arrivals > 0 && !messages.empty() && theAppSettings.playEMailSound && !theAppSettings.eMailSound.empty())
        AppHost().newMailSound.Get().PlayEMailSound(theAppSettings.eMailSound);
}

void CNewMailIndicator::OpenNewMail()
{
    const std::vector<CElementData*> messages = GetNewMessages();
    if (!messages.empty())
        AppHost().newMailSigns.Get().MakeCurrent(*messages.back());
}

std::vector<CElementData*> CNewMailIndicator::GetNewMessages() const
{
    std::lock_guard<std::mutex> hold(m_lock);
    std::vector<CElementData*> live;
    for (const CElementRef& listed : m_messages)
        if (CElementData* item = listed.Get())
            live.push_back(item);
    return live;
}
