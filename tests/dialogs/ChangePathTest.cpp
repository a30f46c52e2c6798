#include "dialogs/ChangePath.h"

#include "topics/TopicFixture.h"

namespace {

class ChangePathTest : public TopicTest
{
};

TEST_F(ChangePathTest, LinksOfTheWholeTreeAreListedLastFoundFirst)
{
    CFileLinkData* first = NewLink("first", "/a/first.txt");
    root->AppendChild(first);
    CCollectionData* topic = NewTopic("topic");
    root->AppendChild(topic);
    CCollectionData* inner = NewTopic("inner");
    topic->AppendChild(inner);
    CFileLinkData* deep = NewLink("deep", "/a/deep.txt");
    inner->AppendChild(deep);
    CFileLinkData* last = NewLink("last", "/a/last.txt");
    root->AppendChild(last);
    EXPECT_EQ(CollectFileLinks(root), (std::vector<CFileLinkData*>{last, deep, first}));
    CCollectionData empty;
    EXPECT_TRUE(CollectFileLinks(&empty).empty());
    EXPECT_TRUE(CollectFileLinks(nullptr).empty());
}

TEST_F(ChangePathTest, DriveLettersAndFoldersAreReplaced)
{
    struct Case { const char* path; int mode; const char* drive; const char* folder; const char* changed; };
    const Case cases[] = {
        {"C:\\Docs\\a.txt", kChangeDrive, "D", "", "D:\\Docs\\a.txt"},
        {"c:/Docs/a.txt", kChangeDrive, "E", "", "E:/Docs/a.txt"},
        {"C:\\Docs\\a.txt", kChangeFolder, "", "E:\\New", "E:\\New\\a.txt"},
        {"C:\\Docs\\a.txt", kChangeFolder, "", "E:\\New\\", "E:\\New\\a.txt"},
        {"/home/ann/docs/a.txt", kChangeFolder, "", "/media/disk", "/media/disk/a.txt"},
        {"/home/ann/docs/a.txt", kChangeFolder, "", "/media/disk/", "/media/disk/a.txt"},
        {"C:\\Docs\\a.txt", kChangeFolder, "", "/media/disk", "/media/disk/a.txt"},
    };
    for (const Case& c : cases) {
        std::string changed;
        ASSERT_TRUE(ChangedLinkPath(c.path, c.mode, c.drive, c.folder, changed)) << c.path;
        EXPECT_EQ(changed, c.changed) << c.path << " into " << c.folder;
    }
    // A drive change would break a path without a drive letter.
    for (const char* path : {"\\\\server\\share\\a.txt", "/home/ann/a.txt", "a.txt", ""}) {
        std::string changed = "kept";
        EXPECT_FALSE(ChangedLinkPath(path, kChangeDrive, "D", "", changed)) << path;
        EXPECT_EQ(changed, "kept");
    }
}

TEST_F(ChangePathTest, OnlyTheGivenLinksChangeAndAreMarkedForSaving)
{
    CFileLinkData* moved = NewLink("moved", "C:\\Docs\\a.txt");
    CFileLinkData* local = NewLink("local", "/home/ann/b.txt");
    CFileLinkData* other = NewLink("other", "C:\\Docs\\c.txt");
    for (CFileLinkData* link : {moved, local, other}) {
        root->AppendChild(link);
        link->ClearModified();
    }
    const CChangePathResult result = ChangeLinkPaths({moved, local}, kChangeDrive, "D", "");
    EXPECT_EQ(result.changed, 1);
    EXPECT_EQ(result.unchanged, 1);
    EXPECT_EQ(moved->GetPath(), "D:\\Docs\\a.txt");
    EXPECT_EQ(local->GetPath(), "/home/ann/b.txt");
    EXPECT_EQ(other->GetPath(), "C:\\Docs\\c.txt");
    EXPECT_TRUE(moved->IsModified(true)) << "the new path reaches the next save";
    EXPECT_FALSE(local->IsModified(true));
    EXPECT_FALSE(other->IsModified(true));
}

} // namespace
