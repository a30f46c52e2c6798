/*
 * Turns the encrypted parts of a received message into clear text, as the settings held by the
 * context direct. Text is handled by method: password armour is opened block by block, PGP blocks
 * go to the PGP functions, while raw bytes are decrypted by PGP only. For password text and raw
 * bytes the caller's string is replaced only after a success.
 */
#include "email/ReceivedDecryption.h"

#include <algorithm>

#include "crypto/NoteArmour.h"
#include "crypto/Pgp.h"
#include "foundation/UtilText.h"

AutoEncryptionSettings::~AutoEncryptionSettings() { std::fill(password.begin(), password.end(), '\0'); }

namespace {

// Every block of the text opened under the password; false when none opened.
bool OpenArmourBlocks(std::string& text, const std::string& password)
{
    std::string work = text;
    for (size_t at = 0; (at = work.find("\r\n", at)) != std::string::npos;) work.erase(at + 1, 1);
    bool opened = false;
    std::int32_t from = 0, start = 0, end = 0;
    while (from < static_cast<std::int32_t>(work.size()) && FindArmourBlock(work, from, start, end)) {
        std::string clear;
        const std::string block = work.substr(static_cast<size_t>(start), static_cast<size_t>(end - start));
        if (!OpenArmour(block, password, clear)) {
            // A block that does not open stays as it is, and the search goes on behind it.
            from = end;
            continue;
        }
        work.replace(static_cast<size_t>(start), block.size(), clear);
        // Going on behind the inserted text keeps armour inside it from being opened again: a
        // block at 10 with 20 clear characters continues at 30.
        from = start + static_cast<std::int32_t>(clear.size());
        opened = true;
    }
    if (opened) text = std::move(work);
    return opened;
}

}  // namespace

bool CDecryptionContext::DecryptDocumentText(std::string& text) const
{
    switch (m_settings.method) {
    case AutoEncryptionSettings::kPassword: {
        // The armour was sealed with the password in capitals, whatever the Delivery keeps.
        if (m_settings.password.empty()) return false;
        std::string password = m_settings.password;
        for (char& c : password) c = UpperChar(c);
        const bool opened = OpenArmourBlocks(text, password);
        std::fill(password.begin(), password.end(), '\0');
        return opened;
    }
    case AutoEncryptionSettings::kPgp:
        return (IsPgpAvailable() || LoadPgpLibraries()) && PgpDecryptMessageBlocks(text);
    default:
        return false;
    }
}

bool CDecryptionContext::DecryptBytes(std::string& bytes) const
{
    // The method is tested first, so other methods never load the PGP libraries.
    if (m_settings.method != AutoEncryptionSettings::kPgp || !(IsPgpAvailable() || LoadPgpLibraries())) return false;
    std::string clear;
    if (!PgpDecryptBuffer(bytes, clear)) return false;
    bytes = std::move(clear);
    return true;
}
