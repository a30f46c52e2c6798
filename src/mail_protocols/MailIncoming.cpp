/*
 * Connects and logs in to an account's incoming server and turns each failure on the way into a
 * question or a message. ConnectIncoming copies the settings, connects and logs in; a failed
 * connect goes to RetryConnect, which first lets AnswerSecurityFailure deal with TLS and
 * certificates and then offers the server error dialog. Questions run on the UI thread while the
 * calling thread waits for the answer, but a posting thread gets a message instead of a question
 * about a server, certificate or refused login. What the user enters is written back to the
 * account, servers and logins only once they have worked. A shared set of failed hosts keeps the
 * same server from being asked about repeatedly.
 */
#include "mail_protocols/MailIncoming.h"

#include <chrono>
#include <mutex>
#include <set>
#include <strings.h>

#include "datafiles/RemoteTransferSite.h"
#include "foundation/AppUtil.h"
#include "foundation/Messages.h"
#include "foundation/ProgressCtrl.h"
#include "foundation/Threads.h"
#include "mail_protocols/IncomingConnection.h"
#include "mail_protocols/MailAccount.h"
#include "mail_protocols/MailProtocolsHost.h"
#include "platform/UiBridge.h"

std::atomic<bool> g_bReceivingMail{false};
std::atomic<CMailAccount*> g_pReceivingAccount{nullptr};
std::atomic<bool> g_bReceiveError{false};
std::atomic<bool> g_bMessagesSkipped{false};
std::atomic<bool> g_bConfirmationQueued{false};
std::atomic<bool> g_bHangUpPending{false};
std::atomic<bool> g_bNewMailArrived{false};
std::atomic<bool> g_bEncryptedNotDecrypted{false};

namespace {

std::mutex g_failedServersLock;
// Guarded by g_failedServersLock. Names are compared as exact text, so another letter case is
// another entry.
std::set<std::string> g_failedServers;

constexpr const char* kServerErrorAdvice =
    "If this error appears often, try to increase the Timeout in the Tools | Options | E-mail | E-mail Accounts | "
    "Properties | Advanced dialog to maximum, check that the e-mail address in the \"To\" field of the outgoing "
    "e-mail is correct, and check that your firewall settings allow Korvane to send/receive e-mail (if you are "
    "behind a firewall).";

} // namespace

void ClearFailedServers()
{
    std::lock_guard<std::mutex> lock(g_failedServersLock);
    g_failedServers.clear();
}

// True only for the first caller with this host. Looking and inserting are one step under the
// lock, so two threads failing at the same server cannot both go on to ask.
bool AddFailedServer(const std::string& host)
{
    std::lock_guard<std::mutex> lock(g_failedServersLock);
    return g_failedServers.insert(host).second;
}

// The dialog edits question in place, and the caller reads the name, password and remember choice
// back from it. Any answer but 1 counts as cancelled.
bool AskMailPassword(CMailPasswordQuestion& question)
{
    CSaveLockGiveBack giveBack;
    return AskOnUiThread(question.prompt, [&] { return MailProtocolsHost().prompts.Get().AskUserAndPassword(question) ? 1 : 0; }) == 1;
}

bool AskMailCertificate(CMailCertificateQuestion& question)
{
    CSaveLockGiveBack giveBack;
    return AskOnUiThread("certificate of " + question.server, [&] {
               return MailProtocolsHost().prompts.Get().AskAcceptCertificate(question) ? 1 : 2;
           }) == 1;
}

// With asking false, the text suits a plain message: it says how to get the question later instead
// of inviting an answer.
std::string DescribeRefusedCertificate(const CMailCertificateQuestion& question, bool asking)
{
    const CPeerCertificate& certificate = question.certificate;
    std::string text;
    if (question.changed)
        text = "The certificate of " + question.server + " is not the one you accepted for it before.\n";
    text += "The server's certificate is not trusted: " + certificate.reason + ".\n\n";
    text += "Server: " + question.server + "\n";
    text += "Subject: " + certificate.subject + "\n";
    text += "Issuer: " + certificate.issuer + "\n";
    text += "Valid from: " + certificate.notBefore + "\n";
    text += "Valid until: " + certificate.notAfter + "\n";
    text += "SHA-256 fingerprint: " + certificate.sha256 + "\n\n";
    if (!asking)
        return text + "Receive or send this account's mail by hand to accept or refuse the certificate.";
    text += "Accept it for the account \"" + question.account +
            "\" only when you know it is the server's own (compare the fingerprint with the one your provider "
            "gives). Only this certificate is accepted from then on; another one is asked about again.";
    return text;
}

bool AskMailServerError(CMailServerError& error)
{
    CSaveLockGiveBack giveBack;
    const int answer = AskOnUiThread(error.text, [&] { return MailProtocolsHost().prompts.Get().RunEMailErrorDialog(error) ? 1 : 2; });
    // The same error object serves several rounds in RetryConnect, so a choice left from an
    // earlier round must not survive a cancelled dialog.
    if (answer != 1)
        error.choice = EMailErrorChoice::Skip;
    return answer == 1;
}

// One round of asking and reconnecting. The member pointer names the account setting that holds
// the server, and host changes only on success; after NotConnected the caller can ask again about
// the original host.
EReconnect AskAndReconnect(CTCPConnection& connection, CMailAccount& account, CMailServerError& error,
                           const std::string& cause, std::string& host, uint16_t port,
                           std::string CMailAccount::*server)
{
    error.text = cause + host + "\r\n" + FormatServerError(connection, host);
    error.server = host;
    error.timeoutMs = account.m_nTimeout;
    if (!AskMailServerError(error) || error.choice == EMailErrorChoice::Skip)
        return EReconnect::GaveUp;
    connection.Close();
    std::string tryHost = host;
    // The time-out entered is used twice: it becomes the account's new time-out and is also the
    // pause before the next attempt. 60000 waits 60 seconds, then connects with a 60-second
    // time-out.
    if (error.choice == EMailErrorChoice::Wait) {
        account.m_nTimeout = error.timeoutMs;
        if (!WaitSecondsUnlessAborted(error.timeoutMs))
            return EReconnect::GaveUp;
    } else if (error.choice == EMailErrorChoice::OtherServer && !error.server.empty()) {
        // An empty name falls back to the current host.
        tryHost = error.server;
    }
    if (!connection.Connect(tryHost, port, account.m_nTimeout)) {
        WriteLogText("not connected\n");
        return EReconnect::NotConnected;
    }
    // Stored only after the connect succeeded, so a mistyped name never replaces the account's
    // server. The lock is taken this late so that it is not held during the connect.
    host = tryHost;
    auto lock = account.LockSettings();
    account.*server = tryHost;
    return EReconnect::Connected;
}


bool IsFailedServer(const std::string& host)
{
    std::lock_guard<std::mutex> lock(g_failedServersLock);
    return g_failedServers.count(host) != 0;
}

std::string AccountErrorText(const CMailAccount& account, const std::string& message)
{
    return "Account \"" + account.m_strName + "\". " + message;
}

std::string ShortenServerText(const std::string& text)
{
    // Counted in bytes; a text of exactly 300 stays whole.
    constexpr size_t kShown = 300;
    return text.size() > kShown ? text.substr(0, kShown) + "..." : text;
}

std::string FormatServerError(const CTCPConnection& connection, const std::string& serverName)
{
    std::string text = ShortenServerText(connection.GetReply());
    // Replaces the protocol's error mark by a readable introduction and keeps the server's words
    // after it.
    if (text.size() >= 4 && strncasecmp(text.c_str(), "-ERR", 4) == 0)
        text = serverName + " provides the following error description: " + text.substr(4);
    // Why the line failed (a time-out, a reply without end), when the server's line does not say.
    const std::string& error = connection.GetError();
    // Left out when the reply already contains it, so the user does not read the same reason
    // twice.
    if (!error.empty() && text.find(error) == std::string::npos)
        text += text.empty() ? error : "\r\n" + error;
    if (!text.empty())
        text += "\r\n";
    return text + kServerErrorAdvice;
}

// Tells a lost line from a refusal by whether the connection is still open, so it has to be called
// before Close.
std::string LoginRefusalText(const CPOP3ConnectionBase& connection, const std::string& host)
{
    if (!connection.IsConnected())
        return "The connection with " + host + " failed during the login: " + ShortenServerText(connection.GetFailure());
    return host + " refused the user name or password: " + ShortenServerText(connection.GetFailure());
}

// True means that sending may go on: no prior login is wanted, one is recent enough, or a new one
// has just succeeded.
bool LogInBeforeSmtp(CMailAccount& account)
{
    // When the receiving account is this very one, a second receive is not started from here.
    if (account.m_nSMTPAuth != 1 || g_pReceivingAccount.load() == &account)
        return true;
    using namespace std::chrono;
    // The steady clock, so that setting the computer's time neither extends nor ends the three
    // minutes.
    const auto nowMs = [] { return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count(); };
    const int64_t last = account.m_nLastPop3BeforeSmtpLogin.load();
    // A negative value marks that no login counts. One made 179 seconds ago is reused; at 180
    // seconds a new one is made.
    if (last >= 0 && nowMs() - last < 180000)
        return true;
    if (!account.ReceiveMessages(true, 0)) {
        account.m_nLastPop3BeforeSmtpLogin = -1;
        return false;
    }
    // Read again rather than reusing the earlier time, because the receive itself may have taken
    // long.
    account.m_nLastPop3BeforeSmtpLogin = nowMs();
    return true;
}

bool IsOnMailReceiveThread()
{
    // A thread without a context gives a null pointer, which dynamic_cast passes on as null, so
    // the answer is false.
    return !IsUiThread() && dynamic_cast<ThReceiveMessages*>(GetThreadContext()) != nullptr;
}

namespace {

void ShowAccountError(const CMailAccount& account, const std::string& message)
{
    SafeMessageBox(AccountErrorText(account, message), Msg::IconStop);
}


// Step 3: after a failed connect, until connected (true) or given up.
bool RetryConnect(CMailAccount& account, CPOP3ConnectionBase& connection, std::string& host, uint16_t port)
{
    WriteLogText("not connected\n");
    // Asked first, because a time-out or another server name is no answer to a refused
    // certificate. NotSecurity and NotConnected fall through to the server dialog.
    const ESecurityAnswer security = AnswerSecurityFailure(account, connection, true, host, port);
    if (security == ESecurityAnswer::Connected || security == ESecurityAnswer::GaveUp)
        return security == ESecurityAnswer::Connected;
    // A host already in the set gives up without a dialog, until ClearFailedServers empties it.
    if (!AddFailedServer(host))
        return false;
    const std::string cause = "Korvane was unable to connect to incoming mail server ";
    CMailServerError error;
    for (;;) {
        // Checked in each round, so that an abort during a connect does not bring up another
        // dialog.
        if (MailAbortRequested)
            return false;
        if (IsPostingThread()) {
            ShowAccountError(account, cause + host + "\n" + FormatServerError(connection, host));
            return false;
        }
        // host is the caller's variable: when the user picks another server, later messages in
        // ConnectIncoming name that one.
        const EReconnect reconnect =
            AskAndReconnect(connection, account, error, cause, host, port, &CMailAccount::m_strPOP3Server);
        if (reconnect != EReconnect::NotConnected)
            return reconnect == EReconnect::Connected;
    }
}

} // namespace

// Separates security failures from ordinary ones. NotSecurity means nothing was handled here;
// NotConnected means that a certificate was accepted but the new connect failed for another
// reason, so the caller may go on with its own retry.
ESecurityAnswer AnswerSecurityFailure(CMailAccount& account, CTCPConnection& connection, bool incoming,
                                      const std::string& host, uint16_t port)
{
    const std::string side = incoming ? "incoming" : "outgoing";
    // Ends without a question, since accepting a certificate cannot help where no TLS was offered.
    // The reply holds the explanation that SecureAsRequired put there.
    if (connection.TlsWasMissing()) {
        WriteLogText("no secure connection offered\n");
        ShowAccountError(account, "Korvane did not log in to " + side + " mail server " + host + ".\n" +
                                      connection.GetReply());
        return ESecurityAnswer::GaveUp;
    }
    // An empty fingerprint means that no certificate was refused.
    if (connection.GetRefusedCertificate().sha256.empty())
        return ESecurityAnswer::NotSecurity;
    bool changed;
    {
        auto lock = account.LockSettings();
        // A certificate was accepted before and yet this one was refused, so the server now shows
        // a different one.
        changed = !(incoming ? account.m_strPOP3AcceptedCertificate : account.m_strSMTPAcceptedCertificate).empty();
    }
    // Goes round again when the new connect meets yet another untrusted certificate: each one
    // needs its own consent.
    while (!connection.GetRefusedCertificate().sha256.empty()) {
        CMailCertificateQuestion question;
        question.account = account.m_strName;
        question.server = host + ":" + std::to_string(port);
        question.certificate = connection.GetRefusedCertificate();
        question.changed = changed;
        std::string logLine = "certificate not trusted: " + question.certificate.reason + "\n";
        WriteLogText(logLine);
        if (MailAbortRequested)
            return ESecurityAnswer::GaveUp;
        if (IsPostingThread()) {
            ShowAccountError(account, DescribeRefusedCertificate(question, false));
            return ESecurityAnswer::GaveUp;
        }
        // The abort flag is read again after the dialog, which may have stood open for long; an
        // acceptance given after an abort is not stored.
        if (!AskMailCertificate(question) || MailAbortRequested)
            return ESecurityAnswer::GaveUp;
        // The account keeps the fingerprint for later connections, while this connection needs its
        // own copy before Connect, which reads it into the session options.
        account.AcceptCertificate(question.certificate.sha256, incoming);
        connection.SetAcceptedCertificate(question.certificate.sha256);
        connection.Close();
        if (connection.Connect(host, port, account.m_nTimeout))
            return ESecurityAnswer::Connected;
        // One certificate has been accepted by now, so a further one is reported as changed.
        changed = true;
    }
    return ESecurityAnswer::NotConnected;
}

// Returns true with the connection logged in, or false after giveUp. Each round connects afresh
// and tries one login; a refused login leads to the password dialog and another round, as long as
// the password is a remembered one.
bool CMailAccount::ConnectIncoming(CPOP3ConnectionBase& connection, XProgressCtrl* progress)
{
    std::string host, user, password;
    bool remember;
    uint16_t port;
    bool secure;
    {
        // Copies the settings and releases the lock before any network call or dialog, which can
        // take minutes.
        auto lock = LockSettings();
        host = m_strPOP3Server;
        port = m_nPOP3Port;
        user = m_strPOP3ServerUser;
        password = m_strPOP3ServerPassword;
        remember = m_nPOP3RememberPassword != 0;
        secure = m_nUseSPA != 0;
    }
    // The failing returns all pass through here, so the local password is wiped, the check time
    // noted and the error flag set on each.
    auto giveUp = [&] {
        WipeSecret(password);
        m_tLastCheck = MailProtocolsHost().receiveSettings.Get().Now();
        g_bReceiveError = true;
        return false;
    };
    // The password dialog over the name and password so far; false when it was cancelled.
    auto askLogin = [&](const std::string& prompt) {
        CMailPasswordQuestion question;
        question.prompt = prompt;
        question.user = user;
        question.password = password;
        question.remember = remember;
        const bool ok = AskMailPassword(question);
        // Taken over even after a cancel; giveUp then wipes the password.
        user = question.user;
        password = question.password;
        remember = question.remember;
        WipeSecret(question.password);
        return ok;
    };
    // Has to come before the loop, because Connect reads the TLS flag and accepted certificate
    // when it starts. Later rounds use the same object and keep them.
    PrepareConnectionSecurity(connection, true);
    bool firstRetry = true;
    for (;;) {
        if (progress)
            progress->SetText("Connecting to " + m_strName + "...");
        // RetryConnect runs only after a failed connect, and its true means that the connection is
        // now open, perhaps to another host.
        if (!connection.Connect(host, port, m_nTimeout) && !RetryConnect(*this, connection, host, port))
            return giveUp();

        // A password not remembered is asked once a run of the program: it then stays in memory.
        if (!remember && password.empty() &&
            !askLogin("Please enter user name and password to login to " + m_strName + "."))
            return giveUp();
        const bool loggedIn = secure ? connection.LoginSecure(user, password, "NTLM") : connection.Login(user, password);
        if (loggedIn) {
            NoteConnectionSecurity(connection, true);
            auto lock = LockSettings();
            m_strPOP3ServerUser = user;
            m_nPOP3RememberPassword = remember ? 1 : 0;
            // Wiped before the assignment, which may move to a new buffer and leave the old
            // password in freed memory.
            WipeSecret(m_strPOP3ServerPassword);
            m_strPOP3ServerPassword = password;
            WipeSecret(password);
            return true;
        }
        // Forgets the refused password, so that the next call finds it empty and asks, instead of
        // sending it again.
        if (!remember) {
            auto lock = LockSettings();
            WipeSecret(m_strPOP3ServerPassword);
            m_strPOP3ServerPassword.clear();
        }
        if (MailAbortRequested)
            return giveUp();
        const std::string failure = "Korvane was unable to login to incoming mail server " + host;
        // A password that is not remembered gets one try per call: the user sees the message and
        // the next call asks anew.
        if (IsPostingThread() || !remember) {
            ShowAccountError(*this, failure + "\n" + FormatServerError(connection, host));
            return giveUp();
        }
        // Built while the connection is still open, since LoginRefusalText depends on that. The
        // first refusal gets a short reason, later ones the full error with advice.
        const std::string prompt = firstRetry ? "Please enter user name and password.\n" + LoginRefusalText(connection, host)
                                              : failure + ".\n" + FormatServerError(connection, host);
        firstRetry = false;
        if (!askLogin(prompt))
            return giveUp();
        // The next round logs in on a new connection.
        connection.Close();
    }
}
