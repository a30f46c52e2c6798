#pragma once
// The beginning of a note's text as a caption shows it: leading blanks, line breaks and
// formatting passed over (with skipNonAlpha every byte that is no letter too), then the first
// line with link and numbering commands written as their shown text.

#include <cstddef>
#include <string>
#include <string_view>

struct CTextSummaryRules {
    bool skipNonAlpha = true; // pass over leading bytes that are no letter
    bool numeric = false;     // a numeric field keeps its leading digits and signs
    bool quote = false;       // a double quote before the first byte
    char timeSeparator = ':'; // of a time of day followed by an AM or PM marker
};

// At most room - 1 bytes of text (the room of a buffer with its terminating 0 byte).
std::string TextSummary(std::string_view text, size_t room, const CTextSummaryRules& rules);
