// Random bytes as the lines a news server sends: each line goes through the readers of reply
// lines (GROUP numbers, AUTHINFO GENERIC tokens), of LIST and LIST NEWSGROUPS lines and of
// overview lines, and the XOVER range made from the numbers read stays inside the group.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "FuzzCheck.h"
#include "deliveries_news/NNTPConnection.h"
#include "mail_protocols/InternetMessage.h"
#include "mail_protocols/SmtpConnection.h"

// Each line goes to all the parsers, whatever reply it resembles, and their results are declared
// inside the loop, so nothing carries over from one line to the next.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::Begin(data, size);
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    // With <= an empty input still gives one empty line, and so does the end of a text that closes
    // with a newline.
    for (size_t start = 0; start <= text.size();) {
        const size_t end = std::min(text.find('\n', start), text.size());
        std::string_view line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        start = end + 1;

        // UnstuffDotLine edits in place, so it gets a copy. At most one dot may go: "..x" may
        // become ".x", while ".x" keeps its length.
        std::string unstuffed(line);
        UnstuffDotLine(unstuffed);
        fuzz::Check(unstuffed.size() == line.size() || (unstuffed.size() + 1 == line.size() && line.substr(0, 2) == ".."));

        uint32_t count = 0, first = 0, last = 0, from = 0;
        if (ParseGroupReply(line, count, first, last)) {
            fuzz::Check(GetReplyCode(line) == 211);
            // Signed 64-bit values keep small numbers from wrapping: a last of 2 gives -3.
            for (int64_t highest : {int64_t(-1), int64_t(first), int64_t(last) - 5})
                for (uint32_t maxHeaders : {0u, 1u, 300u})
                    if (XoverRangeFor(count, first, last, highest, maxHeaders, from)) {
                        // The first half guards the subtraction, which is unsigned and would wrap
                        // if from were above last.
                        fuzz::Check(from <= last && last - from <= 32000);
                        fuzz::Check(int64_t(from) > highest || from >= first);
                        // Both ends count, hence the + 1: with last 1000 and a limit of 300, from
                        // must be at least 701. A limit of 0 sets no bound here.
                        if (maxHeaders) fuzz::Check(last - from + 1 <= maxHeaders);
                    }
        }

        CNewsListLine entry;
        if (ParseListLine(line, entry)) {
            fuzz::Check(!entry.name.empty() && entry.name.find_first_of(" \t") == std::string::npos);
            // The name is the unchanged start of the line, so a line that begins with a blank must
            // be refused.
            fuzz::Check(line.substr(0, entry.name.size()) == entry.name);
        }
        std::string name, description;
        if (ParseListNewsgroupsLine(line, name, description)) {
            fuzz::Check(!name.empty() && name.find_first_of(" \t") == std::string::npos);
            // The blanks between name and description must be skipped, and a line with a name
            // alone refused.
            fuzz::Check(!description.empty() && description[0] != ' ' && description[0] != '\t');
        }
        std::string token;
        if (ParseGenericTokenReply(line, token)) fuzz::Check(token.size() <= line.size());

        CInternetMessage overview;
        if (overview.ParseOverviewLine(line)) fuzz::Check(line.find('\t') != std::string_view::npos);
    }
    return 0;
}
