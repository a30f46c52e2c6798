/*
 * Seals note text under a password into an armoured text block and opens such blocks again.
 * Sealing runs from PadPlaintext through DesEncryptBuffer and EncodeCipherText to BuildArmour;
 * opening goes back through BodyOfBlock and DecipherBody to TextOfPlaintext. EncryptNoteText and
 * DecryptNoteText put the password dialog, PGP and the messages around this, while CNoteCipher
 * offers the work to the document side. The remembered and last passwords live in the one
 * CPrivacyState, and TakePassword turns the typed one into capitals before it is used.
 */
#include "crypto/NoteArmour.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "crypto/CryptoHost.h"
#include "crypto/Des.h"
#include "crypto/NoteRewrite.h"
#include "crypto/Pgp.h"
#include "document/DocAttachments.h"
#include "document/DocData.h"
#include "document/DocEncryption.h"
#include "foundation/AppUtil.h"
#include "foundation/Messages.h"
#include "foundation/UtilText.h"
#include "foundation/ProductVersion.h"
#include "foundation/RtfString.h"

const char kArmourBegin[] = "-----BEGIN KORVANE ENCRYPTED MESSAGE-----";
// The leading CR belongs to the marker: it ends the last body line, and BodyOfBlock finds the
// body's end by it.
const char kArmourEnd[] = "\r-----END KORVANE ENCRYPTED MESSAGE-----";
const char kArmourVersion[] = "\rVersion: KV 2007 (" KV_VERSION_TEXT ")  (https://www.quellmark.example)\r\r";

namespace {


constexpr const char* kNoArmourMessage = "No Korvane encrypted message found.";
constexpr const char* kWrongPasswordMessage =
    "Could not decrypt. Password is wrong or data is corrupted. If you feel that the password is correct, try "
    "to restore data from backup as described in help section \"22 Troubleshooting | Recovery of data\".";

// Clears its bytes when it goes.
class CWipedBytes
{
public:
    explicit CWipedBytes(std::size_t size = 0) : m_bytes(size) {}
    ~CWipedBytes() { Wipe(); }
    std::vector<std::uint8_t>& Get() { return m_bytes; }
    void Wipe() { std::fill(m_bytes.begin(), m_bytes.end(), 0); }

private:
    std::vector<std::uint8_t> m_bytes;
};

// Overwrites the bytes but keeps the length, so a wiped password that had characters does not test
// as empty.
void WipeText(std::string& text) { std::fill(text.begin(), text.end(), '\0'); }

// Makes typed passwords independent of case. DecryptFirstArmourBlock and EncryptNoteWithPassword
// use theirs as given, so a caller must pass the capitals that sealed the block.
std::string Upper(std::string text)
{
    for (char& c : text)
        c = UpperChar(c);
    return text;
}

// The check block, then data, then blanks up to a power of two of at least 8 bytes.
void PadPlaintext(const std::string& data, std::vector<std::uint8_t>& plain)
{
    const std::size_t used = sizeof CipherCheckBlock + data.size();
    // For 20 bytes of data used is 28 and total grows 8, 16, 32, leaving 4 blanks; 25 bytes need
    // 33 and so take 64.
    std::size_t total = 8;
    while (total < used)
        total *= 2;
    plain.assign(total, ' ');
    std::memcpy(plain.data(), CipherCheckBlock, sizeof CipherCheckBlock);
    std::memcpy(plain.data() + sizeof CipherCheckBlock, data.data(), data.size());
}

bool IsPowerOfTwo(std::size_t n) { return n != 0 && (n & (n - 1)) == 0; }

// A sealed text: one end byte, at its end, and every command whole (its kind known, closed before
// the end, no other command inside it).
bool IsWholeSealedText(std::string_view text)
{
    if (text.empty() || text.back() != kEndMarker)
        return false;
    text.remove_suffix(1);
    if (text.find(kEndMarker) != std::string_view::npos)
        return false;
    for (std::size_t at = text.find(kCmdStart); at != std::string_view::npos; at = text.find(kCmdStart, at)) {
        const std::int32_t length = CommandLength(text.substr(at));
        if (length < 2 || text[at + std::size_t(length) - 1] != kCmdEnd ||
            text.substr(at + 1, std::size_t(length) - 1).find(kCmdStart) != std::string_view::npos)
            return false;
        at += std::size_t(length);
    }
    return true;
}

// The deciphered bytes of an armoured body, checked as a whole: the check block, then a sealed
// text, then the blanks that pad it to the smallest power of two. In this cipher's codebook
// mode a damaged block spoils only itself, so every block is looked at, not just the first.
bool DecipherBody(const std::string& body, const std::string& password, CWipedBytes& plain)
{
    std::vector<std::uint8_t>& bytes = plain.Get();
    // The size is checked before deciphering, which works on whole blocks; a power of two from 8
    // up divides by 8.
    if (!DecodeCipherText(body, bytes) || bytes.size() < 8 || !IsPowerOfTwo(bytes.size()))
        return false;
    if (!DesDecryptBuffer(bytes.data(), bytes.data(), bytes.size(), password.c_str()))
        return false;
    if (std::memcmp(bytes.data(), CipherCheckBlock, sizeof CipherCheckBlock) != 0)
        return false;
    std::size_t used = bytes.size();
    while (used > sizeof CipherCheckBlock && bytes[used - 1] == ' ')
        --used;
    // PadPlaintext stops at the first size that fits, so more than half must be in use: 32 bytes
    // with only 16 used would have been written as 16.
    if (bytes.size() > 8 && used <= bytes.size() / 2)
        return false;
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()) + sizeof CipherCheckBlock,
                                used - sizeof CipherCheckBlock);
    return IsWholeSealedText(text);
}

// The text of deciphered bytes: after the check block, up to the last byte that is neither CR nor
// blank (the text's end byte, left out); leading CRs dropped.
std::string TextOfPlaintext(const std::vector<std::uint8_t>& bytes)
{
    // Sixteen bytes holding the check block, CR, a, b, the end byte and 4 blanks give last 12 and
    // endByte 11; first moves from 8 to 9 and the result is ab. With the end byte alone after the
    // check block the text is empty.
    std::size_t last = bytes.size();
    while (last > 0 && (bytes[last - 1] == '\r' || bytes[last - 1] == ' '))
        --last;
    if (last <= sizeof CipherCheckBlock + 1)
        return {};
    std::size_t first = sizeof CipherCheckBlock;
    const std::size_t endByte = last - 1;
    while (first < endByte && bytes[first] == '\r')
        ++first;
    return std::string(bytes.begin() + static_cast<std::ptrdiff_t>(first),
                       bytes.begin() + static_cast<std::ptrdiff_t>(endByte));
}

// The body of a block: from after the version line (and one empty line) to its last CR.
bool BodyOfBlock(const std::string& block, std::string& body)
{
    // Here a ends the begin line and b the version line; the rfind below lands on the CR that
    // opens kArmourEnd, because CRs inside the body come earlier.
    const std::size_t a = block.find('\r');
    if (a == std::string::npos)
        return false;
    std::size_t b = block.find('\r', a + 1);
    if (b == std::string::npos)
        return false;
    if (b + 1 < block.size() && block[b + 1] == '\r')
        ++b;
    const std::size_t c = block.rfind('\r');
    if (c == std::string::npos || c <= b)
        return false;
    body = block.substr(b + 1, c - b - 1);
    return true;
}

std::string PlainTextOf(CDocData& note) { return note.GetText(TF_WHOLE | TF_DISPLAY, -1); }

// The password dialog preset from the program-wide choices; false when cancelled. The choices
// it answers are kept (those of PGP only when encrypting).
bool AskNotePassword(bool encryptMode, CNotePasswordRequest& request)
{
    CPrivacyState& state = GetPrivacyState();
    request.encryptMode = encryptMode;
    request.password = state.rememberedPassword;
    request.saveForToday = state.saveForToday;
    request.savePermanently = state.savePermanently;
    request.usePgp = state.usePgp;
    request.pgpEncrypt = state.pgpEncrypt;
    request.pgpSign = state.pgpSign;
    if (!CryptoHost().notePassword.Get().AskNotePassword(request)) {
        WipeText(request.password);
        return false;
    }
    state.saveForToday = request.saveForToday;
    state.savePermanently = request.savePermanently;
    if (encryptMode) {
        state.usePgp = request.usePgp;
        state.pgpEncrypt = request.pgpEncrypt;
        state.pgpSign = request.pgpSign;
    }
    return true;
}

// The answered password in capitals (the request's copy wiped); it becomes the last note
// password and, when it is to be saved, the remembered one.
std::string TakePassword(CNotePasswordRequest& request)
{
    CPrivacyState& state = GetPrivacyState();
    std::string password = Upper(request.password);
    WipeText(request.password);
    state.lastPassword = password;
    // Declining both kinds of saving also drops a password remembered earlier, so the next
    // password decryption asks again.
    state.rememberedPassword = (request.saveForToday || request.savePermanently) ? password : std::string();
    return password;
}

class CNoteCipher : public INoteCipher
{
public:
    bool Encrypt(CDocData& note) override { return EncryptNoteText(note); }
    bool EncryptWith(CDocData& note, const CNoteKey& key) override
    {
        return key.IsPgp() ? PgpEncryptDocumentTo(note, key.GetPgpRecipients()) : EncryptNoteWithPassword(note, key.Get());
    }
    bool Decrypt(CDocData& note) override { return DecryptNoteText(note); }
    // Works on text alone and leaves notes untouched, with the key choosing between PGP recipients
    // and the password.
    bool Seal(const std::string& text, const CNoteKey& key, std::string& armour) override
    {
        return key.IsPgp() ? PgpSealText(text, key.GetPgpRecipients(), armour) : BuildArmour(text, key.Get(), armour);
    }
};

} // namespace

bool EncodeCipherText(const std::uint8_t* bytes, std::size_t length, std::string& out)
{
    out.clear();
    out.reserve(length * 2 + length / 30 + 1);
    for (std::size_t i = 0; i < length; ++i) {
        // The top 3 bits give A to H and the low 5 bits one of the 32 characters from A on: 181 is
        // 5 * 32 + 21 and becomes FV.
        out += static_cast<char>('A' + (bytes[i] >> 5));
        out += static_cast<char>(65 + (bytes[i] & 31));
        if (i > 0 && i % 30 == 0)
            out += '\r';
    }
    return true;
}

bool DecodeCipherText(const std::string& text, std::vector<std::uint8_t>& bytes)
{
    std::string letters;
    letters.reserve(text.size());
    // Line breaks and blanks are ignored, so a body that was wrapped anew still decodes.
    for (char c : text)
        if (c != '\r' && c != ' ' && c != '\t')
            letters += c;
    bytes.clear();
    if (letters.size() % 2 != 0)
        return false;
    bytes.reserve(letters.size() / 2);
    for (std::size_t i = 0; i < letters.size(); i += 2) {
        const int high = static_cast<unsigned char>(letters[i]) - 65;
        const int low = static_cast<unsigned char>(letters[i + 1]) - 65;
        if (high < 0 || high > 7 || low < 0 || low > 31) {
            bytes.clear();
            return false;
        }
        bytes.push_back(static_cast<std::uint8_t>((high * 32 + low) & 0xFF));
    }
    return true;
}

// The text must be whole with its end byte, as IsWholeSealedText wants it: others are sealed here
// as well, but OpenArmour would refuse them. An empty password fails and leaves armour as it was.
bool BuildArmour(const std::string& text, const std::string& password, std::string& armour)
{
    CWipedBytes plain;
    PadPlaintext(text, plain.Get());
    std::vector<std::uint8_t>& bytes = plain.Get();
    if (!DesEncryptBuffer(bytes.data(), bytes.data(), bytes.size(), password.c_str()))
        return false;
    std::string body;
    EncodeCipherText(bytes.data(), bytes.size(), body);
    armour = std::string(kArmourBegin) + kArmourVersion + body + kArmourEnd;
    return true;
}

// Writes text only on success; a wrong password and a damaged body give the same false.
bool OpenArmour(const std::string& block, const std::string& password, std::string& text)
{
    std::string body;
    CWipedBytes plain;
    if (!BodyOfBlock(block, body) || !DecipherBody(body, password, plain))
        return false;
    text = TextOfPlaintext(plain.Get());
    return true;
}

// Only blanks and tabs may stand between the begin marker and its CR. On success start is the
// marker's first byte and end lies one past the end marker; on failure both keep their old values.
// A negative from counts as 0.
bool FindArmourBlock(const std::string& plain, std::int32_t from, std::int32_t& start, std::int32_t& end)
{
    const std::size_t b = plain.find(kArmourBegin, static_cast<std::size_t>(std::max(from, 0)));
    if (b == std::string::npos)
        return false;
    std::size_t p = b + std::strlen(kArmourBegin);
    while (p < plain.size() && (plain[p] == ' ' || plain[p] == '\t'))
        ++p;
    if (p >= plain.size() || plain[p] != '\r')
        return false;
    const std::size_t e = plain.find(kArmourEnd, b);
    if (e == std::string::npos)
        return false;
    start = static_cast<std::int32_t>(b);
    end = static_cast<std::int32_t>(e + std::strlen(kArmourEnd));
    return true;
}

bool EncryptTextWithPassword(std::string& text, std::string& password)
{
    // The caller's password comes back in capitals, the form that opens the block.
    password = Upper(password);
    std::string armour;
    if (!BuildArmour(text, password, armour))
        return false;
    // Overwritten first, as the move would otherwise give up the old buffer with the plaintext in
    // it.
    WipeText(text);
    text = std::move(armour);
    return true;
}

// start and end count in the display text, so they fit the note only when its own text equals
// that; DecryptFirstArmourBlock sees to this with SetText beforehand. end is exclusive, which
// makes end - 1 the block's last byte.
bool DecryptArmourBlock(CDocData& note, std::int32_t start, std::int32_t end, const std::string& password)
{
    const std::string plain = PlainTextOf(note);
    if (start < 0 || end > static_cast<std::int32_t>(plain.size()) || end <= start)
        return false;
    std::string text;
    if (!OpenArmour(plain.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start)), password,
                    text))
        return false;
    // From here on the note holds clear text: it is shown decrypted, and stored sealed.
    note.SetShownDecrypted(password);
    note.DeleteRange(start, end - 1, 0);
    note.InsertTextAt(start, text);
    WipeText(text);
    note.SetCaret(0);
    return true;
}

int DecryptFirstArmourBlock(CDocData& note, const std::string& password)
{
    std::int32_t start = 0, end = 0;
    const std::string plain = PlainTextOf(note);
    if (!FindArmourBlock(plain, 0, start, end))
        return ARMOUR_NONE;
    // The note is rewritten only once the password is known to open the block: a wrong one
    // leaves its formatting, links and attachments as they are.
    {
        std::string opened;
        const bool opens = OpenArmour(plain.substr(std::size_t(start), std::size_t(end - start)), password, opened);
        WipeText(opened);
        if (!opens)
            return ARMOUR_NOT_OPENED;
    }
    int status = ARMOUR_NONE;
    {
        CRewriteScope scope(note);
        // Attachments are taken out before SetText replaces the text, and go back in afterwards.
        std::unique_ptr<IDocAttachmentList> attachments = TakeAttachments(note);
        // Positions of the note now equal those of its plain text.
        note.SetText(PlainTextOf(note), false);
        // Searched again because the rewrite can move the block, which makes the earlier start and
        // end stale.
        if (FindArmourBlock(PlainTextOf(note), 0, start, end))
            status = DecryptArmourBlock(note, start, end, password) ? ARMOUR_OPENED : ARMOUR_NOT_OPENED;
        if (attachments)
            note.InsertAttachments(*attachments, 0);
    }
    note.SetChanged(true, true);
    return status;
}

bool EncryptNoteWithPassword(CDocData& note, const std::string& password)
{
    std::string armour;
    {
        // The armour is complete before the note is touched, so a failure here leaves the note as
        // it was; the inner scope frees the wiped text early.
        std::string text = note.GetText(TF_WHOLE | TF_RAW | TF_CLEAN, -1);
        const bool built = BuildArmour(text, password, armour);
        WipeText(text);
        if (!built)
            return false;
    }
    CRewriteScope scope(note);
    std::unique_ptr<IDocAttachmentList> attachments = TakeAttachments(note);
    note.SetText(armour, false);
    if (attachments) {
        note.SetCaret(static_cast<std::int32_t>(note.GetTextRef().size()) - 1);
        note.InsertAttachments(*attachments, -1);
        note.ReplaceSelection("\r");
    }
    note.SetChanged(true, true);
    return true;
}

// An empty password is refused before the note is read; ARMOUR_NONE and ARMOUR_NOT_OPENED both
// come back as false.
bool DecryptDocumentWithPassword(CDocData& note, const std::string& password)
{
    return !password.empty() && DecryptFirstArmourBlock(note, password) == ARMOUR_OPENED;
}

bool EncryptNoteText(CDocData& note)
{
    if (note.IsReadOnly(false)) {
        SafeMessageBox("Data is read-only.", Msg::IconStop);
        return false;
    }
    LogUserAction("Show encryption UI ...");
    CNotePasswordRequest request;
    if (!AskNotePassword(true, request))
        return false;
    if (request.usePgp && IsPgpAvailable()) {
        WipeText(request.password);
        return PgpEncryptDocument(note, request.pgpEncrypt, request.pgpSign);
    }
    // Asked before TakePassword, so that No leaves the last and the remembered password as they
    // were.
    if (HasAttachments(note) &&
        SafeMessageBox("Attachments will not be encrypted. Proceed?", Msg::YesNo | Msg::IconQuestion) != Msg::IdYes) {
        WipeText(request.password);
        return false;
    }
    std::string password = TakePassword(request);
    const bool done = EncryptNoteWithPassword(note, password);
    WipeText(password);
    return done;
}

bool DecryptNoteText(CDocData& note)
{
    CPrivacyState& state = GetPrivacyState();
    // PGP gets the first try. An answer other than NotTaken ends the method with true, so no
    // password is tried; Done also makes PGP the preset of the next dialog.
    if (IsPgpAvailable()) {
        const PgpAnswer answer = PgpDecryptDocument(note);
        if (answer == PgpAnswer::Done)
            state.usePgp = true;
        if (answer != PgpAnswer::NotTaken)
            return true;
    }
    // A remembered password is tried first. If it does not open the block, the dialog follows
    // without a message; a note with no block ends here, as no password could help.
    if (!state.rememberedPassword.empty()) {
        const int status = DecryptFirstArmourBlock(note, state.rememberedPassword);
        if (status == ARMOUR_NONE) {
            SafeMessageBox(kNoArmourMessage, Msg::IconStop);
            return false;
        }
        if (status == ARMOUR_OPENED) {
            state.lastPassword = state.rememberedPassword;
            return true;
        }
    }
    CNotePasswordRequest request;
    if (!AskNotePassword(false, request))
        return false;
    std::string password = TakePassword(request);
    const int status = DecryptFirstArmourBlock(note, password);
    WipeText(password);
    if (status == ARMOUR_NONE)
        SafeMessageBox(kNoArmourMessage, Msg::IconStop);
    else if (status == ARMOUR_NOT_OPENED)
        SafeMessageBox(kWrongPasswordMessage, Msg::IconStop);
    return status == ARMOUR_OPENED;
}


CPrivacyState::~CPrivacyState()
{
    // std::string frees its memory without clearing it, so both passwords are overwritten first.
    WipeText(rememberedPassword);
    WipeText(lastPassword);
}

CPrivacyState& GetPrivacyState()
{
    static CPrivacyState state;
    return state;
}

void ForgetNotePasswords()
{
    CPrivacyState& state = GetPrivacyState();
    // Wiped before clear(), which would set the length to 0 and leave WipeText nothing to
    // overwrite. The empty remembered password makes DecryptNoteText go to the dialog again.
    WipeText(state.rememberedPassword);
    state.rememberedPassword.clear();
    WipeText(state.lastPassword);
    state.lastPassword.clear();
}

void RegisterNoteCipher()
{
    static CNoteCipher cipher;
    DocumentHost().cipher.Install(&cipher);
}
