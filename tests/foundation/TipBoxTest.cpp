#include "foundation/TipBox.h"

#include <gtest/gtest.h>

namespace {

TEST(TipBoxTips, TextsByWindow)
{
    CTipBoxTips tips;
    tips.SetTip(10, "first");
    tips.SetTip(10, "second");
    tips.SetTip(11, "hidden");
    struct Case {
        bool owner, visible;
        int id;
        const char* text;
        bool hit;
    } cases[] = {
        {true, true, 10, CTipBoxTips::kGeneralHint, false},  // the owner's background
        {false, true, 10, "second", true},                   // a later text replaces the earlier one
        {false, false, 11, CTipBoxTips::kGeneralHint, false}, // a hidden control's place
        {false, true, 12, CTipBoxTips::kGeneralHint, false},  // a control without a tip: the fallback
    };
    for (const Case& c : cases) {
        bool hit = !c.hit;
        EXPECT_EQ(tips.TextFor(c.owner, c.visible, c.id, hit), c.text) << c.id;
        EXPECT_EQ(hit, c.hit) << c.id;
    }
}

} // namespace
