#pragma once
// Note stacks of the previous format: "NORM" and 29 bytes 0 (only when the file is made new),
// then one record a note: width, height, "d", the text with CR as byte 1 and font changes as
// codes (2 "N", a colour, 2 "B", 2 "U"), and byte 0.

#include <cstdint>
#include <string>

class CElementData;

constexpr std::size_t kStackTextLimit = 102400;

// One record of the rich text (stopping at the end mark 23 or byte 0, at most 102,400 bytes of
// converted text); an empty text gives nothing.
std::string StackRecord(const std::string& richText, int width, int height);
// The records of the item and what it holds (topics gather their subtopics' captions into
// records of their own); false when an item could not give its records.
bool AppendStackRecords(CElementData& item, std::string& out);
// The item as a stack file (asking about an existing one): 0, FE_CANCELED, or a failure code
// with FE_WRITING.
std::int32_t ExportNoteStack(CElementData& item, const std::string& path);
