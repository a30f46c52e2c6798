// Random bytes as a TNEF stream ("winmail.dat"), read directly and as the base64 body of an
// application/ms-tnef part: every file found has a safe base name, its bytes come from the stream
// (none larger than it, all of them together no larger), both readings find the same files, and
// bytes that are no stream give none.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzCheck.h"
#include "email/Tnef.h"
#include "foundation/AppUtil.h"
#include "mail_protocols/MimeCodecs.h"
#include "mail_protocols/MimePart.h"

namespace {

std::vector<std::pair<std::string, std::string>> Listed(const std::vector<CTnefFile>& files)
{
    std::vector<std::pair<std::string, std::string>> out;
    for (const CTnefFile& file : files)
        out.emplace_back(file.name, file.bytes);
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::Begin(data, size);
    AssertEnabled = false;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    std::vector<CTnefFile> files;
    int counter = 1;
    const bool read = ReadTnefFiles(bytes, files, counter);
    fuzz::Check(read || files.empty());
    size_t total = 0;
    for (const CTnefFile& file : files) {
        fuzz::Check(IsSafeBaseName(file.name));
        fuzz::Check(bytes.find(file.bytes) != std::string_view::npos);
        total += file.bytes.size();
    }
    fuzz::Check(total <= size);
    // Each generated name took one number of the counter.
    fuzz::Check(counter >= 1 && size_t(counter - 1) <= files.size());

    const CInternetMessagePart part("Content-Type: application/ms-tnef\r\nContent-Transfer-Encoding: base64\r\n\r\n" +
                                        EncodeBase64(std::string(bytes), 76),
                                    nullptr);
    std::vector<CTnefFile> again;
    int againCounter = 1;
    fuzz::Check(GetTnefFiles(part, again, againCounter) == read);
    fuzz::Check(Listed(again) == Listed(files));
    return 0;
}
