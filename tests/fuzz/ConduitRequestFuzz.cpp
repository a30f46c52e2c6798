// Random bytes as a conduit request record and its "#" texts: the record reads only at its exact
// size, its text stays inside its field without a NUL, a record written back reads the same, and
// the query's caption is the text's own tail.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzCheck.h"
#include "sync/ConduitCommands.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::Begin(data, size);
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    std::string record = bytes.substr(0, CConduitRequest::kRecordSize);
    record.resize(CConduitRequest::kRecordSize, '\0');
    CConduitRequest request;
    fuzz::Check(CConduitRequest::FromRecord(bytes, request) == (size == CConduitRequest::kRecordSize));
    fuzz::Check(CConduitRequest::FromRecord(record, request));
    fuzz::Check(request.text.size() <= CConduitRequest::kTextSize);
    fuzz::Check(request.text.find('\0') == std::string::npos);
    CConduitRequest again;
    fuzz::Check(CConduitRequest::FromRecord(request.ToRecord(), again));
    fuzz::Check(again.command == request.command && again.extendedVersion == request.extendedVersion &&
                again.extendedCommand == request.extendedCommand);
    fuzz::Check(request.text.size() == CConduitRequest::kTextSize || again.text == request.text);

    std::uint32_t p = 0, r = 0, q = 0, k = 0, m = 0, h = 0, s = 0;
    std::string caption;
    ParseVersionText(bytes, p, r, q);
    const bool whole = ParseQueryText(bytes, k, m, h, s, caption);
    fuzz::Check(caption.size() <= bytes.size() && bytes.compare(bytes.size() - caption.size(), caption.size(), caption) == 0);
    fuzz::Check(whole || caption.empty());
    return 0;
}
