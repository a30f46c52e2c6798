#pragma once
// The current user's registry: keys holding named values of three types, kept in one text file
// under the user's configuration folder ($XDG_CONFIG_HOME/korvane/registry). Every change reads
// the file, changes it and writes it whole under a lock shared by every running copy of the
// program, so two copies never lose each other's values. Key and value names compare without
// regard to case, as the system's registry does.

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

enum class RegType : std::uint8_t { String = 1, Binary = 3, Dword = 4 };

struct CRegValue
{
    RegType type = RegType::String;
    std::string data; // the text, the bytes, or the number as 4 bytes, least significant first

    static CRegValue Text(std::string text) { return {RegType::String, std::move(text)}; }
    static CRegValue Dword(std::uint32_t number);
    static CRegValue Bytes(std::string bytes) { return {RegType::Binary, std::move(bytes)}; }
    std::uint32_t AsDword() const; // 0 unless a 4-byte value
};

class CRegistryStore
{
public:
    explicit CRegistryStore(std::string path);

    std::string GetPath() const;
    void SetPath(std::string path);

    // False when the file cannot be read or written (nothing changes then).
    bool CreateKey(const std::string& key);
    bool KeyExists(const std::string& key) const;
    // Creates the key; an unchanged value is not written again. A value that only has to outlive
    // the program, not a power loss (durable false), is written without flushes to the disk.
    bool SetValue(const std::string& key, const std::string& name, const CRegValue& value, bool durable = true);
    // Several values of one key in one write of the file; nothing is written when none changed.
    bool SetValues(const std::string& key, const std::vector<std::pair<std::string, CRegValue>>& values,
                   bool durable = true);
    std::optional<CRegValue> GetValue(const std::string& key, const std::string& name) const;
    bool DeleteValue(const std::string& key, const std::string& name);
    // For a store of values that only have to outlive the program: each change rewrites the file
    // where it is rather than replacing it by a new one, which costs a fraction; a power loss
    // during one may lose the store's values.
    void SetRewrittenInPlace(bool on) { m_inPlace = on; }

private:
    struct Contents;
    template <class Change> bool Modify(Change change, bool durable = true);

    std::string m_path;
    mutable std::mutex m_mutex;
    bool m_inPlace = false;
};

// The user's configuration folder ($XDG_CONFIG_HOME, else ~/.config), ending in '/'.
std::string GetUserConfigFolder();

// The program's store; tests point it elsewhere (an empty path restores the default).
CRegistryStore& GetRegistryStore();
void SetRegistryStorePath(const std::string& path);
// Beside it, the store of values that only have to outlive the program (the program's path
// followed by ".volatile"), rewritten in place.
CRegistryStore& GetVolatileRegistryStore();
