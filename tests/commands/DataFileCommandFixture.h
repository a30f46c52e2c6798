#pragma once
// A root data file holding "Open.kvb" (loaded, with a topic) and "Closed.kvb", for the commands
// on data files; messages are collected.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/AppFixture.h"
#include "app/AppRootFiles.h"
#include "datafiles/FileData.h"
#include "support/TestMessageHost.h"

// The root holding "Open.kvb" (loaded, with a topic) and "Closed.kvb".
class DataFileCommandTest : public AppModelTest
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
    CFileData* m_open = nullptr;
    CFileData* m_closed = nullptr;
    CCollectionData* m_topic = nullptr;
    std::vector<std::string> shown;
};
