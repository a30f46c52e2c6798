#pragma once
// The outgoing Internet message of an e-mail item: the top-level headers, the body (plain text or
// HTML, file attachments, rendered pictures of embedded objects, the program's embedded data
// part), and the S/MIME envelope over the whole composed message.

#include <string>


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
