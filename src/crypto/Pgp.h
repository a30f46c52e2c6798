#pragma once
// PGP through GnuPG (GPGME): the user's GnuPG home holds the keys, gpg-agent keeps passphrases
// (the program keeps none) and asks through the passphrase dialog of the window code (pinentry
// in loopback mode). Keys are never looked up on the network.

#include <cstdint>
#include <string>
#include <vector>

#include "document/DocEncryption.h"

class CDocData;
class CSettingsIniFile;

// One key of the user's key ring, as the key choosers show it.
struct CPgpKey
{
    std::string fingerprint;
    std::string keyId;                  // the last 16 hex digits of the fingerprint
    std::string userId;                 // the primary user ID, in the system code page
    std::vector<std::string> addresses; // the e-mail addresses of user IDs neither revoked nor invalid
    bool canEncrypt = false;
    bool canSign = false;
    bool hasSecret = false;
    bool revoked = false;
    bool expired = false;
    bool disabled = false;
    bool invalid = false;
    bool ultimate = false; // an own key, trusted without signatures
    int validity = 0;      // of the primary user ID: PGP_VALIDITY_
    // Neither revoked, expired, disabled nor invalid.
    bool IsUsable() const { return !revoked && !expired && !disabled && !invalid; }
};

// Validities of a user ID (GnuPG's values).
enum : int {
    PGP_VALIDITY_UNKNOWN = 0,
    PGP_VALIDITY_UNDEFINED = 1,
    PGP_VALIDITY_NEVER = 2,
    PGP_VALIDITY_MARGINAL = 3,
    PGP_VALIDITY_FULL = 4,
    PGP_VALIDITY_ULTIMATE = 5,
};
// "Unknown", "Undefined", "Never", "Marginal", "Full", "Ultimate".
const char* PgpValidityText(int validity);
// The validity column of a chooser: the validity, or why the key cannot be used.
std::string PgpKeyStateText(const CPgpKey& key);

// What the passphrase dialog shows.
struct CPgpPassphraseRequest
{
    std::string title;
    std::string keyText; // the key asked for (user ID and key ID)
    bool again = false;  // the passphrase given before did not fit
};

// The dialogs of PGP; the window code installs the real ones (CryptoHost().pgp). Without them every
// question is cancelled.
class IPgpHost
{
public:
    virtual ~IPgpHost() = default;
    // MAY: the recipients chosen among keys (defaults: fingerprints shown chosen); false when
    // cancelled, as by default.
    virtual bool ChooseRecipients(const std::vector<CPgpKey>& /*keys*/, const std::vector<std::string>& /*defaults*/,
                                  std::vector<std::string>& /*fingerprints*/)
    {
        return false;
    }
    // MAY: one signing key chosen among keys; false when cancelled, as by default.
    virtual bool ChooseSigningKey(const std::vector<CPgpKey>& /*keys*/, std::string& /*fingerprint*/) { return false; }
    // MAY: the passphrase typed, in UTF-8 as gpg takes it (the caller wipes it); false when
    // cancelled, as by default.
    virtual bool AskPassphrase(const CPgpPassphraseRequest& /*request*/, std::string& /*passphrase*/) { return false; }
};

extern const char kPgpRecipientsTitle[];  // "Korvane - Key Selection Dialog"
extern const char kPgpSigningTitle[];     // "Korvane - Enter Passphrase for Selected Key"
extern const char kPgpDecryptionTitle[];  // "Korvane - Enter Passphrase for a Listed Key"
extern const char kPgpOwnKeyWarning[];
extern const char kPgpOwnKeyNotice[];

// The engine: available when GPGME finds a working OpenPGP engine. Loading again after
// unloading checks anew.
bool LoadPgpLibraries();
void UnloadPgpLibraries();
bool IsPgpAvailable();
// The gpg program and GnuPG home that every later operation uses (empty: GnuPG's defaults);
// takes effect at the next LoadPgpLibraries.
void SetPgpEngine(const std::string& gpgPath, const std::string& homeFolder);

// The keys of the key ring (secretOnly: those with a secret key); false with a text on failure.
bool ListPgpKeys(bool secretOnly, std::vector<CPgpKey>& keys, std::string& error);

// The fingerprints of keys for recipients, matched by exact address (the part between "<" and
// ">", or the whole text) among usable keys that can encrypt; the recipients without such a key
// go to refused.
void MatchPgpRecipients(const std::vector<CPgpKey>& keys, const std::vector<std::string>& recipients,
                        std::vector<std::string>& fingerprints, std::vector<std::string>& refused);

// The answers of decoding: no PGP data taken (the caller may try something else), deciphered or
// verified, or handled without result (cancelled, a passphrase that fits no key, an error shown).
enum class PgpAnswer { NotTaken, Done, Handled };

// What a decoding found.
struct CPgpDecodeInfo
{
    bool pgpFound = false;    // a PGP block was in the text
    bool deciphered = false;  // some block was encrypted and is now clear
    bool cancelled = false;   // the passphrase dialog was cancelled, or no passphrase fitted
    std::string error;        // the engine's text when a block could not be read
    std::vector<std::string> recipientKeys; // key IDs the deciphered data was encrypted to
};

// Encoding. Encrypt to the recipients' fingerprints and/or sign with the signer's fingerprint
// (sign alone clear-signs text, or signs binary data). Text is given in the system code page
// and goes out in UTF-8; binary data goes as it is. False with a text in error.
bool PgpEncode(const std::string& data, bool binary, bool encrypt, const std::vector<std::string>& recipients,
               bool sign, const std::string& signer, bool armour, std::string& out, std::string& error);

// Decoding of a text with CR LF line breaks: each encrypted or clear-signed block becomes its
// clear text, framed by its signature status when it was signed (as VERIFIED only for a good
// signature); the text around the blocks is kept. Every line of the message's own that could
// pass for a status or frame line is dash-escaped. result holds the new text for Done.
PgpAnswer PgpDecodeText(const std::string& text, std::string& result, CPgpDecodeInfo& info);
// The status lines of a signature, as they stand before a signed block.
struct CPgpSignatureInfo
{
    enum Status { Good, Bad, Unknown, AlgorithmNotSupported } status = Unknown;
    bool keyKnown = false;
    std::string userId; // known key: its primary user ID; unknown: empty
    std::string keyId;  // unknown key: its key ID (hex)
    bool revoked = false, expired = false, disabled = false, invalid = false;
    std::int64_t signedAt = 0;
    std::int64_t verifiedAt = 0;
};
std::string PgpSignatureStatusText(const CPgpSignatureInfo& signature);
// The lines that begin and end a signed block: VERIFIED only when the signature is good.
std::string PgpBeginFrame(bool deciphered, bool verified);
std::string PgpEndFrame(bool deciphered, bool verified);
// Lines beginning "***" (after blanks, if any) get "- " before them.
std::string DashEscapeStatusLines(const std::string& text);

// Buffers, without dialogs (the passphrase of a signing or decrypting key is asked when the
// agent does not have it). Recipients are addresses; a recipient without a usable key refuses
// the whole operation, naming it.
bool PgpEncryptBuffer(const std::vector<std::string>& recipients, bool sign, const std::string& signer,
                      const std::string& data, std::string& out, std::string& error, bool armour);
// The text replaced by its armoured encryption.
bool PgpEncryptString(std::string& text, const std::vector<std::string>& recipients, bool sign,
                      const std::string& signer, std::string& error);
// The clear bytes of encrypted data; false when it was not encrypted, could not be read or the
// passphrase was cancelled.
bool PgpDecryptBuffer(const std::string& data, std::string& out);
// The same, with the key IDs the data was encrypted to.
bool PgpDecryptBuffer(const std::string& data, std::string& out, std::vector<std::string>& recipientKeyIds);
// Every "-----BEGIN PGP MESSAGE-----" ... "-----END PGP MESSAGE-----" block of the text replaced
// by its clear text; false with the text unchanged when none is there or one cannot be read.
bool PgpDecryptMessageBlocks(std::string& text);

// Notes. Encrypt and/or sign the note's text through the recipients and signing dialogs; true
// when the text was replaced.
bool PgpEncryptDocument(CDocData& note, bool encrypt, bool sign);
// The same to known recipients' fingerprints, encrypting only, without any question.
bool PgpEncryptDocumentTo(CDocData& note, const std::vector<std::string>& fingerprints);
// The note's PGP blocks deciphered or verified in place. The note is replaced only for Done,
// and shown decrypted when something was deciphered.
PgpAnswer PgpDecryptDocument(CDocData& note);

// A file attachment as PGP sees it.
class IPgpAttachment
{
public:
    virtual ~IPgpAttachment() = default;
    virtual bool ReadBytes(std::string& bytes) = 0;
    virtual bool WriteBytes(const std::string& bytes) = 0; // replaces the whole content
    virtual std::string GetFileName() const = 0;
    virtual void SetFileName(const std::string& name) = 0;
    virtual void MarkChanged() = 0;
    virtual void ShowAsIcon() {} // an attachment shown as a picture switches to its icon
    // MAY: the fingerprints of the keys its bytes were encrypted to when they were last
    // deciphered, kept while the program runs; encrypting again offers them chosen. Default: none
    // kept.
    virtual void SetPgpRecipients(const std::vector<std::string>& /*fingerprints*/) {}
    virtual std::vector<std::string> GetPgpRecipients() const { return {}; }
    // MAY: addresses whose keys the recipients dialog shows chosen (the e-mail's recipients when
    // the attachment is in its message). Default: none.
    virtual std::vector<std::string> GetDefaultRecipients() const { return {}; }
};
// Encrypts and/or signs the bytes through the recipients and signing dialogs (the keys it was
// last deciphered from and the default recipients shown chosen); binary output, ".pgp" appended
// to the file name. False when cancelled or refused (the reason shown).
bool PgpEncryptAttachment(IPgpAttachment& attachment, bool encrypt, bool sign);
// Binary output; the file name gets ".pgp" appended. Recipients are fingerprints.
bool PgpEncryptAttachmentTo(IPgpAttachment& attachment, const std::vector<std::string>& fingerprints, bool sign,
                            const std::string& signer, std::string& error);
// The clear bytes back; a final ".pgp" (in any case) is taken off the file name, and the keys the
// bytes were encrypted to are kept on the attachment.
bool PgpDecryptAttachment(IPgpAttachment& attachment);
// Whether the file name ends in ".pgp", in any case.
bool HasPgpExtension(const std::string& fileName);

// What the last interactive encryption of a note chose (never a passphrase).
struct CPgpLastEncryption
{
    std::vector<std::string> recipients; // the names of the recipients' keys
    std::vector<std::string> fingerprints;
    std::string signer;
    std::string signerFingerprint;
    bool sign = false;
};
CPgpLastEncryption& GetPgpLastEncryption();
// An attachment encrypted like the last note (its recipients and signing choice); false when
// there are no remembered recipients, or signing was chosen without a signer.
bool PgpEncryptAttachmentAsLast(IPgpAttachment& attachment);
// A correspondent's PGP buttons: recipients chosen in the dialog (the names given shown chosen,
// replaced by the names of the keys chosen), and the signer (a key's name).
bool ChooseDeliveryPgpRecipients(std::vector<std::string>& recipients);
bool ChooseDeliveryPgpSigner(std::string& signer);

// The record a message keeps for sending: kind 0 own password, 1 PGP, 2 none.
struct CMessageEncryption
{
    int kind = 2;
    std::string password;
    std::string signer;
    std::vector<std::string> recipients;
    bool sign = false;
};
void FillPgpEncryption(CMessageEncryption& record);

// The own-key check switch: document/DocEncryption.h.
// "ShowNoPrivateKeyWarningsDlg" and "ShowNoPrivateKeyWarnings" of the section "Privacy".
struct CPgpWarningSettings
{
    bool askWithDialog = true;
    bool proceed = true;
};
CPgpWarningSettings& GetPgpWarningSettings();
void ExchangePgpSettings(CSettingsIniFile& file);

// The display text of a note (CR LF) as an armoured PGP message to fingerprints, with CR line
// breaks: how a note shown decrypted is stored.
bool PgpSealText(const std::string& text, const std::vector<std::string>& fingerprints, std::string& armour);
// The primary fingerprints of the keys that hold these key IDs (subkeys included).
std::vector<std::string> PgpFingerprintsOfKeyIds(const std::vector<std::string>& keyIds);
