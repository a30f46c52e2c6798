#pragma once
// Note text of previous-format data files: dot commands at line starts (".E", ".I", ".P" and
// ".L n") and two-byte font codes (0x02 and a code character) become print, layout and font
// commands. The converter keeps its state between calls; one translation runs at a time.

#include <cstdint>
#include <string>
#include <vector>

class CLayoutCmd;

// A converted card comes in blocks of at most this many bytes.
inline constexpr int32_t kPreviousFormatBlock = 102400;

// Handles the input byte at inPos. It may append one byte to out (which holds at least
// kPreviousFormatBlock + 1 bytes) and advances inPos unless a pending command is still being
// written first; the caller then calls again for the same byte. outLength 0 starts a card or,
// after a full block (outLength kPreviousFormatBlock, zero-terminated), the next block.
void ConvertPreviousFormatChar(char* out, const char* in, int32_t& outLength, int32_t& inPos);

// The left indent of a collected ".L" word (the dot, the letter, a blank and the number).
void ApplyDotLayout(CLayoutCmd& layout, const std::string& word);

// A whole card's text through the converter: its blocks in order.
std::vector<std::string> ConvertPreviousFormatCard(const std::string& card);
