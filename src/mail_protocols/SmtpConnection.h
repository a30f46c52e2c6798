// The SMTP client: greeting, EHLO (HELO when refused), STARTTLS on a plain connection that offers
// it, AUTH (CRAM-MD5, LOGIN, or a secure-password mechanism through CSspiClient), and one message
// after the other with MAIL, RCPT and DATA. QUIT when the object goes.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "mail_protocols/MailConnection.h"

class CInternetMessagePart;
class IMailProgress;

// The number at the start of a reply line; 0 when there is none.
int GetReplyCode(std::string_view line);

class CSMTPConnection : public CTCPConnection {
public:
    // Longest address taken into MAIL FROM or RCPT TO.
    static constexpr size_t kMaxAddressBytes = 320;
    // Lines of one reply beyond which the server is taken to be broken.
    static constexpr int kMaxReplyLines = 1000;

    CSMTPConnection();
    ~CSMTPConnection() override;

    bool Connect(const std::string& host, uint16_t port, uint32_t timeoutMs) override;

    // CRAM-MD5 when offered; when that is not offered, or fails on a secure line, AUTH LOGIN.
    bool Authenticate(const std::string& user, const std::string& password);
    bool AuthLogin(const std::string& user, const std::string& password);
    bool AuthCramMd5(const std::string& user, const std::string& password);
    // The mechanism ("NTLM") when the server offers it and it is installed, else Authenticate.
    bool AuthSspi(const std::string& user, const std::string& password, const std::string& mechanism);

    // Sends the message to the addresses of To, Cc and Bcc, or, when filterForward is set (a send
    // entry that an e-mail filter's forward made), to those of "X-Korvane-Forward-To". That header
    // and Bcc never go on the wire. Sets the message's Date.
    bool SendMessage(CInternetMessagePart& message, bool filterForward = false, IMailProgress* progress = nullptr);

    bool HasExtension(std::string_view word) const;
    bool HasAuthMechanism(std::string_view name) const;

    bool IsExtended() const { return m_extended; }
    const std::vector<std::string>& Extensions() const { return m_extensions; }
    const std::string& AuthText() const { return m_authText; }

private:
    // Reads the lines of one reply into the reply line; the code of its last line, -1 on a failed read.
    int ReadReply();
    int Command(std::string_view line);
    bool ReadEhloReply(int* code);
    bool SendEhlo();
    bool SendSspiTokenSmtp(const unsigned char* bytes, size_t length);
    bool ReceiveSspiTokenSmtp(unsigned char* buffer, size_t capacity, size_t* received);
    // Ends a refused transaction so that the next message starts afresh.
    void ResetTransaction();
    void Fail(std::string text);

    bool m_extended = false;
    std::vector<std::string> m_extensions;
    std::string m_authText;
    std::string m_sspiPrefix;
};
