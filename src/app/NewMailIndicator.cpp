#include "app/NewMailIndicator.h"

#include <algorithm>

#include "app/AppHost.h"
#include "app/AppSettings.h"
#include "topics/CollData.h"

void CNewMailIndicator::AddNewMail(CElementData* item)
{
    if (!item)
        return;
    std::lock_guard<std::mutex> hold(m_lock);
    for (const CElementRef& listed : m_messages)
        if (listed.Get() == item)
            return;
    m_messages.emplace_back(item);
}

bool CNewMailIndicator::RemoveNewMail(CElementData* item)
{
    std::lock_guard<std::mutex> hold(m_lock);
    if (!item) {
        m_messages.clear();
        return false;
    }
    const auto found = std::find_if(m_messages.begin(), m_messages.end(),
                                    [item](const CElementRef& listed) { return listed.Get() == item; });
    if (found == m_messages.end())
        return false;
    m_messages.erase(found);
    return true;
}

bool CNewMailIndicator::IsListed(CElementData* item) const
{
    std::lock_guard<std::mutex> hold(m_lock);
    return std::any_of(m_messages.begin(), m_messages.end(),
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
}

void CNewMailIndicator::CheckNewMailAlert()
{
    if (m_shown || !theAppSettings.showNewMailIconForIncomingMail)
        return;
    // Mail filed as read (a delivery or filter that marks it) brings no signs.
    const std::vector<CElementData*> messages = GetNewMessages();
    if (std::any_of(messages.begin(), messages.end(), [](CElementData* mail) { return mail->HasAttr(Attr::Todo); }))
        ShowNewMailIndicator(true);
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
