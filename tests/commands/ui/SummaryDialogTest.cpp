/*
 * Types real keys into the summary options dialog and checks which options reach the caller. The
 * key sender is created before the blocking dialog call and joined at the end of its block.
 */
#include "commands/SummaryCommands.h"
#include "commands/ui/SummaryDialogWx.h"
#include "KeysAtDialog.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The keys typed into the "Create Summary" dialog.
class KeysAtSummaryDialog : public KeysAtDialog<CSummaryDialog>
{
public:
    explicit KeysAtSummaryDialog(const std::string& keys) : KeysAtDialog("Create Summary", keys, -1) {}
};

TEST(SummaryDialogTest, RealKeysChangeTheOptionsAndOkHandsThemBack)
{
    CSummarySettings options;
    options.doBodyText = true;
    options.maxIndentLevel = 10;
    bool ok = false;
    {
        // ctrl+a selects the old 10 so that 7 replaces it; otherwise the digits could run
        // together.
        KeysAtSummaryDialog keys("alt+b Tab Tab ctrl+a 7 Tab alt+o");
        ok = EditSummaryOptionsInDialog(options);
    }
    ASSERT_TRUE(ok);
    EXPECT_FALSE(options.doBodyText);
    EXPECT_TRUE(options.doCaptions);
    EXPECT_EQ(options.maxIndentLevel, 7);
}

TEST(SummaryDialogTest, EscapeKeepsTheOptions)
{
    CSummarySettings options;
    options.marker = "Phrase";
    bool ok = true;
    // Both flags start with the value the test does not want, so each must really be set.
    bool forced = true;
    {
        KeysAtSummaryDialog keys("alt+b Escape");
        ok = EditSummaryOptionsInDialog(options);
        RunEventsFor(100);
        forced = keys.Forced();
    }
    EXPECT_FALSE(ok);
    EXPECT_FALSE(forced) << "Escape closed it";
    EXPECT_EQ(options.marker, "Phrase");
}

} // namespace
