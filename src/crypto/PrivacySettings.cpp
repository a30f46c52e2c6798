/*
 * Carries the privacy choices and the remembered password between CPrivacyState and the settings
 * file, with one function serving both directions. EmptyPasswordValue builds the text that goes
 * out and ReadPasswordValue undoes the same steps for text that comes in, so the two must keep to
 * one layout: check block first, password from byte 8, blanks as padding.
 */
#include "crypto/PrivacySettings.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "crypto/Des.h"
#include "crypto/NoteArmour.h"
#include "foundation/IniFile.h"

namespace {

std::string EmptyPasswordValue()
{
    std::vector<std::uint8_t> plain(16, ' ');
    std::memcpy(plain.data(), CipherCheckBlock, sizeof CipherCheckBlock);
    DesEncryptBuffer(plain.data(), plain.data(), plain.size(), kPrivacyProtectionPassword);
    std::string text;
    EncodeCipherText(plain.data(), plain.size(), text);
    return text;
}

// The password a "Pwd" value holds; false for a damaged or foreign value.
bool ReadPasswordValue(const std::string& value, std::string& password)
{
    std::vector<std::uint8_t> bytes;
    // DES works on blocks of 8 bytes, and the check block must be there before it can be compared.
    if (!DecodeCipherText(value, bytes) || bytes.size() < 8 || bytes.size() % 8 != 0)
        return false;
    DesDecryptBuffer(bytes.data(), bytes.data(), bytes.size(), kPrivacyProtectionPassword);
    const bool valid = std::memcmp(bytes.data(), CipherCheckBlock, sizeof CipherCheckBlock) == 0;
    std::size_t last = bytes.size();
    // Padding is cut from the end but never into the check block: 16 bytes holding "abc" from byte
    // 8 bring last from 16 down to 11, and an all-blank value stops at 8, an empty password.
    while (last > 8 && (bytes[last - 1] == ' ' || bytes[last - 1] == '\r'))
        --last;
    if (valid)
        password.assign(bytes.begin() + 8, bytes.begin() + static_cast<std::ptrdiff_t>(last));
    std::fill(bytes.begin(), bytes.end(), 0);
    return valid;
}

} // namespace

void ExchangePrivacySettings(CSettingsIniFile& file)
{
    CPrivacyState& state = GetPrivacyState();
    file.SelectSection("Privacy");
    file.ExchangeBool("UsePermanentPwd", state.savePermanently, false);
    if (!state.savePermanently)
        std::fill(state.rememberedPassword.begin(), state.rememberedPassword.end(), '\0'),
            state.rememberedPassword.clear();
    std::string value = file.IsWriteMode() ? EmptyPasswordValue() : std::string();
    file.ExchangeString("Pwd", value, "");
    bool read = true;
    if (!file.IsWriteMode()) {
        std::string password;
        read = ReadPasswordValue(value, password);
        std::fill(state.rememberedPassword.begin(), state.rememberedPassword.end(), '\0');
        state.rememberedPassword = read ? password : std::string();
        std::fill(password.begin(), password.end(), '\0');
    }
    // The three choices go through copies, so that reading a file whose "Pwd" fails the check
    // leaves those in memory as they were. When writing, read stays true and the copies go back.
    bool usePgp = state.usePgp, pgpEncrypt = state.pgpEncrypt, pgpSign = state.pgpSign;
    file.ExchangeBool("UsePGP", usePgp, false);
    file.ExchangeBool("PGPEncrypt", pgpEncrypt, true);
    file.ExchangeBool("PGPSign", pgpSign, false);
    if (read) {
        state.usePgp = usePgp;
        state.pgpEncrypt = pgpEncrypt;
        state.pgpSign = pgpSign;
    }
}
