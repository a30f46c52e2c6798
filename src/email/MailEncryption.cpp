// Encryption of e-mails: the operations of the recipients' automatic-encryption settings while a
// message is composed, the decision before it, the S/MIME envelope after it, and the Encrypt and
// Decrypt commands of an e-mail item.
#include <algorithm>
#include <memory>
#include <optional>

#include "crypto/NoteArmour.h"
#include "crypto/Pgp.h"
#include "crypto/Smime.h"
#include "document/DocAttachments.h"
#include "document/DocData.h"
#include "elements/ElemTypes.h"
#include "email/EMailData.h"
#include "email/EmbeddedData.h"
#include "email/MailCompose.h"
#include "email/ReceivedDecryption.h"
#include "email/ReceivedMessage.h"
#include "email/Recipients.h"
#include "forms/HtmlField.h"
#include "foundation/AppUtil.h"
#include "foundation/Messages.h"
#include "mail_protocols/InternetMessage.h"
#include "mail_protocols/MailDates.h"
#include "platform/AsciiText.h"
#include "platform/CodePage.h"

namespace {

constexpr const char kPasswordDeletedQuestion[] =
    "Password for automatic encryption was deleted.This message won't be encrypted. Proceed?";
constexpr const char kSmimeFailed[] = "The e-mail message couldn't be encrypted due to the following error:\n";
// Encrypt names the attachment it makes with one of these two names and Decrypt finds it again by
// the same two, so changing either text leaves data packed earlier unrecognised.
constexpr const char kPackedData[] = "Korvane Data.kvb";
constexpr const char kPackedPgpData[] = "Korvane Data.kvb.pgp";

// Overwrites the characters in place and leaves the length as it was, so a wiped string is still
// not empty().
void Wipe(std::string& text) { std::fill(text.begin(), text.end(), '\0'); }

// The libraries are loaded only when PGP does not already report itself available, so repeated
// calls are cheap after the first success.
bool PgpReady() { return IsPgpAvailable() || LoadPgpLibraries(); }

// Where the body of an HTML text lies: after the "<body ...>" tag up to "</body"; the whole text
// without them.
void FindBody(const std::string& html, size_t& begin, size_t& end)
{
    // Only ASCII letters are folded, byte for byte, so an offset found in the lowered copy is also
    // valid in html. For "<BODY bgcolor=x>Hi</BODY>" the result is begin 16 and end 18, which is
    // just "Hi".
    std::string lower = html;
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    begin = 0;
    end = html.size();
    const size_t open = lower.find("<body");
    if (open != std::string::npos) {
        const size_t close = lower.find('>', open);
        if (close != std::string::npos)
            begin = close + 1;
    }
    // The search starts at begin, so end can never lie before it and the caller's end - begin
    // cannot wrap around.
    const size_t stop = lower.find("</body", begin);
    if (stop != std::string::npos)
        end = stop;
}

// Splits a header list into its addresses by letting ParseAddress move rest past each one, until
// it leaves rest without a value. Entries that yield no address are skipped.
std::vector<std::string> AddressesOf(const std::string& headerList)
{
    std::vector<std::string> addresses;
    std::optional<std::string_view> rest = std::string_view(headerList);
    while (rest) {
        // A copy of the view is needed because the call below writes the new remainder into rest,
        // and the old length is still compared afterwards.
        const std::string_view text = *rest;
        const std::string address = ParseAddress(text, nullptr, &rest, true);
        if (!address.empty())
            addresses.push_back(address);
        else if (rest && rest->size() >= text.size())
            break;
    }
    return addresses;
}

} // namespace

// ---- the operations of the settings ----------------------------------------------------------------

bool AutoEncryptionSettings::EncryptText(std::string& text, std::string& error) const
{
    // With a password, the work is done on copies, so text keeps its content when the armour
    // refuses. A false return from this branch leaves error as it was, so callers cannot count on
    // a message.
    if (method == kPassword) {
        if (password.empty())
            return false;
        std::string key = password;  // the armour upper-cases its copy
        // The armour seals a document's text, whose last byte is its end marker.
        std::string sealed = text;
        // The marker is added only when missing, so text that already ends in 0x17 does not get a
        // second one.
        if (sealed.empty() || sealed.back() != '\x17')
            sealed += '\x17';
        const bool done = EncryptTextWithPassword(sealed, key);
        Wipe(key);
        if (!done) {
            Wipe(sealed);
            return false;
        }
        // The clear text is overwritten before the sealed text takes its place.
        Wipe(text);
        text = std::move(sealed);
        return true;
    }
    if (method != kPgp)
        return false;
    if (!PgpReady()) {
        error = "PGP is not available.";
        return false;
    }
    // Automatic encryption never warns about a missing own key.
    const bool ownKeyCheck = GetPgpOwnKeyCheck();
    // The own-key check is a setting shared with the rest of the program, so the previous value is
    // saved first and put back whether or not the encryption succeeds.
    SetPgpOwnKeyCheck(false);
    const bool done = PgpEncryptString(text, pgpRecipients, pgpSign, pgpSigner, error);
    SetPgpOwnKeyCheck(ownKeyCheck);
    return done;
}

// Encrypts only what stands between the body tags, so the head and the tags stay readable HTML
// around the armour. An empty body returns false, and html is changed only after the encryption
// has succeeded.
bool AutoEncryptionSettings::EncryptHtml(std::string& html, std::string& error) const
{
    size_t begin = 0, end = 0;
    FindBody(html, begin, end);
    std::string body = html.substr(begin, end - begin);
    if (body.empty() || !EncryptText(body, error))
        return false;
    // The armour keeps its line breaks (CR LF), so that the receiver opens it in the HTML text.
    std::string lines;
    // A lone CR becomes CR LF, an existing CR LF pair passes through unchanged, and the 0x17 end
    // marker is dropped. For example, "A", CR, "B", CR, LF, "C", 0x17 becomes "A", CR, LF, "B",
    // CR, LF, "C".
    for (size_t i = 0; i < body.size(); ++i) {
        if (body[i] == '\r' && !(i + 1 < body.size() && body[i + 1] == '\n'))
            lines += "\r\n";
        else if (body[i] != '\x17')
            lines += body[i];
    }
    html.replace(begin, end - begin, lines);
    return true;
}

// Binary data is handled for PGP only; with any other method this returns false and sets no error.
// The result is built in a separate buffer, so bytes is replaced only on success.
bool AutoEncryptionSettings::EncryptData(std::string& bytes, std::string& error) const
{
    if (method != kPgp)
        return false;
    if (!PgpReady()) {
        error = "PGP is not available.";
        return false;
    }
    const bool ownKeyCheck = GetPgpOwnKeyCheck();
    SetPgpOwnKeyCheck(false);
    std::string out;
    const bool done = PgpEncryptBuffer(pgpRecipients, pgpSign, pgpSigner, bytes, out, error, false);
    SetPgpOwnKeyCheck(ownKeyCheck);
    if (done)
        bytes = std::move(out);
    return done;
}

bool AutoEncryptionSettings::EncryptFileAttachment(std::string& bytes, std::string& fileName, std::string& error) const
{
    // Unlike EncryptData, a method other than PGP counts as success here: the file keeps its bytes
    // and its name. With PGP, "report.pdf" becomes "report.pdf.pgp", and the name changes only
    // once the bytes are encrypted.
    if (method != kPgp)
        return true;
    if (!EncryptData(bytes, error))
        return false;
    fileName += ".pgp";
    return true;
}

// ---- the sending decision and the envelope -----------------------------------------------------------

int DecideOutgoingEncryption(const CInternetMessage& message, CEMailData& email, bool oneByOneCopy,
                             AutoEncryptionSettings& encryption)
{
    // Options left over from an earlier message are cleared first, so the caller sees only what
    // this check fills in.
    encryption = AutoEncryptionSettings();
    int result = CheckAutoEncryptionOfMessage(message, encryption, !oneByOneCopy);
    // A one-by-one copy turns a refused lookup into "unencrypted". The options are reset again
    // because the failed check may have filled them in part.
    if (result < 0) {
        if (!oneByOneCopy)
            return -1;
        result = 0;
        encryption = AutoEncryptionSettings();
    }
    const bool encryptedBefore = email.HasFlag(CEMailData::EF_RECEIVED_ENCRYPTED | CEMailData::EF_SENT_ENCRYPTED);
    // The conditions are ordered so that the question appears last, and only for an e-mail that
    // was encrypted before but has no method now.
    if (!oneByOneCopy && encryptedBefore && encryption.method == AutoEncryptionSettings::kNone &&
        SafeMessageBox(kPasswordDeletedQuestion, Msg::OkCancel | Msg::IconQuestion) != Msg::IdOk)
        return -1;
    return result;
}

bool EncryptSMimeMessage(CInternetMessage& message, CEMailData& email, std::string& error)
{
    std::vector<std::string> recipients;
    // Bcc addresses are included so that those recipients can open the envelope too. The addresses
    // are read from the message's headers, so SetOutgoingHeaders must have run before.
    for (const char* header : {"To", "Cc", "Bcc"})
        for (std::string& address : AddressesOf(message.GetHeader(header)))
            recipients.push_back(std::move(address));
    // The entity goes without a zero byte at its end: the receiver takes every byte it gets.
    std::string entity;
    message.GetAsText(entity);
    std::vector<unsigned char> blob;
    if (!SmimeEncrypt(recipients, entity, blob, error))
        return false;
    // The blob is binary and may contain zero bytes, so the string is built with an explicit
    // length. The e-mail is flagged only after the body has been replaced.
    message.SetSMimeBody("x-pkcs7-mime", "smime.p7m", "S/MIME Encrypted Message",
                         std::string(reinterpret_cast<const char*>(blob.data()), blob.size()));
    email.SetFlag(CEMailData::EF_SENT_ENCRYPTED, true);
    return true;
}

bool ComposeOutgoingMessage(CInternetMessage& message, CEMailData& email, const CMailAccount* account,
                            const COutgoingRecipients& recipients, bool oneByOneCopy, bool confirmReading)
{
    // The settings are read once and passed on, so the headers and the body are composed from the
    // same values.
    const CComposeSettings settings = GetComposeSettings();
    SetOutgoingHeaders(message, email, account, recipients, confirmReading, settings);
    AutoEncryptionSettings encryption;
    // The decision looks at the recipient headers, so it has to follow SetOutgoingHeaders; the
    // body needs its result and comes after it.
    const int decision = DecideOutgoingEncryption(message, email, oneByOneCopy, encryption);
    if (decision < 0)
        return false;
    CElementData* body = FindEMailBodyElement(email);
    if (!BuildMessageBody(message, body, &email, encryption, oneByOneCopy, settings))
        return false;
    // The envelope comes last because it takes in the whole message, including attachments.
    // EncryptText and EncryptData refuse the S/MIME method, so this is the step that applies it.
    if (decision > 0 && encryption.method == AutoEncryptionSettings::kSmime) {
        std::string error;
        if (!EncryptSMimeMessage(message, email, error)) {
            SafeMessageBox(kSmimeFailed + error, Msg::Ok);
            return false;
        }
    }
    return true;
}

// ---- Encrypt and Decrypt of an e-mail item ----------------------------------------------------------

namespace {

// The options of the in-place commands: PGP when notes are encrypted with PGP, else the own
// method with the password entered last, in capitals.
AutoEncryptionSettings InPlaceOptions()
{
    AutoEncryptionSettings options;
    const CPrivacyState& privacy = GetPrivacyState();
    if (privacy.usePgp) {
        const CPgpLastEncryption& last = GetPgpLastEncryption();
        options.method = AutoEncryptionSettings::kPgp;
        options.pgpRecipients = last.fingerprints;
        options.pgpSign = last.sign;
        options.pgpSigner = last.signerFingerprint;
    } else {
        options.method = AutoEncryptionSettings::kPassword;
        // Decrypt upper-cases the password in the same way before loading the packed data; the two
        // must stay alike or the file will not open.
        options.password = UpperCaseText(privacy.lastPassword);
    }
    return options;
}

// Returns a snapshot of pointers that the e-mail still owns. Callers can remove children while
// walking it, which would shift the indexes of a direct loop.
std::vector<CElementData*> ExtraItemsOf(CEMailData& email)
{
    std::vector<CElementData*> items;
    for (int i = 0; i < email.GetChildCount(); ++i)
        if (CElementData* child = email.GetChildAt(i); IsEMailExtraItem(child))
            items.push_back(child);
    return items;
}

// pgp is set on every call, also for names that do not match, so it is meaningful only right after
// a true result.
bool IsPackedDataName(const std::string& name, bool& pgp)
{
    pgp = EqualsNoCaseAscii(name, kPackedPgpData);
    return pgp || EqualsNoCaseAscii(name, kPackedData);
}

std::string LinkedPathOfItem(CElementData& item) { return ReceivedMessageHost().items.Get().LinkedPath(item); }

} // namespace

// Writes the extra items into one data file and returns its bytes. With a password the file itself
// is protected; with PGP it is written without one and the finished bytes are encrypted
// afterwards. False means there is nothing to attach.
bool CEMailData::PackDataForEncryption(const AutoEncryptionSettings& options, std::string& bytes)
{
    bytes.clear();
    const std::vector<CElementData*> items = ExtraItemsOf(*this);
    if (items.empty())
        return false;
    // A data file is never packed without its password.
    if (options.method == AutoEncryptionSettings::kPassword && options.password.empty())
        return false;
    const std::string password =
        options.method == AutoEncryptionSettings::kPassword ? options.password : std::string();
    if (!WriteEmbeddedDataFile(items, password, GetComposeSettings().sendInVersion, bytes))
        return false;
    if (options.method == AutoEncryptionSettings::kPgp) {
        std::string error;
        if (!options.EncryptData(bytes, error)) {
            SafeMessageBox(error.empty() ? "The data could not be encrypted." : error, Msg::Ok | Msg::IconStop);
            // The bytes are still the unencrypted data file at this point, so they are cleared
            // before returning.
            bytes.clear();
            return false;
        }
    }
    return true;
}

bool CEMailData::Encrypt()
{
    CElementData* message = FindEMailBodyElement(*this);
    if (!message)
        return false;
    auto* html = dynamic_cast<CHTMLField*>(message);
    // The body goes first, and if it is not encrypted the command ends with the items untouched.
    const bool encrypted = html ? html->EncryptText() : EncryptNoteText(*message->AsDocument());
    if (!encrypted)
        return false;
    // The options come from the last password or the last PGP encryption, so they are read after
    // the body step rather than before it.
    const AutoEncryptionSettings options = InPlaceOptions();
    std::string bytes;
    if (PackDataForEncryption(options, bytes)) {
        CReceivedAttachment file;
        file.fileName = options.method == AutoEncryptionSettings::kPgp ? kPackedPgpData : kPackedData;
        file.bytes = std::move(bytes);
        // The items leave only once the attachment that holds them is there.
        if (CElementData* packed = ReceivedMessageHost().items.Get().NewAttachmentItem(file)) {
            const std::vector<CElementData*> items = ExtraItemsOf(*this);
            // Each item is looked up again by its pointer, since every removal shifts the indexes
            // behind it. The inner loop stops at once after a removal.
            for (CElementData* item : items)
                for (int i = GetChildCount() - 1; i >= 0; --i)
                    if (GetChildAt(i) == item) {
                        RemoveChildAt(i, true);
                        break;
                    }
            // A negative result means the e-mail did not take the new item, so it still belongs to
            // this function and is deleted here.
            if (AppendChild(packed) < 0)
                delete packed;
        }
        Wipe(file.bytes);
    }
    SetFlag(EF_REENCRYPT_ON_LEAVE, false);
    SetChanged(true, false);
    return true;
}

bool CEMailData::Decrypt()
{
    CElementData* message = FindEMailBodyElement(*this);
    if (!message)
        return false;
    auto* html = dynamic_cast<CHTMLField*>(message);
    const bool decrypted = html ? html->DecryptText() : DecryptNoteText(*message->AsDocument());
    // The flag follows the outcome for the body. The packed data is looked for in either case, so
    // it can be unpacked even when the body was not decrypted.
    SetFlag(EF_REENCRYPT_ON_LEAVE, decrypted);

    // The packed data: among the body's file attachments first, then among the items.
    std::string bytes;
    bool pgp = false;
    // Zero stands for "not found in the note", and the later search and the final removal both
    // test for it.
    int attachmentNumber = 0;
    CElementData* packedItem = nullptr;
    CDocData* document = html ? nullptr : message->AsDocument();
    IComposeItems& files = ComposeHost().items.Get();
    if (IDocAttachmentList* list = document ? document->GetAttachments() : nullptr) {
        for (int number : list->GetIds()) {
            std::string name;
            CComposedFile file;
            // The name is checked before the file is fetched, so the bytes of unrelated
            // attachments are not read.
            if (list->GetFileName(number, name) && IsPackedDataName(name, pgp) &&
                files.GetNoteAttachmentFile(*document, number, file)) {
                attachmentNumber = number;
                bytes = std::move(file.bytes);
                break;
            }
        }
    }
    // This search runs only when the note held no packed file, and it stops at the first match.
    // Here the file is fetched first because its name comes with it.
    for (int i = 0; !attachmentNumber && !packedItem && i < GetChildCount(); ++i) {
        CElementData* child = GetChildAt(i);
        CComposedFile file;
        if (child && child->GetTypeCode() == ET_ATTACHMENT && files.GetAttachmentItemFile(*child, file) &&
            IsPackedDataName(file.name, pgp)) {
            packedItem = child;
            bytes = std::move(file.bytes);
        }
    }
    if (!attachmentNumber && !packedItem)
        return true;

    std::string password;
    if (pgp) {
        std::string clear;
        // If the data cannot be opened, here or in the steps below, the command still returns true
        // and the packed attachment stays in place, so a later Decrypt can try again.
        if (!GetPrivacyState().usePgp || !PgpReady() || !PgpDecryptBuffer(bytes, clear))
            return true;
        bytes = std::move(clear);
    } else {
        password = UpperCaseText(GetPrivacyState().lastPassword);
        if (password.empty())
            return true;
    }
    // The packed file came by mail like an embedded data part and loads under the same rule.
    std::vector<std::unique_ptr<CElementData>> items;
    const bool loaded = LoadEmbeddedDataItems(bytes, password, items, &LinkedPathOfItem);
    Wipe(password);
    Wipe(bytes);
    if (!loaded)
        return true;
    // Ownership passes to the e-mail only when AppendChild accepts the item; until then the
    // unique_ptr keeps it.
    for (auto& item : items)
        if (AppendChild(item.get()) >= 0)
            (void)item.release();
    // The packed file is removed only after loading has succeeded and the items have been
    // appended.
    if (packedItem) {
        for (int i = GetChildCount() - 1; i >= 0; --i)
            if (GetChildAt(i) == packedItem) {
                RemoveChildAt(i, true);
                break;
            }
    } else if (IDocAttachmentList* list = document->GetAttachments()) {
        // document cannot be null here: without a packedItem, attachmentNumber is not zero, and it
        // is set only while walking this document's list.
        list->Delete(attachmentNumber);
        document->SetChanged(true, false);
    }
    SetChanged(true, false);
    return true;
}
