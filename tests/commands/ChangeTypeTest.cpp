/*
 * Checks the command that changes tree items into another kind, from the table of command numbers
 * down to the messages the user sees. The tests build a small tree, swap some file links for ones
 * that agree to become a web page, rebuild the line list and then run the command on a selection
 * or on the current item. Results are read from the tree and from two records of messages: asked
 * for the command's own boxes, topicHost.questions for the question about an expanded topic's
 * children. The swap has to come before the rebuild and the selecting, because it replaces
 * elements in the tree.
 */
#include "CommandFixture.h"

#include "commands/ChangeType.h"
#include "topics/ElementKinds.h"

namespace {

constexpr int kWebPage = 1243;

// A link that converts into a web page (a topic here, for the test) put in its place.
class CConvertibleLink : public CFileLinkData
{
public:
    // Setting answered tells the caller that the return value is a decision. Other queries go to
    // the base class, so the link behaves as an ordinary file link for every other target kind.
    bool IsOperationAllowed(const COperationQuery& query, bool* answered) override
    {
        if (query.action == Op::ChangeInto && query.arg == ET_WEB_PAGE) {
            *answered = true;
            return true;
        }
        return CFileLinkData::IsOperationAllowed(query, answered);
    }
    // Returns the number of items converted, 0 with the tree untouched for another kind or a link
    // without a parent. The topic goes in at the link's own index while the link is still a child,
    // so the index needs no correction. Removing the link comes last, and nothing of this object
    // is used after it.
    int ConvertInto(int typeCode, int) override
    {
        CCollectionData* parent = GetParent();
        if (typeCode != ET_WEB_PAGE || !parent)
            return 0;
        auto* topic = new CCollectionData;
        topic->SetCaption(GetCaption());
        const int index = parent->IndexOf(this, 1);
        parent->InsertChild(index, topic);
        parent->RemoveChild(this, true);
        return 1;
    }
};

class ChangeTypeTest : public TreeCommandTest
{
protected:
    // Replaces the link of that caption with a convertible one at the same place.
    void MakeConvertible(const std::string& caption)
    {
        CElementData* old = Find(caption);
        CCollectionData* parent = old->GetParent();
        auto* link = new CConvertibleLink;
        link->SetCaption(caption);
        const int index = parent->IndexOf(old, 1);
        // Here the old link goes first. Removing index 1 of three moves the item behind it down to
        // 1, and inserting at 1 pushes it back, so the order stays as it was.
        parent->RemoveChild(old, true);
        parent->InsertChild(index, link);
    }
    // The kind of each child of the root, top line first: T topic, L link.
    std::string Kinds()
    {
        std::string out;
        // The highest index is the top line, hence the loop downwards.
        for (int i = root->GetChildCount(1) - 1; i >= 0; --i)
            out += root->GetChild(i, 1)->AsCollection() ? 'T' : 'L';
        return out;
    }
};

TEST_F(ChangeTypeTest, EveryCommandMapsToItsKindAndName)
{
    int count = 0;
    const CChangeTypeCommand* commands = GetChangeTypeCommands(count);
    ASSERT_EQ(count, 26);
    for (int i = 0; i < count; ++i) {
        EXPECT_EQ(ChangeKindOfCommand(commands[i].command), commands[i].kind) << commands[i].command;
        EXPECT_EQ(GetChangeKindName(commands[i].kind), commands[i].kindName);
    }
    EXPECT_EQ(ChangeKindOfCommand(804), ET_NOTE);
    EXPECT_EQ(ChangeKindOfCommand(1425), KIND_SYNCBASE);
    // A command outside the table maps to 0, and a kind without a name, such as 3 below, gives an
    // empty string.
    EXPECT_EQ(ChangeKindOfCommand(806), 0);
    EXPECT_EQ(GetChangeKindName(9), "Record");
    EXPECT_EQ(GetChangeKindName(54), "Calendar Task");
    EXPECT_EQ(GetChangeKindName(3), "");
}

TEST_F(ChangeTypeTest, ThreeSelectedItemsAreAskedForConvertedAndReported)
{
    Build("a b c");
    for (const char* c : {"a", "b", "c"})
        MakeConvertible(c);
    lines.Rebuild(root);
    MakeCurrent("a");
    Select({"a", "b", "c"});
    EXPECT_TRUE(OnUpdateChangeType(scope, kWebPage));
    OnChangeType(scope, kWebPage);
    EXPECT_EQ(Kinds(), "TTT");
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[0], "Change 3 selected items into Web Pages?");
    EXPECT_EQ(asked[1], "3 item(s) changed.");
    EXPECT_EQ(lines.MultiSelection().Count(), 0) << "the converted items left the selection";
}

TEST_F(ChangeTypeTest, OnlyTheConvertibleOfASelectionIsCountedAndChanged)
{
    Build("a b c");
    MakeConvertible("b");
    lines.Rebuild(root);
    MakeCurrent("a");
    Select({"a", "b", "c"});
    OnChangeType(scope, kWebPage);
    EXPECT_EQ(Kinds(), "LTL");
    ASSERT_FALSE(asked.empty());
    // Only b agrees to the change, so the count is 1 of three selected and the kind's name stays
    // singular.
    EXPECT_EQ(asked[0], "Change 1 selected item into Web Page?");
}

TEST_F(ChangeTypeTest, CancelAtTheQuestionChangesNothing)
{
    Build("a b");
    MakeConvertible("a");
    MakeConvertible("b");
    lines.Rebuild(root);
    Select({"a", "b"});
    answer = Msg::IdCancel;
    OnChangeType(scope, kWebPage);
    EXPECT_EQ(Kinds(), "LL");
    // The question is the only message: no report follows a cancelled change.
    EXPECT_EQ(asked.size(), 1u);
}

TEST_F(ChangeTypeTest, AnExpandedTopicConvertsItsShownChildrenNotItself)
{
    Build("T+(a b)");
    auto* topic = Find("T")->AsCollection();
    MakeConvertible("a");
    MakeConvertible("b");
    lines.Rebuild(root);
    MakeCurrent("T");
    EXPECT_EQ(CountChildrenChangeableInto(topic, ET_WEB_PAGE, true), 2);
    OnChangeType(scope, kWebPage);
    ASSERT_EQ(topicHost.questions.size(), 1u);
    EXPECT_EQ(topicHost.questions[0], "Change into Web Pages?");
    // The same pointer as before shows that T was not replaced, while a and b must be looked up
    // again because the conversion put new elements in their places.
    EXPECT_EQ(Find("T"), topic);
    EXPECT_NE(Find("a")->AsCollection(), nullptr);
    EXPECT_NE(Find("b")->AsCollection(), nullptr);
}

TEST_F(ChangeTypeTest, AnExpandedTopicWithoutConvertibleChildrenSaysSo)
{
    Build("T+(a b)");
    MakeCurrent("T");
    OnChangeType(scope, kWebPage);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0], "There are no items to change");
}

TEST_F(ChangeTypeTest, AFileLinkWhoseFileIsGoneIsRefused)
{
    Build("a");
    static_cast<CFileLinkData*>(Find("a"))->SetPath("/nonexistent/korvane-file");
    MakeCurrent("a");
    OnChangeType(scope, 804);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0], "/nonexistent/korvane-file\nfile not found");
}

} // namespace
