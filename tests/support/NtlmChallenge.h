#pragma once
// NTLM messages for scripted servers: a hand-made challenge and the UTF-16 form of a name, to find
// it inside the client's answer.

#include <cstdint>
#include <string>

// A hand-made NTLM challenge (type 2): Unicode and NTLM flags, an 8-byte challenge, no target.
inline std::string NtlmChallenge()
{
    std::string message("NTLMSSP\0", 8);
    auto put32 = [&](uint32_t value) {
        for (int i = 0; i < 4; ++i) message += char((value >> (8 * i)) & 0xFF);
    };
    put32(2);
    put32(0);  // target name: length, capacity
    put32(48); // its offset
    put32(0x00000201);
    message += std::string("\x01\x23\x45\x67\x89\xab\xcd\xef", 8);
    message += std::string(8, '\0');
    return message;
}

inline std::string Utf16(const std::string& ascii)
{
    std::string wide;
    for (char c : ascii) wide += std::string{c, '\0'};
    return wide;
}

