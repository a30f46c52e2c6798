/*
 * Carries out the PGP commands on notes and attachments: it gathers keys from the key ring, puts
 * the choices to the user through CryptoHost().pgp, hands the bytes to the engine functions and
 * writes the result back. Encrypting runs in a fixed order of key list, recipients, signer,
 * encoding and replacement, and a failure before the replacement leaves the note or attachment as
 * it was. Decrypting a note also gives it the fingerprints for storing it encrypted again. An
 * interactive note encryption records its choices in GetPgpLastEncryption(), which
 * PgpEncryptAttachmentAsLast reads to repeat them without choosers.
 */
#include "crypto/Pgp.h"

#include <algorithm>
#include <memory>

#include "crypto/CryptoHost.h"
#include "crypto/NoteArmour.h"
#include "crypto/NoteRewrite.h"
#include "document/DocEncryption.h"
#include "foundation/FoundationHost.h"
#include "foundation/Messages.h"

namespace {

void Wipe(std::string& text) { std::fill(text.begin(), text.end(), '\0'); }

std::string DisplayTextOf(CDocData& note) { return note.GetText(TF_WHOLE | TF_DISPLAY | TF_CLEAN, -1); }

// Engine output (LF or CR LF line breaks) as note text with CR LF, which SetText turns into CRs.
std::string CrLfOf(const std::string& text)
{
    // Puts a CR before an LF only where none stands already, so CR LF input comes through
    // unchanged. "a\nb\r\nc" becomes "a\r\nb\r\nc"; an LF as the very first character gets its CR
    // too, which is why i == 0 is tested before looking back.
    std::string out;
    out.reserve(text.size() + text.size() / 32);
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r'))
            out += '\r';
        out += text[i];
    }
    return out;
}

// The note's whole text replaced; attachments come back at its end (with a CR after them when
// asked).
void ReplaceNoteText(CDocData& note, const std::string& text, bool crAfterAttachments,
                     std::shared_ptr<CNoteKey> shownKey)
{
    {
        // The inner block bounds the rewrite scope: text, shown state, attachments and caret all
        // change while it lives, and it ends before SetChanged is called.
        CRewriteScope scope(note);
        // Taken out before the text is replaced and put back afterwards. The result may be null,
        // in which case the caret steps and the trailing CR are skipped.
        std::unique_ptr<IDocAttachmentList> attachments = TakeAttachments(note);
        note.SetText(text, false); // which ends any shown-decrypted state
        // Must follow SetText, which would otherwise end the state set here. A null key leaves the
        // note not shown decrypted, as after encrypting or after only verifying a signature.
        note.SetShownDecrypted(std::move(shownKey));
        if (attachments) {
            note.SetCaret(static_cast<std::int32_t>(note.GetTextRef().size()) - 1);
            note.InsertAttachments(*attachments, -1);
            if (crAfterAttachments)
                note.ReplaceSelection("\r");
        }
        note.SetCaret(0);
    }
    note.SetChanged(true, true);
}

void ShowPgpError(const std::string& text) { SafeMessageBox(text, Msg::IconStop); }

// The own-key warning; true to go on.
bool OwnKeyCheckPasses(const std::vector<CPgpKey>& keys, const std::vector<std::string>& chosen)
{
    // Warns when none of the chosen keys has a secret key, since the user could then not read the
    // result again. One own key among the chosen is enough: with two correspondents and oneself
    // chosen, no question comes.
    if (!GetPgpOwnKeyCheck())
        return true;
    const bool ownKey = std::any_of(keys.begin(), keys.end(), [&](const CPgpKey& key) {
        return key.hasSecret && std::find(chosen.begin(), chosen.end(), key.fingerprint) != chosen.end();
    });
    if (ownKey)
        return true;
    CPgpWarningSettings& settings = GetPgpWarningSettings();
    if (settings.askWithDialog) {
        CQuestion question = CQuestion::FromStyle(kPgpOwnKeyWarning, Msg::OkCancel | Msg::IconExclamation);
        question.dontAskKey = "ShowNoPrivateKeyWarningsDlg";
        const CAnswer answer = FoundationHost().messages.Get().Ask(question);
        // Both the answer and the wish not to be asked again are kept in the shared settings.
        // After Cancel with "don't ask again", later calls show only the notice and refuse; after
        // OK with it, they go on silently. While the dialog is still on, proceed is overwritten by
        // each new answer.
        settings.askWithDialog = !answer.dontAskAgain;
        settings.proceed = answer.id == Msg::IdOk;
    } else if (!settings.proceed) {
        SafeMessageBox(kPgpOwnKeyNotice, Msg::IconInformation);
    }
    return settings.proceed;
}

const CPgpKey* KeyByFingerprint(const std::vector<CPgpKey>& keys, const std::string& fingerprint)
{
    // The pointer returned points into keys, so it holds only while that vector lives and is not
    // changed. Null means no such fingerprint.
    const auto it = std::find_if(keys.begin(), keys.end(),
                                 [&](const CPgpKey& key) { return key.fingerprint == fingerprint; });
    return it == keys.end() ? nullptr : &*it;
}

// The one usable signing key, else the one the dialog chose; false when cancelled or none.
bool ChooseSigner(const std::vector<CPgpKey>& keys, std::string& signer)
{
    std::vector<CPgpKey> signers;
    std::copy_if(keys.begin(), keys.end(), std::back_inserter(signers),
                 [](const CPgpKey& key) { return key.hasSecret && key.canSign && key.IsUsable(); });
    // No dialog for none or one: an empty list gives a message, a single key is taken at once.
    // With two or more the user chooses.
    if (signers.empty()) {
        ShowPgpError("There is no key for signing");
        return false;
    }
    if (signers.size() == 1) {
        signer = signers.front().fingerprint;
        return true;
    }
    // The dialog's answer counts only when it names one of the keys offered to it. On false,
    // signer may already have been written and must not be used.
    return CryptoHost().pgp.Get().ChooseSigningKey(signers, signer) && KeyByFingerprint(signers, signer);
}

// The recipients chosen in the dialog among the keys that can encrypt, the defaults shown
// chosen; only usable keys, and the own-key check passed. False when cancelled or refused.
bool ChooseUsableRecipients(const std::vector<CPgpKey>& keys, const std::vector<std::string>& defaults,
                            std::vector<std::string>& recipients)
{
    // Revoked, expired, disabled or invalid keys are offered too as long as they can encrypt, so
    // the dialog can show their state. Choosing one is refused further down.
    std::vector<CPgpKey> offered;
    std::copy_if(keys.begin(), keys.end(), std::back_inserter(offered), [](const CPgpKey& key) { return key.canEncrypt; });
    // OK with nothing chosen counts as cancelled, so true guarantees at least one recipient.
    if (!CryptoHost().pgp.Get().ChooseRecipients(offered, defaults, recipients) || recipients.empty())
        return false;
    // Only keys that can be used: the chooser may not be trusted with that.
    const bool usable = std::all_of(recipients.begin(), recipients.end(), [&](const std::string& fingerprint) {
        const CPgpKey* key = KeyByFingerprint(offered, fingerprint);
        return key && key->IsUsable();
    });
    if (!usable) {
        ShowPgpError("One of the recipient's PGP keys is invalid");
        return false;
    }
    return OwnKeyCheckPasses(keys, recipients);
}

// The fingerprints of the user's own usable keys that can encrypt.
std::vector<std::string> OwnEncryptionKeys()
{
    // A key ring that cannot be listed gives an empty result without a message; callers treat that
    // like having no own key.
    std::vector<CPgpKey> keys;
    std::vector<std::string> own;
    std::string error;
    if (ListPgpKeys(false, keys, error))
        for (const CPgpKey& key : keys)
            if (key.hasSecret && key.canEncrypt && key.IsUsable())
                own.push_back(key.fingerprint);
    return own;
}

// The keys of the key ring; false, with the error shown, when they cannot be listed.
bool ListKeysShowingError(std::vector<CPgpKey>& keys, std::string& error)
{
    if (ListPgpKeys(false, keys, error))
        return true;
    ShowPgpError(error);
    return false;
}

} // namespace

bool PgpSealText(const std::string& text, const std::vector<std::string>& fingerprints, std::string& armour)
{
    // Two attempts: first the given fingerprints, then the user's own keys when the list is empty
    // or encoding to it fails. When that fails too, false is returned and armour keeps its former
    // content.
    std::string out, error;
    // Keys that went away since: the user's own keys keep the text readable to the user.
    if (fingerprints.empty() || !PgpEncode(text, false, true, fingerprints, false, std::string(), true, out, error)) {
        const std::vector<std::string> own = OwnEncryptionKeys();
        if (own.empty() || !PgpEncode(text, false, true, own, false, std::string(), true, out, error))
            return false;
    }
    armour.clear();
    for (char c : out)
        if (c != '\n')
            armour += c;
        else if (armour.empty() || armour.back() != '\r')
            armour += '\r';
    return true;
}

bool PgpEncryptDocument(CDocData& note, bool encrypt, bool sign)
{
    if (!IsPgpAvailable() || (!encrypt && !sign))
        return false;
    std::vector<CPgpKey> keys;
    std::string error;
    if (!ListKeysShowingError(keys, error))
        return false;
    std::vector<std::string> recipients;
    // Both questions come before the note's text is fetched, so cancelling either one leaves no
    // copy of the clear text behind.
    if (encrypt && !ChooseUsableRecipients(keys, {}, recipients))
        return false;
    std::string signer;
    if (sign && !ChooseSigner(keys, signer))
        return false;
    std::string text = DisplayTextOf(note);
    std::string out;
    const bool done = PgpEncode(text, false, encrypt, recipients, sign, signer, true, out, error);
    Wipe(text);
    if (!done) {
        // "Cancelled" is the error text of a passphrase dialog the user closed; that needs no
        // message box.
        if (error != "Cancelled")
            ShowPgpError(error);
        return false;
    }
    ReplaceNoteText(note, CrLfOf(out), true, nullptr);
    // Reached only after success, so a cancelled or failed attempt keeps the earlier record.
    // Signing alone stores empty recipients, after which PgpEncryptAttachmentAsLast returns false.
    CPgpLastEncryption& last = GetPgpLastEncryption();
    last.recipients.clear();
    for (const std::string& fingerprint : recipients)
        if (const CPgpKey* key = KeyByFingerprint(keys, fingerprint))
            last.recipients.push_back(key->userId);
    last.fingerprints = recipients;
    last.sign = sign;
    last.signer = sign && KeyByFingerprint(keys, signer) ? KeyByFingerprint(keys, signer)->userId : std::string();
    last.signerFingerprint = sign ? signer : std::string();
    return true;
}

bool PgpEncryptAttachment(IPgpAttachment& attachment, bool encrypt, bool sign)
{
    if (!IsPgpAvailable() || (!encrypt && !sign))
        return false;
    std::string bytes;
    if (!attachment.ReadBytes(bytes))
        return false;
    std::vector<CPgpKey> keys;
    std::string error;
    if (!ListKeysShowingError(keys, error))
        return false;
    std::vector<std::string> recipients;
    if (encrypt) {
        // The keys it was deciphered from, then the keys of the default addresses.
        std::vector<std::string> defaults;
        // Remembered keys are looked up again in the current key ring, since one may have gone or
        // expired meanwhile; such keys are dropped from the defaults.
        for (const std::string& fingerprint : attachment.GetPgpRecipients())
            if (const CPgpKey* key = KeyByFingerprint(keys, fingerprint); key && key->canEncrypt && key->IsUsable())
                defaults.push_back(fingerprint);
        std::vector<CPgpKey> usable;
        std::copy_if(keys.begin(), keys.end(), std::back_inserter(usable),
                     [](const CPgpKey& key) { return key.canEncrypt && key.IsUsable(); });
        std::vector<std::string> matched, unknown;
        MatchPgpRecipients(usable, attachment.GetDefaultRecipients(), matched, unknown);
        // A key both remembered and matched by address is listed once: remembered A, B and matched
        // B, C give A, B, C.
        for (const std::string& fingerprint : matched)
            if (std::find(defaults.begin(), defaults.end(), fingerprint) == defaults.end())
                defaults.push_back(fingerprint);
        if (!ChooseUsableRecipients(keys, defaults, recipients)) {
            Wipe(bytes);
            return false;
        }
    }
    std::string signer;
    std::string out;
    // The signer is asked for only when signing, and cancelling that skips the encoding.
    // ChooseSigner shows its own message and leaves error empty, which is why an empty error is
    // not shown below.
    const bool done = (!sign || ChooseSigner(keys, signer)) &&
                      PgpEncode(bytes, true, encrypt, recipients, sign, signer, false, out, error);
    Wipe(bytes);
    if (!done) {
        if (!error.empty() && error != "Cancelled")
            ShowPgpError(error);
        return false;
    }
    // Name, icon and remembered keys change only once the new bytes are written, so a failed write
    // does not leave a ".pgp" name on it. "plan.txt" becomes "plan.txt.pgp".
    if (!attachment.WriteBytes(out))
        return false;
    attachment.MarkChanged();
    attachment.SetFileName(attachment.GetFileName() + ".pgp");
    attachment.ShowAsIcon();
    attachment.SetPgpRecipients(recipients);
    return true;
}

bool PgpEncryptAttachmentAsLast(IPgpAttachment& attachment)
{
    const CPgpLastEncryption& last = GetPgpLastEncryption();
    if (last.fingerprints.empty() || (last.sign && last.signerFingerprint.empty()))
        return false;
    std::string error;
    return PgpEncryptAttachmentTo(attachment, last.fingerprints, last.sign, last.signerFingerprint, error);
}

bool ChooseDeliveryPgpRecipients(std::vector<std::string>& recipients)
{
    std::vector<CPgpKey> keys;
    std::string error;
    if (!ListPgpKeys(false, keys, error))
        return false;
    std::vector<CPgpKey> offered;
    std::copy_if(keys.begin(), keys.end(), std::back_inserter(offered), [](const CPgpKey& key) { return key.canEncrypt; });
    std::vector<std::string> defaults, refused, chosen;
    MatchPgpRecipients(offered, recipients, defaults, refused);
    if (!CryptoHost().pgp.Get().ChooseRecipients(offered, defaults, chosen) || chosen.empty())
        return false;
    // The caller's list is touched only after a choice was made; cancelling keeps it.
    recipients.clear();
    for (const std::string& fingerprint : chosen)
        if (const CPgpKey* key = KeyByFingerprint(offered, fingerprint))
            recipients.push_back(key->userId);
    return true;
}

bool ChooseDeliveryPgpSigner(std::string& signer)
{
    std::vector<CPgpKey> keys;
    std::string error;
    // Listing only keys with a secret key makes a hasSecret test needless below. Unlike
    // ChooseSigner, a single key is still put to the user, since this sets a preference and does
    // not sign.
    if (!ListPgpKeys(true, keys, error))
        return false;
    std::vector<CPgpKey> signers;
    std::copy_if(keys.begin(), keys.end(), std::back_inserter(signers),
                 [](const CPgpKey& key) { return key.canSign && key.IsUsable(); });
    std::string fingerprint;
    if (signers.empty() || !CryptoHost().pgp.Get().ChooseSigningKey(signers, fingerprint))
        return false;
    const CPgpKey* key = KeyByFingerprint(signers, fingerprint);
    if (!key)
        return false;
    signer = key->userId;
    return true;
}

bool PgpEncryptDocumentTo(CDocData& note, const std::vector<std::string>& fingerprints)
{
    std::string text = DisplayTextOf(note);
    std::string out, error;
    // An empty list returns false before the engine is called. No message is shown on failure; the
    // caller learns of it only from the result.
    const bool done = !fingerprints.empty() &&
                      PgpEncode(text, false, true, fingerprints, false, std::string(), true, out, error);
    Wipe(text);
    if (!done)
        return false;
    ReplaceNoteText(note, CrLfOf(out), true, nullptr);
    return true;
}

PgpAnswer PgpDecryptDocument(CDocData& note)
{
    if (!IsPgpAvailable())
        return PgpAnswer::NotTaken;
    const std::string text = DisplayTextOf(note);
    std::string clear;
    CPgpDecodeInfo info;
    const PgpAnswer answer = PgpDecodeText(text, clear, info);
    if (answer == PgpAnswer::NotTaken) {
        std::int32_t start = 0, end = 0;
        // An engine error is shown only when a PGP block was found, the engine gave a text and
        // FindArmourBlock finds no block of its own in the note. Otherwise the answer stays
        // NotTaken, so the caller can try another kind of decryption.
        if (!info.pgpFound || info.error.empty() || FindArmourBlock(note.GetText(TF_WHOLE | TF_DISPLAY, -1), 0, start, end))
            return PgpAnswer::NotTaken;
        ShowPgpError("Could not decrypt the PGP data.\n" + info.error);
        return PgpAnswer::Handled;
    }
    if (answer == PgpAnswer::Handled)
        return answer;
    // Stays null when blocks were only verified: nothing was encrypted, so the note is not marked
    // as shown decrypted.
    std::shared_ptr<CNoteKey> key;
    if (info.deciphered) {
        // The key IDs found in the data are turned into primary fingerprints, so the note can be
        // encrypted to the same keys again. When none of them is known here, the user's own keys
        // stand in; with neither, the note gets no key.
        std::vector<std::string> fingerprints = PgpFingerprintsOfKeyIds(info.recipientKeys);
        if (fingerprints.empty())
            fingerprints = OwnEncryptionKeys();
        if (!fingerprints.empty())
            key = std::make_shared<CNoteKey>(std::move(fingerprints));
    }
    ReplaceNoteText(note, clear, false, std::move(key));
    Wipe(clear);
    return PgpAnswer::Done;
}
