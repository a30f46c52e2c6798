/*
 * Carries one NNTP session from greeting to article transfer, on top of free parsing helpers that
 * work on text alone and hold no state. Commands go through SendCommand, which leaves the server's
 * line in m_reply and its number in m_replyCode; callers then branch on that code, so both are
 * overwritten by the next exchange, a logon included. Open has to succeed before groups, articles
 * or posting are used. A code of 480 leads to LogOn and one repeat of the command. Multi-line
 * answers must be read to their closing dot, or the connection closed, because the next reply is
 * taken from wherever reading stopped.
 */
#include "deliveries_news/NNTPConnection.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <vector>

#include "deliveries_news/NewsAccount.h"
#include "foundation/Messages.h"
#include "foundation/UtilText.h"
#include "mail_protocols/InternetMessage.h"
#include "mail_protocols/MailAuth.h"
#include "mail_protocols/MailIncoming.h"
#include "mail_protocols/MimeCodecs.h"
#include "mail_protocols/SmtpConnection.h"
#include "platform/AsciiText.h"

namespace {

constexpr int kLogonHelpTopic = 228;
constexpr std::string_view kPassCommand = "AUTHINFO PASS ";
constexpr std::string_view kGenericCommand = "AUTHINFO GENERIC ";
constexpr uint64_t kArticleSlackBytes = 1 << 20;

// Reads one unsigned decimal number after blanks; false when there is none or it overflows.
bool ReadNumber(std::string_view text, size_t& at, uint32_t& value)
{
    while (at < text.size() && IsSpaceOrTab(text[at]))
        ++at;
    if (at >= text.size() || !IsAsciiDigit(text[at]))
        return false;
    uint64_t number = 0;
    for (; at < text.size() && IsAsciiDigit(text[at]); ++at) {
        number = number * 10 + uint64_t(text[at] - '0');
        // Tested after each digit, so the 64-bit sum cannot wrap however long the digit run is:
        // 4294967295 passes, 4294967296 fails.
        if (number > UINT32_MAX)
            return false;
    }
    value = uint32_t(number);
    return true;
}

// The pattern takes one or two %s and no other conversion. The buffer holds the pattern and both
// texts at full length plus the terminator, which is enough because each %s is replaced, not added
// to.
std::string Format(const char* pattern, const std::string& first, const std::string& second = {})
{
    std::vector<char> text(std::strlen(pattern) + first.size() + second.size() + 1);
    std::snprintf(text.data(), text.size(), pattern, first.c_str(), second.c_str());
    return text.data();
}

} // namespace

void UnstuffDotLine(std::string& line)
{
    if (line.size() >= 2 && line[0] == '.' && line[1] == '.')
        line.erase(0, 1);
}

bool ParseGroupReply(std::string_view line, uint32_t& count, uint32_t& first, uint32_t& last)
{
    // The code as the connection reads it, then the three numbers.
    if (GetReplyCode(line) != 211)
        return false;
    // min turns npos into the line's length, so the loops that follow simply stop. For "211 12 100
    // 111 misc.test" the digits of 211 are skipped, then count is 12, first 100 and last 111; the
    // text behind the third number is not looked at.
    size_t at = std::min(line.find_first_not_of(" \t"), line.size());
    while (at < line.size() && IsAsciiDigit(line[at]))
        ++at;
    return ReadNumber(line, at, count) && ReadNumber(line, at, first) && ReadNumber(line, at, last);
}

bool XoverRangeFor(uint32_t count, uint32_t first, uint32_t last, int64_t highest, uint32_t maxHeaders,
                   uint32_t& start)
{
    // Signed 64-bit arithmetic lets highest be -1 and keeps the subtractions below from wrapping
    // when last is smaller than from.
    int64_t from = first;
    if (highest >= from)
        from = highest + 1;
    // Covers both forms of an empty group, last below first and "0 0 0", as well as a group whose
    // newest article has already been received.
    if (int64_t(last) < from || (count == 0 && from == 0 && last == 0))
        return false;
    // The newest articles win when the range is cut. With first 1, last 50000 and highest -1, from
    // becomes 18000; a maxHeaders of 100 then moves it to 49901, exactly 100 numbers. With highest
    // 49990 it is 49991 and neither limit applies.
    if (int64_t(last) - from >= 32000)
        from = int64_t(last) - 32000;
    if (maxHeaders != 0 && int64_t(last) - from + 1 > int64_t(maxHeaders))
        from = int64_t(last) - maxHeaders + 1;
    start = uint32_t(from);
    return true;
}

bool ParseListLine(std::string_view line, CNewsListLine& entry)
{
    if (line.empty())
        return false;
    // Without a blank the whole line is the name, since substr accepts npos as a length. A line
    // that starts with a blank gives an empty name and is refused.
    const size_t blank = line.find_first_of(" \t");
    entry.name = std::string(line.substr(0, blank));
    if (entry.name.empty())
        return false;
    const size_t n = line.size();
    // Only the last two characters count: "misc.test 100 1 n" forbids posting, while a final "y"
    // or "m" leaves it allowed. A name that merely ends in n is not mistaken for the flag, because
    // a blank must stand before it.
    entry.postingAllowed = !(n >= 2 && (line[n - 1] == 'n' || line[n - 1] == 'N') && IsSpaceOrTab(line[n - 2]));
    return true;
}

bool ParseListNewsgroupsLine(std::string_view line, std::string& name, std::string& description)
{
    const size_t blank = line.find_first_of(" \t");
    if (blank == std::string_view::npos || blank == 0)
        return false;
    const size_t text = line.find_first_not_of(" \t", blank);
    if (text == std::string_view::npos)
        return false;
    name = std::string(line.substr(0, blank));
    description = std::string(line.substr(text));
    return true;
}

bool ParseGenericTokenReply(std::string_view line, std::string& token)
{
    const int code = GetReplyCode(line);
    if (code == 0 || code >= 400)
        return false;
    size_t at = line.find_first_not_of(" \t");
    while (at < line.size() && IsAsciiDigit(line[at]))
        ++at;
    at = std::min(line.find_first_not_of(" \t", at), line.size());
    // The word ends at the next blank or at the end of the line. A reply with a code alone yields
    // an empty word, and still counts as success.
    const std::string_view word = line.substr(at, line.find_first_of(" \t", at) - at);
    token = DecodeBase64(word);
    return true;
}

// Account and log slot are kept as plain pointers, so both must outlive the connection. The TLS
// choice is made here, before Open connects.
CNNTPConnection::CNNTPConnection(CNewsAccount& account, NewsLogRef* log)
    : CTCPConnection(NNTP), m_account(&account), m_log(log)
{
    SetSSL(account.m_nNNTPUseSSL != 0);
}

CNNTPConnection::~CNNTPConnection() = default;

void CNNTPConnection::Log(std::string_view prefix, std::string_view text)
{
    // The slot is looked at on each call, so its owner can empty it during a session and logging
    // stops from the next line on.
    if (!m_log || !*m_log)
        return;
    std::string line(prefix);
    line += text;
    WriteNewsLog(*m_log, line);
}

// The leading :: selects the free parsing function; the member of the same name takes no argument
// and would hide it.
void CNNTPConnection::SetReplyCodeFromLine() { m_replyCode = ::GetReplyCode(m_reply); }

void CNNTPConnection::ShowMessage(const std::string& text) { SafeMessageBox(text, Msg::Ok | Msg::IconExclamation); }

void CNNTPConnection::ReportServerError()
{
    ShowMessage(Format("NNTP server %s provided the following error message:\n%s", m_account->m_strNNTPServer, m_reply));
}

bool CNNTPConnection::Open()
{
    // A new session has no group selected; a name left from an earlier one would make SelectGroup
    // skip the GROUP command.
    m_currentGroup.clear();
    Log("[db] ", "Connecting to " + m_account->m_strNNTPServer + " on port " + std::to_string(m_account->m_nPort));
    if (!Connect(m_account->m_strNNTPServer, m_account->m_nPort, m_account->m_nTimeout)) {
        Log("[db] ", "Failed to connect");
        return false;
    }
    m_reply.clear();
    if (!ReadLine(m_reply))
        return false;
    SetReplyCodeFromLine();
    Log("[rx] ", m_reply);
    if (m_replyCode == 200) {
        m_postingAllowed = 1;
    } else if (m_replyCode == 201) {
        m_postingAllowed = 0;
    } else {
        ReportServerError();
        Close();
        return false;
    }
    // A server that does not know MODE READER goes on all the same.
    if (!SendCommand("MODE READER"))
        return false;
    // 480 is the only answer acted on here. LogOn replaces m_replyCode, so the command is sent
    // again to finish the step the server had refused.
    if (m_replyCode == 480) {
        if (!LogOn() || !IsConnected())
            return false;
        // Logged on already: a second logon could only be refused.
        return SendCommand("MODE READER");
    }
    if (m_account->m_nNNTPLogon)
        return LogOn();
    return true;
}

bool CNNTPConnection::SendCommand(std::string_view command)
{
    // True means only that a reply was read, not that the server agreed; the caller judges
    // m_replyCode.
    if (!IsConnected())
        return false;
    // A line break inside would send a second command.
    if (command.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos)
        return false;
    // The prefix is compared without regard to case, and only the prefix is logged, so the
    // password behind it stays out of the log.
    if (StartsWithNoCase(command, kPassCommand))
        Log("[tx] ", kPassCommand);
    else
        Log("[tx] ", command);
    if (!WriteString(command))
        return false;
    return ReadReply();
}

bool CNNTPConnection::ReadReply()
{
    // After a failed read m_replyCode still holds the previous code, so callers must test the
    // result before looking at it.
    m_reply.clear();
    if (!ReadLine(m_reply))
        return false;
    SetReplyCodeFromLine();
    Log("[rx] ", m_reply);
    return true;
}

bool CNNTPConnection::Command(std::string_view command)
{
    if (!SendCommand(command))
        return false;
    if (m_replyCode != 480)
        return true;
    // Copied before the logon, whose own exchanges overwrite m_reply, in case the view points into
    // it. If the repeat also gets 480, the result is true and the caller finds 480 in the reply
    // code.
    const std::string again(command);
    return LogOn() && SendCommand(again);
}

bool CNNTPConnection::LogOn() { return m_account->m_nUseSPA ? AuthInfoGeneric("NTLM") : AuthInfoUserPass(); }

bool CNNTPConnection::SelectGroup(const std::string& name)
{
    if (!name.empty() && name == m_currentGroup)
        return true;
    // Cleared before the command goes out, so that no failure path leaves the old name behind and
    // a later call for that group asks the server again. The name is set only once a 211 line has
    // parsed in full.
    m_currentGroup.clear();
    const std::string command = "GROUP " + name;
    if (!SendCommand(command))
        return false;
    if (m_replyCode == 480 && !(LogOn() && SendCommand(command)))
        return false;
    if (m_replyCode == 411) {
        ShowMessage("Newsgroup not found: " + name);
        return false;
    }
    uint32_t count = 0, first = 0, last = 0;
    if (m_replyCode == 211 && ParseGroupReply(m_reply, count, first, last)) {
        m_currentGroup = name;
        return true;
    }
    ReportServerError();
    return false;
}

std::unique_ptr<CInternetMessage> CNNTPConnection::RetrieveArticle(uint32_t number, const std::string& group)
{
    if (!group.empty() && !SelectGroup(group))
        return nullptr;
    const std::string command = "ARTICLE " + std::to_string(number);
    if (!SendCommand(command))
        return nullptr;
    if (m_replyCode == 480 && !(LogOn() && SendCommand(command)))
        return nullptr;
    // 423 means the group has no article of that number, which is ordinary with expired or
    // cancelled articles, so no message box appears. Other unexpected codes are reported.
    if (m_replyCode == 423)
        return nullptr;
    if (m_replyCode != 220) {
        ReportServerError();
        return nullptr;
    }
    // An article larger than a message may be is not read to its end: the connection closes.
    LimitResponseBytes(CInternetMessage::kMaxMessageSize + kArticleSlackBytes);
    auto message = std::make_unique<CInternetMessage>();
    if (!message->ReadFrom(this, false, -1)) {
        // The reason stays for the caller: the connection's, else the reader's.
        m_failure = GetError().empty() ? message->GetErrorText() : GetError();
        Log("[db] ", m_failure);
        // Where the next reply would begin is not known.
        Close();
        return nullptr;
    }
    return message;
}

bool CNNTPConnection::PostArticle(CInternetMessage& article)
{
    // The flag comes from the greeting (200 or 201) and is not revised later, so a refusal here
    // costs no exchange with the server.
    if (!m_postingAllowed)
        return false;
    // Without a sender address nothing is posted, and the server is not left waiting for text.
    if (m_account->m_strEMailAddress.empty()) {
        ShowMessage(Format("NNTP server %s provided the following error message:\n%s.\n\nPlease, specify E-Mail "
                           "address in the Tools | Options | Newsgroups | Internet News Accounts | Properties.",
                           m_account->m_strNNTPServer, m_reply));
        return false;
    }
    if (!SendCommand("POST"))
        return false;
    if (m_replyCode == 480 && !(LogOn() && SendCommand("POST")))
        return false;
    if (m_replyCode == 440) {
        ShowMessage(Format("NNTP server: %s, Newsgroup: %s: posting not allowed", m_account->m_strNNTPServer,
                           m_currentGroup));
        return false;
    }
    // The article may be written only after 340. Sent after any other code, its lines would be
    // read by the server as commands.
    if (m_replyCode != 340) {
        ReportServerError();
        return false;
    }
    // Two replies belong to one post: 340 invites the text, and 240, read here after the text,
    // confirms that it was accepted.
    if (!article.WriteTo(this) || !ReadReply())
        return false;
    if (m_replyCode == 240)
        return true;
    ReportServerError();
    return false;
}

bool CNNTPConnection::KeepWaiting()
{
    // While SkipToEndOfData is draining, the user is not asked and the blocked read gives up.
    if (m_draining || !IsConnected() || NewsAbortRequested)
        return false;
    const std::string seconds = std::to_string(m_account->m_nTimeout / 1000);
    const int answer = SafeMessageBox(Format("Your NNTP server does not response while %s seconds. Wait for another %s "
                                             "seconds?",
                                             seconds, seconds),
                                      Msg::OkCancel | Msg::IconQuestion);
    // The abort flag is tested again because it can be set while the question is on the screen.
    return answer == Msg::IdOk && !NewsAbortRequested;
}

bool CNNTPConnection::AskLogon(std::string& user, std::string& password, bool& remember)
{
    CMailPasswordQuestion question;
    question.prompt = "Enter User and Password for NNTP server\n" + m_account->m_strNNTPServer;
    question.user = user;
    question.password = password;
    question.remember = remember;
    question.helpTopic = kLogonHelpTopic;
    // The caller's three values change only when the question is confirmed; after a cancel they
    // are as they were.
    if (!AskMailPassword(question))
        return false;
    user = question.user;
    password = question.password;
    remember = question.remember;
    return true;
}

void CNNTPConnection::KeepLogon(const std::string& user, const std::string& password, bool remember)
{
    // Called only after the server has accepted the logon. Setting the flag makes the next Open
    // log on without waiting for a 480. Without remember the password stored in the account is
    // left unchanged.
    m_account->m_nNNTPLogon = 1;
    m_account->m_strNNTPUser = user;
    m_account->m_nRemPass = remember ? 1 : 0;
    if (remember)
        m_account->m_strNNTPPass = password;
}

bool CNNTPConnection::AuthInfoUserPass()
{
    bool use = m_account->m_nNNTPLogon != 0;
    std::string user = m_account->m_strNNTPUser;
    std::string password = m_account->m_strNNTPPass;
    bool remember = m_account->m_nRemPass != 0;
    for (;;) {
        // An account without the logon flag skips this block in the first round, so the user is
        // asked before anything is sent.
        if (use) {
            if (!SendCommand("AUTHINFO USER " + user))
                return false;
            // 381 asks for the password. A server that answers 281 to the user name alone is
            // satisfied, and no password is sent.
            if (m_replyCode == 381 && !SendCommand(std::string(kPassCommand) + password))
                return false;
            if (m_replyCode == 281) {
                KeepLogon(user, password, remember);
                return true;
            }
            // Only 501 leads to another question and another round; other codes are shown and end
            // the logon. The loop therefore ends on success, on a cancelled question, on a failed
            // exchange or on such a code.
            if (m_replyCode != 501) {
                ReportServerError();
                return false;
            }
        }
        if (!AskLogon(user, password, remember))
            return false;
        use = true;
    }
}

bool CNNTPConnection::SendSspiTokenNntp(const unsigned char* bytes, size_t length)
{
    if (!IsConnected())
        return false;
    // The tokens are made from the password: the log keeps the command only.
    Log("[tx] ", kGenericCommand);
    std::string line(kGenericCommand);
    line += EncodeAuthLine(std::string_view(reinterpret_cast<const char*>(bytes), length));
    // Written directly instead of through SendCommand, which would log the token and also read the
    // reply. That reply is left for ReceiveSspiTokenNntp.
    return WriteString(line);
}

bool CNNTPConnection::ReceiveSspiTokenNntp(unsigned char* buffer, size_t capacity, size_t* received)
{
    if (!ReadReply())
        return false;
    std::string token;
    // A code of 400 or more gives false here but stays in m_replyCode, where AuthInfoGeneric looks
    // for 502 after the handshake has failed.
    if (!ParseGenericTokenReply(m_reply, token))
        return false;
    *received = std::min(capacity, token.size());
    std::copy_n(token.begin(), *received, buffer);
    return true;
}

bool CNNTPConnection::AuthInfoGeneric(const std::string& mechanism)
{
    std::string user = m_account->m_strNNTPUser;
    std::string password = m_account->m_strNNTPPass;
    bool remember = m_account->m_nRemPass != 0;
    for (;;) {
        // The bare command asks for the list of mechanisms. It is sent again in each round, so a
        // retry with a new password begins the whole exchange afresh.
        if (!IsConnected() || !SendCommand("AUTHINFO GENERIC"))
            return false;
        if (m_replyCode != 281) {
            ShowMessage(Format("NNTP server %s is not support secure password authentication.",
                               m_account->m_strNNTPServer));
            return false;
        }
        std::vector<std::string> offered;
        // The list is read to its dot even after a usable package has turned up; lines left unread
        // would be taken for the reply to the next command.
        for (;;) {
            std::string line;
            if (!ReadLine(line))
                return false;
            if (line == ".")
                break;
            Log("[rx] ", line);
            if (IsSecurityPackageAvailable(line))
                offered.push_back(line);
        }
        // The server's order decides: the first listed package that this machine also has is used.
        // The mechanism argument serves only when none of the listed ones is available.
        std::string chosen;
        if (!offered.empty())
            chosen = offered.front();
        else if (IsSecurityPackageAvailable(mechanism))
            chosen = mechanism;
        else
            return false;
        if (!SendCommand(std::string(kGenericCommand) + chosen))
            return false;
        if (m_replyCode != 381) {
            ReportServerError();
            return false;
        }
        std::string domain, name;
        SplitDomainUser(user, domain, name);
        CSspiClient client(
            chosen,
            [this](CTCPConnection*, const unsigned char* bytes, size_t length) {
                return SendSspiTokenNntp(bytes, length);
            },
            [this](CTCPConnection*, unsigned char* buffer, size_t capacity, size_t* received) {
                return ReceiveSspiTokenNntp(buffer, capacity, received);
            });
        client.SetServer("nntp", GetHost());
        // The handshake alone is not enough: one more reply is read, and only 281 in it makes the
        // logon count and be kept.
        if (client.Authenticate(this, domain, name, password) && ReadReply() && m_replyCode == 281) {
            KeepLogon(user, password, remember);
            return true;
        }
        if (!IsConnected())
            return false;
        // 502 is treated as refused credentials, so the user may enter others and the loop starts
        // over. Other codes are shown and end the logon.
        if (m_replyCode == 502) {
            if (!AskLogon(user, password, remember))
                return false;
            continue;
        }
        ReportServerError();
        return false;
    }
}

bool CNNTPConnection::ReadDataLine(std::string& line, bool& end)
{
    line.clear();
    end = false;
    if (!ReadLine(line))
        return false;
    // The end is tested before unstuffing. A data line consisting of one dot arrives as "..",
    // becomes "." below and must not be taken for the end.
    if (line == ".") {
        end = true;
        line.clear();
        return true;
    }
    UnstuffDotLine(line);
    return true;
}

bool CNNTPConnection::SkipToEndOfData()
{
    if (!IsConnected())
        return false;
    // One deadline covers the whole drain, so a server that keeps sending lines cannot hold the
    // thread indefinitely. It is checked between lines, and the steady clock ignores changes to
    // the system time.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(m_account->m_nTimeout);
    m_draining = true;
    bool inStep = false;
    for (std::string line; std::chrono::steady_clock::now() < deadline;) {
        bool end = false;
        if (!ReadDataLine(line, end))
            break;
        if (end) {
            inStep = true;
            break;
        }
    }
    // Reset on every way out of the loop, so that later reads can ask the user again.
    m_draining = false;
    if (!inStep)
        Close();
    return inStep;
}

std::unique_ptr<CNNTPConnection> CreateNNTPConnection(CNewsAccount& account, NewsLogRef* log)
{
    auto connection = std::make_unique<CNNTPConnection>(account, log);
    // A connection that fails to open is destroyed here; the caller gets null and no reply to
    // inspect.
    if (!connection->Open())
        return nullptr;
    return connection;
}
