#pragma once
// What receiving, filing and the send engine's "POP3 before SMTP" login share: the process-wide
// receive state, the questions a mail worker asks the user (through the folder's host, each asked
// on the user-interface thread while the worker waits) and the account error text.

#include <atomic>
#include <cstdint>
#include <string>

#include "foundation/LineSession.h"

class CMailAccount;
class CPOP3ConnectionBase;
class CTCPConnection;

// The receive state of the process.
extern std::atomic<bool> g_bReceivingMail;
extern std::atomic<CMailAccount*> g_pReceivingAccount;
extern std::atomic<bool> g_bReceiveError;
extern std::atomic<bool> g_bMessagesSkipped;
extern std::atomic<bool> g_bConfirmationQueued;
extern std::atomic<bool> g_bHangUpPending;
extern std::atomic<bool> g_bNewMailArrived;
extern std::atomic<bool> g_bEncryptedNotDecrypted;

// Host names whose connection failed in this receive run.
void ClearFailedServers();
// Adds host; false when it was in the list already.
bool AddFailedServer(const std::string& host);
bool IsFailedServer(const std::string& host);

// "Account \"name\". " and the message.
std::string AccountErrorText(const CMailAccount& account, const std::string& message);
// The connection's reply line ("-ERR" replies named as the server's description), a line break
// when there is one, and the advice on time-outs and firewalls.
std::string FormatServerError(const CTCPConnection& connection, const std::string& serverName);
// A server's text as a message shows it: at most a few hundred characters.
std::string ShortenServerText(const std::string& text);
// Why a login failed: the server's refusal with its reply, or the connection's failure.
std::string LoginRefusalText(const CPOP3ConnectionBase& connection, const std::string& host);

// The user name and password question of a mail server.
struct CMailPasswordQuestion
{
    std::string prompt;
    std::string userLabel = "&User:";
    std::string passwordLabel = "&Password:";
    std::string user;
    std::string password;
    bool remember = false;
    int helpTopic = 0;
};

// The choices of the server-error dialog.
enum class EMailErrorChoice { Wait = 0, TryAgain = 1, OtherServer = 2, Skip = 3 };
struct CMailServerError
{
    std::string text; // the dialog's error text (the caller's text, a line break, FormatServerError)
    std::string server;
    uint32_t timeoutMs = 30000;
    EMailErrorChoice choice = EMailErrorChoice::Wait;
    bool receiving = true;
};

// The questions of a mail worker, asked on the user-interface thread with the save lock given back
// meanwhile; false for Cancel (the error's choice is then Skip).
bool AskMailPassword(CMailPasswordQuestion& question);
bool AskMailServerError(CMailServerError& error);

// A certificate the program refused, for the user to judge and perhaps accept for one server of
// an account.
struct CMailCertificateQuestion
{
    std::string account;
    std::string server; // "host:port"
    CPeerCertificate certificate;
    bool changed = false; // another certificate was accepted for the server before
};
// The question's text: why the certificate is not trusted, its subject, issuer, dates and
// SHA-256 fingerprint, and what accepting it means; not asking (an automatic check, which asks
// nothing), how the user gets to judge it.
std::string DescribeRefusedCertificate(const CMailCertificateQuestion& question, bool asking = true);
// Asked as the other questions of a mail worker are; true when the user accepted the certificate.
bool AskMailCertificate(CMailCertificateQuestion& question);

// What a connect that failed on the line's security came to.
enum class ESecurityAnswer { NotSecurity, GaveUp, Connected, NotConnected };
// After a connect to the account's incoming (else outgoing) server failed: no TLS where the
// account requires it is told to the user, and not retried (GaveUp). A refused certificate is put
// to the user; an accepted one is kept with the account and the connect runs again (asking again
// while the certificate changes). Any other failure: NotSecurity.
ESecurityAnswer AnswerSecurityFailure(CMailAccount& account, CTCPConnection& connection, bool incoming,
                                      const std::string& host, uint16_t port);

// What asking about a failed connect came to.
enum class EReconnect { Connected, NotConnected, GaveUp };
// Asks the server-error dialog about host (cause, the host and the server's reply; error keeps the
// previous choice) and acts on the answer: Skip gives up; Wait (the account's time-out becomes the
// one chosen), try again and another server connect again, and the host used becomes the account's
// server.
EReconnect AskAndReconnect(CTCPConnection& connection, CMailAccount& account, CMailServerError& error,
                           const std::string& cause, std::string& host, uint16_t port,
                           std::string CMailAccount::*server);

// The send engine's "POP3 before SMTP" (SMTPAuth 1): a login-only receive unless one succeeded less
// than 180 s ago or the receive thread is receiving this account now. True when sending may go on;
// a failed login forgets the last one.
bool LogInBeforeSmtp(CMailAccount& account);

// True when the calling thread is a receive thread (never the user-interface thread).
bool IsOnMailReceiveThread();
