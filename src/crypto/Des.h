#pragma once
// Triple DES (EDE3, electronic code book) under keys derived from a password of 1 to 21 bytes.

#include <cstddef>
#include <cstdint>
#include <memory>

// The 8-byte known text that leads every password-enciphered plaintext (data-file bodies,
// armoured texts, the stored note password).
extern const std::uint8_t CipherCheckBlock[8];

class BlockTransformation
{
public:
    virtual ~BlockTransformation() = default;
    virtual void TransformTo(const std::uint8_t* input, std::uint8_t* output) const = 0;
    virtual void TransformInPlace(std::uint8_t* block) const = 0;
    virtual unsigned GetBlockSize() const = 0;
};

class DES : public BlockTransformation
{
public:
    ~DES() override;
    DES(const DES&) = delete;
    DES& operator=(const DES&) = delete;

    void TransformTo(const std::uint8_t* input, std::uint8_t* output) const override;
    void TransformInPlace(std::uint8_t* block) const override;
    unsigned GetBlockSize() const override { return 8; }

protected:
    DES(const char* password, int direction);

private:
    struct Schedules;
    int m_direction; // 1 encipher, 0 decipher
    std::unique_ptr<Schedules> m_schedules;
};

class DESEncryption : public DES
{
public:
    explicit DESEncryption(const char* password) : DES(password, 1) {}
};

class DESDecryption : public DES
{
public:
    explicit DESDecryption(const char* password) : DES(password, 0) {}
};

// password: zero-terminated, 1 to 21 bytes are used; k1..k3 receive 8 bytes each.
void DeriveDesKeys(const char* password, std::uint8_t* k1, std::uint8_t* k2, std::uint8_t* k3);

// Transform ceil(length / 8) whole blocks from source to destination (may be the same buffer).
// False, with nothing written, for a null or empty password.
bool DesEncryptBuffer(const void* source, void* destination, std::size_t length, const char* password);
bool DesDecryptBuffer(const void* source, void* destination, std::size_t length, const char* password);

// Makes the DES transformation available to the data-file body streams; called at start-up.
void RegisterDesBodyCipher();
