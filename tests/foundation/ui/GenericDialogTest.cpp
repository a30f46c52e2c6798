/*
 * Drives CGenericDialog, the message box with a "don't show again" box, through a show hook that
 * runs while the dialog is up and presses its buttons. The stored choice is a local bool that the
 * dialog reads and writes through two callbacks. The hook is static and captures locals by
 * reference, so each test clears it before returning.
 */
#include "foundation/Messages.h"
#include "foundation/ui/GenericDialog.h"
#include "support/ClippedControls.h"
#include "support/WxTestLoop.h"

#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/checkbox.h>

namespace {

TEST(GenericDialogTest, AnswersAndTheRememberedChoice)
{
    enum Action { Tick, Untick, None };
    struct Case {
        unsigned style;
        // True means the question is still to be shown, the opposite of a ticked box: false here
        // opens the dialog with the box ticked.
        bool shownBefore;
        Action action;
        int press;
        int answer;
        bool shownAfter;
    } cases[] = {
        {Msg::OkCancel, true, Tick, CGenericDialog::IDC_CANCEL, Msg::IdCancel, true}, // cancel turns it back on
        {Msg::Ok, true, Tick, CGenericDialog::IDC_OK, Msg::IdOk, false},
        {Msg::YesNo, false, Untick, CGenericDialog::IDC_NO, Msg::IdNo, true},
        {Msg::YesNo, true, None, CGenericDialog::IDC_OK, Msg::IdYes, true},         // Yes sets never answer 1
        {Msg::YesNoCancel, true, Tick, CGenericDialog::IDC_OK, Msg::IdYes, false},
    };
    // The second row, traced: shown is true, so the box opens unticked; the hook ticks it and
    // presses OK, the answer is IdOk and shown becomes false. With Cancel in the first row the
    // same tick leaves shown true.
    for (const Case& c : cases) {
        bool shown = c.shownBefore;
        bool checkedAtOpen = false;
        CGenericDialog::SetShowHook([&](CGenericDialog& dialog) {
            checkedAtOpen = dialog.GetDontShowBox()->GetValue();
            if (c.action != None)
                dialog.ClickDontShow(c.action == Tick);
            EXPECT_TRUE(dialog.PressButton(c.press));
        });
        CGenericDialog dialog("Remember this?", [&] { return shown; }, [&](bool again) { shown = again; }, c.style);
        EXPECT_EQ(dialog.DoModal(), c.answer) << c.style;
        EXPECT_EQ(checkedAtOpen, !c.shownBefore);
        EXPECT_EQ(shown, c.shownAfter) << c.style;
    }
    CGenericDialog::SetShowHook(nullptr);
}

TEST(GenericDialogTest, ButtonsOfEachSetAndTheSecondAsDefault)
{
    // Each value starts as the opposite of what is expected, so a hook that never ran fails the
    // test.
    bool noShown = false, cancelShown = true, helpShown = true, secondFocused = false;
    wxString okCaption;
    CGenericDialog::SetShowHook([&](CGenericDialog& dialog) {
        noShown = dialog.FindWindow(CGenericDialog::IDC_NO)->IsShown();
        cancelShown = dialog.FindWindow(CGenericDialog::IDC_CANCEL)->IsShown();
        helpShown = dialog.FindWindow(CGenericDialog::IDC_HELP)->IsShown();
        okCaption = static_cast<wxButton*>(dialog.FindWindow(CGenericDialog::IDC_OK))->GetLabel();
        // DefButton2 must put the focus on the second button, which is No in a Yes/No set.
        secondFocused = wxWindow::FindFocus() == dialog.FindWindow(CGenericDialog::IDC_NO);
        dialog.PressButton(CGenericDialog::IDC_NO);
    });
    bool shown = true;
    CGenericDialog dialog("Go on?", [&] { return shown; }, [&](bool again) { shown = again; },
                          Msg::YesNo | Msg::DefButton2 | Msg::IconQuestion);
    EXPECT_EQ(dialog.DoModal(), Msg::IdNo);
    EXPECT_TRUE(noShown);
    EXPECT_FALSE(cancelShown);
    EXPECT_FALSE(helpShown);
    // The Yes/No sets reuse the OK button under another caption, which is why IDC_OK answers IdYes
    // in the table above.
    EXPECT_EQ(okCaption, "Yes");
    EXPECT_TRUE(secondFocused);
    CGenericDialog::SetShowHook(nullptr);
}

// Each button set shows its captions and the message whole.
TEST(GenericDialogTest, NoButtonOrTextIsCut)
{
    for (unsigned style : {Msg::Ok, Msg::OkCancel, Msg::YesNo, Msg::YesNoCancel}) {
        std::vector<std::string> clipped;
        CGenericDialog::SetShowHook([&](CGenericDialog& dialog) {
            // Measured while the dialog is on screen, when its controls have their final sizes and
            // captions.
            clipped = ClippedControls(&dialog);
            // IDC_OK is the one button that all four sets share, so it can close each of them.
            dialog.PressButton(CGenericDialog::IDC_OK);
        });
        CGenericDialog dialog("Would you like to find out which new features were added in this version?",
                              [] { return true; }, [](bool) {}, style);
        dialog.DoModal();
        EXPECT_TRUE(clipped.empty()) << style << ": " << ::testing::PrintToString(clipped);
    }
    CGenericDialog::SetShowHook(nullptr);
}

} // namespace
