// The decryption context of one received message: the automatic-encryption settings of the
// sender's Delivery, copied for the reading of the message, and the four things it decrypts.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/HostSlot.h"

struct AutoEncryptionSettings {
    enum : int { kPassword = 0, kPgp = 1, kNone = 2, kSmime = 3 };
    AutoEncryptionSettings() = default;
    AutoEncryptionSettings(const AutoEncryptionSettings&) = default;
    AutoEncryptionSettings& operator=(const AutoEncryptionSettings&) = default;
    ~AutoEncryptionSettings();

    int method = kNone;
    std::string password;  // the own method's password
    // PGP: the recipients' keys (addresses or fingerprints), and the signing choice.
    std::vector<std::string> pgpRecipients;
    bool pgpSign = false;
    std::string pgpSigner;

    // The encryption operations of composing (MailEncryption.cpp). Text: method 0 with a
    // password the program's armour, method 1 PGP; false otherwise or on failure (error may
    // say why). Data and files: PGP only; a file of another method stays and answers true.
    bool EncryptText(std::string& text, std::string& error) const;
    bool EncryptHtml(std::string& html, std::string& error) const;
    bool EncryptData(std::string& bytes, std::string& error) const;
    bool EncryptFileAttachment(std::string& bytes, std::string& fileName, std::string& error) const;
};

// The Delivery lookup of the sender (a higher folder answers it).
class IReceivedEncryptionLookup
{
public:
    virtual ~IReceivedEncryptionLookup() = default;
    // MAY: the settings of the Delivery that lists the address (case ignored; group Deliveries
    // and Deliveries with automatic encryption off skipped); by default none is known (method 2).
    virtual AutoEncryptionSettings FindAutoEncryptionOfAddress(const std::string& address)
    {
        (void)address;
        return {};
    }
};

class CDecryptionContext
{
public:
    CDecryptionContext() = default;
    explicit CDecryptionContext(AutoEncryptionSettings settings) : m_settings(std::move(settings)) {}

    int Method() const { return m_settings.method; }
    const std::string& Password() const { return m_settings.password; }

    // The armoured blocks of a text, any method but 2 (line ends may become CR); true when one
    // was decrypted, else the text stays as it came.
    bool DecryptDocumentText(std::string& text) const;
    bool DecryptHtml(std::string& html) const { return DecryptDocumentText(html); }
    // Encrypted bytes, PGP only; true with the clear bytes in place.
    bool DecryptBytes(std::string& bytes) const;
    bool DecryptFileAttachment(std::string& bytes) const { return DecryptBytes(bytes); }

private:
    AutoEncryptionSettings m_settings;
};
