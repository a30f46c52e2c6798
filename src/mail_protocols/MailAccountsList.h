#pragma once
// The E-mail Accounts page's working list: copies of the accounts, each remembering the live
// record it was made from, the working default, and the list box's lines (sorted by name when a
// line is added, kept in place when it is renamed). Applying puts the copies into the live
// records they came from, so a renamed account keeps its sending queue.

#include <memory>
#include <string>
#include <vector>

#include "mail_protocols/MailAccount.h"

class CMailAccountsWorkingList {
public:
    // Copies of the array's accounts in array order; the copy of its default is the default.
    void LoadFrom(const CMailAccountArray& accounts);

    int GetCount() const { return static_cast<int>(m_entries.size()); }
    bool IsEmpty() const { return m_entries.empty(); }
    // The accounts in array order, for the uniqueness of names.
    std::vector<const CMailAccount*> GetAccounts() const;
    CMailAccount* GetDefault() const { return m_default; }

    int GetLineCount() const { return static_cast<int>(m_lines.size()); }
    // Null when line is out of range.
    CMailAccount* GetLineAccount(int line) const;
    // The name, with " (default)" for the default account.
    std::string GetLineText(int line) const;
    int LineOf(const CMailAccount* account) const;

    // Appends a new account and inserts its line by name; the only account becomes the default.
    // Answers the new line.
    int Add(std::unique_ptr<CMailAccount> account);
    // Removes the line's account. A deleted default passes to the account of the last line.
    // Answers the line to select: the same position, or the last line; -1 when none is left.
    int Delete(int line);
    // False when the line's account is the default already (or there is no such line).
    bool SetDefault(int line);
    bool CanSetDefault(int line) const;

    // Something was added, deleted, edited or made the default.
    void MarkChanged() { m_changed = true; }
    bool IsChanged() const { return m_changed; }

    // The live array takes the copies in list order (CMailAccountArray::ReplaceEdited).
    void ApplyTo(CMailAccountArray& accounts) const;

private:
    struct Entry {
        std::unique_ptr<CMailAccount> copy;
        MailAccountPtr source; // the live record; null for a new account
    };
    std::vector<Entry> m_entries;
    std::vector<CMailAccount*> m_lines;
    CMailAccount* m_default = nullptr;
    bool m_changed = false;

    int InsertLine(CMailAccount* account);
};

// The page's buttons by the working list and the selected line (-1 none).
struct CAccountsPageButtons {
    bool list, remove, properties, setDefault;
    bool operator==(const CAccountsPageButtons&) const = default;
};
CAccountsPageButtons AccountsPageButtons(const CMailAccountsWorkingList& list, int selectedLine);

// Why the accounts cannot be changed now: mail belongs to another running instance, or a
// receive or send runs; empty when they can.
std::string AccountsChangeRefusal(bool mailAvailable, bool transferRunning);
constexpr const char* kTransferRunningMessage = "You can't change e-mail parameters during e-mail transfer.";
