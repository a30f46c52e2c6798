// Text helpers on system-code-page strings: scanning, editing, case-insensitive search, the escape
// form of settings values, address blocks, host names, a stable record sort and the commands that
// stay enabled for a multi-selection.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// The capital of a character of the system code page (Western and Cyrillic letters).
char UpperChar(char c);
// Texts compared through UpperChar: equal, or ordered by the capitals as unsigned (-1, 0 or 1).
bool EqualsByUpperChar(std::string_view a, std::string_view b);
int CompareByUpperChar(std::string_view a, std::string_view b);

// ---- character classes ----
bool IsBlankOrLineBreak(char c);                   // blank, tab, CR, LF
inline bool IsSpaceOrTab(char c) { return c == ' ' || c == '\t'; } // blank, tab
bool IsBlankOrNoBreakSpace(char c);                // blank, tab, 0xA0
bool IsSpaceOrNoBreakSpace(char c);                // blank, 0xA0
bool IsHtmlSpace(char c);                          // blank, tab, CR, LF, form feed
bool IsAsciiSpace(char c);                         // blank, tab, CR, LF, form feed, vertical tab

// ---- scanning ----
void SkipSpaces(const char*& cursor);              // blanks, tabs, CR, LF
void SkipToDigit(const char*& cursor);
void SkipToLineEnd(const char*& cursor);           // NUL, LF, CR or 0x17
int FindLineEnd(const std::string& text, int position);
void ReadToken(const char*& cursor, char separator, std::string& out);
const char* FindNthChar(char c, const char* text, int n);
int FindNthCharIndex(char c, const std::string& text, int n);
int CountWords(const std::string& text);
bool GetNthWord(std::string& out, const std::string& text, int n);
void FirstLine(const std::string& text, std::string& out);
int GetLineAround(const std::string& text, std::string& out, int position, bool fromLineStart);
bool IsBlankText(const std::string& text);

// ---- editing ----
void TrimBlanks(std::string& text);
void TrimBlanksAndControls(std::string& text);
void CenterTextWithBlanks(std::string& text, int width, int unitsPerChar);
void CollapseLineBreaks(std::string& text);
void ToCRLF(std::string& text);
void InsertText(const std::string& insert, std::string& text, int offset);
void InsertCharAt(char c, std::string& text, int offset);
void DeleteChars(std::string& text, int offset, int count);
int ReplaceAll(std::string& text, const std::string& find, const std::string& replacement,
               bool caseSensitive);
void EscapeTabsAndReturns(std::string& text, bool escape);

// ---- searching ----
// Whether text (from position at) begins with prefix, ASCII letters compared without case.
bool StartsWithNoCase(std::string_view text, std::string_view prefix);
bool StartsWithNoCase(std::string_view text, std::size_t at, std::string_view prefix);
const char* FindNoCase(const char* pattern, const char* text);
int FindMnemonic(const std::string& caption);
// First visible character where pattern matches, skipping 0x01...0x02 command runs.
const char* FindNoCaseSkipCommands(const char* pattern, const char* noteText);
bool ExtractAddressBlock(const std::string& text, std::string& out);
bool HasKnownTopLevelDomain(const std::string& host);

// ---- escape form of formatted-text controls and settings values ----
// mode 1 also escapes the bytes 1 and 2 as "\b" and "\e". maxLength bounds the output (0 none).
std::string EscapeFormattedText(const std::string& text, int mode = 1, std::size_t maxLength = 0);
std::string UnescapeFormattedText(const std::string& text, int mode = 1);
std::string DecodeEscapedText(const std::string& text, int mode);
void UnwrapEscapedValue(std::string& text);        // "<escaped>" -> text
void WrapEscapedValue(std::string& text);          // text -> "<escaped>"

// ---- records and commands ----
using RecordCompare = int (*)(const void* a, const void* b);
void MergeSortRecords(void* array, int count, std::size_t recordSize, RecordCompare compare,
                      bool ascending);
bool IsMultiSelectionCommand(unsigned commandId);
