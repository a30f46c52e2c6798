#pragma once
// The note side of Encrypt and Decrypt. The cipher and its dialogs live above the document model
// (DocumentHost().cipher); without them a note can be neither encrypted nor decrypted.
// While a note is shown decrypted it keeps the password that opened it, and every record written
// of it (saves, the journal, backups, copies) holds its text encrypted again under that password.

#include <memory>
#include <string>

#include "document/DocumentHost.h"

class CDocData;

// A password held in memory, wiped when the last holder lets it go.
class CNoteKey
{
public:
    explicit CNoteKey(std::string password) : m_password(std::move(password)) {}
    ~CNoteKey();
    CNoteKey(const CNoteKey&) = delete;
    CNoteKey& operator=(const CNoteKey&) = delete;
    const std::string& Get() const { return m_password; }

private:
    std::string m_password;
};
