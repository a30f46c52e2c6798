#include "app/AppRegistry.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "foundation/AppUtil.h"
#include "platform/File.h"
#include "platform/Registry.h"
#include "platform/SafeFile.h"

bool WriteRegString(const std::string& key, const std::string& name, const std::string& text)
{
    return GetRegistryStore().SetValue(key, name, CRegValue::Text(text));
}

std::string ReadRegString(const std::string& key, const std::string& name, const std::string& def)
{
    CRegistryStore& store = GetRegistryStore();
    store.CreateKey(key);
    std::optional<CRegValue> value = store.GetValue(key, name);
    if (!value || value->type != RegType::String || value->data.size() >= kRegStringBuffer) return def;
    return value->data;
}

bool WriteRegDword(const std::string& key, const std::string& name, std::uint32_t number)
{
    return GetRegistryStore().SetValue(key, name, CRegValue::Dword(number));
}

std::uint32_t ReadRegDword(const std::string& key, const std::string& name, std::uint32_t def)
{
    CRegistryStore& store = GetRegistryStore();
    store.CreateKey(key);
    std::optional<CRegValue> value = store.GetValue(key, name);
    if (!value || value->data.size() != 4) return def;
    return value->AsDword();
}

bool WriteRegBinary(const std::string& key, const std::string& name, const std::string& bytes)
{
    return GetRegistryStore().SetValue(key, name, CRegValue::Bytes(bytes));
}

bool ReadRegBinary(const std::string& key, const std::string& name, std::string& out)
{
    std::optional<CRegValue> value = GetRegistryStore().GetValue(key, name);
    if (!value || value->type != RegType::Binary) return false;
    out = value->data;
    return true;
}

void DeleteRegValue(const std::string& key, const std::string& name) { GetRegistryStore().DeleteValue(key, name); }

namespace {

void WriteStringWhenDiffers(const char* key, const char* name, const std::string& text)
{
    if (ReadRegString(key, name, "") != text) WriteRegString(key, name, text);
}

void WriteDwordUnless(const char* name, std::uint32_t wanted)
{
    if (ReadRegDword(kRegGeneralKey, name, 0) != wanted) WriteRegDword(kRegGeneralKey, name, wanted);
}

void WriteCompanionStrings(const char* key, const CRegistryStartValues& values)
{
    WriteStringWhenDiffers(key, "ExeFileName", values.exeFileName);
    WriteStringWhenDiffers(key, "SyncLogFileName", values.syncLogFileName);
    WriteStringWhenDiffers(key, "LastOpenedKvbFileName", values.lastOpenedKvbFileName);
}

// One argument of a desktop entry's command: quoted, with the characters the format reserves
// escaped, and "%" doubled (field codes).
std::string ExecArgument(const std::string& text)
{
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '`' || c == '$' || c == '\\') out += '\\';
        if (c == '%') out += '%';
        out += c;
    }
    return out + '"';
}

// The "Exec=" line of the entry at path, empty when there is none.
std::string ReadExecLine(const std::string& path)
{
    std::string text;
    if (ReadWholeFile(path, text, 65536) != 0) return {};
    for (std::size_t at = 0; at < text.size();) {
        std::size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        if (text.compare(at, 5, "Exec=") == 0) return text.substr(at + 5, end - at - 5);
        at = end + 1;
    }
    return {};
}

} // namespace

void WriteRegistryValues(const CRegistryStartValues& values)
{
    WriteCompanionStrings(kRegGeneralKey, values);
    WriteDwordUnless("Version", kRegProgramVersion);
    WriteDwordUnless("KVPSyncType", 0);
    WriteDwordUnless("PalmAddrSyncType", 1);
    WriteDwordUnless("PalmDateSyncType", 1);
    WriteCompanionStrings(kRegCompanionKey, values);
}

std::string GetAutostartPath() { return GetUserConfigFolder() + "autostart/korvane.desktop"; }

std::string AutostartCommand(const std::string& programPath, const std::string& rootFilePath)
{
    return ExecArgument(programPath) + ' ' + ExecArgument("/O:" + rootFilePath);
}

bool IsStartWithWindows(const std::string& programPath, const std::string& rootFilePath)
{
    return ReadExecLine(GetAutostartPath()) == AutostartCommand(programPath, rootFilePath);
}

bool SetStartWithWindows(bool on, const std::string& programPath, const std::string& rootFilePath)
{
    if (IsStartWithWindows(programPath, rootFilePath) == on) return true;
    const std::string path = GetAutostartPath();
    // A line break or control byte cannot stand in an entry's command line.
    for (const std::string* text : {&programPath, &rootFilePath})
        for (char c : *text)
            if (static_cast<unsigned char>(c) < 0x20) return false;
    if (!on) {
        if (::unlink(path.c_str()) == 0 || errno == ENOENT) return true;
        ASSERT_FAILED();
        return false;
    }
    const std::string folder = path.substr(0, path.rfind('/'));
    ::mkdir(folder.substr(0, folder.rfind('/')).c_str(), 0700);
    ::mkdir(folder.c_str(), 0700);
    const std::string entry = "[Desktop Entry]\nType=Application\nName=Korvane\nExec=" +
                              AutostartCommand(programPath, rootFilePath) +
                              "\nX-GNOME-Autostart-enabled=true\n";
    CSafeFile file(path);
    file.SetMode(0644);
    try {
        if (file.Create()) {
            file.File().Write(entry.data(), static_cast<UINT>(entry.size()));
            if (file.Commit()) return true;
        }
    } catch (const CFileException&) {
    }
    ASSERT_FAILED();
    return false;
}
