// Random bytes as the lines of a POP3 server's UIDL or LIST listing, and each line as the reply to
// "UIDL 1": a line read gives a message number in bounds (the one asked for) and one value of
// printable characters, at most 256.
#include <cstddef>
#include <cstdint>
#include <string>
#include <algorithm>
#include <string_view>

#include "FuzzCheck.h"
#include "mail_protocols/Pop3Connection.h"

namespace {

bool Printable(const std::string& value)
{
    return !value.empty() && value.size() <= 256 &&
           std::all_of(value.begin(), value.end(), [](char c) { return c > ' ' && c < 0x7f; });
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::Begin(data, size);
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    for (size_t start = 0; start <= text.size();) {
        const size_t end = std::min(text.find('\n', start), text.size());
        int number = 0;
        std::string value;
        if (ReadPop3ListingLine(text.substr(start, end - start), number, value)) {
            fuzz::Check(number >= 1);
            fuzz::Check(Printable(value));
        }
        const std::string_view line = text.substr(start, end - start);
        std::string uid;
        if (ReadPop3UidReply(line, 1, uid)) {
            fuzz::Check(Printable(uid));
            std::string_view rest = line.substr(3);
            while (!rest.empty() && (rest.front() == ' ' || rest.front() == '\t')) rest.remove_prefix(1);
            while (!rest.empty() && rest.front() == '0') rest.remove_prefix(1);
            fuzz::Check(rest.size() > 1 && rest[0] == '1' && (rest[1] == ' ' || rest[1] == '\t'));
        }
        start = end + 1;
    }
    return 0;
}
