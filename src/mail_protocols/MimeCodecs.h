// Wire encodings of mail bodies and header words: base64, quoted-printable, BinHex 4.0 and
// uuencoded blocks, and two tests that help a writer choose an encoding. No function keeps state.
#pragma once

#include <string>
#include <string_view>

// Base64 with CR LF after the group that brings a line to lineLength or past it (0: no breaks).
std::string EncodeBase64(std::string_view bytes, int lineLength);
// Skips bytes outside the alphabet; "=" ends the data.
std::string DecodeBase64(std::string_view text);
// The same; problem says what was wrong with the text (characters other than line ends and blanks
// skipped, a last group cut short), empty when nothing was.
std::string DecodeBase64(std::string_view text, std::string& problem);

// Soft breaks keep every line at 76 characters or less; CR LF pairs stay hard line ends.
std::string EncodeQuotedPrintable(std::string_view text);
// Stops at the first "=" that is neither a byte escape nor a soft break.
std::string DecodeQuotedPrintable(std::string_view text);

// The data fork of a BinHex 4.0 text and its file name; nothing when the header is cut short,
// the bytes that are there when the data fork is, and problem says so.
std::string DecodeBinHex(std::string_view text, std::string* fileName = nullptr, std::string* problem = nullptr);

// Finds the first complete uuencoded block, cuts it out of text and sets data to its bytes;
// false (text unchanged) when there is none.
bool DecodeUuencodedBlock(std::string& text, std::string& data, std::string* fileName = nullptr);

bool HasEightBitChars(std::string_view text);
// A line (lines end with CR LF) longer than n characters; the text's last character is not counted.
bool HasLineLongerThan(std::string_view text, size_t n);
