#include "app/AppRegistry.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "app/App.h"
#include "foundation/AppUtil.h"
#include "platform/CodePage.h"
#include "platform/File.h"
#include "platform/Registry.h"
#include "platform/SafeFile.h"

bool WriteRegString(const std::string& key, const std::string& name, const std::string& text, bool durable)
{
    return GetRegistryStore().SetValue(key, name, CRegValue::Text(text), durable);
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

void WriteStringWhenDiffers(IAppRegistry& key, const char* name, const std::string& text)
{
    if (key.ReadString(name, "") != text) key.WriteString(name, text);
}

void WriteDwordUnless(IAppRegistry& key, const char* name, std::uint32_t wanted)
{
    if (key.ReadDword(name, 0) != wanted) key.WriteDword(name, wanted);
}

void WriteCompanionStrings(IAppRegistry& key, const CRegistryStartValues& values)
{
    WriteStringWhenDiffers(key, "ExeFileName", values.exeFileName);
    WriteStringWhenDiffers(key, "SyncLogFileName", values.syncLogFileName);
    WriteStringWhenDiffers(key, "LastOpenedKvbFileName", values.lastOpenedKvbFileName);
}

// One argument of a desktop entry's command: quoted, the characters that stay special inside
// the quotes escaped with a backslash, "%" doubled (field codes); then every backslash doubled
// again, since the value's own escapes are read before the quoting.
std::string ExecArgument(const std::string& text)
{
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '`' || c == '$') out += "\\\\";
        else if (c == '\\') out += "\\\\\\";
        else if (c == '%') out += '%';
        out += c;
    }
    return out + '"';
}

// Whether the text can stand in an entry's command line: UTF-8 without line breaks or other
// control characters.
bool IsEntryText(const std::string& text)
{
    for (char c : text)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return false;
    return CodePageToUtf8(text, CP_UTF8) == text;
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

void WriteRegistryValues(IAppRegistry& general, IAppRegistry& companion, const CRegistryStartValues& values)
{
    WriteCompanionStrings(general, values);
    WriteDwordUnless(general, "Version", kRegProgramVersion);
    WriteDwordUnless(general, "KVPSyncType", 0);
    WriteDwordUnless(general, "PalmAddrSyncType", 1);
    WriteDwordUnless(general, "PalmDateSyncType", 1);
    WriteCompanionStrings(companion, values);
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
    if (!on) return ::unlink(path.c_str()) == 0 || errno == ENOENT;
    if (!IsEntryText(programPath) || !IsEntryText(rootFilePath)) return false;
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
    return false;
}
