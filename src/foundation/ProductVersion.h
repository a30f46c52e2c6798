#pragma once
// The program's version in each form it is written in: the text, the "Version" section of the
// settings file and the registry value.

#include <cstdint>

// A macro so that it joins other string literals.
#define KV_VERSION_TEXT "9.00.42"

inline constexpr const char* kProductVersion = KV_VERSION_TEXT;
// The program in the X-Mailer and X-Newsreader headers.
inline constexpr const char* kProductMailer = "Korvane 2007 (" KV_VERSION_TEXT ")";
inline constexpr int kSettingsVersionHigh = 900;
inline constexpr int kSettingsVersionLow = 42;
inline constexpr std::uint32_t kRegProgramVersion = 90042;
