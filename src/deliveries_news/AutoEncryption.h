#pragma once
// The automatic-encryption settings a delivery keeps for its correspondent, and their record.

#include <cstdint>
#include <string>
#include <vector>

class CArchive;
class CDocData;
class IPgpAttachment;

class CAutoEncryptionSettings
{
public:
    enum Kind { KindPassword = 0, KindPgp = 1, KindNone = 2, KindSmime = 3 };

    ~CAutoEncryptionSettings();

    // Kind 2 does nothing, kind 0 is the program's password encryption, any other kind PGP (whose
    // passphrases the agent asks for). False, with the text unchanged, when nothing was done.
    bool EncryptText(std::string& text, std::string& error) const;
    bool DecryptDocument(CDocData* document) const;
    // PGP only: the encrypted or clear bytes, false when none.
    bool EncryptBuffer(const std::string& bytes, std::string& out, std::string& error) const;
    bool DecryptBuffer(const std::string& bytes, std::string& out) const;
    // The body of an HTML text, encrypted as EncryptText would (its line ends as "<BR>"), or
    // decrypted; the rest of the text stays. False, unchanged, for an empty body or a failure.
    bool EncryptHtml(std::string& html, std::string& error) const;
    bool DecryptHtml(std::string& html) const;
    // Attachments are encrypted with PGP only: the other kinds answer true and leave it.
    bool EncryptAttachment(IPgpAttachment* attachment, std::string& error) const;
    bool DecryptAttachment(IPgpAttachment* attachment) const;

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
