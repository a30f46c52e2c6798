// Sorting a topic's children: keys, tie-breaks, exclusion, column sorts, automatic placing and the
// two sort commands.

#include "topics/TopicFixture.h"

#include <map>

#include "elements/ElemTickler.h"
#include "foundation/DateUtil.h"
#include "foundation/FoundationHost.h"
#include "foundation/Messages.h"
#include "email/EMailData.h"
#include "topics/ElementKinds.h"
#include "topics/TopicStandIns.h"
#include "topics/TopicSort.h"

namespace {

class CSortTestHost : public CTestTopicHost
{
public:
};

// Stands in for the two sort dialogs. Each call first copies the incoming request, so a test can
// check what the command preset, and then either cancels or hands back the prepared answer.
class CSortDialogHost : public ITopicDialogs
{
public:
    bool AskSortSettings(CSortDialogRequest& request) override
    {
        presented = request;
        if (!answerOk) return false;
        // Only the values are replaced, so the rest of the request stays as the command filled it.
        // The autosort call below overwrites its whole request.
        request.values = answer;
        return true;
    }
    bool AskAutoSortSettings(CAutoSortRequest& request) override
    {
        presentedAuto = request;
        if (!answerOk) return false;
        request = autoAnswer;
        return true;
    }
    bool answerOk = true;
    CSortDialogValues answer;
    CSortDialogRequest presented;
    CAutoSortRequest autoAnswer;
    CAutoSortRequest presentedAuto;
};

class CMessageRecorder : public IMessageHost
{
public:
    CAnswer Ask(const CQuestion& question) override
    {
        // Questions with a negative style go to the base class unrecorded. The others are noted in
        // the order asked and answered with OK, so no test waits for a user.
        if (question.style < 0)
            return IMessageHost::Ask(question);
        shown.push_back(question.text);
        return {Msg::IdOk, false};
    }
    std::vector<std::string> shown;
};

// Makes the placeholder kinds insertable for the test's lifetime.
class CScopedKinds
{
public:
    CScopedKinds()
    {
        Add(ET_FOLDER_LINK, [] { return static_cast<CElementData*>(new CTestFolderLink); });
        Add(ET_FILE_MANAGER, [] { return static_cast<CElementData*>(new CTestFileManager); });
        Add(ET_RECYCLE_BIN, [] { return static_cast<CElementData*>(new CStandInRecycleBin); });
        Add(ET_EMAIL, [] { return static_cast<CElementData*>(new CEMailData); });
        Add(ET_EMAIL_GRID_HEADER, [] { return static_cast<CElementData*>(new CStandInGridHeader); });
    }
    ~CScopedKinds()
    {
        for (int code : m_added) RegisterElementCreator(code, nullptr);
    }

private:
    void Add(int code, ElementCreator creator)
    {
        // A kind that can already be created is left alone and not noted in m_added. Otherwise the
        // destructor would remove a creator that this object did not install.
        if (IsCreatableCode(code)) return;
        RegisterElementCreator(code, creator);
        m_added.push_back(code);
    }
    std::vector<int> m_added;
};

} // namespace

class TopicSortTest : public TopicTest
{
protected:
    void SetUp() override
    {
        // The base class goes first because root, read two lines below, is its member.
        TopicTest::SetUp();
        ElementsHost().application.Install(&sortHost);
        sortHost.root = root;
        TopicsHost().dialogs.Install(&dialogs);
        FoundationHost().messages.Install(&messages);
        // The remembered values live outside the fixture, so an answer given in one test would
        // otherwise be the preset of the next.
        RememberedSortValues() = CSortDialogValues();
    }
    void TearDown() override
    {
        // Both hosts hold pointers to members of this fixture, so they are withdrawn before those
        // members are destroyed.
        FoundationHost().messages.Uninstall();
        TopicsHost().dialogs.Uninstall();
        sortHost.root = nullptr;
        TopicTest::TearDown();
    }

    // A topic whose children show from the top in the order given.
    CCollectionData* TopicShowing(const std::vector<std::string>& topDown)
    {
        CCollectionData* topic = NewTopic("sorted");
        root->AppendChild(topic);
        // Index 0 is the bottom of the display. Every insert at 0 pushes the earlier children up,
        // so "a", "b", "c" end with a at index 2, b at 1 and c at 0.
        for (const std::string& caption : topDown) topic->InsertChild(0, NewTopic(caption));
        return topic;
    }
    // Walks from the highest index down to 0, which makes the result directly comparable with the
    // list given to TopicShowing.
    static std::vector<std::string> TopDown(CCollectionData* topic)
    {
        std::vector<std::string> out;
        for (int i = topic->GetChildCount(0) - 1; i >= 0; --i) out.push_back(topic->GetChild(i, 0)->GetCaption());
        return out;
    }
    static void SetAutoSort(CCollectionData* topic, int key, bool descending, bool excludeFirst = false)
    {
        // The mask clears bits 0 to 3, 6 and 7 so that no earlier sort setting lingers, and keeps
        // all other flags. Setting the flags does not sort the children already present; that
        // takes ApplyAutoSort or a later change.
        uint32_t flags = topic->GetTopicFlags() & ~0xCFu;
        flags |= CCollectionData::TF_AUTO_SORT | (uint32_t(key) << CCollectionData::TF_SORT_KEY_SHIFT);
        if (descending) flags |= CCollectionData::TF_DESCENDING;
        if (excludeFirst) flags |= CCollectionData::TF_EXCLUDE_FIRST;
        topic->SetTopicFlagsRaw(flags);
    }

    // As a member it is built before SetUp and destroyed after TearDown, so the kinds stay
    // creatable while the base class tears down.
    CScopedKinds kinds;
    CSortTestHost sortHost;
    CSortDialogHost dialogs;
    CMessageRecorder messages;
};

struct CaptionSortCase {
    const char* name;
    std::vector<std::string> before; // top down
    bool ascending;
    std::vector<std::string> after;
};

class TopicCaptionSort : public TopicSortTest, public ::testing::WithParamInterface<CaptionSortCase>
{
};

TEST_P(TopicCaptionSort, TheTopChildDecidesHowCaptionsCompare)
{
    const CaptionSortCase& c = GetParam();
    CCollectionData* topic = TopicShowing(c.before);
    const int changed = topic->Sort(SK_CAPTION, c.ascending, false, false);
    EXPECT_EQ(TopDown(topic), c.after);
    // Sort answers whether the order changed, not how many children moved: three children in a new
    // order still give 1.
    EXPECT_EQ(changed, c.before != c.after ? 1 : 0);
    if (changed) {
        // A child knows its own index, which has to follow the new order after a sort.
        for (int i = 0; i < topic->GetChildCount(0); ++i)
            EXPECT_EQ(topic->GetChild(i, 0)->GetIndexInParent(), i);
    }
}

// The top child is the sample. With "10" on top the captions compare as numbers, giving 9, 10 and
// then the text x; with "x" on top the same captions compare as text, and "10" comes before "9". A
// date on top makes dates compare first, with the remaining text breaking ties. Descending is the
// full reverse, so the captions that do not fit the sample move from the end to the front.
INSTANTIATE_TEST_SUITE_P(
    Cases, TopicCaptionSort,
    ::testing::Values(
        CaptionSortCase{"NumbersWithTextLast", {"10", "9", "x"}, true, {"9", "10", "x"}},
        CaptionSortCase{"NumbersDescending", {"10", "9", "x"}, false, {"x", "10", "9"}},
        CaptionSortCase{"TextSampleComparesAsText", {"x", "10", "9"}, true, {"10", "9", "x"}},
        CaptionSortCase{"TextIgnoresCase", {"beta", "Alpha", "GAMMA"}, true, {"Alpha", "beta", "GAMMA"}},
        CaptionSortCase{"DatesBeforeUndated", {"3/4/2020 b", "none", "1/2/2020"}, true,
                        {"1/2/2020", "3/4/2020 b", "none"}},
        CaptionSortCase{"UndatedFirstDescending", {"3/4/2020 b", "none", "1/2/2020"}, false,
                        {"none", "3/4/2020 b", "1/2/2020"}},
        CaptionSortCase{"EqualDatesByRest", {"1/2/2020 b", "1/2/2020 a"}, true, {"1/2/2020 a", "1/2/2020 b"}},
        CaptionSortCase{"AlreadyInOrder", {"a", "b", "c"}, true, {"a", "b", "c"}}),
    [](const ::testing::TestParamInfo<CaptionSortCase>& info) { return std::string(info.param.name); });

TEST_F(TopicSortTest, AnUnchangedOrderAnswersZeroAndLeavesTheTopicUnmarked)
{
    CCollectionData* topic = TopicShowing({"a", "b", "c"});
    // Building the topic may have marked it, so the mark is cleared to let the checks below show
    // only what Sort does.
    topic->ClearModified(true);
    topic->SetExpanded(true);
    EXPECT_EQ(topic->Sort(SK_CAPTION, true, false, false), 0);
    EXPECT_FALSE(topic->IsModified(false));
    EXPECT_TRUE(topic->IsExpanded());
    EXPECT_EQ(topic->Sort(SK_CAPTION, false, false, false), 1);
    EXPECT_TRUE(topic->IsModified(false));
}

TEST_F(TopicSortTest, ExcludedFirstItemNeverMovesAndAGridHeaderForcesTheExclusion)
{
    CCollectionData* topic = TopicShowing({"z", "c", "a", "b"});
    // The third argument excludes the top child. Ascending order would put "z" last, yet it stays
    // on top while c, a, b become a, b, c.
    EXPECT_EQ(topic->Sort(SK_CAPTION, true, true, false), 1);
    EXPECT_EQ(TopDown(topic), (std::vector<std::string>{"z", "a", "b", "c"}));

    CCollectionData* mail = TopicShowing({"c", "a", "b"});
    auto* header = new CStandInGridHeader;
    header->SetCaption("~header");
    mail->InsertChild(0, header);
    ASSERT_EQ(mail->GetChild(mail->GetChildCount(0) - 1, 0), header);
    // The exclusion argument is false here, but the grid header on top is kept in place all the
    // same. In plain character order "~" follows the letters, so the caption alone would not hold
    // it there.
    EXPECT_EQ(mail->Sort(SK_CAPTION, true, false, false), 1);
    EXPECT_EQ(TopDown(mail), (std::vector<std::string>{"~header", "a", "b", "c"}));
}

TEST_F(TopicSortTest, TicklerDueDatesPutItemsWithoutATicklerFirst)
{
    CCollectionData* topic = TopicShowing({"late", "plain b", "early", "plain a"});
    CElemTickler late, early;
    late.due = CTime(2000000);
    early.due = CTime(1000000);
    // Index 3 is the top child "late" and index 1 is "early". The two plain items have no due date
    // to compare, so their captions decide between them.
    topic->GetChild(3, 0)->SetTickler(&late);
    topic->GetChild(1, 0)->SetTickler(&early);
    topic->Sort(SK_DUE_DATE, true, false, false);
    EXPECT_EQ(TopDown(topic), (std::vector<std::string>{"plain a", "plain b", "early", "late"}));
}

TEST_F(TopicSortTest, TypesSortByTheirRankAndFolderLinksApartFromFileManagers)
{
    CCollectionData* topic = NewTopic("kinds");
    root->AppendChild(topic);
    auto add = [&](CElementData* e, const char* caption) {
        e->SetCaption(caption);
        topic->InsertChild(0, e);
    };
    add(new CTestFileManager, "manager");
    add(NewLink("file"), "file");
    add(new CStandInRecycleBin, "bin");
    add(new CCollectionData, "topic b");
    add(new CTestFolderLink, "folder");
    add(new CCollectionData, "topic a");
    // The file manager and the folder link share one type code, so the code alone cannot tell them
    // apart. The expected order has both topics between them, which proves that they get different
    // ranks. The two topics tie on type and fall back to their captions.
    ASSERT_EQ(CTestFileManager().GetTypeCode(), CTestFolderLink().GetTypeCode());
    topic->Sort(SK_TYPE, true, false, false);
    EXPECT_EQ(TopDown(topic), (std::vector<std::string>{"folder", "topic a", "topic b", "manager", "bin", "file"}));
}

TEST_F(TopicSortTest, SpecialTopicsTakeTheirOwnSubRank)
{
    CCollectionData* topic = TopicShowing({"inbox", "outbox", "plain"});
    // Index 2 is "inbox" and index 1 is "outbox". Being the target of these globals is what sets
    // them apart from "plain", as all three are ordinary topics. Descending order shows the ranks
    // rising from plain through inbox to outbox.
    CCollectionData::g_pInBox = static_cast<CCollectionData*>(topic->GetChild(2, 0));
    CCollectionData::g_pOutBox = static_cast<CCollectionData*>(topic->GetChild(1, 0));
    topic->Sort(SK_TYPE, false, false, false);
    EXPECT_EQ(TopDown(topic), (std::vector<std::string>{"outbox", "inbox", "plain"}));
}

TEST(TopicSortRank, EMailSubRanksFollowTheStatusBits)
{
    // The ranks do not simply grow with the status value: 0x40 gives 0x2000, but 0x41 gives the
    // lower 0x1000. For encrypted mail without other marks the rank falls as bits are added, from
    // 0x30 for no bits to 0x20 for 0x10 and 0x10 for 0x30.
    struct Case {
        uint32_t status;
        bool notEmpty, html, encrypted;
        int rank;
    } cases[] = {
        {0x41, false, false, false, 0x1000}, {0x40, false, false, false, 0x2000},
        {0x02, false, false, false, 0x3000}, {0x802, false, false, false, 0x4000},
        {0x00, true, true, false, 0x180},    {0x30, false, false, true, 0x10},
        {0x10, false, false, true, 0x20},    {0x00, false, false, true, 0x30},
    };
    for (const Case& c : cases)
        EXPECT_EQ(EMailSortSubRank(c.status, c.notEmpty, c.html, c.encrypted), c.rank) << std::hex << c.status;
    // Rank order is independent of code order: code 47 comes before code 45. Codes 9 and 200 share
    // rank 0, so they would need another key to be told apart.
    EXPECT_EQ(TypeSortRank(47), 1);
    EXPECT_EQ(TypeSortRank(45), 33);
    EXPECT_EQ(TypeSortRank(9), 0);
    EXPECT_EQ(TypeSortRank(200), 0);
}

TEST(TopicSortText, TimesOfDayReadTwelveAmAsMidnightAndTwelvePmAsNoon)
{
    struct Case {
        const char* text;
        int hour, minute;
    } cases[] = {
        {"Mon at 12:05 am", 0, 5}, {"Mon at 12:05 pm", 12, 5}, {"at 1:30 pm", 13, 30}, {"at 1:30 AM", 1, 30},
        {"at 9:07", 9, 7},         {"at 23:59", 23, 59},        {"no time", 0, 0},     {"at x", 0, 0},
        {"at 7", 7, 0},
    };
    for (const Case& c : cases) {
        // Starting from -1 proves that the parser writes both values even when it finds no time,
        // where it has to deliver 0:00. Without am or pm the hour is taken as it stands, so 23:59
        // passes through, and a missing minute becomes 0.
        int hour = -1, minute = -1;
        ParseTimeOfDay(c.text, hour, minute);
        EXPECT_EQ(hour, c.hour) << c.text;
        EXPECT_EQ(minute, c.minute) << c.text;
    }
}

TEST(TopicSortText, TabFieldsAndClassification)
{
    EXPECT_EQ(GetTabField("a\tb\tc", 0), "a");
    EXPECT_EQ(GetTabField("a\tb\tc", 2), "c");
    // Fields count from zero, and asking beyond the last one gives an empty text instead of
    // failing.
    EXPECT_EQ(GetTabField("a\tb", 2), "");
    EXPECT_EQ(ClassifySortText(""), SORT_TEXT_PLAIN);
    // Leading blanks are ignored and a leading number is enough, whatever follows it. A date also
    // starts with digits but must be recognised as a date.
    EXPECT_EQ(ClassifySortText("  12 apples"), SORT_TEXT_NUMBER);
    EXPECT_EQ(ClassifySortText("1/2/2020"), SORT_TEXT_DATE);
    EXPECT_EQ(ClassifySortText("apples"), SORT_TEXT_PLAIN);
    // The literal is split because a hex escape takes every hex digit after it: "\x01cmd" would
    // read the c as part of the escape. The run from \x01 to \x02 is skipped together with the
    // blanks around it.
    EXPECT_STREQ(SkipMarkerBlanks(" \t\x01" "cmd\x02 x"), "x");
}

TEST_F(TopicSortTest, TimeColumnAscendingPutsTheNewestMessageOnTop)
{
    CCollectionData* topic = NewTopic("mail");
    root->AppendChild(topic);
    auto* header = new CStandInGridHeader;
    header->SetCaption("From\tTime");
    // The times are chosen so that reading the clock digits alone would fail: 12:05 am is 0:05 and
    // belongs below 11:00 am, while 12:30 pm belongs above it. The 9:00 pm message is a day older
    // and goes last.
    for (const char* line : {"a\t1/2/2020 at 11:00 am", "b\t1/2/2020 at 12:05 am", "c\t1/2/2020 at 12:30 pm",
                             "d\t1/1/2020 at 9:00 pm"}) {
        auto* mail = new CEMailData;
        mail->SetCaption(line);
        topic->InsertChild(0, mail);
    }
    // Inserted last at index 0, the header starts at the bottom, and the sort has to bring it to
    // the top.
    topic->InsertChild(0, header);
    EXPECT_EQ(topic->SortByColumn(1, true, false, true, header), 1);
    std::vector<std::string> from;
    for (const std::string& caption : TopDown(topic)) from.push_back(GetTabField(caption, 0));
    EXPECT_EQ(from, (std::vector<std::string>{"From", "c", "a", "b", "d"}));
}

TEST_F(TopicSortTest, PlainColumnSortComparesTheColumnText)
{
    CCollectionData* topic = TopicShowing({"x\tcherry", "y\tapple", "z\tBanana"});
    // No header is passed, so column 1 compares as text, ignoring case: by character code "Banana"
    // would come before "apple".
    EXPECT_EQ(topic->SortByColumn(1, true, false, true, nullptr), 1);
    EXPECT_EQ(TopDown(topic), (std::vector<std::string>{"y\tapple", "z\tBanana", "x\tcherry"}));
}

TEST_F(TopicSortTest, MarkerSortReadsTheDataAfterTheMarker)
{
    CCollectionData* topic = TopicShowing({"b Price: 30", "a Price: 4", "no marker", "c Price:  100"});
    SetSortMarker("Price:");
    // The data compares as numbers, 4, 30, 100, where text order would begin with 100. Extra
    // blanks after the marker do not count, and a caption without the marker goes last.
    EXPECT_EQ(topic->SortByMarker(true, false), 1);
    EXPECT_EQ(TopDown(topic), (std::vector<std::string>{"a Price: 4", "b Price: 30", "c Price:  100", "no marker"}));
    // The marker is not kept in the topic, so it is put back to keep it from reaching other tests.
    SetSortMarker("");
}

TEST_F(TopicSortTest, ANewChildOfAnAutoSortedTopicGoesToItsPlace)
{
    CCollectionData* topic = TopicShowing({"a", "c", "e"});
    SetAutoSort(topic, SK_CAPTION, false);
    // The two inserts ask for the wrong ends, "d" for the bottom and "b" for the top. The topic
    // overrides both indexes.
    topic->InsertChild(0, NewTopic("d"));
    topic->InsertChild(topic->GetChildCount(0), NewTopic("b"));
    EXPECT_EQ(TopDown(topic), (std::vector<std::string>{"a", "b", "c", "d", "e"}));
    EXPECT_EQ(topic->GetAutoSortDescription(), "The items in Topic are autosorted by caption in ascending order.");
}

TEST_F(TopicSortTest, OneChangedChildMovesAloneAndTwoOutOfPlaceSortTheTopic)
{
    CCollectionData* topic = TopicShowing({"a", "c", "e", "g"});
    SetAutoSort(topic, SK_CAPTION, false);
    CElementData* c = topic->GetChild(2, 0);
    c->SetCaption("f");
    // The caption change alone moved nothing, so the child is still at index 2. Without it the
    // rest is g, e, a from index 0 up, and "f" fits between g and e, which is index 1.
    EXPECT_EQ(topic->FindSortedIndex(c, 2), 1);
    MoveToSortedPlace(topic, c);
    EXPECT_EQ(TopDown(topic), (std::vector<std::string>{"a", "e", "f", "g"}));

    topic->GetChild(3, 0)->SetCaption("z"); // a
    topic->GetChild(0, 0)->SetCaption("0"); // g
    CElementData* moved = topic->GetChild(2, 0);
    // Top down the topic now reads z, e, f, 0. Even without "e" the others are out of order, so no
    // single move can help and the answer is -1. MoveToSortedPlace then sorts the whole topic.
    EXPECT_EQ(topic->FindSortedIndex(moved, 2), -1);
    MoveToSortedPlace(topic, moved);
    EXPECT_EQ(TopDown(topic), (std::vector<std::string>{"0", "e", "f", "z"}));
}

TEST_F(TopicSortTest, SuspendedSortingDoesNothing)
{
    CCollectionData* topic = TopicShowing({"b", "a"});
    SetAutoSort(topic, SK_CAPTION, false);
    {
        // Sorting is held for as long as this object lives. The inner block ends it, after which
        // the same ApplyAutoSort call succeeds.
        CSortSuspender hold;
        EXPECT_EQ(topic->Sort(SK_CAPTION, true, false, false), 0);
        EXPECT_EQ(topic->FindSortedIndex(topic->GetChild(0, 0), 0), -1);
        EXPECT_EQ(ApplyAutoSort(topic, false), 0);
    }
    EXPECT_EQ(TopDown(topic), (std::vector<std::string>{"b", "a"}));
    EXPECT_EQ(ApplyAutoSort(topic, false), 1);
    EXPECT_EQ(TopDown(topic), (std::vector<std::string>{"a", "b"}));
}

TEST_F(TopicSortTest, ReapplyTreeSortsDescendantsOnlyWhereMatched)
{
    CCollectionData* outer = TopicShowing({"y", "x"});
    auto* inner = NewTopic("inner");
    outer->InsertChild(0, inner);
    inner->InsertChild(0, NewTopic("b"));
    inner->InsertChild(0, NewTopic("a")); // b shows above a
    // Set after the inserts, as an autosorted topic would have placed "a" above "b" by itself.
    SetAutoSort(inner, SK_CAPTION, false);
    for (int i = 0; i < 2; ++i) inner->GetChild(i, 0)->SetStateBits(State::SearchHit1 | State::SearchHit2, false);
    root->ReapplyAutoSortTree(true, false);
    EXPECT_EQ(TopDown(inner), (std::vector<std::string>{"b", "a"}));
    // One matching child is enough to have all of the topic's children sorted.
    inner->GetChild(0, 0)->SetStateBits(State::SearchHit1, true);
    root->ReapplyAutoSortTree(true, false);
    EXPECT_EQ(TopDown(inner), (std::vector<std::string>{"a", "b"}));
}

TEST_F(TopicSortTest, SortCommandPresetsTheRememberedValuesAndUndoesInOneStep)
{
    CCollectionData* topic = TopicShowing({"b", "c", "a"});
    dialogs.answer = CSortDialogValues{SK_CAPTION, true, ""};
    EXPECT_EQ(topic->SortCommand(), 1);
    // The dialog host copied the request before answering, so this shows the preset, descending,
    // while the remembered values already hold the ascending answer.
    EXPECT_EQ(dialogs.presented.values.key, SK_CAPTION);
    EXPECT_FALSE(dialogs.presented.values.ascending);
    EXPECT_TRUE(RememberedSortValues().ascending);
    EXPECT_EQ(TopDown(topic), (std::vector<std::string>{"a", "b", "c"}));
    ASSERT_TRUE(DoUndo());
    EXPECT_EQ(TopDown(topic), (std::vector<std::string>{"b", "c", "a"}));

    // Nothing to change: no undo record stays and the redo list is kept.
    const int redo = GetRedoRecordCount();
    const int undo = GetUndoRecordCount();
    dialogs.answer = CSortDialogValues{SK_CAPTION, false, ""};
    topic->Sort(SK_CAPTION, false, false, false);
    EXPECT_EQ(topic->SortCommand(), 0);
    EXPECT_EQ(GetUndoRecordCount(), undo);
    EXPECT_EQ(GetRedoRecordCount(), redo);
}

TEST_F(TopicSortTest, SortCommandRefusesTopicsOf8192Children)
{
    CCollectionData* topic = TopicShowing({});
    // Repeating the digits 0 to 9 gives many equal captions in an unsorted order, so the first
    // command has something to change. 8191 children are the most it accepts; the next insert
    // makes 8192.
    for (int i = 0; i < 8191; ++i) topic->InsertChild(0, NewTopic(std::to_string(i % 10)));
    dialogs.answer = CSortDialogValues{SK_CAPTION, true, ""};
    EXPECT_EQ(topic->SortCommand(), 1);
    EXPECT_TRUE(messages.shown.empty());
    topic->InsertChild(0, NewTopic("x"));
    EXPECT_EQ(topic->SortCommand(), 0);
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0], "There are too many windows in this Topic to sort.");
}

TEST_F(TopicSortTest, AutoSortCommandStoresTheSettingsAndSorts)
{
    CCollectionData* topic = TopicShowing({"a", "c", "b"});
    // A flag unrelated to sorting, set to prove that storing the settings keeps it.
    topic->SetTopicFlagsRaw(topic->GetTopicFlags() | CCollectionData::TF_OVERSTUFF);
    dialogs.autoAnswer = CAutoSortRequest{true, SK_CAPTION, false, false, true};
    EXPECT_EQ(topic->AutoSortCommand(), 1);
    EXPECT_EQ(TopDown(topic), (std::vector<std::string>{"c", "b", "a"}));
    EXPECT_TRUE(topic->GetTopicFlags() & CCollectionData::TF_OVERSTUFF);
    EXPECT_EQ(topic->GetAutoSortDescription(), "The items in Topic are autosorted by caption in descending order.");

    dialogs.autoAnswer.autoSort = false;
    EXPECT_EQ(topic->AutoSortCommand(), 1);
    // The second dialog is preset from what the first call stored in the topic. Switching autosort
    // off empties the description but keeps the direction flag.
    EXPECT_TRUE(dialogs.presentedAuto.autoSort);
    EXPECT_FALSE(dialogs.presentedAuto.ascending);
    EXPECT_EQ(topic->GetAutoSortDescription(), "");
    EXPECT_TRUE(topic->GetTopicFlags() & CCollectionData::TF_DESCENDING);
}
