// The group confirmation's boxes by the flags offered and the states checked.
#include <gtest/gtest.h>

#include "dialogs/GroupConfirm.h"

TEST(GroupConfirm, BoxesFollowTheFlagsAndTheChecks)
{
    const struct
    {
        uint32_t flags;
        bool main, children;
        bool mainShown, childrenShown, allShown, mainEnabled, childrenEnabled, allEnabled, ok;
    } cases[] = {
        // Only 0x01: Children stays on though hidden, so OK and All descendants may be used.
        {0x01, false, true, false, false, true, false, true, true, true},
        // 0x40 missing: Main item cannot be changed.
        {0x21, true, true, true, false, true, false, true, true, true},
        // Children alone: it cannot be unticked.
        {0x40, false, true, false, true, false, true, false, false, true},
        // All three: All descendants only while Children is ticked; OK needs Main item or Children.
        {0x61, false, true, true, true, true, true, true, true, true},
        {0x61, true, false, true, true, true, true, true, false, true},
        {0x61, false, false, true, true, true, true, true, false, false},
        {0x60, false, false, true, true, false, true, true, false, false},
    };
    for (const auto& c : cases) {
        const CGroupConfirmBoxes b = GroupConfirmBoxes(c.flags, c.main, c.children);
        const std::string at = "flags " + std::to_string(c.flags) + " main " + std::to_string(c.main) +
                               " children " + std::to_string(c.children);
        EXPECT_EQ(b.mainShown, c.mainShown) << at;
        EXPECT_EQ(b.childrenShown, c.childrenShown) << at;
        EXPECT_EQ(b.allShown, c.allShown) << at;
        EXPECT_EQ(b.mainEnabled, c.mainEnabled) << at;
        EXPECT_EQ(b.childrenEnabled, c.childrenEnabled) << at;
        EXPECT_EQ(b.allEnabled, c.allEnabled) << at;
        EXPECT_EQ(b.okEnabled, c.ok) << at;
    }
}
