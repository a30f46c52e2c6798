// The Toolbars pages of the Options dialog on the real main window: each change rebuilds the
// main window's bars at once, and Cancel puts them back as the dialog found them.
#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/listbox.h>

#include <functional>
#include <string>
#include <vector>

#include "app/AppSettings.h"
#include "app/BarSettings.h"
#include "app/ToolbarButtons.h"
#include "app/ui/MainFRM.h"
#include "app/ui/OptionsDlg.h"
#include "app/ui/OurStatusBar.h"
#include "app/ui/ToolBarMgr.h"
#include "app/ui/ToolbarPages.h"
#include "foundation/CommandIds.h"
#include "foundation/ui/ColorPalette.h"
#include "MainFrameFixture.h"
#include "support/ClippedControls.h"
#include "support/WxTestLoop.h"

namespace {

// Opens the Options dialog on a real main frame and works its Toolbars pages by sending events
// straight to the controls, without the mouse. InDialog queues the steps and the closing button,
// and ShowModal then runs them inside its event loop. The helpers look controls up on the page
// noted in s_page, which InDialog and Show set. Inside the steps the tests look at the frame's
// toolbar manager to see that a change arrives at once; after InDialog they look again to see what
// OK or Cancel left.
constexpr int kGeneralPage = 19;
constexpr int kButtonsPage = 20;
constexpr int kOkId = 1;
constexpr int kCancelId = 2;
constexpr std::uint32_t kCut = 26; // the table entry

class ToolbarPagesTest : public CMainFrameTest
{
protected:
    void SetUp() override
    {
        // The base class comes first, as the next line already uses its m_frame.
        CMainFrameTest::SetUp();
        wxTheApp->SetTopWindow(m_frame);
        RegisterToolbarPages();
    }
    void TearDown() override
    {
        // Page registrations are global and outlast the fixture, so both slots are emptied again.
        RegisterOptionsPage(kGeneralPage, {});
        RegisterOptionsPage(kButtonsPage, {});
        CMainFrameTest::TearDown();
    }

    // Opens the dialog at the page, runs the steps inside it, then the button (Cancel unless told).
    void InDialog(int page, const std::function<void(CGlobalOptionsDialog&)>& steps, int closeWith = kCancelId)
    {
        // Set before the dialog opens, because the steps find their controls through it.
        s_page = page;
        CGlobalOptionsDialog dialog(m_frame, page);
        // CallAfter only queues the work; it runs when ShowModal processes events. The references
        // stay valid because ShowModal returns only after Close has ended the dialog. An ASSERT
        // that fails in the steps returns from the steps alone, so Close still runs and the test
        // does not hang in an open dialog.
        dialog.CallAfter([&] {
            steps(dialog);
            Close(dialog, closeWith);
        });
        dialog.ShowModal();
    }
    // A control of the page the steps use: other pages may use the same ids.
    static wxWindow* Control(CGlobalOptionsDialog& dialog, int id)
    {
        COptionsPage* page = dialog.GetPage(s_page);
        // Null when the page does not exist or has no such control; Click, Check and Select turn
        // that into a test failure.
        return page ? page->FindWindow(id) : nullptr;
    }
    // OK or Cancel, which the dialog itself handles.
    static void Close(CGlobalOptionsDialog& dialog, int id)
    {
        // Sent to the dialog itself and not through Control, which searches only the page.
        wxCommandEvent click(wxEVT_BUTTON, id);
        click.SetEventObject(&dialog);
        dialog.ProcessWindowEvent(click);
    }
    static void Click(CGlobalOptionsDialog& dialog, int id)
    {
        wxWindow* button = Control(dialog, id);
        ASSERT_NE(button, nullptr) << id;
        wxCommandEvent click(wxEVT_BUTTON, id);
        click.SetEventObject(button);
        button->ProcessWindowEvent(click);
    }
    static void Check(CGlobalOptionsDialog& dialog, int id, bool value)
    {
        auto* box = dynamic_cast<wxCheckBox*>(Control(dialog, id));
        ASSERT_NE(box, nullptr) << id;
        // SetValue changes the box without sending an event, so the event of a real click is made
        // by hand. It carries the new state as its integer, where a handler reads whether the box
        // is checked.
        box->SetValue(value);
        wxCommandEvent event(wxEVT_CHECKBOX, id);
        event.SetEventObject(box);
        event.SetInt(value ? 1 : 0);
        box->ProcessWindowEvent(event);
    }
    static void Select(CGlobalOptionsDialog& dialog, int listId, const char* name)
    {
        auto* list = dynamic_cast<wxListBox*>(Control(dialog, listId));
        ASSERT_NE(list, nullptr);
        // The second argument asks for a match in upper and lower case, so the name must be
        // written as in the list.
        const int line = list->FindString(name, true);
        ASSERT_NE(line, wxNOT_FOUND) << name;
        // This sends no event either; the line only becomes the one that the next click works on.
        list->SetSelection(line);
    }
    CToolBarMgr& Manager() { return m_frame->GetToolBarMgr(); }
    static bool Show(CGlobalOptionsDialog& dialog, int page)
    {
        // Changed before the switch, so that lookups from here on go to the new page.
        s_page = page;
        return dialog.SelectPage(page);
    }

    static inline int s_page = 0; // the page whose controls the steps use
};

TEST_F(ToolbarPagesTest, CutAddedAndMovedUpReachesTheToolbarAndCancelRestoresIt)
{
    const std::vector<int> before = Manager().GetButtonList();
    // The first entry is used below as the selected line, so an empty list would leave nothing to
    // insert after.
    ASSERT_FALSE(before.empty());
    const int shownBefore = Manager().GetMainToolbar()->GetButtonCount();
    // kCut is an index into the button table, while the toolbar is searched by command, so the
    // entry is translated first.
    const std::uint32_t cut = GetToolbarButton(kCut).command;
    InDialog(kButtonsPage, [&](CGlobalOptionsDialog& dialog) {
        EXPECT_EQ(ClippedControls(&dialog), std::vector<std::string>{});
        Select(dialog, 331, GetToolbarButton(before[0]).name);
        Select(dialog, 445, "Cut");
        // The selected first line decides the place: a list of A, B becomes A, Cut, B, which gives
        // Cut the index 1 on the toolbar.
        Click(dialog, 461);
        XToolBar* toolbar = Manager().GetMainToolbar();
        ASSERT_NE(toolbar, nullptr);
        EXPECT_EQ(toolbar->CommandToIndex(cut), 1) << "added after the selected first line";
        EXPECT_EQ(toolbar->GetButtonCount(), shownBefore + 1);
        auto* available = dynamic_cast<wxListBox*>(Control(dialog, 445));
        EXPECT_EQ(available->FindString("Cut", true), wxNOT_FOUND);
        Click(dialog, 485);
        // The toolbar is fetched from the manager again instead of using the pointer above, since
        // each change rebuilds the bars.
        EXPECT_EQ(Manager().GetMainToolbar()->CommandToIndex(cut), 0) << "moved to the front";
        // Adds a separator after the selected Cut, which by now stands first: Cut, A, B becomes
        // Cut, separator, A, B. That is why entry 1 of the list is checked.
        Click(dialog, 497);
        EXPECT_EQ(Manager().GetButtonList()[1], kFirstSeparatorButton);
    });
    EXPECT_EQ(Manager().GetButtonList(), before) << "Cancel restores the list";
    EXPECT_EQ(Manager().GetMainToolbar()->GetButtonCount(), shownBefore);
    // -1 means that the toolbar has no button for the command.
    EXPECT_EQ(Manager().GetMainToolbar()->CommandToIndex(cut), -1);
}

TEST_F(ToolbarPagesTest, EveryButtonRemovedHidesTheToolbarAndOkKeepsTheEmptyList)
{
    const std::vector<int> before = Manager().GetButtonList();
    InDialog(
        kButtonsPage,
        [&](CGlobalOptionsDialog& dialog) {
            auto* active = dynamic_cast<wxListBox*>(Control(dialog, 331));
            ASSERT_NE(active, nullptr);
            for (std::size_t i = 0; i < before.size(); ++i) {
                // The event made below names no line, so the selection has to mark the one to
                // remove, and it is set again in each round.
                active->SetSelection(0);
                wxCommandEvent doubleClick(wxEVT_LISTBOX_DCLICK, 331);
                doubleClick.SetEventObject(active);
                active->ProcessWindowEvent(doubleClick);
            }
            EXPECT_EQ(active->GetCount(), 0u);
            EXPECT_EQ(Manager().GetMainToolbar(), nullptr) << "an empty list shows no toolbar";
        },
        kOkId);
    // OK must leave the empty list in both places, the manager and the stored bar settings. The
    // second dialog below starts from this state.
    EXPECT_TRUE(Manager().GetButtonList().empty());
    EXPECT_TRUE(theBarSettings.buttons.empty());

    // Restore Defaults brings the level's set back, and the toolbar with it.
    InDialog(kButtonsPage, [&](CGlobalOptionsDialog& dialog) {
        Click(dialog, 335);
        EXPECT_EQ(Manager().GetButtonList(), DefaultButtonList(theBarSettings.complexityLevel));
        EXPECT_NE(Manager().GetMainToolbar(), nullptr);
    });
    // Cancel goes back to what this second dialog found on opening, the empty list, and not to the
    // buttons from the start of the test.
    EXPECT_TRUE(Manager().GetButtonList().empty()) << "and Cancel takes them off again";
}

TEST_F(ToolbarPagesTest, PaletteAndClockFollowTheGeneralPageAndCancelPutsThemBack)
{
    // The test needs a hidden palette at the start; otherwise Cancel would have nothing to hide.
    ASSERT_FALSE(Manager().IsPaletteShown());
    const int dateWas = theAppSettings.displayDateOnStatusBar;
    std::vector<CColorPalette*> commandPalettes;
    // The handler notes which palette the manager names while the command runs, because the
    // manager holds it only for that time.
    m_frame->SetCommandHandler(ID_SET_SELECTION_COLOR,
                               [&] { commandPalettes.push_back(Manager().GetCommandPalette()); });
    InDialog(kGeneralPage, [&](CGlobalOptionsDialog& dialog) {
        EXPECT_EQ(ClippedControls(&dialog), std::vector<std::string>{});
        Check(dialog, 465, true);
        CColorPalette* palette = Manager().GetPalette();
        ASSERT_NE(palette, nullptr) << "Palette shows the band";
        EXPECT_TRUE(Manager().GetRebar()->HasBand(ID_SET_SELECTION_COLOR));
        EXPECT_EQ(theBarSettings.bands[1].tag, kBandTagPalette) << "the band table keeps it after the toolbar";
        // A pick posts its button event to the palette, which runs the colour command.
        wxCommandEvent pick(wxEVT_BUTTON, ID_SET_SELECTION_COLOR);
        // The event is handled before this call returns, so the handler has already filled the
        // list when the next line reads it.
        palette->ProcessWindowEvent(pick);
        EXPECT_EQ(commandPalettes, std::vector<CColorPalette*>{palette});
        EXPECT_EQ(Manager().GetCommandPalette(), nullptr) << "only while its command runs";

        XStatusBar* bar = m_frame->GetOurStatusBar();
        // Date and time are both switched off first to bring the pane down to width 0. Time is
        // then checked alone, so the width measured after it cannot come from the date.
        Check(dialog, 363, false);
        Check(dialog, 355, false);
        EXPECT_EQ(bar->GetPaneWidth(PANE_CLOCK), 0) << "without date and time the clock pane goes";
        Check(dialog, 355, true);
        EXPECT_GT(bar->GetPaneWidth(PANE_CLOCK), 20) << "Time adds the clock pane";
        // Already stored while the dialog is open, without OK; the checks after the dialog show
        // that Cancel takes it back.
        EXPECT_EQ(theAppSettings.displayTimeOnStatusBar, 1);
    });
    // The shown flag, the palette window and its band on the rebar are checked separately, as one
    // could stay behind when the others go.
    EXPECT_FALSE(Manager().IsPaletteShown());
    EXPECT_EQ(Manager().GetPalette(), nullptr);
    EXPECT_FALSE(Manager().GetRebar()->HasBand(ID_SET_SELECTION_COLOR));
    EXPECT_EQ(theAppSettings.displayTimeOnStatusBar, 0);
    EXPECT_EQ(theAppSettings.displayDateOnStatusBar, dateWas);
    EXPECT_GT(m_frame->GetOurStatusBar()->GetPaneWidth(PANE_CLOCK), 20) << "the date is back";
}

TEST_F(ToolbarPagesTest, AToolbarSwitchedOffStaysOffUntilAButtonIsAdded)
{
    InDialog(kGeneralPage, [&](CGlobalOptionsDialog& dialog) {
        Check(dialog, 248, false);
        EXPECT_EQ(Manager().GetMainToolbar(), nullptr);
        // The button lists are on the other page, and the helpers find them only after Show has
        // moved s_page there.
        ASSERT_TRUE(Show(dialog, kButtonsPage));
        Select(dialog, 445, "Cut");
        Click(dialog, 461);
        EXPECT_NE(Manager().GetMainToolbar(), nullptr) << "adding a button switches the toolbar on";
        ASSERT_TRUE(Show(dialog, kGeneralPage));
        // The box was unchecked by hand above, and the checked state now comes from the Buttons
        // page adding a button. The two pages share the setting, so the General page has to read
        // it again when it is shown.
        EXPECT_TRUE(dynamic_cast<wxCheckBox*>(Control(dialog, 248))->GetValue()) << "the page reads it again";
    });
    // Cancel undoes both changes: the toolbar is on as it was when the dialog opened, and Cut is
    // no longer on it.
    EXPECT_TRUE(Manager().IsToolbarShown());
    EXPECT_NE(Manager().GetMainToolbar(), nullptr);
    EXPECT_EQ(Manager().GetMainToolbar()->CommandToIndex(GetToolbarButton(kCut).command), -1);
}

} // namespace
