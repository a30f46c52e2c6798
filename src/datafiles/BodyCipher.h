#pragma once
// The block cipher of password-protected data-file bodies. The encryption code registers it at
// start-up; without one, encrypted bodies can be neither written nor read.

#include <cstdint>
#include <memory>

class IBodyCipher
{
public:
    virtual ~IBodyCipher() = default;
    virtual void TransformInPlace(std::uint8_t* block) const = 0; // one 8-byte block
};

struct BodyCipherProvider
{
    // password: zero-terminated, 1 to 21 bytes, already normalised by the caller.
    std::unique_ptr<IBodyCipher> (*make)(const char* password, bool encrypt) = nullptr;
    const std::uint8_t* checkBlock = nullptr; // the 8-byte known text of the password check
};

void RegisterBodyCipher(const BodyCipherProvider& provider);
// Null when nothing was registered.
const BodyCipherProvider* GetBodyCipher();
