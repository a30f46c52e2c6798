#pragma once
// Root data files for the commands on data files.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/AppFixture.h"
#include "app/AppRootFiles.h"
#include "commands/TestCommandSelector.h"
#include "datafiles/FileData.h"
#include "platform/UiBridge.h"
#include "support/TestMessageHost.h"

// "Overview.kvb" made in the test's data folder as the program's root, with the test thread as
// the user-interface thread and its event loop.
class RootFileTest : public AppModelTest
{
protected:
    void SetUp() override
    {
        AppModelTest::SetUp();
        BindTestUiThread();
        m_loop = std::make_unique<CTestUiLoop>();
        m_root = std::make_unique<CRootFileData>();
        m_root->SetPath(m_scratch.Path() + "Overview.kvb");
        ASSERT_EQ(m_root->LoadWithProgress(0), FE_CREATED);
        m_rootHost.root = m_root.get();
        InstallElementHosts(&m_rootHost);
    }
    void TearDown() override
    {
        CElementData::CurrentElement = nullptr;
        m_rootHost.root = nullptr;
        if (m_root)
            m_root->Close(false);
        m_root.reset();
        RestoreElementHosts();
        m_loop.reset();
        AppModelTest::TearDown();
    }

    std::unique_ptr<CTestUiLoop> m_loop;
    std::unique_ptr<CRootFileData> m_root;
    CRootHost m_rootHost;
    CInstalledTestSelector m_commandSelector;
};

// The root holding "Open.kvb" (loaded, with a topic) and "Closed.kvb".
class DataFileCommandTest : public RootFileTest
{
protected:
    void SetUp() override
    {
        RootFileTest::SetUp();
        if (HasFatalFailure())
            return;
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

    CTestMessageHost m_messages;
    CFileData* m_open = nullptr;
    CFileData* m_closed = nullptr;
    CCollectionData* m_topic = nullptr;
    std::vector<std::string> shown;
};
