// Random bytes as a mailto: request of another program: the header values never hold a control
// byte, the body never a NUL, and the attachment paths are only checked (never a file opened
// beyond stat and readlink), at most 99 offered.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "FuzzCheck.h"
#include "email/NewEMail.h"

namespace {

bool HasControlByte(const std::string& text)
{
    for (char c : text)
        if (static_cast<unsigned char>(c) < 32)
            return true;
    return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::Begin(data, size);
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const CMailToFields fields = ParseMailToText(text);
    fuzz::Check(!HasControlByte(fields.to) && !HasControlByte(fields.cc) && !HasControlByte(fields.bcc) &&
                !HasControlByte(fields.subject));
    fuzz::Check(fields.body.find('\0') == std::string::npos);
    for (const std::string& path : fields.attachments)
        fuzz::Check(!path.empty() && !HasControlByte(path));
    if (fields.attachments.size() <= 200) {
        const CMailToAttachments files = CheckMailToAttachments(fields.attachments);
        fuzz::Check(files.accepted.size() <= kMaxMailToAttachments);
        fuzz::Check(files.accepted.size() + files.refused.size() == fields.attachments.size());
    }
    std::string decoded(text);
    DecodePercentEscapes(decoded);
    fuzz::Check(decoded.size() <= text.size());
    return 0;
}
