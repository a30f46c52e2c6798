/*
 * Finds the received mail that exceeds each account's "keep last N" limit and moves it to the
 * recycle bin on a background thread. The worker offers every walked mail to CKeepLastNSets, which
 * assigns it to an account and collects the surplus items. They are moved only after a complete
 * walk, so the tree is not changed by this code while it is being walked. One mutex guards the
 * single worker that the start, query and stop functions share.
 */
#include "mail_protocols/KeepLastN.h"

#include <memory>
#include <mutex>
#include <optional>
#include <string_view>

#include "foundation/AppUtil.h"
#include "foundation/Threads.h"
#include "mail_protocols/MailDates.h"
#include "platform/CodePage.h"

CKeepLastNSets::CKeepLastNSets(const std::vector<MailAccountPtr>& accounts)
{
    for (std::size_t i = 0; i < accounts.size(); ++i) {
        const CMailAccount& account = *accounts[i];
        // A limit below 1 counts as no rule, so every stored limit is positive and its later cast
        // to an unsigned size is sound.
        if (!account.m_nKeepLastNMails || account.m_nLastNMails < 1) continue;
        const int index = static_cast<int>(i);
        m_limits[index] = account.m_nLastNMails;
        m_addresses.emplace_back(account.m_strUserAddress, index);
    }
}

int CKeepLastNSets::AccountFor(const std::string& recipients) const
{
    std::optional<std::string_view> rest = std::string_view(recipients);
    while (rest && !rest->empty()) {
        const std::string_view list = *rest;
        const std::string address = ParseAddress(list, nullptr, &rest, true);
        if (!address.empty()) {
            // The first recipient that matches decides, and of two accounts with the same address
            // the earlier one wins.
            for (const auto& [userAddress, index] : m_addresses)
                if (CompareNoCase(userAddress, address) == 0) return index;
        }
        if (rest && rest->size() >= list.size()) break; // no progress: a damaged list
    }
    return -1;
}

void CKeepLastNSets::AddReceivedMail(int account, const void* item, CTime received)
{
    const auto limit = m_limits.find(account);
    if (limit == m_limits.end()) return;
    std::map<Key, const void*>& set = m_sets[account];
    // Mails of the same second get the counters 0, 1 and so on, so none overwrites another. With
    // limit 2 and times 10, 20, 20 the keys are (10,0), (20,0), (20,1), and the third insertion
    // pushes out the item at 10.
    Key key(received.GetTime(), 0);
    while (set.count(key)) ++key.second;
    set.emplace(key, item);
    // One mail is added per call, so dropping one restores the limit. A mail older than all those
    // kept is itself dropped at once, so mails may come in any time order.
    if (set.size() > static_cast<std::size_t>(limit->second)) {
        m_removals.push_back(set.begin()->second);
        set.erase(set.begin());
    }
}

void CKeepLastNSets::Offer(const ReceivedMailInfo& mail)
{
    const int account = AccountFor(mail.recipients);
    if (account >= 0) AddReceivedMail(account, mail.item, mail.received);
}

namespace {

class ThCheckForKeepLastNMailOption : public ThKvw {
public:
    explicit ThCheckForKeepLastNMailOption(IKeepLastNMailTree& tree) : m_tree(tree) {}
    // Joins here, while m_tree and the Run override still exist; the base destructor would be too
    // late.
    ~ThCheckForKeepLastNMailOption() override { Join(); }

protected:
    int Run() override
    {
        CKeepLastNSets sets(g_pMailAccounts.GetAll());
        if (!sets.HasRule()) return 0;
        const bool whole = m_tree.WalkReceivedMail([&](const ReceivedMailInfo& mail) {
            if (IsStopRequested()) return false;
            sets.Offer(mail);
            return true;
        });
        // A stopped walk removes nothing: the program is closing.
        if (whole && !IsStopRequested() && !sets.Removals().empty()) m_tree.MoveToRecycleBin(sets.Removals());
        return 0;
    }

private:
    IKeepLastNMailTree& m_tree;
};

std::mutex& WorkerLock()
{
    static std::mutex lock;
    return lock;
}

std::unique_ptr<ThCheckForKeepLastNMailOption>& Worker()
{
    static std::unique_ptr<ThCheckForKeepLastNMailOption> worker;
    return worker;
}

} // namespace

bool StartKeepLastNWorker(IKeepLastNMailTree& tree)
{
    std::lock_guard<std::mutex> hold(WorkerLock());
    std::unique_ptr<ThCheckForKeepLastNMailOption>& worker = Worker();
    if (worker && worker->IsRunning()) return false;
    // Destroys the finished worker, joining its thread, before a new one takes its place.
    worker.reset();
    worker = std::make_unique<ThCheckForKeepLastNMailOption>(tree);
    if (!worker->Start()) {
        ASSERT_FAILED();
        worker.reset();
        return false;
    }
    return true;
}

bool IsKeepLastNWorkerRunning()
{
    std::lock_guard<std::mutex> hold(WorkerLock());
    return Worker() && Worker()->IsRunning();
}

void StopKeepLastNWorker()
{
    // The lock is held through the join, so the other two functions wait until the worker ends.
    // The tree's own methods must not call them from the worker, or a stop would deadlock. The
    // tree must live until this returns.
    std::lock_guard<std::mutex> hold(WorkerLock());
    if (!Worker()) return;
    Worker()->RequestStop();
    Worker()->Join();
}
