#include "mail_protocols/MailAccountEditing.h"

#include <algorithm>

#include "datafiles/RemoteTransferSite.h"
#include "mail_protocols/MailAccount.h"

CMailAccountDialogData::~CMailAccountDialogData()
{
    WipeSecret(pop3Password);
    WipeSecret(smtpPassword);
}

CMailAccountDialogData CopyAccountIntoDialog(const CMailAccount& account)
{
    std::unique_lock<std::mutex> hold = account.LockSettings();
    CMailAccountDialogData data;
    data.name = account.m_strName;
    data.userName = account.m_strUserName;
    data.userAddress = account.m_strUserAddress;
    data.userReplyTo = account.m_strUserReplyTo;
    data.connection = account.m_strRASConnection;
    data.wait4DialUpConnection = account.m_nWait4DialUpConnection;
    data.pop3Server = account.m_strPOP3Server;
    data.pop3User = account.m_strPOP3ServerUser;
    data.pop3Password = account.m_strPOP3ServerPassword;
    data.pop3RememberPassword = account.m_nPOP3RememberPassword;
    data.protocol = account.m_nPOProtocol;
    data.smtpServer = account.m_strSMTPServer;
    data.includeIntoReceiveAll = account.m_nIncludeIntoReceiveAll;
    data.autoCheck = account.m_nAutoCheck;
    data.autoCheckFreq = account.m_nAutoCheckFreq;
    data.connectIfNoInetConnection = account.m_nConnectIfNoInetConnection;
    data.newAccount = account.m_strName.empty();
    data.leaveOnServer = account.m_nLeaveOnServer;
    data.removeFromServer = account.m_nRemoveFromServer;
    data.periodToKeepMessages = account.m_nPeriodToKeepMessages;
    data.useSPA = account.m_nUseSPA;
    data.pop3UseSSL = account.m_nPOP3UseSSL;
    data.smtpUseSSL = account.m_nSMTP3UseSSL;
    data.pop3RequireTLS = account.m_nPOP3RequireTLS;
    data.smtpRequireTLS = account.m_nSMTPRequireTLS;
    data.smtpAuth = account.m_nSMTPAuth;
    if (account.m_nSMTPAuth == kSmtpAuthLoginWith) {
        data.smtpUser = account.m_strSMTPServerUser;
        data.smtpPassword = account.m_strSMTPServerPassword;
        data.smtpRememberPassword = account.m_nSMTPRememberPassword;
        data.smtpUseSPA = account.m_nSMTPUseSPA;
    }
    data.pop3Port = account.m_nPOP3Port;
    data.smtpPort = account.m_nSMTPPort;
    data.timeout = account.m_nTimeout;
    data.keepLastNMails = account.m_nKeepLastNMails;
    data.lastNMails = account.m_nLastNMails;
    data.signatureBegin = account.m_strSignatureBegin;
    data.signatureEnd = account.m_strSignatureEnd;
    return data;
}

void CopyDialogIntoAccount(const CMailAccountDialogData& data, CMailAccount& account)
{
    std::unique_lock<std::mutex> hold = account.LockSettings();
    account.m_strName = data.name;
    account.m_strUserName = data.userName;
    account.m_strUserAddress = data.userAddress;
    account.m_strUserReplyTo = data.userReplyTo;
    account.m_strRASConnection = data.connection.empty() ? kNoDialUpConnection : data.connection;
    account.m_nWait4DialUpConnection = data.wait4DialUpConnection;
    if (account.m_strPOP3Server != data.pop3Server) account.m_strPOP3AcceptedCertificate.clear();
    if (account.m_strSMTPServer != data.smtpServer) account.m_strSMTPAcceptedCertificate.clear();
    account.m_strPOP3Server = data.pop3Server;
    account.m_strPOP3ServerUser = data.pop3User;
    WipeSecret(account.m_strPOP3ServerPassword);
    account.m_strPOP3ServerPassword = data.pop3Password;
    account.m_nPOP3RememberPassword = data.pop3RememberPassword;
    account.m_nPOProtocol = data.protocol;
    account.m_strSMTPServer = data.smtpServer;
    account.m_nIncludeIntoReceiveAll = data.includeIntoReceiveAll;
    account.m_nAutoCheck = data.autoCheck;
    account.m_nAutoCheckFreq = data.autoCheckFreq;
    account.m_nConnectIfNoInetConnection = data.connectIfNoInetConnection;
    account.m_nLeaveOnServer = data.leaveOnServer;
    account.m_nUseSPA = data.useSPA;
    account.m_nPOP3UseSSL = data.pop3UseSSL;
    account.m_nSMTP3UseSSL = data.smtpUseSSL;
    account.m_nPOP3RequireTLS = data.pop3RequireTLS;
    account.m_nSMTPRequireTLS = data.smtpRequireTLS;
    account.m_nPOP3Port = static_cast<std::uint16_t>(data.pop3Port);
    account.m_nSMTPPort = static_cast<std::uint16_t>(data.smtpPort);
    account.m_nTimeout = data.timeout;
    account.m_strSignatureBegin = data.signatureBegin;
    account.m_strSignatureEnd = data.signatureEnd;

    // An IMAP server has no POP3 login to make before SMTP.
    account.m_nSMTPAuth = data.protocol == kProtocolImap && data.smtpAuth == kSmtpAuthPop3BeforeSmtp ? kSmtpAuthNone
                                                                                                      : data.smtpAuth;
    WipeSecret(account.m_strSMTPServerPassword);
    if (account.m_nSMTPAuth == kSmtpAuthLoginWith) {
        account.m_strSMTPServerUser = data.smtpUser;
        account.m_strSMTPServerPassword = data.smtpPassword;
        account.m_nSMTPRememberPassword = data.smtpRememberPassword;
        account.m_nSMTPUseSPA = data.smtpUseSPA;
    } else {
        account.m_strSMTPServerUser.clear();
        account.m_strSMTPServerPassword.clear();
        account.m_nSMTPRememberPassword = 1;
        account.m_nSMTPUseSPA = 0;
    }
    if (data.leaveOnServer) {
        account.m_nRemoveFromServer = data.removeFromServer;
        account.m_nPeriodToKeepMessages = data.periodToKeepMessages;
    } else {
        account.m_nRemoveFromServer = 0;
    }
    account.m_nKeepLastNMails = data.keepLastNMails;
    account.m_nLastNMails = data.lastNMails;
}

std::uint32_t DefaultIncomingPort(int protocol, bool secure)
{
    if (protocol == kProtocolImap) return secure ? 993 : 143;
    return secure ? 995 : 110;
}

int DefaultLeaveOnServer(int protocol) { return protocol == kProtocolImap ? 1 : 0; }

void ApplyProtocolChoice(CMailAccountDialogData& data, int chosenProtocol)
{
    const int protocol = chosenProtocol == kProtocolImap ? kProtocolImap : kProtocolPop3;
    if (protocol == data.protocol) return;
    data.protocol = protocol;
    data.pop3Port = DefaultIncomingPort(protocol, data.pop3UseSSL != 0);
    if (data.newAccount) data.leaveOnServer = DefaultLeaveOnServer(protocol);
}

std::string WithTextInLastParentheses(const std::string& caption, const std::string& text)
{
    const std::size_t open = caption.rfind('(');
    const std::size_t close = caption.rfind(')');
    if (open == std::string::npos || close == std::string::npos || close < open) return caption;
    return caption.substr(0, open + 1) + text + caption.substr(close);
}

const char* ProtocolName(int protocol) { return protocol == kProtocolImap ? "IMAP" : "POP3"; }

int TimeoutToSliderPosition(std::uint32_t timeoutMs)
{
    return static_cast<int>(std::clamp<std::uint32_t>(timeoutMs / kTimeoutStepMs, 1, kTimeoutSteps));
}

std::uint32_t SliderPositionToTimeout(int position)
{
    return static_cast<std::uint32_t>(std::clamp(position, 1, kTimeoutSteps)) * kTimeoutStepMs;
}

std::string SliderSecondsText(int position) { return std::to_string(position * kTimeoutStepMs / 1000) + " seconds"; }

CAccountDialogEnabling AccountDialogEnabling(const CMailAccountDialogData& data)
{
    return {data.connection != kNoDialUpConnection, data.pop3RememberPassword != 0, data.autoCheck != 0};
}

CAdvancedDialogEnabling AdvancedDialogEnabling(const CMailAccountDialogData& data)
{
    const bool leave = data.leaveOnServer != 0;
    return {leave,
            leave && data.removeFromServer != 0,
            data.protocol != kProtocolImap,
            true,
            data.smtpAuth == kSmtpAuthLoginWith,
            data.keepLastNMails != 0};
}

CAccountDialogProblem CheckAccountDialogFields(const CMailAccountDialogData& data)
{
    if (data.name.empty()) return {"Please enter Account Name", kAccountNameControl};
    if (data.pop3Server.empty()) return {"Please enter Incoming Mail Server", kIncomingServerControl};
    if (data.smtpServer.empty()) return {"Please enter Outgoing Mail Server", kOutgoingServerControl};
    return {};
}

std::string MakeUniqueAccountName(const CMailAccount* edited, const std::vector<const CMailAccount*>& accounts,
                                  const std::string& wanted)
{
    const std::string base = wanted.empty() && edited ? edited->m_strName : wanted;
    std::string candidate = base;
    for (int counter = 1;; ++counter) {
        const bool taken = std::any_of(accounts.begin(), accounts.end(), [&](const CMailAccount* other) {
            return other && other != edited && other->m_strName == candidate;
        });
        if (!taken) return candidate;
        candidate = base + " (" + std::to_string(counter) + ")";
    }
}
