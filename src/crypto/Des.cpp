/*
 * Turns a password into three DES keys and runs triple DES over 8-byte blocks, one at a time with
 * no chaining. Both the buffer functions and the body cipher end in DES::TransformTo, with the
 * direction fixed by which subclass is built. The DES constructor gets its keys from
 * DeriveDesKeys, whose exact arithmetic decides whether existing data can still be read.
 */
#include "crypto/Des.h"

#define OPENSSL_SUPPRESS_DEPRECATED
#include <openssl/crypto.h>
#include <openssl/des.h>

#include <cstring>

#include "datafiles/DataFilesHost.h"
#include "foundation/AppUtil.h"

const std::uint8_t CipherCheckBlock[8] = {'K', 'V', 'C', 'H', 'E', 'C', 'K', '1'};

namespace {

constexpr std::size_t MaxPasswordBytes = 21;
constexpr std::size_t PartBytes = 7;

// One 7-byte part of the password: the top 7 bits of each byte become key bytes 0-6, the
// low bits collect in byte 7. The signed remainder is what stored files depend on.
void DerivePart(const char* password, std::size_t length, std::size_t start, std::uint8_t& accumulator,
                std::uint8_t* key)
{
    // Zeros stand in for bytes past the password's end. Password "A" (65) has remainder 1, giving
    // key byte 64, and that 1 is shifted up seven times to 0x80 in byte 7. A byte of 0xC1 reads as
    // -63 with remainder -1, so its key byte becomes 0xC2 and not 0xC0.
    std::uint8_t work[8] = {};
    for (std::size_t i = 0; i < PartBytes && start + i < length; ++i)
        work[i] = static_cast<std::uint8_t>(password[start + i]);
    for (std::size_t j = 0; j < PartBytes; ++j) {
        const int c = static_cast<std::int8_t>(work[j]);
        const int f = c % 2;
        key[j] = static_cast<std::uint8_t>(c - f);
        accumulator = static_cast<std::uint8_t>((accumulator + f) << 1);
    }
    key[7] = accumulator;
    OPENSSL_cleanse(work, sizeof work);
}

// Stops at 22, one past the limit, so the caller can tell an over-long password from one of
// exactly 21 bytes without reading further.
std::size_t BoundedLength(const char* password)
{
    std::size_t n = 0;
    while (n <= MaxPasswordBytes && password[n] != '\0')
        ++n;
    return n;
}

bool TransformBuffer(const void* source, void* destination, std::size_t length, const char* password,
                     bool encrypt)
{
    if (password == nullptr || password[0] == '\0') {
        ASSERT_FAILED();
        return false;
    }
    const auto* in = static_cast<const std::uint8_t*>(source);
    auto* out = static_cast<std::uint8_t*>(destination);
    // Rounds up: a length of 13 makes two blocks, so both buffers must hold 16 bytes.
    const std::size_t blocks = (length + 7) / 8;
    if (encrypt) {
        const DESEncryption cipher(password);
        for (std::size_t i = 0; i < blocks; ++i)
            cipher.TransformTo(in + 8 * i, out + 8 * i);
    } else {
        const DESDecryption cipher(password);
        for (std::size_t i = 0; i < blocks; ++i)
            cipher.TransformTo(in + 8 * i, out + 8 * i);
    }
    return true;
}

} // namespace

struct DES::Schedules
{
    DES_key_schedule ks[3];
};

void DeriveDesKeys(const char* password, std::uint8_t* k1, std::uint8_t* k2, std::uint8_t* k3)
{
    ASSERT(password != nullptr && k1 != nullptr && k2 != nullptr && k3 != nullptr);
    if (password == nullptr || k1 == nullptr || k2 == nullptr || k3 == nullptr)
        return;
    std::size_t n = BoundedLength(password);
    ASSERT(n >= 1 && n <= MaxPasswordBytes);
    if (n > MaxPasswordBytes)
        n = MaxPasswordBytes;

    // Not reset between parts, yet what one part leaves is even and is pushed out of the 8 bits by
    // the next part's seven shifts.
    std::uint8_t accumulator = 0;
    DerivePart(password, n, 0, accumulator, k1);
    // Up to 7 bytes fill one part, so the three keys are equal; 8 to 14 bytes give two keys with
    // k3 repeating k1; 15 to 21 fill all three parts.
    if (n < 8) {
        std::memcpy(k2, k1, 8);
        std::memcpy(k3, k1, 8);
        return;
    }
    DerivePart(password, n, PartBytes, accumulator, k2);
    if (n < 15) {
        std::memcpy(k3, k1, 8);
        return;
    }
    DerivePart(password, n, 2 * PartBytes, accumulator, k3);
}

DES::DES(const char* password, int direction)
    : m_direction(direction), m_schedules(std::make_unique<Schedules>())
{
    std::uint8_t keys[3][8] = {};
    if (password != nullptr && password[0] != '\0')
        DeriveDesKeys(password, keys[0], keys[1], keys[2]);
    else
        ASSERT_FAILED();
    for (int i = 0; i < 3; ++i) {
        DES_cblock block;
        std::memcpy(block, keys[i], 8);
        // The derived bytes are not set to DES's odd parity, which the checked variant would
        // insist on.
        DES_set_key_unchecked(&block, &m_schedules->ks[i]);
        OPENSSL_cleanse(block, sizeof block);
    }
    OPENSSL_cleanse(keys, sizeof keys);
}

DES::~DES()
{
    // The destructor body runs before m_schedules frees its memory, so the key schedules are still
    // there to overwrite.
    OPENSSL_cleanse(m_schedules.get(), sizeof(Schedules));
}

void DES::TransformTo(const std::uint8_t* input, std::uint8_t* output) const
{
    // Local blocks let input and output be the same memory, which TransformInPlace relies on.
    DES_cblock in;
    DES_cblock out;
    std::memcpy(in, input, 8);
    DES_ecb3_encrypt(&in, &out, &m_schedules->ks[0], &m_schedules->ks[1], &m_schedules->ks[2],
                     m_direction == 1 ? DES_ENCRYPT : DES_DECRYPT);
    std::memcpy(output, out, 8);
}

void DES::TransformInPlace(std::uint8_t* block) const
{
    TransformTo(block, block);
}

bool DesEncryptBuffer(const void* source, void* destination, std::size_t length, const char* password)
{
    return TransformBuffer(source, destination, length, password, true);
}

bool DesDecryptBuffer(const void* source, void* destination, std::size_t length, const char* password)
{
    ASSERT(length % 8 == 0);
    return TransformBuffer(source, destination, length, password, false);
}

namespace {

class DesBodyCipher : public IBodyCipher
{
public:
    DesBodyCipher(const char* password, bool encrypt)
    {
        if (encrypt)
            m_des = std::make_unique<DESEncryption>(password);
        else
            m_des = std::make_unique<DESDecryption>(password);
    }
    void TransformInPlace(std::uint8_t* block) const override { m_des->TransformInPlace(block); }

private:
    std::unique_ptr<DES> m_des;
};

class CDesBodyCipherMaker : public IBodyCipherMaker
{
public:
    std::unique_ptr<IBodyCipher> MakeBodyCipher(const char* password, bool encrypt) override
    {
        return std::make_unique<DesBodyCipher>(password, encrypt);
    }
    const std::uint8_t* GetCheckBlock() override { return CipherCheckBlock; }
};

} // namespace

void RegisterDesBodyCipher()
{
    // Static because the slot is given its address.
    static CDesBodyCipherMaker maker;
    DataFilesHost().bodyCipher.Install(&maker);
}
