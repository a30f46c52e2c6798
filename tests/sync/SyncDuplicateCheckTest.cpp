// The duplicate check (1241) as the View by type dialog's "Not Ambiguous" box runs it: the
// question, the marks shown as the filter, the corrections and the closing message.

#include "sync/SyncFixture.h"

#include "commands/CommandsHost.h"
#include "commands/FilterCommands.h"
#include "sync/SyncCommands.h"

// Runs the check through the real view command and records what the user would see. The message
// handler adds to shown and icons together, so icons[1] belongs to the text in shown[1].
class SyncDuplicateCheckTest : public SyncTest
{
protected:
    void SetUp() override
    {
        SyncTest::SetUp();
        CommandsHost().syncViews.Install(&SyncViewsAnswer());
        messages.showMessage = [this](const std::string& text, unsigned flags) {
            shown.push_back(text);
            icons.push_back(flags & Msg::IconMask);
            // Only the question gets the answer chosen by the test; any other message is closed
            // with OK.
            return text == "Autocorrect duplicate items?" ? answer : Msg::IdOk;
        };
    }
    void TearDown() override
    {
        // Cleared before the base tears down, so that the global does not go on pointing at an
        // element of this test.
        CElementData::CurrentElement = nullptr;
        CommandsHost().syncViews.Uninstall();
        SyncTest::TearDown();
    }
    // A Syncbase a, b, c, T[d] whose "b" and "d" were copied in with their identities kept.
    CCollectionData* BaseWithDuplicates(bool duplicates)
    {
        CCollectionData* base = Base();
        for (const char* caption : {"a", "b", "c"}) base->AppendChild(Note(caption));
        CCollectionData* t = NewTopic("T");
        base->AppendChild(t);
        t->AppendChild(Note("d"));
        if (duplicates) {
            // With tracking off, the appended clones keep the identity of their originals. It must
            // be on again afterwards, or later items would be added untracked. The base then holds
            // a, b, c, T, b, and T holds d, d.
            g_SyncTracking = false;
            base->AppendChild(Child(base, "b")->Clone());
            t->AppendChild(Child(t, "d")->Clone());
            g_SyncTracking = true;
        }
        return base;
    }
    void Check(CElementData* current)
    {
        // Emptied so that each check is judged by its own messages.
        shown.clear();
        icons.clear();
        CElementData::CurrentElement = current;
        ViewItemsByType({ID_VIEW_NOT_AMBIGUOUS});
    }
    static bool SameIdentity(CElementData* x, CElementData* y)
    {
        // Both elements must have a sync record, as the pointers are used unchecked.
        return SyncRecordOf(x)->IsSameRecord(*SyncRecordOf(y));
    }

    int answer = Msg::IdOk;
    std::vector<unsigned> icons;
};

TEST_F(SyncDuplicateCheckTest, DuplicatesAreMarkedAndCorrectedOnlyWhenAsked)
{
    struct CCase {
        int answer;
        const char* warning;
        bool distinctAfter;
    };
    // Two is one correction for "b" and one for "d". On Cancel nothing is corrected, yet the
    // duplicates are still reported and marked.
    for (const CCase& c : {CCase{Msg::IdOk, "Warning! Duplicate items were found. Corrected:2", true},
                           CCase{Msg::IdCancel, "Warning! Duplicate items were found. Corrected:0", false}}) {
        SCOPED_TRACE(c.warning);
        CCollectionData* base = BaseWithDuplicates(true);
        CCollectionData* t = Child(base, "T")->AsCollection();
        answer = c.answer;
        Check(base);
        ASSERT_EQ((std::vector<std::string>{"Autocorrect duplicate items?", c.warning}), shown);
        EXPECT_EQ(Msg::IconStop, icons[1]);
        // Both copies of each duplicate are shown, with the topics leading to them expanded.
        CElementData* b1 = base->GetChild(1, 0);
        // Index 4 is the copy, appended after T; index 1 is the original.
        CElementData* b2 = base->GetChild(4, 0);
        for (CElementData* marked : {b1, b2, t->GetChild(0, 0), t->GetChild(1, 0), static_cast<CElementData*>(t),
                                     static_cast<CElementData*>(base)})
            EXPECT_TRUE(marked->IsFilterMarked()) << marked->GetCaption();
        EXPECT_FALSE(Child(base, "a")->IsFilterMarked());
        EXPECT_FALSE(Child(base, "c")->IsFilterMarked());
        EXPECT_TRUE(t->GetDisplayState() & CCollectionData::DS_EXPANDED_FILTER);
        EXPECT_EQ(c.distinctAfter, !SameIdentity(b1, b2));
        EXPECT_EQ(c.distinctAfter, !SameIdentity(t->GetChild(0, 0), t->GetChild(1, 0)));
        // Corrected, a second check finds none; uncorrected, the same again.
        Check(base);
        ASSERT_EQ(2u, shown.size());
        // shown[0] is the question, which comes before the result even if there is nothing to
        // correct.
        EXPECT_EQ(c.distinctAfter ? "No duplicate Items found." : c.warning, shown[1]);
        while (root->GetChildCount(0)) root->RemoveChildAt(0, true);
    }
}

TEST_F(SyncDuplicateCheckTest, NoneFoundShowsTheInformationAndClearsTheFilter)
{
    CCollectionData* base = BaseWithDuplicates(false);
    // Without duplicates the check must remove this mark too, and not leave the old filter
    // standing.
    Child(base, "a")->SetFilterMark(true); // an earlier filter's mark
    Check(base);
    ASSERT_EQ((std::vector<std::string>{"Autocorrect duplicate items?", "No duplicate Items found."}), shown);
    EXPECT_EQ(Msg::IconInformation, icons[1]);
    EXPECT_FALSE(Child(base, "a")->IsFilterMarked());
    EXPECT_FALSE(base->IsFilterMarked());
}

TEST_F(SyncDuplicateCheckTest, OnlyASyncbaseIsChecked)
{
    CCollectionData* base = BaseWithDuplicates(true);
    CCollectionData* plain = NewTopic("Plain");
    root->AppendChild(plain);
    // No current element, an item inside a Syncbase, and a topic that is none. In each case not
    // even the question appears.
    for (CElementData* current : {static_cast<CElementData*>(nullptr), Child(base, "a"),
                                  static_cast<CElementData*>(plain)}) {
        Check(current);
        EXPECT_TRUE(shown.empty());
    }
    // The answer was left at OK, so a check that had run would have given one of the two a new
    // identity.
    EXPECT_TRUE(SameIdentity(base->GetChild(1, 0), base->GetChild(4, 0)));
}
