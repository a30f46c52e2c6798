#pragma once
// A scanner's frames put together into a bitmap. The device announces each frame (format,
// depth, size) and sends its rows top row first; the assembler keeps the bytes in a buffer
// sized from the announcement, bounds every read by the room left, and at the end turns the
// frames into a bottom-up bitmap: grey at 1 bit (a set sample is black) with the table white,
// black; grey at 8 and 16 bits as 8-bit grey; colour (interleaved or one frame per channel)
// as 24 bits.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/Types.h"

class CDIBitmap;

// The frame formats, numbered as the scanner interface numbers them.
enum EScanFrameFormat : int {
    SCAN_FRAME_GRAY = 0,
    SCAN_FRAME_RGB = 1,
    SCAN_FRAME_RED = 2,
    SCAN_FRAME_GREEN = 3,
    SCAN_FRAME_BLUE = 4,
};

// What the device announces for a frame; lines -1 when the height is not known beforehand.
struct CScanFrameParameters {
    int format = SCAN_FRAME_GRAY;
    bool lastFrame = true;
    int64_t bytesPerLine = 0;
    int64_t pixelsPerLine = 0;
    int64_t lines = 0;
    int depth = 8;
};

// The most pixels a scan may hold, and the most bytes a frame may take.
inline constexpr uint64_t kScanMaxPixels = uint64_t{1} << 28;
inline constexpr uint64_t kScanMaxFrameBytes = kScanMaxPixels * 6;
// An unknown height grows the buffer by at least this much at a time.
inline constexpr uint64_t kScanGrowthStep = uint64_t{1} << 20;

class CScanFrameAssembler
{
public:
    // Starts the next frame; false with the message when the announcement does not describe a
    // frame that fits (bad format or depth, rows shorter than their pixels, more pixels than
    // the cap, a frame that does not belong to the ones before it).
    bool BeginFrame(const CScanFrameParameters& parameters, std::string& error);
    // Where the next read goes and how many bytes it may take (never past the room left). 0
    // with the message when a frame of known height is full or an unknown one reached the cap.
    BYTE* Room(std::size_t& size, std::string& error);
    // A frame of known height has all its bytes (only the end may come now).
    bool IsFrameFull() const;
    // size bytes were written at the room.
    void Commit(std::size_t size);
    // The device ended the frame; false with the message when it sent no whole row.
    bool EndFrame(std::string& error);
    // Another frame is to come (a channel of a three-pass scan is missing).
    bool NeedsAnotherFrame() const;
    // The frames as a bitmap at the resolution (dots per inch); false with the message when the
    // frames are incomplete or the memory is not there.
    bool Finish(CDIBitmap& bitmap, double dpi, std::string& error) const;

    // Progress of the running frame: bytes received and expected (0 when unknown).
    uint64_t GetReceived() const;
    uint64_t GetExpected() const;
    int GetFrameCount() const { return static_cast<int>(m_frames.size()); }

private:
    struct Frame {
        CScanFrameParameters parameters;
        std::vector<BYTE> bytes; // the buffer; used holds the bytes received
        uint64_t used = 0;
        uint64_t capacity = 0; // the most bytes the frame may take
        bool ended = false;
        int64_t Rows() const;
    };

    std::vector<Frame> m_frames;
};

// Pixels per metre for a resolution in dots per inch (truncated).
LONG ScanPixelsPerMetre(double dpi);
