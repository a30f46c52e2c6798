#pragma once
// A note's text of about bytes: one paragraph with a bold and a plain stretch, repeated, ending
// with the end marker. between separates the two stretches (a tab gives every line a tab stop).

#include <cstddef>
#include <string>

#include "foundation/RtfString.h" // kEndMarker

inline std::string MakeStyledNoteText(std::size_t bytes, const char* between)
{
    std::string text;
    text.reserve(bytes + 1);
    const std::string paragraph =
        std::string("The quick brown fox jumps over the lazy dog while the five boxing wizards jump quickly. "
                    "\x01" "F12J:-" "\x02" "Pack my box with five dozen liquor jugs,") +
        between + "\x01" "F---B:-" "\x02" "then sphinx of black quartz, judge my vow. How vexingly quick daft zebras jump!\r";
    while (text.size() + paragraph.size() < bytes)
        text += paragraph;
    text += kEndMarker;
    return text;
}
