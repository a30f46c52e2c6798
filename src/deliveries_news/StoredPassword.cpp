/*
 * Turns a password into letters and back, with DES under one fixed key. Decrypting undoes the
 * steps of encrypting in reverse and gives an empty string as soon as one does not fit, so callers
 * cannot tell a failure from an empty password. Key, padding and letters must stay the same on
 * both sides, or stored texts no longer decipher.
 */
#include "deliveries_news/StoredPassword.h"

#include <algorithm>
#include <vector>

#include "crypto/Des.h"

namespace {

const char kStoredPasswordKey[] = "7306418";

bool IsTextByte(unsigned char c) { return c >= 0x20 || c == '\t'; }

} // namespace

std::string EncryptStoredPassword(const std::string& password)
{
    if (password.empty())
        return {};
    std::vector<unsigned char> bytes(password.begin(), password.end());
    // Rounds up to DES blocks of 8 bytes: 5 become 8, 8 stay 8, 9 become 16.
    bytes.resize((bytes.size() + 7) / 8 * 8, 0);
    if (!DesEncryptBuffer(bytes.data(), bytes.data(), bytes.size(), kStoredPasswordKey))
        return {};
    std::string out;
    out.reserve(bytes.size() * 2);
    for (unsigned char b : bytes) {
        // High half first: 0x4B becomes "EL".
        out += char('A' + (b >> 4));
        out += char('A' + (b & 0xF));
    }
    return out;
}

std::string DecryptStoredPassword(const std::string& stored)
{
    if (stored.empty() || stored.size() % 16 != 0)
        return {};
    std::vector<unsigned char> bytes(stored.size() / 2);
    for (size_t i = 0; i < bytes.size(); ++i) {
        const char high = stored[2 * i];
        const char low = stored[2 * i + 1];
        if (high < 'A' || high > 'P' || low < 'A' || low > 'P')
            return {};
        bytes[i] = (unsigned char)((high - 'A') * 16 + (low - 'A'));
    }
    if (!DesDecryptBuffer(bytes.data(), bytes.data(), bytes.size(), kStoredPasswordKey))
        return {};
    std::string password;
    for (unsigned char b : bytes) {
        if (b == 0)
            break;
        if (!IsTextByte(b))
            return {};
        password += char(b);
    }
    // Zero padding only after the text: any other byte means another key.
    for (size_t i = password.size(); i < bytes.size(); ++i)
        if (bytes[i] != 0)
            return {};
    std::fill(bytes.begin(), bytes.end(), 0);
    return password;
}
