/*
 * Collects warning texts in one program-wide list and has the status bar's message pane show
 * whether new ones wait. CPopupWarningQueue holds notices back and passes them on from the timer
 * tick; a notice reaches the popup only after AddSpecialMessage has accepted its text as new.
 * TakeSpecialMessages hands the whole list over and resets the pane.
 */
#include "foundation/SpecialMessages.h"

#include <algorithm>

#include "foundation/FoundationHost.h"

const char kSpecialPaneNewTip[] = "There are new special messages. Click this icon to view.";
const char kSpecialPaneNoneTip[] = "No new special messages.";

namespace {

CWarningInfoList& SpecialList()
{
    static CWarningInfoList list;
    return list;
}

void SetSpecialPane(int value, const char* tip)
{
    IMainStatusBar& bar = FoundationHost().statusBar.Get();
    bar.SetPaneImage(kSpecialMessagesPane, value);
    bar.SetPaneTip(kSpecialMessagesPane, tip);
}

} // namespace

int NoticeIconId(NoticeKind kind)
{
    switch (kind) {
    case NoticeKind::Error: return kIconHand;
    case NoticeKind::Information: return kIconAsterisk;
    default: return kIconExclamation;
    }
}

bool AddSpecialMessage(const std::string& text, int icon, bool checkDuplicate)
{
    CWarningInfoList& list = SpecialList();
    bool added = false;
    // Only the text is compared, so the same text with another icon counts as a duplicate.
    if (!checkDuplicate || std::none_of(list.begin(), list.end(), [&](const CWarningInfo& entry) { return entry.text == text; })) {
        list.push_back({text, icon});
        added = true;
    }
    SetSpecialPane(kSpecialPaneNew, kSpecialPaneNewTip);
    return added;
}

const CWarningInfoList& GetSpecialMessages() { return SpecialList(); }

CWarningInfoList TakeSpecialMessages()
{
    CWarningInfoList taken;
    taken.swap(SpecialList());
    SetSpecialPane(kSpecialPaneNone, kSpecialPaneNoneTip);
    return taken;
}

void CPopupWarningQueue::OnTimer(std::time_t now, const ShowFunction& show)
{
    if (!m_started) {
        m_started = true;
        m_lastShown = now;
    }
    if (now > m_lastShown) {
        ShowNext(show);
        m_lastShown = now;
    }
}

void CPopupWarningQueue::ShowNext(const ShowFunction& show)
{
    if (m_waiting.empty())
        return;
    Notice notice = std::move(m_waiting.front());
    m_waiting.pop_front();
    // The text is stored before the popup starts. With an empty show function the notice is still
    // used up and stays readable in the list.
    if (AddSpecialMessage(notice.text, NoticeIconId(notice.kind), true) && show)
        show(notice);
}
