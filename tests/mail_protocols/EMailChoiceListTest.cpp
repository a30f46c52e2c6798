// The choice list of server messages without its window: what it lists, its counters, advice,
// sorting and right-click menu.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "mail_protocols/EMailChoiceList.h"

namespace {

// Sets sender, size in bytes and subject; action and advice keep the defaults of EMailMessageInfo.
EMailMessageInfo Message(const std::string& sender, uint32_t size, const std::string& subject = "s")
{
    EMailMessageInfo info;
    info.sender = sender;
    info.size = size;
    info.subject = subject;
    return info;
}

// With both options on, each message becomes a line whatever its size, so the tests that use this
// can take an index into the messages for an index into the lines.
CMailReceiveOptions ListAll()
{
    CMailReceiveOptions options;
    options.showHeaderBeforeDownloading = true;
    options.listAllMessagesBeforeDownloading = true;
    return options;
}

// The sum over the three actions. It equals the number of listed messages as long as each change
// of action takes one from the old counter and adds one to the new.
int Total(const CEMailChoiceList& list)
{
    return list.Count(EMailMessageInfo::Download) + list.Count(EMailMessageInfo::Skip) +
           list.Count(EMailMessageInfo::RemoveFromServer);
}

// Advice from a fixed table, so that a test decides by the sender alone what each line is told.
class CAdviceBySender : public IEMailListAdvice
{
public:
    bool FiltersInUse() override { return true; }
    int Advise(const std::string& sender, const std::string&) override
    {
        // A sender missing from the table gives NoAdvice, which leaves the line's advice as it
        // was.
        const auto found = advice.find(sender);
        return found == advice.end() ? EMailMessageInfo::NoAdvice : found->second;
    }
    std::map<std::string, int> advice;
};

} // namespace

TEST(EMailChoiceList, ListsByTheHeaderOptionsAndLeavesTheOthersAlone)
{
    constexpr uint32_t kK = 1024;
    struct Case
    {
        const char* name;
        bool show, big, safe;
        uint32_t size;
        bool listed;
    };
    // The limit is 1000 and the size is cut to whole K before it is compared. 1001 * 1024 - 1 =
    // 1025023 bytes give 1000 K, which is not above the limit, while one byte more gives 1001 K
    // and is listed.
    const Case cases[] = {
        {"every message without the big-message rule", true, false, false, 10, true},
        {"1000 K is not above 1000 K", true, true, false, 1000 * kK, false},
        {"a byte short of 1001 K still counts as 1000 K", true, true, false, 1001 * kK - 1, false},
        {"1001 K is above", true, true, false, 1001 * kK, true},
        {"safe mode lists a small one", true, true, true, 10, true},
        {"safe mode without the header option", false, false, true, 10, true},
        {"no header option, no safe mode", false, true, false, 5000 * kK, false},
    };
    for (const Case& c : cases) {
        CMailReceiveOptions options;
        options.showHeaderBeforeDownloading = c.show;
        options.showHeaderForBigMessages = c.big;
        options.safeMode = c.safe;
        options.messageSizeToShowTitle = 1000;
        EMailMessageInfo given = Message("a@b", c.size);
        // Both values differ from what a listed message starts with, so the checks below can tell
        // a reset message from one left untouched.
        given.action = EMailMessageInfo::Skip;
        given.advice = EMailMessageInfo::UserDecided;
        EXPECT_EQ(IsEMailListed(given, options), c.listed) << c.name;
        const CEMailChoiceList list({given}, options);
        ASSERT_EQ(list.Lines().size(), c.listed ? 1u : 0u) << c.name;
        // The list keeps a message that is not listed, so index 0 is valid even when Lines() is
        // empty.
        const EMailMessageInfo& kept = list.Message(0);
        if (c.listed) {
            EXPECT_EQ(kept.action, EMailMessageInfo::Download) << c.name;
            EXPECT_EQ(kept.advice, EMailMessageInfo::NoAdvice) << c.name;
            EXPECT_EQ(list.Count(EMailMessageInfo::Download), 1) << c.name;
        } else {
            EXPECT_EQ(kept.action, EMailMessageInfo::Skip) << c.name << ": the receive's action stays";
            EXPECT_EQ(Total(list), 0) << c.name << ": a message left out is not counted";
            EXPECT_FALSE(list.LeavesMessagesOnServer()) << c.name;
        }
    }
}

TEST(EMailChoiceList, SizesInWholeK)
{
    // The size is divided by 1024 and the rest dropped: 2047 gives 1, not 2. The largest 32-bit
    // size gives 4194303; rounding up by adding 1023 first would wrap around in 32 bits.
    EXPECT_EQ(EMailListSizeText(500), "0 K");
    EXPECT_EQ(EMailListSizeText(2047), "1 K");
    EXPECT_EQ(EMailListSizeText(1001u * 1024), "1001 K");
    EXPECT_EQ(EMailListSizeText(0xFFFFFFFFu), "4194303 K");
}

TEST(EMailChoiceList, ActionsMoveBetweenTheCountersAndKeepTheTotal)
{
    CEMailChoiceList list({Message("a", 1), Message("b", 2), Message("c", 3)}, ListAll());
    EXPECT_EQ(list.Count(EMailMessageInfo::Download), 3);
    EXPECT_FALSE(list.LeavesMessagesOnServer());
    // Message 1 passes through RemoveFromServer on its way to Skip, so that counter must fall back
    // to 0. Message 2 is skipped twice, and the second call must not count it again. The result is
    // 1 download, 2 skips and 0 removals.
    list.SetAction(1, EMailMessageInfo::RemoveFromServer);
    list.SetAction(1, EMailMessageInfo::Skip);
    list.SetAction(2, EMailMessageInfo::Skip);
    list.SetAction(2, EMailMessageInfo::Skip);
    EXPECT_EQ(list.Count(EMailMessageInfo::Download), 1);
    EXPECT_EQ(list.Count(EMailMessageInfo::Skip), 2);
    EXPECT_EQ(list.Count(EMailMessageInfo::RemoveFromServer), 0);
    EXPECT_EQ(Total(list), 3);
    EXPECT_EQ(list.Message(1).advice, EMailMessageInfo::UserDecided);
    EXPECT_EQ(list.Message(0).advice, EMailMessageInfo::NoAdvice);
    EXPECT_TRUE(list.LeavesMessagesOnServer()) << "a skip leaves a message on the server";
    // What no command gives changes nothing.
    list.SetAction(0, 7);
    // Index 9 lies beyond the three messages and is ignored, just as the unknown action 7 is.
    list.SetAction(9, EMailMessageInfo::Skip);
    EXPECT_EQ(list.Count(EMailMessageInfo::Download), 1);
    EXPECT_EQ(Total(list), 3);
}

TEST(EMailChoiceList, AcceptGivesTheUndecidedTheirAdviceAndMovesTheCounters)
{
    CEMailChoiceList list({Message("spam", 1), Message("friend", 2), Message("nobody", 3), Message("decided", 4)},
                          ListAll());
    // Decided before the advice comes, so that both Advise and Accept have to pass this line over
    // although the table advises its removal.
    list.SetAction(3, EMailMessageInfo::Skip);
    CAdviceBySender advice;
    advice.advice = {{"spam", EMailMessageInfo::AdviseRemove},
                     {"friend", EMailMessageInfo::AdviseDownload},
                     {"decided", EMailMessageInfo::AdviseRemove}};
    EXPECT_FALSE(list.IsAdvised());
    list.Advise(advice);
    EXPECT_TRUE(list.IsAdvised());
    EXPECT_EQ(list.Message(0).advice, EMailMessageInfo::AdviseRemove);
    EXPECT_EQ(list.Message(2).advice, EMailMessageInfo::NoAdvice) << "no rule: the advice stays";
    EXPECT_EQ(list.Message(3).advice, EMailMessageInfo::UserDecided) << "a decided line takes no advice";
    EXPECT_EQ(list.Message(0).action, EMailMessageInfo::Download) << "an advice changes no action";
    // Before this call the counters are 3 downloads and 1 skip. Only "spam" changes its action,
    // which makes 2 downloads, 1 skip and 1 removal.
    list.Accept();
    EXPECT_EQ(list.Message(0).action, EMailMessageInfo::RemoveFromServer);
    EXPECT_EQ(list.Message(1).action, EMailMessageInfo::Download);
    EXPECT_EQ(list.Message(2).action, EMailMessageInfo::Download);
    EXPECT_EQ(list.Message(3).action, EMailMessageInfo::Skip);
    EXPECT_EQ(list.Count(EMailMessageInfo::Download), 2);
    EXPECT_EQ(list.Count(EMailMessageInfo::Skip), 1);
    EXPECT_EQ(list.Count(EMailMessageInfo::RemoveFromServer), 1);
    // Accepting settles every line, also "nobody", which had no advice to follow.
    for (size_t i = 0; i < 4; ++i)
        EXPECT_EQ(list.Message(i).advice, EMailMessageInfo::UserDecided) << i;
}

TEST(EMailChoiceList, ColumnsSortByTheirValuesAndASecondClickReverses)
{
    // As text "1200 K" would come before "900 K", so the sizes show whether the column compares
    // numbers. Two equal sizes show how ties are handled.
    CEMailChoiceList list({Message("bob", 1200 * 1024, "Zeta"), Message("Alice", 900 * 1024, "alpha"),
                           Message("carol", 900 * 1024, "Beta")},
                          ListAll());
    auto order = [&] {
        // The sort starts from the order of Lines() and is stable, so equal lines keep that order:
        // 1 stays before 2 at 900 K each.
        std::vector<size_t> lines = list.Lines();
        std::stable_sort(lines.begin(), lines.end(), [&](size_t a, size_t b) { return list.CompareLines(a, b) < 0; });
        return lines;
    };
    // A click returns the column sorted by before it, or -1 when there was none. The same column
    // again flips the direction.
    EXPECT_EQ(list.ClickColumn(kEMailSizeColumn), -1);
    EXPECT_TRUE(list.SortAscending());
    EXPECT_EQ(order(), (std::vector<size_t>{1, 2, 0})) << "900 K before 1200 K, whatever the text";
    EXPECT_EQ(list.CompareLines(1, 2), 0) << "equal sizes are equal";
    EXPECT_EQ(list.ClickColumn(kEMailSizeColumn), kEMailSizeColumn);
    EXPECT_FALSE(list.SortAscending());
    // Ascending, 1200 K against 900 K would give a positive result; the descending order turns the
    // sign.
    EXPECT_EQ(list.CompareLines(0, 1), -1) << "descending";
    EXPECT_EQ(list.ClickColumn(kEMailSenderColumn), kEMailSizeColumn);
    EXPECT_TRUE(list.SortAscending()) << "another column starts ascending";
    EXPECT_EQ(order(), (std::vector<size_t>{1, 0, 2})) << "senders without regard to case";
    // Without regard to case the order is alpha, Beta, Zeta. A comparison by bytes would put the
    // capitals first and give 2, 0, 1.
    list.ClickColumn(kEMailSubjectColumn);
    EXPECT_EQ(order(), (std::vector<size_t>{1, 2, 0}));
    list.ClickColumn(kEMailSubjectColumn);
    EXPECT_EQ(order(), (std::vector<size_t>{0, 2, 1}));
}

TEST(EMailChoiceList, TheMenuHoldsEachActionAtItsOwnPosition)
{
    const CKorvaneMenu menu = EMailListMenu();
    ASSERT_EQ(menu.Entries().size(), 3u);
    // The order here is that of the action values: a command's action must equal its position in
    // the menu.
    const char* texts[] = {"Skip", "Download", "Remove"};
    const uint32_t images[] = {1553, 1552, 1554};
    for (int position = 0; position < 3; ++position) {
        const CKorvaneMenu::CEntry& entry = menu.Entries()[size_t(position)];
        EXPECT_EQ(entry.text, texts[position]);
        EXPECT_EQ(entry.image, images[position]);
        // The default entry is the one at the position of the first selected line's action.
        EXPECT_EQ(EMailListCommandAction(entry.command), position);
    }
    // The command numbers do not rise with the position: 1494 stands first and means action 0. The
    // action therefore cannot be had by subtracting a base from the command.
    EXPECT_EQ(menu.Commands(), (std::vector<int>{1494, 1493, 1495}));
    // A number just below the menu's commands belongs to no action and gives -1.
    EXPECT_EQ(EMailListCommandAction(1492), -1);
}
