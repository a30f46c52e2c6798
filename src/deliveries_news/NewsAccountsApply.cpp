#include "deliveries_news/NewsAccountsApply.h"

#include <cstdio>

#include "deliveries_news/NewsAccount.h"
#include "deliveries_news/NewsOptions.h"
#include "deliveries_news/NewsgroupData.h"

void ApplyNewsAccountsCopy(const CNewsOptions& copy, CNewsOptions& live, const std::vector<std::string>& oldServers)
{
    for (const auto& account : copy.GetAccounts()) {
        const CNewsAccount* source = account->m_nSourceIndex >= 0 ? live.GetAccount(account->m_nSourceIndex) : nullptr;
        if (source && source->m_strAccountName != account->m_strAccountName)
            RenameNewsAccountInNewsgroups(source->m_strAccountName, account->m_strAccountName);
    }
    live.CopyFrom(copy);
    for (const std::string& server : oldServers) {
        bool used = false;
        for (const auto& account : copy.GetAccounts())
            used = used || account->m_strNNTPServer == server;
        if (!used && !server.empty())
            std::remove(GetNewsgroupsListPath(server).c_str());
    }
}
