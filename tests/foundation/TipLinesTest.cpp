#include "foundation/TipLines.h"

#include <gtest/gtest.h>

TEST(TipLines, TipsAreLinesAndGapsDoNotCount)
{
    const std::string file = "\r\n  First tip, with blanks.\r\n\r\n\tSecond caf\xE9 tip\nThird\r\n";
    EXPECT_EQ(GetTipLine(file, 0), "First tip, with blanks.");
    EXPECT_EQ(GetTipLine(file, 1), "Second caf\xE9 tip");
    EXPECT_EQ(GetTipLine(file, 2), "Third");
    EXPECT_EQ(GetTipLine(file, 3), "");
    EXPECT_EQ(GetTipLine(std::string("One\0Two", 7), 1), ""); // the contents end at a zero byte
    EXPECT_EQ(GetTipLine("", 0), "");
}
