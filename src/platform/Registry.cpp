/*
 * Keeps keys and values in one text file that every operation parses afresh, with no cache between
 * calls. A change goes through Modify, which takes the mutex, then the lock file, parses the text
 * into Contents, lets a callback edit it and writes the formatted result back, over the same file
 * or through CSafeFile. Lookups take the same two locks in the same order, the second one shared.
 * Parse and Format must agree on the syntax, or values would change or vanish at the next write.
 * The two shared stores are built on first use, the volatile one's path derived from the other's.
 */
#include "platform/Registry.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "platform/SafeFile.h"
#include "platform/AsciiText.h"

namespace {

// A store file larger than this is damaged; it is read no further.
constexpr std::size_t kMaxStoreBytes = 16u << 20;
// The most empty lines a store rewritten in place leaves behind its text.
constexpr std::size_t kKeptPadding = 256;

bool SameName(const std::string& a, const std::string& b) { return LowerAscii(a) == LowerAscii(b); }

// A key path is written bare between brackets, so it may hold no line break nor bracket.
bool IsValidKey(const std::string& key)
{
    if (key.empty()) return false;
    // The cast matters where char is signed: a UTF-8 byte such as 0xC3 would be negative, compare
    // below 0x20 and be refused.
    for (char c : key)
        if (static_cast<unsigned char>(c) < 0x20 || c == ']' || c == '[') return false;
    return true;
}

const char kHex[] = "0123456789abcdef";

// Keeps an entry on one line whatever its text holds: a quote or backslash gets a backslash before
// it, and a control byte becomes \x with two hex digits, so a line feed is written \x0a. Bytes
// from 0x80 up pass unchanged, which leaves UTF-8 readable.
std::string Quote(const std::string& text)
{
    std::string out = "\"";
    for (char c : text) {
        auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (byte < 0x20 || byte == 0x7f) {
            out += "\\x";
            out += kHex[byte >> 4];
            out += kHex[byte & 15];
        } else {
            out += c;
        }
    }
    return out + '"';
}

// Reads a quoted text at pos; answers false for a damaged one.
bool Unquote(const std::string& line, std::size_t& pos, std::string& out)
{
    if (pos >= line.size() || line[pos] != '"') return false;
    // On success pos ends just past the closing quote, where Parse goes on to look for the equals
    // sign or the end of the line. On failure pos and out may be half advanced, so the caller has
    // to drop the line.
    out.clear();
    for (++pos; pos < line.size(); ++pos) {
        char c = line[pos];
        if (c == '"') {
            ++pos;
            return true;
        }
        if (c != '\\') {
            out += c;
            continue;
        }
        if (++pos >= line.size()) return false;
        // After a backslash, x takes exactly two hex digits, so \x41 gives A; another character
        // stands for itself, which covers the escaped quote and backslash.
        if (line[pos] == 'x') {
            if (pos + 2 >= line.size()) return false;
            int high = HexDigitValue(line[pos + 1]), low = HexDigitValue(line[pos + 2]);
            if (high < 0 || low < 0) return false;
            out += static_cast<char>(high << 4 | low);
            pos += 2;
        } else {
            out += line[pos];
        }
    }
    return false;
}

// Holds the store's file lock (shared by every copy of the program) for one operation.
class CStoreLock
{
public:
    CStoreLock(const std::string& storePath, bool exclusive)
    {
        // The lock sits on a companion file because a commit renames a new file over the store: a
        // lock on the store itself would stay with the replaced file, and the next opener would
        // lock a different one.
        const std::string lockPath = storePath + ".lock";
        m_fd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
        // The folders are made only when missing.
        const std::string folder = storePath.substr(0, storePath.rfind('/') + 1);
        // A lookup makes no folders; it goes on without the lock and finds no store file to read.
        // For a path without a slash, rfind gives npos, which plus one wraps to zero, so folder is
        // empty and there is nothing to make.
        if (m_fd < 0 && errno == ENOENT && exclusive && !folder.empty()) {
            MakeFolders(folder);
            m_fd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
        }
        if (m_fd < 0) return;
        // A signal can interrupt the wait for another holder, so EINTR starts it again.
        while (::flock(m_fd, exclusive ? LOCK_EX : LOCK_SH) != 0 && errno == EINTR) {}
    }
    ~CStoreLock()
    {
        // Closing the descriptor releases the lock.
        if (m_fd >= 0) ::close(m_fd);
    }
    CStoreLock(const CStoreLock&) = delete;
    CStoreLock& operator=(const CStoreLock&) = delete;
    bool Held() const { return m_fd >= 0; }

private:
    static void MakeFolders(const std::string& folder)
    {
        // Starts at 1 to step over a leading slash and makes each level from the top: "/a/b/"
        // gives "/a", then "/a/b". Results are ignored because a level may exist already; the
        // second open in the constructor shows whether the folders are there.
        for (std::size_t at = folder.find('/', 1); at != std::string::npos; at = folder.find('/', at + 1))
            ::mkdir(folder.substr(0, at).c_str(), 0700);
    }
    int m_fd = -1;
};

} // namespace

CRegValue CRegValue::Dword(std::uint32_t number)
{
    std::string bytes(4, '\0');
    // The bytes are laid out by shifting, not copied from memory, so the order does not depend on
    // the processor: 0x01020304 becomes 04 03 02 01.
    for (int i = 0; i < 4; ++i) bytes[static_cast<std::size_t>(i)] = static_cast<char>(number >> (8 * i));
    return {RegType::Dword, bytes};
}

std::uint32_t CRegValue::AsDword() const
{
    if (data.size() != 4) return 0;
    std::uint32_t number = 0;
    // Goes from the last byte to the first, undoing Dword. The cast to unsigned char keeps a byte
    // such as 0xFF from being sign-extended over the bits already gathered.
    for (int i = 3; i >= 0; --i) number = number << 8 | static_cast<unsigned char>(data[static_cast<std::size_t>(i)]);
    return number;
}

struct CRegistryStore::Contents
{
    struct Entry
    {
        std::string name;
        CRegValue value;
    };
    struct Key
    {
        std::string name;
        std::vector<Entry> entries;
    };
    std::vector<Key> keys;

    // The pointer lasts until the next key is added, since growing the vector may move the keys.
    Key* FindKey(const std::string& name)
    {
        for (Key& key : keys)
            if (SameName(key.name, name)) return &key;
        return nullptr;
    }
    Key& AddKey(const std::string& name)
    {
        // A key repeated in the file, even in other letter case, lands in the first one and keeps
        // that spelling, so names stay unique within Contents.
        if (Key* key = FindKey(name)) return *key;
        keys.push_back({name, {}});
        return keys.back();
    }

    // Damaged lines are left out; what can be read is kept.
    void Parse(const std::string& text)
    {
        // Set anew at each key line from what AddKey returns, so it does not dangle when adding a
        // key moves the others. While it is null, value lines are skipped.
        Key* current = nullptr;
        CTextLines lines(text);
        for (std::string line; lines.Next(line);) {
            if (!line.empty() && line.front() == '[') {
                // A damaged key line: its values belong to no key.
                std::string name = line.size() >= 2 && line.back() == ']' ? line.substr(1, line.size() - 2) : "";
                current = IsValidKey(name) ? &AddKey(name) : nullptr;
                continue;
            }
            std::size_t pos = 0;
            std::string name;
            // Blank lines fail here too, as they hold no opening quote; that is what makes the
            // separators of Format and the padding of Rewrite harmless.
            if (!current || !Unquote(line, pos, name) || pos >= line.size() || line[pos] != '=') continue;
            ++pos;
            CRegValue value;
            if (line.compare(pos, 6, "dword:") == 0) {
                std::string digits = line.substr(pos + 6);
                // strtoul alone would accept a sign, leading blanks or fewer digits, so the form
                // is checked first. Eight hex digits fit 32 bits exactly, so the conversion cannot
                // overflow.
                if (digits.size() != 8 || digits.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos) continue;
                value = CRegValue::Dword(static_cast<std::uint32_t>(std::strtoul(digits.c_str(), nullptr, 16)));
            } else if (line.compare(pos, 4, "hex:") == 0) {
                std::string bytes;
                bool damaged = false;
                // Each byte takes three characters, two digits and a comma, the last one needing
                // no comma: "hex:0a,ff" is read at offsets 4 and 7. Nothing after the colon is a
                // valid empty value.
                for (std::size_t p = pos + 4; p < line.size(); p += 3) {
                    int high = HexDigitValue(line[p]), low = p + 1 < line.size() ? HexDigitValue(line[p + 1]) : -1;
                    if (high < 0 || low < 0 || (p + 2 < line.size() && line[p + 2] != ',')) {
                        damaged = true;
                        break;
                    }
                    bytes += static_cast<char>(high << 4 | low);
                }
                if (damaged) continue;
                value = CRegValue::Bytes(bytes);
            } else {
                std::string textValue;
                // The closing quote must end the line; text after it makes the whole entry
                // damaged.
                if (!Unquote(line, pos, textValue) || pos != line.size()) continue;
                value = CRegValue::Text(textValue);
            }
            // For a name that occurs twice in one key, the later value wins and the first spelling
            // of the name stays.
            Entry* existing = nullptr;
            for (Entry& entry : current->entries)
                if (SameName(entry.name, name)) existing = &entry;
            if (existing)
                existing->value = value;
            else
                current->entries.push_back({name, value});
        }
    }

    std::string Format() const
    {
        std::string out;
        for (const Key& key : keys) {
            out += '[' + key.name + "]\n";
            for (const Entry& entry : key.entries) {
                out += Quote(entry.name) + '=';
                const std::string& data = entry.value.data;
                switch (entry.value.type) {
                case RegType::Dword: {
                    char digits[16];
                    // The prefix, eight digits and the terminator take 15 of the 16 characters. A
                    // value whose data is not 4 bytes long comes out as 00000000, because AsDword
                    // answers 0 for it.
                    std::snprintf(digits, sizeof digits, "dword:%08x", entry.value.AsDword());
                    out += digits;
                    break;
                }
                case RegType::Binary:
                    out += "hex:";
                    for (std::size_t i = 0; i < data.size(); ++i) {
                        auto byte = static_cast<unsigned char>(data[i]);
                        if (i) out += ',';
                        out += kHex[byte >> 4];
                        out += kHex[byte & 15];
                    }
                    break;
                case RegType::String:
                    out += Quote(data);
                    break;
                }
                out += '\n';
            }
            out += '\n';
        }
        return out;
    }
};

namespace {

// The file's text; false when it exists but cannot be read.
bool ReadStoreFile(const std::string& path, std::string& text)
{
    // A missing file counts as an empty store, so that the first change can create it.
    int error = ReadWholeFile(path, text, kMaxStoreBytes);
    return error == 0 || error == ENOENT;
}

// A plain file at the store's path (not a link to one), opened for reading and writing so that
// one descriptor reads the text and writes the new one over it. Not open for anything else.
class CInPlaceFile
{
public:
    explicit CInPlaceFile(const std::string& path)
    {
        m_fd = ::open(path.c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC);
        struct stat st {};
        // The check is made on the open descriptor, not on the path, so it concerns the very file
        // that will be read and written. If it fails, the file is closed and Modify turns to the
        // safe writer.
        if (m_fd >= 0 && ::fstat(m_fd, &st) == 0 && S_ISREG(st.st_mode)) {
            m_length = static_cast<std::size_t>(st.st_size);
            return;
        }
        Close();
    }
    ~CInPlaceFile() { Close(); }
    CInPlaceFile(const CInPlaceFile&) = delete;
    CInPlaceFile& operator=(const CInPlaceFile&) = delete;

    bool IsOpen() const { return m_fd >= 0; }
    // The text, up to the length the file had when opened; false when it cannot be read.
    bool Read(std::string& text) const
    {
        text.resize(std::min(m_length, kMaxStoreBytes));
        std::size_t got = 0;
        while (got < text.size()) {
            // pread and pwrite carry their own offsets, so Rewrite starts at the beginning of the
            // file wherever reading stopped.
            const ssize_t n = ::pread(m_fd, text.data() + got, text.size() - got, static_cast<off_t>(got));
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) return false;
            // The file has become shorter than it was when opened; the text is cut to what was
            // read.
            if (n == 0) break;
            got += static_cast<std::size_t>(n);
        }
        text.resize(got);
        return true;
    }
    // The new text over the old, padded with empty lines to the old length so that a program
    // ended between the write and the truncation leaves a file that reads the same. Empty lines
    // read as nothing: a text shorter by a little keeps them, which spares a truncation a write
    // to a value that changes length back and forth.
    bool Rewrite(const std::string& text) const
    {
        // With an old length of 1000, a text of 900 is padded to 1000 and stays so, since 900 +
        // 256 reaches 1000; a text of 700 is padded too, then the file is cut to 700. The old
        // length includes padding left earlier, so it does not pile up beyond the limit.
        std::string padded = text;
        if (padded.size() < m_length) padded.append(m_length - padded.size(), '\n');
        for (std::size_t at = 0; at < padded.size();) {
            const ssize_t wrote = ::pwrite(m_fd, padded.data() + at, padded.size() - at, static_cast<off_t>(at));
            if (wrote < 0 && errno == EINTR) continue;
            if (wrote <= 0) return false;
            at += static_cast<std::size_t>(wrote);
        }
        // A text at least as long as the old one is the whole file once written.
        return text.size() + kKeptPadding >= m_length || ::ftruncate(m_fd, static_cast<off_t>(text.size())) == 0;
    }

private:
    void Close()
    {
        if (m_fd >= 0) ::close(m_fd);
        m_fd = -1;
    }
    int m_fd = -1;
    std::size_t m_length = 0;
};

} // namespace

CRegistryStore::CRegistryStore(std::string path) : m_path(std::move(path)) {}

std::string CRegistryStore::GetPath() const
{
    std::lock_guard lock(m_mutex);
    return m_path;
}

void CRegistryStore::SetPath(std::string path)
{
    std::lock_guard lock(m_mutex);
    m_path = std::move(path);
}

// The whole cycle of read, change and write runs under both locks, so no other writer's change can
// fall between the read and the write. The callback returns whether it changed anything and must
// not call a locking method of this store, as the mutex is not recursive.
template <class Change>
bool CRegistryStore::Modify(Change change, bool durable)
{
    std::lock_guard lock(m_mutex);
    CStoreLock fileLock(m_path, true);
    if (!fileLock.Held()) return false;
    // Without a plain file to rewrite in place (missing, a link or something else) the text is
    // read as any store's and the safe writer makes the file.
    std::optional<CInPlaceFile> inPlace;
    if (m_inPlace) inPlace.emplace(m_path);
    const bool rewritable = inPlace && inPlace->IsOpen();
    std::string text;
    // A store that exists but cannot be read ends the operation here; going on with empty contents
    // would overwrite all its values.
    if (!(rewritable ? inPlace->Read(text) : ReadStoreFile(m_path, text))) return false;
    Contents contents;
    contents.Parse(text);
    // Nothing to write counts as success, so true does not tell the caller that something changed.
    if (!change(contents)) return true;
    std::string out = contents.Format();
    // When rewriting in place fails, perhaps halfway, the complete text is still in memory and the
    // safe writer below replaces the file with it.
    if (rewritable && inPlace->Rewrite(out)) return true;
    CSafeFile file(m_path);
    // Set explicitly so that the store is private to the user from its first write, and a wider
    // mode on an existing file is not carried over.
    file.SetMode(0600);
    file.SetDurable(durable);
    try {
        if (!file.Create()) return false;
        file.File().Write(out.data(), static_cast<UINT>(out.size()));
        return file.Commit();
    } catch (const CFileException&) {
        return false;
    }
}

bool CRegistryStore::CreateKey(const std::string& key)
{
    if (!IsValidKey(key)) return false;
    // A key that exists already is left alone and the call still succeeds.
    return Modify([&](Contents& contents) {
        if (contents.FindKey(key)) return false;
        contents.AddKey(key);
        return true;
    });
}

bool CRegistryStore::KeyExists(const std::string& key) const
{
    std::lock_guard lock(m_mutex);
    CStoreLock fileLock(m_path, false);
    std::string text;
    if (!ReadStoreFile(m_path, text)) return false;
    Contents contents;
    contents.Parse(text);
    return contents.FindKey(key) != nullptr;
}

bool CRegistryStore::SetValue(const std::string& key, const std::string& name, const CRegValue& value, bool durable)
{
    return SetValues(key, {{name, value}}, durable);
}

bool CRegistryStore::SetValues(const std::string& key, const std::vector<std::pair<std::string, CRegValue>>& values,
                               bool durable)
{
    if (!IsValidKey(key)) return false;
    // Type and data must both match: a Dword and a Binary holding the same four bytes count as
    // different. A missing key or name counts as changed.
    auto unchanged = [](const Contents::Key* found, const std::string& name, const CRegValue& value) {
        if (found)
            for (const Contents::Entry& entry : found->entries)
                if (SameName(entry.name, name)) return entry.value.type == value.type && entry.value.data == value.data;
        return false;
    };
    return Modify(
        [&](Contents& contents) {
            bool changed = false;
            for (const auto& pair : values) {
                const std::string& name = pair.first;
                const CRegValue& value = pair.second;
                // The key is looked up again for each pair, as an earlier pair may just have added
                // it. For a name listed twice, the later value therefore wins. The key is made
                // only once a pair differs, so an empty list creates nothing.
                if (unchanged(contents.FindKey(key), name, value)) continue;
                changed = true;
                Contents::Key& k = contents.AddKey(key);
                auto entry = std::find_if(k.entries.begin(), k.entries.end(),
                                          [&](const Contents::Entry& e) { return SameName(e.name, name); });
                if (entry != k.entries.end())
                    entry->value = value;
                else
                    k.entries.push_back({name, value});
            }
            return changed;
        },
        durable);
}

std::optional<CRegValue> CRegistryStore::GetValue(const std::string& key, const std::string& name) const
{
    std::lock_guard lock(m_mutex);
    CStoreLock fileLock(m_path, false);
    std::string text;
    if (!ReadStoreFile(m_path, text)) return std::nullopt;
    Contents contents;
    contents.Parse(text);
    if (Contents::Key* k = contents.FindKey(key))
        for (const Contents::Entry& entry : k->entries)
            if (SameName(entry.name, name)) return entry.value;
    return std::nullopt;
}

bool CRegistryStore::DeleteValue(const std::string& key, const std::string& name)
{
    // Modify also answers true when there was nothing to delete, so the callback records
    // separately whether it found the value.
    bool found = false;
    bool written = Modify([&](Contents& contents) {
        Contents::Key* k = contents.FindKey(key);
        if (!k) return false;
        for (auto it = k->entries.begin(); it != k->entries.end(); ++it) {
            if (SameName(it->name, name)) {
                // Erasing invalidates the iterator, so the loop is left at once; names are unique
                // within a key, so there is no second match. The key stays even when this was its
                // last value.
                k->entries.erase(it);
                found = true;
                return true;
            }
        }
        return false;
    });
    return written && found;
}

// Takes the first source that is usable: a relative XDG_CONFIG_HOME is passed over, as is an empty
// HOME, then the user database is asked, and the current folder is the last resort.
std::string GetUserConfigFolder()
{
    std::string folder;
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && xdg[0] == '/')
        folder = xdg;
    else if (const char* home = std::getenv("HOME"); home && *home)
        folder = std::string(home) + "/.config";
    else if (const passwd* entry = ::getpwuid(::getuid()); entry && entry->pw_dir && *entry->pw_dir)
        folder = std::string(entry->pw_dir) + "/.config";
    else
        folder = ".";
    // Each branch above leaves at least one character, so back() is valid; a value that already
    // ends in a slash gets no second one.
    if (folder.back() != '/') folder += '/';
    return folder;
}

namespace {
std::string DefaultStorePath() { return GetUserConfigFolder() + "korvane/registry"; }
} // namespace

CRegistryStore& GetRegistryStore()
{
    static CRegistryStore store(DefaultStorePath());
    return store;
}

CRegistryStore& GetVolatileRegistryStore()
{
    static CRegistryStore store(GetRegistryStore().GetPath() + ".volatile");
    // Being the initializer of a static, the call runs once, before any caller receives the store;
    // the flag is not guarded by the store's mutex.
    static const bool inPlace = (store.SetRewrittenInPlace(true), true);
    (void)inPlace;
    return store;
}

void SetRegistryStorePath(const std::string& path)
{
    // The main store comes first, because the volatile path is built from the path it then holds.
    GetRegistryStore().SetPath(path.empty() ? DefaultStorePath() : path);
    GetVolatileRegistryStore().SetPath(GetRegistryStore().GetPath() + ".volatile");
}
