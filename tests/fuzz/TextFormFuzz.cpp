// Random bytes as a note's text form: the first byte is the field-locating character, the rest
// the text with its commands. Every caption and value is trimmed, no piece holds a byte the text
// lacks, and the pieces never hold more than the text.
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
    const std::vector<CTextFormPiece> pieces = SplitTextForm(text, locating);
    size_t bytes = 0;
    for (const CTextFormPiece& piece : pieces) {
        fuzz::Check(!piece.label || piece.caption.empty());
        fuzz::Check(IsTrimmed(piece.caption));
        fuzz::Check(piece.label || IsTrimmed(piece.text));
        fuzz::Check(text.find(piece.caption) != std::string::npos);
        fuzz::Check(text.find(piece.text) != std::string::npos);
        bytes += piece.caption.size() + piece.text.size();
    }
    fuzz::Check(bytes <= text.size());
    fuzz::Check(pieces.size() <= text.size());
    return 0;
}
