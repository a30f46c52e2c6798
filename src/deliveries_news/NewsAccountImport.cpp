#include "deliveries_news/NewsAccountImport.h"

#include <cstdlib>
#include <map>

#include "deliveries_news/NewsAccount.h"
#include "mail_protocols/MailAccountImport.h"
#include "platform/CodePage.h"
#include "platform/File.h"

namespace {

using CPrefs = std::map<std::string, std::string>;

constexpr std::size_t kMaxPrefsFile = 16 * 1024 * 1024;
// socketType 3: secure from the connect, as the news connection's TLS is.
constexpr const char* kSecureSocketType = "3";

std::string Pref(const CPrefs& prefs, const std::string& key)
{
    const auto found = prefs.find(key);
    return found == prefs.end() ? std::string() : found->second;
}

std::vector<std::string> CommaList(const std::string& text)
{
    std::vector<std::string> items;
    std::size_t at = 0;
    while (at <= text.size()) {
        std::size_t comma = text.find(',', at);
        if (comma == std::string::npos)
            comma = text.size();
        std::string item = text.substr(at, comma - at);
        const std::size_t start = item.find_first_not_of(" \t");
        if (start != std::string::npos)
            items.push_back(item.substr(start, item.find_last_not_of(" \t") - start + 1));
        at = comma + 1;
    }
    return items;
}

std::string FromUtf8(const std::string& text) { return Utf8ToCodePage(text); }

std::string ReadText(const std::string& path)
{
    std::string text;
    return ReadRegularFile(path, text, kMaxPrefsFile, true) == 0 ? text : std::string();
}

std::unique_ptr<CNewsAccount> ThunderbirdNewsAccount(const CPrefs& prefs, const std::string& accountKey)
{
    const std::string server = Pref(prefs, "mail.account." + accountKey + ".server");
    if (server.empty())
        return nullptr;
    const std::string serverKey = "mail.server." + server + ".";
    if (Pref(prefs, serverKey + "type") != "nntp")
        return nullptr;
    const std::string host = Pref(prefs, serverKey + "hostname");
    if (host.empty())
        return nullptr;
    const std::vector<std::string> identities = CommaList(Pref(prefs, "mail.account." + accountKey + ".identities"));
    const std::string identityKey = identities.empty() ? std::string() : "mail.identity." + identities[0] + ".";
    auto identity = [&](const char* name) {
        return identityKey.empty() ? std::string() : FromUtf8(Pref(prefs, identityKey + name));
    };

    auto account = std::make_unique<CNewsAccount>();
    std::string name = Pref(prefs, serverKey + "name");
    account->m_strAccountName = FromUtf8(name.empty() ? host : name);
    account->m_strUserName = identity("fullName");
    account->m_strEMailAddress = identity("useremail");
    account->m_strReplyAddress = identity("reply_to");
    account->m_strNNTPServer = FromUtf8(host);
    if (const std::string user = FromUtf8(Pref(prefs, serverKey + "userName")); !user.empty()) {
        account->m_strNNTPUser = user;
        account->m_nNNTPLogon = 1;
    }
    // The other program has no secure password authentication to take over.
    account->m_nUseSPA = 0;
    account->m_nNNTPUseSSL = Pref(prefs, serverKey + "socketType") == kSecureSocketType ? 1 : 0;
    const std::uint16_t fallback = account->m_nNNTPUseSSL ? 563 : 119;
    const std::string port = Pref(prefs, serverKey + "port");
    char* end = nullptr;
    const long value = std::strtol(port.c_str(), &end, 10);
    account->m_nPort = port.empty() || *end != '\0' || value < 1 || value > 65535 ? fallback
                                                                                   : static_cast<std::uint16_t>(value);
    return account;
}

} // namespace

CImportedNewsAccounts ReadThunderbirdNewsPrefs(std::string_view text)
{
    CPrefs prefs;
    for (auto& [key, value] : ReadUserPrefs(text))
        prefs[key] = std::move(value);
    CImportedNewsAccounts accounts;
    for (const std::string& key : CommaList(Pref(prefs, "mail.accountmanager.accounts")))
        if (auto account = ThunderbirdNewsAccount(prefs, key))
            accounts.push_back(std::move(account));
    return accounts;
}

CImportedNewsAccounts FindThunderbirdNewsAccounts(const std::string& home)
{
    CImportedNewsAccounts accounts;
    if (home.empty())
        return accounts;
    const std::string folder = (home.back() == '/' ? home : home + "/") + ".thunderbird/";
    for (const std::string& profile : ReadThunderbirdProfiles(ReadText(folder + "profiles.ini"), folder)) {
        const std::string prefsPath = (profile.back() == '/' ? profile : profile + "/") + "prefs.js";
        for (auto& account : ReadThunderbirdNewsPrefs(ReadText(prefsPath)))
            accounts.push_back(std::move(account));
    }
    return accounts;
}

bool ImportSystemNewsAccounts(CImportedNewsAccounts& list)
{
    const char* home = std::getenv("HOME");
    CImportedNewsAccounts found = FindThunderbirdNewsAccounts(home ? home : "");
    for (auto& account : found)
        list.push_back(std::move(account));
    return !found.empty();
}
