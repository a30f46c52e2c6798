// Random bytes as what a scanner announces and sends: up to three frames, each a small header
// (format, depth, last-frame flag, width, lines, the row length's difference from the pixels'
// need) followed by its data in reads of sizes taken from the input. No read may pass the room
// given; what is accepted becomes a bitmap of the announced width and at most the announced rows.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "FuzzCheck.h"
#include "foundation/AppUtil.h"
#include "images/Dib.h"
#include "images/ScanFrame.h"

namespace {

struct Reader {
    const uint8_t* data;
    size_t size;
    size_t at = 0;
    bool Take(void* out, size_t n)
    {
        if (size - at < n)
            return false;
        std::memcpy(out, data + at, n);
        at += n;
        return true;
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::Begin(data, size);
    AssertEnabled = false;
    Reader in{data, size};
    CScanFrameAssembler assembler;
    std::string error;
    int64_t width = 0, lines = 0;
    for (int frame = 0; frame < 3; ++frame) {
        uint8_t header[7];
        if (!in.Take(header, sizeof header))
            break;
        CScanFrameParameters p;
        p.format = header[0] % 7;
        p.depth = header[1];
        p.lastFrame = header[2] & 1;
        p.pixelsPerLine = int64_t((header[3] | header[4] << 8) & 0x3FF) - (header[2] & 2 ? 1 : 0);
        p.lines = int64_t(int8_t(header[5])) * 8 + (header[2] >> 5);
        const int64_t channels = p.format == SCAN_FRAME_RGB ? 3 : 1;
        p.bytesPerLine = (p.pixelsPerLine * channels * p.depth + 7) / 8 + int8_t(header[6]);
        if (!assembler.BeginFrame(p, error))
            break;
        width = p.pixelsPerLine;
        lines = p.lines;
        uint64_t received = 0;
        for (;;) {
            uint8_t chunk;
            if (!in.Take(&chunk, 1) || chunk == 0)
                break;
            std::size_t room = 0;
            BYTE* to = assembler.Room(room, error);
            if (!to) {
                fuzz::Check(room == 0 && !error.empty());
                break;
            }
            const std::size_t n = std::min<std::size_t>({room, std::size_t(chunk) * 16, in.size - in.at});
            std::memcpy(to, in.data + in.at, n);
            in.at += n;
            assembler.Commit(n);
            received += n;
            fuzz::Check(assembler.GetReceived() == received);
            fuzz::Check(assembler.GetExpected() == 0 || received <= assembler.GetExpected());
        }
        if (!assembler.EndFrame(error) || !assembler.NeedsAnotherFrame())
            break;
    }
    CDIBitmap bitmap;
    if (assembler.Finish(bitmap, 300, error)) {
        const CSize dimensions = bitmap.GetDimensions();
        fuzz::Check(dimensions.cx == width && dimensions.cy >= 1);
        fuzz::Check(lines < 0 || dimensions.cy <= lines);
        fuzz::Check(bitmap.GetDepth() == 1 || bitmap.GetDepth() == 8 || bitmap.GetDepth() == 24);
        fuzz::Check(IsAcceptableDibSize(dimensions.cx, dimensions.cy));
    } else {
        fuzz::Check(bitmap.IsEmpty() && !error.empty());
    }
    return 0;
}
