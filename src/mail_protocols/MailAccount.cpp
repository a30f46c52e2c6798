/*
 * Keeps the mail account records and the array that holds them, and moves both between memory, the
 * settings file, the password store and the log of server-copy keys. ExchangeMailAccountsSettings
 * drives a load or a save: it handles the shared values first, then one section for each account,
 * then the log. Loaded records are merged into the live ones, so a MailAccountPtr held elsewhere
 * stays valid when its account remains. Locks are taken in the order array, account settings, UID
 * map. Code that holds an account's lock must therefore not call into the array.
 */
#include "mail_protocols/MailAccount.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <set>

#include "crypto/Des.h"
#include "mail_protocols/MailConnection.h"
#include "mail_protocols/MailProtocolsHost.h"
#include "datafiles/RemoteTransferSite.h"
#include "foundation/AppUtil.h"
#include "foundation/IniFile.h"
#include "mail_protocols/MailSecretStore.h"
#include "mail_protocols/MailSend.h"
#include "platform/AsciiText.h"
#include "platform/CodePage.h"
#include "platform/File.h"
#include "platform/SafeFile.h"

// The live accounts. Code that walks them takes a snapshot with GetAll, so it runs without the
// array's lock and keeps its records alive even if Replace drops them meanwhile.
CMailAccountArray g_pMailAccounts;
std::atomic<int> g_nSendingCodepage{0};
std::atomic<bool> g_bEnable8bit{false};
bool g_bShowReplyToFieldWhileSending = false;
// Holds the built-in key until a settings file supplies another. ExchangePassword reads it for
// each account, so it has to be exchanged before the account sections.
std::string g_strStoredPasswordKey = kBuiltInStoredPasswordKey;

// ---- The record ----

CMailAccount::CMailAccount() = default;

// A null replyTo becomes an empty string and a null connection becomes kNoDialUpConnection, so
// neither member is ever built from a null pointer. The remember flag for the incoming password
// starts at 0.
CMailAccount::CMailAccount(const std::string& name, const std::string& incomingServer, const std::string& incomingUser,
                           const std::string& outgoingServer, const std::string& address,
                           const std::string& displayName, const char* replyTo, const char* connection)
    : m_strName(name), m_strPOP3Server(incomingServer), m_strPOP3ServerUser(incomingUser), m_nPOP3RememberPassword(0),
      m_strSMTPServer(outgoingServer), m_strUserAddress(address), m_strUserName(displayName),
      m_strUserReplyTo(replyTo ? replyTo : ""), m_strRASConnection(connection ? connection : kNoDialUpConnection)
{
}

CMailAccount::CMailAccount(const CMailAccount& other)
{
    // The new object needs no lock of its own because no other thread can know it yet. GetUidMap
    // takes other's m_uidLock inside this one, which is the settings-then-map order used in
    // CopySettingsFrom too.
    std::lock_guard<std::mutex> hold(other.m_settingsLock);
    CopyStoredFields(other);
    // CopyStoredFields leaves this flag out, so a full copy has to take it here. The two
    // CopySettings methods do not touch it, and the target keeps its own value.
    m_nReceivingFailed = other.m_nReceivingFailed;
    CDeletedMessages copy = other.GetUidMap();
    m_DeletedMessages = std::move(copy);
}

CMailAccount::~CMailAccount()
{
    // ClearSendingQueue runs under g_SendingQueueLock, here as in ReportRemoved. A thread that
    // already holds that lock must not drop the last pointer to an account whose queue still has
    // items, because it would wait for itself.
    if (!m_SendingQueue.empty()) {
        std::lock_guard<std::mutex> hold(g_SendingQueueLock);
        ClearSendingQueue(true);
    }
    // The passwords are overwritten before the strings release their memory, so the plain text
    // does not stay behind in freed blocks.
    WipeSecret(m_strPOP3ServerPassword);
    WipeSecret(m_strSMTPServerPassword);
}

void CMailAccount::CopySettingsFrom(const CMailAccount& other)
{
    // Copying onto itself would pass the same mutex twice to scoped_lock, and CopyStoredFields
    // would wipe the password it is about to read.
    if (&other == this) return;
    // The map is copied out before the locks below are taken, so the m_uidLock of two accounts is
    // never held at once and two accounts copied into each other cannot block on them.
    CDeletedMessages map = other.GetUidMap();
    // scoped_lock takes both mutexes without deadlock, even when another thread copies in the
    // opposite direction at the same moment.
    std::scoped_lock hold(m_settingsLock, other.m_settingsLock);
    CopyStoredFields(other);
    std::lock_guard<std::mutex> holdMap(m_uidLock);
    m_DeletedMessages = std::move(map);
}

// For a record that was edited as a separate copy while the live one stayed in use. The UID map,
// ReceivingFailed and the time of the last check stay those of the live record, so a check made
// during the editing is not forgotten.
void CMailAccount::CopyEditedSettingsFrom(const CMailAccount& other)
{
    if (&other == this) return;
    std::scoped_lock hold(m_settingsLock, other.m_settingsLock);
    const CTime lastCheck = m_tLastCheck;
    CopyStoredFields(other);
    m_tLastCheck = lastCheck;
}

// Every field but ReceivingFailed, the map and what is not stored.
void CMailAccount::CopyStoredFields(const CMailAccount& other)
{
    // The caller holds the settings locks that are needed; nothing is locked here. A new stored
    // field must be added to this list, or it is lost in the copy constructor and in both
    // CopySettings methods.
    m_strName = other.m_strName;
    m_strPOP3Server = other.m_strPOP3Server;
    m_strPOP3ServerUser = other.m_strPOP3ServerUser;
    // Wiped before the assignment, because a longer new value can make the string move to another
    // block and release the old password as it was.
    WipeSecret(m_strPOP3ServerPassword);
    m_strPOP3ServerPassword = other.m_strPOP3ServerPassword;
    m_nPOP3RememberPassword = other.m_nPOP3RememberPassword;
    m_nUseSPA = other.m_nUseSPA;
    m_strSMTPServer = other.m_strSMTPServer;
    m_strUserAddress = other.m_strUserAddress;
    m_strUserName = other.m_strUserName;
    m_strUserReplyTo = other.m_strUserReplyTo;
    m_nPOP3Port = other.m_nPOP3Port;
    m_nSMTPPort = other.m_nSMTPPort;
    m_nTimeout = other.m_nTimeout;
    m_strRASConnection = other.m_strRASConnection;
    m_nIncludeIntoReceiveAll = other.m_nIncludeIntoReceiveAll;
    m_nAutoCheck = other.m_nAutoCheck;
    m_nAutoCheckFreq = other.m_nAutoCheckFreq;
    m_tLastCheck = other.m_tLastCheck;
    m_nWait4DialUpConnection = other.m_nWait4DialUpConnection;
    m_nLeaveOnServer = other.m_nLeaveOnServer;
    m_nSMTPAuth = other.m_nSMTPAuth;
    m_strSMTPServerUser = other.m_strSMTPServerUser;
    WipeSecret(m_strSMTPServerPassword);
    m_strSMTPServerPassword = other.m_strSMTPServerPassword;
    m_nSMTPRememberPassword = other.m_nSMTPRememberPassword;
    m_nSMTPUseSPA = other.m_nSMTPUseSPA;
    m_nConnectIfNoInetConnection = other.m_nConnectIfNoInetConnection;
    m_nPOProtocol = other.m_nPOProtocol;
    m_nPOP3UseSSL = other.m_nPOP3UseSSL;
    m_nSMTP3UseSSL = other.m_nSMTP3UseSSL;
    m_nRemoveFromServer = other.m_nRemoveFromServer;
    m_nPeriodToKeepMessages = other.m_nPeriodToKeepMessages;
    m_strSignatureBegin = other.m_strSignatureBegin;
    m_strSignatureEnd = other.m_strSignatureEnd;
    m_nKeepLastNMails = other.m_nKeepLastNMails;
    m_nLastNMails = other.m_nLastNMails;
    m_nPOP3RequireTLS = other.m_nPOP3RequireTLS;
    m_nSMTPRequireTLS = other.m_nSMTPRequireTLS;
    m_strPOP3AcceptedCertificate = other.m_strPOP3AcceptedCertificate;
    m_strSMTPAcceptedCertificate = other.m_strSMTPAcceptedCertificate;
}

// ---- Server-copy keys ----

bool CMailAccount::OwnsUidKey(const std::string& key) const
{
    // The form: uid "|" host ":" port "|" user.
    const std::size_t firstBar = key.find('|');
    // A position that was not found is carried on as npos, so the single test after these lines
    // catches a missing bar or colon anywhere. This part checks the form alone; the positions are
    // not used for the match.
    const std::size_t colon = firstBar == std::string::npos ? firstBar : key.find(':', firstBar + 1);
    const std::size_t secondBar = colon == std::string::npos ? colon : key.find('|', colon + 1);
    if (secondBar == std::string::npos) {
        ASSERT_FAILED();
        return false;
    }
    // Matched from the end with this account's user and host, so that a "|" in the server's id
    // or a ":" in the host (an IPv6 address) does not move the parts.
    const std::string userTail = "|" + m_strPOP3ServerUser;
    // Example with user "user" and host "::1": the key "17|::1:110|user" ends in "|user", which
    // leaves "17|::1:110". The last colon stands before 110, and the text ending there closes with
    // "|::1", so the key is owned.
    if (key.size() < userTail.size() || key.compare(key.size() - userTail.size(), userTail.size(), userTail) != 0)
        return false;
    const std::string rest = key.substr(0, key.size() - userTail.size());
    // The port after this colon is not compared, so a key stays with the account when just its
    // port is changed.
    const std::size_t portColon = rest.rfind(':');
    if (portColon == std::string::npos) return false;
    const std::string hostTail = "|" + m_strPOP3Server;
    return portColon >= hostTail.size() && rest.compare(portColon - hostTail.size(), hostTail.size(), hostTail) == 0;
}

// Does nothing unless messages are left on the server or a receiving has failed. A key that is
// already present gets the new time.
void CMailAccount::RememberUid(const std::string& key, CTime time)
{
    if (!m_nLeaveOnServer && !m_nReceivingFailed) return;
    std::lock_guard<std::mutex> hold(m_uidLock);
    m_DeletedMessages[key] = std::make_unique<CTime>(time);
}

// True only when LeaveOnServer is on and the key was in the map; a second call for the same key
// answers false.
bool CMailAccount::ForgetUid(const std::string& key)
{
    if (!m_nLeaveOnServer) return false;
    std::lock_guard<std::mutex> hold(m_uidLock);
    return m_DeletedMessages.erase(key) != 0;
}

void CMailAccount::ClearUidMap()
{
    std::lock_guard<std::mutex> hold(m_uidLock);
    m_DeletedMessages.clear();
}

// With take, the time objects move out and source keeps its keys with null times; without it,
// source is unchanged. A null time stays null either way. The new map is built before the lock is
// taken, so other threads wait just for the final move.
void CMailAccount::CopyUidMap(CDeletedMessages& source, bool take)
{
    CDeletedMessages copy;
    for (auto& [key, time] : source) {
        if (take)
            copy[key] = std::move(time);
        else
            copy[key] = time ? std::make_unique<CTime>(*time) : nullptr;
    }
    std::lock_guard<std::mutex> hold(m_uidLock);
    m_DeletedMessages = std::move(copy);
}

// The times are held by unique_ptr, so the map cannot be copied as a whole and each time is
// cloned. The result is independent of the account: callers can walk it without a lock while keys
// are remembered or forgotten.
CDeletedMessages CMailAccount::GetUidMap() const
{
    std::lock_guard<std::mutex> hold(m_uidLock);
    CDeletedMessages copy;
    for (const auto& [key, time] : m_DeletedMessages) copy[key] = time ? std::make_unique<CTime>(*time) : nullptr;
    return copy;
}

std::size_t CMailAccount::GetUidCount() const
{
    std::lock_guard<std::mutex> hold(m_uidLock);
    return m_DeletedMessages.size();
}

bool CMailAccount::IsAutoCheckDue(CTime now) const
{
    if (!m_nAutoCheck) return false;
    // A last check of 0 means that none is known, and the account is due at once. Otherwise, with
    // AutoCheckFreq 10, a difference of 599 is not yet due and one of 600 is.
    if (m_tLastCheck.GetTime() == 0) return true;
    return (now - m_tLastCheck) / 60 >= m_nAutoCheckFreq;
}

// ---- Connection security ----

void CMailAccount::PrepareConnectionSecurity(CTCPConnection& connection, bool incoming) const
{
    // Requirement and accepted certificate are read under one lock, so a change of settings by
    // another thread cannot come between them.
    std::lock_guard<std::mutex> hold(m_settingsLock);
    connection.SetRequireTls((incoming ? m_nPOP3RequireTLS : m_nSMTPRequireTLS) != 0);
    connection.SetAcceptedCertificate(incoming ? m_strPOP3AcceptedCertificate : m_strSMTPAcceptedCertificate);
}

void CMailAccount::NoteConnectionSecurity(const CTCPConnection& connection, bool incoming)
{
    // Once a connection is secure although GetSSL is off, the requirement is switched on for that
    // direction, and PrepareConnectionSecurity hands it to later connections. Nothing here
    // switches it off again: a plain connection just returns and leaves the flag as it was.
    if (!connection.IsSecure() || connection.GetSSL()) return;
    std::lock_guard<std::mutex> hold(m_settingsLock);
    (incoming ? m_nPOP3RequireTLS : m_nSMTPRequireTLS) = 1;
}

// One fingerprint is kept for each direction, so accepting a new certificate replaces the one
// accepted before.
void CMailAccount::AcceptCertificate(const std::string& sha256, bool incoming)
{
    std::lock_guard<std::mutex> hold(m_settingsLock);
    (incoming ? m_strPOP3AcceptedCertificate : m_strSMTPAcceptedCertificate) = sha256;
}

// ---- Stored passwords ----

std::string EncryptStoredPassword(const std::string& password, const char* key)
{
    // An empty password gives an empty text, and so does a failed encryption; a caller cannot tell
    // the two apart by the result.
    if (password.empty()) return {};
    if (!key || !*key) key = kBuiltInStoredPasswordKey;
    std::string block = password;
    // The cipher works on blocks of 8 bytes, so the end is filled with zero bytes. A password of 9
    // bytes gives (9 + 7) / 8 * 8 = 16 bytes and thus 32 letters; one of 8 bytes gets no filling.
    block.resize((password.size() + 7) / 8 * 8, '\0');
    std::string cipher(block.size(), '\0');
    const bool done = DesEncryptBuffer(block.data(), cipher.data(), block.size(), key);
    WipeSecret(block);
    if (!done) return {};
    std::string text;
    text.reserve(cipher.size() * 2);
    // Each byte becomes two letters from 'A' to 'P', high half first: 0x4F gives 'E' (4) and 'P'
    // (15). The text needs no escaping in a settings file.
    for (unsigned char byte : cipher) {
        text += static_cast<char>('A' + (byte >> 4));
        text += static_cast<char>('A' + (byte & 0x0F));
    }
    return text;
}

std::string DecryptStoredPassword(const std::string& text, const char* key, bool requireText)
{
    // One block of 8 bytes takes 16 letters, so any other length cannot come from
    // EncryptStoredPassword and is refused before decoding.
    if (text.empty() || text.size() % 16 != 0) return {};
    if (!key || !*key) key = kBuiltInStoredPasswordKey;
    std::string cipher(text.size() / 2, '\0');
    for (std::size_t i = 0; i < cipher.size(); ++i) {
        const int high = text[2 * i] - 'A';
        const int low = text[2 * i + 1] - 'A';
        // Letters outside 'A' to 'P', lower case included, make the whole text invalid. For "EP"
        // the next line gives 4 * 16 + 15 = 79, which is 0x4F again.
        if (high < 0 || high > 15 || low < 0 || low > 15) return {};
        cipher[i] = static_cast<char>(high * 16 + low);
    }
    std::string plain(cipher.size(), '\0');
    if (!DesDecryptBuffer(cipher.data(), plain.data(), cipher.size(), key)) return {};
    // Going through c_str ends the password at the first zero byte, which drops the filling.
    // Without filling, the string's own terminator ends it.
    std::string password(plain.c_str());
    // Decrypting with a wrong key still yields bytes. With requireText, a result that has control
    // characters other than tab, or anything but zeros after the password, is taken for such a
    // case and an empty string is returned.
    if (requireText) {
        const bool text = std::all_of(password.begin(), password.end(),
                                      [](char c) { return static_cast<unsigned char>(c) >= 0x20 || c == '\t'; }) &&
                          std::all_of(plain.begin() + static_cast<std::ptrdiff_t>(password.size()), plain.end(),
                                      [](char c) { return c == '\0'; });
        if (!text) WipeSecret(password);
        if (!text) password.clear();
    }
    WipeSecret(plain);
    return password;
}

// ---- One account's section ----

namespace {

// The password store and the key log lie beside the settings file; a path without a folder part
// leads to the data folder instead.
std::string SettingsFolderOf(const CSettingsIniFile& file)
{
    std::string folder = FolderOf(file.GetPath());
    return folder.empty() ? GetDataFolder() : folder;
}

// One password: kept in the password store, never in the settings file. A password that an older
// version kept in the file (under the store's key) is read once; the next writing drops it.
void ExchangePassword(CSettingsIniFile& file, const std::string& section, const char* key,
                      const std::string& account, EMailPasswordKind kind, int remember, std::string& password)
{
    // The store is opened with the current key, so the key in g_strStoredPasswordKey must already
    // be the one that belongs to this settings file.
    CMailPasswordStore store(SettingsFolderOf(file), g_strStoredPasswordKey);
    if (file.IsWriteMode()) {
        file.MarkExchanged(section.c_str(), key);
        // Switching off remembering also removes what was stored earlier, at the next save.
        if (remember)
            store.Store(account, kind, password);
        else
            store.Forget(account, kind);
        return;
    }
    // What was in memory is wiped even if nothing is read afterwards. The store comes first, and
    // the file's key is looked at only when the store has no entry.
    WipeSecret(password);
    if (!remember) return;
    if (store.Lookup(account, kind, password)) return;
    std::string legacy;
    file.ExchangeString(key, legacy, "");
    if (!legacy.empty()) password = DecryptStoredPassword(legacy, g_strStoredPasswordKey.c_str());
}

void ExchangeConnectionName(CSettingsIniFile& file, std::string& name)
{
    // Tested before and after the exchange: the first test keeps an empty name from being written,
    // the second replaces an empty one that was read. The member therefore ends up with
    // kNoDialUpConnection in both directions.
    if (name.empty()) name = kNoDialUpConnection;
    file.ExchangeString("RASConnection", name, kNoDialUpConnection);
    if (name.empty()) name = kNoDialUpConnection;
}

} // namespace

// The same list of calls serves reading and writing, with the last argument as the default for a
// missing key, so a key cannot be handled in one direction and forgotten in the other. When
// reading, it answers false without a name or when the section is missing; the name is then
// already set but the other fields are untouched. The time of the last check is not exchanged.
bool CMailAccount::ExchangeSettings(CSettingsIniFile& file, const char* nameWhenReading)
{
    const bool writing = file.IsWriteMode();
    if (!writing) {
        if (!nameWhenReading) return false;
        m_strName = nameWhenReading;
    }
    const std::string section = "MailAccount_" + m_strName;
    // Writing makes a missing section (and answers -1 for it).
    if (file.SelectSection(section.c_str()) < 0 && !writing) return false;
    std::lock_guard<std::mutex> hold(m_settingsLock);
    file.ExchangeString("POP3Server", m_strPOP3Server, "");
    file.ExchangeString("POP3ServerUser", m_strPOP3ServerUser, "");
    // The remember flag must come before its password, because ExchangePassword decides by it
    // whether to look up, store or forget. The same holds for the outgoing pair below.
    file.ExchangeInt("POP3RememberPassword", m_nPOP3RememberPassword, 1);
    ExchangePassword(file, section, "POP3ServerPassword", m_strName, EMailPasswordKind::Incoming,
                     m_nPOP3RememberPassword, m_strPOP3ServerPassword);
    file.ExchangeString("SMTPServer", m_strSMTPServer, "");
    file.ExchangeString("UserAddress", m_strUserAddress, "");
    file.ExchangeString("UserName", m_strUserName, "");
    file.ExchangeString("UserReplyTo", m_strUserReplyTo, "");
    file.ExchangeWord("POP3Port", m_nPOP3Port, 110);
    file.ExchangeWord("SMTPPort", m_nSMTPPort, 25);
    file.ExchangeDWord("Timeout", m_nTimeout, 30000);
    file.ExchangeInt("LeaveOnServer", m_nLeaveOnServer, 0);
    file.ExchangeInt("UseSPA", m_nUseSPA, 0);
    file.ExchangeInt("SMTPAuth", m_nSMTPAuth, 0);
    file.ExchangeString("SMTPServerUser", m_strSMTPServerUser, "");
    file.ExchangeInt("SMTPRememberPassword", m_nSMTPRememberPassword, 1);
    file.ExchangeInt("SMTPUseSPA", m_nSMTPUseSPA, 0);
    file.ExchangeInt("POP3UseSSL", m_nPOP3UseSSL, 0);
    file.ExchangeInt("SMTP3UseSSL", m_nSMTP3UseSSL, 0);
    file.ExchangeInt("ConnectIfNoInetConnection", m_nConnectIfNoInetConnection, 1);
    file.ExchangeInt("POProtocol", m_nPOProtocol, 0);
    ExchangePassword(file, section, "SMTPServerPassword", m_strName, EMailPasswordKind::Outgoing,
                     m_nSMTPRememberPassword, m_strSMTPServerPassword);
    ExchangeConnectionName(file, m_strRASConnection);
    file.ExchangeInt("Wait4DialUpConnection", m_nWait4DialUpConnection, 0);
    file.ExchangeInt("IncludeIntoReceiveAll", m_nIncludeIntoReceiveAll, 1);
    // The file's defaults (0 and 10) differ from the record's (1 and 30) on purpose: a new account
    // is written with both keys, and an old section without them checks nothing.
    file.ExchangeInt("AutoCheck", m_nAutoCheck, 0);
    file.ExchangeInt("AutoCheckFreq", m_nAutoCheckFreq, 10);
    file.ExchangeInt("RemoveFromServer", m_nRemoveFromServer, 0);
    file.ExchangeInt("PeriodToKeepMessages", m_nPeriodToKeepMessages, 7);
    file.ExchangeString("SignatureBegin", m_strSignatureBegin, "");
    file.ExchangeString("SignatureEnd", m_strSignatureEnd, "");
    file.ExchangeInt("ReceivingFailed", m_nReceivingFailed, 0);
    file.ExchangeInt("KeepLastNMails", m_nKeepLastNMails, 0);
    file.ExchangeInt("LastNMails", m_nLastNMails, 0);
    // Keys added with the TLS requirement and accepted certificates; older sections lack them.
    file.ExchangeInt("POP3RequireTLS", m_nPOP3RequireTLS, 0);
    file.ExchangeInt("SMTPRequireTLS", m_nSMTPRequireTLS, 0);
    file.ExchangeString("POP3AcceptedCertificate", m_strPOP3AcceptedCertificate, "");
    file.ExchangeString("SMTPAcceptedCertificate", m_strSMTPAcceptedCertificate, "");
    return true;
}

// ---- The array ----

int CMailAccountArray::GetCount() const
{
    std::lock_guard<std::mutex> hold(m_lock);
    return static_cast<int>(m_accounts.size());
}

// An index out of range answers null instead of failing, since the array can shrink between a
// caller's GetCount and this call. The returned pointer keeps the record alive after the array has
// dropped it.
MailAccountPtr CMailAccountArray::GetAt(int index) const
{
    std::lock_guard<std::mutex> hold(m_lock);
    if (index < 0 || index >= static_cast<int>(m_accounts.size())) return nullptr;
    return m_accounts[static_cast<std::size_t>(index)];
}

std::vector<MailAccountPtr> CMailAccountArray::GetAll() const
{
    std::lock_guard<std::mutex> hold(m_lock);
    return m_accounts;
}

MailAccountPtr CMailAccountArray::GetDefault() const
{
    std::lock_guard<std::mutex> hold(m_lock);
    return m_default;
}

int CMailAccountArray::IndexOf(const CMailAccount* account) const
{
    std::lock_guard<std::mutex> hold(m_lock);
    for (std::size_t i = 0; i < m_accounts.size(); ++i)
        if (m_accounts[i].get() == account) return static_cast<int>(i);
    return -1;
}

// Matches new records to live ones by exact name. A match keeps its object and takes over the
// settings; a name without one becomes a new object; whatever is left in old counts as removed. An
// account renamed in the file is thus one removed and one new.
void CMailAccountArray::Replace(std::vector<std::unique_ptr<CMailAccount>> accounts, int defaultIndex)
{
    std::vector<MailAccountPtr> removed;
    {
        std::lock_guard<std::mutex> hold(m_lock);
        std::vector<MailAccountPtr> old = std::move(m_accounts);
        std::vector<MailAccountPtr> placed;
        placed.reserve(accounts.size());
        for (std::unique_ptr<CMailAccount>& account : accounts) {
            auto match = std::find_if(old.begin(), old.end(), [&](const MailAccountPtr& kept) {
                return kept && kept->m_strName == account->m_strName;
            });
            if (match == old.end()) {
                placed.push_back(MailAccountPtr(std::move(account)));
                continue;
            }
            // The live record knows better when it was last checked than a record just read.
            const CTime lastCheck = (*match)->m_tLastCheck;
            (*match)->CopySettingsFrom(*account);
            // ExchangeSettings does not read this time, so without this line each reload would
            // overwrite the live value with the one of the new record. A nonzero time in the new
            // record wins.
            if (account->m_tLastCheck.GetTime() == 0) (*match)->m_tLastCheck = lastCheck;
            placed.push_back(std::move(*match));
            // The matched slot is taken out, so a second record of the same name finds nothing and
            // becomes its own account, and the slot emptied by the move is not reported as
            // removed.
            old.erase(match);
        }
        removed = Place(std::move(placed), std::move(old), defaultIndex);
    }
    // Reported after the lock is released: an observer that asks the array for its accounts would
    // otherwise wait for this very thread.
    ReportRemoved(removed);
}

// Like Replace, but matched by the object the copy was made from, so a renamed account stays the
// same object with its UID map and queue. A copy without a source, or whose source has left the
// array meanwhile, is placed as a new account.
void CMailAccountArray::ReplaceEdited(std::vector<CEditedAccount> accounts, int defaultIndex)
{
    std::vector<MailAccountPtr> removed;
    {
        std::lock_guard<std::mutex> hold(m_lock);
        std::vector<MailAccountPtr> old = std::move(m_accounts);
        std::vector<MailAccountPtr> placed;
        placed.reserve(accounts.size());
        for (CEditedAccount& account : accounts) {
            auto match = account.source ? std::find(old.begin(), old.end(), account.source) : old.end();
            if (match == old.end()) {
                placed.push_back(MailAccountPtr(std::move(account.copy)));
                continue;
            }
            (*match)->CopyEditedSettingsFrom(*account.copy);
            placed.push_back(std::move(*match));
            old.erase(match);
        }
        removed = Place(std::move(placed), std::move(old), defaultIndex);
    }
    ReportRemoved(removed);
}

// Called with m_lock held. It sets the accounts and the default together, so no reader sees a
// default from the old list. An index out of range picks the last account: with three accounts and
// -1 it is the third. An empty list has a null default.
std::vector<MailAccountPtr> CMailAccountArray::Place(std::vector<MailAccountPtr> placed, std::vector<MailAccountPtr> old,
                                                     int defaultIndex)
{
    m_accounts = std::move(placed);
    if (m_accounts.empty())
        m_default = nullptr;
    else if (defaultIndex >= 0 && defaultIndex < static_cast<int>(m_accounts.size()))
        m_default = m_accounts[static_cast<std::size_t>(defaultIndex)];
    else
        m_default = m_accounts.back();
    return old;
}

void CMailAccountArray::ReportRemoved(const std::vector<MailAccountPtr>& removed)
{
    // The mail of a removed account cannot go: its items are marked not delivered.
    for (const MailAccountPtr& account : removed) {
        // The queue lock is taken for one account at a time and released before the observer is
        // told. AccountsReplaced follows the removals and comes even when nothing was removed.
        std::lock_guard<std::mutex> hold(g_SendingQueueLock);
        account->ClearSendingQueue(true);
    }
    IMailAccountsObserver& observer = MailProtocolsHost().accounts.Get();
    for (const MailAccountPtr& account : removed) observer.AccountRemoved(account);
    observer.AccountsReplaced();
}

// The first account in array order wins when two share an address. A null address goes straight to
// the fallback, and the result can be null even with fallBack when there are no accounts.
MailAccountPtr FindMailAccountByAddress(const char* address, bool fallBack)
{
    if (address) {
        for (const MailAccountPtr& account : g_pMailAccounts.GetAll())
            if (CompareNoCase(account->m_strUserAddress, address) == 0) return account;
    }
    return fallBack ? g_pMailAccounts.GetDefault() : nullptr;
}

// ---- The settings file ----

void ExchangeMailAccountsSettings(CSettingsIniFile& file)
{
    file.SelectSection("MailAccounts");
    // The exchange calls need plain variables to refer to, so the atomics are copied into locals
    // and stored back afterwards. When writing, this stores the same values again.
    int codePage = g_nSendingCodepage;
    bool enable8bit = g_bEnable8bit;
    file.ExchangeInt("SendingCodepage", codePage, 0);
    file.ExchangeBool("Enable8bit", enable8bit, false);
    g_nSendingCodepage = codePage;
    g_bEnable8bit = enable8bit;
    file.ExchangeBool("ShowReplyToFieldWhileSending", g_bShowReplyToFieldWhileSending, false);
    file.ExchangeString("StoredPasswordKey", g_strStoredPasswordKey, kBuiltInStoredPasswordKey);
    if (file.IsWriteMode()) {
        const std::vector<MailAccountPtr> accounts = g_pMailAccounts.GetAll();
        if (MailAccountPtr def = g_pMailAccounts.GetDefault()) {
            std::string name = def->m_strName;
            file.ExchangeString("Default", name, "");
        }
        // The default and the numbered names are written while "MailAccounts" is still selected;
        // the loop over the accounts below selects other sections.
        for (std::size_t i = 0; i < accounts.size(); ++i) {
            std::string name = accounts[i]->m_strName;
            file.ExchangeString(("Account" + std::to_string(i)).c_str(), name, "");
        }
        std::set<std::string> names;
        for (const MailAccountPtr& account : accounts) {
            account->ExchangeSettings(file);
            names.insert(account->m_strName);
        }
        // Accounts that are gone (removed or renamed) leave no password behind.
        CMailPasswordStore(SettingsFolderOf(file), g_strStoredPasswordKey).ForgetAllBut(names);
    } else {
        std::string defaultName;
        file.ExchangeString("Default", defaultName, "");
        std::vector<std::string> names;
        // Names are numbered from 0 and the first empty one ends the list: with Account0, Account1
        // and Account3 present, just two accounts are read.
        for (int i = 0;; ++i) {
            std::string name;
            file.SelectSection("MailAccounts");
            file.ExchangeString(("Account" + std::to_string(i)).c_str(), name, "");
            if (name.empty()) break;
            names.push_back(std::move(name));
        }
        std::vector<std::unique_ptr<CMailAccount>> accounts;
        int defaultIndex = -1;
        // A name whose section is missing still gives an account, with the record's own defaults,
        // so its place in the list is kept. If no name equals the default, the index stays -1 and
        // Place picks the last account.
        for (const std::string& name : names) {
            auto account = std::make_unique<CMailAccount>();
            if (!account->ExchangeSettings(file, name.c_str())) account->m_strName = name;
            if (name == defaultName) defaultIndex = static_cast<int>(accounts.size());
            accounts.push_back(std::move(account));
        }
        g_pMailAccounts.Replace(std::move(accounts), defaultIndex);
    }
    // Comes last because reading hands the keys to the live accounts: their user, host and
    // LeaveOnServer must already be loaded for OwnsUidKey to recognise them.
    ExchangeDeletedMessagesLog(file.IsWriteMode(), SettingsFolderOf(file));
}

// ---- "DeletedEMail.log" ----

namespace {

constexpr const char* kLogHeader = "KV8";
constexpr std::size_t kMaxLogFile = 64u << 20;

// "day month year hour minute second" in local time; false unless six numbers.
bool ParseLogTime(const std::string& text, CTime& time)
{
    int day = 0, month = 0, year = 0, hour = 0, minute = 0, second = 0;
    char tail = 0;
    // The extra %c catches text after the sixth number: "5 3 2004 10 20 30" gives 6 and is
    // accepted, while the same with " x" behind it gives 7 and is refused. Blanks at the end do no
    // harm.
    if (std::sscanf(text.c_str(), "%d %d %d %d %d %d %c", &day, &month, &year, &hour, &minute, &second, &tail) != 6)
        return false;
    time = CTime(year, month, day, hour, minute, second);
    return true;
}

// Offers a key to each account, and more than one can take it when they share user and host. A key
// that no account with LeaveOnServer owns is dropped and is missing from the next log written.
void OfferKey(const std::vector<MailAccountPtr>& accounts, const std::string& key, CTime time)
{
    if (key.empty()) return;
    for (const MailAccountPtr& account : accounts)
        if (account->m_nLeaveOnServer && account->OwnsUidKey(key)) account->RememberUid(key, time);
}

} // namespace

bool WriteDeletedMessagesLog(const std::string& path, const std::vector<MailAccountPtr>& accounts)
{
    std::string text = std::string(kLogHeader) + "\n";
    for (const MailAccountPtr& account : accounts) {
        if (!account->m_nLeaveOnServer) continue;
        for (const auto& [key, time] : account->GetUidMap()) {
            // A line end inside a key would split its line: such a key cannot be kept.
            if (key.empty() || key.find_first_of("\r\n") != std::string::npos) {
                TraceOut("DeletedEMail.log: a key with a line end is not kept\n");
                continue;
            }
            struct tm local {};
            const CTime when = time ? *time : CTime();
            // A failed conversion may leave the struct half filled, so it is zeroed; the line then
            // reads "0 1 1900 0 0 0" and still has its six numbers.
            if (!when.GetLocalTm(local)) local = tm{};
            char numbers[96];
            std::snprintf(numbers, sizeof numbers, "%d %d %04d %d %d %d", local.tm_mday, local.tm_mon + 1,
                          local.tm_year + 1900, local.tm_hour, local.tm_min, local.tm_sec);
            text += key;
            text += '\t';
            text += numbers;
            text += '\n';
        }
    }
    return WritePrivateFile(path, text);
}

void ReadDeletedMessagesLog(const std::string& path, const std::vector<MailAccountPtr>& accounts)
{
    // Cleared before the file is opened, so a log that is missing or cannot be read leaves empty
    // maps instead of keys from an earlier load.
    for (const MailAccountPtr& account : accounts) account->ClearUidMap();
    std::string text;
    if (ReadRegularFile(path, text, kMaxLogFile, true) != 0) return;
    bool withTimes = false;
    CTextLines lines(text);
    for (std::string line; lines.Next(line);) {
        if (!withTimes) {
            // Before the "KV8" line: an older log, one key a line without a time.
            if (line == kLogHeader)
                withTimes = true;
            else
                OfferKey(accounts, line, CTime());
            continue;
        }
        // Searched from the end because a server's id may itself contain a tab, while the time
        // never does: "a", tab, "b", tab, time gives the key "a", tab, "b".
        const std::size_t tab = line.rfind('\t');
        CTime time;
        if (tab == std::string::npos) {
            OfferKey(accounts, line, CTime());
            continue;
        }
        // A time that cannot be parsed does not cost the key: it is kept with an empty time, like
        // a line without one.
        if (!ParseLogTime(line.substr(tab + 1), time)) time = CTime();
        OfferKey(accounts, line.substr(0, tab), time);
    }
}

void ExchangeDeletedMessagesLog(bool write, const std::string& folder)
{
    const std::string path = folder + kDeletedMessagesLogName;
    if (write)
        WriteDeletedMessagesLog(path, g_pMailAccounts.GetAll());
    else
        ReadDeletedMessagesLog(path, g_pMailAccounts.GetAll());
}
