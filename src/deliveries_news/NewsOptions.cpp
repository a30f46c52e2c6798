#include "deliveries_news/NewsOptions.h"

#include <algorithm>
#include <mutex>
#include <set>

#include "deliveries_news/MailSorterParts.h"
#include "foundation/AppUtil.h"
#include "foundation/IniFile.h"
#include "mail_protocols/MailAccount.h"
#include "mail_protocols/MailSecretStore.h"
#include "platform/CodePage.h"
#include "platform/File.h"

namespace {

constexpr const char* kNewsSection = "News";
constexpr const char* kAccountStem = "NewsAccount";

std::string AccountSection(int index) { return kAccountStem + std::to_string(index); }

// The number of a section "NewsAccount" followed by a decimal number below limit, else -1.
long long AccountSectionNumber(const std::string& section, int limit)
{
    const std::size_t stem = std::char_traits<char>::length(kAccountStem);
    if (section.size() <= stem || section.size() > stem + 10 || section.compare(0, stem, kAccountStem) != 0) return -1;
    const std::string digits = section.substr(stem);
    if (digits.find_first_not_of("0123456789") != std::string::npos || (digits.size() > 1 && digits[0] == '0'))
        return -1;
    const long long number = std::stoll(digits);
    return number < limit ? number : -1;
}

std::string SettingsFolderOf(const CSettingsIniFile& file)
{
    std::string folder = FolderOf(file.GetPath());
    return folder.empty() ? GetDataFolder() : folder;
}

struct NewsActivityState {
    std::mutex lock;
    int count = 0;
    bool settingsLocked = false;
    bool autoCheckRunning = false;
};

NewsActivityState& ActivityState()
{
    static NewsActivityState state;
    return state;
}

} // namespace

CNewsOptions::CNewsOptions() { Reset(); }

CNewsOptions::~CNewsOptions() { Reset(); }

void CNewsOptions::ResetOptions()
{
    m_nPlaySound = 1;
    m_strSound = "MailBeep";
    m_nGetMaxHeaders = 1;
    m_nMaxHeaders = 300;
    m_nProcessHTMLAsAttachment = 0;
    m_nIncludeAttachmentAsText = 0;
    m_nPostingCodepage = 0;
    m_nShowReplyToField = 0;
    m_nAre8BitSymbolsEnabled = 0;
    m_nAlwaysPostAndStay = 0;
    m_nDefaultFooter = 1;
    m_nMarkLinesInReply = 1;
    m_nIncludeOriginalText = 1;
    m_strTextBeforeReply.clear();
    m_strTextAfterReply.clear();
    m_nTextInNew = 1;
}

void CNewsOptions::Reset()
{
    m_accounts.clear();
    ResetOptions();
}

void CNewsOptions::CopyFrom(const CNewsOptions& source)
{
    if (&source == this) return;
    Reset();
    for (int i = 0; i < source.GetAccountCount(); ++i) {
        auto copy = std::make_unique<CNewsAccount>(*source.GetAccount(i));
        copy->m_nSourceIndex = i;
        AddAccount(std::move(copy));
    }
    m_nPlaySound = source.m_nPlaySound;
    m_strSound = source.m_strSound;
    m_nGetMaxHeaders = source.m_nGetMaxHeaders;
    m_nMaxHeaders = source.m_nMaxHeaders;
    m_nProcessHTMLAsAttachment = source.m_nProcessHTMLAsAttachment;
    m_nIncludeAttachmentAsText = source.m_nIncludeAttachmentAsText;
    m_nPostingCodepage = source.m_nPostingCodepage;
    m_nShowReplyToField = source.m_nShowReplyToField;
    m_nAre8BitSymbolsEnabled = source.m_nAre8BitSymbolsEnabled;
    m_nAlwaysPostAndStay = source.m_nAlwaysPostAndStay;
    m_nDefaultFooter = source.m_nDefaultFooter;
    m_nMarkLinesInReply = source.m_nMarkLinesInReply;
    m_nIncludeOriginalText = source.m_nIncludeOriginalText;
    m_strTextBeforeReply = source.m_strTextBeforeReply;
    m_strTextAfterReply = source.m_strTextAfterReply;
    m_nTextInNew = source.m_nTextInNew;
}

void CNewsOptions::ExchangeOptions(CSettingsIniFile& file)
{
    file.ExchangeInt("PlaySound", m_nPlaySound, 1);
    file.ExchangeString("Sound", m_strSound, "MailBeep");
    file.ExchangeInt("GetMaxHeaders", m_nGetMaxHeaders, 1);
    file.ExchangeUInt("MaxHeaders", m_nMaxHeaders, 300);
    file.ExchangeInt("ProcessHTMLAsAttachment", m_nProcessHTMLAsAttachment, 0);
    file.ExchangeInt("IncludeAttachmentAsText", m_nIncludeAttachmentAsText, 0);
    file.ExchangeInt("PostingCodepage", m_nPostingCodepage, 0);
    file.ExchangeInt("ShowReplyToField", m_nShowReplyToField, 0);
    file.ExchangeInt("Are8BitSymbolsEnabled", m_nAre8BitSymbolsEnabled, 0);
    file.ExchangeInt("AlwaysPostAndStay", m_nAlwaysPostAndStay, 0);
    file.ExchangeInt("DefaultFooter", m_nDefaultFooter, 1);
    file.ExchangeInt("MarkLinesInReply", m_nMarkLinesInReply, 1);
    file.ExchangeInt("IncludeOriginalText", m_nIncludeOriginalText, 1);
    file.ExchangeString("TextBeforeReply", m_strTextBeforeReply, "");
    file.ExchangeString("TextAfterReply", m_strTextAfterReply, "");
    file.ExchangeInt("TextInNew", m_nTextInNew, 1);
}

void CNewsOptions::Exchange(CSettingsIniFile& file, bool otherInstance, const CSettingsIniFile* previous)
{
    if (file.IsWriteMode()) {
        // The sections are written whole: keys they no longer hold (a password of an older
        // file) and the sections of accounts that are gone do not come back.
        file.SelectSection(kNewsSection);
        file.MarkSectionExchanged(kNewsSection);
        ExchangeOptions(file);
        int count = GetAccountCount();
        file.ExchangeInt("Accounts", count, 0);
        std::set<std::string> names;
        for (int i = 0; i < GetAccountCount(); ++i) {
            const std::string section = AccountSection(i);
            file.SelectSection(section.c_str());
            file.MarkSectionExchanged(section.c_str());
            m_accounts[static_cast<std::size_t>(i)]->Exchange(file, otherInstance);
            names.insert(m_accounts[static_cast<std::size_t>(i)]->m_strAccountName);
        }
        if (previous)
            for (const std::string& section : previous->GetSectionNames())
                if (AccountSectionNumber(section, INT32_MAX) >= GetAccountCount()) file.MarkSectionExchanged(section.c_str());
        // Accounts that are gone (removed or renamed) leave no password behind.
        CMailPasswordStore(SettingsFolderOf(file), g_strStoredPasswordKey).ForgetAllBut(names, true);
        return;
    }

    Reset();
    if (file.SelectSection(kNewsSection) >= 0) {
        ExchangeOptions(file);
        int count = 0;
        file.ExchangeInt("Accounts", count, 0);
        // The sections NewsAccount0 to NewsAccount(count - 1) that exist, in number order.
        std::vector<std::pair<long long, std::string>> sections;
        for (const std::string& section : file.GetSectionNames()) {
            const long long number = AccountSectionNumber(section, count);
            if (number >= 0) sections.emplace_back(number, section);
        }
        std::sort(sections.begin(), sections.end());
        for (const auto& [number, section] : sections) {
            if (file.SelectSection(section.c_str()) < 0) continue;
            auto account = std::make_unique<CNewsAccount>();
            if (!account->Exchange(file, otherInstance)) {
                TraceOut("News settings: section %s has no account name; the account is left out\n", section.c_str());
                continue;
            }
            AddAccount(std::move(account));
        }
    }
    if (this == &TheNewsOptions()) DeliveriesNewsHost().newsMenu.Get().BuildAccountsMenu();
}

int CNewsOptions::AddAccount(std::unique_ptr<CNewsAccount> account)
{
    std::size_t place = 0;
    for (; place < m_accounts.size(); ++place) {
        const int order = CompareNoCase(account->m_strAccountName, m_accounts[place]->m_strAccountName);
        if (order < 0) break;
        if (order == 0) account->m_strAccountName += "(1)";
    }
    m_accounts.insert(m_accounts.begin() + static_cast<std::ptrdiff_t>(place), std::move(account));
    return static_cast<int>(place);
}

int CNewsOptions::GetDefaultAccountIndex() const
{
    for (std::size_t i = 0; i < m_accounts.size(); ++i)
        if (m_accounts[i]->m_nDefault) return static_cast<int>(i);
    return -1;
}

CNewsAccount* CNewsOptions::GetAccount(int index) const
{
    if (index < 0 || index >= GetAccountCount()) return nullptr;
    return m_accounts[static_cast<std::size_t>(index)].get();
}

std::unique_ptr<CNewsAccount> CNewsOptions::RemoveAccountAt(int index)
{
    if (index < 0 || index >= GetAccountCount()) return nullptr;
    auto at = m_accounts.begin() + index;
    std::unique_ptr<CNewsAccount> account = std::move(*at);
    m_accounts.erase(at);
    return account;
}

void CNewsOptions::DeleteAccountAt(int index) { RemoveAccountAt(index); }

CNewsAccount* CNewsOptions::FindAccountByName(std::string_view name) const
{
    for (const auto& account : m_accounts)
        if (CompareNoCase(account->m_strAccountName, name) == 0) return account.get();
    return nullptr;
}

CNewsAccount* CNewsOptions::FindAccountByServer(std::string_view server) const
{
    for (const auto& account : m_accounts)
        if (CompareNoCase(account->m_strNNTPServer, server) == 0) return account.get();
    return nullptr;
}

void CNewsOptions::AddDefaultAccount()
{
    if (!m_accounts.empty()) return;
    auto account = std::make_unique<CNewsAccount>();
    account->m_strAccountName = "Microsoft News";
    AddAccount(std::move(account));
}

CNewsOptions& TheNewsOptions()
{
    static CNewsOptions options;
    return options;
}

bool TryBeginNewsActivity()
{
    NewsActivityState& state = ActivityState();
    std::lock_guard<std::mutex> hold(state.lock);
    if (state.settingsLocked) return false;
    ++state.count;
    return true;
}

void EndNewsActivity()
{
    NewsActivityState& state = ActivityState();
    std::lock_guard<std::mutex> hold(state.lock);
    ASSERT(state.count > 0);
    if (state.count > 0) --state.count;
}

bool LockNewsSettings(bool take)
{
    NewsActivityState& state = ActivityState();
    std::lock_guard<std::mutex> hold(state.lock);
    if (take && state.count > 0) return false;
    state.settingsLocked = take;
    return true;
}

bool AreNewsSettingsLocked()
{
    NewsActivityState& state = ActivityState();
    std::lock_guard<std::mutex> hold(state.lock);
    return state.settingsLocked;
}

int GetNewsActivityCount()
{
    NewsActivityState& state = ActivityState();
    std::lock_guard<std::mutex> hold(state.lock);
    return state.count;
}

bool TryBeginNewsAutoCheck()
{
    NewsActivityState& state = ActivityState();
    std::lock_guard<std::mutex> hold(state.lock);
    if (state.autoCheckRunning) return false;
    state.autoCheckRunning = true;
    return true;
}

void EndNewsAutoCheck()
{
    NewsActivityState& state = ActivityState();
    std::lock_guard<std::mutex> hold(state.lock);
    state.autoCheckRunning = false;
}
