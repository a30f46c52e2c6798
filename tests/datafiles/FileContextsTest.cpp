// Contexts of data files: the root file's list, each file's own copies matched by GUID, and
// files opened and closed as a selected context says.

#include "JournalFixture.h"
#include "datafiles/FileContexts.h"
#include "datafiles/FilePasswords.h"
#include "platform/Guid.h"

using namespace journal_test;

namespace {

class FileContextsTest : public DataFolderTest
{
protected:
    void SetUp() override
    {
        DataFolderTest::SetUp();
        m_root = new CRootFileData;
        m_root->SetPath(Path("root.kvb").string());
        ASSERT_EQ(m_root->LoadWithProgress(0), FE_CREATED);
        m_rootHost.root = m_root;
        ElementsHost().application.Install(&m_rootHost);
        m_topic = Topic("Topic");
        m_root->AppendChild(m_topic);
        m_inner = MakeFile("inner.kvb").release();
        m_root->AppendChild(m_inner);
    }
    void TearDown() override
    {
        CElementData::CurrentElement = nullptr;
        m_root->Close(false);
        delete m_root;
        ElementsHost().application.Uninstall();
        DataFolderTest::TearDown();
    }

    static CElementData::CContextID Named(const char* name, uint8_t flags = 0)
    {
        CElementData::CContextID descriptor;
        descriptor.name = name;
        descriptor.guid = CreateGuid();
        descriptor.flags = flags;
        return descriptor;
    }
    std::vector<std::string> RootNames() const
    {
        std::vector<std::string> names;
        for (int i = 0; i < m_root->GetContextCount(); ++i)
            names.push_back(m_root->GetContext(i)->name);
        return names;
    }

    datafile_test::CRootHost m_rootHost;
    CRootFileData* m_root = nullptr;
    CCollectionData* m_topic = nullptr;
    CFileData* m_inner = nullptr;
};

TEST_F(FileContextsTest, SelectingWithoutContextsMakesNormal)
{
    m_root->Context_Select(-1, true);
    ASSERT_EQ(RootNames(), std::vector<std::string>{"Normal"});
    EXPECT_EQ(m_root->GetCurrentContextIndex(), 0);
    EXPECT_NE(m_root->GetContext(0)->guid, GUID{});
    // The loaded file took a copy of the context into its own list.
    ASSERT_EQ(m_inner->GetContextCount(), 1);
    EXPECT_EQ(m_inner->GetContext(0)->guid, m_root->GetContext(0)->guid);
    EXPECT_TRUE(m_inner->HasFileFlag(FDF_CONTENT_CHANGED));
}

TEST_F(FileContextsTest, ContextsOpenAndCloseTheFilesTheyMark)
{
    m_root->InsertContextAt(0, Named("Work"));
    m_root->InsertContextAt(1, Named("Home"));
    EXPECT_EQ(RootNames(), (std::vector<std::string>{"Work", "Home"}));
    EXPECT_EQ(m_root->GetCurrentContextIndex(), 1);
    ASSERT_EQ(m_inner->GetContextCount(), 2);

    // In Home the file is closed, with its change saved.
    m_inner->AppendChild(Topic("changed"));
    ASSERT_TRUE(m_inner->Close(true));
    m_inner->Context_Select(1, false);
    m_root->Context_Select(0, true);
    EXPECT_TRUE(m_inner->IsLoaded()) << "Work marks it loaded";
    EXPECT_NE(Find(m_inner, "changed"), nullptr);
    m_inner->AppendChild(Topic("more"));
    m_root->Context_Select(1, true);
    EXPECT_FALSE(m_inner->IsLoaded());
    m_root->Context_Select(0, true);
    ASSERT_TRUE(m_inner->IsLoaded());
    EXPECT_NE(Find(m_inner, "more"), nullptr) << "closed with saving";

    // A context that loads nothing leaves the file as it is.
    m_root->InsertContextAt(2, Named("Still", CElementData::CContextID::Kept));
    m_inner->Context_Select(2, false);
    m_inner->Close(true);
    m_inner->Context_Select(2, false); // marked closed in Still
    m_root->Context_Select(0, true);
    ASSERT_TRUE(m_inner->IsLoaded());
    m_root->Context_Select(2, true);
    EXPECT_TRUE(m_inner->IsLoaded());
    EXPECT_FALSE(IsContextNoLoading());
}

TEST_F(FileContextsTest, RemoteAndStayClosedFilesAreNotOpenedByAContext)
{
    m_root->InsertContextAt(0, Named("Work"));
    ASSERT_TRUE(m_inner->Close(true));
    m_inner->Context_Select(0, false);
    // Marked loaded, but the file stays closed at start-up.
    static_cast<CFileData::CFileContext*>(m_inner->GetContexts()[0])->loadedMark = 1;
    m_inner->SetFileFlag(FDF_CLOSE_ON_STARTUP, true);
    SetStartupFinished(false);
    m_root->Context_Select(0, true);
    EXPECT_FALSE(m_inner->IsLoaded());
    SetStartupFinished(true);
    static_cast<CFileData::CFileContext*>(m_inner->GetContexts()[0])->loadedMark = 1;
    m_root->Context_Select(0, true);
    EXPECT_TRUE(m_inner->IsLoaded());
}

TEST_F(FileContextsTest, MovingKeepsTheCurrentContext)
{
    for (const char* name : {"A", "B", "C"})
        m_root->InsertContextAt(-1, Named(name));
    m_root->Context_Select(1, true);
    const GUID b = m_root->GetContext(1)->guid;
    EXPECT_FALSE(m_root->Context_Move(0, 1));
    ASSERT_TRUE(m_root->Context_Move(0, 3));
    EXPECT_EQ(RootNames(), (std::vector<std::string>{"B", "C", "A"}));
    EXPECT_EQ(m_root->GetCurrentContext()->guid, b);
    // Just before the current one: it stays current.
    m_root->Context_Select(2, true);
    ASSERT_TRUE(m_root->Context_Move(0, 2));
    EXPECT_EQ(RootNames(), (std::vector<std::string>{"C", "B", "A"}));
    EXPECT_EQ(m_root->GetCurrentContext()->name, "A");
    // The file's own list is matched by GUID and keeps its order.
    ASSERT_EQ(m_inner->GetContextCount(), 3);
    EXPECT_EQ(m_inner->GetContext(0)->name, "A");
}

TEST_F(FileContextsTest, DeletingTheCurrentContextSelectsTheNextOne)
{
    for (const char* name : {"A", "B", "C"})
        m_root->InsertContextAt(-1, Named(name));
    m_root->Context_Select(1, true);
    m_root->DeleteContext(1);
    EXPECT_EQ(RootNames(), (std::vector<std::string>{"A", "C"}));
    EXPECT_EQ(m_root->GetCurrentContext()->name, "C");
    EXPECT_EQ(m_inner->GetContextCount(), 2) << "the file's copy went too";
    m_root->DeleteContext(1);
    EXPECT_EQ(RootNames(), std::vector<std::string>{"A"});
    EXPECT_EQ(m_root->GetCurrentContext()->name, "A");
    // Another than the current one: the current index follows.
    m_root->InsertContextAt(0, Named("First"));
    EXPECT_EQ(m_root->GetCurrentContext()->name, "First");
    m_root->Context_Select(1, true);
    m_root->DeleteContext(0);
    EXPECT_EQ(m_root->GetCurrentContext()->name, "A");
}

TEST_F(FileContextsTest, FixedContextsKeepTheirPathAndFolder)
{
    m_root->InsertContextAt(0, Named("Open"));
    m_root->InsertContextAt(1, Named("Fixed", CElementData::CContextID::NotCapturedAutomatically));
    CElementData::CGuidPath path;
    path.SetTo(m_topic, -1, -1);

    m_root->Context_Select(0, true);
    EXPECT_TRUE(m_root->CaptureCurrentItemPath(false, &path));
    m_root->SetContextFolder("Folder");
    EXPECT_TRUE(m_root->GetContext(0)->normalPosition == path);
    EXPECT_EQ(m_root->GetContext(0)->filterText, "Folder");

    m_root->Context_Select(1, true);
    EXPECT_TRUE(m_root->CaptureCurrentItemPath(false, &path));
    m_root->SetContextFolder("Folder");
    EXPECT_TRUE(m_root->GetContext(1)->normalPosition.guids.empty());
    EXPECT_TRUE(m_root->GetContext(1)->filterText.empty());
    // Forced, a fixed context takes the path.
    EXPECT_TRUE(m_root->CaptureCurrentItemPath(true, &path));
    EXPECT_TRUE(m_root->GetContext(1)->normalPosition == path);

    // Nothing is captured while a switch holds the captures.
    {
        CContextCaptureHold hold;
        EXPECT_FALSE(m_root->CaptureCurrentItemPath(true, nullptr));
    }
    EXPECT_EQ(m_root->FindContextByName("Open", -1), 0);
    EXPECT_EQ(m_root->FindContextByName("Open", 0), -1);
    EXPECT_EQ(m_root->IndexOfContext(m_root->GetContext(1)), 1);
}

// The path of the selected context's view names the new current item: in filter mode the walk
// passes only filter-marked items and ends on the nearest marked one; a path whose first item is
// unknown leaves the current item as it was.
TEST_F(FileContextsTest, SelectingFollowsTheStoredPathOfItsView)
{
    CCollectionData* deep = Topic("Deep");
    m_topic->AppendChild(deep);
    CCollectionData* other = Topic("Other");
    m_root->AppendChild(other);
    m_root->SetFilterMark(true);
    m_topic->SetFilterMark(true);
    CElementData::CGuidPath toDeep, toOther, unknown, missingLeaf;
    toDeep.SetTo(deep, -1, -1);
    toOther.SetTo(other, -1, -1);
    unknown.guids = {CreateGuid()};
    missingLeaf.guids = {CreateGuid(), m_topic->GetGuidRaw()};

    struct Case {
        bool filterMode;
        uint8_t flags;
        const CElementData::CGuidPath* normal;
        const CElementData::CGuidPath* filter;
        CElementData* expected;
    };
    const uint8_t kFilter = CElementData::CContextID::FilterMode;
    const Case cases[] = {
        {false, 0, &toDeep, &toOther, deep},
        {false, 0, &missingLeaf, &toOther, m_topic},
        {false, 0, &unknown, &toDeep, other},
        // Deep and Other are not marked: the walk stops at Topic, or finds nothing.
        {true, kFilter, &toOther, &toDeep, m_topic},
        {true, kFilter, &toDeep, &toOther, other},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "filter " << c.filterMode << " expected " << c.expected->GetCaption());
        m_rootHost.filterMode = c.filterMode;
        other->MakeCurrent(false, false, 0);
        CElementData::CContextID target = Named("Target", c.flags);
        target.normalPosition = *c.normal;
        target.filterPosition = *c.filter;
        const int number = m_root->GetContextCount();
        m_root->InsertContextAt(number, target);
        m_root->Context_Select(number, true);
        EXPECT_EQ(CElementData::CurrentElement, c.expected);
    }
}

} // namespace
