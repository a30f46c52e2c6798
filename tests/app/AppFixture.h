#pragma once
// A scratch data folder per test, so that reported assertions land in a log of their own.

#include <gtest/gtest.h>

#include "document/DocData.h"
#include "elements/ElementsHost.h"
#include "foundation/Threads.h"
#include "support/ScratchDataFolder.h"
#include "topics/CollData.h"
#include "topics/ElementFactory.h"
#include "support/ElementHosts.h"

class AppModelTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(m_scratch.Create("kvapp")); }
    void TearDown() override { m_scratch.Remove(); }

    CScratchDataFolder m_scratch;
};

// A tree of the test's own under the element host: the root topic "Overview", with the
// document kinds registered and the thread's context bound.
class AppTreeTest : public AppModelTest
{
protected:
    class CRootHost : public IElementHost
    {
    public:
        CTestRootFile root;
    };

    void SetUp() override
    {
        AppModelTest::SetUp();
        SetThreadContext(&m_context);
        RegisterDocumentModel();
        root = new CCollectionData;
        root->SetCaption("Overview");
        m_host.root = root;
        ElementsHost().application.Install(&m_host);
    }
    void TearDown() override
    {
        CElementData::CurrentElement = nullptr;
        ElementsHost().application.Uninstall();
        delete root;
        SetThreadContext(nullptr);
        AppModelTest::TearDown();
    }

    CCollectionData* root = nullptr;

private:
    CGlobalData m_context;
    CRootHost m_host;
};
