// Random bytes as a note's text form: the first byte is the field-locating character, the rest
// the text with its commands. Every caption and value is trimmed, no field holds a byte the text
// lacks, and the fields never hold more than the text.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzCheck.h"
#include "forms/TextForm.h"
#include "foundation/UtilText.h"

namespace {

bool IsTrimmed(const std::string& text)
{
    return text.empty() || (!IsSpaceOrTab(text.front()) && !IsSpaceOrTab(text.back()));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::Begin(data, size);
    if (size < 1)
        return 0;
    const char locating = char(data[0]);
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    const std::vector<CTextFormField> fields = SplitTextForm(text, locating);
    size_t bytes = 0;
    for (const CTextFormField& entry : fields) {
        fuzz::Check(!entry.label || entry.caption.empty());
        fuzz::Check(IsTrimmed(entry.caption));
        fuzz::Check(entry.label || IsTrimmed(entry.text));
        fuzz::Check(text.find(entry.caption) != std::string::npos);
        fuzz::Check(text.find(entry.text) != std::string::npos);
        bytes += entry.caption.size() + entry.text.size();
    }
    fuzz::Check(bytes <= text.size());
    fuzz::Check(fields.size() <= text.size());
    return 0;
}
