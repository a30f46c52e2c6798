#pragma once
// The news thread's connection to the NNTP server of one news account: greeting, MODE READER,
// logon (AUTHINFO USER/PASS or AUTHINFO GENERIC through CSspiClient) when the server or the
// account asks for it, GROUP, ARTICLE, POST, and commands whose 480 answer logs on and retries
// once. Every line sent and read goes to the news log, a password never. Plain or TLS from the
// first byte (the account's TLS flag).

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "deliveries_news/NewsLog.h"
#include "mail_protocols/MailConnection.h"

class CNewsAccount;
class CInternetMessage;

// A line of at least two characters that begins with two dots loses its first dot.
void UnstuffDotLine(std::string& line);

// GROUP's answer "211 count first last"; false unless it holds the code and three numbers.
bool ParseGroupReply(std::string_view line, uint32_t& count, uint32_t& first, uint32_t& last);

// The XOVER range of a group (count, first, last from GROUP) after the highest number already
// received (-1 for none): at most 32,001 numbers, at most maxHeaders when maxHeaders is not 0.
// False when there is nothing new.
bool XoverRangeFor(uint32_t count, uint32_t first, uint32_t last, int64_t highest, uint32_t maxHeaders,
                   uint32_t& start);

// One line of the LIST answer: the name up to the first blank or tab, posting not allowed when the
// line ends in a blank or tab and "n" or "N".
struct CNewsListLine {
    std::string name;
    bool postingAllowed = true;
};
bool ParseListLine(std::string_view line, CNewsListLine& entry);
// One line of the LIST NEWSGROUPS answer: the name before the first blank or tab, the description
// after the run of blanks and tabs that follows; false without a blank or with an empty description.
bool ParseListNewsgroupsLine(std::string_view line, std::string& name, std::string& description);
// The token of an AUTHINFO GENERIC reply: the word behind the code; false for a code of 400 or more.
bool ParseGenericTokenReply(std::string_view line, std::string& token);

class CNNTPConnection : public CTCPConnection {
public:
    // The log slot is the owner's; logging stops when it is empty. The account is not owned.
    CNNTPConnection(CNewsAccount& account, NewsLogRef* log);
    ~CNNTPConnection() override;

    // Greeting (200 posting allowed, 201 not), MODE READER (its answer not judged), the logon a 480
    // or the account's NNTPLogon asks for.
    bool Open();
    // Logs "[tx] " and the command, sends it, reads one line into the reply line and the reply
    // code, logs "[rx] " and the line. False when not connected or the send or read fails.
    bool SendCommand(std::string_view command);
    bool ReadReply();
    // SendCommand; on 480 logs on and, when that succeeds, sends the command once more.
    bool Command(std::string_view command);

    bool SelectGroup(const std::string& name);
    // The article by number in the current group or in group when it is not empty; null on
    // failure (423 without a message). The caller owns the message.
    std::unique_ptr<CInternetMessage> RetrieveArticle(uint32_t number, const std::string& group = {});
    bool PostArticle(CInternetMessage& article);
    // "NNTP server %s provided the following error message:\n%s" with the server and the reply line.
    void ReportServerError();
    // Asked when a read or write has blocked for the account's time-out.
    bool KeepWaiting() override;

    bool AuthInfoUserPass();
    bool AuthInfoGeneric(const std::string& mechanism);
    // AuthInfoGeneric with "NTLM" when the account's UseSPA is set, else AuthInfoUserPass.
    bool LogOn();

    // One line of a multi-line answer, unstuffed; end is set at the closing ".". False when the
    // read fails.
    bool ReadDataLine(std::string& line, bool& end);
    // Brings a multi-line answer that the caller stopped reading early to its closing "." within
    // the time-out; else closes the connection. True when the connection is in step again.
    bool SkipToEndOfData();

    int GetReplyCode() const { return m_replyCode; }
    // Why the connection failed: its own reason, else why the last article could not be read.
    const std::string& GetFailure() const { return GetError().empty() ? m_failure : GetError(); }
    bool IsPostingAllowed() const { return m_postingAllowed != 0; }
    const std::string& GetCurrentGroup() const { return m_currentGroup; }
    CNewsAccount& GetAccount() const { return *m_account; }

private:
    void Log(std::string_view prefix, std::string_view text);
    void SetReplyCodeFromLine();
    void ShowMessage(const std::string& text);
    bool AskLogon(std::string& user, std::string& password, bool& remember);
    void KeepLogon(const std::string& user, const std::string& password, bool remember);
    bool SendSspiTokenNntp(const unsigned char* bytes, size_t length);
    bool ReceiveSspiTokenNntp(unsigned char* buffer, size_t capacity, size_t* received);

    CNewsAccount* m_account;
    std::string m_currentGroup;
    int32_t m_replyCode = 0;
    int32_t m_postingAllowed = 0;
    NewsLogRef* m_log;
    bool m_draining = false; // SkipToEndOfData: a slow server is not waited for
    std::string m_failure;
};

// Makes the account's connection and opens it; null when the open fails.
std::unique_ptr<CNNTPConnection> CreateNNTPConnection(CNewsAccount& account, NewsLogRef* log);
