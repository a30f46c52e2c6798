#pragma once
// The news settings: the news accounts, kept sorted by name ignoring case, and the options of all
// news work, in the settings file's section "News". The application's one live instance is
// TheNewsOptions(); the option pages work on copies. Also here: the news-activity count and the
// news-settings lock, which keep the accounts unchanged while a news activity runs.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "deliveries_news/NewsAccount.h"

class CSettingsIniFile;

class CNewsOptions
{
public:
    CNewsOptions();
    CNewsOptions(const CNewsOptions&) = delete;
    CNewsOptions& operator=(const CNewsOptions&) = delete;
    virtual ~CNewsOptions();

    // Deletes every account and sets every option to its default.
    void Reset();
    // A deep copy; each account copy knows its index in source (m_nSourceIndex).
    void CopyFrom(const CNewsOptions& source);

    // Reads or writes section "News" and the sections "NewsAccount0" ... . Writing, previous is
    // the file read before: its account sections past the written ones are dropped.
    void Exchange(CSettingsIniFile& file, bool otherInstance, const CSettingsIniFile* previous = nullptr);

    // Takes the account and inserts it by name (ignoring case); a name already there gets "(1)"
    // appended, as often as needed. The index it went to.
    int AddAccount(std::unique_ptr<CNewsAccount> account);
    // The first account with Default set, -1 when none.
    int GetDefaultAccountIndex() const;
    // Takes the account out of the list; the caller owns it.
    std::unique_ptr<CNewsAccount> RemoveAccountAt(int index);
    void DeleteAccountAt(int index);
    // The first account whose name (or NNTPServer) equals the text ignoring case; null when none.
    CNewsAccount* FindAccountByName(std::string_view name) const;
    CNewsAccount* FindAccountByServer(std::string_view server) const;
    // With no accounts: adds the account "Microsoft News" with every field at its default (no
    // server: a public server is not assumed).
    void AddDefaultAccount();

    int GetAccountCount() const { return static_cast<int>(m_accounts.size()); }
    CNewsAccount* GetAccount(int index) const;
    const std::vector<std::unique_ptr<CNewsAccount>>& GetAccounts() const { return m_accounts; }

    int m_nPlaySound = 1;
    std::string m_strSound = "MailBeep";
    int m_nGetMaxHeaders = 1;
    std::uint32_t m_nMaxHeaders = 300;
    int m_nProcessHTMLAsAttachment = 0;
    int m_nIncludeAttachmentAsText = 0;
    int m_nPostingCodepage = 0;
    int m_nShowReplyToField = 0;
    int m_nAre8BitSymbolsEnabled = 0;
    int m_nAlwaysPostAndStay = 0;
    int m_nDefaultFooter = 1;
    int m_nMarkLinesInReply = 1;
    int m_nIncludeOriginalText = 1;
    std::string m_strTextBeforeReply;
    std::string m_strTextAfterReply;
    int m_nTextInNew = 1;

private:
    void ResetOptions();
    void ExchangeOptions(CSettingsIniFile& file);

    std::vector<std::unique_ptr<CNewsAccount>> m_accounts;
};

// The live news settings of the application: read with its settings at start, written with them.
CNewsOptions& TheNewsOptions();

// The news-activity count and the settings lock, one per process, each call under one lock.
// False while the settings are locked; otherwise one more activity runs.
bool TryBeginNewsActivity();
// One activity less (never below 0).
void EndNewsActivity();
// take: fails (false) while an activity runs, else locks. Releasing always succeeds.
bool LockNewsSettings(bool take);
bool AreNewsSettingsLocked();
int GetNewsActivityCount();
// The automatic check's re-entry flag: false when a check already runs, else marks one running.
bool TryBeginNewsAutoCheck();
void EndNewsAutoCheck();
