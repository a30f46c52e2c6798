#pragma once
// The application's registry values (current user) and its entry among the programs started at
// log-in. The registry is the platform's store; start at log-in is an XDG autostart entry.

#include <cstdint>
#include <string>

#include "foundation/ProductVersion.h"

// The settings key and its subkeys.
inline constexpr const char* kRegSettingsKey = "Software\\Quellmark\\Korvane\\";
inline constexpr const char* kRegGeneralKey = "Software\\Quellmark\\Korvane\\General";
// The fixed key the companion programs read; it stays this text whatever the settings key is.
inline constexpr const char* kRegCompanionKey = "Software\\Quellmark\\Korvane\\General";

// Strings read into 200 characters: a longer value reads as the default.
constexpr std::size_t kRegStringBuffer = 200;

// durable false: the value only has to outlive the program, not a power loss (no disk flushes).
bool WriteRegString(const std::string& key, const std::string& name, const std::string& text, bool durable = true);
std::string ReadRegString(const std::string& key, const std::string& name, const std::string& def);
bool WriteRegDword(const std::string& key, const std::string& name, std::uint32_t number);
std::uint32_t ReadRegDword(const std::string& key, const std::string& name, std::uint32_t def);
bool WriteRegBinary(const std::string& key, const std::string& name, const std::string& bytes);
// True only for a binary value; out then holds its bytes.
bool ReadRegBinary(const std::string& key, const std::string& name, std::string& out);
void DeleteRegValue(const std::string& key, const std::string& name);

class IAppRegistry;

// What the start-up records for companion programs.
struct CRegistryStartValues
{
    std::string exeFileName;
    std::string syncLogFileName;
    std::string lastOpenedKvbFileName;
};
// Each value written only where it differs: the strings, the version and the handheld's sync
// types in the settings key's "General", then the strings again in the companions' key.
void WriteRegistryValues(IAppRegistry& general, IAppRegistry& companion, const CRegistryStartValues& values);

// The start-at-log-in entry: "$XDG_CONFIG_HOME/autostart/korvane.desktop" whose command starts
// the program on the root data file.
std::string GetAutostartPath();
std::string AutostartCommand(const std::string& programPath, const std::string& rootFilePath);
bool IsStartWithWindows(const std::string& programPath, const std::string& rootFilePath);
// False when the entry could not be written or removed.
bool SetStartWithWindows(bool on, const std::string& programPath, const std::string& rootFilePath);
