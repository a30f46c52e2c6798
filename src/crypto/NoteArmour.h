#pragma once
// Armoured encrypted text: a text enciphered under a password (1 to 21 characters, in capitals)
// and written in a code of capital letters between two marker lines, so that it survives mail and
// the clipboard. Notes are encrypted and decrypted in place with it.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class CDocData;

extern const char kArmourBegin[];   // the begin marker
extern const char kArmourEnd[];     // the end marker with its leading CR
extern const char kArmourVersion[]; // the version line with its leading CR and two trailing CRs

// Two letters per byte, a CR after the pair of every byte whose index is a positive multiple of 30.
bool EncodeCipherText(const std::uint8_t* bytes, std::size_t length, std::string& out);
// CRs, blanks and TABs are skipped; false on an odd number of letters or one outside the code.
bool DecodeCipherText(const std::string& text, std::vector<std::uint8_t>& bytes);

// The whole armoured block of text (which ends with the end byte 0x17) under password, taken
// as it is; false when the cipher refuses the password.
bool BuildArmour(const std::string& text, const std::string& password, std::string& armour);
// The text inside a block from its begin marker to its end marker (body read as the reader of
// DecryptArmourBlock does); false for a wrong password or a damaged body: one whose bytes are no
// check block, one text ending in its end byte with whole commands, and the padding blanks.
bool OpenArmour(const std::string& block, const std::string& password, std::string& text);

// The first block at or after from in a text without commands: start at its begin marker, end
// just after its end marker.
bool FindArmourBlock(const std::string& plain, std::int32_t from, std::int32_t& start, std::int32_t& end);

// The password upper-cased in place, then the text replaced by its armoured block.
bool EncryptTextWithPassword(std::string& text, std::string& password);

// Notes. Statuses of DecryptFirstArmourBlock.
enum : int { ARMOUR_NONE = 0, ARMOUR_NOT_OPENED = 1, ARMOUR_OPENED = 2 };
bool DecryptArmourBlock(CDocData& note, std::int32_t start, std::int32_t end, const std::string& password);
int DecryptFirstArmourBlock(CDocData& note, const std::string& password);
// The note's whole text (attachments stay outside, at its end) replaced by its armour.
bool EncryptNoteWithPassword(CDocData& note, const std::string& password);
// Mail's use: false for an empty password; the password is taken as it is.
bool DecryptDocumentWithPassword(CDocData& note, const std::string& password);

// The Encrypt and Decrypt operations of notes, with their dialog and messages.
bool EncryptNoteText(CDocData& note);
bool DecryptNoteText(CDocData& note);

// What the note password dialog asks and answers.
struct CNotePasswordRequest
{
    bool encryptMode = true;
    std::string password; // preset, then the one typed (case as typed)
    bool saveForToday = false;
    bool savePermanently = false;
    bool usePgp = false;
    bool pgpEncrypt = true;
    bool pgpSign = false;
};

// The password dialog of notes; the window code installs the real one
// (CryptoHost().notePassword; null: none, every request is cancelled).
class INotePasswordHost
{
public:
    virtual ~INotePasswordHost() = default;
    // False when cancelled.
    virtual bool AskNotePassword(CNotePasswordRequest& /*request*/) { return false; }
};

// The program-wide choices of note encryption, for this run (and across runs through the
// settings' "Privacy" section).
struct CPrivacyState
{
    ~CPrivacyState(); // wipes both passwords
    std::string rememberedPassword; // offered in the dialog and tried first
    std::string lastPassword;       // the one the last Encrypt or Decrypt went on with
    bool saveForToday = false;
    bool savePermanently = false;
    bool usePgp = false;
    bool pgpEncrypt = true;
    bool pgpSign = false;
};
CPrivacyState& GetPrivacyState();
// Wipes both passwords.
void ForgetNotePasswords();

// Installs the note cipher of the document model; called at start-up.
void RegisterNoteCipher();
