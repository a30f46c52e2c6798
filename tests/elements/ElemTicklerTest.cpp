// The tickler record in the format versions before and after 'M', and its comparison.
#include <gtest/gtest.h>

#include <vector>

#include "elements/ElemTickler.h"
#include "foundation/Threads.h"
#include "platform/Archive.h"
#include "support/RecordBytes.h"

namespace {

std::vector<BYTE> WriteTickler(CElemTickler& tickler, int version)
{
    return WriteRecordBytes(tickler, version);
}

CElemTickler ReadTickler(const std::vector<BYTE>& bytes, int version)
{
    CElemTickler tickler;
    ReadRecordBytes(tickler, bytes, version);
    return tickler;
}

// The context set for the thread is a member of the fixture, so TearDown takes it away again
// before that member is destroyed.
class TicklerRecord : public ::testing::Test
{
protected:
    void SetUp() override { SetThreadContext(&m_context); }
    void TearDown() override { SetThreadContext(nullptr); }
    CGlobalData m_context;
};

TEST_F(TicklerRecord, BeforeVersionMTheDueTimeKeepsOnlyItsDay)
{
    CElemTickler tickler;
    tickler.due = CTime(2024, 3, 14, 17, 30, 0);
    tickler.moveToTop = 0;
    // Versions are plain numbers, 'L' being 76 and 'M' 77. At 'L' 17:30 on 14 March comes back as
    // midnight of that day; at 'M' and at 93 the time survives.
    struct Case {
        int version;
        CTime back;
    } const cases[] = {{'L', CTime(2024, 3, 14, 0, 0, 0)}, {'M', tickler.due}, {93, tickler.due}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        const std::vector<BYTE> bytes = WriteTickler(tickler, c.version);
        // The record is equally long in each version tested, so the lost time of day does not show
        // as a shorter record.
        EXPECT_EQ(bytes.size(), 13u);
        const CElemTickler back = ReadTickler(bytes, c.version);
        EXPECT_EQ(back.due.GetTime(), c.back.GetTime());
        EXPECT_EQ(back.moveToTop, 0);
    }
}

TEST_F(TicklerRecord, WithoutDueTimeZeroIsWrittenAndMoveToTopCounts)
{
    CElemTickler none;
    for (int version : {int('L'), 93}) {
        const std::vector<BYTE> bytes = WriteTickler(none, version);
        ASSERT_EQ(bytes.size(), 13u);
        // The due time fills the first four bytes and moveToTop the fifth, in the old and the new
        // form alike.
        EXPECT_EQ(std::vector<BYTE>(bytes.begin(), bytes.begin() + 4), std::vector<BYTE>(4, 0)) << version;
        EXPECT_EQ(bytes[4], 1) << "move to top by default";
    }
    CElemTickler other(none);
    EXPECT_TRUE(other.IsSameAs(none));
    // A difference in moveToTop alone makes two ticklers unequal, even when neither has a due
    // time.
    other.moveToTop = 0;
    EXPECT_FALSE(other.IsSameAs(none));
}

} // namespace
