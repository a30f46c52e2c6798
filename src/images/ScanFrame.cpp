/*
 * Collects the frames of a scan and turns them into one bitmap. For each frame BeginFrame checks
 * the announced size and allocates, then Room and Commit alternate while data comes, and EndFrame
 * closes it; Finish builds the picture once NeedsAnotherFrame is false. A scan is either one grey
 * or RGB frame, or three channel frames of equal size. The checks in BeginFrame are what the later
 * size and offset arithmetic relies on.
 */
#include "images/ScanFrame.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <stdexcept>

#include "images/Dib.h"

namespace {

constexpr const char* kBadFormat = "The scanner sends its picture in a form this program cannot take.";
constexpr const char* kBadParameters = "The scanner announced a picture whose size does not add up.";
constexpr const char* kTooLarge = "The scanned picture is larger than the program can hold.";
constexpr const char* kTooManyRows = "The scanner sent more rows than it announced.";
constexpr const char* kOutOfMemory = "Out of memory.";

bool IsChannelFrame(int format) { return format >= SCAN_FRAME_RED && format <= SCAN_FRAME_BLUE; }

int ChannelsOf(int format) { return format == SCAN_FRAME_RGB ? 3 : 1; }

// Sample i of a row at the depth, as a byte (the high byte of 16-bit samples, 0 or 255 at 1 bit).
inline BYTE SampleByte(const BYTE* row, uint64_t i, int depth)
{
    switch (depth) {
    // The leftmost pixel is the highest bit: sample 10 is in byte 1, shifted right by 5.
    case 1: return (row[i >> 3] >> (7 - (i & 7))) & 1 ? 255 : 0;
    case 8: return row[i];
    default: {
        uint16_t sample;
        // Copied rather than read through a pointer, as a row may start at an odd address. The
        // sample is taken in the machine's own byte order, and 0x1234 gives 0x12.
        std::memcpy(&sample, row + 2 * i, 2);
        return static_cast<BYTE>(sample >> 8);
    }
    }
}

// Turns both exceptions of a failed resize into false; the bytes already held stay as they were.
bool Resize(std::vector<BYTE>& bytes, uint64_t size)
{
    try {
        bytes.resize(static_cast<std::size_t>(size));
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    } catch (const std::length_error&) {
        return false;
    }
}

} // namespace

LONG ScanPixelsPerMetre(double dpi)
{
    // Written as a negation so that NaN is refused too. 300 dpi gives 11811 after truncation; 0
    // stands for a resolution that is not known.
    if (!(dpi > 0) || dpi > 1e6)
        return 0;
    return static_cast<LONG>(dpi * 0.39370078740157477 * 100);
}

int64_t CScanFrameAssembler::Frame::Rows() const
{
    // Counts whole rows only: 2,500 bytes at 1,000 per line are 2 rows, and the started third is
    // left out of the picture.
    return parameters.bytesPerLine > 0 ? static_cast<int64_t>(used / uint64_t(parameters.bytesPerLine)) : 0;
}

bool CScanFrameAssembler::BeginFrame(const CScanFrameParameters& p, std::string& error)
{
    if (!m_frames.empty()) {
        const Frame& last = m_frames.back();
        // Frames after a channel frame are the picture's other channels.
        if (!last.ended || last.parameters.lastFrame || !IsChannelFrame(last.parameters.format) ||
            !IsChannelFrame(p.format)) {
            error = kBadParameters;
            return false;
        }
    }
    if (p.format < SCAN_FRAME_GRAY || p.format > SCAN_FRAME_BLUE || (p.depth != 1 && p.depth != 8 && p.depth != 16)) {
        error = kBadFormat;
        return false;
    }
    // A lines value of -1 means that the height is not known in advance; 0 and anything lower than
    // -1 are refused. The signs are tested before the casts, which would turn a negative number
    // into a huge one.
    if (p.pixelsPerLine <= 0 || p.bytesPerLine <= 0 || p.lines == 0 || p.lines < -1 ||
        uint64_t(p.pixelsPerLine) > kScanMaxPixels || uint64_t(p.bytesPerLine) > kScanMaxFrameBytes) {
        error = p.pixelsPerLine > 0 && uint64_t(p.pixelsPerLine) > kScanMaxPixels ? kTooLarge : kBadParameters;
        return false;
    }
    const uint64_t width = uint64_t(p.pixelsPerLine);
    const uint64_t bytesPerLine = uint64_t(p.bytesPerLine);
    // Bits rounded up to whole bytes: 2,481 grey pixels at 1 bit need 311 bytes, 100 RGB pixels at
    // 8 bits need 300.
    const uint64_t needed = (width * uint64_t(ChannelsOf(p.format)) * uint64_t(p.depth) + 7) / 8;
    // Rows may carry some padding, never more than the row itself (or 64 KiB).
    if (bytesPerLine < needed || bytesPerLine - needed > std::max<uint64_t>(needed, 65536)) {
        error = kBadParameters;
        return false;
    }
    // A single frame is the whole picture; channel frames share one size and come once each.
    if (!IsChannelFrame(p.format) && !p.lastFrame) {
        error = kBadParameters;
        return false;
    }
    // Refusing a repeated format means that three accepted channel frames are red, green and blue,
    // once each. bytesPerLine is not compared, so the frames may differ in padding.
    for (const Frame& earlier : m_frames) {
        const CScanFrameParameters& e = earlier.parameters;
        if (e.format == p.format || e.pixelsPerLine != p.pixelsPerLine || e.depth != p.depth || e.lines != p.lines) {
            error = kBadParameters;
            return false;
        }
    }
    uint64_t capacity = 0;
    if (p.lines > 0) {
        const uint64_t lines = uint64_t(p.lines);
        // Compares by division, so the products cannot overflow before the limit is noticed.
        if (lines > kScanMaxPixels / width || lines > kScanMaxFrameBytes / bytesPerLine) {
            error = kTooLarge;
            return false;
        }
        capacity = lines * bytesPerLine;
    } else {
        // With no height announced, the capacity is the largest number of whole rows within both
        // limits; memory is taken step by step as data comes.
        const uint64_t lines = std::min(kScanMaxPixels / width, kScanMaxFrameBytes / bytesPerLine);
        if (lines == 0) {
            error = kTooLarge;
            return false;
        }
        capacity = lines * bytesPerLine;
    }
    Frame frame;
    frame.parameters = p;
    frame.capacity = capacity;
    // A known height is allocated in full. Otherwise the first step is rounded up to whole rows: a
    // step of 1,000 with rows of 300 bytes would give 1,200.
    const uint64_t first = p.lines > 0 ? capacity
                                       : std::min(capacity, (kScanGrowthStep + bytesPerLine - 1) / bytesPerLine * bytesPerLine);
    if (!Resize(frame.bytes, first)) {
        error = kOutOfMemory;
        return false;
    }
    // Added only after all checks and the allocation, so a refused frame leaves the assembler as
    // it was.
    m_frames.push_back(std::move(frame));
    return true;
}

// Gives the free space behind the committed bytes, growing the buffer when there is none. The
// pointer holds until a later call grows the buffer and may move it. Bytes written there count
// once Commit is called.
BYTE* CScanFrameAssembler::Room(std::size_t& size, std::string& error)
{
    size = 0;
    if (m_frames.empty() || m_frames.back().ended) {
        error = kBadParameters;
        return nullptr;
    }
    Frame& frame = m_frames.back();
    if (frame.used == frame.bytes.size()) {
        if (frame.bytes.size() >= frame.capacity) {
            error = frame.parameters.lines > 0 ? kTooManyRows : kTooLarge;
            return nullptr;
        }
        const uint64_t bytesPerLine = uint64_t(frame.parameters.bytesPerLine);
        const uint64_t step = std::max<uint64_t>(frame.bytes.size(), kScanGrowthStep);
        // Grows to at least double, in whole rows and up to the capacity: 1,200 bytes with an
        // equal step and rows of 300 become 2,400.
        const uint64_t grown = std::min(frame.capacity, (frame.bytes.size() + step + bytesPerLine - 1) / bytesPerLine * bytesPerLine);
        if (!Resize(frame.bytes, grown)) {
            error = kOutOfMemory;
            return nullptr;
        }
    }
    size = static_cast<std::size_t>(frame.bytes.size() - frame.used);
    return frame.bytes.data() + frame.used;
}

bool CScanFrameAssembler::IsFrameFull() const
{
    // Never true for a frame of unknown height, which ends with the device's end of frame or when
    // Room reaches the capacity.
    return !m_frames.empty() && m_frames.back().parameters.lines > 0 && m_frames.back().used >= m_frames.back().capacity;
}

void CScanFrameAssembler::Commit(std::size_t size)
{
    if (m_frames.empty())
        return;
    Frame& frame = m_frames.back();
    frame.used = std::min<uint64_t>(frame.bytes.size(), frame.used + size);
}

bool CScanFrameAssembler::EndFrame(std::string& error)
{
    if (m_frames.empty() || m_frames.back().ended) {
        error = kBadParameters;
        return false;
    }
    Frame& frame = m_frames.back();
    // Set before the rows are counted, so even an empty frame takes no more data. Fewer rows than
    // announced are accepted, and Finish uses those that came.
    frame.ended = true;
    if (frame.Rows() == 0) {
        error = "The scanner sent no picture.";
        return false;
    }
    return true;
}

bool CScanFrameAssembler::NeedsAnotherFrame() const
{
    // BeginFrame refuses a grey or RGB frame that is not marked as the last, so just channel
    // frames can ask for another.
    return !m_frames.empty() && !m_frames.back().parameters.lastFrame && m_frames.size() < 3;
}

uint64_t CScanFrameAssembler::GetReceived() const { return m_frames.empty() ? 0 : m_frames.back().used; }

uint64_t CScanFrameAssembler::GetExpected() const
{
    return m_frames.empty() || m_frames.back().parameters.lines < 0 ? 0 : m_frames.back().capacity;
}

bool CScanFrameAssembler::Finish(CDIBitmap& bitmap, double dpi, std::string& error) const
{
    bitmap.Clear();
    const bool channels = !m_frames.empty() && IsChannelFrame(m_frames.front().parameters.format);
    // Channel frames need all three; a device that marks the second one as the last ends up here
    // as incomplete.
    if (m_frames.empty() || m_frames.size() != (channels ? 3u : 1u) ||
        std::any_of(m_frames.begin(), m_frames.end(), [](const Frame& f) { return !f.ended || f.Rows() == 0; })) {
        error = "The scan is incomplete.";
        return false;
    }
    const CScanFrameParameters& p = m_frames.front().parameters;
    // The shortest frame sets the height, as a row needs every channel: frames of 100, 100 and 98
    // rows give 98.
    int64_t height = m_frames.front().Rows();
    for (const Frame& frame : m_frames)
        height = std::min(height, frame.Rows());
    if (p.lines > 0)
        height = std::min(height, p.lines);
    const LONG width = static_cast<LONG>(p.pixelsPerLine);
    if (!IsAcceptableDibSize(width, height)) {
        error = kTooLarge;
        return false;
    }
    const LONG rows = static_cast<LONG>(height);
    const bool grey = p.format == SCAN_FRAME_GRAY;
    // Grey keeps 1 bit or becomes 8, so 16-bit grey loses its low byte; colour becomes 24 bits at
    // any depth.
    const WORD depth = grey ? (p.depth == 1 ? 1 : 8) : 24;
    if (!bitmap.Create(width, rows, depth)) {
        error = kOutOfMemory;
        return false;
    }
    BITMAPINFOHEADER* header = bitmap.GetHeader();
    header->biXPelsPerMeter = header->biYPelsPerMeter = ScanPixelsPerMetre(dpi);
    if (RGBQUAD* table = bitmap.GetColorTable()) {
        if (depth == 1) {
            // A set bit is black in a 1-bit grey scan, so with this table the rows can be copied
            // without inverting them.
            table[0] = RGBQUAD{255, 255, 255, 0};
            table[1] = RGBQUAD{0, 0, 0, 0};
        } else {
            for (int i = 0; i < 256; ++i)
                table[i] = RGBQUAD{BYTE(i), BYTE(i), BYTE(i), 0};
        }
    }
    const DWORD stride = bitmap.GetStride();
    const uint64_t bytesPerLine = uint64_t(p.bytesPerLine);
    for (LONG y = 0; y < rows; ++y) {
        // The rows are turned over: with 100 rows, the first scanned one goes to row 99 and the
        // last to row 0.
        BYTE* out = bitmap.GetRow(rows - 1 - y);
        // Clears the fill bytes at the end of the row, which the copies below do not reach.
        std::memset(out, 0, stride);
        if (grey) {
            const BYTE* in = m_frames.front().bytes.data() + uint64_t(y) * bytesPerLine;
            if (p.depth == 1)
                std::memcpy(out, in, (std::size_t(width) + 7) / 8);
            else if (p.depth == 8)
                std::memcpy(out, in, std::size_t(width));
            else
                for (LONG x = 0; x < width; ++x)
                    out[x] = SampleByte(in, uint64_t(x), 16);
        } else if (!channels) {
            const BYTE* in = m_frames.front().bytes.data() + uint64_t(y) * bytesPerLine;
            if (p.depth == 8) {
                for (LONG x = 0; x < width; ++x, in += 3, out += 3) {
                    out[0] = in[2];
                    out[1] = in[1];
                    out[2] = in[0];
                }
            } else {
                // Samples are numbered across the row: pixel 5, channel 2 is sample 17 and goes to
                // the blue byte.
                for (LONG x = 0; x < width; ++x, out += 3)
                    for (int c = 0; c < 3; ++c)
                        out[2 - c] = SampleByte(in, uint64_t(x) * 3 + uint64_t(c), p.depth);
            }
        } else {
            // The channels may come in any order, since the place of each byte follows from the
            // frame's format and not from its position in the list.
            for (const Frame& frame : m_frames) {
                const int offset = 2 - (frame.parameters.format - SCAN_FRAME_RED); // blue, green, red in memory
                const BYTE* in = frame.bytes.data() + uint64_t(y) * uint64_t(frame.parameters.bytesPerLine);
                for (LONG x = 0; x < width; ++x)
                    out[3 * x + offset] = SampleByte(in, uint64_t(x), p.depth);
            }
        }
    }
    return true;
}
