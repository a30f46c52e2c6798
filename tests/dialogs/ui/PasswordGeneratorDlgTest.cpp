#include "dialogs/ui/PasswordGeneratorDlg.h"

#include <gtest/gtest.h>

#include <wx/checkbox.h>
#include <wx/clipbrd.h>
#include <wx/textctrl.h>

#include <string>
#include <thread>

#include "dialogs/PasswordGenerator.h"
#include "dialogs/ui/DialogInput.h"

namespace {

// Six presses of the space bar make six characters; a box draws them anew from the smaller
// alphabet; Close puts the password on the clipboard.
TEST(PasswordGeneratorDlg, TheSpaceBarBuildsThePasswordAndCloseCopiesIt)
{
    CPasswordGeneratorDlg dialog(nullptr);
    const std::string edit = ControlCentre(dialog.FindWindow(CPasswordGeneratorDlg::IDC_PASSWORD));
    const std::string lower = ControlCentre(dialog.FindWindow(CPasswordGeneratorDlg::IDC_LOWER_CASE_ONLY));
    const std::string letters = ControlCentre(dialog.FindWindow(CPasswordGeneratorDlg::IDC_LETTERS_ONLY));
    const std::string close = ControlCentre(dialog.FindWindow(wxID_CANCEL));
    std::string afterSpaces;
    dialog.FindWindow(CPasswordGeneratorDlg::IDC_LOWER_CASE_ONLY)->Bind(wxEVT_CHECKBOX, [&](wxCommandEvent& event) {
        if (afterSpaces.empty())
            afterSpaces = dialog.GetPassword();
        event.Skip();
    });
    std::thread input([=] {
        const std::string script =
            "W=$(xdotool search --sync --onlyvisible --name '^Password Generator$' | head -1); sleep 1; "
            "xdotool mousemove --window $W " + edit + " click 1 sleep 0.3 key --delay 80 space space space space "
            "space space; sleep 0.3; xdotool mousemove --window $W " + lower + " click 1 sleep 0.3 "
            "mousemove --window $W " + letters + " click 1 sleep 0.3 mousemove --window $W " + close + " click 1";
        std::system(("{ " + script + "; } >/dev/null 2>&1").c_str());
    });
    dialog.ShowModal();
    input.join();
    EXPECT_EQ(afterSpaces.size(), 6u);
    const std::string password = dialog.GetPassword();
    ASSERT_EQ(password.size(), 6u) << "the boxes keep the length";
    EXPECT_EQ(password.find_first_not_of(PasswordAlphabet({true, true})), std::string::npos) << password;
    EXPECT_EQ(ClipboardText(), password);
    // The boxes stay as they were left for the next opening in this run.
    CPasswordGeneratorDlg again(nullptr);
    EXPECT_TRUE(static_cast<wxCheckBox*>(again.FindWindow(CPasswordGeneratorDlg::IDC_LETTERS_ONLY))->GetValue());
    EXPECT_TRUE(again.GetPassword().empty());
}

} // namespace
