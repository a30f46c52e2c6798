/*
 * Runs FreeHugePagesIn over literal zone tables of free block counts, well formed and broken, and
 * compares each result with a hand-worked sum.
 */
#include <gtest/gtest.h>

#include "platform/ProcessHeap.h"

namespace {

struct BuddyCase
{
    const char* name;
    const char* text;
    long hugePages;
};

TEST(ProcessHeapTest, FreeHugePagesCountsTheBlocksOfOrderNineAndUpInEveryZone)
{
    // Two nodes: 5 blocks of order 9 give 5, and 4 of order 10 give 4 * 2 = 8, so 13. For the bad
    // character, the digits before it still count: 3x gives 3, and the 9 behind it adds nothing
    // where it would have added 18.
    const BuddyCase cases[] = {
        {"a machine's zones",
         "Node 0, zone      DMA      0      0      0      0      0      0      0      0      1      1      3 \n"
         "Node 0, zone    DMA32    765    676    614    565    390    284    207    164    126     49     39 \n"
         "Node 0, zone   Normal 144787  67380  33205   7577   1653    604    479    307    421     51     23 \n",
         // order 9 counts once, order 10 twice
         (1 + 2 * 3) + (49 + 2 * 39) + (51 + 2 * 23)},
        {"two nodes, no closing newline",
         "Node 0, zone   Normal 1 1 1 1 1 1 1 1 1 5 0\nNode 1, zone   Normal 0 0 0 0 0 0 0 0 0 0 4", 5 + 8},
        {"small blocks only", "Node 0, zone   Normal 900 800 700 600 500 400 300 200 100\n", 0},
        {"a line of no zone, a zone of no counts", "garbage line 7 7 7 7 7 7 7 7 7 7 7\nNode 0, zone Normal\n", 0},
        {"a count cut by a bad character", "Node 0, zone Normal 1 1 1 1 1 1 1 1 1 3x 9\n", 3},
        {"empty", "", 0},
    };
    for (const BuddyCase& c : cases)
        EXPECT_EQ(FreeHugePagesIn(c.text), c.hugePages) << c.name;
}

} // namespace
