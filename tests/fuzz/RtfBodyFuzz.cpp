// Random bytes as the RTF body a mail plug-in attaches as "PGPexch.rtf", its pictures taken out
// and put back around the RTF reading: a refused body leaves no page.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzCheck.h"
#include "FuzzSupport.h"
#include "email/EMailBodyParts.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static fuzz::CFuzzProcess process("kv_rtfbody_fuzz");
    fuzz::Begin(data, size);
    const std::string rtf(reinterpret_cast<const char*>(data), size);
    std::string page;
    if (!ConvertRtfBodyToHtml(rtf, page)) {
        fuzz::Check(page.empty());
        fuzz::Check(rtf.find("<IMG ") != std::string::npos);
    }
    return 0;
}
