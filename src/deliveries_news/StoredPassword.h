#pragma once
// Passwords kept in records and settings: DES under the program's built-in key, each byte as two
// capital letters "A" to "P".

#include <string>

std::string EncryptStoredPassword(const std::string& password);
// The password; empty when the text does not decipher, and also when what it deciphers to is
// no text (a password stored under another program's key).
std::string DecryptStoredPassword(const std::string& stored);
