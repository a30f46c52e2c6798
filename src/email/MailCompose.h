#pragma once
// The outgoing Internet message of an e-mail item: the top-level headers, the body (plain text or
// HTML, file attachments, rendered pictures of embedded objects, the program's embedded data
// part), and the S/MIME envelope over the whole composed message.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/HostSlot.h"


class CDocData;
class CElementData;
class CEMailData;
class CInternetMessage;
class CInternetMessagePart;
class CMailAccount;
struct AutoEncryptionSettings;

// The settings composition reads ("EMail" and "MailAccounts" of the settings file).
struct CComposeSettings {
    bool enableDefaultFooter = true;      // EnableDefaultFooter
    bool addAttachNamesToText = false;    // bAddAttachNameToMessageText
    int sendInVersion = 9;                // SendInVersion (8 or 9)
    int sendingCodePage = 0;              // SendingCodepage, 0 for none
    bool enable8bit = false;              // Enable8bit
};
// The program's current settings.
CComposeSettings GetComposeSettings();

// The recipient header lists the sending prepared (for a one-by-one copy only "to").
struct COutgoingRecipients {
    std::string to, cc, bcc;
};

// The top-level headers of a fresh message: "X-Mailer", "MIME-Version",
// "Disposition-Notification-To" (with confirmReading), "From", "Reply-To", "Return-Receipt-To",
// "To", "Cc", "Bcc" and "Subject". account may be null (no sender headers).
void SetOutgoingHeaders(CInternetMessage& message, CEMailData& email, const CMailAccount* account,
                        const COutgoingRecipients& recipients, bool confirmReading,
                        const CComposeSettings& settings = GetComposeSettings());

// Fills message with the body of the body element (the "Message" child: a note or an HTML
// field) and, when email is given, its attachment items and data part, encrypted as settings
// say. oneByOneCopy suppresses the question about unencrypted attachments. False when the
// message must not be sent; the caller then discards the partly filled message.
bool BuildMessageBody(CInternetMessagePart& message, CElementData* body, CEMailData* email,
                      const AutoEncryptionSettings& encryption, bool oneByOneCopy,
                      const CComposeSettings& settings = GetComposeSettings());

// The boundary of a multipart message: base, else base + "." + a counter from 1, the first that
// no part's body holds.
std::string ChooseBoundary(const std::string& base, const std::vector<std::unique_ptr<CInternetMessagePart>>& parts);

class CFileData;
// Before a note body is composed: data-file items of the e-mail become copies attached to the
// body (Yes), missing ones leave it (OK; Cancel stops: false), file links attach their files
// (Yes); folder links and file managers stay, told once.
bool ConvertFileItemsToAttachments(CDocData& document, CEMailData& email, const AutoEncryptionSettings& encryption,
                                   const CComposeSettings& settings);
// A copy of the data file, under the own method's password and in the older of its generation
// and SendInVersion (compressed), attached to the note under the file's own name.
bool AttachDataFileCopy(CDocData& document, CFileData& item, const AutoEncryptionSettings& encryption,
                        const CComposeSettings& settings);

// The "Message" child of the e-mail (a text field or an HTML field); null when it has none.
CElementData* FindEMailBodyElement(CEMailData& email);

// The encryption decision for a message whose recipient headers are set: 1 when all recipients
// share one set of options (encryption then holds them), 0 when it goes unencrypted, -1 when the
// sending stops (a refused lookup, or Cancel to the question about a deleted password). A
// one-by-one copy asks nothing and never stops.
int DecideOutgoingEncryption(const CInternetMessage& message, CEMailData& email, bool oneByOneCopy,
                             AutoEncryptionSettings& encryption);

// The whole composition CEMailData::Send runs: headers, the encryption decision, the body and,
// for S/MIME, the envelope. False when the sending stops (after its message, if any); the caller
// discards the message and leaves the e-mail unsent.
bool ComposeOutgoingMessage(CInternetMessage& message, CEMailData& email, const CMailAccount* account,
                            const COutgoingRecipients& recipients, bool oneByOneCopy, bool confirmReading);

// The composed message enveloped for the e-mail's recipients (its To, Cc and Bcc addresses) and
// its body replaced by the envelope; the e-mail is marked sent encrypted. False with the error
// text, the message unchanged.
bool EncryptSMimeMessage(CInternetMessage& message, CEMailData& email, std::string& error);

// A file as it goes into a message.
struct CComposedFile {
    std::string name;
    std::string bytes;
    // The bytes where they are kept (instead of bytes), valid while the composition runs.
    const std::string* kept = nullptr;
    bool thumbnail = false;  // shown as a thumbnail: an inline part
    const std::string& Bytes() const { return kept ? *kept : bytes; }
};

// A picture of an embedded object as it is shown: width × height pixels, 3 bytes (R, G, B) each,
// row after row.
struct CComposedPicture {
    int width = 0;
    int height = 0;
    std::string pixels;
};

// Kinds of a note's attachments as composing treats them.
enum : int { COMPOSE_NO_ATTACHMENT = 0, COMPOSE_FILE = 1, COMPOSE_OBJECT = 2, COMPOSE_ITEM = 3 };

// The attachments of items and notes, answered by the attachments' folder.
class IComposeItems
{
public:
    virtual ~IComposeItems() = default;
    // MAY: the file of an Attachment item; false when it holds none. Default: none.
    virtual bool GetAttachmentItemFile(CElementData& item, CComposedFile& file);
    // MAY: the kind of the note's attachment. Default: a file when the list names one, else none.
    virtual int GetNoteAttachmentKind(CDocData& note, int number);
    // MAY: the note's file attachment (a temporary copy another program changed, when there is
    // one). Default: the bytes the list writes to a private temporary file.
    virtual bool GetNoteAttachmentFile(CDocData& note, int number, CComposedFile& file);
    // MAY: the item an item attachment of the note holds; null for other attachments. Default:
    // null (no list holds items).
    virtual CElementData* GetNoteAttachedItem(CDocData& note, int number)
    {
        (void)note, (void)number;
        return nullptr;
    }
    // MAY: the embedded object drawn at its shown size on the background (0x00BBGGRR). Default:
    // the shown size (32 × 32 when unknown) filled with the background, framed.
    virtual bool DrawNoteObject(CDocData& note, int number, uint32_t background, CComposedPicture& picture);
    // MAY: every file attachment of the note PGP-encrypted in place to the recipients of the
    // last encryption; the number encrypted. Default: none (the note's files cannot be rewritten).
    virtual int PgpEncryptNoteFiles(CDocData& note)
    {
        (void)note;
        return 0;
    }
};

struct CComposeHost {
    CHostSlot<IComposeItems> items{"email: attachments of composed messages"};
};
CComposeHost& ComposeHost();

// The charset a META tag of the HTML names; empty when none does.
std::string FindHtmlMetaCharset(const std::string& html);

// Copies of the items as the children of the top topic "Data" of a whole data file, written in
// the format generation (compressed unless 6, under the password when one is given) to a 0600
// file of the private temporary folder that is removed at once: its bytes. False when there are
// no items or the file cannot be written or read back.
bool WriteEmbeddedDataFile(const std::vector<CElementData*>& items, const std::string& password, int generation,
                           std::string& bytes);

// The picture as PNG bytes; empty on failure.
std::string EncodePng(const CComposedPicture& picture);
