// Charset names and code pages of mail text, and RFC 2047 encoded words in header texts.
// Program text is held in the system code page (0).
#pragma once

#include "platform/CodePage.h"

#include <string>
#include <string_view>
#include <vector>

// The code page when the sending-charset table has it (and its names), else -1.
int CodePageToCharset(int codePage, std::string* displayName = nullptr, std::string* mimeName = nullptr);
// The charset name that labels outgoing text of the code page (bodies and encoded words): the
// sending-charset table's, except that code page 1252 is "windows-1252" (its euro sign, quotes
// and dashes are no iso-8859-1 characters); empty when the table has no row for it.
std::string OutgoingCharsetName(int codePage);
// The code page of a MIME charset name (case does not matter), else -1.
int CharsetToCodePage(std::string_view name);
// A code page the system converts (through iconv).
bool IsCodePageValid(int codePage);

// The rows of the "Encoding" menu; separators have code page -1 and empty names.
int GetEncodingMenuCount();
std::string GetEncodingMenuName(int row);
std::string GetEncodingMenuCharset(int row);
int GetEncodingMenuCodePage(int row);

// Converts text from one code page to another (0: the system code page); false, text unchanged,
// when either is not valid on the system.
bool ConvertCodePageInPlace(std::string& text, int targetCodePage, int sourceCodePage);

// The code page named by the charset parameter of a Content-Type value, 0 when none is known.
int GetCharsetCodePage(std::string_view contentType);

// Header text with 8-bit or control bytes becomes base64 encoded words in the sending charset
// (0: the system code page's charset; UTF-8 when that charset lacks a character of the text), each
// at most 75 characters, on folded lines, never splitting a character. With quoteSpecials a text
// holding specials is put in double quotes. False, text unchanged, when the text cannot be converted.
bool EncodeHeaderWord(std::string& text, bool quoteSpecials, int sendingCodePage);
// The same for characters of any script: encoded words of the sending charset when it holds
// them all, else of UTF-8.
std::string EncodeHeaderWord(const std::u16string& text, bool quoteSpecials, int sendingCodePage);

// Decodes the encoded words of a header text into the system code page; a text without one is
// converted from codePage when it is not 0. Bytes below 0x20 but tab become blanks.
void DecodeEncodedWords(std::string& text, int codePage);

// The characters of a header text: its encoded words decoded, the rest of the system code page
// (from codePage when no word is decoded and it is not 0). Bytes below 0x20 but tab become blanks.
std::u16string DecodeEncodedWordsWide(const std::string& text, int codePage);

// Text in runs of one code page each (0: the system code page). A character the system code page
// lacks goes into a run of the code page of its script; one that no code page of the note fonts
// holds (an emoji) becomes "?" and sets lost.
struct CMailTextRun {
    int codePage = 0;
    std::string bytes;
};
std::vector<CMailTextRun> SplitIntoCodePageRuns(const std::u16string& text, int preferredCodePage, bool* lost = nullptr);
// The same for bytes of a code page (0: the system's; one the system cannot convert is taken as
// the system's).
std::vector<CMailTextRun> SplitIntoCodePageRuns(std::string_view bytes, int codePage, bool* lost = nullptr);

// The sending-charset table: its code pages in table order, valid on the system or not.
std::vector<int> GetSendingCharsetCodePages();
