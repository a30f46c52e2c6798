#include "deliveries_news/NewsCommands.h"

#include <algorithm>
#include <ctime>
#include <memory>
#include <string>

#include "app/AppHost.h"
#include "app/Closing.h"
#include "app/MenuMgr.h"
#include "deliveries_news/MailSorting.h"
#include "deliveries_news/NewsAccount.h"
#include "deliveries_news/NewsArticleData.h"
#include "deliveries_news/NewsOptions.h"
#include "deliveries_news/NewsQueue.h"
#include "deliveries_news/NewsThread.h"
#include "deliveries_news/NewsgroupData.h"
#include "foundation/CommandIds.h"
#include "foundation/Messages.h"
#include "foundation/UtilText.h"
#include "mail_protocols/InternetMessage.h"
#include "mail_protocols/MailConnection.h"

namespace {

// User-interface thread only (the automatic check runs on its timer).
bool g_autoCheckRunning = false;

bool MayGetNews(CNewsgroupData& group) { return group.CanGetNews(false, false) > 0; }

bool IsInRange(int command, int index, const CNewsAccount& account)
{
    if (command == ID_NEWS_GET_ALL)
        return account.m_nIncludeInAll != 0;
    return index == command - ID_NEWS_FIRST_ACCOUNT;
}

std::string AccountCaption(const std::string& name) { return FindMnemonic(name) < 0 ? "&" + name : name; }

bool AskYesNo(const std::string& text)
{
    return SafeMessageBox(text, Msg::YesNo | Msg::IconQuestion | Msg::DefButton2) == Msg::IdYes;
}

} // namespace

bool QueueNewsgroupRequest(CNewsgroupData& group, uint8_t kind, bool automatic)
{
    CNewsAccount* account = TheNewsOptions().FindAccountByName(group.m_accountName);
    if (!account)
        return false;
    std::unique_ptr<CNewsRequest> request;
    try {
        request = std::make_unique<CNewsRequest>(kind, account, &group, group.m_groupName, group.m_highestNumber,
                                                 nullptr, automatic);
    } catch (const std::bad_alloc&) {
        return false;
    }
    return QueueNewsRequest(std::move(request));
}

bool QueueArticleBodyRequest(CNewsArticleData& article)
{
    CNewsAccount* account = TheNewsOptions().FindAccountByName(article.m_accountName);
    if (!account)
        return false;
    std::unique_ptr<CNewsRequest> request;
    try {
        request = std::make_unique<CNewsRequest>(NRQ_GET_BODY, account, &article, article.m_groupName,
                                                 article.m_number, nullptr, false);
    } catch (const std::bad_alloc&) {
        return false;
    }
    return QueueNewsRequest(std::move(request));
}

void GetNewsForAccount(int index, bool automatic)
{
    CNewsAccount* account = TheNewsOptions().GetAccount(index);
    if (!account || !TryBeginNewsActivity())
        return;
    {
        // The list lock before the queue lock that queueing takes.
        CKVLock lock(LiveNewsgroupsLock());
        for (CNewsgroupData* group : LiveNewsgroupsSnapshot()) {
            if (group->m_accountName != account->m_strAccountName || !MayGetNews(*group))
                continue;
            QueueNewsgroupRequest(*group, group->m_getBodies ? NRQ_GET_ARTICLES : NRQ_GET_HEADERS, automatic);
        }
    }
    account->m_lastCheck = static_cast<std::int64_t>(std::time(nullptr));
    EndNewsActivity();
}

bool HasNewsgroupsToGet(int command)
{
    const CNewsOptions& options = TheNewsOptions();
    CKVLock lock(LiveNewsgroupsLock());
    const std::vector<CNewsgroupData*> groups = LiveNewsgroupsSnapshot();
    for (int i = 0; i < options.GetAccountCount(); ++i) {
        const CNewsAccount& account = *options.GetAccount(i);
        if (!IsInRange(command, i, account))
            continue;
        for (CNewsgroupData* group : groups)
            if (group->m_accountName == account.m_strAccountName && MayGetNews(*group))
                return true;
    }
    return false;
}

void GetNewsFromAccounts(int command)
{
    if (!HasNewsgroupsToGet(command)) {
        const std::string first = command == ID_NEWS_GET_ALL
                                      ? "You are not subscribed to any newsgroup to get news from."
                                      : "You are not subscribed to any newsgroup in this account to get news from.";
        SafeMessageBox(first + "\n\nPlease, create a newsgroup(s) in selector (News | New | Newsgroup) and try again.",
                       Msg::IconInformation);
        return;
    }
    const CNewsOptions& options = TheNewsOptions();
    for (int i = 0; i < options.GetAccountCount(); ++i)
        if (IsInRange(command, i, *options.GetAccount(i)))
            GetNewsForAccount(i, false);
}

void CheckNewsAutomatically()
{
    if (g_autoCheckRunning)
        return;
    g_autoCheckRunning = true;
    if (TryBeginNewsActivity()) {
        bool idle = false;
        {
            CKVLock lock(NewsQueueLock);
            idle = !g_pNewsThread && IsNewsQueueAccepting();
        }
        if (idle) {
            CNewsOptions& options = TheNewsOptions();
            for (int i = 0; i < options.GetAccountCount(); ++i)
                if (options.GetAccount(i)->IsAutoCheckDue())
                    GetNewsForAccount(i, true);
        }
        EndNewsActivity();
    }
    g_autoCheckRunning = false;
}

void AbortNews()
{
    AbortNewsConnections();
    ClearNewsQueue();
}

bool IsNewsTransferPending() { return IsNewsThreadRunning() || HasQueuedNewsPosts(); }

bool IsNewsReadyForClose()
{
    if (IsNewsThreadRunning()) {
        if (!AskYesNo("Korvane is now posting or receiving News messages.\nQuit anyway?"))
            return false;
        AbortNews();
    }
    if (HasQueuedNewsPosts() && !AskYesNo("There are still News messages which have not been posted.\nQuit anyway?"))
        return false;
    ClearNewsQueue();
    return true;
}

void BuildNewsAccountsMenu(CBuiltMenu& menu, int fixedEntries, const CNewsOptions& options)
{
    const size_t keep = fixedEntries > 0 ? size_t(fixedEntries) : 0;
    if (menu.entries.size() > keep)
        menu.entries.resize(keep);
    const int count = std::min(options.GetAccountCount(), ID_NEWS_LAST_ACCOUNT - ID_NEWS_FIRST_ACCOUNT + 1);
    if (count >= 2) {
        menu.AppendItem("Get &All", 0, ID_NEWS_GET_ALL);
        menu.AppendSeparator();
    }
    const int defaultIndex = options.GetDefaultAccountIndex();
    for (int i = 0; i < count; ++i) {
        menu.AppendItem(AccountCaption(options.GetAccount(i)->m_strAccountName), 0,
                        std::uint32_t(ID_NEWS_FIRST_ACCOUNT + i));
        menu.entries.back().isDefault = i == defaultIndex;
    }
}

void UpdateNewsMenuTop(CBuiltMenu& newsMenu, bool transferPending, bool hasAccounts)
{
    auto find = [&newsMenu](int command) {
        for (size_t i = 0; i < newsMenu.entries.size(); ++i)
            if (newsMenu.entries[i].type == CMenuEntry::Command && newsMenu.entries[i].command == std::uint32_t(command))
                return int(i);
        return -1;
    };
    auto show = [&](int command, const char* caption, bool on) {
        const int at = find(command);
        if (on && at < 0) {
            CMenuEntry entry;
            entry.text = caption;
            entry.command = std::uint32_t(command);
            newsMenu.InsertEntry(0, std::move(entry));
        } else if (!on && at >= 0) {
            newsMenu.entries.erase(newsMenu.entries.begin() + at);
        }
    };
    show(ID_NEWS_ABORT, "Ab&ort", transferPending);
    show(ID_NEWS_SETUP, "Setu&p...", !hasAccounts);
}

void InstallNewsCloseQuestions()
{
    class CNewsCloseQuestions final : public INewsExitQuestions
    {
    public:
        bool ConfirmNewsExit() override { return IsNewsReadyForClose(); }
        void HourlyDeliveryCountdown(bool force) override { CountDownDeliveryWaits(force); }
    };
    static CNewsCloseQuestions questions;
    AppHost().newsAtExit.Install(&questions);
}
