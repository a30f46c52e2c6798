// The hosts that answer for the program's main window go with it: once the window is destroyed
// their slots hold the interfaces' defaults again, so that a later window (or none) is never
// answered by one that is gone.
#include <gtest/gtest.h>

#include "app/AppHost.h"
#include "app/SelectorSize.h"
#include "commands/CommandsHost.h"
#include "elements/ElementsHost.h"
#include "MainFrameFixture.h"
#include "program/ProgramHosts.h"
#include "program/ui/MainFrameAssembly.h"
#include "search/Replace.h"
#include "sync/SyncHost.h"

namespace {

class AssembledFrameHostsTest : public CMainFrameTest
{
};

TEST_F(AssembledFrameHostsTest, TheWindowsHostsGoWithTheWindow)
{
    InstallProgramHosts();
    CMainFrame* program = AssembleMainFrame();
    ASSERT_NE(program, nullptr);
    const auto held = [] {
        return std::vector<bool>{AppHost().selectorSize.HoldsDefault(), CommandsHost().window.HoldsDefault(),
                                 ReplaceCommandHost().command.HoldsDefault(), SyncHost().workgroupUi.HoldsDefault(),
                                 SyncHost().conduitUi.HoldsDefault(), ElementsHost().sync.HoldsDefault()};
    };
    EXPECT_EQ(held(), std::vector<bool>(6, false)) << "the assembled window installs its hosts";

    // A second window installs its own; the first one's going leaves them in place.
    CMainFrame* second = AssembleMainFrame();
    ASSERT_NE(second, nullptr);
    ISelectorSizeHost* secondSizes = &AppHost().selectorSize.Get();
    program->Destroy();
    RunEventsFor(50);
    EXPECT_EQ(&AppHost().selectorSize.Get(), secondSizes);
    EXPECT_EQ(held(), std::vector<bool>(6, false));

    second->Destroy();
    RunEventsFor(50);
    EXPECT_EQ(held(), std::vector<bool>(6, true));
    // The default layout answers without a window.
    EXPECT_TRUE(AppHost().selectorSize.Get().GetLayout().GetArea().IsRectEmpty());
}

} // namespace
