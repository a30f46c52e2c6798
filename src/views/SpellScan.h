#pragma once
// The word scanner of the spell checker: walks note text (with its in-text commands) and
// answers the next word the speller does not accept.

#include <cstdint>
#include <functional>
#include <string>

class CSpeller;

// The longest word the scanner collects; a longer run of letters is checked in pieces.
constexpr size_t kScanWordMax = 51;

// Characters passed since the previous report; false stops the scan.
using SpellProgress = std::function<bool(int32_t)>;

// The start of the first misspelled word in text[start, end), with the engine's code and the
// word's length in the text (its commands included, a final full stop not); end or beyond
// when there is none; -1 when report stopped the scan.
int32_t FindMisspelledWord(const CSpeller& speller, const std::string& text, int32_t start, int32_t end,
                           uint32_t* code, int32_t* length, const SpellProgress* report = nullptr);

// Letters of the system code page.
bool IsCodePageLetter(unsigned char c);
bool IsCodePageUpper(unsigned char c);
bool IsCodePageLower(unsigned char c);
