// The special messages and the notice queue that the housekeeping tick drains.

#include "foundation/SpecialMessages.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "foundation/FoundationHost.h"

namespace {

class PaneBar : public IMainStatusBar
{
public:
    void SetPaneImage(int pane, int image) override { images[pane] = image; }
    void SetPaneTip(int pane, const std::string& tip) override { tips[pane] = tip; }
    std::map<int, int> images;
    std::map<int, std::string> tips;
};

class SpecialMessagesTest : public testing::Test
{
protected:
    void SetUp() override
    {
        FoundationHost().statusBar.Install(&bar);
        TakeSpecialMessages();
    }
    void TearDown() override
    {
        TakeSpecialMessages();
        FoundationHost().statusBar.Uninstall();
    }
    PaneBar bar;
};

TEST_F(SpecialMessagesTest, ARepeatedTextShowsNothingButMarksThePane)
{
    EXPECT_TRUE(AddSpecialMessage("Disk full.", kIconHand, true));
    EXPECT_EQ(bar.images[kSpecialMessagesPane], kSpecialPaneNew);
    TakeSpecialMessages();
    bar.images.clear();
    EXPECT_TRUE(AddSpecialMessage("Disk full.", kIconHand, true)) << "listed again once viewed";
    bar.images.clear();
    EXPECT_FALSE(AddSpecialMessage("Disk full.", kIconExclamation, true));
    EXPECT_EQ(bar.images[kSpecialMessagesPane], kSpecialPaneNew);
    EXPECT_EQ(bar.tips[kSpecialMessagesPane], kSpecialPaneNewTip);
    EXPECT_TRUE(AddSpecialMessage("disk full.", kIconHand, true)) << "the comparison keeps case";
    EXPECT_TRUE(AddSpecialMessage("Disk full.", kIconHand, false)) << "without the check it is added";
    EXPECT_EQ(GetSpecialMessages().size(), 3u);
}

TEST_F(SpecialMessagesTest, OpeningTheListEmptiesItAndClearsThePane)
{
    AddSpecialMessage("one", kIconAsterisk, true);
    AddSpecialMessage("two", kIconHand, true);
    const CWarningInfoList taken = TakeSpecialMessages();
    EXPECT_EQ(taken, (CWarningInfoList{{"one", kIconAsterisk}, {"two", kIconHand}}));
    EXPECT_TRUE(GetSpecialMessages().empty());
    EXPECT_EQ(bar.images[kSpecialMessagesPane], kSpecialPaneNone);
    EXPECT_EQ(bar.tips[kSpecialMessagesPane], kSpecialPaneNoneTip);
}

TEST_F(SpecialMessagesTest, ThreeReportsInOneSecondStartOnThreeTicks)
{
    CPopupWarningQueue queue;
    std::vector<std::pair<std::time_t, std::string>> shown;
    std::time_t now = 1000;
    const auto show = [&](const CPopupWarningQueue::Notice& notice) { shown.emplace_back(now, notice.text); };
    queue.OnTimer(now, show);  // the first tick starts the count
    queue.Add("first", NoticeKind::Error);
    queue.Add("second", NoticeKind::Warning);
    queue.Add("first", NoticeKind::Information);  // still listed: dropped unseen
    queue.Add("third", NoticeKind::Information);
    queue.OnTimer(now, show);
    EXPECT_TRUE(shown.empty()) << "nothing in the same second";
    for (int tick = 0; tick < 5; ++tick)
        queue.OnTimer(++now, show);
    const std::vector<std::pair<std::time_t, std::string>> expected = {{1001, "first"}, {1002, "second"}, {1004, "third"}};
    EXPECT_EQ(shown, expected);
    EXPECT_EQ(queue.GetCount(), 0u);
    EXPECT_EQ(GetSpecialMessages(),
              (CWarningInfoList{{"first", kIconHand}, {"second", kIconExclamation}, {"third", kIconAsterisk}}));
}

} // namespace
