// A received MIME tree read into what an e-mail item holds: the address lists, subject, time and
// receipt request, the body as plain text with attachment markers or as cleaned HTML, the file
// attachments of every MIME form (named parts, uuencoded blocks, BinHex, TNEF, raw parts), nested
// messages as child messages and the program's own embedded data parts. Plain model data: the
// e-mail item is filled from it.
#pragma once

#include <cstddef>
#include <ctime>
#include <string>
#include <string_view>
#include <vector>

#include "email/ReceivedDecryption.h"
#include "platform/HostSlot.h"

class CInternetMessagePart;

struct CReceivedSettings {
    // Keep an HTML body as an attached ".htm" file ("ProcessHTMLAsAttachment").
    bool processHtmlAsAttachment = false;
    // List the attachment names as a last paragraph ("IncludeAttachmentAsText").
    bool includeAttachmentAsText = false;
};

struct CReceivedAttachment {
    std::string fileName;  // a base name (see MendReceivedFileName)
    std::string bytes;
    std::string contentId;  // the part's "Content-ID" header as received
    bool isInline = false;
    bool generatedName = false;
    // The part could not be read: bytes are its header lines, an empty line and its body text.
    bool rawPart = false;
    // For the main HTML attachment: the attachments that are its related files.
    std::vector<size_t> related;
};

// The body document: text pieces and attachment markers in order, with a caret that insertions
// follow, as the reading inserts markers "at the caret".
class CReceivedDocument {
public:
    struct Piece {
        int attachment = -1;  // an index into the message's attachments, or -1 for text
        std::string text;
    };
    // The text as a whole; the caret goes to its start.
    void SetText(std::string text);
    void InsertMarker(size_t attachment);
    void InsertText(std::string text);
    void AppendParagraph(std::string text);
    void AppendMarker(size_t attachment);
    const std::vector<Piece>& Pieces() const { return m_pieces; }
    // The text with every marker written as "[n]", n the attachment's index (for tests and logs).
    std::string Picture() const;

private:
    void Insert(Piece piece);

    std::vector<Piece> m_pieces;
    size_t m_caret = 0;  // in pieces
};

struct CReceivedAddress {
    std::string name;  // decoded and trimmed; the address when the header gave no name
    std::string address;
};

// An embedded data part: its decoded (and deciphered) bytes, a whole data file, and the name it
// is kept under when it does not load.
struct CReceivedData {
    std::string fileName;
    std::string bytes;
    bool operator==(const CReceivedData&) const = default;
};

struct CReceivedMessage {
    static constexpr size_t kMaxEmbeddedData = 64u << 20;  // decoded bytes

    std::vector<CReceivedAddress> to, cc, bcc, from, replyTo;
    bool hasReplyTo = false;  // an empty Reply-To header removes the field
    std::string subject;      // decoded, without control characters
    std::time_t time = 0;     // of the Date header; the time of reading when it does not parse
    std::string receiptTo;    // "Disposition-Notification-To"

    bool htmlBody = false;
    std::string html;           // cleaned by the sanitiser, in the system code page
    CReceivedDocument document;  // the text body, or the attachment markers of an HTML body
    std::vector<CReceivedAttachment> attachments;
    std::vector<CReceivedMessage> children;  // message/rfc822 parts
    // Embedded data parts ("X-Korvane-Data", "X-Korvane-Data-PGP").
    std::vector<CReceivedData> embeddedData;
    // Something was decrypted: an S/MIME envelope, armoured text or HTML, a file, a data part.
    bool receivedEncrypted = false;
    // The password of the sender's own method, for an encrypted data file.
    std::string dataPassword;
};

// Reads message into out; false when the body could not be read. Nested messages deeper than
// CInternetMessagePart::kMaxNesting levels (counted with the multiparts around them) stay raw
// attachments.
bool ReadReceivedMessage(const CInternetMessagePart& message, CReceivedMessage& out,
                         const CReceivedSettings& settings = {});

class CEMailData;
class CElementData;
class CHTMLField;

// Items of folders above this one that a received message makes, and what it asks of them.
class IReceivedItemMaker
{
public:
    virtual ~IReceivedItemMaker() = default;
    // MAY: an attachment item holding the file; null keeps the file as an attachment of the
    // "Attachments" field (the default).
    virtual CElementData* NewAttachmentItem(const CReceivedAttachment& file)
    {
        (void)file;
        return nullptr;
    }
    // MAY: the path a file link, folder link, file manager or data-file item names; by default
    // the data file's stored path, a folder link's icon tip, else the external file name.
    virtual std::string LinkedPath(CElementData& item);
};

struct CReceivedMessageHost {
    CHostSlot<IReceivedItemMaker> items{"email: received attachment items"};
    CHostSlot<IReceivedEncryptionLookup> encryption{"email: sender's automatic encryption"};
};
CReceivedMessageHost& ReceivedMessageHost();

// The settings of the "EMail" section that reading uses.
CReceivedSettings GetReceivedSettings();

// The child captioned "Message" made an HTML field (the text field becomes "Attachments"), or
// made a text field again (the answer is then null); copy, when given, is the HTML field copied.
CHTMLField* MakeMessageField(CEMailData& email, bool html, const CHTMLField* copy = nullptr);

// Fills the e-mail's standard fields, body, attachments and nested messages from the message and
// marks it unread and to do; false, with the fields read before the body kept, when the body
// cannot be read.
bool FillEMailFromMessage(CEMailData& email, const CInternetMessagePart& message, const CReceivedSettings& settings);
