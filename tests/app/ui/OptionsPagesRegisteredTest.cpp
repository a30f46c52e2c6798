// Every options page the application's window install registers is registered whole: the steps
// of OptionsDlg.h, each failure naming the step a page misses.
#include <gtest/gtest.h>

#include <string>

#include "app/AppInstall.h"
#include "app/OptionsPages.h"
#include "app/ui/OptionsDlg.h"
#include "MainFrameFixture.h"

namespace {

class OptionsPagesRegisteredTest : public CMainFrameTest
{
};

TEST_F(OptionsPagesRegisteredTest, EveryRegisteredPageHasItsRowItsCaptionAndItsMaker)
{
    InstallAppWindows();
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
        COptionsPage* page = MakeRegisteredOptionsPage(number, m_frame);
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
    // The walk saw the application's pages, not an empty registry.
    EXPECT_GE(made, 10);
}

} // namespace
