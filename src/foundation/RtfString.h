// Helpers on rich text (text with in-text commands 0x01 kind ... 0x02 and the end marker 0x17),
// on list strings (entries separated by 0x01) and on merge templates.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class CArchive;

constexpr char kCmdStart = '\x01';
constexpr char kCmdEnd = '\x02';
constexpr char kEndMarker = '\x17';
extern const char kDefaultFontCommand[];           // 0x01 "F---:-" 0x02

// ---- rich text ----
// Length of the command at the start of cmd (cmd runs to the end of the text): A 5, P 4,
// F/C/L up to and including their 0x02; never more than cmd holds; -1 for an unknown kind.
int32_t CommandLength(std::string_view cmd);
// The program's punctuation set of word edges.
extern const char* const theWordPunctuation;
// A blank (0x20, 0xA0), another space character or, with set null, one of theWordPunctuation;
// with a set given, membership in it replaces the punctuation test.
bool IsWordSeparator(unsigned char ch, const char* set = nullptr);
bool StripCommandRuns(std::string& text);
void TrimTrailingFormatting(std::string& text);
bool IsFormulaText(const std::string& text);
std::string GetFirstFontCommand(const std::string& text, bool onlyAtStart);
bool RemoveFontCommands(std::string& text);
std::string ReplaceFontCommands(const std::string& text, const std::string& font);
std::string& MakePlainText(std::string& text);
// Drops the commands; a comment command leaves its display text (document text host).
bool StripFormatting(std::string& text);
void StripFormattingToLine(std::string& text);
void BlankControlCharacters(std::string& text);
void SubstituteMergeFields(std::string& text, const std::string& key, const std::string& value);
// Every key's fields in one pass over the text: the values put in are not searched again.
void SubstituteMergeFields(std::string& text, const std::vector<std::pair<std::string, std::string>>& fields);
bool IsWebAddress(const std::string& text);
// Reads the string when the archive is loading, else writes it, in the archive's string form.
void ExchangeLongString(CArchive& ar, std::string& text);

// ---- list strings ----
void AddListEntry(std::string& list, const std::string& entry, int position);
void RemoveListEntry(std::string& list, const std::string& entry);
void RenameListEntry(std::string& list, const std::string& oldEntry, const std::string& newEntry);
bool HasListEntry(const std::string& list, const std::string& entry);
std::string MergeLists(const std::string& list, const std::string& added);
