#include <gtest/gtest.h>

#include "database/RecordMap.h"

namespace {

TEST(RecordMapTest, InsertTwoAtThreeOfTenGivesElevenAndTen)
{
    CRecordMap map;
    map.Append(10);
    map.InsertAt(3, 2);
    EXPECT_EQ(map.GetAt(3), 11);
    EXPECT_EQ(map.GetAt(4), 10);
    EXPECT_EQ(map.GetCurrent(), 3);
    EXPECT_EQ(map.GetPositionOfCell(10), 4);
}

} // namespace
