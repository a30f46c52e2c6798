/*
 * Encrypts and decrypts texts, documents, HTML bodies, byte buffers and attachments by one stored
 * setting: nothing, a password or PGP. The HTML methods cut out the body and pass it to the text
 * or document methods, and the attachment method seals its bytes through EncryptBuffer. Buffers
 * and attachments are handled only for PGP. Passwords and passphrases are wiped from memory when
 * the settings go, and Serialize limits which of them reach an archive.
 */
#include "deliveries_news/AutoEncryption.h"

#include <cstring>

#include "crypto/NoteArmour.h"
#include "document/DocData.h"
#include "foundation/HtmlTidy.h"
#include "crypto/Pgp.h"
#include "foundation/Threads.h"
#include "platform/Archive.h"
#include "platform/CodePage.h"
#include "platform/CompactInt.h"
#include "platform/Odbc.h"

namespace {

// Upper limit for the key count read from an archive; Serialize refuses a larger one before it
// allocates anything.
constexpr uint32_t kMaxRecipientKeys = 100000;

int32_t StringSize(const std::string& text) { return int32_t(ArchiveStringSize(text)); }

// Returns the first match at or after from. The bound is written as a sum because size() - length
// would wrap round for a text shorter than the word.
size_t FindNoCase(const std::string& text, const char* word, size_t from)
{
    const size_t length = std::strlen(word);
    for (size_t at = from; at + length <= text.size(); ++at)
        if (CompareNoCase(text.substr(at, length), word) == 0)
            return at;
    return std::string::npos;
}

// Where the body of an HTML text lies: after the end of its "<body" tag up to "</body"; without a
// body tag the whole text is the body.
void FindHtmlBody(const std::string& html, size_t& begin, size_t& end)
{
    // In "<html><body>Hi</body>" the tag starts at 6 and its ">" is at 11, so begin is 12 and end
    // is 14, which leaves "Hi". A body tag that is never closed gives an empty range at the end of
    // the text.
    begin = 0;
    end = html.size();
    const size_t tag = FindNoCase(html, "<body", 0);
    if (tag == std::string::npos)
        return;
    const size_t close = html.find('>', tag);
    begin = close == std::string::npos ? html.size() : close + 1;
    const size_t last = FindNoCase(html, "</body", begin);
    end = last == std::string::npos ? html.size() : last;
}

// HTML shows a plain line break as a space, so the line structure of the sealed text would be lost
// without the tags. Other characters, line feeds included, pass unchanged.
std::string CarriageReturnsAsBreaks(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (c == '\r')
            out += "<BR>";
        else
            out += c;
    }
    return out;
}

} // namespace

// True only while a data file is being saved, and not during a copy or while a single element is
// archived. Serialize writes an empty password in the other cases.
bool WritesStoredPasswords() { return IsSavingDataFile() && !IsCopying() && !IsArchivingElement(); }

// Each object wipes its own strings, which matters because CopyFrom duplicates the secrets.
CAutoEncryptionSettings::~CAutoEncryptionSettings()
{
    WipeText(m_password);
    WipeText(m_decryptPassphrase);
    WipeText(m_signingPassphrase);
}

// Replaces text only on success in the password case. A false result can also mean that there was
// nothing to do, as with no encryption or an empty password, and then error is not filled in.
bool CAutoEncryptionSettings::EncryptText(std::string& text, std::string& error) const
{
    if (m_kind == KindNone)
        return false;
    if (m_kind == KindPassword) {
        if (m_password.empty())
            return false;
        std::string password = m_password; // the armour upper-cases its copy
        // The armour seals a document's text, whose last byte is its end marker; opening it
        // takes that byte off again.
        std::string sealed = text;
        // The marker is added only when missing, so text that already ends with it is not given a
        // second one.
        if (sealed.empty() || sealed.back() != '\x17')
            sealed += '\x17';
        const bool done = EncryptTextWithPassword(sealed, password);
        if (done) {
            // The readable text is wiped before the sealed one takes its place; after a failure
            // the working copy is wiped instead and text stays as it was.
            WipeText(text);
            text = std::move(sealed);
        }
        else
            WipeText(sealed);
        WipeText(password);
        return done;
    }
    // Automatic encryption never warns about a missing own key.
    SetPgpOwnKeyCheck(false);
    return PgpEncryptString(text, m_recipientKeys, m_sign != 0, m_signingKey, error);
}

bool CAutoEncryptionSettings::DecryptDocument(CDocData* document) const
{
    if (!document || m_kind == KindNone)
        return false;
    if (m_kind == KindPassword) {
        if (m_password.empty())
            return false;
        // Sealing takes the password in capitals, so opening does too. One passage each time; a
        // document holds far fewer than this.
        std::string password = UpperCaseText(m_password);
        constexpr int kMaxPassages = 10000;
        int passages = 0;
        // With two sealed passages the first two calls succeed, the third fails and passages is 2,
        // so the result is true. If not even one opens, the result is false. The limit ends the
        // loop should the calls keep succeeding.
        while (passages < kMaxPassages && DecryptDocumentWithPassword(*document, password))
            ++passages;
        WipeText(password);
        return passages > 0;
    }
    // For PGP the true result says only that the call was made, not that something was decrypted.
    PgpDecryptDocument(*document);
    return true;
}

bool CAutoEncryptionSettings::EncryptBuffer(const std::string& bytes, std::string& out, std::string& error) const
{
    // Cleared first, so that a caller never finds the result of an earlier call after a failure.
    out.clear();
    if (m_kind != KindPgp)
        return false;
    SetPgpOwnKeyCheck(false);
    return PgpEncryptBuffer(m_recipientKeys, m_sign != 0, m_signingKey, bytes, out, error, false);
}

bool CAutoEncryptionSettings::DecryptBuffer(const std::string& bytes, std::string& out) const
{
    out.clear();
    return m_kind == KindPgp && PgpDecryptBuffer(bytes, out);
}

bool CAutoEncryptionSettings::EncryptHtml(std::string& html, std::string& error) const
{
    if (m_kind == KindNone)
        return false;
    size_t begin = 0, end = 0;
    FindHtmlBody(html, begin, end);
    std::string body = html.substr(begin, end - begin);
    if (body.empty() || !EncryptText(body, error))
        return false;
    // Only the body range is replaced, so the head and the body tags stay readable around the
    // sealed part. Every failure returns before this line and leaves html unchanged.
    html.replace(begin, end - begin, CarriageReturnsAsBreaks(body));
    return true;
}

bool CAutoEncryptionSettings::DecryptHtml(std::string& html) const
{
    if (m_kind == KindNone)
        return false;
    size_t begin = 0, end = 0;
    FindHtmlBody(html, begin, end);
    std::string text;
    // Turns the markup back into plain text, since the sealed text was stored with break tags that
    // the decryption functions should not see.
    if (!ConvertHtmlToDocument(html.substr(begin, end - begin), text, 1, 1))
        return false;
    std::string body;
    if (m_kind == KindPassword) {
        if (m_password.empty())
            return false;
        // A temporary document lets the password case reuse DecryptDocument; html itself is not
        // touched until the end.
        CDocData document;
        document.SetText(text, false);
        if (!DecryptDocument(&document))
            return false;
        // The end marker that belongs to a document's text is taken off, as it has no place inside
        // HTML.
        body = document.GetText(TF_WHOLE | TF_DISPLAY, -1);
        if (!body.empty() && body.back() == '\x17')
            body.pop_back();
    } else {
        body = text;
        if (!PgpDecryptMessageBlocks(body))
            return false;
    }
    html.replace(begin, end - begin, body);
    return true;
}

bool CAutoEncryptionSettings::EncryptAttachment(IPgpAttachment* attachment, std::string& error) const
{
    // True here means that there is nothing to do: the attachment keeps its bytes and its name.
    // DecryptAttachment answers false for the same kinds.
    if (m_kind == KindNone || m_kind == KindPassword)
        return true;
    if (!attachment)
        return false;
    std::string bytes, sealed;
    // The steps run left to right and stop at the first failure, so the name gains ".pgp" ("a.txt"
    // becomes "a.txt.pgp") only after the sealed bytes have been written.
    if (!attachment->ReadBytes(bytes) || !EncryptBuffer(bytes, sealed, error) || !attachment->WriteBytes(sealed))
        return false;
    attachment->SetFileName(attachment->GetFileName() + ".pgp");
    attachment->MarkChanged();
    return true;
}

bool CAutoEncryptionSettings::DecryptAttachment(IPgpAttachment* attachment) const
{
    if (!attachment || m_kind == KindNone || m_kind == KindPassword)
        return false;
    return PgpDecryptAttachment(*attachment);
}

void CAutoEncryptionSettings::CopyFrom(const CAutoEncryptionSettings& other)
{
    m_kind = other.m_kind;
    m_sign = other.m_sign;
    m_password = other.m_password;
    m_decryptPassphrase = other.m_decryptPassphrase;
    m_recipientKeys = other.m_recipientKeys;
    m_signingKey = other.m_signingKey;
    m_signingPassphrase = other.m_signingPassphrase;
}

// Texts are compared exactly: "abc" and "ABC" differ here although opening puts the password in
// capitals. The order of the recipient keys counts too.
bool CAutoEncryptionSettings::operator==(const CAutoEncryptionSettings& other) const
{
    return m_kind == other.m_kind && m_sign == other.m_sign && m_password == other.m_password &&
           m_decryptPassphrase == other.m_decryptPassphrase && m_signingKey == other.m_signingKey &&
           m_signingPassphrase == other.m_signingPassphrase && m_recipientKeys == other.m_recipientKeys;
}

// Storing and loading must keep the same field order: kind, sign, password, two passphrase places,
// signing key, key count, keys. The two places are written empty but cannot be dropped, or the
// fields after them would be read from the wrong position.
void CAutoEncryptionSettings::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << m_kind << m_sign;
        ar << (WritesStoredPasswords() ? m_password : std::string());
        ar << std::string() << std::string(); // the passphrases: the agent keeps them
        ar << m_signingKey;
        ar << int32_t(m_recipientKeys.size());
        for (const std::string& key : m_recipientKeys)
            ar << key;
        return;
    }
    ar >> m_kind >> m_sign;
    ar >> m_password;
    // Whatever an archive holds in the passphrase places is read to move past it and then wiped,
    // and the object's own passphrases are wiped as well. After loading they never come from the
    // file.
    std::string passphrase;
    ar >> passphrase;
    WipeText(passphrase);
    ar >> passphrase;
    WipeText(passphrase);
    WipeText(m_decryptPassphrase);
    WipeText(m_signingPassphrase);
    ar >> m_signingKey;
    int32_t stored = 0;
    ar >> stored;
    const uint32_t count = uint32_t(stored);
    // A stored -1 would become 4294967295 as unsigned; the sign test catches it before the limit
    // does. Both checks, and the one for remaining bytes, come before assign so that a damaged
    // count cannot cause a huge allocation.
    if (stored < 0 || count > kMaxRecipientKeys)
        ar.ThrowArchive(CArchiveException::generic);
    ar.EnsureAvailable(count); // each key takes at least its length byte
    m_recipientKeys.assign(count, std::string());
    for (std::string& key : m_recipientKeys)
        ar >> key;
}

int32_t CAutoEncryptionSettings::GetArchiveSize() const
{
    int32_t size = 12 + StringSize(m_password) + StringSize(m_decryptPassphrase) + StringSize(m_signingKey) +
                   StringSize(m_signingPassphrase);
    for (const std::string& key : m_recipientKeys)
        size += StringSize(key);
    return size;
}

// Counts the characters of the strings, not their reserved capacity, so the result is an estimate.
// countSelf adds a fixed amount for the object itself.
int32_t CAutoEncryptionSettings::GetMemorySize(bool countSelf) const
{
    int32_t size = int32_t(m_password.size() + m_decryptPassphrase.size() + m_signingKey.size() + m_signingPassphrase.size());
    for (const std::string& key : m_recipientKeys)
        size += int32_t(key.size());
    return size + (countSelf ? 44 : 0);
}
