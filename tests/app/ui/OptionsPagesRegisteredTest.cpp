// Every options page the program registers, through the folders' window installs and the main
// window's commands, is registered whole: the steps of OptionsDlg.h, each failure naming the step
// a page misses.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/OptionsPages.h"
#include "app/ui/OptionsDlg.h"
#include "MainFrameFixture.h"
#include "program/ProgramHosts.h"
#include "program/ui/MainFrameAssembly.h"

namespace {

class OptionsPagesRegisteredTest : public CMainFrameTest
{
};

TEST_F(OptionsPagesRegisteredTest, EveryRegisteredPageHasItsRowItsCaptionAndItsMaker)
{
    InstallProgramHosts();
    // The main window of the program, whose commands register the pages of their own folders.
    CMainFrame* program = AssembleMainFrame();
    ASSERT_NE(program, nullptr);
    int made = 0;
    for (int number : GetRegisteredOptionsPages()) {
        const COptionsPageRow* row = FindOptionsPageRow(number);
        if (!row) {
            ADD_FAILURE() << "step 1: page " << number << " is registered but has no row in kRows";
            continue;
        }
        if (row->IsGroup()) {
            ADD_FAILURE() << "step 1: page " << number << " is registered under the number of the group '"
                          << row->caption << "'";
            continue;
        }
        // A maker may answer none while its page cannot be offered (the Spelling page without a speller).
        COptionsPage* page = MakeRegisteredOptionsPage(number, program);
        if (!page)
            continue;
        ++made;
        if (row->ownCaption)
            EXPECT_STRNE(row->caption, "") << "step 1: page " << number << " has no caption in its row";
        else
            EXPECT_FALSE(page->GetTitle().empty())
                << "step 2: page " << number << " (" << row->pageClass << ") has no title and its row no own caption";
        page->Destroy();
    }
    // The walk saw the program's pages, not an empty registry.
    EXPECT_GE(made, 10);
    const std::vector<int> registered = GetRegisteredOptionsPages();
    for (const COptionsPageRow& row : GetOptionsPageRows())
        if (!row.IsGroup() && std::find(registered.begin(), registered.end(), row.number) == registered.end())
            ADD_FAILURE() << "step 3: page " << row.number << " (" << row.pageClass
                          << ") has a row in kRows but nothing registers it";
    program->Destroy();
    RunEventsFor(50);
}

} // namespace
