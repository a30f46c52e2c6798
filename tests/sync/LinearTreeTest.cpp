// A handheld data-file topic flattened into the storage list and built back from it.

#include "SyncFixture.h"

#include <algorithm>

#include "platform/Time.h"
#include "sync/LinearTree.h"
#include "sync/PPFileData.h"

namespace {

class LinearTreeTest : public SyncTest
{
protected:
    void SetUp() override
    {
        SyncTest::SetUp();
        RegisterHandheldFiles();
    }
    void TearDown() override
    {
        // The limit is a global value; without this, one test's setting would reach the next.
        SetHandheldNoteLimit(0);
        SyncTest::TearDown();
    }

    CPalmPilotFileData* Handheld(const std::string& caption = "Base")
    {
        auto* topic = new CPalmPilotFileData(m_folder + "handheld.dat");
        topic->SetCaption(caption);
        EXPECT_EQ(root->AppendChild(topic), INSERT_OK);
        // Makes the topic a syncbase, so it and what is added to it get the sync records that the
        // flattened list carries as blocks.
        EXPECT_EQ(1, topic->CreateSyncBase());
        return topic;
    }
    // caption@level, "=text" for a record with text.
    static std::string List(const CPPSBDataStorage& list)
    {
        std::string out;
        // Walks the records in list order, as that order and the levels are what describe the
        // tree.
        for (int i = 0; i < list.GetCount(); ++i) {
            const CPPItem* r = list.GetItem(i);
            if (i) out += ",";
            out += r->GetCaption() + "@" + std::to_string(r->GetLevel());
            if (!r->GetText().empty()) out += "=" + r->GetText();
        }
        return out;
    }
    struct Row {
        const char* caption;
        uint16_t level;
        const char* text;
    };
    static void Fill(CPPLinearTree& list, std::initializer_list<Row> rows)
    {
        // Adds the rows in the given order, which for a list that BuildTree() takes means parents
        // before children and the last child first.
        for (const Row& row : rows) {
            CPPItem* r = list.AddNew();
            r->SetCaption(row.caption);
            r->SetLevel(row.level);
            r->SetText(row.text);
        }
    }
    bool Build(CPPLinearTree& list, CPalmPilotFileData* target)
    {
        // Tracking is off just while the tree is built. The result is kept in a variable so that
        // tracking is on again before the caller looks at the tree.
        g_SyncTracking = false;
        const bool built = list.BuildTree(target);
        g_SyncTracking = true;
        return built;
    }
};

// The children of Base are A, B, C and come out as C, B, A; A's own children follow it directly as
// A2, A1, one level deeper. Trailing white space is cut, so "two" remains of A2's text.
TEST_F(LinearTreeTest, ChildrenAreListedLastFirstWithTheirDepth)
{
    CPalmPilotFileData* base = Handheld();
    CCollectionData* a = NewTopic("A");
    base->AppendChild(a);
    a->AppendChild(Note("A1", "one"));
    a->AppendChild(Note("A2", "two  \r\n\t"));
    base->AppendChild(Note("B", "bee"));
    CDocData* empty = Note("C");
    // A note without text is written with one blank, because an empty text marks a topic when the
    // list is read back.
    empty->SetText("", false);
    base->AppendChild(empty);

    CPPLinearTree list;
    ASSERT_TRUE(list.Flatten(base));
    EXPECT_EQ(List(list), "Base@0,C@1= ,B@1=bee,A@1,A2@2=two,A1@2=one");
    // Every record carries its item's identity; the Syncbase's own its history.
    for (int i = 0; i < list.GetCount(); ++i) ASSERT_NE(list.GetItem(i)->GetSyncBlock(), nullptr) << i;
    EXPECT_TRUE(list.GetItem(0)->GetSyncBlock()->IsRoot());
    EXPECT_NE(list.GetItem(0)->GetHistory(), nullptr);
    EXPECT_FALSE(list.GetItem(3)->GetSyncBlock()->IsRoot());
    // Word 3 of a block is the item's own id and word 2 the id of the syncbase it belongs to.
    EXPECT_EQ(list.GetItem(3)->GetSyncBlock()->words[3], SyncRecordOf(a)->id);
    EXPECT_EQ(list.GetItem(3)->GetSyncBlock()->words[2], SyncRecordOf(base)->syncBaseId);
}

TEST_F(LinearTreeTest, MarksLimitsAndTicklerOfARecord)
{
    CPalmPilotFileData* base = Handheld();
    CDocData* note = Note(std::string(6000, 'c'), std::string(40000, 't'));
    base->AppendChild(note);
    // Time 0 is a tickler like any other: it must give a tickler block, while the topic without
    // one gives none.
    const CTime epoch(0);
    note->SetTicklerTime(&epoch); // a tickler clears the todo mark: set first
    note->SetTodo(true);
    note->SetTemplate(true);
    CCollectionData* topic = NewTopic("T");
    base->AppendChild(topic);
    topic->SetExpanded(true);
    topic->SetReadOnly(true);

    CPPLinearTree list;
    ASSERT_TRUE(list.Flatten(base));
    // The topic was added after the note, so it comes first in the list: record 1 is the topic,
    // record 2 the note.
    const CPPItem* t = list.GetItem(1);
    const CPPItem* n = list.GetItem(2);
    // Long values are cut, not refused: 6000 characters of caption become 4999, and 40000 of text
    // become 32767.
    EXPECT_EQ(n->GetCaption(), std::string(4999, 'c'));
    EXPECT_EQ(n->GetText(), std::string(32767, 't'));
    EXPECT_TRUE(n->IsTodo());
    EXPECT_TRUE(n->IsTemplate());
    EXPECT_FALSE(n->IsReadOnly());
    ASSERT_NE(n->GetTicklerBlock(), nullptr);
    EXPECT_EQ(n->GetTicklerBlock()->due, 2082852000u);
    EXPECT_EQ(n->GetTicklerBlock()->reserved, 0u);
    EXPECT_TRUE(t->IsExpanded());
    EXPECT_TRUE(t->IsReadOnly());
    EXPECT_EQ(t->GetTicklerBlock(), nullptr);
}

// Flattening and building must undo each other. The target ends with the same order, kinds, ids,
// counters, history and times, and the source tree is left as it was.
TEST_F(LinearTreeTest, RebuildingRestoresOrderKindsAndIdentities)
{
    CPalmPilotFileData* base = Handheld();
    CCollectionData* a = NewTopic("A");
    base->AppendChild(a);
    a->AppendChild(Note("A1", "one"));
    base->AppendChild(Note("B", "bee"));
    CDocData* empty = Note("C");
    empty->SetText("", false);
    base->AppendChild(empty);
    const CTime due(86400 * 365);
    a->SetTicklerTime(&due);
    const std::string before = Describe(base);

    CPPLinearTree list;
    ASSERT_TRUE(list.Flatten(base));
    auto* target = new CPalmPilotFileData(m_folder + "other.dat");
    root->AppendChild(target);
    ASSERT_TRUE(Build(list, target));
    EXPECT_EQ(target->GetCaption(), "Base");
    EXPECT_EQ(Describe(target), "A[A1=one],B=bee,C= ");
    EXPECT_EQ(Describe(base), before);
    ASSERT_TRUE(target->IsSyncbase());
    EXPECT_EQ(SyncRecordOf(target)->syncBaseId, SyncRecordOf(base)->syncBaseId);
    // The history goes along with the syncbase id, so the copy knows the same partners and
    // counters as its source.
    EXPECT_EQ(SyncRecordOf(target)->history, SyncRecordOf(base)->history);
    CElementData* rebuilt = Child(target, "A");
    ASSERT_NE(SyncRecordOf(rebuilt), nullptr);
    EXPECT_TRUE(SyncRecordOf(rebuilt)->IsSameRecord(*SyncRecordOf(a)));
    EXPECT_EQ(SyncRecordOf(rebuilt)->modCounter, SyncRecordOf(a)->modCounter);
    CTime rebuiltDue;
    ASSERT_TRUE(rebuilt->GetTicklerTime(rebuiltDue));
    EXPECT_EQ(rebuiltDue.GetTime(), due.GetTime());
    EXPECT_EQ(Child(target, "C")->GetTypeCode(), ET_NOTE);
    EXPECT_EQ(rebuilt->GetModifiedTime().GetTime(), a->GetModifiedTime().GetTime());
}

// A record's text is plain text: NUL and the note's command bytes come in as blanks, so the
// note is valid and flattens back to the same records.
TEST_F(LinearTreeTest, ControlBytesOfARecordTextBecomeBlanks)
{
    CPPLinearTree list;
    Fill(list, {{"Base", 0, ""}});
    // The NUL needs the explicit length 3, or the string would end at "A". The literals are split
    // after \x01 and \x17 because the F and the b that follow are hex digits and would be read
    // into the escape.
    for (const std::string& text : {std::string("A\0B", 3), std::string("\x01" "F12:x\x02 y"), std::string("\x01"),
                                    std::string("a\x17" "b\x02")}) {
        CPPItem* r = list.AddNew();
        r->SetCaption("N");
        r->SetLevel(1);
        r->SetText(text);
    }
    auto* target = Handheld("T");
    ASSERT_TRUE(Build(list, target));
    ASSERT_EQ(target->GetChildCount(), 4);
    std::vector<std::string> texts;
    for (int i = 0; i < target->GetChildCount(); ++i) {
        CDocData* note = target->GetChildAt(i)->AsDocument();
        ASSERT_NE(note, nullptr);
        texts.push_back(note->GetTextRef());
    }
    // Sorted, since building turns the order of the records round and this check is about the
    // texts.
    std::sort(texts.begin(), texts.end());
    // The \x17 at the end is the note's own and comes from the build; one inside a record becomes
    // a blank. "a\x17b\x02" thus gives "a b " and then the end mark.
    EXPECT_EQ(texts, (std::vector<std::string>{" \x17", " F12:x  y\x17", "A B\x17", "a b \x17"}));
    CPPLinearTree again;
    ASSERT_TRUE(again.Flatten(target));
    // The trailing blank of "a b " is cut on the way out, but a text of a single blank stays, as
    // the record would otherwise turn into a topic.
    EXPECT_EQ(List(again), "Base@0,N@1=A B,N@1= F12:x  y,N@1= ,N@1=a b");
}

TEST_F(LinearTreeTest, RebuildingListsAsATable)
{
    const struct {
        const char* name;
        std::initializer_list<Row> rows;
        bool built;
        const char* tree;
    } cases[] = {
        {"last first becomes first first", {{"T", 0, ""}, {"C", 1, "c"}, {"B", 1, "b"}, {"A", 1, "a"}}, true, "A=a,B=b,C=c"},
        {"a record two levels deeper is the child of the one before",
         {{"T", 0, ""}, {"X", 1, ""}, {"Y", 3, "y"}, {"Z", 1, "z"}}, true, "Z=z,X[Y=y]"},
        {"an empty text makes a topic, one blank a note", {{"T", 0, ""}, {"E", 1, ""}, {"N", 1, " "}}, true, "N= ,E[]"},
        {"a second record of level 0 fails", {{"T", 0, ""}, {"A", 1, "a"}, {"U", 0, ""}, {"B", 1, "b"}}, false, "A=a"},
        {"a note cannot hold children", {{"T", 0, ""}, {"N", 1, "n"}, {"M", 2, "m"}}, false, "N=n"},
        {"a list of the topic alone", {{"T", 0, ""}}, true, ""},
    };
    // A build that fails stops at the bad record and keeps what it has made: with A, U, B the tree
    // holds A, and B is not reached.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CPPLinearTree list;
        Fill(list, c.rows);
        // A new target for each case, because a failed build leaves its items behind.
        auto* target = new CPalmPilotFileData;
        root->AppendChild(target);
        EXPECT_EQ(Build(list, target), c.built);
        EXPECT_EQ(Describe(target), c.tree);
        // Holds for the failing cases too: record 0 names the target before the other records are
        // looked at.
        EXPECT_EQ(target->GetCaption(), "T");
        root->RemoveChild(target, true);
    }
    // A malformed list fails without a message; the empty list in the next test is the case that
    // shows one.
    EXPECT_TRUE(shown.empty());
}

TEST_F(LinearTreeTest, AnEmptyListAndAnotherTopicKindBuildNothing)
{
    CPPLinearTree list;
    auto* target = new CPalmPilotFileData("/some/where.dat");
    root->AppendChild(target);
    EXPECT_FALSE(Build(list, target));
    // The message names the target's path, so the user can see which file was empty.
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], "Unable to synchronize with an empty file. Please check that the file path is correct: /some/where.dat");
    EXPECT_FALSE(Build(list, nullptr));
}

TEST_F(LinearTreeTest, SyncRecordsComeFromBlocksWhereTheParentHasOne)
{
    CPPLinearTree list;
    Fill(list, {{"T", 0, ""}, {"N", 1, "n"}, {"S", 1, ""}, {"SN", 2, "sn"}});
    // Only the nested topic's block is a root; the list's own record has no block.
    CPPItem::CSyncBlock note{{0, 0, 100, 7, 3, 1}};
    CPPItem::CSyncBlock nested{{1, 0, 200, 0, 5, 0}};
    CPPItem::CSyncBlock inner{{0, 0, 200, 8, 2, 2}};
    list.GetItem(1)->SetSyncBlock(note);
    list.GetItem(2)->SetSyncBlock(nested);
    list.GetItem(2)->SetHistory({{100, 4}});
    list.GetItem(3)->SetSyncBlock(inner);
    auto* target = new CPalmPilotFileData;
    root->AppendChild(target);
    ASSERT_TRUE(Build(list, target));
    EXPECT_FALSE(target->IsSyncbase());
    // N has a block, but T above it has none, so the block is dropped. S starts a syncbase of its
    // own, and SN below it gets its record with id 8 from the block.
    EXPECT_EQ(SyncRecordOf(Child(target, "N")), nullptr); // no record above it
    CElementData* s = Child(target, "S");
    ASSERT_TRUE(s->IsSyncbase());
    EXPECT_EQ(SyncRecordOf(s)->syncBaseId, 200u);
    ASSERT_EQ(SyncRecordOf(s)->history.size(), 1u);
    EXPECT_EQ(SyncRecordOf(s)->history[0].counter, 4u);
    // Found because its parent S has a record; both blocks carry syncbase id 200.
    const CSyncItem* made = SyncRecordOf(Child(s, "SN"));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->id, 8u);
    EXPECT_EQ(made->modCounter, 2u);
    EXPECT_FALSE(made->IsRoot());
}

TEST_F(LinearTreeTest, TheNoteLimitFollowsTheConduitsProtocolVersion)
{
    EXPECT_EQ(GetHandheldNoteLimit(), 5000);
    // Version 3 raises the limit from 5000 to 32767, and going back to version 2 must lower it
    // again, as the next conduit may be an older one.
    SetHandheldNoteLimit(3);
    EXPECT_EQ(GetHandheldNoteLimit(), 32767);
    SetHandheldNoteLimit(2);
    EXPECT_EQ(GetHandheldNoteLimit(), 5000);
}

} // namespace
