// The newsgroup chooser without its window: the find rules, the chosen lists kept per account,
// subscribing and unsubscribing, OK, and when the progress of a refill shows.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "deliveries_news/NewsOptions.h"
#include "deliveries_news/NewsgroupsChooser.h"
#include "support/TestMessageHost.h"

namespace {

struct CGroup
{
    const char* name;
    const char* description;
    int subscribed;
};

// Two accounts' lists, loaded as the dialog loads them.
class NewsgroupsChooser : public ::testing::Test
{
protected:
    std::map<int, std::vector<CGroup>> lists = {
        {0,
         {{"alt.test", "Testing", 0},
          {"comp.lang.c", "The C language", 0},
          {"Comp.Misc", "Computers at large", 0},
          {"rec.arts.comp", "Comics", 1},
          {"sci.math", "Mathematics, including comp. algebra", 0}}},
        {1, {{"de.test", "Tests", 0}, {"de.comp.os", "Betriebssysteme", 0}}},
    };
    int loads = 0;

    CNewsgroupsChooser Make(bool hideChosen = true, int category = 0)
    {
        return CNewsgroupsChooser(
            [this](int account, CNewsgroupsArray& list, bool) {
                ++loads;
                for (const CGroup& group : lists[account]) {
                    list.Add(group.name, group.description, true);
                    list.Find(group.name)->m_subscribed = group.subscribed;
                }
            },
            hideChosen, category);
    }

    static std::vector<std::string> Names(const std::vector<CNewsgroupsListFileData*>& entries)
    {
        std::vector<std::string> names;
        for (const auto* entry : entries) names.push_back(entry->m_name);
        return names;
    }
    using Names_t = std::vector<std::string>;
};

TEST(NewsgroupsFindText, IsTrimmedAndUpperCased)
{
    const struct {
        const char* typed;
        const char* find;
    } cases[] = {
        {"  comp.  ", "COMP."}, {"\tcomp.lang\r\n", "COMP.LANG"}, {"", ""}, {"   ", ""},
        {"Alt Test", "ALT TEST"}, {"caf\xe9", "CAF\xc9"},
    };
    for (const auto& c : cases) EXPECT_EQ(NormalizeNewsgroupsFindText(c.typed), c.find) << c.typed;
}

TEST(NewsgroupsFindText, MatchesNamesAndWhenAskedDescriptions)
{
    const CNewsgroupsListFileData entry("Comp.Lang.C", "The C language", true);
    const struct {
        const char* find;
        bool inDescriptions;
        bool matches;
    } cases[] = {
        {"", false, true},         {"COMP.", false, true},  {"LANG.C", false, true}, {"COMP.LANG.C.X", false, false},
        {"LANGUAGE", false, false}, {"LANGUAGE", true, true}, {"THE C", true, true}, {"comp.", false, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NewsgroupMatchesFind(entry, c.find, c.inDescriptions), c.matches) << c.find << c.inDescriptions;
}

TEST(NewsgroupsChosenText, SplitsOnCommasKeepingThePiecesAsTheyAre)
{
    EXPECT_EQ(SplitChosenText("a.b,c.d"), (std::vector<std::string>{"a.b", "c.d"}));
    EXPECT_EQ(SplitChosenText(",,a.b,, c.d ,"), (std::vector<std::string>{"a.b", " c.d "}));
    EXPECT_TRUE(SplitChosenText("").empty());
    EXPECT_TRUE(SplitChosenText(",,,").empty());
}

TEST_F(NewsgroupsChooser, ABlankPaddedFindTextMatchesNamesOfEitherCase)
{
    CNewsgroupsChooser chooser = Make();
    chooser.Open({"Work", "Home"}, "", "");
    EXPECT_EQ(chooser.SelectedAccount(), 0) << "no match: the first account";
    // Category 0: the subscribed rec.arts.comp is not offered.
    EXPECT_EQ(Names(chooser.Shown()), (Names_t{"alt.test", "comp.lang.c", "Comp.Misc", "sci.math"}));
    EXPECT_TRUE(chooser.SetFindText("  comp. "));
    EXPECT_EQ(chooser.FindText(), "COMP.");
    EXPECT_EQ(Names(chooser.Shown()), (Names_t{"comp.lang.c", "Comp.Misc"}));
    EXPECT_FALSE(chooser.SetFindText("comp.")) << "the same text after trimming: no refill";
    EXPECT_TRUE(chooser.SetFindInDescriptions(true));
    EXPECT_EQ(Names(chooser.Shown()), (Names_t{"comp.lang.c", "Comp.Misc", "sci.math"}));
    EXPECT_TRUE(chooser.SetFindText(""));
    EXPECT_FALSE(chooser.SetFindInDescriptions(false)) << "without a find text the switch does not refill";
    chooser.SetCategory(2);
    EXPECT_EQ(chooser.Shown().size(), 5u);
    chooser.SetCategory(1);
    EXPECT_EQ(Names(chooser.Shown()), (Names_t{"rec.arts.comp"}));
}

TEST_F(NewsgroupsChooser, SubscribeMovesEntriesAndUnsubscribePutsThemBackByName)
{
    CNewsgroupsChooser chooser = Make();
    chooser.Open({"Work"}, "work", "");
    chooser.Subscribe({3, 0, 3});  // sci.math, alt.test
    EXPECT_EQ(Names(chooser.Chosen()), (Names_t{"alt.test", "sci.math"}));
    EXPECT_EQ(Names(chooser.Shown()), (Names_t{"comp.lang.c", "Comp.Misc"}));
    EXPECT_EQ(chooser.GetChosenText(), "alt.test,sci.math");
    EXPECT_EQ(chooser.Chosen()[0]->m_listState, 1);

    chooser.SetFindText("comp");
    EXPECT_EQ(Names(chooser.Shown()), (Names_t{"comp.lang.c", "Comp.Misc"})) << "chosen entries stay hidden";
    chooser.Subscribe({1});
    // alt.test does not match the find text: it leaves the chosen list but is not shown.
    chooser.Unsubscribe({0});
    EXPECT_EQ(Names(chooser.Chosen()), (Names_t{"Comp.Misc", "sci.math"}));
    EXPECT_EQ(Names(chooser.Shown()), (Names_t{"comp.lang.c"}));
    chooser.Unsubscribe({0});
    EXPECT_EQ(Names(chooser.Shown()), (Names_t{"comp.lang.c", "Comp.Misc"})) << "inserted by name ignoring case";
    EXPECT_EQ(chooser.Shown()[1]->m_listState, -1);
    chooser.SetFindText("");
    EXPECT_EQ(Names(chooser.Shown()), (Names_t{"alt.test", "comp.lang.c", "Comp.Misc"}));
}

TEST_F(NewsgroupsChooser, ChosenTextsAreKeptPerAccountAcrossSwitches)
{
    CNewsgroupsChooser chooser = Make();
    // The initial text names a group missing from the list: it is dropped.
    chooser.Open({"Work", "Home"}, "HOME", "de.test,no.such.group,,de.test");
    EXPECT_EQ(chooser.SelectedAccount(), 1);
    EXPECT_EQ(Names(chooser.Chosen()), (Names_t{"de.test"}));
    EXPECT_EQ(Names(chooser.Shown()), (Names_t{"de.comp.os"}));

    ASSERT_TRUE(chooser.ChangeAccount(0));
    EXPECT_TRUE(chooser.Chosen().empty());
    chooser.Subscribe({1});
    EXPECT_EQ(chooser.GetChosenText(), "comp.lang.c");
    ASSERT_TRUE(chooser.ChangeAccount(1));
    EXPECT_EQ(Names(chooser.Chosen()), (Names_t{"de.test"}));
    ASSERT_TRUE(chooser.ChangeAccount(0));
    EXPECT_EQ(Names(chooser.Chosen()), (Names_t{"comp.lang.c"})) << "switched away and back: still chosen";
    EXPECT_EQ(loads, 4);
    EXPECT_EQ(GetNewsActivityCount(), 0) << "each load counted one activity and ended it";

    // While the news settings are locked an account change does nothing.
    ASSERT_TRUE(LockNewsSettings(true));
    EXPECT_FALSE(chooser.ChangeAccount(1));
    EXPECT_EQ(chooser.SelectedAccount(), 0);
    EXPECT_EQ(loads, 4);
    LockNewsSettings(false);
}

TEST_F(NewsgroupsChooser, OkNeedsAnAccountAndAChosenName)
{
    CNewsgroupsChooser none = Make();
    none.Open({}, "Work", "alt.test");
    std::string account, text;
    std::vector<CNewsgroupsListFileData*> entries;
    EXPECT_FALSE(none.Accept(account, text, entries));

    CNewsgroupsChooser chooser = Make();
    chooser.Open({"Work"}, "Work", "");
    EXPECT_FALSE(chooser.Accept(account, text, entries)) << "nothing chosen";
    chooser.Subscribe({2, 1});
    ASSERT_TRUE(chooser.Accept(account, text, entries));
    EXPECT_EQ(account, "Work");
    EXPECT_EQ(text, "comp.lang.c,Comp.Misc");
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[1]->m_description, "Computers at large");
}

TEST_F(NewsgroupsChooser, TypingFindsTheNextNameThatBeginsWithIt)
{
    CNewsgroupsChooser chooser = Make(true, 2);
    chooser.Open({"Work"}, "Work", "");
    // alt.test, comp.lang.c, Comp.Misc, rec.arts.comp, sci.math
    const struct {
        const char* typed;
        int start;
        bool wrap;
        int found;
    } cases[] = {
        {"COMP", 0, false, 1}, {"comp.m", 0, false, 2}, {"comp", 3, false, -1}, {"comp", 3, true, 1},
        {"s", 0, false, 4},    {"x", 0, true, -1},      {"ALT", 5, true, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(chooser.FindTyped(c.typed, c.start, c.wrap), c.found) << c.typed << c.start;
    EXPECT_EQ(chooser.DescriptionLine(1), "comp.lang.c: The C language");
    EXPECT_EQ(chooser.DescriptionLine(9), "");
}

class CCountingWindow final : public INewsgroupsProgressWindow
{
public:
    explicit CCountingWindow(std::vector<int>& positions) : m_positions(positions) {}
    void SetPosition(int percent) override { m_positions.push_back(percent); }

private:
    std::vector<int>& m_positions;
};

TEST(NewsgroupsRefillProgress, ShowsOnlyAfter200MsAndBeforeHalf)
{
    const struct {
        int total;
        int slowFrom;  // the clock jumps 300 ms at this position
        bool shown;
    } cases[] = {
        {150, 10, true},   // 150 entries, slow at once: the window opens
        {150, 75, false},  // slow only from half: never
        {150, 74, true},
        {99, 1, false},    // fewer than 100 entries: step 0
        {1000, 2000, false},  // never slow
    };
    for (const auto& c : cases) {
        std::uint64_t now = 1000;
        std::vector<int> positions;
        int made = 0;
        {
            CNewsgroupsProgress progress(
                c.total,
                [&] {
                    ++made;
                    return std::make_unique<CCountingWindow>(positions);
                },
                [&] { return now; });
            for (int i = 1; i <= c.total; ++i) {
                if (i == c.slowFrom) now += 300;
                progress.Step(i);
            }
        }
        EXPECT_EQ(made, c.shown ? 1 : 0) << c.total << " " << c.slowFrom;
        if (c.shown) {
            ASSERT_FALSE(positions.empty());
            EXPECT_EQ(positions.front(), c.slowFrom / (c.total / 100));
            EXPECT_EQ(positions.back(), 100);
            for (size_t i = 1; i < positions.size(); ++i) EXPECT_GT(positions[i], positions[i - 1]) << "moved only on change";
        }
    }
}

TEST_F(NewsgroupsChooser, ARefillOfALongSlowListOpensTheProgressWindow)
{
    lists[0].clear();
    std::vector<std::string> names;
    for (int i = 0; i < 300; ++i) names.push_back("group." + std::to_string(1000 + i));
    for (const std::string& name : names) lists[0].push_back({name.c_str(), "", 0});
    CNewsgroupsChooser chooser = Make();
    std::uint64_t now = 0;
    int opened = 0;
    std::vector<int> positions;
    chooser.ticks = [&] { return now += 5; };  // each look at the clock takes 5 ms
    chooser.progressMaker = [&] {
        ++opened;
        return std::make_unique<CCountingWindow>(positions);
    };
    chooser.Open({"Work"}, "Work", "");
    EXPECT_EQ(chooser.Shown().size(), 300u);
    EXPECT_EQ(opened, 1);
}

} // namespace
