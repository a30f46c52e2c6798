// A whole Internet message: a MIME part that reads itself from a server's multi-line response
// (POP3 RETR and TOP, NNTP ARTICLE) and ends its wire form with the end marker ".".
#pragma once

#include "mail_protocols/MimePart.h"

#include <string>
#include <string_view>

class CInternetMessage : public CInternetMessagePart {
public:
    // Reading is done in blocks of this many bytes.
    static constexpr size_t kReadBlock = 100000;
    // A message larger than this is not kept: reading fails with an error, the server copy stays.
    static constexpr size_t kMaxMessageSize = size_t(256) << 20;

    CInternetMessage() = default;
    // Parsed from a buffer (an IMAP literal), without a parent.
    explicit CInternetMessage(std::string_view text);

    // Reads one multi-line response whose status line the caller has read, up to its end marker.
    // messageNumber is the POP3 number for the LIST resynchronisation, -1 for none. False when
    // nothing arrived, the resynchronisation failed, the transfer was aborted or the message is too
    // large; GetErrorText says why.
    bool ReadFrom(IMailLineReader* reader, IMailLineWriter* writer, bool headersOnly, long messageNumber,
                  IMailProgress* progress = nullptr);
    // A multi-line response that was read otherwise (as ReadFrom reads it: dot-stuffed, without its
    // end line), taken as ReadFrom takes what it read.
    bool TakeResponse(std::string text, bool headersOnly, IMailProgress* progress = nullptr);
    // A connection that both reads and writes (the server connection).
    template <class Connection>
    bool ReadFrom(Connection* connection, bool headersOnly, long messageNumber, IMailProgress* progress = nullptr) {
        return ReadFrom(static_cast<IMailLineReader*>(connection), static_cast<IMailLineWriter*>(connection),
                        headersOnly, messageNumber, progress);
    }

    // The header map filled from one news overview line; false when it has fewer than three fields.
    bool ParseOverviewLine(std::string_view line);

    // The part's wire form, then the end marker ".".
    bool WriteTo(IMailLineWriter* connection, IMailProgress* progress = nullptr) override;

    // The body and sub-parts replaced by an attachment "application/" + type named name (the
    // bytes in base64), the other headers kept.
    void SetSMimeBody(std::string_view type, std::string_view name, std::string_view description,
                      std::string_view bytes);

    // The raw header lines of the last message read, each followed by CR LF.
    const std::string& GetHeaderText() const { return m_strHeaderText; }
    // Why the last ReadFrom failed, or what was wrong with the message it read; empty when nothing.
    const std::string& GetErrorText() const { return m_errorText; }

private:
    bool ReadResponse(IMailLineReader& reader, IMailLineWriter* writer, bool headersOnly, long messageNumber,
                      IMailProgress* progress, std::string& text);
    bool Fail(const std::string& error);
    void Clear();
    bool Take(std::string text, bool headersOnly, IMailProgress* progress);
    void OpenEncryptedBody();

    std::string m_strHeaderText;
    std::string m_errorText;
};

// The private temporary folder's "kvlm.txt": the raw text of the last message read from a mail
// server. Empty when the folder cannot be made safe.
std::string GetLastMessageFilePath();
