/*
 * Keeps the whole message list and reaches the listed ones through m_lines, which holds indexes
 * into m_list. The constructor chooses them by the options and starts each as a download;
 * SetAction then fixes the user's choice, Advise notes what the rules say, and Accept turns that
 * advice into actions. Advice alone changes no action and no counter until Accept runs.
 */
#include "mail_protocols/EMailChoiceList.h"

#include <cstdio>

#include "platform/CodePage.h"

namespace {

// Relies on the three actions being consecutive values, which also keeps an accepted action inside
// m_counts.
bool IsAction(int action) { return action >= EMailMessageInfo::Skip && action <= EMailMessageInfo::RemoveFromServer; }

} // namespace

int EMailListCommandAction(int command)
{
    switch (command) {
    case kEMailListDownload: return EMailMessageInfo::Download;
    case kEMailListSkip: return EMailMessageInfo::Skip;
    case kEMailListRemove: return EMailMessageInfo::RemoveFromServer;
    default: return -1;
    }
}

int EMailActionImage(int action)
{
    switch (action) {
    case EMailMessageInfo::Download: return 0;
    case EMailMessageInfo::RemoveFromServer: return 2;
    default: return 1;
    }
}

std::string EMailListSizeText(uint32_t size)
{
    char text[32];
    // The shift rounds down: 1023 bytes give "0 K" and 2048 give "2 K".
    std::snprintf(text, sizeof text, "%u K", unsigned(size >> 10));
    return text;
}

bool IsEMailListed(const EMailMessageInfo& info, const CMailReceiveOptions& options)
{
    if (options.showHeaderBeforeDownloading && !options.showHeaderForBigMessages)
        return true;
    if (options.safeMode)
        return true;
    // The size must exceed the limit in whole K. With a limit of 50, 51200 bytes shift to 50 and
    // are left out, while 52224 shift to 51 and are listed.
    return options.showHeaderBeforeDownloading && options.showHeaderForBigMessages &&
           (info.size >> 10) > options.messageSizeToShowTitle;
}

int CompareEMailMessages(const EMailMessageInfo& a, const EMailMessageInfo& b, int column, bool ascending)
{
    int result = 0;
    switch (column) {
    case kEMailSenderColumn: result = CompareNoCase(a.sender, b.sender); break;
    case kEMailSubjectColumn: result = CompareNoCase(a.subject, b.subject); break;
    case kEMailSizeColumn: result = a.size < b.size ? -1 : a.size > b.size ? 1 : 0; break;
    // An unknown column, such as the -1 before the first click, makes all messages equal.
    default: break;
    }
    // Reduced to -1, 0 or 1, so the sign can be turned without overflow.
    result = result < 0 ? -1 : result > 0 ? 1 : 0;
    return ascending ? result : -result;
}

CKorvaneMenu EMailListMenu()
{
    CKorvaneMenu menu;
    menu.AppendItem("Skip", kEMailListSkip, 1553);
    menu.AppendItem("Download", kEMailListDownload, 1552);
    menu.AppendItem("Remove", kEMailListRemove, 1554);
    return menu;
}

CEMailChoiceList::CEMailChoiceList(CEMInfoList list, const CMailReceiveOptions& options) : m_list(std::move(list))
{
    for (size_t i = 0; i < m_list.size(); ++i) {
        // A message left out stays in m_list but enters neither m_lines nor the counters.
        if (!IsEMailListed(m_list[i], options))
            continue;
        m_list[i].action = EMailMessageInfo::Download;
        m_list[i].advice = EMailMessageInfo::NoAdvice;
        ++Counter(EMailMessageInfo::Download);
        m_lines.push_back(i);
    }
}

// Listed messages always hold one of the three actions.
int& CEMailChoiceList::Counter(int action) { return m_counts[IsAction(action) ? action : EMailMessageInfo::Skip]; }

int CEMailChoiceList::Count(int action) const { return IsAction(action) ? m_counts[action] : 0; }

void CEMailChoiceList::SetAction(size_t index, int action)
{
    if (!IsAction(action) || index >= m_list.size())
        return;
    EMailMessageInfo& message = m_list[index];
    // The old action's counter is lowered before the action changes, so for listed messages the
    // three counters still add up to the number of lines.
    --Counter(message.action);
    message.action = action;
    ++Counter(action);
    message.advice = EMailMessageInfo::UserDecided;
}

void CEMailChoiceList::Advise(IEMailListAdvice& advice)
{
    for (size_t index : m_lines) {
        EMailMessageInfo& message = m_list[index];
        if (message.advice == EMailMessageInfo::UserDecided)
            continue;
        const int advised = advice.Advise(message.sender, message.subject);
        // No rule takes it: the advice stays as it was.
        if (advised == EMailMessageInfo::AdviseDownload || advised == EMailMessageInfo::AdviseRemove)
            message.advice = advised;
    }
    m_advised = true;
}

void CEMailChoiceList::Accept()
{
    for (size_t index : m_lines) {
        EMailMessageInfo& message = m_list[index];
        // A line without advice becomes a download here, and only advice to remove leads to
        // removal. Lines the user decided, a skip included, keep their action.
        if (message.advice != EMailMessageInfo::UserDecided) {
            --Counter(message.action);
            message.action = message.advice == EMailMessageInfo::AdviseRemove ? EMailMessageInfo::RemoveFromServer
                                                                              : EMailMessageInfo::Download;
            ++Counter(message.action);
        }
        // Once decided, the line is passed over by a later Advise and keeps its action in a later
        // Accept.
        message.advice = EMailMessageInfo::UserDecided;
    }
}

int CEMailChoiceList::ClickColumn(int column)
{
    // Clicking size, size and sender sorts ascending, descending and ascending, and answers -1, 1
    // and 1.
    const int previous = m_sortColumn;
    if (column == m_sortColumn) {
        m_ascending = !m_ascending;
    } else {
        m_sortColumn = column;
        m_ascending = true;
    }
    return previous;
}

int CEMailChoiceList::CompareLines(size_t a, size_t b) const
{
    // Both values index m_list, not m_lines; one out of range makes the pair equal.
    if (a >= m_list.size() || b >= m_list.size())
        return 0;
    return CompareEMailMessages(m_list[a], m_list[b], m_sortColumn, m_ascending);
}
