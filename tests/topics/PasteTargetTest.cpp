// Data from another program dropped on a selector line: the place the drop code names (below the
// item, levels further out, into a topic at its top or bottom) and the reasons a place refuses.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "platform/DataSource.h"
#include "platform/DropFiles.h"
#include "topics/ItemDrop.h"
#include "topics/TopicFixture.h"

namespace {

// Gives each test a tree three levels deep below the root and two sources, one with a file list
// and one with plain text, because a read-only topic still takes files but refuses text.
class PasteTargetTest : public TopicTest
{
protected:
    void SetUp() override
    {
        TopicTest::SetUp();
        // root: outer (top, mid (deep), low)
        outer = NewTopic("outer");
        mid = NewTopic("mid");
        deep = NewTopic("deep");
        mid->AppendChild(deep);
        // Children go in from the bottom line up: low gets index 0, mid 1 and top 2.
        outer->AppendChild(NewTopic("low"));
        outer->AppendChild(mid);
        outer->AppendChild(NewTopic("top"));
        root->AppendChild(outer);
        for (CCollectionData* topic : {root, outer, mid})
            topic->SetExpanded(true);
        file = m_folder + "/dropped.txt";
        std::ofstream(file) << "x";
        files.CacheGlobalData(CF_HDROP, MakeDropFilesBlock({file}));
        // CF_TEXT ends at a zero byte, so the block carries one after the two letters.
        text.CacheGlobalData(CF_TEXT, std::vector<BYTE>{'h', 'i', 0});
    }
    // The children from the top line down (the highest index is the top).
    static std::vector<std::string> Top(CCollectionData* topic)
    {
        std::vector<std::string> out;
        for (int i = topic->GetChildCount(1) - 1; i >= 0; --i)
            out.push_back(topic->GetChild(i, 1)->GetCaption());
        return out;
    }
    // Levels are counted from the target outwards. For deep, Out(1) is mid, Out(2) is outer and
    // Out(3) is the root.
    static int Out(int levels) { return int(DropCode::Out) + levels; }

    CCollectionData *outer = nullptr, *mid = nullptr, *deep = nullptr;
    std::string file;
    COleDataSource files, text;
};

} // namespace

TEST_F(PasteTargetTest, TheDropCodeNamesWhereTheNewItemGoes)
{
    struct Case {
        const char* what;
        CElementData* target;
        int code;
        CCollectionData* receiver;
        std::vector<std::string> lines;
    };
    // In the first two rows After + 1 and Out(1) lead to the same place, directly below mid in
    // outer. From mid the root is already two levels out, so Out(3) is held there and the item
    // lands below outer.
    const Case cases[] = {
        {"below the item, in its topic", mid, int(DropCode::After) + 1, outer, {"top", "mid", "dropped.txt", "low"}},
        {"one level out is the item's own topic", mid, Out(1), outer, {"top", "mid", "dropped.txt", "low"}},
        {"two levels out: below the item's topic", deep, Out(2), outer, {"top", "mid", "dropped.txt", "low"}},
        {"three levels out from two deep stops at the top topic", mid, Out(3), root, {"outer", "dropped.txt"}},
        {"into a topic: at its top", mid, int(DropCode::Into), mid, {"dropped.txt", "deep"}},
        {"into a topic's bottom", mid, int(DropCode::IntoBottom) + int(DropCode::After), mid, {"deep", "dropped.txt"}},
    };
    // The new item is removed at the end of each round, so each row starts from the same tree and
    // can list its lines without regard to the rows before it.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CElementData* made = DropOutsideData(c.target, files, c.code);
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(made->GetCaption(), "dropped.txt");
        EXPECT_EQ(made->GetParentElement(), c.receiver);
        EXPECT_EQ(Top(c.receiver), c.lines);
        // The removal below deletes the new item, so the current-element pointer is cleared first;
        // otherwise it could go on naming a deleted item.
        CElementData::CurrentElement = nullptr;
        ClearUndoList(); // its record of the insertion names the item
        c.receiver->RemoveChild(made, true);
    }
}

TEST_F(PasteTargetTest, APlaceRefusesWithItsReason)
{
    CFileLinkData* link = NewLink("link");
    outer->AppendChild(link);
    EXPECT_EQ(link->GetPasteRefusal(text, DropCode::Refused), "Item is incompatible");
    EXPECT_EQ(mid->GetPasteRefusal(text, int(DropCode::After) + 1), "");
    EXPECT_EQ(mid->GetPasteRefusal(text, int(DropCode::Into)), "");

    // Only outer gets the flag, so the answers below turn on the topic that would receive the item
    // and not on the line it is dropped on.
    outer->SetAttributesRaw(outer->GetAttributes() | Attr::ReadOnly);
    EXPECT_EQ(mid->GetPasteRefusal(text, int(DropCode::After) + 1), "Read-Only") << "below mid is inside outer";
    EXPECT_EQ(deep->GetPasteRefusal(text, Out(2)), "Read-Only");
    EXPECT_EQ(deep->GetPasteRefusal(text, Out(3)), "") << "three levels out is the writable root";
    EXPECT_EQ(outer->GetPasteRefusal(text, int(DropCode::IntoBottom) + int(DropCode::After)), "Read-Only");
    EXPECT_EQ(outer->GetPasteRefusal(files, int(DropCode::Into)), "") << "files are links, taken anywhere";

    // A refused place makes nothing, and the tree stays as it was.
    EXPECT_EQ(DropOutsideData(mid, text, int(DropCode::After) + 1), nullptr);
    // The link was appended last and therefore stands on the top line.
    EXPECT_EQ(Top(outer), (std::vector<std::string>{"link", "top", "mid", "low"}));
}
