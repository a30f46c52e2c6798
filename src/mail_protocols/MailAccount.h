// One mail account (its servers, logins, checks and server-copy keys), the program's array of
// accounts with its default account, their settings-file sections and "DeletedEMail.log".
#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/Time.h"

class CSettingsIniFile;
class CPOP3ConnectionBase;
class CSMTPConnection;
class CTCPConnection;
class CInternetMessage;
class CEMailData;
class ISendingQueueItem;
class XProgressCtrl;
struct SendingQueueEntry;

constexpr const char* kNoDialUpConnection = "Local Area Network";
constexpr const char* kDeletedMessagesLogName = "DeletedEMail.log";

// Keys of messages left on the server, each with the time it was received. An entry may hold no
// time (CopyUidMap with the take flag leaves the source's entries so).
using CDeletedMessages = std::map<std::string, std::unique_ptr<CTime>>;

class CMailAccount {
public:
    CMailAccount();
    // The account import's record: remembered incoming password off; a null connection is
    // "Local Area Network".
    CMailAccount(const std::string& name, const std::string& incomingServer, const std::string& incomingUser,
                 const std::string& outgoingServer, const std::string& address, const std::string& displayName,
                 const char* replyTo, const char* connection);
    // Every stored field, the passwords, the last check time and a copy of the server-copy map;
    // the sending flag and the last POP3-before-SMTP login start afresh.
    CMailAccount(const CMailAccount& other);
    CMailAccount& operator=(const CMailAccount&) = delete;
    ~CMailAccount();

    // The copy constructor's copy into this record, except that ReceivingFailed, the sending flag
    // and the last POP3-before-SMTP login keep their values.
    void CopySettingsFrom(const CMailAccount& other);
    // The fields an account dialog edits: CopySettingsFrom, except that the server-copy map and
    // the last check time stay this record's (a receive may have changed them meanwhile).
    void CopyEditedSettingsFrom(const CMailAccount& other);

    // Reads (name given) or writes the section "MailAccount_" + name; false when reading and the
    // section is missing. Remembered passwords go to the password store, never to the file.
    bool ExchangeSettings(CSettingsIniFile& file, const char* nameWhenReading = nullptr);

    // Whether the key's host and user are this account's incoming server and user (the port is
    // not compared).
    bool OwnsUidKey(const std::string& key) const;
    void RememberUid(const std::string& key, CTime time);
    bool ForgetUid(const std::string& key);
    void ClearUidMap();
    // With take the times move out of source (its entries keep no time), else they are copied.
    void CopyUidMap(CDeletedMessages& source, bool take);
    // A copy of the server-copy map, taken under its lock.
    CDeletedMessages GetUidMap() const;
    std::size_t GetUidCount() const;

    bool IsAutoCheckDue(CTime now = CTime::GetCurrentTime()) const;

    // The account's demands on the security of a connection to its incoming (else outgoing)
    // server: TLS required, the certificate the user accepted. Takes the settings lock.
    void PrepareConnectionSecurity(CTCPConnection& connection, bool incoming) const;
    // After a connection to that server succeeded: one that became TLS by STARTTLS makes TLS
    // required for the server from now on. Takes the settings lock.
    void NoteConnectionSecurity(const CTCPConnection& connection, bool incoming);
    // Keeps the fingerprint of the certificate the user accepted for that server (empty: none).
    void AcceptCertificate(const std::string& sha256, bool incoming);

    // Connects the incoming connection and logs in, asking the user as the failures need; false
    // (last check now, g_bReceiveError set) when it gives up. In MailIncoming.cpp.
    bool ConnectIncoming(CPOP3ConnectionBase& connection, XProgressCtrl* progress);
    // The account's receive: messages received; with loginOnly 1 when the login succeeded. In
    // MailReceive.cpp.
    int ReceiveMessages(bool loginOnly, int depth);

    // Sending (MailSend.cpp). Queues the message (deleted with the entry when owned) and starts
    // the send thread when none runs; false without a message.
    bool StartSendMessage(CInternetMessage* message, std::unique_ptr<ISendingQueueItem> item, bool bulk,
                          bool ownsMessage, bool filterForward = false);
    // Sends the queue over one connection; called and returning with queueLock (g_SendingQueueLock)
    // held, which it gives up while it talks to the server. True when the whole queue went.
    bool SendMessageQueue(std::unique_lock<std::mutex>& queueLock, int depth);
    // Connects and logs in as SMTPAuth asks; false when it gave up.
    bool ConnectOutgoing(CSMTPConnection& connection, XProgressCtrl* progress);
    // With the queue lock held: every entry leaves; with markNotDelivered the items get flag 0x800.
    void ClearSendingQueue(bool markNotDelivered = false);
    // With the queue lock held: the bulk entries with an item go to the unsent bulk list.
    void ResentUnsentBulkEmail();
    // True when the queue's only entry is bulk with an item: the failure is reported for it.
    bool ReportBulkConnectFailure(const std::string& text);
    // In every account the first entry of the item leaves; null clears every queue.
    static void RemoveMessageFromSendingQueue(CEMailData* item);
    size_t GetSendingQueueCount() const;

    // Held while a field is changed or read on another thread than the user interface's; the
    // copy constructor and CopySettingsFrom take it.
    std::unique_lock<std::mutex> LockSettings() const { return std::unique_lock<std::mutex>(m_settingsLock); }

    std::string m_strName;
    std::string m_strPOP3Server;
    std::string m_strPOP3ServerUser;
    std::string m_strPOP3ServerPassword;
    int m_nPOP3RememberPassword = 1;
    int m_nUseSPA = 0;
    std::string m_strSMTPServer;
    std::string m_strUserAddress;
    std::string m_strUserName;
    std::string m_strUserReplyTo;
    std::uint16_t m_nPOP3Port = 110;
    std::uint16_t m_nSMTPPort = 25;
    std::uint32_t m_nTimeout = 30000;
    std::string m_strRASConnection = kNoDialUpConnection;
    int m_nIncludeIntoReceiveAll = 1;
    int m_nAutoCheck = 1;
    int m_nAutoCheckFreq = 30;
    CTime m_tLastCheck;
    int m_nWait4DialUpConnection = 0;
    int m_nLeaveOnServer = 0;
    int m_nSMTPAuth = 0;
    std::string m_strSMTPServerUser;
    std::string m_strSMTPServerPassword;
    int m_nSMTPRememberPassword = 1;
    int m_nSMTPUseSPA = 0;
    int m_nConnectIfNoInetConnection = 1;
    int m_nPOProtocol = 0;
    int m_nPOP3UseSSL = 0;
    int m_nSMTP3UseSSL = 0;
    int m_nRemoveFromServer = 0;
    int m_nPeriodToKeepMessages = 7;
    std::string m_strSignatureBegin;
    std::string m_strSignatureEnd;
    int m_nReceivingFailed = 0;
    int m_nKeepLastNMails = 0;
    int m_nLastNMails = 0;
    // TLS is required with the incoming (outgoing) server: the user asked for it, or STARTTLS
    // once succeeded there. A plain line is then never used for a login.
    int m_nPOP3RequireTLS = 0;
    int m_nSMTPRequireTLS = 0;
    // The SHA-256 fingerprint of the one certificate the user accepted for the incoming
    // (outgoing) server although it is not trusted; empty: none.
    std::string m_strPOP3AcceptedCertificate;
    std::string m_strSMTPAcceptedCertificate;
    // Not stored: the messages waiting to be sent, oldest first; guarded by g_SendingQueueLock.
    std::deque<std::unique_ptr<SendingQueueEntry>> m_SendingQueue;
    // Not stored: the entry out of the queue while its message goes to the server; its item stays
    // linked until then. Guarded by g_SendingQueueLock.
    std::unique_ptr<SendingQueueEntry> m_pEntryBeingSent;
    // Not stored: a send thread is sending this account's queue.
    std::atomic<bool> m_bSending{false};
    // Not stored: milliseconds of the steady clock at the last login made for SMTPAuth 1; -1 none.
    std::atomic<std::int64_t> m_nLastPop3BeforeSmtpLogin{-1};

private:
    void CopyStoredFields(const CMailAccount& other);

    mutable std::mutex m_settingsLock;
    mutable std::mutex m_uidLock;
    CDeletedMessages m_DeletedMessages;
};

using MailAccountPtr = std::shared_ptr<CMailAccount>;

// What the array tells when it changes (the e-mail menu, the send engine), through the folder's
// host. Called on the thread that changed the array, with no lock of the array held.
class IMailAccountsObserver {
public:
    virtual ~IMailAccountsObserver() = default;
    // MAY: an account that left the array; its holders keep it alive as long as they hold it. By
    // default nobody else holds accounts, so nothing is done.
    virtual void AccountRemoved(const MailAccountPtr& /*account*/) {}
    // MAY: the array holds its new accounts; by default nothing shows them.
    virtual void AccountsReplaced() {}
};

// The accounts in the order of the settings keys "Account%i" and of the e-mail menu. The array
// shares its records: a thread or queue entry that holds one keeps it whole while the settings
// are read again or the accounts page applies its copies, and a record that keeps its name stays
// the same object, its fields updated in place.
class CMailAccountArray {
public:
    int GetCount() const;
    // Null when index is out of range.
    MailAccountPtr GetAt(int index) const;
    MailAccountPtr operator[](int index) const { return GetAt(index); }
    std::vector<MailAccountPtr> GetAll() const;
    // Null only when there is no account.
    MailAccountPtr GetDefault() const;
    // -1 when the record is not in the array.
    int IndexOf(const CMailAccount* account) const;

    // Puts these records in the array's place, in their order. A new record whose name equals
    // that of a record in the array (each matched once, in order) is copied into it by
    // CopySettingsFrom and the old record stays (with its last check time when the new record
    // has none); the others join as they are. The records left over are removed and reported.
    // defaultIndex out of range: the last record is the default. Locks: the array's, then a
    // record's settings, then its server-copy map.
    void Replace(std::vector<std::unique_ptr<CMailAccount>> accounts, int defaultIndex);
    // An edited copy and the live record it was made from (null for a new account).
    struct CEditedAccount {
        MailAccountPtr source;
        std::unique_ptr<CMailAccount> copy;
    };
    // As Replace, but each copy goes into its own live record (CopyEditedSettingsFrom) while that
    // is in the array, whatever its name now: a renamed account keeps its queue.
    void ReplaceEdited(std::vector<CEditedAccount> accounts, int defaultIndex);
    void Clear() { Replace({}, -1); }

private:
    // With the lock held: the array takes placed and its default; answers old, the records removed.
    std::vector<MailAccountPtr> Place(std::vector<MailAccountPtr> placed, std::vector<MailAccountPtr> old,
                                      int defaultIndex);
    // Without the lock: the removed records' mail marked not delivered, the observer told.
    static void ReportRemoved(const std::vector<MailAccountPtr>& removed);

    mutable std::mutex m_lock;
    std::vector<MailAccountPtr> m_accounts;
    MailAccountPtr m_default;
};

// The account array (the Part's g_pMailAccounts), its count and its default account.
extern CMailAccountArray g_pMailAccounts;
inline int g_nMailAccounts() { return g_pMailAccounts.GetCount(); }
inline MailAccountPtr g_pDefaultMailAccount() { return g_pMailAccounts.GetDefault(); }

// Program-wide mail settings of the section "MailAccounts", set on the user-interface thread. The
// receive thread reads the code page and the 8-bit switch as it builds delivery confirmations and
// automatic replies, so those two are atomic; the others are read on the user-interface thread only.
extern std::atomic<int> g_nSendingCodepage;
extern std::atomic<bool> g_bEnable8bit;
extern bool g_bShowReplyToFieldWhileSending;
// The key of the program's own password store (empty or unset: the built-in key).
extern std::string g_strStoredPasswordKey;

// The section "MailAccounts", every account's section, then "DeletedEMail.log" of the settings
// file's folder, in the file's direction.
void ExchangeMailAccountsSettings(CSettingsIniFile& file);

// The stored form of a password under a key of seven digits (the built-in one by default): the
// password's bytes, filled with zero bytes to whole blocks of 8, enciphered and written as letters
// "A" to "P"; empty for an empty password or when enciphering fails.
std::string EncryptStoredPassword(const std::string& password, const char* key = nullptr);
// The password of a stored text; empty when it does not decipher, and with requireText also when
// it deciphers to no text (control bytes, or bytes after the zero fill: another program's key).
std::string DecryptStoredPassword(const std::string& text, const char* key = nullptr, bool requireText = false);

// "DeletedEMail.log" of the folder (ending in "/"): the server-copy maps of the array's accounts
// with LeaveOnServer. Reading empties every map first; a missing file is no error.
void ExchangeDeletedMessagesLog(bool write, const std::string& folder);
// The same for the given accounts and log path.
bool WriteDeletedMessagesLog(const std::string& path, const std::vector<MailAccountPtr>& accounts);
void ReadDeletedMessagesLog(const std::string& path, const std::vector<MailAccountPtr>& accounts);

// The first account whose UserAddress equals the address, letter case ignored; else the default
// account when fallBack is set, else null.
MailAccountPtr FindMailAccountByAddress(const char* address, bool fallBack);
