// Frames of a scanner put together into bitmaps: every format and depth, an unknown height,
// and announcements that do not add up.
#include "images/ScanFrame.h"

#include "images/Dib.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// The announcement and the bytes are independent of each other, so a test can send fewer or more
// bytes than the parameters promise.
struct FrameData {
    CScanFrameParameters parameters;
    std::vector<BYTE> bytes;
};

// Feeds the frames in reads of at most chunk bytes; answers the first message.
std::string Assemble(CScanFrameAssembler& assembler, const std::vector<FrameData>& frames, std::size_t chunk = 3)
{
    std::string error;
    for (const FrameData& frame : frames) {
        // The prefix names the step that failed, so that a test can tell a refused announcement
        // from surplus data or a missing picture.
        if (!assembler.BeginFrame(frame.parameters, error))
            return "begin: " + error;
        std::size_t offset = 0;
        // A frame without bytes skips this loop and goes straight to EndFrame. Room is asked for
        // only while bytes are left, because asking when the frame is full is an error.
        while (offset < frame.bytes.size()) {
            std::size_t room = 0;
            BYTE* to = assembler.Room(room, error);
            if (!to)
                return "room: " + error;
            // Bounded by the room, the read size and what is left: 8 bytes in reads of 3 go as 3,
            // 3 and 2. With rows of 2 or 4 bytes the reads end in the middle of rows, so the
            // assembler cannot count on whole ones.
            const std::size_t n = std::min({room, chunk, frame.bytes.size() - offset});
            std::memcpy(to, frame.bytes.data() + offset, n);
            // Only committed bytes count; the next Room continues behind them.
            assembler.Commit(n);
            offset += n;
        }
        if (!assembler.EndFrame(error))
            return "end: " + error;
    }
    return {};
}

CScanFrameParameters Params(int format, int depth, int64_t width, int64_t lines, int64_t bytesPerLine, bool last = true)
{
    // The structure's order differs from this function's: the last-frame flag and the bytes per
    // line come before width, lines and depth. Swapped integers would still compile.
    return CScanFrameParameters{format, last, bytesPerLine, width, lines, depth};
}

// On a little-endian machine 0x12FF becomes the bytes FF 12, and the bitmap must still show 0x12.
std::vector<BYTE> Le16(std::initializer_list<uint16_t> samples)
{
    std::vector<BYTE> out;
    for (uint16_t s : samples) {
        BYTE b[2];
        std::memcpy(b, &s, 2); // samples come in the machine's byte order
        out.insert(out.end(), b, b + 2);
    }
    return out;
}

// A pixel as 0x00RRGGBB at x and picture row y (0 = top).
DWORD At(const CDIBitmap& bitmap, LONG x, LONG y)
{
    // In a bitmap two rows high, y 0 reads stored row 1, the top of the picture.
    return bitmap.GetPixelRGB(x, bitmap.GetDimensions().cy - 1 - y);
}

struct PictureCase {
    const char* name;
    std::vector<FrameData> frames;
    LONG width, height;
    // Expected depth of the bitmap, which may differ from that of the samples: 16-bit grey ends as
    // 8, one-bit colour as 24.
    WORD depth;
    std::vector<std::tuple<LONG, LONG, DWORD>> pixels; // x, y from the top, 0x00RRGGBB
};

TEST(ScanFrameTest, FramesBecomeBottomUpBitmapsOfTheirDepth)
{
    // Bits are read from the highest down. In the lineart row 80 40, bit 7 of the first byte makes
    // x 0 black and bit 6 of the second makes x 9 black. One-bit colour packs three bits a pixel
    // across byte borders: 101, 011, 001 give FF00FF, 00FFFF and 0000FF. With an unknown height,
    // five bytes in rows of two make two rows and the fifth byte is dropped.
    const std::vector<PictureCase> cases = {
        {"grey 8", {{Params(SCAN_FRAME_GRAY, 8, 2, 2, 2), {0, 255, 128, 64}}}, 2, 2, 8,
         {{0, 0, 0x000000}, {1, 0, 0xFFFFFF}, {0, 1, 0x808080}, {1, 1, 0x404040}}},
        {"grey 16 takes the high byte", {{Params(SCAN_FRAME_GRAY, 16, 2, 1, 4), Le16({0x12FF, 0xFE01})}}, 2, 1, 8,
         {{0, 0, 0x121212}, {1, 0, 0xFEFEFE}}},
        {"lineart: a set sample is black", {{Params(SCAN_FRAME_GRAY, 1, 10, 2, 2), {0x80, 0x40, 0x7F, 0xFF}}}, 10, 2, 1,
         {{0, 0, 0x000000}, {1, 0, 0xFFFFFF}, {9, 0, 0x000000}, {8, 0, 0xFFFFFF}, {0, 1, 0xFFFFFF}, {1, 1, 0x000000}}},
        {"colour 8", {{Params(SCAN_FRAME_RGB, 8, 2, 2, 6), {10, 20, 30, 40, 50, 60, 1, 2, 3, 4, 5, 6}}}, 2, 2, 24,
         {{0, 0, 0x0A141E}, {1, 0, 0x28323C}, {0, 1, 0x010203}, {1, 1, 0x040506}}},
        {"colour 16", {{Params(SCAN_FRAME_RGB, 16, 1, 1, 6), Le16({0xAB00, 0x1234, 0x00FF})}}, 1, 1, 24,
         {{0, 0, 0xAB1200}}},
        {"colour 1: a set sample is full intensity",
         {{Params(SCAN_FRAME_RGB, 1, 3, 1, 2), {0b10101100, 0b10000000}}}, 3, 1, 24,
         {{0, 0, 0xFF00FF}, {1, 0, 0x00FFFF}, {2, 0, 0x0000FF}}},
        {"three passes in any order",
         {{Params(SCAN_FRAME_GREEN, 8, 2, 1, 2, false), {20, 21}},
          {Params(SCAN_FRAME_RED, 8, 2, 1, 2, false), {10, 11}},
          {Params(SCAN_FRAME_BLUE, 8, 2, 1, 2, true), {30, 31}}},
         2, 1, 24, {{0, 0, 0x0A141E}, {1, 0, 0x0B151F}}},
        {"three passes at 16 bits",
         {{Params(SCAN_FRAME_RED, 16, 1, 1, 2, false), Le16({0x7000})},
          {Params(SCAN_FRAME_GREEN, 16, 1, 1, 2, false), Le16({0x8000})},
          {Params(SCAN_FRAME_BLUE, 16, 1, 1, 2, true), Le16({0x9000})}},
         1, 1, 24, {{0, 0, 0x708090}}},
        {"three passes padded apart",
         {{Params(SCAN_FRAME_RED, 8, 1, 2, 1, false), {10, 11}},
          {Params(SCAN_FRAME_GREEN, 8, 1, 2, 3, false), {20, 0, 0, 21, 0, 0}},
          {Params(SCAN_FRAME_BLUE, 8, 1, 2, 2, true), {30, 0, 31, 0}}},
         1, 2, 24, {{0, 0, 0x0A141E}, {0, 1, 0x0B151F}}},
        {"unknown height keeps the whole rows", {{Params(SCAN_FRAME_GRAY, 8, 2, -1, 2), {1, 2, 3, 4, 5}}}, 2, 2, 8,
         {{0, 0, 0x010101}, {1, 1, 0x040404}}},
        {"padded rows", {{Params(SCAN_FRAME_GRAY, 8, 2, 2, 4), {7, 8, 0, 0, 9, 10, 0, 0}}}, 2, 2, 8,
         {{0, 0, 0x070707}, {1, 0, 0x080808}, {0, 1, 0x090909}, {1, 1, 0x0A0A0A}}},
        {"a frame that ends early keeps its rows", {{Params(SCAN_FRAME_GRAY, 8, 1, 5, 1), {1, 2}}}, 1, 2, 8,
         {{0, 0, 0x010101}, {0, 1, 0x020202}}},
    };
    for (const PictureCase& c : cases) {
        SCOPED_TRACE(c.name);
        CScanFrameAssembler assembler;
        ASSERT_EQ(Assemble(assembler, c.frames), "");
        EXPECT_FALSE(assembler.NeedsAnotherFrame());
        CDIBitmap bitmap;
        std::string error;
        // The dots per inch are passed here and not in a frame's parameters; 300 / 0.0254 gives
        // the 11811 checked below.
        ASSERT_TRUE(assembler.Finish(bitmap, 300, error)) << error;
        EXPECT_EQ(bitmap.GetDimensions().cx, c.width);
        EXPECT_EQ(bitmap.GetDimensions().cy, c.height);
        EXPECT_EQ(bitmap.GetDepth(), c.depth);
        EXPECT_EQ(bitmap.GetHeader()->biXPelsPerMeter, 11811);
        for (auto [x, y, rgb] : c.pixels)
            EXPECT_EQ(At(bitmap, x, y), rgb) << "x " << x << " y " << y;
    }
}

TEST(ScanFrameTest, ReadsNeverPassTheRoomAndAnUnknownHeightGrowsInSteps)
{
    CScanFrameAssembler known;
    std::string error;
    // 100 bytes a row and 3 rows make the 300 bytes of room expected at first.
    ASSERT_TRUE(known.BeginFrame(Params(SCAN_FRAME_GRAY, 8, 100, 3, 100), error));
    std::size_t room = 0;
    ASSERT_NE(known.Room(room, error), nullptr);
    EXPECT_EQ(room, 300u);
    known.Commit(250);
    ASSERT_NE(known.Room(room, error), nullptr);
    EXPECT_EQ(room, 50u);
    known.Commit(50);
    // A full frame is not an error in itself; asking for room again is, since that means another
    // byte has come.
    EXPECT_EQ(known.Room(room, error), nullptr);
    EXPECT_EQ(room, 0u);
    EXPECT_EQ(error, "The scanner sent more rows than it announced.");

    // 3 MiB in an unknown height: the buffer grows while the room stays bounded by it.
    CScanFrameAssembler hand;
    ASSERT_TRUE(hand.BeginFrame(Params(SCAN_FRAME_GRAY, 8, 1000, -1, 1000), error));
    // Zero means that the total is not known, so it cannot serve as a divisor for progress.
    EXPECT_EQ(hand.GetExpected(), 0u);
    std::size_t total = 0, reads = 0;
    // The shift binds tighter than the comparison, so the limit is 3 * 1048576 = 3145728 bytes.
    while (total < 3u << 20) {
        BYTE* to = hand.Room(room, error);
        ASSERT_NE(to, nullptr) << error;
        ASSERT_GT(room, 0u);
        ASSERT_LE(room, std::size_t(kScanGrowthStep) * 4);
        // Writes every byte offered, so the buffer has to be as long as the room claims.
        std::memset(to, 0x55, room);
        hand.Commit(room);
        total += room;
        ++reads;
    }
    EXPECT_GT(reads, 1u);
    ASSERT_TRUE(hand.EndFrame(error));
    CDIBitmap bitmap;
    ASSERT_TRUE(hand.Finish(bitmap, 0, error));
    // Integer division drops an unfinished last row: 3145728 bytes would give 3145 rows.
    EXPECT_EQ(bitmap.GetDimensions().cy, LONG(total / 1000));
    // An unknown resolution of 0 is stored as 0.
    EXPECT_EQ(bitmap.GetHeader()->biXPelsPerMeter, 0);
}

TEST(ScanFrameTest, AnUnknownHeightStopsAtThePixelCap)
{
    // 2^16 pixels a row: the cap leaves room for 2^12 rows.
    CScanFrameAssembler assembler;
    std::string error;
    // One bit a pixel, so a row of 65536 pixels takes 8192 bytes.
    ASSERT_TRUE(assembler.BeginFrame(Params(SCAN_FRAME_GRAY, 1, 1 << 16, -1, 1 << 13), error));
    uint64_t total = 0;
    std::size_t room = 0;
    while (BYTE* to = assembler.Room(room, error)) {
        (void)to;
        // Nothing is written; committing the room is enough to make the frame grow, which keeps
        // the loop short.
        assembler.Commit(room);
        total += room;
        // Stops the loop if the cap fails to hold, instead of letting it allocate on. 2^25 bytes
        // are the 4096 rows of 8192 bytes that fit.
        ASSERT_LE(total, uint64_t(1) << 25);
    }
    EXPECT_EQ(total, (uint64_t(1) << 12) * (1 << 13));
    EXPECT_EQ(error, "The scanned picture is larger than the program can hold.");
}

struct BadCase {
    const char* name;
    std::vector<FrameData> frames;
    // Points into strings owned elsewhere, which must outlive the case.
    const char* failure; // the step and message of the first failure
};

TEST(ScanFrameTest, AnnouncementsThatDoNotAddUpEndTheScanWithAMessage)
{
    // These strings stand before the table because its rows keep pointers from c_str().
    const std::string format = "begin: The scanner sends its picture in a form this program cannot take.";
    const std::string size = "begin: The scanner announced a picture whose size does not add up.";
    const std::string large = "begin: The scanned picture is larger than the program can hold.";
    // Four RGB pixels need 12 bytes, so a row of 11 is refused. 65536 * 65537 pixels would wrap to
    // 65536 in 32 bits and look small. The width of 2^28 + 1 would need one byte more than its row
    // has, yet the size message is expected: the cap is judged before the row length. Three bytes
    // for two one-byte rows fail in Room, and three bytes of a four-byte row fail only at
    // EndFrame.
    const std::vector<BadCase> cases = {
        {"depth 4", {{Params(SCAN_FRAME_GRAY, 4, 2, 1, 1), {}}}, format.c_str()},
        {"a compressed frame", {{Params(0x0B, 8, 2, 1, 2), {}}}, format.c_str()},
        {"no width", {{Params(SCAN_FRAME_GRAY, 8, 0, 1, 1), {}}}, size.c_str()},
        {"no lines", {{Params(SCAN_FRAME_GRAY, 8, 1, 0, 1), {}}}, size.c_str()},
        {"lines below -1", {{Params(SCAN_FRAME_GRAY, 8, 1, -2, 1), {}}}, size.c_str()},
        {"rows shorter than their pixels", {{Params(SCAN_FRAME_RGB, 8, 4, 1, 11), {}}}, size.c_str()},
        {"rows padded past their length", {{Params(SCAN_FRAME_GRAY, 8, 4, 1, 4 + 65537), {}}}, size.c_str()},
        {"bytes per line negative", {{Params(SCAN_FRAME_GRAY, 8, 4, 1, -4), {}}}, size.c_str()},
        {"more pixels than the cap", {{Params(SCAN_FRAME_GRAY, 1, 1 << 15, 1 << 14, 1 << 12), {}}}, large.c_str()},
        {"a width past the cap", {{Params(SCAN_FRAME_GRAY, 1, (int64_t(1) << 28) + 1, 1, int64_t(1) << 25), {}}},
         large.c_str()},
        {"a 64-bit size that wraps in 32 bits", {{Params(SCAN_FRAME_RGB, 8, 65536, 65537, 3 * 65536), {}}}, large.c_str()},
        {"grey that is not the last frame", {{Params(SCAN_FRAME_GRAY, 8, 1, 1, 1, false), {}}}, size.c_str()},
        {"a frame after the last one",
         {{Params(SCAN_FRAME_GRAY, 8, 1, 1, 1), {1}}, {Params(SCAN_FRAME_GRAY, 8, 1, 1, 1), {1}}}, size.c_str()},
        {"a channel twice",
         {{Params(SCAN_FRAME_RED, 8, 1, 1, 1, false), {1}}, {Params(SCAN_FRAME_RED, 8, 1, 1, 1, false), {1}}},
         size.c_str()},
        {"a grey frame after channels",
         {{Params(SCAN_FRAME_RED, 8, 1, 1, 1, false), {1}},
          {Params(SCAN_FRAME_GREEN, 8, 1, 1, 1, false), {2}},
          {Params(SCAN_FRAME_GRAY, 8, 1, 1, 1, true), {3}}},
         size.c_str()},
        {"a colour frame after a channel",
         {{Params(SCAN_FRAME_RED, 8, 1, 1, 1, false), {1}}, {Params(SCAN_FRAME_RGB, 8, 1, 1, 3, true), {1, 2, 3}}},
         size.c_str()},
        {"channels of another width",
         {{Params(SCAN_FRAME_RED, 8, 1, 1, 1, false), {1}}, {Params(SCAN_FRAME_GREEN, 8, 2, 1, 2, false), {1, 2}}},
         size.c_str()},
        {"channels of another depth",
         {{Params(SCAN_FRAME_RED, 8, 1, 1, 1, false), {1}}, {Params(SCAN_FRAME_GREEN, 16, 1, 1, 2, false), {1, 2}}},
         size.c_str()},
        {"more rows than announced", {{Params(SCAN_FRAME_GRAY, 8, 1, 2, 1), {1, 2, 3}}},
         "room: The scanner sent more rows than it announced."},
        {"no whole row", {{Params(SCAN_FRAME_GRAY, 8, 4, -1, 4), {1, 2, 3}}}, "end: The scanner sent no picture."},
    };
    for (const BadCase& c : cases) {
        SCOPED_TRACE(c.name);
        CScanFrameAssembler assembler;
        EXPECT_EQ(Assemble(assembler, c.frames), c.failure);
    }
}

TEST(ScanFrameTest, AThreePassScanWithoutAllChannelsIsIncomplete)
{
    CScanFrameAssembler assembler;
    // Green is marked as the last frame although blue never came. Each frame is sound in itself,
    // so the steps so far report nothing.
    ASSERT_EQ(Assemble(assembler, {{Params(SCAN_FRAME_RED, 8, 1, 1, 1, false), {1}},
                                   {Params(SCAN_FRAME_GREEN, 8, 1, 1, 1, true), {2}}}),
              "");
    // The answer follows the last-frame flag and not the channels collected; the missing one is
    // noticed in Finish.
    EXPECT_FALSE(assembler.NeedsAnotherFrame());
    CDIBitmap bitmap;
    std::string error;
    EXPECT_FALSE(assembler.Finish(bitmap, 100, error));
    EXPECT_EQ(error, "The scan is incomplete.");
    // A refused Finish leaves no half-coloured picture in the caller's bitmap.
    EXPECT_TRUE(bitmap.IsEmpty());

    CScanFrameAssembler waiting;
    // Here the only frame is not marked as last, so the assembler goes on waiting.
    ASSERT_EQ(Assemble(waiting, {{Params(SCAN_FRAME_BLUE, 8, 1, 1, 1, false), {1}}}), "");
    EXPECT_TRUE(waiting.NeedsAnotherFrame());
}

} // namespace
