/*
 * Passwords go to the desktop keyring when it answers and to a text file otherwise, and a lookup
 * asks in the same order. The public methods take one process-wide lock and then call the file
 * helpers, which expect it held. A change to the file reads it whole, edits the parsed lines in
 * memory and writes them all back, so two unlocked writers could drop each other's lines. A file
 * in the older enciphered form is converted along the way once each of its passwords can be
 * deciphered. Buffers that held passwords are wiped after use.
 */
#include "mail_protocols/MailSecretStore.h"

#include <libsecret/secret.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <vector>

#include "datafiles/RemoteTransferSite.h"
#include "foundation/AppUtil.h"
#include "mail_protocols/MailAccount.h"
#include "platform/AsciiText.h"
#include "platform/File.h"
#include "platform/SafeFile.h"

// One line of the store file, taken apart. Kind holds the text from KindName, not the enum, so a
// line with an unknown kind survives a rewrite.
struct CMailPasswordStore::StoreLine {
    std::string account;
    std::string kind;
    std::string password; // plain in memory; wiped by the code that read it
};

using StoreLine = CMailPasswordStore::StoreLine;

namespace {

// The attribute names here must match those passed to the libsecret calls below. The schema name
// takes part in the matching too, so changing it would leave existing entries unfound. The null
// entry ends the list.
const SecretSchema kMailPasswordSchema = {
    "org.korvane.MailAccount",
    SECRET_SCHEMA_NONE,
    {{"folder", SECRET_SCHEMA_ATTRIBUTE_STRING},
     {"account", SECRET_SCHEMA_ATTRIBUTE_STRING},
     {"kind", SECRET_SCHEMA_ATTRIBUTE_STRING},
     {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING}},
    0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};

// The file keeps the passwords as they are (escaped): a key built into the program would hide
// them from nobody. Files of the first form hold them enciphered under the store's key.
constexpr const char* kStoreFileHeader = "KVPW2";
constexpr const char* kEncipheredStoreFileHeader = "KVPW1";
// 1 << 20 is 1,048,576 bytes, the size limit handed to each read of the file.
constexpr std::size_t kMaxStoreFile = 1 << 20;

// One process-wide lock: the file is rewritten whole, and libsecret's default service is shared.
std::mutex& StoreLock()
{
    // Created on first use, so it is ready even for a caller that runs during static
    // initialisation. It is not recursive: a method holding it must not call another that takes
    // it.
    static std::mutex lock;
    return lock;
}

// These words are stored in keyring attributes and in file lines, so a changed word would no
// longer match what is already kept.
const char* KindName(EMailPasswordKind kind)
{
    switch (kind) {
    case EMailPasswordKind::Incoming: return "incoming";
    case EMailPasswordKind::Outgoing: return "outgoing";
    case EMailPasswordKind::News: return "news";
    }
    // Reached only by a value outside the enum.
    return "outgoing";
}

// Mail and news accounts are named apart: each forgets only its own kinds.
bool IsOfFamily(const std::string& kind, bool news) { return (kind == KindName(EMailPasswordKind::News)) == news; }

// A password on one line of the file: "%", tab, CR and LF as "%" and two hex digits.
std::string EscapePassword(const std::string& password)
{
    static const char kHex[] = "0123456789ABCDEF";
    std::string text;
    for (char c : password) {
        // Tab and line ends are the file's separators, and "%" must be escaped as well, or a
        // password containing "%41" would come back as "A". Example: "a%b", tab, "c" becomes
        // "a%25b%09c".
        if (c == '%' || c == '\t' || c == '\r' || c == '\n') {
            text += '%';
            text += kHex[static_cast<unsigned char>(c) >> 4];
            text += kHex[static_cast<unsigned char>(c) & 15];
        } else {
            text += c;
        }
    }
    return text;
}

// Lines "account TAB kind TAB password"; the account is what lies before the last two tabs. A
// file of the first form (header "KVPW1" or none) holds enciphered passwords: enciphered is set.
std::vector<StoreLine> ParseStoreFile(const std::string& text, const std::string& key, bool& enciphered,
                                      bool& undecipherable)
{
    undecipherable = false;
    std::vector<StoreLine> lines;
    bool first = true;
    // Stays true for an empty text, which is why callers also check that there are lines before
    // they convert a file.
    enciphered = true;
    CTextLines textLines(text);
    for (std::string line; textLines.Next(line);) {
        if (first) {
            first = false;
            // A first line that is neither header is not skipped: it is parsed below as an entry
            // with an enciphered password.
            enciphered = line != kStoreFileHeader;
            if (line == kStoreFileHeader || line == kEncipheredStoreFileHeader) {
                WipeSecret(line);
                continue;
            }
        }
        // Splitting from the right lets an account name contain tabs. With "a TAB b TAB incoming
        // TAB pw" the last tab is at 12 and the kind tab at 3, so the account is the first 3
        // characters and the kind the 12 - 3 - 1 = 8 characters of "incoming".
        const std::size_t lastTab = line.rfind('\t');
        // A tab at position 0 leaves no room for a kind tab, and lastTab - 1 below would then wrap
        // round to npos and search the whole line again.
        if (lastTab == std::string::npos || lastTab == 0) continue;
        const std::size_t kindTab = line.rfind('\t', lastTab - 1);
        if (kindTab == std::string::npos) continue;
        const std::string stored = line.substr(lastTab + 1);
        std::string password = enciphered ? DecryptStoredPassword(stored, key.c_str()) : PercentDecoded(stored);
        // Under another key it stays unreadable; the file then keeps its form until it changes.
        if (enciphered && password.empty() && !stored.empty()) undecipherable = true;
        lines.push_back({line.substr(0, kindTab), line.substr(kindTab + 1, lastTab - kindTab - 1), std::move(password)});
        WipeSecret(line);
    }
    return lines;
}

// Wipes the passwords only. Callers run it last, after the lines have been written or copied from.
void WipeLines(std::vector<StoreLine>& lines)
{
    for (StoreLine& line : lines) WipeSecret(line.password);
}

// Without a session bus GLib would launch one of its own (dbus-launch): a keyring there would
// answer nobody else, so no bus means no keyring.
bool HasSessionBus()
{
    // The address variable decides first. Without it, a socket named "bus" in the runtime
    // directory counts, for example /run/user/1000/bus.
    const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    if (address && *address) return true;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    return runtime && *runtime && ::access((std::string(runtime) + "/bus").c_str(), F_OK) == 0;
}

// Makes a real connection instead of trusting the bus alone. Each failure is traced and only means
// that the file is used.
bool KeyringAnswers()
{
    if (!HasSessionBus()) {
        TraceOut("Desktop keyring not available: no session bus\n");
        return false;
    }
    GError* error = nullptr;
    SecretService* service = secret_service_get_sync(SECRET_SERVICE_OPEN_SESSION, nullptr, &error);
    if (!service) {
        TraceOut("Desktop keyring not available: %s\n", error ? error->message : "no service");
        if (error) g_error_free(error);
        return false;
    }
    // A proxy can be created although no process owns the service's name, so getting one does not
    // prove that a keyring runs. The owner's name does.
    gchar* owner = g_dbus_proxy_get_name_owner(G_DBUS_PROXY(service));
    const bool answers = owner != nullptr;
    g_free(owner);
    g_object_unref(service);
    if (!answers) TraceOut("Desktop keyring not available: no owner of the service\n");
    return answers;
}

// An entry with the same folder, account and kind is replaced, since libsecret matches by
// attributes. The label is only what keyring tools display. The final nullptr ends the attribute
// list.
bool StoreInKeyring(const std::string& folder, const std::string& account, EMailPasswordKind kind,
                    const std::string& password)
{
    GError* error = nullptr;
    const std::string label = kind == EMailPasswordKind::News ? "Korvane news account " + account
                                                              : "Korvane mail account " + account + " (" + KindName(kind) + ")";
    const gboolean stored = secret_password_store_sync(&kMailPasswordSchema, SECRET_COLLECTION_DEFAULT, label.c_str(),
                                                       password.c_str(), nullptr, &error, "folder", folder.c_str(),
                                                       "account", account.c_str(), "kind", KindName(kind), nullptr);
    if (error) {
        TraceOut("Desktop keyring refused a password: %s\n", error->message);
        g_error_free(error);
    }
    return stored;
}

// 1 found, 0 not kept there, -1 the keyring failed.
int LookupInKeyring(const std::string& folder, const std::string& account, EMailPasswordKind kind,
                    std::string& password)
{
    // A null result means either "not found" or "failed", and only the error tells them apart, so
    // it is tested first.
    GError* error = nullptr;
    gchar* found = secret_password_lookup_nonpageable_sync(&kMailPasswordSchema, nullptr, &error, "folder",
                                                           folder.c_str(), "account", account.c_str(), "kind",
                                                           KindName(kind), nullptr);
    if (error) {
        TraceOut("Desktop keyring lookup failed: %s\n", error->message);
        g_error_free(error);
        return -1;
    }
    if (!found) return 0;
    password = found;
    // Memory from libsecret must go back through its own free function, which also clears it.
    secret_password_free(found);
    return 1;
}

// Takes the kind as text because ForgetAllBut passes on what it read from the keyring. Failure is
// not reported to the caller.
void ClearInKeyring(const std::string& folder, const std::string& account, const char* kind)
{
    GError* error = nullptr;
    secret_password_clear_sync(&kMailPasswordSchema, nullptr, &error, "folder", folder.c_str(), "account",
                               account.c_str(), "kind", kind, nullptr);
    if (error) g_error_free(error);
}

// The (account, kind) pairs the keyring keeps for the folder.
std::vector<std::pair<std::string, std::string>> KeyringEntries(const std::string& folder)
{
    std::vector<std::pair<std::string, std::string>> entries;
    GError* error = nullptr;
    // SECRET_SEARCH_ALL is needed to get more than one match. Secrets are not requested, only the
    // attributes are read. On an error the list is null and the result empty.
    GList* items = secret_password_search_sync(&kMailPasswordSchema, SECRET_SEARCH_ALL, nullptr, &error, "folder",
                                               folder.c_str(), nullptr);
    if (error) g_error_free(error);
    for (GList* at = items; at; at = at->next) {
        GHashTable* attributes = secret_retrievable_get_attributes(SECRET_RETRIEVABLE(at->data));
        const char* account = static_cast<const char*>(g_hash_table_lookup(attributes, "account"));
        const char* kind = static_cast<const char*>(g_hash_table_lookup(attributes, "kind"));
        // The two strings belong to the table, so they are copied before it is released.
        if (account && kind) entries.emplace_back(account, kind);
        g_hash_table_unref(attributes);
    }
    g_list_free_full(items, g_object_unref);
    return entries;
}

} // namespace

// m_filePath is built from m_folder, which works because m_folder is declared first in the class.
// The folder needs its final "/", as the file name is appended directly.
CMailPasswordStore::CMailPasswordStore(std::string folder, std::string key)
    : m_folder(std::move(folder)), m_filePath(m_folder + kMailPasswordFileName), m_key(key.empty() ? kBuiltInStoredPasswordKey : std::move(key))
{
}

bool CMailPasswordStore::IsKeyringAvailable()
{
    static const bool available = KeyringAnswers();
    return available;
}

bool CMailPasswordStore::Store(const std::string& account, EMailPasswordKind kind, const std::string& password)
{
    // An empty password means "forget". This comes before the lock is taken because Forget takes
    // the same lock, and locking it twice in one thread would hang.
    if (password.empty()) {
        Forget(account, kind);
        return true;
    }
    std::lock_guard<std::mutex> hold(StoreLock());
    if (IsKeyringAvailable() && StoreInKeyring(m_folder, account, kind, password)) {
        // With the password in the keyring, the file's line for it is removed so that no outdated
        // copy stays behind.
        StoreInFile(account, kind, nullptr);
        return true;
    }
    return StoreInFile(account, kind, &password);
}

bool CMailPasswordStore::Lookup(const std::string& account, EMailPasswordKind kind, std::string& password)
{
    // Cleared first, so a caller never keeps an earlier value when nothing is found.
    WipeSecret(password);
    std::lock_guard<std::mutex> hold(StoreLock());
    // Both "not kept there" and "failed" go on to the file, which may hold passwords stored while
    // no keyring answered.
    if (IsKeyringAvailable() && LookupInKeyring(m_folder, account, kind, password) == 1) return true;
    return LookupInFile(account, kind, password);
}

void CMailPasswordStore::Forget(const std::string& account, EMailPasswordKind kind)
{
    std::lock_guard<std::mutex> hold(StoreLock());
    // The password may lie in either place, so both are cleared.
    if (IsKeyringAvailable()) ClearInKeyring(m_folder, account, KindName(kind));
    StoreInFile(account, kind, nullptr);
}

// Example: with news false and accounts {"a"}, the incoming password of "a" stays, the outgoing
// one of "b" goes, and the news password of "b" stays because it is of the other family.
void CMailPasswordStore::ForgetAllBut(const std::set<std::string>& accounts, bool news)
{
    std::lock_guard<std::mutex> hold(StoreLock());
    if (IsKeyringAvailable()) {
        for (const auto& [account, kind] : KeyringEntries(m_folder))
            if (IsOfFamily(kind, news) && !accounts.count(account)) ClearInKeyring(m_folder, account, kind.c_str());
    }
    std::string text;
    if (ReadRegularFile(m_filePath, text, kMaxStoreFile, false) != 0) return;
    bool enciphered = false, undecipherable = false;
    std::vector<StoreLine> lines = ParseStoreFile(text, m_key, enciphered, undecipherable);
    WipeSecret(text);
    const std::size_t before = lines.size();
    std::erase_if(lines, [&](StoreLine& line) {
        if (!IsOfFamily(line.kind, news) || accounts.count(line.account)) return false;
        // Wiped before the erase, which would release the string without clearing it.
        WipeSecret(line.password);
        return true;
    });
    // Written when a line went, or to convert an enciphered file that could be read in full. If no
    // line is left, the file is removed.
    if (lines.size() != before || (enciphered && !undecipherable && !lines.empty())) WriteStoreLines(lines);
    WipeLines(lines);
}

// password null: the account's line of that kind leaves the file. The file is rewritten only
// when it changes, and removed when no line is left.
bool CMailPasswordStore::StoreInFile(const std::string& account, EMailPasswordKind kind, const std::string* password)
{
    // A line break in the name would split the entry into two lines of the file.
    if (account.find_first_of("\r\n") != std::string::npos) return false;
    std::string text;
    const int readError = ReadRegularFile(m_filePath, text, kMaxStoreFile, false);
    // A missing file counts as an empty store. Any other error stops here, since going on would
    // replace a file whose contents are unknown.
    if (readError != 0 && readError != ENOENT) {
        TraceOut("Password store %s not readable (%d)\n", m_filePath.c_str(), readError);
        return false;
    }
    bool enciphered = false, undecipherable = false;
    std::vector<StoreLine> lines = ParseStoreFile(text, m_key, enciphered, undecipherable);
    WipeSecret(text);
    // A file of the first form is rewritten in the plain form at the first change or lookup.
    bool changed = enciphered && !undecipherable && !lines.empty();
    // Removes each matching line, duplicates included, so that after the push below the account
    // has one line of this kind.
    for (auto it = lines.begin(); it != lines.end();) {
        if (it->account == account && it->kind == KindName(kind)) {
            WipeSecret(it->password);
            it = lines.erase(it);
            changed = true;
        } else {
            ++it;
        }
    }
    if (password) {
        lines.push_back({account, KindName(kind), *password});
        changed = true;
    }
    // Nothing to change counts as success, for example forgetting a password that was not in the
    // file.
    const bool written = !changed || WriteStoreLines(lines);
    WipeLines(lines);
    return written;
}

// The file whole, or no file when no line is left.
bool CMailPasswordStore::WriteStoreLines(const std::vector<StoreLine>& lines)
{
    // A file that is already gone is as good as one removed now.
    if (lines.empty()) return std::remove(m_filePath.c_str()) == 0 || errno == ENOENT;
    std::string contents = std::string(kStoreFileHeader) + "\n";
    for (const StoreLine& line : lines) {
        // Only the password is escaped. That keeps tabs out of it, so the last two tabs of a line
        // are always the separators that ParseStoreFile looks for.
        std::string escaped = EscapePassword(line.password);
        contents += line.account + '\t' + line.kind + '\t' + escaped + '\n';
        WipeSecret(escaped);
    }
    const bool written = WritePrivateFile(m_filePath, contents);
    WipeSecret(contents);
    return written;
}

// May write as well as read, so it needs the lock just as StoreInFile does.
bool CMailPasswordStore::LookupInFile(const std::string& account, EMailPasswordKind kind, std::string& password)
{
    std::string text;
    if (ReadRegularFile(m_filePath, text, kMaxStoreFile, false) != 0) return false;
    bool enciphered = false, undecipherable = false;
    std::vector<StoreLine> lines = ParseStoreFile(text, m_key, enciphered, undecipherable);
    WipeSecret(text);
    bool found = false;
    for (const StoreLine& line : lines) {
        if (line.account == account && line.kind == KindName(kind)) {
            WipeSecret(password);
            password = line.password;
            // The loop runs on, so the last matching line wins. An empty password, such as one
            // that could not be deciphered, counts as not found.
            found = !password.empty();
        }
    }
    // The enciphered form pretends a protection it does not give: it goes now.
    if (enciphered && !undecipherable && !lines.empty()) WriteStoreLines(lines);
    WipeLines(lines);
    return found;
}

std::string CMailPasswordStore::RememberedPasswordNote()
{
    // An empty note tells the dialogs that there is nothing to warn about.
    if (IsKeyringAvailable()) return {};
    return std::string("No desktop keyring answers: a remembered password is kept in the file ") +
           kMailPasswordFileName + " of the settings folder, readable only by you, but not encrypted.";
}
