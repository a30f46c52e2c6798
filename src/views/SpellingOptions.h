#pragma once
// The rules of the Spelling options page: which words a user dictionary takes, how a
// replacement is written into it, how a dictionary is named in the page's list, and the
// settings' list of user dictionaries with its default one.

#include <string>
#include <vector>

struct CSpellerSettings;

// No blank, comma or other separator; one of "-&_'" is allowed as the second character
// ("o'clock", "e-mail"), nowhere else ("rock'n'roll").
bool IsAcceptableDictionaryWord(const std::string& word);
// Tab and carriage return as the two characters "\t" and "\r", and back.
std::string EscapeReplacement(const std::string& text);
std::string UnescapeReplacement(const std::string& text);
// An entry of the page's word list ("word" or "word\treplacement") split into its parts.
void SplitWordEntry(const std::string& entry, std::string* word, std::string* replacement);

// Appends a path (a carriage return before it when needed) and clears the "could not be opened" flag.
void AddDictionaryPath(CSpellerSettings& settings, const std::string& path);
// Drops the n-th path; when it was the default, the default becomes empty.
void RemoveDictionaryPath(CSpellerSettings& settings, size_t n);
// Makes the path the default, or clears the default when it is already.
void ToggleDefaultDictionary(CSpellerSettings& settings, const std::string& path);

// The page's text of a dictionary: the path, shortened with an ellipsis in its middle to
// maxCharacters, then " (r/o)" and " (Default)" as they apply.
std::string DictionaryDisplayText(const std::string& path, bool readOnly, bool isDefault, size_t maxCharacters);
