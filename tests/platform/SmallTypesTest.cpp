/*
 * Pins down the values, edge cases and stored bytes of the small platform types: GUIDs, times,
 * colours, rectangles and clocks. Archive tests store a value into a CMemFile, load it back and
 * look at the raw bytes, since a round trip alone would not notice a changed byte order. Tests
 * that fork let the child report through a pipe or its exit code, because a failed expectation
 * inside the child would not reach the parent.
 */
#include "platform/Archive.h"
#include "platform/Guid.h"
#include "platform/ProcessStart.h"
#include "platform/Time.h"
#include "platform/Types.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <set>
#include <sys/wait.h>
#include <unistd.h>

namespace {

TEST(GuidTest, CreatedGuidsAreRandomAndUnique) {
    std::set<GUID> seen;
    // Several times the bytes one draw from the kernel gives.
    for (int i = 0; i < 1000; ++i) {
        GUID g = CreateGuid();
        EXPECT_FALSE(IsNullGuid(g));
        EXPECT_EQ(g.Data3 >> 12, 4);          // version 4
        EXPECT_EQ(g.Data4[0] & 0xC0, 0x80);   // the standard variant
        EXPECT_TRUE(seen.insert(g).second);
    }
    EXPECT_TRUE(IsNullGuid(GUID_NULL));
}

TEST(GuidTest, AForkedChildNeverRepeatsItsParentsGuids) {
    (void)CreateGuid();  // the parent holds drawn bytes it has not used yet
    int pipeEnds[2];
    ASSERT_EQ(pipe(pipeEnds), 0);
    // The fork copies the parent's memory, unused random bytes included. Were the child to draw
    // from that copy, it would make the same GUID that the parent makes in the last line.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const GUID g = CreateGuid();
        _exit(write(pipeEnds[1], &g, sizeof g) == ssize_t(sizeof g) ? 0 : 1);
    }
    GUID fromChild{};
    const ssize_t got = read(pipeEnds[0], &fromChild, sizeof fromChild);
    int status = 0;
    waitpid(child, &status, 0);
    close(pipeEnds[0]);
    close(pipeEnds[1]);
    ASSERT_EQ(got, ssize_t(sizeof fromChild));
    EXPECT_FALSE(CreateGuid() == fromChild);
}

TEST(GuidTest, FormatsParsesAndArchives) {
    const GUID g = {0x01020304, 0x0506, 0x0708, {0x09, 0x0A, 0x0B, 0x0C, 0x0D, 0x0E, 0x0F, 0xA0}};
    EXPECT_EQ(GuidToString(g), "{01020304-0506-0708-090A-0B0C0D0E0FA0}");
    EXPECT_EQ(GuidToString(g, false), "01020304-0506-0708-090A-0B0C0D0E0FA0");
    GUID parsed{};
    // Braces are optional and the hex digits may be in lower case.
    ASSERT_TRUE(StringToGuid("01020304-0506-0708-090a-0b0c0d0e0fa0", parsed));
    EXPECT_EQ(parsed, g);
    // In order: nothing at all, a brace left open, a plus for a hyphen, a G among the digits, and
    // a last digit missing.
    for (const char* bad : {"", "{01020304-0506-0708-090A-0B0C0D0E0FA0", "01020304-0506-0708-090A+0B0C0D0E0FA0",
                            "0102030G-0506-0708-090A-0B0C0D0E0FA0", "{01020304-0506-0708-090A-0B0C0D0E0FA}"})
        EXPECT_FALSE(StringToGuid(bad, parsed)) << bad;

    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        ar << g;
        // Close hands the buffered bytes to the file, which is then wound back for loading.
        ar.Close();
    }
    // The first three fields are stored with their lowest byte first, so 0x01020304 becomes 4, 3,
    // 2, 1. The eight bytes of Data4 keep their order.
    const std::vector<BYTE> expected = {4, 3, 2, 1, 6, 5, 8, 7, 9, 10, 11, 12, 13, 14, 15, 0xA0};
    file.SeekToBegin();
    CArchive ar(&file, CArchive::load);
    GUID back{};
    ar >> back;
    EXPECT_EQ(back, g);
    EXPECT_EQ(std::vector<BYTE>(file.GetData(), file.GetData() + file.GetLength()), expected);
}

TEST(TimeTest, LocalTimeConversionFollowsTheTimeZone) {
    const char* saved = std::getenv("TZ");
    // Copied, because setenv may invalidate the pointer that getenv returned.
    std::string savedValue = saved ? saved : "";
    // EST5 is five hours behind UTC with no summer time, and needs no time zone database.
    setenv("TZ", "EST5", 1);
    tzset();
    CTime t(2000, 1, 1, 0, 0, 0);
    // Midnight UTC is 946684800, and five hours add 18000.
    EXPECT_EQ(t.GetTime(), 946702800u);  // 05:00 UTC
    EXPECT_EQ(t.GetYear(), 2000);
    EXPECT_EQ(t.GetMonth(), 1);
    EXPECT_EQ(t.GetHour(), 0);
    EXPECT_EQ(t.GetDayOfWeek(), 7);  // a Saturday
    // A time before 1970 does not fit the unsigned count and becomes 0.
    EXPECT_EQ(CTime(1969, 12, 31, 0, 0, 0).GetTime(), 0u);
    EXPECT_EQ(CTime(2100, 1, 1, 0, 0, 0).GetYear(), 2100);  // past 2038 in 32 unsigned bits
    if (saved) setenv("TZ", savedValue.c_str(), 1); else unsetenv("TZ");
    tzset();
}

// A child begins with its fork: 300 ms of sleep later its start lies about 300 ms back.
TEST(TimeTest, TheProcessStartLiesBeforeTheWorkItDid) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        usleep(300 * 1000);
        const auto since = std::chrono::steady_clock::now() - ProcessStartTime();
        // The lower bound allows for 20 ms of rounding, the upper one for a busy machine. Two
        // calls must also agree exactly.
        const bool ok = since >= std::chrono::milliseconds(280) && since < std::chrono::seconds(3) &&
                        ProcessStartTime() == ProcessStartTime();
        _exit(ok ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the start found was not 300 ms back";
}

TEST(TimeTest, ArchivedAsFourBytes) {
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        ar << CTime(0x01020304);
        ar.Close();
    }
    ASSERT_EQ(file.GetLength(), 4u);
    EXPECT_EQ(file.GetData()[0], 0x04);
    file.SeekToBegin();
    CArchive ar(&file, CArchive::load);
    CTime back;
    ar >> back;
    EXPECT_EQ(back, CTime(0x01020304));
}

TEST(SmallTypesTest, ColoursAndRectangles) {
    // Red lies in the lowest byte, so the bytes read backwards in the number.
    EXPECT_EQ(RGB(0x11, 0x22, 0x33), 0x00332211u);
    EXPECT_EQ(GetBValue(RGB(1, 2, 3)), 3);
    CRect r;
    EXPECT_TRUE(r.IntersectRect(CRect(0, 0, 10, 10), CRect(5, 5, 20, 20)));
    EXPECT_EQ(r, CRect(5, 5, 10, 10));
    // Right and bottom edges lie outside a rectangle, so two that meet at x = 10 share nothing and
    // the result is null.
    EXPECT_FALSE(r.IntersectRect(CRect(0, 0, 10, 10), CRect(10, 0, 20, 10)));
    EXPECT_TRUE(r.IsRectNull());
    // An empty rectangle is left out of the union; counting its corner would give (0, 0, 3, 4).
    EXPECT_TRUE(r.UnionRect(CRect(0, 0, 0, 0), CRect(1, 2, 3, 4)));
    EXPECT_EQ(r, CRect(1, 2, 3, 4));
    EXPECT_TRUE(r.PtInRect(CPoint(1, 2)));
    EXPECT_FALSE(r.PtInRect(CPoint(3, 2)));
    CRect flipped(10, 10, 0, 0);
    flipped.NormalizeRect();
    EXPECT_EQ(flipped, CRect(0, 0, 10, 10));
}

TEST(SmallTypesTest, TickCountAdvances) {
    DWORD start = GetTickCount();
    usleep(20000);
    // Unsigned subtraction stays right when the counter wraps between the two readings.
    DWORD elapsed = GetTickCount() - start;
    EXPECT_GE(elapsed, 15u);
    EXPECT_LT(elapsed, 5000u);
}

}  // namespace
