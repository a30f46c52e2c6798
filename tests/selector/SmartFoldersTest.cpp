// The smart-folder list: unique names, moves, deletion and renaming through the items' folder
// lists and the items kept for undo, and folders made from the older name list.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "elements/ElementsHost.h"
#include "foundation/Threads.h"
#include "selector/SelectorHost.h"
#include "selector/SmartFolders.h"
#include "support/ElementHosts.h"
#include "topics/CollData.h"
#include "topics/Undo.h"

namespace {

// One object serves both interfaces, so SetUp can install it as the element host and as the
// smart-folder host.
class CFolderTestHost : public IElementHost, public ISmartFolderHost
{
public:
    // The properties dialog gives the folder the scripted name.
    bool EditFolderProperties(CFolderData& folder, bool) override
    {
        // An empty scripted name plays the cancelled dialog: the folder keeps its name and the
        // caller gets false.
        if (nextName.empty()) return false;
        folder.m_strName = nextName;
        return true;
    }
    void RepaintFolderPane(bool) override { ++repaints; }

    CTestRootFile root;
    std::string nextName;
    int repaints = 0;
};

class SmartFoldersTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        InstallElementHosts(&host);
        m_previous = SelectorHost().smartFolders.Install(&host);
        SetThreadContext(&m_context);
        root = new CCollectionData;
        host.root = root;
    }
    void TearDown() override
    {
        // The folder list and the undo lists outlive a test, so they are emptied here while the
        // hosts and the thread context are still installed.
        DeleteAllFolders();
        ClearUndoList();
        ClearRedoList();
        delete root;
        SelectorHost().smartFolders.Install(m_previous);
        RestoreElementHosts();
        SetThreadContext(nullptr);
    }
    static std::vector<std::string> Names()
    {
        std::vector<std::string> names;
        for (CFolderData* folder : theFolderList) names.push_back(folder->m_strName);
        return names;
    }
    CCollectionData* Item(const std::string& folders)
    {
        // The raw string is a folder list in which \x01 ends each name. The root holds the item
        // from here on.
        auto* item = new CCollectionData;
        item->SetFoldersRaw(folders);
        root->AppendChild(item);
        return item;
    }

    CFolderTestHost host;
    ISmartFolderHost* m_previous = nullptr;
    CGlobalData m_context;
    CCollectionData* root = nullptr;
};

TEST_F(SmartFoldersTest, NamesAreCaseSensitiveAndUnique)
{
    AddFolderByName("Project", -1);
    AddFolderByName("project", -1);
    EXPECT_EQ(FindFolderByName("Project"), 0);
    EXPECT_EQ(FindFolderByName("project"), 1);
    // With 0 as the second argument the match at index 0 does not count, and "project" differs in
    // case, so nothing is found.
    EXPECT_EQ(FindFolderByName("Project", 0), -1);
    // The list replaces the two folders above, and the empty name between two separators makes no
    // folder. The literal is split because a hex escape takes in the hex digits after it: \x01B
    // would be one escape.
    CreateFoldersFromNames(std::string("A\x01\x01" "B\x01" "A", 5));
    EXPECT_EQ(Names(), (std::vector<std::string>{"A", "B"}));
    std::string names;
    GetFolderNames(names);
    // The joined list has \x01 between names but none after the last, unlike the items' own lists.
    EXPECT_EQ(names, std::string("A\x01" "B"));
}

TEST_F(SmartFoldersTest, MovingToAGap)
{
    struct CCase
    {
        int from, to;
        bool moved;
        std::vector<std::string> order;
    };
    // The target counts gaps of the list before the move: 0 is before "a", 3 behind "c". From 0 to
    // gap 1 leaves the order as it was but still returns true, while 1 to 1 returns false. A
    // source of 3 is out of range, and a target of 9 works as the end.
    const CCase cases[] = {
        {0, 1, true, {"a", "b", "c"}},  {0, 3, true, {"b", "c", "a"}}, {2, 0, true, {"c", "a", "b"}},
        {1, 1, false, {"a", "b", "c"}}, {3, 0, false, {"a", "b", "c"}}, {0, 9, true, {"b", "c", "a"}},
    };
    for (const CCase& c : cases) {
        CreateFoldersFromNames(std::string("a\x01" "b\x01" "c"));
        EXPECT_EQ(MoveFolder(c.from, c.to), c.moved) << c.from << " " << c.to;
        EXPECT_EQ(Names(), c.order) << c.from << " " << c.to;
    }
}

TEST_F(SmartFoldersTest, ARenameReachesTheItemsAndTheItemsKeptForUndo)
{
    CCollectionData* member = Item(std::string("A\x01"));
    // "AB" begins with the renamed name, so it shows that whole names are matched and not text
    // within them.
    CCollectionData* other = Item(std::string("AB\x01"));
    CCollectionData* removed = Item(std::string("A\x01"));
    BeginUndoStep();
    RecordUndo(removed, 1);
    // The removed item is no longer under the root, but the undo step holds the same pointer, so
    // the rename has to find it there.
    root->RemoveChild(removed, false);
    EndUndoStep();
    ASSERT_NE(GetUndoListHead(), nullptr);
    ASSERT_EQ(GetUndoListHead()->GetKept(), removed);

    AddFolderByName("A", -1);
    host.nextName = "B";
    EXPECT_TRUE(EditFolder(0));
    EXPECT_EQ(Names(), std::vector<std::string>{"B"});
    EXPECT_EQ(member->GetFolders(), std::string("B\x01"));
    EXPECT_EQ(other->GetFolders(), std::string("AB\x01"));
    EXPECT_EQ(removed->GetFolders(), std::string("B\x01"));

    EXPECT_EQ(DeleteFolder(0, true), 1);
    EXPECT_TRUE(member->GetFolders().find('B') == std::string::npos);
    EXPECT_TRUE(removed->GetFolders().find('B') == std::string::npos);
    // The list is empty by now, so the second deletion returns 0.
    EXPECT_EQ(DeleteFolder(0, true), 0);
}

TEST_F(SmartFoldersTest, ACancelledNewFolderIsDropped)
{
    EXPECT_EQ(CreateFolder(-1), -1);
    host.nextName = "New";
    // Position 5 is past the end of the empty list and is refused even with a name ready; -1 then
    // appends at index 0.
    EXPECT_EQ(CreateFolder(5), -1);
    EXPECT_EQ(CreateFolder(-1), 0);
    EXPECT_EQ(Names(), std::vector<std::string>{"New"});
}

} // namespace
