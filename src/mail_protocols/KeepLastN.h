// Keeping only the newest received messages of the accounts with KeepLastNMails: a worker run
// once after start-up groups the received e-mail items by the account they were addressed to and
// sends the oldest ones beyond each account's LastNMails to the Recycle Bin.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "mail_protocols/MailAccount.h"
#include "platform/Time.h"

// One received e-mail item as the walk offers it; item identifies it to the tree alone.
struct ReceivedMailInfo {
    const void* item = nullptr;
    CTime received;
    // To, Cc and Bcc joined, as an address list.
    std::string recipients;
};

// The tree as the worker sees it; the e-mail folder answers it.
class IKeepLastNMailTree {
public:
    virtual ~IKeepLastNMailTree() = default;
    // MUST (worker thread): offers every received e-mail item that lies in the InBox, in a delivery
    // or in an e-mail filter, depth-first in child order, each topic held by its element lock while
    // its children are examined; stops when offer answers false. False when cut short.
    virtual bool WalkReceivedMail(const std::function<bool(const ReceivedMailInfo&)>& offer) = 0;
    // MUST (worker thread): has the user-interface thread move the items to the Recycle Bin under
    // the data files' save lock, each one that is still live then. It must not wait for that: the
    // close sequence may be waiting for the worker on the user-interface thread.
    virtual void MoveToRecycleBin(const std::vector<const void*>& items) = 0;
};

// The per-account ordered sets of one run.
class CKeepLastNSets {
public:
    explicit CKeepLastNSets(const std::vector<MailAccountPtr>& accounts);

    // Whether any account keeps only its last messages (KeepLastNMails with LastNMails above 0).
    bool HasRule() const { return !m_limits.empty(); }
    // The index of the account of the first address of the list that is the UserAddress of an
    // account with the rule (letter case ignored); -1 when none.
    int AccountFor(const std::string& recipients) const;
    // Adds the item under (received, tie counter); the oldest beyond the account's limit leaves
    // its set for the list of removals.
    void AddReceivedMail(int account, const void* item, CTime received);
    // Offers one item of the walk.
    void Offer(const ReceivedMailInfo& mail);

    const std::vector<const void*>& Removals() const { return m_removals; }

private:
    using Key = std::pair<DWORD, std::uint32_t>;
    std::vector<std::pair<std::string, int>> m_addresses; // (UserAddress, account index) with the rule
    std::map<int, int> m_limits;                            // account index -> LastNMails
    std::map<int, std::map<Key, const void*>> m_sets;
    std::vector<const void*> m_removals;
};

// The worker's thread control. Start: false when it runs already or cannot be made (an assertion
// report). Stop asks it to end between two items and waits until it has.
bool StartKeepLastNWorker(IKeepLastNMailTree& tree);
bool IsKeepLastNWorkerRunning();
void StopKeepLastNWorker();
