/*
 * Builds a password in the generator dialog by real key presses and clicks, then compares what the
 * dialog holds with the clipboard. The steps wait on the password's length and on the boxes'
 * ticks, so each change has landed before the next input.
 */
#include "dialogs/ui/PasswordGeneratorDlg.h"

#include <gtest/gtest.h>

#include <wx/checkbox.h>
#include <wx/clipbrd.h>
#include <wx/textctrl.h>

#include <string>

#include "dialogs/PasswordGenerator.h"
#include "dialogs/ui/DialogInput.h"
#include "support/DialogSteps.h"

namespace {

// Six presses of the space bar make six characters; a box draws them anew from the smaller
// alphabet; Close puts the password on the clipboard.
TEST(PasswordGeneratorDlg, TheSpaceBarBuildsThePasswordAndCloseCopiesIt)
{
    CPasswordGeneratorDlg dialog(nullptr);
    using D = CPasswordGeneratorDlg;
    // Both helpers return a function that looks the control up only when its step runs.
    auto ticked = [&dialog](int id) {
        return [&dialog, id] { return static_cast<wxCheckBox*>(dialog.FindWindow(id))->GetValue(); };
    };
    auto click = [&dialog](int id) { return [&dialog, id] { return ClickCentreOf(dialog.FindWindow(id)); }; };
    std::string afterSpaces;
    // Bound on the box itself and after the dialog was built, this runs ahead of the dialog's own
    // handling, so it sees the password as the spaces left it. The test for empty keeps the first
    // reading.
    dialog.FindWindow(CPasswordGeneratorDlg::IDC_LOWER_CASE_ONLY)->Bind(wxEVT_CHECKBOX, [&](wxCommandEvent& event) {
        if (afterSpaces.empty())
            afterSpaces = dialog.GetPassword();
        // Without Skip the event would end here and the dialog would not learn of the tick.
        event.Skip();
    });
    RunDialogSteps(dialog, {DialogStep(click(D::IDC_PASSWORD)),
                            DialogStep([&] { return wxWindow::FindFocus() == dialog.FindWindow(D::IDC_PASSWORD); },
                                       "key --delay 80 space space space space space space"),
                            DialogStep([&] { return dialog.GetPassword().size() == 6; }, click(D::IDC_LOWER_CASE_ONLY)),
                            DialogStep(ticked(D::IDC_LOWER_CASE_ONLY), click(D::IDC_LETTERS_ONLY)),
                            DialogStep(ticked(D::IDC_LETTERS_ONLY), click(wxID_CANCEL))});
    EXPECT_EQ(afterSpaces.size(), 6u);
    const std::string password = dialog.GetPassword();
    ASSERT_EQ(password.size(), 6u) << "the boxes keep the length";
    // With both options on, no character may fall outside the reduced alphabet.
    EXPECT_EQ(password.find_first_not_of(PasswordAlphabet({true, true})), std::string::npos) << password;
    EXPECT_EQ(ClipboardText(), password);
    // The boxes stay as they were left for the next opening in this run.
    CPasswordGeneratorDlg again(nullptr);
    EXPECT_TRUE(static_cast<wxCheckBox*>(again.FindWindow(CPasswordGeneratorDlg::IDC_LETTERS_ONLY))->GetValue());
    // Only the boxes carry over; the password starts empty.
    EXPECT_TRUE(again.GetPassword().empty());
}

} // namespace
