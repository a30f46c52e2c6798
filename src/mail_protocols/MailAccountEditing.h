#pragma once
// The account dialogs' working copy of one mail account and their rules: what is copied in and
// back, the port that follows the protocol and the secure connection, the time-out slider, the
// enabling of controls and the checks of OK. No window here: the dialogs read and show this.

#include <cstdint>
#include <string>
#include <vector>

class CMailAccount;

constexpr int kProtocolPop3 = 0;
constexpr int kProtocolImap = 3;
constexpr int kSmtpAuthNone = 0;
constexpr int kSmtpAuthPop3BeforeSmtp = 1;
constexpr int kSmtpAuthIncomingLogin = 2;
constexpr int kSmtpAuthLoginWith = 3;
constexpr int kDefaultSmtpPort = 25;
constexpr int kTimeoutStepMs = 30000;
constexpr int kTimeoutSteps = 10;

// One member per editable account field; the ports as 32-bit values.
struct CMailAccountDialogData {
    CMailAccountDialogData() = default;
    CMailAccountDialogData(const CMailAccountDialogData& other) = default;
    CMailAccountDialogData& operator=(const CMailAccountDialogData& other) = default;
    ~CMailAccountDialogData();

    std::string name, userName, userAddress, userReplyTo;
    std::string connection;
    int wait4DialUpConnection = 0;
    std::string pop3Server, pop3User, pop3Password;
    int pop3RememberPassword = 1;
    int protocol = kProtocolPop3;
    std::string smtpServer;
    int includeIntoReceiveAll = 1;
    int autoCheck = 1;
    int autoCheckFreq = 30;
    int connectIfNoInetConnection = 1;
    // An account not saved yet (no name): its server-copy rule follows the protocol chosen.
    bool newAccount = false;
    // The advanced dialog's.
    int leaveOnServer = 0, removeFromServer = 0, periodToKeepMessages = 7;
    int useSPA = 0, pop3UseSSL = 0, smtpUseSSL = 0;
    // TLS is required before a login (by STARTTLS when the connection is not TLS from the start).
    int pop3RequireTLS = 0, smtpRequireTLS = 0;
    int smtpAuth = kSmtpAuthNone;
    std::string smtpUser, smtpPassword;
    int smtpRememberPassword = 1, smtpUseSPA = 0;
    std::uint32_t pop3Port = 110, smtpPort = kDefaultSmtpPort;
    std::uint32_t timeout = 30000;
    int keepLastNMails = 0, lastNMails = 0;
    // The signature dialog's.
    std::string signatureBegin, signatureEnd;
};

// Opening the account dialog: the account's fields; the SMTP login fields only for "Login with",
// else an empty user and password, remembered, without SPA.
CMailAccountDialogData CopyAccountIntoDialog(const CMailAccount& account);
// OK of the account dialog: the fields back into the account, with the rules of the SMTP login,
// "POP3 before SMTP" under IMAP and the removal from the server. A server whose name changed
// loses the certificate accepted for it.
void CopyDialogIntoAccount(const CMailAccountDialogData& data, CMailAccount& account);

// The incoming port of a protocol: 110 or 143, 995 or 993 over a secure connection.
std::uint32_t DefaultIncomingPort(int protocol, bool secure);
// The server-copy rule of a new account: an IMAP server keeps its messages (other programs read
// the same mailbox), a POP3 account takes them off the server.
int DefaultLeaveOnServer(int protocol);
// The protocol list read into the fields: a changed protocol brings its default port; the same
// protocol keeps a typed one. A new account also takes the protocol's server-copy rule: IMAP
// leaves the messages on the server, POP3 does not.
void ApplyProtocolChoice(CMailAccountDialogData& data, int chosenProtocol);
// The caption with the text between its last "(" and its last ")" replaced; unchanged without them.
std::string WithTextInLastParentheses(const std::string& caption, const std::string& text);
const char* ProtocolName(int protocol); // "POP3" or "IMAP"

// The time-out slider: position 1 to 10 of whole steps of 30 seconds, and back.
int TimeoutToSliderPosition(std::uint32_t timeoutMs);
std::uint32_t SliderPositionToTimeout(int position);
std::string SliderSecondsText(int position); // "%i seconds"

// Which controls of the account dialog can be used.
struct CAccountDialogEnabling {
    bool waitForDialUp; // the connection is not "Local Area Network"
    bool password;      // "Remember password" is checked
    bool minutes;       // "Check e-mail Every" is checked
    bool operator==(const CAccountDialogEnabling&) const = default;
};
CAccountDialogEnabling AccountDialogEnabling(const CMailAccountDialogData& data);

// Which controls of the advanced dialog can be used.
struct CAdvancedDialogEnabling {
    bool removeFromServer; // 1548: leave a copy on the server
    bool removeDays;       // 1549: both boxes checked
    bool pop3BeforeSmtp;   // 1304: not for IMAP
    bool incomingSsl;      // 1544
    bool loginWith;        // 1306, 1307, 1308, 1248: "Login with" chosen
    bool keepCount;        // 1717: "Keep only" checked
    bool operator==(const CAdvancedDialogEnabling&) const = default;
};
CAdvancedDialogEnabling AdvancedDialogEnabling(const CMailAccountDialogData& data);

// The checks of the account dialog's OK after the fields were read: the message to show and the
// control that gets the focus; an empty message when the dialog may close.
struct CAccountDialogProblem {
    std::string message;
    int control = 0;
};
constexpr int kAccountNameControl = 1002;
constexpr int kIncomingServerControl = 1004;
constexpr int kOutgoingServerControl = 1008;
CAccountDialogProblem CheckAccountDialogFields(const CMailAccountDialogData& data);

// A name that no account of the list but the edited one bears: the wanted name (the edited
// account's own name when empty), else "%s (%i)" with the next free counter. Exact comparison.
std::string MakeUniqueAccountName(const CMailAccount* edited, const std::vector<const CMailAccount*>& accounts,
                                  const std::string& wanted);
