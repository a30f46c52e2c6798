#pragma once
// The note side of Encrypt and Decrypt. The cipher and its dialogs live above the document model
// (DocumentHost().cipher); without them a note can be neither encrypted nor decrypted.
// While a note is shown decrypted it keeps the key that opened it (a password, or for PGP the
// keys it was encrypted to), and every record written of it (saves, the journal, backups, copies)
// holds its text encrypted again under that key.

#include <memory>
#include <string>
#include <vector>

#include "document/DocumentHost.h"

class CDocData;

// A password held in memory, wiped when the last holder lets it go.
// A note deciphered by PGP keeps no secret: it is sealed again to the keys it was encrypted to.
class CNoteKey
{
public:
    explicit CNoteKey(std::string password) : m_password(std::move(password)) {}
    explicit CNoteKey(std::vector<std::string> pgpRecipients)
        : m_pgpRecipients(std::move(pgpRecipients)), m_isPgp(true)
    {
    }
    ~CNoteKey();
    CNoteKey(const CNoteKey&) = delete;
    CNoteKey& operator=(const CNoteKey&) = delete;
    const std::string& Get() const { return m_password; }
    bool IsPgp() const { return m_isPgp; }
    // Fingerprints of the keys a PGP note is sealed to.
    const std::vector<std::string>& GetPgpRecipients() const { return m_pgpRecipients; }

private:
    std::string m_password;
    std::vector<std::string> m_pgpRecipients;
    bool m_isPgp = false;
};

// The own-key check switch, on at start: while on, PGP encryption warns when none of the
// recipients' keys is the user's own. Automatic encryption of mail switches it off; the Encrypt
// command switches it on again.
void SetPgpOwnKeyCheck(bool on);
bool GetPgpOwnKeyCheck();
