#pragma once
// The choice list of server messages without its window: which messages it lists, the three
// counters, the actions the user sets or an advice gives, the order of a sorted column and the
// right-click menu.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "elements/ContextMenu.h"
#include "mail_protocols/MailReceive.h"

// Commands of the right-click menu and the three action buttons.
enum EMailListCommand { kEMailListDownload = 1493, kEMailListSkip = 1494, kEMailListRemove = 1495 };
// The action of one of those commands; -1 for another.
int EMailListCommandAction(int command);

// The picture of an action in the list: download 0, skip 1, remove 2.
int EMailActionImage(int action);
// The size column: "%d K" with the size in K (bytes shifted right by 10).
std::string EMailListSizeText(uint32_t size);
// Whether the list shows the message; one it leaves out keeps the action the receive gave it.
bool IsEMailListed(const EMailMessageInfo& info, const CMailReceiveOptions& options);

enum EMailListColumn { kEMailSenderColumn = 0, kEMailSizeColumn = 1, kEMailSubjectColumn = 2 };
// Senders and subjects without regard to case, sizes as numbers; descending reverses.
int CompareEMailMessages(const EMailMessageInfo& a, const EMailMessageInfo& b, int column, bool ascending);

// "Skip", "Download" and "Remove" in this order: the entry at the position of an action
// (0 skip, 1 download, 2 remove) is the one of that action.
CKorvaneMenu EMailListMenu();

class CEMailChoiceList
{
public:
    // Lists the messages options let through, each counted as a download with no advice.
    CEMailChoiceList(CEMInfoList list, const CMailReceiveOptions& options);

    const CEMInfoList& Messages() const { return m_list; }
    const EMailMessageInfo& Message(size_t index) const { return m_list.at(index); }
    // The indexes of the listed messages, in list order.
    const std::vector<size_t>& Lines() const { return m_lines; }
    int Count(int action) const;
    // Skip or remove counted: messages stay on the server or go from it unread.
    bool LeavesMessagesOnServer() const { return Count(EMailMessageInfo::Skip) > 0 || Count(EMailMessageInfo::RemoveFromServer) > 0; }

    // The user's action for a listed message; it is decided then.
    void SetAction(size_t index, int action);
    // What the rules advise for each listed message the user did not decide.
    void Advise(IEMailListAdvice& advice);
    bool IsAdvised() const { return m_advised; }
    // Every undecided line takes its advice (removal, else download); all are decided.
    void Accept();

    // A click on a column header: the sorted column again reverses, another sorts ascending.
    // Answers the column sorted before (-1 none).
    int ClickColumn(int column);
    int SortColumn() const { return m_sortColumn; }
    bool SortAscending() const { return m_ascending; }
    // The order of two messages by the sorted column.
    int CompareLines(size_t a, size_t b) const;

private:
    int& Counter(int action);

    CEMInfoList m_list;
    std::vector<size_t> m_lines;
    int m_counts[3] = {0, 0, 0};
    bool m_advised = false;
    int m_sortColumn = -1;
    bool m_ascending = true;
};
