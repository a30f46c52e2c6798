#pragma once
// A real top-level window under X with a workspace and a root collection, for tests of the
// browser-based views: WebKit set up for Xvfb, the private temporary folder in a folder of the
// test's own, the item view hosts installed.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include <wx/frame.h>

#include "elements/ElementsHost.h"
#include "foundation/Threads.h"
#include "platform/TempFolder.h"
#include "support/WxTestLoop.h"
#include "topics/CollData.h"
#include "views/ui/ElemView.h"
#include "views/ui/ItemViewTestSupport.h"

class CWebKitRootAnswer : public IElementHost
{
public:
    CTestRootFile root;
    bool filter = false;
    bool IsFilterModeOn() override { return filter; }
};

class CWebKitWindowTest : public ItemWindowFixture<CWebKitRootAnswer>
{
protected:
    CWebKitWindowTest(std::string name, wxSize size) : m_name(std::move(name)), m_size(size) {}

    static void SetUpTestSuite()
    {
        // WebKit under Xvfb as root: no compositing, no sandbox (tests only).
        setenv("WEBKIT_DISABLE_COMPOSITING_MODE", "1", 1);
        setenv("WEBKIT_DISABLE_SANDBOX_THIS_IS_DANGEROUS", "1", 1);
    }
    // The kinds and hosts a fixture needs before its window is made.
    virtual void RegisterKinds() {}

    void SetUp() override
    {
        SetThreadContext(&m_context);
        const std::string name = m_name + "-" + std::to_string(::getpid());
        m_folder = std::filesystem::temp_directory_path() / name;
        std::filesystem::create_directories(m_folder);
        const std::string temp = (m_folder / "private").string() + "/";
        ASSERT_EQ(::mkdir(temp.c_str(), 0700), 0);
        SetPrivateTempFolder(temp);
        RegisterKinds();
        OpenItemWindow(m_name, m_size);
        OpenRootTopic();
    }
    void TearDown() override
    {
        CloseItemWindow(100);
        SetPrivateTempFolder(std::string());
        SetThreadContext(nullptr);
    }

    CGlobalData m_context;

private:
    std::string m_name;
    wxSize m_size;
};
