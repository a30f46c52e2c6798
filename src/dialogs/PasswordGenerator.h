#pragma once
// The characters of the password generator, and one random character of them.

#include <string>

struct CPasswordOptions
{
    bool lettersOnly = false;
    bool lowerCaseOnly = false;
};

// Lower case, then upper case unless lowerCaseOnly, then digits and signs unless lettersOnly.
std::string PasswordAlphabet(const CPasswordOptions& options);
// One character of the alphabet, drawn evenly from the system's random source.
char RandomPasswordCharacter(const std::string& alphabet);
// A new password of the length from the alphabet.
std::string RandomPassword(const std::string& alphabet, std::size_t length);
