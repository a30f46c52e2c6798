#pragma once
// The note side of Encrypt and Decrypt. The cipher and its dialogs live above the document model
// and install themselves at start-up; without them a note can be neither encrypted nor decrypted.
// While a note is shown decrypted it keeps the password that opened it, and every record written
// of it (saves, the journal, backups, copies) holds its text encrypted again under that password.

#include <memory>
#include <string>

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

class INoteCipher
{
public:
    virtual ~INoteCipher() = default;
    // The text replaced by its armoured form, after asking for the password; false when nothing
    // changed.
    virtual bool Encrypt(CDocData& /*note*/) { return false; }
    // The same under a known password, without any question (while no question can be shown).
    virtual bool EncryptWith(CDocData& /*note*/, const std::string& /*password*/) { return false; }
    // The first armoured block deciphered in place, after asking for the password when needed;
    // the note is then shown decrypted (CDocData::SetShownDecrypted) before its clear text is in.
    virtual bool Decrypt(CDocData& /*note*/) { return false; }
    // The armoured block of text (the note's text without attachment commands, with its end
    // marker) under password, without any question; false when it cannot be made.
    virtual bool Seal(const std::string& /*text*/, const std::string& /*password*/, std::string& /*armour*/)
    {
        return false;
    }
};
INoteCipher& GetNoteCipher();
INoteCipher* SetNoteCipher(INoteCipher* cipher);

// Whether a note left while shown decrypted is encrypted again; the application asks the user.
// Without an installed question the answer is yes.
void SetReencryptionQuestion(bool (*ask)());
bool AskNoteReencryption();
