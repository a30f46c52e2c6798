#pragma once
// The settings section "Privacy": the choices of the note password dialog and the remembered note
// password. A password is never written to the file: "Pwd" always holds the encoding of an empty
// one, and a password found there (written by an older version) is read once and then replaced.

class CSettingsIniFile;

// Reads or writes the section in the file's direction.
void ExchangePrivacySettings(CSettingsIniFile& file);

// The key that enciphers "Pwd"; it protects nothing secret.
constexpr const char* kPrivacyProtectionPassword = "Wm4Rb9z";
