// Random bytes as the lines of a POP3 server's UIDL or LIST listing: each line read gives a
// message number in bounds and one value without blanks or line ends, at most 256 bytes.
#include <cstddef>
#include <cstdint>
#include <string>
#include <algorithm>
#include <string_view>

#include "FuzzCheck.h"
#include "mail_protocols/Pop3Connection.h"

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
            fuzz::Check(!value.empty() && value.size() <= 256);
            fuzz::Check(value.find_first_of(" \t\r\n") == std::string::npos);
        }
        start = end + 1;
    }
    return 0;
}
