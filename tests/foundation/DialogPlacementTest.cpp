#include "foundation/DialogPlacement.h"
#include "foundation/WindowUtil.h"

#include <gtest/gtest.h>

namespace {

TEST(DialogPlacementTest, RememberedPlaceAppliesOnlyOnTheScreen)
{
    const CRect screen(0, 0, 1280, 1024);
    struct Case {
        CRect remembered;
        bool sizable;
        bool applies;
        CRect place;
    } cases[] = {
        {{100, 50, 700, 450}, true, true, {100, 50, 700, 450}},
        {{100, 50, 700, 450}, false, true, {100, 50, 400, 250}},   // fixed size: only the corner
        {{100, 50, -1, -1}, false, true, {100, 50, 400, 250}},     // its size edges are not needed
        {{100, 50, -1, 450}, true, false, {}},                     // -1 counts as missing
        {{-1, 50, 700, 450}, true, false, {}},
        {{100, -20, 700, 450}, true, true, {100, -20, 700, 450}},  // up to a caption above the screen
        {{100, -30, 700, 450}, true, false, {}},
        {{1500, 50, 2100, 450}, true, false, {}},                  // the screen got smaller
        {{-300, 50, 300, 450}, true, true, {-300, 50, 300, 450}},  // its top-right corner is on it
        {{1280, 50, 1500, 450}, true, false, {}},                  // right and bottom edges exclusive
    };
    for (const Case& c : cases) {
        CRect place;
        EXPECT_EQ(ChooseRememberedRect(c.remembered, c.sizable, CSize(300, 200), screen, 25, place), c.applies)
            << c.remembered.left << "," << c.remembered.top;
        if (c.applies) {
            EXPECT_EQ(place, c.place) << c.remembered.left << "," << c.remembered.top;
        }
    }
}

TEST(DialogPlacementTest, HistoryKeepsTwentyEntriesNewestFirst)
{
    std::string history;
    for (int i = 1; i <= 25; ++i)
        history += (i > 1 ? ";" : "") + std::to_string(i);
    const std::vector<std::string> after = SplitListText(UpdateHistoryText(history, ';', "new"), ';');
    ASSERT_EQ(after.size(), 20u);
    EXPECT_EQ(after[0], "new");
    EXPECT_EQ(after[1], "1");
    EXPECT_EQ(after[19], "19");

    struct Case {
        const char* history;
        const char* value;
        const char* result;
    } cases[] = {
        {"alpha;beta;Gamma;delta", "gamma", "gamma;alpha;beta;delta"}, // the typed case wins
        {"alpha;beta", "ALPHA", "alpha;beta"},                         // already first: left alone
        {"", "one", "one"},
        {";;a;;b;", "c", "c;a;b"},                                     // no empty entries
    };
    for (const Case& c : cases)
        EXPECT_EQ(UpdateHistoryText(c.history, ';', c.value), c.result) << c.history;
}

} // namespace
