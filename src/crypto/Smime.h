#pragma once
// S/MIME: a MIME entity enveloped for its recipients' certificates, and an enveloped message
// opened with the user's own, through OpenSSL's CMS. The certificates live in a folder of the
// program's own: recipients' and CA certificates as PEM files (".pem"), the user's own
// certificates with their keys as PKCS#12 files (".p12", ".pfx"), whose passwords are asked once
// in a run. Any thread may call these; the password question goes through the host.

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "platform/HostSlot.h"

typedef struct x509_st X509;
typedef struct x509_store_st X509_STORE;

// The user's certificate folder ($XDG_DATA_HOME/korvane/certificates, else under
// ~/.local/share), made 0700; ends in '/'. Empty when it cannot be made safe.
std::string GetCertificateFolder();
// Tests: the folder to use instead; empty restores the default.
void SetCertificateFolder(const std::string& folder);

// The certificates of the folder, read when it is opened.
class CCertificateStore
{
public:
    CCertificateStore();
    ~CCertificateStore();
    CCertificateStore(const CCertificateStore&) = delete;
    CCertificateStore& operator=(const CCertificateStore&) = delete;

    // Reads the folder's PEM files; false with errno's code when the folder cannot be read.
    bool Open(const std::string& folder, long& errorCode);
    const std::string& GetFolder() const { return m_folder; }
    // The user's own certificate files, in name order.
    const std::vector<std::string>& GetOwnFiles() const { return m_ownFiles; }
    // Of the certificates for exactly this address (the subject's or an alternative name's), the
    // one valid now, allowed to encipher keys and verified up to a trusted CA (the system's or
    // the folder's) that stays valid longest; null when none is. Owned by the store.
    X509* FindForAddress(const std::string& address) const;

private:
    bool IsUsableForEncryption(X509* certificate) const;

    std::string m_folder;
    std::vector<X509*> m_certificates;
    std::vector<std::string> m_ownFiles;
    X509_STORE* m_trusted = nullptr;
};

// One certificate (owned by the store) a recipient, in order: true only when there is at least
// one recipient and every one has a certificate; the rest are null.
bool FindRecipientCertificates(const CCertificateStore& store, const std::vector<std::string>& recipients,
                               std::vector<X509*>& certificates);

// Envelopes the entity's bytes for the recipients (their addresses) with AES-256-CBC: true with
// the DER enveloped data in blob; false with blob empty and the error text saying why.
bool SmimeEncrypt(const std::vector<std::string>& recipients, const std::string& entity,
                  std::vector<unsigned char>& blob, std::string& errorText);
// The deciphered entity (up to its first zero byte) of a message for one of the user's own
// certificates; empty when it is for someone else, damaged or cannot be opened. Messages
// enciphered with RC4 are read through OpenSSL's legacy provider, loaded for the call only.
std::string SmimeDecrypt(const unsigned char* blob, std::size_t length);

// Forgets the keys of the user's certificate files opened in this run.
void ForgetCertificateKeys();

// What S/MIME asks of the user interface.
class ISmimeHost
{
public:
    virtual ~ISmimeHost() = default;
    // MAY: the password of the user's certificate file at path, true for OK; by default
    // cancelled (false), so only a file without a password opens.
    virtual bool AskCertificatePassword(const std::string& /*path*/, std::string& /*password*/) { return false; }
    // MAY: a wrong password was given for path; by default nothing is shown.
    virtual void ShowWrongCertificatePassword(const std::string& /*path*/) {}
};

CHostSlot<ISmimeHost>& SmimeHost();
