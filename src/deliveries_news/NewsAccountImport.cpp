#include "deliveries_news/NewsAccountImport.h"

#include <cstdlib>
#include <map>

#include "deliveries_news/NewsAccount.h"
#include "mail_protocols/MailAccountImport.h"
#include "platform/CodePage.h"
#include "platform/File.h"

namespace {

constexpr std::size_t kMaxPrefsFile = 16 * 1024 * 1024;
// socketType 3: secure from the connect, as the news connection's TLS is.
constexpr const char* kSecureSocketType = "3";

std::string FromUtf8(const std::string& text) { return Utf8ToCodePage(text); }

std::string ReadText(const std::string& path)
{
    std::string text;
    return ReadRegularFile(path, text, kMaxPrefsFile, true) == 0 ? text : std::string();
}

std::unique_ptr<CNewsAccount> ThunderbirdNewsAccount(const CUserPrefs& prefs, const std::string& accountKey)
{
    const std::string server = UserPref(prefs, "mail.account." + accountKey + ".server");
    if (server.empty())
        return nullptr;
    const std::string serverKey = "mail.server." + server + ".";
    if (UserPref(prefs, serverKey + "type") != "nntp")
        return nullptr;
    const std::string host = UserPref(prefs, serverKey + "hostname");
    if (host.empty())
        return nullptr;
    const std::vector<std::string> identities = CommaList(UserPref(prefs, "mail.account." + accountKey + ".identities"));
    const std::string identityKey = identities.empty() ? std::string() : "mail.identity." + identities[0] + ".";
    auto identity = [&](const char* name) {
        return identityKey.empty() ? std::string() : FromUtf8(UserPref(prefs, identityKey + name));
    };

    auto account = std::make_unique<CNewsAccount>();
    std::string name = UserPref(prefs, serverKey + "name");
    account->m_strAccountName = FromUtf8(name.empty() ? host : name);
    account->m_strUserName = identity("fullName");
    account->m_strEMailAddress = identity("useremail");
    account->m_strReplyAddress = identity("reply_to");
    account->m_strNNTPServer = FromUtf8(host);
    if (const std::string user = FromUtf8(UserPref(prefs, serverKey + "userName")); !user.empty()) {
        account->m_strNNTPUser = user;
        account->m_nNNTPLogon = 1;
    }
    // The other program has no secure password authentication to take over.
    account->m_nUseSPA = 0;
    account->m_nNNTPUseSSL = UserPref(prefs, serverKey + "socketType") == kSecureSocketType ? 1 : 0;
    const std::uint16_t fallback = account->m_nNNTPUseSSL ? 563 : 119;
    const std::string port = UserPref(prefs, serverKey + "port");
    char* end = nullptr;
    const long value = std::strtol(port.c_str(), &end, 10);
    account->m_nPort = port.empty() || *end != '\0' || value < 1 || value > 65535 ? fallback
                                                                                   : static_cast<std::uint16_t>(value);
    return account;
}

} // namespace

CImportedNewsAccounts ReadThunderbirdNewsPrefs(std::string_view text)
{
    const CUserPrefs prefs = ReadUserPrefsByKey(text);
    CImportedNewsAccounts accounts;
    for (const std::string& key : CommaList(UserPref(prefs, "mail.accountmanager.accounts")))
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
