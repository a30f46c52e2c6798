#pragma once
// The special messages: every text shown as a popup warning is kept in one program-wide list
// until the user opens it; status-bar pane 11 tells whether it holds new entries. The notice
// queue lets at most one notice start on each tick of the main window's housekeeping timer.

#include <ctime>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "foundation/Messages.h"

// The system icons of the notice kinds.
enum NoticeIcon : int { kIconHand = 32513, kIconExclamation = 32515, kIconAsterisk = 32516 };
int NoticeIconId(NoticeKind kind);

constexpr int kSpecialMessagesPane = 11;
constexpr int kSpecialPaneNew = 32;
constexpr int kSpecialPaneNone = 33;
extern const char kSpecialPaneNewTip[];
extern const char kSpecialPaneNoneTip[];

struct CWarningInfo
{
    std::string text;
    int icon = kIconExclamation;
    bool operator==(const CWarningInfo&) const = default;
};
using CWarningInfoList = std::vector<CWarningInfo>;

// Appends the text unless checkDuplicate is set and the list holds it already (false then);
// either way pane 11 turns to its new-messages state.
bool AddSpecialMessage(const std::string& text, int icon, bool checkDuplicate);
const CWarningInfoList& GetSpecialMessages();
// The list as it was, emptied, with pane 11 back to no new messages.
CWarningInfoList TakeSpecialMessages();

// The notices waiting for their turn, first in first out.
class CPopupWarningQueue
{
public:
    struct Notice
    {
        std::string text;
        NoticeKind kind = NoticeKind::Warning;
    };
    using ShowFunction = std::function<void(const Notice&)>;

    void Add(const std::string& text, NoticeKind kind) { m_waiting.push_back({text, kind}); }
    // One housekeeping tick at the main window's time now (seconds): the next notice starts
    // when now is later than the last start; the first tick only starts the count.
    void OnTimer(std::time_t now, const ShowFunction& show);
    // Takes the first notice; a text already in the special messages is dropped unseen.
    void ShowNext(const ShowFunction& show);
    void Clear() { m_waiting.clear(); }
    size_t GetCount() const { return m_waiting.size(); }

private:
    std::deque<Notice> m_waiting;
    std::time_t m_lastShown = 0;
    bool m_started = false;
};
