#include "crypto/Des.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

namespace {

using Key = std::array<std::uint8_t, 8>;

struct DeriveCase
{
    const char* name;
    std::string password;
    Key k1, k2, k3;
};

// gtest shows the case by its name, not by its bytes.
void PrintTo(const DeriveCase& c, std::ostream* os) { *os << c.name; }

class DeriveDesKeysTest : public testing::TestWithParam<DeriveCase>
{
};

TEST_P(DeriveDesKeysTest, GivesTheExpectedKeys)
{
    const DeriveCase& c = GetParam();
    Key k1{}, k2{}, k3{};
    DeriveDesKeys(c.password.c_str(), k1.data(), k2.data(), k3.data());
    EXPECT_EQ(k1, c.k1);
    EXPECT_EQ(k2, c.k2);
    EXPECT_EQ(k3, c.k3);
}

const Key kABCDEFG = {0x40, 0x42, 0x42, 0x44, 0x44, 0x46, 0x46, 0xAA};
const Key kH = {0x48, 0, 0, 0, 0, 0, 0, 0};

INSTANTIATE_TEST_SUITE_P(
    Passwords, DeriveDesKeysTest,
    testing::Values(
        // Seven bytes or fewer: one key used three times; low bits gather in byte 7.
        DeriveCase{"SevenBytes", "ABCDEFG", kABCDEFG, kABCDEFG, kABCDEFG},
        // A high odd byte rounds up and subtracts one from the low-bit accumulator.
        DeriveCase{"HighOddByte", "\xC1", {0xC2, 0, 0, 0, 0, 0, 0, 0x80}, {0xC2, 0, 0, 0, 0, 0, 0, 0x80},
                   {0xC2, 0, 0, 0, 0, 0, 0, 0x80}},
        // Eight bytes: K2 from the eighth byte and six zeros, K3 = K1.
        DeriveCase{"EightBytes", "ABCDEFGH", kABCDEFG, kH, kABCDEFG},
        DeriveCase{"SixteenBytes", "ABCDEFGHABCDEFGH", kABCDEFG, {0x48, 0x40, 0x42, 0x42, 0x44, 0x44, 0x46, 0x54},
                   {0x46, 0x48, 0, 0, 0, 0, 0, 0x80}}),
    [](const testing::TestParamInfo<DeriveCase>& info) { return std::string(info.param.name); });

TEST(DeriveDesKeys, ReadsNoMoreThanTwentyOneBytes)
{
    Key a1{}, a2{}, a3{}, b1{}, b2{}, b3{};
    DeriveDesKeys("ABCDEFGHIJKLMNOPQRSTU", a1.data(), a2.data(), a3.data());
    DeriveDesKeys("ABCDEFGHIJKLMNOPQRSTUVWXYZ", b1.data(), b2.data(), b3.data());
    EXPECT_EQ(a1, b1);
    EXPECT_EQ(a2, b2);
    EXPECT_EQ(a3, b3);
}

std::vector<std::uint8_t> Hex(const char* text)
{
    std::vector<std::uint8_t> out;
    for (std::size_t i = 0; text[i] && text[i + 1]; i += 2)
        out.push_back(static_cast<std::uint8_t>(std::stoi(std::string(text + i, 2), nullptr, 16)));
    return out;
}

// Known answers of single DES: a one-byte password makes the key 0xNN00..00, which DES treats
// like the published key 0xNN0101..01 (parity bits are ignored).
TEST(DesBuffer, ShortPasswordEnciphersAsSingleDes)
{
    const struct
    {
        const char* password;
        const char* cipher;
    } cases[] = {{"\x80", "95a8d72813daa94d"}, {"\x40", "0eec1487dd8c26d5"}};
    for (const auto& c : cases) {
        std::uint8_t block[8] = {};
        ASSERT_TRUE(DesEncryptBuffer(block, block, 8, c.password));
        EXPECT_EQ(std::vector<std::uint8_t>(block, block + 8), Hex(c.cipher)) << c.cipher;
    }
}

// Three independent keys run in the E(K1) D(K2) E(K3) order of the standard EDE3 cipher.
TEST(DesBuffer, ThreeKeysMatchStandardEde3)
{
    const char* password = "Korvane-Secret-Pass21";
    Key k[3];
    DeriveDesKeys(password, k[0].data(), k[1].data(), k[2].data());
    std::uint8_t key24[24];
    for (int i = 0; i < 3; ++i)
        std::memcpy(key24 + 8 * i, k[i].data(), 8);

    std::uint8_t plain[16];
    for (int i = 0; i < 16; ++i)
        plain[i] = static_cast<std::uint8_t>(i * 37 + 1);
    std::uint8_t expected[16];
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    ASSERT_EQ(EVP_EncryptInit_ex(ctx, EVP_des_ede3_ecb(), nullptr, key24, nullptr), 1);
    EVP_CIPHER_CTX_set_padding(ctx, 0);
    int outLen = 0;
    ASSERT_EQ(EVP_EncryptUpdate(ctx, expected, &outLen, plain, 16), 1);
    EVP_CIPHER_CTX_free(ctx);
    ASSERT_EQ(outLen, 16);

    std::uint8_t actual[16];
    ASSERT_TRUE(DesEncryptBuffer(plain, actual, 16, password));
    EXPECT_EQ(0, std::memcmp(actual, expected, 16));
}

TEST(DesBuffer, RoundTripInPlaceAndWholeBlocks)
{
    std::uint8_t buffer[24];
    for (int i = 0; i < 24; ++i)
        buffer[i] = static_cast<std::uint8_t>(0xA0 + i);
    std::uint8_t original[24];
    std::memcpy(original, buffer, 24);

    // Length 9 covers two whole blocks; the third stays as it was.
    ASSERT_TRUE(DesEncryptBuffer(buffer, buffer, 9, "PASSWORD"));
    EXPECT_NE(0, std::memcmp(buffer + 8, original + 8, 8));
    EXPECT_EQ(0, std::memcmp(buffer + 16, original + 16, 8));
    ASSERT_TRUE(DesDecryptBuffer(buffer, buffer, 16, "PASSWORD"));
    EXPECT_EQ(0, std::memcmp(buffer, original, 24));

    // A wrong password gives other bytes, it does not fail.
    std::uint8_t wrong[8];
    ASSERT_TRUE(DesEncryptBuffer(original, wrong, 8, "RIGHT"));
    ASSERT_TRUE(DesDecryptBuffer(wrong, wrong, 8, "WRONG"));
    EXPECT_NE(0, std::memcmp(wrong, original, 8));
}

TEST(DesBuffer, RefusesMissingPasswordAndAcceptsEmptyLength)
{
    std::uint8_t block[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    const std::uint8_t before[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    EXPECT_FALSE(DesEncryptBuffer(block, block, 8, nullptr));
    EXPECT_FALSE(DesEncryptBuffer(block, block, 8, ""));
    EXPECT_FALSE(DesDecryptBuffer(block, block, 8, ""));
    EXPECT_EQ(0, std::memcmp(block, before, 8));
    EXPECT_TRUE(DesEncryptBuffer(block, block, 0, "X"));
    EXPECT_EQ(0, std::memcmp(block, before, 8));
}

TEST(DesTransformation, ObjectsMatchTheBufferOperations)
{
    std::uint8_t block[8] = {'k', 'o', 'r', 'v', 'a', 'n', 'e', '!'};
    std::uint8_t viaBuffer[8];
    ASSERT_TRUE(DesEncryptBuffer(block, viaBuffer, 8, "SECRET"));
    const DESEncryption enc("SECRET");
    EXPECT_EQ(enc.GetBlockSize(), 8u);
    enc.TransformInPlace(block);
    EXPECT_EQ(0, std::memcmp(block, viaBuffer, 8));
    const DESDecryption dec("SECRET");
    dec.TransformInPlace(block);
    EXPECT_EQ(0, std::memcmp(block, "korvane!", 8));
}

} // namespace
