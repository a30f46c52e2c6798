// Remembered passwords of the mail accounts: the desktop keyring (the Secret Service, through
// libsecret) when one answers, else the program's own store, the file "MailPasswords.dat" of the
// settings folder (mode 0600), which holds them as they are: the dialogs say so. An older file
// that kept them enciphered under the store's key is read and rewritten in that form. Keyring
// entries name the settings folder too, so that two data folders keep their accounts apart.
#pragma once

#include <set>
#include <string>
#include <vector>

// The built-in key of stored passwords (seven decimal digits): the default of the store's key
// setting, under which older settings files and store files keep their passwords.
constexpr const char* kBuiltInStoredPasswordKey = "5308271";
constexpr const char* kMailPasswordFileName = "MailPasswords.dat";

// The two passwords of one mail account, and the logon password of a news account.
enum class EMailPasswordKind { Incoming, Outgoing, News };

class CMailPasswordStore {
public:
    // folder: the settings folder, ending in "/"; key: the key of the file store (empty: the
    // built-in one).
    CMailPasswordStore(std::string folder, std::string key);

    // Keeps the password of the account; false when neither the keyring nor the file took it.
    bool Store(const std::string& account, EMailPasswordKind kind, const std::string& password);
    // The remembered password; false when none is kept (password is then empty).
    bool Lookup(const std::string& account, EMailPasswordKind kind, std::string& password);
    // Forgets the password in the keyring and in the file.
    void Forget(const std::string& account, EMailPasswordKind kind);
    // Forgets the mail passwords (news: the news passwords) of every account of this folder but
    // these.
    void ForgetAllBut(const std::set<std::string>& accounts, bool news = false);

    // Whether the desktop keyring answers in this process (asked once; the first call decides).
    static bool IsKeyringAvailable();
    // What the password dialogs say about a remembered password: empty with a keyring, else that
    // the file keeps it unencrypted.
    static std::string RememberedPasswordNote();

    const std::string& GetFilePath() const { return m_filePath; }

    struct StoreLine;

private:
    bool WriteStoreLines(const std::vector<StoreLine>& lines);
    bool StoreInFile(const std::string& account, EMailPasswordKind kind, const std::string* password);
    bool LookupInFile(const std::string& account, EMailPasswordKind kind, std::string& password);

    std::string m_folder;
    std::string m_filePath;
    std::string m_key;
};

