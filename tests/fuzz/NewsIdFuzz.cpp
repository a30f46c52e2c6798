// Random bytes as the maker's site: the news-id page read for its number, and the answers to the
// update probe (a status and a length from each three bytes) read for the newest version.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzCheck.h"
#include "app/NewsChannel.h"
#include "app/UpdateCheck.h"
#include "platform/HttpGet.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::Begin(data, size);
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::uint32_t id = 0;
    if (ParseNewsId(text, id))
        fuzz::Check(text.find("NEWS_ID") != std::string::npos);
    else
        fuzz::Check(id == 0);

    size_t at = 0;
    const SiteFetcher fetch = [&](const std::string&, bool headOnly, CHttpAnswer& answer) {
        fuzz::Check(headOnly);
        if (at + 3 > size)
            return false;
        answer.status = 100 + data[at] * 2;
        answer.contentLength = (static_cast<long long>(data[at + 1]) << 16 | data[at + 2] << 8) - 1;
        at += 3;
        return true;
    };
    const CUpdateDescriptor descriptor = MakeUpdateDescriptor("http://127.0.0.1");
    const CUpdateProbeResult result = ProbeForUpdate(descriptor, fetch, {});
    fuzz::Check(result.newestMinor == -1 || (result.newestMinor > descriptor.minor && result.newestMinor < 50));
    return 0;
}
