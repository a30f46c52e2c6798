#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/AppFixture.h"
#include "app/AppRootFiles.h"
#include "commands/ArchiveCommands.h"
#include "commands/CommandFrame.h"
#include "datafiles/FileData.h"
#include "support/TestMessageHost.h"

namespace {

class CTestArchiveHost : public IArchiveCommandsHost
{
public:
    CTestArchiveHost() : m_previous(SetArchiveCommandsHost(this)) {}
    ~CTestArchiveHost() override { SetArchiveCommandsHost(m_previous); }
    void ShowArchiveData(CElementData* item) override { archived.push_back(item); }
    void ShowAutoArchiveOptions(CFileData* file) override { options.push_back(file); }
    std::vector<CElementData*> archived;
    std::vector<CFileData*> options;

private:
    IArchiveCommandsHost* m_previous;
};

// The root holding "Open.kvb" (loaded, with a topic) and "Closed.kvb".
class ArchiveCommandsTest : public AppModelTest
{
protected:
    void SetUp() override
    {
        AppModelTest::SetUp();
        BindTestUiThread();
        m_root = std::make_unique<CRootFileData>();
        m_root->SetPath(m_scratch.Path() + "Overview.kvb");
        ASSERT_EQ(m_root->LoadWithProgress(0), FE_CREATED);
        m_rootHost.root = m_root.get();
        InstallElementHosts(&m_rootHost);
        m_messages.showMessage = [this](const std::string& text, unsigned) {
            shown.push_back(text);
            return int(Msg::IdOk);
        };
        m_open = new CFileData;
        m_root->AppendChild(m_open);
        ASSERT_EQ(m_open->CreateNew(true, "Open.kvb"), 0);
        m_topic = new CCollectionData;
        m_open->AppendChild(m_topic);
        m_closed = new CFileData;
        m_root->AppendChild(m_closed);
        ASSERT_EQ(m_closed->CreateNew(true, "Closed.kvb"), 0);
        ASSERT_TRUE(m_closed->Close(true));
    }
    void TearDown() override
    {
        CElementData::CurrentElement = nullptr;
        m_root->Close(false);
        m_root.reset();
        RestoreElementHosts();
        AppModelTest::TearDown();
    }

    std::unique_ptr<CRootFileData> m_root;
    CRootHost m_rootHost;
    CTestMessageHost m_messages;
    CTestArchiveHost m_host;
    CFileData* m_open = nullptr;
    CFileData* m_closed = nullptr;
    CCollectionData* m_topic = nullptr;
    std::vector<std::string> shown;
};

TEST_F(ArchiveCommandsTest, OptionsOpenForTheOpenFileAroundTheCurrentItemOnly)
{
    const std::string refused = "Please select an open file to edit the auto archiving options.";
    struct Case {
        CElementData* current;
        CFileData* shown; // null: the message instead
    } cases[] = {{m_topic, m_open}, {m_open, m_open}, {m_closed, nullptr}, {nullptr, nullptr}};
    for (const Case& c : cases) {
        CElementData::CurrentElement = c.current;
        m_host.options.clear();
        shown.clear();
        ASSERT_NE(FindMainCommand(ID_AUTO_ARCHIVE_OPTIONS), nullptr);
        RunMainCommand(*FindMainCommand(ID_AUTO_ARCHIVE_OPTIONS));
        if (c.shown) {
            EXPECT_EQ(m_host.options, std::vector<CFileData*>{c.shown});
            EXPECT_TRUE(shown.empty());
        } else {
            EXPECT_TRUE(m_host.options.empty());
            EXPECT_EQ(shown, std::vector<std::string>{refused});
        }
    }
}

TEST_F(ArchiveCommandsTest, ArchiveDataTakesTheCurrentItemAndNeedsOne)
{
    const CMainCommand* entry = FindMainCommand(ID_ARCHIVE_DATA);
    ASSERT_NE(entry, nullptr);
    CElementData::CurrentElement = nullptr;
    EXPECT_FALSE(UpdateMainCommand(*entry).enabled);
    CElementData::CurrentElement = m_topic;
    EXPECT_TRUE(UpdateMainCommand(*entry).enabled);
    RunMainCommand(*entry);
    EXPECT_EQ(m_host.archived, std::vector<CElementData*>{m_topic});
}

} // namespace
