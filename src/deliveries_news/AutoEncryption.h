#pragma once
// The automatic-encryption settings a delivery keeps for its correspondent, and their record.

#include <cstdint>
#include <string>
#include <vector>

class CArchive;

class CAutoEncryptionSettings
{
public:
    enum Kind { KindPassword = 0, KindPgp = 1, KindNone = 2, KindSmime = 3 };

    ~CAutoEncryptionSettings();

    void CopyFrom(const CAutoEncryptionSettings& other);
    // The PGP passphrases are written empty (the agent keeps them) and dropped when read; the
    // password of kind 0 is written only into a saved data file, never into copies of items.
    void Serialize(CArchive& ar);
    int32_t GetArchiveSize() const;
    int32_t GetMemorySize(bool countSelf) const;
    bool operator==(const CAutoEncryptionSettings& other) const;

    int32_t m_kind = KindNone;
    std::string m_password;
    std::string m_decryptPassphrase;
    std::string m_signingKey;
    std::string m_signingPassphrase;
    std::vector<std::string> m_recipientKeys;
    int32_t m_sign = 0;
};

// Whether passwords go into the record being written: only while a data file is saved, not
// while items are copied to the clipboard or archived to be sent or exported.
bool WritesStoredPasswords();
