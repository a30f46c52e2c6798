#include "mail_protocols/MailAccountImport.h"

#include <cstdlib>
#include <map>

#include "foundation/UtilText.h"
#include "mail_protocols/MailAccount.h"
#include "mail_protocols/MailAccountEditing.h"
#include "platform/AsciiText.h"
#include "platform/CodePage.h"
#include "platform/File.h"

namespace {

constexpr std::size_t kMaxPrefsFile = 16u << 20;

std::string_view Trimmed(std::string_view text, std::string_view set)
{
    const std::size_t first = text.find_first_not_of(set);
    if (first == std::string_view::npos) return {};
    const std::size_t last = text.find_last_not_of(set);
    return text.substr(first, last - first + 1);
}

template <class Each> void ForEachLine(std::string_view text, Each each)
{
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find('\n', at);
        if (end == std::string_view::npos) end = text.size();
        each(text.substr(at, end - at));
        at = end + 1;
    }
}

std::string ReadTextFile(const std::string& path)
{
    std::string text;
    if (ReadRegularFile(path, text, kMaxPrefsFile, true) != 0) return {};
    return text;
}

// ---- prefs.js ----

class CUserPrefsLineReader {
public:
    explicit CUserPrefsLineReader(std::string_view line) : m_text(line) {}

    bool Read(std::string& key, std::string& value)
    {
        SkipBlanks();
        if (!Take("user_pref(")) return false;
        SkipBlanks();
        if (!ReadString(key)) return false;
        SkipBlanks();
        if (!Take(",")) return false;
        SkipBlanks();
        if (m_at < m_text.size() && (m_text[m_at] == '"' || m_text[m_at] == '\'')) {
            if (!ReadString(value)) return false;
            SkipBlanks();
            return Take(")");
        }
        const std::size_t close = m_text.find(')', m_at);
        if (close == std::string_view::npos) return false;
        value = std::string(Trimmed(m_text.substr(m_at, close - m_at), " \t\r"));
        return true;
    }

private:
    void SkipBlanks()
    {
        while (m_at < m_text.size() && (m_text[m_at] == ' ' || m_text[m_at] == '\t' || m_text[m_at] == '\r')) ++m_at;
    }
    bool Take(std::string_view word)
    {
        if (m_text.substr(m_at, word.size()) != word) return false;
        m_at += word.size();
        return true;
    }
    int HexValue(std::size_t digits)
    {
        if (m_at + digits > m_text.size()) return -1;
        int value = 0;
        for (std::size_t i = 0; i < digits; ++i) {
            const int digit = HexDigitValue(m_text[m_at + i]);
            if (digit < 0) return -1;
            value = value * 16 + digit;
        }
        m_at += digits;
        return value;
    }
    // A JavaScript string in either quote; escapes of \uXXXX and \xHH become UTF-8.
    bool ReadString(std::string& out)
    {
        out.clear();
        if (m_at >= m_text.size()) return false;
        const char quote = m_text[m_at++];
        if (quote != '"' && quote != '\'') return false;
        while (m_at < m_text.size()) {
            const char c = m_text[m_at++];
            if (c == quote) return true;
            if (c != '\\') {
                out += c;
                continue;
            }
            if (m_at >= m_text.size()) return false;
            const char escaped = m_text[m_at++];
            int code = -1;
            switch (escaped) {
            case 'n': out += '\n'; break;
            case 't': out += '\t'; break;
            case 'r': out += '\r'; break;
            case 'u': code = HexValue(4); break;
            case 'x': code = HexValue(2); break;
            default: out += escaped; break;
            }
            if ((escaped == 'u' || escaped == 'x') && code < 0) return false;
            if (code >= 0) AppendUtf8(out, static_cast<char32_t>(code));
        }
        return false;
    }

    std::string_view m_text;
    std::size_t m_at = 0;
};

// A port of the preferences, or fallback when it is none.
std::uint16_t PortOf(const std::string& text, std::uint32_t fallback)
{
    char* end = nullptr;
    const long port = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || *end != '\0' || port < 1 || port > 65535) return static_cast<std::uint16_t>(fallback);
    return static_cast<std::uint16_t>(port);
}

std::string FromUtf8(const std::string& text) { return Utf8ToCodePage(text); }

// socketType 3 is a connection secure from the start; 2 (STARTTLS) is taken up by the clients
// when the server offers it.
constexpr const char* kSecureSocketType = "3";

std::unique_ptr<CMailAccount> ThunderbirdAccount(const CUserPrefs& prefs, const std::string& accountKey)
{
    const std::string server = UserPref(prefs, "mail.account." + accountKey + ".server");
    if (server.empty()) return nullptr;
    const std::string serverKey = "mail.server." + server + ".";
    const std::string type = LowerAscii(UserPref(prefs, serverKey + "type"));
    if (type != "pop3" && type != "imap") return nullptr;
    const std::string incoming = UserPref(prefs, serverKey + "hostname");
    const std::vector<std::string> identities = CommaList(UserPref(prefs, "mail.account." + accountKey + ".identities"));
    const std::string identityKey = identities.empty() ? std::string() : "mail.identity." + identities[0] + ".";
    std::string smtp = identityKey.empty() ? std::string() : UserPref(prefs, identityKey + "smtpServer");
    if (smtp.empty()) smtp = UserPref(prefs, "mail.smtp.defaultserver");
    if (smtp.empty()) {
        const std::vector<std::string> servers = CommaList(UserPref(prefs, "mail.smtpservers"));
        if (!servers.empty()) smtp = servers[0];
    }
    const std::string smtpKey = "mail.smtpserver." + smtp + ".";
    const std::string outgoing = smtp.empty() ? std::string() : UserPref(prefs, smtpKey + "hostname");
    if (incoming.empty() || outgoing.empty()) return nullptr;

    const std::string address = identityKey.empty() ? std::string() : UserPref(prefs, identityKey + "useremail");
    std::string name = UserPref(prefs, serverKey + "name");
    if (name.empty()) name = address.empty() ? incoming : address;
    const std::string replyTo = identityKey.empty() ? std::string() : FromUtf8(UserPref(prefs, identityKey + "reply_to"));
    auto account = std::make_unique<CMailAccount>(
        FromUtf8(name), FromUtf8(incoming), FromUtf8(UserPref(prefs, serverKey + "userName")), FromUtf8(outgoing),
        FromUtf8(address), identityKey.empty() ? std::string() : FromUtf8(UserPref(prefs, identityKey + "fullName")),
        replyTo.c_str(), nullptr);
    account->m_nPOProtocol = type == "imap" ? kProtocolImap : kProtocolPop3;
    account->m_nPOP3UseSSL = UserPref(prefs, serverKey + "socketType") == kSecureSocketType;
    account->m_nPOP3Port = PortOf(UserPref(prefs, serverKey + "port"),
                                  DefaultIncomingPort(account->m_nPOProtocol, account->m_nPOP3UseSSL != 0));
    // Mail the other program keeps on the server is not deleted by the first receive here.
    account->m_nLeaveOnServer = type == "pop3" ? UserPref(prefs, serverKey + "leave_on_server") == "true"
                                               : DefaultLeaveOnServer(account->m_nPOProtocol);
    account->m_nSMTP3UseSSL = UserPref(prefs, smtpKey + "socketType") == kSecureSocketType;
    account->m_nSMTPPort = PortOf(UserPref(prefs, smtpKey + "port"), kDefaultSmtpPort);
    const std::string smtpUser = FromUtf8(UserPref(prefs, smtpKey + "username"));
    if (!smtpUser.empty() && smtpUser == account->m_strPOP3ServerUser) {
        account->m_nSMTPAuth = kSmtpAuthIncomingLogin;
    } else if (!smtpUser.empty()) {
        account->m_nSMTPAuth = kSmtpAuthLoginWith;
        account->m_strSMTPServerUser = smtpUser;
        account->m_nSMTPRememberPassword = 0;
    }
    return account;
}

} // namespace

// ---- Netscape ----

bool ReadNetscapePrefLine(std::string_view line, std::string& key, std::string& value)
{
    line = Trimmed(line, " \t\r\n\f\v");
    constexpr std::string_view kStart = "user_pref(";
    if (!StartsWithNoCase(line, kStart)) return false;
    const std::string_view rest = line.substr(kStart.size());
    const std::size_t comma = rest.find(',');
    if (comma == std::string_view::npos) return false;
    const std::size_t close = rest.find(')', comma + 1);
    if (close == std::string_view::npos) return false;
    constexpr std::string_view kTrim = " \t\"";
    key = std::string(Trimmed(rest.substr(0, comma), kTrim));
    value = std::string(Trimmed(rest.substr(comma + 1, close - comma - 1), kTrim));
    return true;
}

std::unique_ptr<CMailAccount> ReadNetscapePreferences(std::string_view text, const std::string& profileName)
{
    struct CField {
        const char* key;
        std::string value;
    };
    CField fields[] = {{"mail.identity.useremail", {}},  {"mail.identity.username", {}},
                       {"network.hosts.pop_server", {}}, {"mail.pop_name", {}},
                       {"network.hosts.smtp_server", {}}, {"mail.identity.reply_to", {}}};
    ForEachLine(text, [&](std::string_view line) {
        std::string key, value;
        if (!ReadNetscapePrefLine(line, key, value)) return;
        for (CField& field : fields)
            if (EqualsNoCaseAscii(key, field.key)) field.value = value;
    });
    const std::string& incoming = fields[2].value;
    const std::string& outgoing = fields[4].value;
    if (incoming.empty() || outgoing.empty()) return nullptr;
    return std::make_unique<CMailAccount>(profileName, incoming, fields[3].value, outgoing, fields[0].value,
                                          fields[1].value, fields[5].value.c_str(), nullptr);
}

CImportedAccounts FindNetscapeAccounts(const std::string& home)
{
    CImportedAccounts accounts;
    if (home.empty()) return accounts;
    const std::string folder = home.back() == '/' ? home : home + "/";
    const std::string text = ReadTextFile(folder + ".netscape/preferences.js");
    const std::string profile = NameOf(folder.substr(0, folder.size() - 1));
    if (auto account = ReadNetscapePreferences(text, profile.empty() ? "Netscape" : profile))
        accounts.push_back(std::move(account));
    return accounts;
}

// ---- Thunderbird ----

std::vector<std::pair<std::string, std::string>> ReadUserPrefs(std::string_view text)
{
    std::vector<std::pair<std::string, std::string>> prefs;
    ForEachLine(text, [&](std::string_view line) {
        std::string key, value;
        if (CUserPrefsLineReader(line).Read(key, value)) prefs.emplace_back(std::move(key), std::move(value));
    });
    return prefs;
}

CUserPrefs ReadUserPrefsByKey(std::string_view text)
{
    CUserPrefs prefs;
    for (auto& [key, value] : ReadUserPrefs(text)) prefs[key] = std::move(value);
    return prefs;
}

std::string UserPref(const CUserPrefs& prefs, const std::string& key)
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
        if (comma == std::string::npos) comma = text.size();
        const std::string_view item = Trimmed(std::string_view(text).substr(at, comma - at), " \t");
        if (!item.empty()) items.emplace_back(item);
        at = comma + 1;
    }
    return items;
}

CImportedAccounts ReadThunderbirdPrefs(std::string_view text)
{
    const CUserPrefs prefs = ReadUserPrefsByKey(text);
    CImportedAccounts accounts;
    for (const std::string& key : CommaList(UserPref(prefs, "mail.accountmanager.accounts")))
        if (auto account = ThunderbirdAccount(prefs, key)) accounts.push_back(std::move(account));
    return accounts;
}

std::vector<std::string> ReadThunderbirdProfiles(std::string_view profilesIni, const std::string& folder)
{
    struct CProfile {
        std::string path;
        bool relative = true;
    };
    std::vector<CProfile> profiles;
    bool inProfile = false;
    ForEachLine(profilesIni, [&](std::string_view line) {
        line = Trimmed(line, " \t\r");
        if (line.empty() || line[0] == ';' || line[0] == '#') return;
        if (line.front() == '[') {
            inProfile = StartsWithNoCase(line, "[Profile");
            if (inProfile) profiles.emplace_back();
            return;
        }
        const std::size_t equals = line.find('=');
        if (!inProfile || equals == std::string_view::npos) return;
        const std::string_view key = Trimmed(line.substr(0, equals), " \t");
        const std::string_view value = Trimmed(line.substr(equals + 1), " \t");
        if (EqualsNoCaseAscii(key, "Path")) profiles.back().path = std::string(value);
        if (EqualsNoCaseAscii(key, "IsRelative")) profiles.back().relative = value != "0";
    });
    std::vector<std::string> folders;
    const std::string base = folder.empty() || folder.back() == '/' ? folder : folder + "/";
    for (const CProfile& profile : profiles)
        if (!profile.path.empty()) folders.push_back(profile.relative ? base + profile.path : profile.path);
    return folders;
}

CImportedAccounts FindThunderbirdAccounts(const std::string& home)
{
    CImportedAccounts accounts;
    if (home.empty()) return accounts;
    const std::string folder = (home.back() == '/' ? home : home + "/") + ".thunderbird/";
    for (const std::string& profile : ReadThunderbirdProfiles(ReadTextFile(folder + "profiles.ini"), folder)) {
        const std::string prefsPath = (profile.back() == '/' ? profile : profile + "/") + "prefs.js";
        for (auto& account : ReadThunderbirdPrefs(ReadTextFile(prefsPath))) accounts.push_back(std::move(account));
    }
    return accounts;
}

CImportedAccounts FindNetscapeSourceAccounts()
{
    const char* home = std::getenv("HOME");
    const std::string folder = home ? home : "";
    CImportedAccounts accounts = FindNetscapeAccounts(folder);
    for (auto& account : FindThunderbirdAccounts(folder)) accounts.push_back(std::move(account));
    return accounts;
}
