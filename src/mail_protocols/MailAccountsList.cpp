#include "mail_protocols/MailAccountsList.h"

#include <algorithm>

#include "platform/CodePage.h"

namespace {

constexpr const char* kDefaultMark = " (default)";

} // namespace

void CMailAccountsWorkingList::LoadFrom(const CMailAccountArray& accounts)
{
    m_entries.clear();
    m_lines.clear();
    m_default = nullptr;
    m_changed = false;
    const MailAccountPtr live = accounts.GetDefault();
    for (const MailAccountPtr& source : accounts.GetAll()) {
        auto copy = std::make_unique<CMailAccount>(*source);
        if (source == live) m_default = copy.get();
        CMailAccount* shown = copy.get();
        m_entries.push_back({std::move(copy), source});
        InsertLine(shown);
    }
}

std::vector<const CMailAccount*> CMailAccountsWorkingList::GetAccounts() const
{
    std::vector<const CMailAccount*> accounts;
    for (const Entry& entry : m_entries) accounts.push_back(entry.copy.get());
    return accounts;
}

CMailAccount* CMailAccountsWorkingList::GetLineAccount(int line) const
{
    return line >= 0 && line < GetLineCount() ? m_lines[static_cast<std::size_t>(line)] : nullptr;
}

std::string CMailAccountsWorkingList::GetLineText(int line) const
{
    const CMailAccount* account = GetLineAccount(line);
    if (!account) return {};
    return account == m_default ? account->m_strName + kDefaultMark : account->m_strName;
}

int CMailAccountsWorkingList::LineOf(const CMailAccount* account) const
{
    const auto found = std::find(m_lines.begin(), m_lines.end(), account);
    return found == m_lines.end() ? -1 : static_cast<int>(found - m_lines.begin());
}

// As a sorted list box adds a line: before the first line whose text sorts after it.
int CMailAccountsWorkingList::InsertLine(CMailAccount* account)
{
    const std::string text = account == m_default ? account->m_strName + kDefaultMark : account->m_strName;
    int line = 0;
    while (line < GetLineCount() && CompareNoCase(GetLineText(line), text) <= 0) ++line;
    m_lines.insert(m_lines.begin() + line, account);
    return line;
}

int CMailAccountsWorkingList::Add(std::unique_ptr<CMailAccount> account)
{
    CMailAccount* added = account.get();
    m_entries.push_back({std::move(account), nullptr});
    if (m_entries.size() == 1) m_default = added;
    m_changed = true;
    return InsertLine(added);
}

int CMailAccountsWorkingList::Delete(int line)
{
    CMailAccount* account = GetLineAccount(line);
    if (!account) return -1;
    m_lines.erase(m_lines.begin() + line);
    const bool wasDefault = account == m_default;
    m_entries.erase(std::find_if(m_entries.begin(), m_entries.end(),
                                 [account](const Entry& entry) { return entry.copy.get() == account; }));
    m_changed = true;
    if (m_lines.empty()) {
        m_default = nullptr;
        return -1;
    }
    if (wasDefault) m_default = m_lines.back();
    return std::min(line, GetLineCount() - 1);
}

bool CMailAccountsWorkingList::CanSetDefault(int line) const
{
    const CMailAccount* account = GetLineAccount(line);
    return account && account != m_default;
}

bool CMailAccountsWorkingList::SetDefault(int line)
{
    if (!CanSetDefault(line)) return false;
    m_default = GetLineAccount(line);
    m_changed = true;
    return true;
}

void CMailAccountsWorkingList::ApplyTo(CMailAccountArray& accounts) const
{
    std::vector<CMailAccountArray::CEditedAccount> edited;
    int defaultIndex = -1;
    for (const Entry& entry : m_entries) {
        if (entry.copy.get() == m_default) defaultIndex = static_cast<int>(edited.size());
        edited.push_back({entry.source, std::make_unique<CMailAccount>(*entry.copy)});
    }
    accounts.ReplaceEdited(std::move(edited), defaultIndex);
}

CAccountsPageButtons AccountsPageButtons(const CMailAccountsWorkingList& list, int selectedLine)
{
    const bool any = !list.IsEmpty();
    return {any, any, any, list.CanSetDefault(selectedLine)};
}

std::string AccountsChangeRefusal(bool mailAvailable, bool transferRunning)
{
    if (!mailAvailable) return "E-mail is not available when multiple instances of Korvane are running.";
    if (transferRunning) return kTransferRunningMessage;
    return {};
}
