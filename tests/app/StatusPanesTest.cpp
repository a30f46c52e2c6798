#include <gtest/gtest.h>

#include "app/StatusPanes.h"

namespace {

ThKvw* Worker(int n) { return reinterpret_cast<ThKvw*>(static_cast<std::uintptr_t>(0x1000 * n)); }

} // namespace

TEST(StatusPanesTest, FreeWidthLeavesTheFixedPanesTheirRoom)
{
    // 800 inside, gap 2: 802 - (2 + 100 + 4) - (2 + 17 + 4) = 673.
    EXPECT_EQ(FreeWorkerPaneWidth(800, 2, {100, 17}), 673);
    EXPECT_EQ(FreeWorkerPaneWidth(800, 2, {}), 802);
}

TEST(StatusPanesTest, WorkersShareTheFreeWidthAndAFifthGetsNoPane)
{
    CWorkerPaneSlots slots;
    const int free = 600;
    EXPECT_EQ(slots.Add(Worker(1), free, 1000), 1);
    EXPECT_EQ(slots.GetWidth(1), 200);  // a third
    EXPECT_EQ(slots.Add(Worker(2), free, 1000), 2);
    EXPECT_EQ(slots.GetWidth(1), 150);  // a quarter each
    EXPECT_EQ(slots.GetWidth(2), 150);
    EXPECT_EQ(slots.Add(Worker(3), free, 1000), 3);
    EXPECT_EQ(slots.Add(Worker(4), free, 1000), 4);
    EXPECT_EQ(slots.Add(Worker(5), free, 1000), -1);
    EXPECT_EQ(slots.GetOwner(3), Worker(3));
}

TEST(StatusPanesTest, AfterARemovalTheOtherKeepsAQuarterAndTheFreedPaneIsReusedFirst)
{
    CWorkerPaneSlots slots;
    const int free = 600;
    slots.Add(Worker(1), free, 1000);
    slots.Add(Worker(2), free, 1000);
    EXPECT_TRUE(slots.Remove(1, free));
    EXPECT_FALSE(slots.IsUsed(1));
    EXPECT_EQ(slots.GetWidth(1), 0);
    EXPECT_EQ(slots.GetWidth(2), 150);
    EXPECT_EQ(slots.Add(Worker(3), free, 1000), 1);
}

TEST(StatusPanesTest, ANarrowBarRefusesAPaneAndOnlyWorkerPanesCount)
{
    CWorkerPaneSlots slots;
    EXPECT_EQ(slots.Add(Worker(1), 200, 1000), -1);  // a fifth of 1000 is not below 200
    EXPECT_EQ(slots.Add(Worker(1), 201, 1000), 1);   // the slot kept for reuse is taken
    for (int pane : {0, 5, -1})
        EXPECT_FALSE(slots.IsUsed(pane)) << pane;
    EXPECT_FALSE(slots.Remove(5, 201));
    EXPECT_FALSE(slots.Remove(2, 201));  // unused
}

TEST(StatusPanesTest, PaneFittedToItsText)
{
    const int cases[][2] = {{10, 20}, {22, 20}, {23, 25}, {30, 32}};
    for (const auto& c : cases)
        EXPECT_EQ(FitPaneWidthToText(c[0]), c[1]) << c[0];
}

TEST(StatusPanesTest, BlinkingCyclesItsFramesAndStopsOnItsImage)
{
    CPaneBlink blink;
    blink.Start(7, 3);
    std::vector<int> images;
    for (int i = 0; i < 4; ++i) {
        images.push_back(blink.CurrentImage());
        blink.Advance();
    }
    EXPECT_EQ(images, (std::vector<int>{7, 8, 9, 7}));
    blink.Stop(2);
    EXPECT_EQ(blink.CurrentImage(), 2);
    blink.Start(5, 0);  // no frames: a plain value
    EXPECT_FALSE(blink.blinking);
    EXPECT_EQ(blink.CurrentImage(), 5);
}

TEST(StatusPanesTest, AMessageTooWideEndsInDotsAndAShortOneBecomesOnlyDots)
{
    auto measure = [](const std::string& s) { return static_cast<int>(s.size()) * 10; };
    std::string text = "Saving Overview.kvb";  // 19 characters, 190 pixels
    EXPECT_TRUE(ShortenStatusMessage(text, 120, measure));
    EXPECT_EQ(text, "Saving Ov...");
    std::string fits = "Saved";
    EXPECT_FALSE(ShortenStatusMessage(fits, 120, measure));
    EXPECT_EQ(fits, "Saved");
    std::string tiny = "abc";
    EXPECT_TRUE(ShortenStatusMessage(tiny, 20, measure));
    EXPECT_EQ(tiny, "...");
}
