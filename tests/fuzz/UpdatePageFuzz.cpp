// Random bytes as the maker's site answering the message channel: the first byte gives how many
// pages answer before "not found", the rest is each page's body. The newest page is shown as
// plain text.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzCheck.h"
#include "app/UpdateCheck.h"
#include "platform/HttpGet.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::Begin(data, size);
    if (size < 1)
        return 0;
    const int pages = data[0] % 8;
    const int lastIndex = (data[0] >> 3) % 4;
    const std::string body(reinterpret_cast<const char*>(data + 1), size - 1);
    int asked = 0;
    const SiteFetcher fetch = [&](const std::string&, bool, CHttpAnswer& answer) {
        answer.status = asked++ < pages ? 200 : 404;
        answer.body = answer.status == 200 ? body : std::string();
        return true;
    };
    const CMessageChannelResult result = ReadUpdateMessages("http://127.0.0.1", lastIndex, fetch);
    fuzz::Check(result.lastIndex >= lastIndex);
    fuzz::Check(result.text.empty() || result.text == body);
    MessagePageText(body);
    return 0;
}
