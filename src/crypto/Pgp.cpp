/*
 * Drives the OpenPGP engine through GPGME to encrypt, sign, decrypt and verify note text, mail
 * buffers and attachments. Work starts only after LoadPgpLibraries has raised the availability
 * flag; the entry points that need the engine test it first. Each encode or decode attempt builds
 * a fresh context tied to one job, which carries the passphrase count and the cancelled state
 * across retries. Decoded blocks pass through a conversion to note text, then through an escape
 * that keeps foreign text from imitating the status lines written here. Clear text held in local
 * strings is overwritten in many places before it is dropped, and failures come back as false with
 * an error text or a cancelled flag.
 */
#include "crypto/Pgp.h"

#include <gpgme.h>

#include <algorithm>
#include <atomic>
#include <clocale>
#include <cstring>
#include <ctime>
#include <memory>
#include <mutex>

#include "crypto/CryptoHost.h"
#include "foundation/CalDate.h"
#include "foundation/DateUtil.h"
#include "foundation/IniFile.h"
#include "platform/CodePage.h"
#include "platform/AsciiText.h"
#include "foundation/UtilText.h"

const char kPgpRecipientsTitle[] = "Korvane - Key Selection Dialog";
const char kPgpSigningTitle[] = "Korvane - Enter Passphrase for Selected Key";
const char kPgpDecryptionTitle[] = "Korvane - Enter Passphrase for a Listed Key";
const char kPgpOwnKeyWarning[] =
    "Warning: you haven't included your own private key into recipients list, so you will not be able to "
    "decrypt the message after encryption. Proceed?";
const char kPgpOwnKeyNotice[] = "Own key was not included into recipients list. Decryption will not be possible.";

namespace {

// These are matched byte for byte in note text, and the length of an end marker is added to its
// position to get the block's end, so a change here changes which blocks are recognised.
constexpr const char kBeginMessage[] = "-----BEGIN PGP MESSAGE-----";
constexpr const char kEndMessage[] = "-----END PGP MESSAGE-----";
constexpr const char kBeginSigned[] = "-----BEGIN PGP SIGNED MESSAGE-----";
constexpr const char kEndSignature[] = "-----END PGP SIGNATURE-----";
// Shared by the callback and by CPgpJob::TryAgain: both compare it with the job's count of
// prompts, so the limit covers the operation as a whole and not each run of the engine.
constexpr int kPassphraseTries = 3;

// The user-interface thread and the receive thread (decrypting received mail) both ask whether the
// engine is there and load it when it is not; the engine's settings are read under the lock that
// loads it.
std::atomic<bool> g_pgpAvailable{false};
// Guards the two strings below, which are written by SetPgpEngine and read while the engine is
// being set up. The flag above is atomic, so it may be read without the lock.
std::mutex g_engineLock;
std::string g_gpgPath;
std::string g_gpgHome;

// Overwrites the characters but keeps the length, so a wiped string is not empty: it must be
// assigned anew, cleared or dropped before it is used as a result.
void Wipe(std::string& text) { std::fill(text.begin(), text.end(), '\0'); }

// The code page form of engine text (UTF-8).
std::string FromEngine(const char* text) { return text ? Utf8ToCodePage(text) : std::string(); }

std::string ErrorText(gpgme_error_t error) { return gpgme_strerror(error); }

// What the passphrase callback knows of its operation.
struct CPgpJob
{
    // Decryption is the default; PgpEncode puts the signing title here before its first context is
    // made.
    const char* title = kPgpDecryptionTitle;
    // Counts prompts over all runs of the operation, because the job outlives the contexts made
    // for the single runs.
    int asked = 0;
    bool cancelled = false;
    bool badPassphrase = false; // the engine refused a passphrase given
    // A wrong passphrase ends the engine's operation; it runs again, asking again, so often.
    bool TryAgain(gpgme_error_t error)
    {
        // After the first wrong passphrase asked is 1 and the operation runs again; after the
        // third it is 3, so the answer is false and the caller is left with the engine's
        // bad-passphrase error. A cancelled dialog never leads to another run.
        if (cancelled || gpgme_err_code(error) != GPG_ERR_BAD_PASSPHRASE || asked >= kPassphraseTries)
            return false;
        badPassphrase = true;
        return true;
    }
};

// GPGME calls this during an operation whenever the engine needs a passphrase. It fills a request
// from the job and the engine's hint, has the host ask the user, and writes the answer to the
// descriptor; any non-zero return ends the operation.
gpgme_error_t PassphraseCallback(void* hook, const char* uidHint, const char* /*info*/, int prevWasBad, int fd)
{
    auto* job = static_cast<CPgpJob*>(hook);
    if (prevWasBad)
        job->badPassphrase = true;
    // The engine may ask more than once within a single run, so the limit is needed here as well
    // as in TryAgain. A fourth request is answered as a cancellation without showing the dialog.
    if (job->asked >= kPassphraseTries) {
        job->cancelled = true;
        return gpg_error(GPG_ERR_CANCELED);
    }
    ++job->asked;
    CPgpPassphraseRequest request;
    request.title = job->title;
    // A retry runs in a new context, where the engine reports no previous failure; the job's own
    // flag is what lets the dialog say that the last passphrase was wrong.
    request.again = prevWasBad != 0 || job->badPassphrase;
    // "LONGKEYID user id"
    std::string hint = uidHint ? uidHint : "";
    // The hint is split at its first blank: "1122334455667788 Some User" becomes "Some User
    // (0x1122334455667788)". A hint without a blank is shown as it stands, and a missing one gives
    // an empty key text.
    const std::size_t blank = hint.find(' ');
    request.keyText = blank == std::string::npos
                          ? hint
                          : Utf8ToCodePage(hint.substr(blank + 1)) + " (0x" + hint.substr(0, blank) + ")";
    std::string passphrase;
    if (!CryptoHost().pgp.Get().AskPassphrase(request, passphrase)) {
        Wipe(passphrase);
        job->cancelled = true;
        return gpg_error(GPG_ERR_CANCELED);
    }
    // The engine reads the passphrase as one line, so without the line break it would go on
    // waiting for the rest.
    passphrase += '\n';
    const int written = gpgme_io_writen(fd, passphrase.data(), passphrase.size());
    Wipe(passphrase);
    // gpgme_io_writen returns 0 when everything was written; otherwise errno still holds the
    // reason, as wiping the string does not touch it.
    return written == 0 ? 0 : gpg_error_from_errno(errno);
}

struct CContextDeleter
{
    void operator()(gpgme_ctx_t ctx) const { gpgme_release(ctx); }
};
using CContext = std::unique_ptr<gpgme_context, CContextDeleter>;

struct CDataDeleter
{
    void operator()(gpgme_data_t data) const { gpgme_data_release(data); }
};
using CData = std::unique_ptr<gpgme_data, CDataDeleter>;

struct CKeyDeleter
{
    void operator()(gpgme_key_t key) const { gpgme_key_unref(key); }
};
using CKeyRef = std::unique_ptr<_gpgme_key, CKeyDeleter>;

// A context of the OpenPGP engine that never reaches a key server and asks passphrases through
// the job.
CContext NewContext(CPgpJob* job, std::string& error)
{
    gpgme_ctx_t raw = nullptr;
    if (const gpgme_error_t e = gpgme_new(&raw)) {
        error = ErrorText(e);
        return nullptr;
    }
    // Ownership is taken at once, so the error return further down releases the context.
    CContext ctx(raw);
    gpgme_set_protocol(raw, GPGME_PROTOCOL_OpenPGP);
    gpgme_set_keylist_mode(raw, GPGME_KEYLIST_MODE_LOCAL);
    gpgme_set_offline(raw, 1); // no dirmngr: nothing reaches the network
    gpgme_set_ctx_flag(raw, "auto-key-retrieve", "0");
    gpgme_set_ctx_flag(raw, "auto-key-import", "0");
    // Without a job, as for listing keys, no passphrase can be asked. With one, the context keeps
    // the bare pointer, so the job has to outlive the context; callers declare the job first for
    // that reason.
    if (job) {
        // Loopback mode makes the engine hand its passphrase request to the callback instead of
        // opening a pinentry window of its own, so a failure to set it gives up the context.
        if (const gpgme_error_t e = gpgme_set_pinentry_mode(raw, GPGME_PINENTRY_MODE_LOOPBACK)) {
            error = ErrorText(e);
            return nullptr;
        }
        gpgme_set_passphrase_cb(raw, PassphraseCallback, job);
    }
    return ctx;
}

// The bytes of a data object, which is released; the engine's copy is wiped.
std::string TakeData(CData& data)
{
    std::size_t length = 0;
    // The call frees the data object and passes its buffer to the caller, which is why the smart
    // pointer lets go of it first. The buffer must be returned with gpgme_free, and a null one
    // yields an empty string.
    char* bytes = gpgme_data_release_and_get_mem(data.release(), &length);
    std::string out(bytes ? bytes : "", bytes ? length : 0);
    if (bytes) {
        std::memset(bytes, 0, length);
        gpgme_free(bytes);
    }
    return out;
}

CData NewData(std::string& error)
{
    gpgme_data_t raw = nullptr;
    if (const gpgme_error_t e = gpgme_data_new(&raw)) {
        error = ErrorText(e);
        return nullptr;
    }
    return CData(raw);
}

// The final 0 tells GPGME not to copy the bytes: the data object reads straight from the string,
// which must stay alive and unchanged until the object is released.
CData DataOf(const std::string& bytes, std::string& error)
{
    gpgme_data_t raw = nullptr;
    if (const gpgme_error_t e = gpgme_data_new_from_mem(&raw, bytes.data(), bytes.size(), 0)) {
        error = ErrorText(e);
        return nullptr;
    }
    return CData(raw);
}

// Copies what is needed out of the engine's key, so the result stays valid after the key is
// released. The caller keeps its reference and must drop it itself.
CPgpKey KeyOf(gpgme_key_t key)
{
    CPgpKey out;
    // When the key carries no fingerprint of its own, that of its first subkey, the primary key,
    // is used; with neither, fingerprint and key ID are both empty.
    out.fingerprint = key->fpr ? key->fpr : (key->subkeys && key->subkeys->fpr ? key->subkeys->fpr : "");
    // The long key ID is the last 16 hex digits of the fingerprint: a 40-digit fingerprint is cut
    // from position 24 on.
    out.keyId = out.fingerprint.size() > 16 ? out.fingerprint.substr(out.fingerprint.size() - 16) : out.fingerprint;
    out.canEncrypt = key->can_encrypt;
    out.canSign = key->can_sign;
    out.hasSecret = key->secret;
    out.revoked = key->revoked;
    out.expired = key->expired;
    out.disabled = key->disabled;
    out.invalid = key->invalid;
    out.ultimate = key->owner_trust == GPGME_VALIDITY_ULTIMATE;
    // Name and validity come from the first user ID only, while the addresses below are gathered
    // from all of them.
    if (key->uids) {
        out.userId = FromEngine(key->uids->uid);
        out.validity = static_cast<int>(key->uids->validity);
    }
    // Addresses of revoked or invalid user IDs are left out, so MatchPgpRecipients cannot choose a
    // key by one of them.
    for (gpgme_user_id_t uid = key->uids; uid; uid = uid->next)
        if (!uid->revoked && !uid->invalid && uid->email && *uid->email)
            out.addresses.push_back(FromEngine(uid->email));
    return out;
}

// Appends every key of the ring, as the null pattern sets no filter; the caller provides an empty
// list. When false is returned, keys read before the error may already be in it.
bool ListKeys(gpgme_ctx_t ctx, bool secret, std::vector<CPgpKey>& keys, std::string& error)
{
    if (const gpgme_error_t e = gpgme_op_keylist_start(ctx, nullptr, secret ? 1 : 0)) {
        error = ErrorText(e);
        return false;
    }
    gpgme_key_t key = nullptr;
    gpgme_error_t e = 0;
    while (!(e = gpgme_op_keylist_next(ctx, &key))) {
        keys.push_back(KeyOf(key));
        // Each key arrives with a reference owned by this loop; KeyOf has copied its data, so the
        // reference is dropped here.
        gpgme_key_unref(key);
    }
    gpgme_op_keylist_end(ctx);
    // The loop leaves on any error, and the end of the list is reported as one too. Only
    // GPG_ERR_EOF means that the list is complete.
    if (gpgme_err_code(e) != GPG_ERR_EOF) {
        error = ErrorText(e);
        return false;
    }
    return true;
}

// The engine's keys for fingerprints, null-terminated for the encrypt calls.
struct CKeyArray
{
    // refs owns the engine's keys, and raw is merely a view of them for the C calls. The array
    // must therefore live until the operation that uses it has finished.
    std::vector<CKeyRef> refs;
    std::vector<gpgme_key_t> raw;
    bool Add(gpgme_ctx_t ctx, const std::string& fingerprint, bool secret, std::string& error)
    {
        gpgme_key_t key = nullptr;
        if (const gpgme_error_t e = gpgme_get_key(ctx, fingerprint.c_str(), &key, secret ? 1 : 0)) {
            error = fingerprint + ": " + ErrorText(e);
            return false;
        }
        refs.emplace_back(key);
        return true;
    }
    // Rebuilds the view on each call, and the closing null is how the engine finds its end. The
    // pointer stays valid until the next call or the end of the array.
    gpgme_key_t* Terminated()
    {
        raw.clear();
        for (const CKeyRef& ref : refs)
            raw.push_back(ref.get());
        raw.push_back(nullptr);
        return raw.data();
    }
};

// Reduces a recipient to the bare address: "Some User <box>" gives "box", and text without
// brackets is only trimmed. The last brackets count, so a '<' earlier in the name does no harm;
// "<>" gives an empty string.
std::string AddressOf(const std::string& recipient)
{
    std::string address = recipient;
    const std::size_t open = address.rfind('<');
    const std::size_t close = address.rfind('>');
    if (open != std::string::npos && close != std::string::npos && close > open)
        address = address.substr(open + 1, close - open - 1);
    while (!address.empty() && IsSpaceOrTab(address.back()))
        address.pop_back();
    std::size_t first = 0;
    while (first < address.size() && IsSpaceOrTab(address[first]))
        ++first;
    return address.substr(first);
}

bool IsValidUtf8(const std::string& text)
{
    std::size_t i = 0;
    while (i < text.size()) {
        const auto c = static_cast<unsigned char>(text[i]);
        // The top bits of the lead byte tell how many bytes follow: 0xC3 >> 5 is 6, so one; 0xE2
        // >> 4 is 14, so two; 0xF0 >> 3 is 30, so three. A lone continuation byte such as 0x80
        // matches none and gives -1.
        int follow = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
        // A sequence must end inside the text: a lead byte 0xC3 at index 4 of 5 bytes gives 4 + 1
        // >= 5 and fails. With nothing to follow, the limit is raised by one, so a plain character
        // at the end passes.
        if (follow < 0 || i + static_cast<std::size_t>(follow) >= text.size() + (follow == 0 ? 1 : 0))
            return false;
        for (int k = 1; k <= follow; ++k)
            if ((static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]) >> 6) != 2)
                return false;
        i += static_cast<std::size_t>(follow) + 1;
    }
    return true;
}

// Clear text from outside as note text: UTF-8 turned into the code page, line breaks CR LF, the
// bytes of in-text commands made harmless.
std::string NoteTextOf(const std::string& bytes)
{
    // Bytes that do not form UTF-8 are taken to be in the code page already and are kept as they
    // are.
    std::string text = IsValidUtf8(bytes) ? Utf8ToCodePage(bytes) : bytes;
    std::string out;
    out.reserve(text.size() + text.size() / 16);
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        // CR LF is consumed as a pair so that it gives one break and not two; a lone CR or a lone
        // LF gives one as well.
        if (c == '\r') {
            out += "\r\n";
            if (i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
            continue;
        }
        if (c == '\n') {
            out += "\r\n";
            continue;
        }
        // Each of these bytes is replaced one for one rather than removed. 0x17 is the end byte of
        // note text, so letting it through would put an end in the middle of the note.
        if (c == '\x01' || c == '\x02' || c == '\x17' || c == '\0')
            c = '?';
        out += c;
    }
    Wipe(text);
    return out;
}

std::string TimeText(std::int64_t seconds)
{
    const auto time = static_cast<std::time_t>(seconds);
    CCalDate date;
    date.SetFromTime(time);
    return FormatDate(date, false) + " " + FormatTimeOfDay(time);
}

// Turns the engine's verdict on one signature into the status shown to the user. The signer's key
// is looked up in the local ring first; without it the status stays Unknown and only a key ID can
// be given.
CPgpSignatureInfo SignatureInfoOf(gpgme_ctx_t ctx, gpgme_signature_t sig)
{
    CPgpSignatureInfo info;
    info.signedAt = sig->timestamp;
    info.verifiedAt = static_cast<std::int64_t>(std::time(nullptr));
    gpgme_key_t raw = nullptr;
    // The order matters: when the engine already says that the public key is missing, the lookup
    // is skipped.
    if (sig->fpr && gpgme_err_code(sig->status) != GPG_ERR_NO_PUBKEY &&
        gpgme_get_key(ctx, sig->fpr, &raw, 0) == 0 && raw) {
        CKeyRef key(raw);
        const CPgpKey k = KeyOf(raw);
        info.keyKnown = true;
        info.userId = k.userId;
        info.revoked = k.revoked;
        info.expired = k.expired;
        info.disabled = k.disabled;
        // Ultimate owner trust overrides both the invalid flag and a validity of never.
        info.invalid = !k.ultimate && (k.invalid || k.validity == PGP_VALIDITY_NEVER);
        // Three things must agree: the engine found no error, its summary says valid with no red,
        // revoked or expired mark, and the key itself is usable. A correct signature by a key of
        // merely marginal validity lacks the valid mark and so ends as Unknown, not as Good.
        const bool valid = gpgme_err_code(sig->status) == GPG_ERR_NO_ERROR && (sig->summary & GPGME_SIGSUM_VALID) &&
                           !(sig->summary & (GPGME_SIGSUM_RED | GPGME_SIGSUM_KEY_REVOKED |
                                             GPGME_SIGSUM_KEY_EXPIRED | GPGME_SIGSUM_SIG_EXPIRED)) &&
                           k.IsUsable();
        // A key unable to sign is reported before anything else, unless it is revoked or expired;
        // then the tests below decide.
        if (!k.canSign && !k.revoked && !k.expired)
            info.status = CPgpSignatureInfo::AlgorithmNotSupported;
        else if (valid)
            info.status = CPgpSignatureInfo::Good;
        else if (gpgme_err_code(sig->status) == GPG_ERR_BAD_SIGNATURE)
            info.status = CPgpSignatureInfo::Bad;
        else
            info.status = CPgpSignatureInfo::Unknown;
        return info;
    }
    std::string id = sig->fpr ? sig->fpr : "";
    // Shortened to the last 16 digits, the same long key ID that KeyOf makes.
    if (id.size() > 16)
        id = id.substr(id.size() - 16);
    info.keyId = id;
    info.status = CPgpSignatureInfo::Unknown;
    return info;
}

// One PGP block of a text: [begin, end) and whether it is clear-signed.
struct CBlock
{
    std::size_t begin = 0;
    std::size_t end = 0;
    bool clearSigned = false;
};

bool AtLineStart(const std::string& text, std::size_t at) { return at == 0 || text[at - 1] == '\n' || text[at - 1] == '\r'; }

// Finds the marker only where a line begins, so one quoted as "> -----BEGIN" is passed over and
// the search goes on one character later.
std::size_t FindAtLineStart(const std::string& text, const char* marker, std::size_t from)
{
    for (std::size_t at = text.find(marker, from); at != std::string::npos; at = text.find(marker, at + 1))
        if (AtLineStart(text, at))
            return at;
    return std::string::npos;
}

// Finds the first block at or after from, of either kind. On false the block's fields may already
// have been changed and must not be used.
bool NextBlock(const std::string& text, std::size_t from, CBlock& block)
{
    const std::size_t message = FindAtLineStart(text, kBeginMessage, from);
    const std::size_t signedAt = FindAtLineStart(text, kBeginSigned, from);
    if (message == std::string::npos && signedAt == std::string::npos)
        return false;
    // npos is the largest value of its type, so a marker that was not found compares as later than
    // one that was. With the message at 120 and no signed marker, this gives false.
    block.clearSigned = signedAt < message;
    block.begin = block.clearSigned ? signedAt : message;
    const char* endMarker = block.clearSigned ? kEndSignature : kEndMessage;
    // The end marker is looked for from the block's own beginning, so an end left over from
    // earlier text is not paired with it.
    const std::size_t end = text.find(endMarker, block.begin);
    if (end == std::string::npos)
        return false;
    block.end = end + std::strlen(endMarker);
    return true;
}

// One block decoded: its clear text (code page, CR LF) and its signature, if any.
struct CDecodedBlock
{
    std::string clear;
    bool deciphered = false;
    bool hasSignature = false;
    CPgpSignatureInfo signature;
};

// Decrypts or verifies one block, switching from the first to the second when the data turns out
// not to be encrypted. On success out.clear holds clear text, which the caller wipes; on failure
// info has either the cancelled flag or an error text.
bool DecodeBlock(const std::string& block, bool clearSigned, CDecodedBlock& out, CPgpDecodeInfo& info)
{
    CPgpJob job;
    std::string error;
    // Declared outside the loop because the result structures read after it belong to the context
    // and disappear with it.
    CContext ctx;
    std::string bytes;
    gpgme_error_t e = 0;
    // Signed data that is not encrypted is not for decrypting: it is verified.
    bool verifyOnly = clearSigned;
    bool again = false;
    gpgme_error_t firstError = 0;
    do {
        Wipe(bytes);
        ctx = NewContext(&job, error);
        CData in = ctx ? DataOf(block, error) : nullptr;
        CData clear = in ? NewData(error) : nullptr;
        // Each step runs only if the one before succeeded, so this single test covers the context
        // and both data objects, and error holds the message of the one that failed.
        if (!clear) {
            info.error = error;
            return false;
        }
        e = verifyOnly ? gpgme_op_verify(ctx.get(), in.get(), nullptr, clear.get())
                       : gpgme_op_decrypt_verify(ctx.get(), in.get(), clear.get());
        bytes = TakeData(clear);
        // GPG_ERR_NO_DATA from decryption means that no encrypted data was found, so the block
        // goes round once more as signed data. verifyOnly is then set, which keeps this from
        // happening a second time.
        again = e && !verifyOnly && gpgme_err_code(e) == GPG_ERR_NO_DATA;
        if (again) {
            verifyOnly = true;
            firstError = e;
        }
    } while (again || (e && job.TryAgain(e)));
    // Data that is neither encrypted nor signed, or damaged, comes out of neither call.
    if (!e && verifyOnly) {
        // Verification may succeed without having found a signature, and that counts as a failure
        // here. The error of the decryption attempt is preferred where there was one.
        gpgme_verify_result_t verify = gpgme_op_verify_result(ctx.get());
        if (!verify || !verify->signatures)
            e = firstError ? firstError : gpg_error(GPG_ERR_NO_DATA);
    }
    if (e) {
        Wipe(bytes);
        const auto code = gpgme_err_code(e);
        // Running out of passphrase tries counts as cancelling, so no error text is set for it.
        if (job.cancelled || code == GPG_ERR_CANCELED || code == GPG_ERR_BAD_PASSPHRASE)
            info.cancelled = true;
        else
            info.error = ErrorText(e);
        return false;
    }
    if (!verifyOnly)
        if (gpgme_decrypt_result_t result = gpgme_op_decrypt_result(ctx.get()); result && result->recipients) {
            // Only data encrypted to keys counts as deciphered; data protected by a passphrase
            // alone lists no recipients. The key IDs are appended, so those of several blocks
            // gather in the same info.
            out.deciphered = true;
            for (gpgme_recipient_t r = result->recipients; r; r = r->next)
                if (r->keyid)
                    info.recipientKeys.push_back(r->keyid);
        }
    if (gpgme_verify_result_t verify = gpgme_op_verify_result(ctx.get()); verify && verify->signatures) {
        out.hasSignature = true;
        // Only the first signature of the block is reported.
        out.signature = SignatureInfoOf(ctx.get(), verify->signatures);
    }
    out.clear = NoteTextOf(bytes);
    Wipe(bytes);
    return true;
}

} // namespace

const char* PgpValidityText(int validity)
{
    switch (validity) {
    case PGP_VALIDITY_UNDEFINED: return "Undefined";
    case PGP_VALIDITY_NEVER: return "Never";
    case PGP_VALIDITY_MARGINAL: return "Marginal";
    case PGP_VALIDITY_FULL: return "Full";
    case PGP_VALIDITY_ULTIMATE: return "Ultimate";
    default: return "Unknown";
    }
}

std::string PgpKeyStateText(const CPgpKey& key)
{
    // The tests run from the gravest state down, and the first that holds is the one shown: a key
    // both revoked and expired reads "Revoked".
    if (key.revoked)
        return "Revoked";
    if (key.expired)
        return "Expired";
    if (key.disabled)
        return "Disabled";
    if (key.invalid)
        return "Invalid";
    return PgpValidityText(key.validity);
}

bool LoadPgpLibraries()
{
    if (g_pgpAvailable)
        return true;
    std::lock_guard<std::mutex> lock(g_engineLock);
    // Tested again under the lock, since another thread may have finished loading while this one
    // waited.
    if (g_pgpAvailable)
        return true;
    // GPGME requires this call before its other functions, as it also initialises the library;
    // null asks for no particular version.
    if (!gpgme_check_version(nullptr))
        return false;
    gpgme_set_locale(nullptr, LC_CTYPE, std::setlocale(LC_CTYPE, nullptr));
    // Null makes GPGME use its default program or home folder. The result is not looked at,
    // because the engine check that follows decides.
    gpgme_set_engine_info(GPGME_PROTOCOL_OpenPGP, g_gpgPath.empty() ? nullptr : g_gpgPath.c_str(),
                          g_gpgHome.empty() ? nullptr : g_gpgHome.c_str());
    // A failed check leaves the flag false, so a later call tries the whole setup again.
    g_pgpAvailable = gpgme_engine_check_version(GPGME_PROTOCOL_OpenPGP) == 0;
    return g_pgpAvailable.load();
}

// Only lowers the flag; GPGME stays in memory. The next LoadPgpLibraries then goes through the
// setup again and picks up changed engine settings.
void UnloadPgpLibraries() { g_pgpAvailable = false; }

bool IsPgpAvailable() { return g_pgpAvailable; }

// Stores the values for the next setup only. While the flag is up LoadPgpLibraries returns early,
// so a change takes effect after UnloadPgpLibraries and a new load.
void SetPgpEngine(const std::string& gpgPath, const std::string& homeFolder)
{
    std::lock_guard<std::mutex> lock(g_engineLock);
    g_gpgPath = gpgPath;
    g_gpgHome = homeFolder;
}

bool ListPgpKeys(bool secretOnly, std::vector<CPgpKey>& keys, std::string& error)
{
    keys.clear();
    if (!g_pgpAvailable) {
        error = "PGP was not initialized";
        return false;
    }
    CContext ctx = NewContext(nullptr, error);
    if (!ctx)
        return false;
    // The secret keys are always listed, since the public listing does not say which keys have a
    // secret part; the two lists are joined by fingerprint below.
    std::vector<CPgpKey> secret;
    if (!ListKeys(ctx.get(), true, secret, error))
        return false;
    if (secretOnly) {
        keys = std::move(secret);
        for (CPgpKey& key : keys)
            key.hasSecret = true;
        return true;
    }
    if (!ListKeys(ctx.get(), false, keys, error))
        return false;
    for (CPgpKey& key : keys)
        key.hasSecret = std::any_of(secret.begin(), secret.end(),
                                    [&](const CPgpKey& s) { return s.fingerprint == key.fingerprint; });
    return true;
}

// Picks for each recipient a usable key able to encrypt that carries its address, regardless of
// case. Fingerprints come out without duplicates, in the order of the recipients, and those
// without a key are returned as they were written.
void MatchPgpRecipients(const std::vector<CPgpKey>& keys, const std::vector<std::string>& recipients,
                        std::vector<std::string>& fingerprints, std::vector<std::string>& refused)
{
    fingerprints.clear();
    refused.clear();
    for (const std::string& recipient : recipients) {
        const std::string address = LowerAscii(AddressOf(recipient));
        // A blank recipient lands in neither list, so both can come out empty; callers must test
        // for that.
        if (address.empty())
            continue;
        const CPgpKey* best = nullptr;
        for (const CPgpKey& key : keys) {
            if (!key.IsUsable() || !key.canEncrypt)
                continue;
            const bool matches = std::any_of(key.addresses.begin(), key.addresses.end(),
                                             [&](const std::string& a) { return LowerAscii(a) == address; });
            // The comparison is strict: a key of full validity replaces a marginal one, while
            // among equals the first in the list stays.
            if (matches && (!best || key.validity > best->validity))
                best = &key;
        }
        if (!best)
            refused.push_back(recipient);
        else if (std::find(fingerprints.begin(), fingerprints.end(), best->fingerprint) == fingerprints.end())
            fingerprints.push_back(best->fingerprint);
    }
}

// Takes fingerprints, not addresses, and does the encrypting, signing or both in one engine call.
// out is empty whenever false is returned.
bool PgpEncode(const std::string& data, bool binary, bool encrypt, const std::vector<std::string>& recipients,
               bool sign, const std::string& signer, bool armour, std::string& out, std::string& error)
{
    out.clear();
    if (!g_pgpAvailable) {
        error = "PGP was not initialized";
        return false;
    }
    // With nothing to do it fails without setting an error text, so callers that show one need
    // their own.
    if (!encrypt && !sign)
        return false;
    if (encrypt && recipients.empty()) {
        error = "There are no keys for encryption";
        return false;
    }
    CPgpJob job;
    job.title = kPgpSigningTitle;
    // Text travels as UTF-8 and binary data as it is; NoteTextOf makes the opposite conversion
    // when text is read back.
    std::string input = binary ? data : CodePageToUtf8(data);
    gpgme_error_t e = 0;
    do {
        CContext ctx = NewContext(&job, error);
        CData in = ctx ? DataOf(input, error) : nullptr;
        CData cipher = in ? NewData(error) : nullptr;
        if (!cipher) {
            Wipe(input);
            return false;
        }
        // Text that is signed but not encrypted is clear-signed, a form that exists only in
        // armour, so the armour argument is overridden for it.
        gpgme_set_armor(ctx.get(), armour || (sign && !encrypt && !binary) ? 1 : 0);
        gpgme_set_textmode(ctx.get(), binary ? 0 : 1);
        CKeyArray keys, signers;
        bool ok = true;
        // Once one key fails, the others are not fetched, so the error still names the first that
        // was missing.
        for (const std::string& fingerprint : recipients)
            ok = ok && keys.Add(ctx.get(), fingerprint, false, error);
        if (ok && sign) {
            gpgme_signers_clear(ctx.get());
            // The signer's key is requested with its secret part, so a key present only as a
            // public one fails here. The general message below replaces the engine's.
            ok = signers.Add(ctx.get(), signer, true, error) &&
                 gpgme_signers_add(ctx.get(), signers.refs.front().get()) == 0;
            if (!ok)
                error = signer + "\n is not a valid Signing Key";
        }
        if (!ok) {
            Wipe(input);
            return false;
        }
        // With this flag the engine accepts the recipient keys whatever their validity, so the
        // choice of keys rests with the caller. PgpEncryptBuffer makes it through
        // MatchPgpRecipients.
        const auto flags = static_cast<gpgme_encrypt_flags_t>(GPGME_ENCRYPT_ALWAYS_TRUST);
        if (encrypt && sign)
            e = gpgme_op_encrypt_sign(ctx.get(), keys.Terminated(), flags, in.get(), cipher.get());
        else if (encrypt)
            e = gpgme_op_encrypt(ctx.get(), keys.Terminated(), flags, in.get(), cipher.get());
        else
            e = gpgme_op_sign(ctx.get(), in.get(), cipher.get(), binary ? GPGME_SIG_MODE_NORMAL : GPGME_SIG_MODE_CLEAR);
        // Taken on failure too, which releases the data object; whatever was produced is cleared
        // after the loop.
        out = TakeData(cipher);
    } while (e && job.TryAgain(e));
    Wipe(input);
    if (e) {
        out.clear();
        error = job.cancelled || gpgme_err_code(e) == GPG_ERR_CANCELED ? "Cancelled" : ErrorText(e);
        return false;
    }
    return true;
}

// Puts "- " before each line whose first characters after blanks are "***", so "  *** END" becomes
// "-   *** END". It has to run on foreign text before the real status lines are added, or those
// would be escaped as well.
std::string DashEscapeStatusLines(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (AtLineStart(text, i)) {
            const std::size_t first = text.find_first_not_of(" \t", i);
            if (first != std::string::npos && text.compare(first, 3, "***") == 0)
                out += "- ";
        }
        out += text[i];
    }
    return out;
}

namespace {

// A user ID is the key maker's text: a line break in it would start a status line of its own.
std::string OneLine(const std::string& text)
{
    std::string out = text;
    // Bytes above 0x7F are letters of the code page and stay; the length does not change.
    for (char& c : out)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            c = ' ';
    return out;
}

// The opening and closing frames both take their name from here, so they match only if both are
// called with the same two flags.
const char* FrameName(bool deciphered, bool verified)
{
    if (verified)
        return deciphered ? "PGP DECRYPTED/VERIFIED MESSAGE" : "PGP VERIFIED MESSAGE";
    return deciphered ? "PGP DECRYPTED MESSAGE, SIGNATURE NOT VERIFIED" : "PGP MESSAGE, SIGNATURE NOT VERIFIED";
}

} // namespace

std::string PgpBeginFrame(bool deciphered, bool verified)
{
    return std::string("*** BEGIN ") + FrameName(deciphered, verified) + " ***\r\n\r\n";
}

std::string PgpEndFrame(bool deciphered, bool verified)
{
    return std::string("\r\n\r\n*** END ") + FrameName(deciphered, verified) + " ***\r\n";
}

std::string PgpSignatureStatusText(const CPgpSignatureInfo& signature)
{
    // The leading line break makes the status begin on a line of its own, whatever text precedes
    // it.
    std::string text = "\r\n*** PGP Signature Status: ";
    switch (signature.status) {
    case CPgpSignatureInfo::AlgorithmNotSupported: text += "signing algorithm not supported\r\n"; break;
    case CPgpSignatureInfo::Good: text += "good\r\n"; break;
    case CPgpSignatureInfo::Bad: text += "bad\r\n"; break;
    case CPgpSignatureInfo::Unknown: text += "unknown\r\n"; break;
    }
    text += "*** Signer: ";
    if (signature.keyKnown) {
        // The user ID is cut to 255 characters, so an overlong name cannot push the dates out of
        // the limited status text.
        text += OneLine(signature.userId.substr(0, 255));
        if (signature.revoked)
            text += "(Revoked)\r\n";
        else if (signature.expired)
            text += "(Expired)\r\n";
        else if (signature.disabled)
            text += "(Disabled)\r\n";
        else if (signature.invalid)
            text += "(Invalid)\r\n";
        else
            text += "\r\n";
    } else {
        text += "Unknown, Key ID = 0x" + signature.keyId + "\r\n";
    }
    text += "*** Signed: " + TimeText(signature.signedAt) + "\r\n";
    text += "*** Verified: " + TimeText(signature.verifiedAt) + "\r\n";
    if (text.size() > 1024)
        text.resize(1024);
    return text;
}

// Replaces each PGP block of the text by its clear text and keeps what lies between. It is all or
// nothing: one block that fails leaves result empty, with Handled for a cancellation and NotTaken
// otherwise.
PgpAnswer PgpDecodeText(const std::string& text, std::string& result, CPgpDecodeInfo& info)
{
    info = CPgpDecodeInfo();
    result.clear();
    CBlock block;
    if (!NextBlock(text, 0, block))
        return PgpAnswer::NotTaken;
    // Set before the engine is tested, so the caller can tell PGP text that could not be read from
    // text that has none.
    info.pgpFound = true;
    if (!g_pgpAvailable)
        return PgpAnswer::NotTaken;
    std::string out;
    std::size_t from = 0;
    while (NextBlock(text, from, block)) {
        CDecodedBlock decoded;
        if (!DecodeBlock(text.substr(block.begin, block.end - block.begin), block.clearSigned, decoded, info)) {
            Wipe(out);
            return info.cancelled ? PgpAnswer::Handled : PgpAnswer::NotTaken;
        }
        // The text between blocks is escaped as well, so that the unescaped status lines are those
        // written below.
        out += DashEscapeStatusLines(text.substr(from, block.begin - from));
        const std::string clear = DashEscapeStatusLines(decoded.clear);
        if (decoded.hasSignature) {
            // Only a good signature is framed as verified.
            const bool verified = decoded.signature.status == CPgpSignatureInfo::Good;
            out += PgpSignatureStatusText(decoded.signature);
            out += PgpBeginFrame(decoded.deciphered, verified);
            out += clear;
            out += PgpEndFrame(decoded.deciphered, verified);
        } else {
            out += clear;
        }
        Wipe(decoded.clear);
        info.deciphered = info.deciphered || decoded.deciphered;
        from = block.end;
    }
    // Takes the rest after the last block, including a begin marker that has no end.
    out += DashEscapeStatusLines(text.substr(from));
    result = std::move(out);
    return PgpAnswer::Done;
}

// Encrypts to recipients given as addresses, looking up their keys and the signer's before
// PgpEncode does the work. Armoured output treats data as text in the code page, unarmoured output
// as plain bytes.
bool PgpEncryptBuffer(const std::vector<std::string>& recipients, bool sign, const std::string& signer,
                      const std::string& data, std::string& out, std::string& error, bool armour)
{
    out.clear();
    if (!g_pgpAvailable) {
        error = "PGP was not initialized";
        return false;
    }
    if (recipients.empty()) {
        error = "There are no keys for encryption";
        return false;
    }
    std::vector<CPgpKey> keys;
    if (!ListPgpKeys(false, keys, error))
        return false;
    std::vector<std::string> fingerprints, refused;
    MatchPgpRecipients(keys, recipients, fingerprints, refused);
    // One recipient without a usable key stops the encryption for all, and the message lists each
    // refused name. The second test catches a list made of blank entries.
    if (!refused.empty() || fingerprints.empty()) {
        error = "Can't encrypt data, possible reason -\nsome recipient keys couldn't be used for encryption";
        for (const std::string& name : refused)
            error += "\n" + name;
        return false;
    }
    std::string signerFingerprint;
    if (sign) {
        std::vector<std::string> found, unknown;
        std::vector<CPgpKey> secret;
        for (const CPgpKey& key : keys)
            if (key.hasSecret && key.canSign && key.IsUsable())
                secret.push_back(key);
        // MatchPgpRecipients skips keys that cannot encrypt, which would rule out a key made for
        // signing only. The flag is set on copies, so the full key list is unaffected.
        for (CPgpKey& key : secret)
            key.canEncrypt = true; // matched for signing
        MatchPgpRecipients(secret, {signer}, found, unknown);
        if (found.empty()) {
            error = signer + "\n is not a valid Signing Key";
            return false;
        }
        signerFingerprint = found.front();
    }
    if (!PgpEncode(data, !armour, true, fingerprints, sign, signerFingerprint, armour, out, error)) {
        if (error.empty())
            error = "Can't encrypt this data";
        return false;
    }
    return true;
}

// Replaces text only on success; after a failure the caller still has its clear text.
bool PgpEncryptString(std::string& text, const std::vector<std::string>& recipients, bool sign,
                      const std::string& signer, std::string& error)
{
    std::string out;
    if (!PgpEncryptBuffer(recipients, sign, signer, text, out, error, true))
        return false;
    Wipe(text);
    text = std::move(out);
    return true;
}

bool PgpDecryptBuffer(const std::string& data, std::string& out)
{
    std::vector<std::string> recipientKeyIds;
    return PgpDecryptBuffer(data, out, recipientKeyIds);
}

// Returns the decrypted bytes as they are, without the conversion to note text, which suits
// attachments. out and the key IDs stay empty on failure.
bool PgpDecryptBuffer(const std::string& data, std::string& out, std::vector<std::string>& recipientKeyIds)
{
    out.clear();
    recipientKeyIds.clear();
    if (!g_pgpAvailable)
        return false;
    CPgpJob job;
    std::string error, bytes;
    CContext ctx;
    gpgme_error_t e = 0;
    do {
        Wipe(bytes);
        ctx = NewContext(&job, error);
        CData in = ctx ? DataOf(data, error) : nullptr;
        CData clear = in ? NewData(error) : nullptr;
        if (!clear)
            return false;
        e = gpgme_op_decrypt(ctx.get(), in.get(), clear.get());
        bytes = TakeData(clear);
    } while (e && job.TryAgain(e));
    gpgme_decrypt_result_t result = e ? nullptr : gpgme_op_decrypt_result(ctx.get());
    // Data encrypted with a passphrase alone names no recipients and is refused here even though
    // the engine decrypted it.
    if (e || !result || !result->recipients) {
        Wipe(bytes);
        return false;
    }
    for (gpgme_recipient_t r = result->recipients; r; r = r->next)
        if (r->keyid)
            recipientKeyIds.push_back(r->keyid);
    out = std::move(bytes);
    return true;
}

// Decrypts the message blocks inside text and leaves the text around them unchanged. text is
// replaced only when at least one block was found and all those found were decoded to something;
// otherwise it stays as it was.
bool PgpDecryptMessageBlocks(std::string& text)
{
    if (!g_pgpAvailable)
        return false;
    std::string result;
    std::size_t from = 0;
    bool any = false;
    while (true) {
        const std::size_t begin = text.find(kBeginMessage, from);
        const std::size_t end = text.find(kEndMessage, from);
        // A begin marker without an end, or an end standing before the next begin, stops the
        // search; what is left is appended unchanged after the loop.
        if (begin == std::string::npos || end == std::string::npos || end < begin)
            break;
        const std::size_t stop = end + std::strlen(kEndMessage);
        CDecodedBlock decoded;
        CPgpDecodeInfo info;
        if (!DecodeBlock(text.substr(begin, stop - begin), false, decoded, info) || decoded.clear.empty()) {
            Wipe(result);
            Wipe(decoded.clear);
            return false;
        }
        result += text.substr(from, begin - from);
        result += DashEscapeStatusLines(decoded.clear);
        Wipe(decoded.clear);
        any = true;
        from = stop;
    }
    if (!any)
        return false;
    result += text.substr(from);
    Wipe(text);
    text = std::move(result);
    return true;
}

// Encrypts and signs the attachment's bytes in place. An empty list of fingerprints means signing
// only, and with sign false as well PgpEncode refuses. The name and icon change only after the new
// bytes have been written.
bool PgpEncryptAttachmentTo(IPgpAttachment& attachment, const std::vector<std::string>& fingerprints, bool sign,
                            const std::string& signer, std::string& error)
{
    std::string bytes;
    if (!attachment.ReadBytes(bytes)) {
        error = "Can't clone stream";
        return false;
    }
    std::string out;
    const bool done = PgpEncode(bytes, true, !fingerprints.empty(), fingerprints, sign, signer, false, out, error);
    Wipe(bytes);
    if (!done || !attachment.WriteBytes(out))
        return false;
    attachment.MarkChanged();
    attachment.SetFileName(attachment.GetFileName() + ".pgp");
    attachment.ShowAsIcon();
    return true;
}

bool HasPgpExtension(const std::string& fileName)
{
    return fileName.size() >= 4 && LowerAscii(fileName.substr(fileName.size() - 4)) == ".pgp";
}

// The counterpart of PgpEncryptAttachmentTo: "plan.doc.pgp" becomes "plan.doc" again, and a name
// without the extension is kept. Nothing is written unless decryption succeeded.
bool PgpDecryptAttachment(IPgpAttachment& attachment)
{
    std::string bytes, clear;
    std::vector<std::string> keyIds;
    if (!attachment.ReadBytes(bytes) || !PgpDecryptBuffer(bytes, clear, keyIds))
        return false;
    const bool written = attachment.WriteBytes(clear);
    Wipe(clear);
    if (!written)
        return false;
    attachment.MarkChanged();
    const std::string name = attachment.GetFileName();
    if (HasPgpExtension(name))
        attachment.SetFileName(name.substr(0, name.size() - 4));
    attachment.SetPgpRecipients(PgpFingerprintsOfKeyIds(keyIds));
    return true;
}

// Translates the key IDs found in encrypted data into fingerprints from the local ring. An ID may
// be that of a subkey, and several can lead to one key, so duplicates are dropped; unknown or
// unusable keys are skipped and the result may be shorter than the input.
std::vector<std::string> PgpFingerprintsOfKeyIds(const std::vector<std::string>& keyIds)
{
    std::vector<std::string> fingerprints;
    std::string error;
    CContext ctx = g_pgpAvailable ? NewContext(nullptr, error) : nullptr;
    if (!ctx)
        return fingerprints;
    for (const std::string& id : keyIds) {
        gpgme_key_t raw = nullptr;
        if (gpgme_get_key(ctx.get(), id.c_str(), &raw, 0) || !raw)
            continue;
        CKeyRef key(raw);
        const CPgpKey k = KeyOf(raw);
        if (k.IsUsable() && k.canEncrypt &&
            std::find(fingerprints.begin(), fingerprints.end(), k.fingerprint) == fingerprints.end())
            fingerprints.push_back(k.fingerprint);
    }
    return fingerprints;
}

CPgpLastEncryption& GetPgpLastEncryption()
{
    static CPgpLastEncryption last;
    return last;
}

void FillPgpEncryption(CMessageEncryption& record)
{
    // Copies these three fields of the last encryption; anything else in the record stays as the
    // caller set it.
    const CPgpLastEncryption& last = GetPgpLastEncryption();
    record.sign = last.sign;
    record.signer = last.signer;
    record.recipients = last.recipients;
}


CPgpWarningSettings& GetPgpWarningSettings()
{
    static CPgpWarningSettings settings;
    return settings;
}

void ExchangePgpSettings(CSettingsIniFile& file)
{
    CPgpWarningSettings& settings = GetPgpWarningSettings();
    // The section has to be selected before the values are exchanged. The key names differ from
    // the field names, and they are the stored form: renaming one would lose the user's saved
    // choice and bring back the default of true.
    file.SelectSection("Privacy");
    file.ExchangeBool("ShowNoPrivateKeyWarningsDlg", settings.askWithDialog, true);
    file.ExchangeBool("ShowNoPrivateKeyWarnings", settings.proceed, true);
}
