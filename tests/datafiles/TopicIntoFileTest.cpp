// A topic changed into a data-file item through the program's topic host: the file is made on
// disk where the user chose, holds the topic's children and reads them back. Also data files
// dropped in as items and a subtree pasted from one data file into another.

#include "datafiles/DataFileHosts.h"
#include "datafiles/DataFileTestSupport.h"
#include "foundation/ClipFormats.h"
#include "platform/DataSource.h"
#include "platform/DropFiles.h"
#include "platform/PlatformHost.h"
#include "support/ScopedHost.h"
#include "topics/Undo.h"

namespace fs = std::filesystem;

namespace {

class CChoosingHost : public datafile_test::CTestDataFileHost
{
public:
    bool ShowDataFileDialog(CDataFileDialogRequest& request) override
    {
        ++dialogs;
        if (chosen.empty()) return false;
        request.path = chosen;
        return true;
    }
    std::string chosen;
    int dialogs = 0;
};

class TopicIntoFileTest : public testing::Test
{
protected:
    void SetUp() override
    {
        m_ui = datafile_test::BindUiThreadAndKinds();
        folder = datafile_test::MakeTestDataFolder("kvconv_");
        messages.showMessage = [this](const std::string& text, unsigned) {
            shown.push_back(text);
            return Msg::IdOk;
        };
        root.SetPath((folder / "root.kvb").string());
        ASSERT_EQ(root.LoadWithProgress(0), FE_CREATED);
        elementHost.root = &root;
        ElementsHost().application.Install(&elementHost);
        topic = new CCollectionData;
        topic->SetCaption("Projects");
        root.AppendChild(topic);
        for (const char* caption : {"two", "one"}) {
            auto* child = new CCollectionData;
            child->SetCaption(caption);
            topic->AppendChild(child);
        }
    }
    void TearDown() override
    {
        ClearUndoList();
        ClearRedoList();
        CElementData::CurrentElement = nullptr;
        root.Close(false);
        ElementsHost().application.Uninstall();
        PlatformHost().uiPoster.Uninstall();
        fs::remove_all(folder);
    }
    static std::vector<std::string> Captions(CCollectionData* t)
    {
        std::vector<std::string> out;
        for (int i = 0; i < t->GetChildCount(1); ++i)
            out.push_back(t->GetChild(i, 1)->GetCaption());
        return out;
    }

    std::unique_ptr<CTestUiLoop> m_ui;
    fs::path folder;
    CTestMessageHost messages;
    std::vector<std::string> shown;
    CChoosingHost files;
    CDataFilesTopicHost topicHost;
    CScopedHost<ITopicDataFiles> installed{TopicsHost().dataFiles, &topicHost};
    datafile_test::CRootHost elementHost;
    CRootFileData root;
    CCollectionData* topic = nullptr;
};

} // namespace

TEST_F(TopicIntoFileTest, TheFileIsMadeWhereChosenAndHoldsTheChildren)
{
    files.chosen = (folder / "Projects.kvb").string();
    ASSERT_EQ(topic->ChangeInto(ET_FILE, 0), 1);
    CFileData* file = root.GetChild(0, 1)->AsFile();
    ASSERT_NE(file, nullptr);
    EXPECT_TRUE(fs::exists(files.chosen));
    EXPECT_FALSE(file->HasFileFlag(FDF_SHARED));
    EXPECT_EQ(Captions(file), (std::vector<std::string>{"two", "one"}));

    ASSERT_TRUE(file->Close(true));
    ASSERT_EQ(file->LoadWithProgress(OF_NO_CREATE), 0);
    EXPECT_EQ(Captions(file), (std::vector<std::string>{"two", "one"}));
    EXPECT_TRUE(shown.empty());
}

TEST_F(TopicIntoFileTest, ACancelledChoiceKeepsTheTopic)
{
    EXPECT_EQ(topic->ChangeInto(ET_FILE, 0), 0);
    EXPECT_EQ(files.dialogs, 1);
    EXPECT_EQ(root.GetChild(0, 1), topic);
    EXPECT_EQ(Captions(topic), (std::vector<std::string>{"two", "one"}));
    EXPECT_EQ(GetUndoRecordCount(), 0);
    EXPECT_TRUE(shown.empty());
}

// A data file dropped with Ctrl is loaded as a data-file item with its children; a file that
// cannot be loaded is reported and makes nothing.
TEST_F(TopicIntoFileTest, ADataFileDroppedWithCtrlIsLoadedAsAnItem)
{
    files.chosen = (folder / "Projects.kvb").string();
    ASSERT_EQ(topic->ChangeInto(ET_FILE, 0), 1);
    ASSERT_TRUE(root.GetChild(0, 1)->AsFile()->Close(true));
    const fs::path copy = folder / "Copy.kvb";
    fs::copy_file(files.chosen, copy);
    auto drop = [](const fs::path& path) {
        COleDataSource data;
        data.CacheGlobalData(CF_HDROP, MakeDropFilesBlock({path.string()}));
        return data;
    };
    SetDropAsAttachments(true);
    CElementData* made = root.CreateItemsFromData(drop(copy), 0, 0, 1, false);
    ASSERT_NE(made, nullptr);
    CFileData* file = made->AsFile();
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->GetFullPath(), copy.string());
    EXPECT_EQ(Captions(file), (std::vector<std::string>{"two", "one"}));
    EXPECT_TRUE(shown.empty());

    const int children = root.GetChildCount(1);
    EXPECT_EQ(root.CreateItemsFromData(drop(folder / "Missing.kvb"), 0, 0, 1, false), nullptr);
    EXPECT_EQ(root.GetChildCount(1), children);
    EXPECT_FALSE(shown.empty()) << "the failed load is reported";
    SetDropAsAttachments(false);
}

// A topic with its children copied from one data file and pasted into another is saved there with
// its subtree, and the first file keeps its own.
TEST_F(TopicIntoFileTest, ASubtreeCopiedFromOneDataFileIsPastedIntoAnother)
{
    files.chosen = (folder / "Projects.kvb").string();
    ASSERT_EQ(topic->ChangeInto(ET_FILE, 0), 1);
    CFileData* from = root.GetChild(0, 1)->AsFile();
    auto* empty = new CCollectionData;
    empty->SetCaption("Archive");
    root.AppendChild(empty);
    files.chosen = (folder / "Archive.kvb").string();
    ASSERT_EQ(empty->ChangeInto(ET_FILE, 0), 1);
    CFileData* to = root.GetChild(1, 1)->AsFile();
    ASSERT_NE(to, nullptr);
    CElementData* one = from->GetChild(1, 1);
    auto* leaf = new CCollectionData;
    leaf->SetCaption("leaf");
    one->AsCollection()->AppendChild(leaf);

    ASSERT_TRUE(one->Copy());
    CElementData* pasted = to->CreateItemsFromData(ReadClipboardDataObject(), -1);
    ASSERT_NE(pasted, nullptr);
    EXPECT_NE(pasted, one);
    ASSERT_EQ(from->Save(true), 0);
    ASSERT_EQ(to->Save(true), 0);
    ASSERT_TRUE(to->Close(false));
    ASSERT_EQ(to->LoadWithProgress(OF_NO_CREATE), 0);
    ASSERT_EQ(Captions(to), std::vector<std::string>{"one"});
    EXPECT_EQ(Captions(to->GetChild(0, 1)->AsCollection()), std::vector<std::string>{"leaf"});
    EXPECT_EQ(Captions(from), (std::vector<std::string>{"two", "one"}));
    EXPECT_EQ(Captions(one->AsCollection()), std::vector<std::string>{"leaf"});
}
