#pragma once
// A shown main window in a scratch data folder, for the window tests of its parts.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "app/AppSettings.h"
#include "app/BarSettings.h"
#include "app/Closing.h"
#include "app/ui/MainFRM.h"
#include "support/ScratchDataFolder.h"
#include "support/WxTestLoop.h"

class CMainFrameTest : public ::testing::Test
{
protected:
    // The KV.INI the window reads at creation; empty for none.
    virtual std::string SettingsFileText() const { return std::string(); }

    void SetUp() override
    {
        ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "window tests run under a display";
        ASSERT_TRUE(m_scratch.Create("kvframe"));
        theBarSettings = CBarSettings{};
        theAppSettings = CAppSettings{};
        ResetCloseDownForTest();
        if (const std::string text = SettingsFileText(); !text.empty())
            CScratchDataFolder::WriteFile(m_scratch.Path() + "KV.INI", text);
        m_frame = new CMainFrame;
        m_frame->SetSize(wxSize(1000, 600));
        m_frame->Show();
        ASSERT_TRUE(RunEventsUntil([this] { return m_frame->IsShownOnScreen(); }));
        WaitForUiQuiet(); // the window manager has placed it
        RunEventsFor(200);
    }
    void TearDown() override
    {
        m_frame->Destroy();
        RunEventsFor(50);
        ResetCloseDownForTest();
        m_scratch.Remove();
    }

    CScratchDataFolder m_scratch;
    CMainFrame* m_frame = nullptr;
};
