// The template chooser driven by real keys: typing finds a name, OK returns its position, an
// empty edit or a text that matches nothing keeps the dialog open.
#include "dialogs/ui/TemplateDlg.h"

#include <gtest/gtest.h>

#include <wx/listbox.h>
#include <wx/timer.h>

#include <atomic>
#include <optional>
#include <string>
#include <thread>

#include "foundation/HelpTopic.h"
#include "support/WxTestLoop.h"

namespace {

const char* const kNames = "Memo\rFax\rFaxes\rUntitled\r";

struct Outcome {
    int result = 0;
    int chosen = -1;
    bool forced = false;
    bool okEnabled = false;
};

// Clicks the first name once the dialog stands where the window manager placed it, then types
// the keys; a dialog the keys did not close is ended once the program has followed them.
Outcome RunWithKeys(const std::string& keys)
{
    CdTemplate dialog(nullptr, "Enter &template name:", kNames);
    wxWindow* list = dialog.FindWindow(CdTemplate::IDC_LIST);
    std::atomic<bool> sent{false};
    std::thread input([&] {
        // The first name's place once the window manager has placed the dialog.
        const std::optional<wxRect> shown = SettledScreenRect([&]() -> std::optional<wxRect> {
            if (!dialog.IsShownOnScreen())
                return std::nullopt;
            return list->GetScreenRect();
        });
        if (shown) {
            XDoTool("mousemove " + std::to_string(shown->x + 30) + " " + std::to_string(shown->y + 8) +
                    " click 1 >/dev/null 2>&1");
            WaitForUiQuiet();
            XDoTool("key --delay 80 " + keys + " >/dev/null 2>&1");
            WaitForUiQuiet(); // the keys followed: a dialog still open now stays open
        }
        sent = true;
    });
    Outcome outcome;
    // An enabled OK's mnemonic clicks it only after the button's short pressed look, when the
    // program may already be quiet: the dialog is ended once OK was clicked or could not be.
    bool okClicked = false;
    dialog.Bind(
        wxEVT_BUTTON, [&](wxCommandEvent& event) { okClicked = true; event.Skip(); }, wxID_OK);
    wxTimer stop(&dialog);
    int ticksAfterKeys = 0;
    dialog.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        if (!sent || !dialog.IsModal())
            return;
        if (okClicked || !dialog.FindWindow(wxID_OK)->IsEnabled() || ++ticksAfterKeys > 100) {
            outcome.forced = true;
            dialog.EndModal(wxID_CANCEL);
        }
    });
    stop.Start(100);
    outcome.result = dialog.ShowModal();
    stop.Stop();
    input.join();
    outcome.chosen = dialog.m_chosen;
    outcome.okEnabled = dialog.FindWindow(wxID_OK)->IsEnabled();
    return outcome;
}

// OK by its mnemonic: under Xvfb a Return that closes one dialog reaches the next one shown.
TEST(TemplateDlg, TypedTextSelectsTheFirstMatchingNameAndOkReturnsIt)
{
    struct Case {
        const char* keys;
        int chosen;
    } const cases[] = {
        {"shift+Tab ctrl+a f a alt+o", 1},     // first name beginning with "fa"
        {"shift+Tab ctrl+a F a x e alt+o", 2}, // case is ignored
        {"Down Down Down alt+o", 3},           // choosing in the list
        {"Up alt+o", 0},                        // the first name is the first
    };
    for (const Case& c : cases) {
        const Outcome outcome = RunWithKeys(c.keys);
        EXPECT_FALSE(outcome.forced) << c.keys;
        EXPECT_EQ(outcome.result, wxID_OK) << c.keys;
        EXPECT_EQ(outcome.chosen, c.chosen) << c.keys;
    }
}

TEST(TemplateDlg, AnEmptyEditDisablesOkAndAnUnmatchedTextChoosesNothing)
{
    const Outcome empty = RunWithKeys("shift+Tab ctrl+a BackSpace alt+o");
    EXPECT_TRUE(empty.forced) << "OK did nothing";
    EXPECT_FALSE(empty.okEnabled);

    const Outcome unmatched = RunWithKeys("shift+Tab ctrl+a z z alt+o");
    EXPECT_TRUE(unmatched.forced);
    EXPECT_TRUE(unmatched.okEnabled);
    EXPECT_EQ(unmatched.chosen, -1);
}

TEST(TemplateDlg, ItsHelpTopicHoldsWhileItIsOpen)
{
    SetHelpTopic(7);
    {
        CdTemplate dialog(nullptr, "Enter &template name:", kNames);
        EXPECT_EQ(GetHelpTopic(), CdTemplate::kHelpTopic);
        auto* list = static_cast<wxListBox*>(dialog.FindWindow(CdTemplate::IDC_LIST));
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->GetCount(), 4u);
        EXPECT_EQ(list->GetSelection(), 0);
    }
    EXPECT_EQ(GetHelpTopic(), 7);
}

} // namespace
