#include "app/ui/AppWindowUtil.h"

#include <wx/menu.h>
#include <wx/panel.h>
#include <wx/statbmp.h>

#include <thread>

#include "MainFrameFixture.h"
#include "app/AppSettings.h"
#include "app/BarSettings.h"
#include "elements/ElementsHost.h"
#include "elements/ElemQuestions.h"
#include "program/ProgramHosts.h"
#include "support/ScriptMessageHost.h"
#include "support/TestMessageHost.h"
#include "foundation/CommandIds.h"
#include "platform/ui/WxCommandId.h"

namespace {

using AppWindowUtilTest = CMainFrameTest;

TEST_F(AppWindowUtilTest, TheEditMenuCountLeavesOutATrailingShowAllEntry)
{
    wxMenuBar* bar = m_frame->GetMenuBar();
    ASSERT_NE(bar, nullptr);
    const int index = bar->FindMenu("Edit");
    ASSERT_NE(index, wxNOT_FOUND);
    wxMenu* edit = bar->GetMenu(size_t(index));
    edit->Append(wxID_ANY, "Other");
    const int entries = int(edit->GetMenuItemCount());
    EXPECT_EQ(GetEditMenuItemCount(), entries);
    edit->Append(CommandToWxId(ID_MORE_MENU_ITEMS), "More");
    EXPECT_EQ(GetEditMenuItemCount(), entries);
}

// Marks are found at any depth and only they follow the setting; without a window, those of
// every top-level window do.
TEST_F(AppWindowUtilTest, NewFeatureMarksFollowTheSettingAndOtherPicturesStay)
{
    auto* panel = new wxPanel(m_frame);
    wxStaticBitmap* mark = NewFeatureMark(new wxPanel(panel), 1710);
    EXPECT_EQ(mark->GetSize(), wxSize(16, 16));
    auto* picture = new wxStaticBitmap(panel, wxID_ANY, mark->GetBitmap());
    theBarSettings.markNewFeatures = false;
    ShowNewFeatureMarks(panel);
    EXPECT_FALSE(mark->IsShown());
    EXPECT_TRUE(picture->IsShown());
    theBarSettings.markNewFeatures = true;
    ShowNewFeatureMarks(nullptr);
    EXPECT_TRUE(mark->IsShown());
    panel->Destroy();
}

// The program's hosts, installed before its main window is made, as at start-up.
class ProgramHostsWindowTest : public CMainFrameTest
{
protected:
    void SetUp() override
    {
        InstallProgramHosts();
        CMainFrameTest::SetUp();
    }
};

TEST_F(ProgramHostsWindowTest, RemoveLinkIsAskedAndTheConfirmationRunsTheRemoveLinkCommand)
{
    CScriptMessageHost script({{"Remove Link?", Msg::IdCancel}, {"Remove Link?", Msg::IdYes}});
    int removals = 0;
    m_frame->SetCommandHandler(ID_REMOVE_LINK, [&removals] { ++removals; });
    EXPECT_FALSE(AskRemoveLink());
    EXPECT_TRUE(AskRemoveLink());
    EXPECT_TRUE(RunEventsUntil([&removals] { return removals == 1; }));
    RunEventsFor(100);
    EXPECT_EQ(removals, 1) << "No posts nothing";
    ASSERT_EQ(script.asked.size(), 2u);
    EXPECT_EQ(script.asked[0].buttons.back().helpTopic, 48);
}

TEST_F(AppWindowUtilTest, ReencryptionIsAskedUntilTheAnswerIsRemembered)
{
    theAppSettings.reencryptItemWhenLeavingShowUi = false;
    theAppSettings.reencryptItemWhenLeaving = true;
    EXPECT_TRUE(AskForReencryption()) << "the remembered answer, without a question";

    theAppSettings.reencryptItemWhenLeavingShowUi = true;
    std::thread keys([] {
        XDoTool("search --sync --onlyvisible --name '^Confirm re-encrypting the item$' windowfocus --sync %@ "
                "sleep 1 key --delay 150 alt+d alt+n >/dev/null 2>&1");
    });
    EXPECT_FALSE(AskForReencryption()) << "No";
    keys.join();
    EXPECT_FALSE(theAppSettings.reencryptItemWhenLeavingShowUi) << "Don't ask me again";
    EXPECT_FALSE(theAppSettings.reencryptItemWhenLeaving);
    EXPECT_FALSE(AskForReencryption()) << "every later answer is No without a question";
}

} // namespace
