// The View pages over the real main window, driven by real X input: the screen labels switch at
// once, the tray icon waits for OK, the selector options are stored at once and Cancel puts them back.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <wx/checkbox.h>
#include <wx/taskbar.h>

#include <cstdlib>
#include <string>
#include <vector>

// The model's headers before X11's, whose macros would take their names.
#include "app/ViewOptions.h"
#include "elements/ElemOptions.h"
#include "selector/SelectorLines.h"
#include "selector/ui/Selector.h"
#include "support/ElementHosts.h"
#include "document/DocData.h"
#include "topics/CollData.h"
#include "topics/ElementFactory.h"

#include "MainFrameFixture.h"
#include "OptionsDialogRun.h"
#include "app/AppSettings.h"
#include "app/MainLayout.h"
#include "app/OptionsPages.h"
#include "support/ClippedControls.h"
#include "support/TrayPanel.h"

namespace {

// Clicks through the View pages of the Options dialog over a real main frame and compares settings
// and windows during and after the dialog. Each test gives RunOptionsDialog two functions: the
// first returns the clicks to play, the second looks at the result while the dialog is still open
// and picks the way out, true for Cancel and false for OK. The selector tests also put a small
// element tree into the frame's selector pane, so that the effect can be read from a displayed
// line. They take the selector down before they delete the tree it shows.
constexpr int kGeneral = 14, kSelector = 15;
constexpr int IDC_TRAY = 375, IDC_LABELS = 1343, IDC_ANIMATED = 374, IDC_LITERAL = 280,
              IDC_FILE_PATHS = 1240;


class ViewPagesTest : public CMainFrameTest
{
protected:
    void SetUp() override
    {
        // The base class provides the main frame. All the page slots are then emptied, so that
        // only the application's own pages are in the dialog.
        CMainFrameTest::SetUp();
        for (int page = 0; page < kOptionsPageCount; ++page)
            RegisterOptionsPage(page, {});
        RegisterApplicationOptionsPages();
    }
    static bool Checked(CGlobalOptionsDialog& dialog, int page, int id)
    {
        // The page must exist, as it is used without a check. A control that is missing or is no
        // check box counts as unchecked.
        auto* box = dynamic_cast<wxCheckBox*>(dialog.GetPage(page)->FindWindow(id));
        return box && box->GetValue();
    }
};

TEST_F(ViewPagesTest, TheTrayIconWaitsForOkAndTheScreenLabelsSwitchAtOnceUntilCancel)
{
    // Supplies the notification area that a tray icon needs. It is started and waited for before
    // the dialog opens; without it a missing icon would say nothing about the page.
    CTrayPanel panel;
    ASSERT_TRUE(panel.Start()) << "no notification area";
    ASSERT_TRUE(RunEventsUntil([] { return wxTaskBarIcon::IsAvailable(); }, 10000)) << "no notification area";
    ASSERT_FALSE(m_frame->IsAppTrayIconShown());
    // The test does not fix the starting value but expects its opposite while the dialog is open:
    // a start of 1 gives 0 after the click and 1 again after Cancel.
    const int labels = theAppSettings.showScreenLabels;
    // Checked and cancelled: no icon; the labels come back.
    RunOptionsDialog(
        m_frame, kGeneral,
        [](CGlobalOptionsDialog& dialog) {
            return std::vector<std::string>{ClickOn(dialog, kGeneral, IDC_TRAY), ClickOn(dialog, kGeneral, IDC_LABELS)};
        },
        [&](CGlobalOptionsDialog& dialog) {
            EXPECT_TRUE(Checked(dialog, kGeneral, IDC_TRAY));
            EXPECT_FALSE(m_frame->IsAppTrayIconShown()) << "not before OK";
            EXPECT_EQ(theAppSettings.showScreenLabels, labels ? 0 : 1) << "the labels switch at once";
            EXPECT_TRUE(ClippedControls(&dialog).empty()) << ::testing::PrintToString(ClippedControls(&dialog));
            return true;
        },
        "viewgeneral");
    EXPECT_FALSE(m_frame->IsAppTrayIconShown());
    EXPECT_FALSE(theAppSettings.runInSysTray);
    EXPECT_EQ(theAppSettings.showScreenLabels, labels);

    // Checked and OK: the icon and the setting.
    RunOptionsDialog(
        m_frame, kGeneral,
        [](CGlobalOptionsDialog& dialog) { return std::vector<std::string>{ClickOn(dialog, kGeneral, IDC_TRAY)}; },
        [](CGlobalOptionsDialog&) { return false; });
    // Here the second function returned false, so the dialog closed with OK. Only now do the
    // setting and the icon follow the check box.
    EXPECT_TRUE(theAppSettings.runInSysTray);
    EXPECT_TRUE(m_frame->IsAppTrayIconShown());
    // Taken off while the panel is still running; the panel ends with the test body.
    m_frame->RemoveAppTrayIcon();
}

TEST_F(ViewPagesTest, SelectorOptionsAreStoredAtOnceAndCancelPutsThemAndTheWidthChoiceBack)
{
    // Starts from 1, so that a single click has to turn it to 0 and Cancel has to bring the 1
    // back.
    theAppSettings.animatedSelector = 1;
    int atStart = 0;
    RunOptionsDialog(
        m_frame, kSelector,
        [&](CGlobalOptionsDialog& dialog) {
            // Read with the dialog already made, so it holds the width in force once the page
            // exists, even if making the page has changed it. The outer variable carries it to the
            // checks below.
            atStart = theAppSettings.selectorWidth;
            return std::vector<std::string>{ClickOn(dialog, kSelector, IDC_ANIMATED), ClickOn(dialog, kSelector, IDC_LITERAL)};
        },
        [&](CGlobalOptionsDialog& dialog) {
            EXPECT_EQ(theAppSettings.animatedSelector, 0) << "stored at once";
            EXPECT_EQ(theAppSettings.literalCaptions, 0);
            EXPECT_EQ(theAppSettings.selectorWidth, atStart);
            EXPECT_TRUE(ClippedControls(&dialog).empty()) << ::testing::PrintToString(ClippedControls(&dialog));
            return true;
        },
        "viewselector");
    EXPECT_EQ(theAppSettings.animatedSelector, 1);
    EXPECT_EQ(theAppSettings.literalCaptions, 1);
    EXPECT_EQ(theAppSettings.selectorWidth, atStart) << "the choice in force when the page was made";
}

// The main window's selector over a root holding a file link: the path leaves its line at the
// click and comes back with Cancel.
TEST_F(ViewPagesTest, FilePathsLeaveTheSelectorLineAtOnceAndCancelBringsThemBack)
{
    // The element options are global; the copy is put back at the end of the test.
    const ElementOptions options = GetElementOptions();
    ShowFilePathInSelector() = 1;
    ElementOptions shown = options;
    shown.showExternalPaths = true;
    SetElementOptions(shown);
    auto* root = new CCollectionData;
    root->SetCaption("Root");
    auto* link = new CFileLinkData;
    link->SetCaption("Report");
    link->SetPath("/srv/files/report.txt");
    root->AppendChild(link);
    // Expanded, so that the link gets a line of its own below the root. The wait for two lines
    // below counts on this.
    root->SetExpanded(true);
    CTestRootFile rootFile;
    rootFile = root;
    auto* box = new CSelectorBox;
    ASSERT_TRUE(box->Create(m_frame->GetSelectorPane(), wxRect(wxPoint(0, 0), m_frame->GetSelectorPane()->GetClientSize())));
    CSelector& list = box->Selector();
    ASSERT_TRUE(RunEventsUntil([&] { return list.GetLineCount() == 2; }));
    // The line is looked up anew at each call, since its place and its text may change when an
    // option switches.
    const auto lineText = [&] { return list.GetDisplayLine(list.Lines().FindElementLine(link, 1)); };
    // Path and caption must both be there before the dialog opens; only then does a missing path
    // later come from the click.
    ASSERT_NE(lineText().find("/srv/files/report.txt"), std::string::npos) << lineText();
    ASSERT_NE(lineText().find("Report"), std::string::npos);

    RunOptionsDialog(
        m_frame, kSelector,
        [](CGlobalOptionsDialog& dialog) { return std::vector<std::string>{ClickOn(dialog, kSelector, IDC_FILE_PATHS)}; },
        [&](CGlobalOptionsDialog& dialog) {
            EXPECT_FALSE(Checked(dialog, kSelector, IDC_FILE_PATHS));
            EXPECT_EQ(lineText().find("/srv/files/report.txt"), std::string::npos) << "gone at once: " << lineText();
            // The caption must stay. Without this check a line that had vanished or become empty
            // would also pass as a path that is gone.
            EXPECT_NE(lineText().find("Report"), std::string::npos);
            EXPECT_EQ(ShowFilePathInSelector(), 0);
            return true;
        },
        "viewselectorpaths");
    EXPECT_NE(lineText().find("/srv/files/report.txt"), std::string::npos) << "Cancel brings it back: " << lineText();
    EXPECT_EQ(ShowFilePathInSelector(), 1);

    // The order matters. The selector shows elements of this tree, so it is destroyed first, and
    // events run until the pane has no children left. The root file then lets go of the root, and
    // only after that is the root deleted.
    box->Destroy();
    RunEventsUntil([&] { return m_frame->GetSelectorPane()->GetChildren().empty(); });
    rootFile = nullptr;
    delete root;
    SetElementOptions(options);
}

// A note without caption shows its first line in the selector; unchecking the literal captions
// takes it away at once and Cancel brings it back.
TEST_F(ViewPagesTest, ANoteWithoutCaptionShowsItsFirstLineByTheLiteralCaptionsSwitch)
{
    const ElementOptions options = GetElementOptions();
    // Set outright, because the test depends on the single click switching the literal captions
    // off.
    theAppSettings.literalCaptions = 1;
    ElementOptions shown = options;
    // Both options work together here: the first takes the caption of an element without one from
    // its text, the second passes over leading characters that are not letters.
    shown.fillCaptionsFromContent = true;
    shown.skipNonAlpha = true;
    SetElementOptions(shown);
    auto* root = new CCollectionData;
    root->SetCaption("Root");
    RegisterDocumentModel();
    auto* note = new CDocData;
    // The carriage return ends the first line, so "milk" is not part of it. Without the leading
    // "1. " the line to expect is "Groceries for Sunday".
    note->SetText("1. Groceries for Sunday\rmilk", false);
    ASSERT_EQ(root->AppendChild(note), 0);
    root->SetExpanded(true);
    CTestRootFile rootFile;
    rootFile = root;
    auto* box = new CSelectorBox;
    ASSERT_TRUE(box->Create(m_frame->GetSelectorPane(), wxRect(wxPoint(0, 0), m_frame->GetSelectorPane()->GetClientSize())));
    CSelector& list = box->Selector();
    ASSERT_TRUE(RunEventsUntil([&] { return list.GetLineCount() == 2; }));
    const auto lineText = [&] { return list.GetDisplayLine(list.Lines().FindElementLine(note, 1)); };
    // Checked before the dialog opens, so that the text missing later is known to have been there.
    EXPECT_NE(lineText().find("Groceries for Sunday"), std::string::npos) << lineText();
    EXPECT_EQ(lineText().find("1."), std::string::npos) << "the leading number is skipped: " << lineText();

    RunOptionsDialog(
        m_frame, kSelector,
        [](CGlobalOptionsDialog& dialog) { return std::vector<std::string>{ClickOn(dialog, kSelector, IDC_LITERAL)}; },
        [&](CGlobalOptionsDialog&) {
            // The note still has its text; only the caption taken from it has to leave the line,
            // and that before the dialog is closed.
            EXPECT_EQ(lineText().find("Groceries"), std::string::npos) << "gone at once: " << lineText();
            return true;
        },
        "viewselectorliteral");
    EXPECT_NE(lineText().find("Groceries for Sunday"), std::string::npos) << "Cancel brings it back: " << lineText();

    // The same order as in the file path test: first the selector, then the root file's hold on
    // the root, then the tree.
    box->Destroy();
    RunEventsUntil([&] { return m_frame->GetSelectorPane()->GetChildren().empty(); });
    rootFile = nullptr;
    delete root;
    SetElementOptions(options);
}

} // namespace
