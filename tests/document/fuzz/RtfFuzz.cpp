// Random bytes through the RTF reader: reading stays within the output limit, every command it
// writes is whole, and small buffers give the same characters as one large buffer.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "document/DocCmd.h"
#include "document/RtfReader.h"
#include "foundation/AppUtil.h"
#include "foundation/exception_handler.h"

namespace {

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

std::string ReadWith(std::string_view rtf, size_t bufferSize, size_t limit)
{
    CRTFPtrImport reader(rtf);
    reader.SetCharFilter(&CRTFImport::DocumentCharFilter);
    reader.SetTablesAsMarks(!rtf.empty() && (rtf[0] & 1));
    reader.SetObjectHandler([](int kind, std::string& text, std::string*) {
        text = kind % 2 ? "\x01" "A01\x02" : std::string();
        return true;
    }, true);
    bool truncated = false;
    std::string out = ReadAllRtf(reader, limit, truncated, bufferSize);
    Check(out.size() <= limit);
    return out;
}

void CheckCommands(const std::string& text)
{
    for (size_t i = 0; i < text.size();) {
        Check(text[i] != '\x02' && text[i] != '\x17' && text[i] != '\0');
        if (text[i] != '\x01') {
            ++i;
            continue;
        }
        const int32_t n = CommandLength(std::string_view(text).substr(i));
        Check(n > 0 && text[i + static_cast<size_t>(n) - 1] == '\x02');
        i += static_cast<size_t>(n);
    }
}

} // namespace

// The program's crash filter would take the abort before libFuzzer, which then keeps no input.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    RemoveCrashFilter();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    AssertLogEnabled = false;
    AssertDialogEnabled = false;
    const std::string_view rtf(reinterpret_cast<const char*>(data), size);
    const std::string whole = ReadWith(rtf, 1 << 16, 1 << 20);
    CheckCommands(whole);
    std::string pieces = ReadWith(rtf, 300, 1 << 20);
    CheckCommands(pieces);
    std::string a = whole;
    RemoveAllCommands(a);
    RemoveAllCommands(pieces);
    // A piece that did not fit any buffer ends the small-buffer reading early.
    Check(a.compare(0, pieces.size(), pieces) == 0);
    ReadWith(rtf, 300, 100);
    return 0;
}
