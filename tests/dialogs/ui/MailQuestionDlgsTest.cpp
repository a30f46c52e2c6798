// The small questions of the mail code under a display, answered by real pointer input: the
// warning with "Don't show this dialog again", the default e-mail program question, and the
// folder picker.
#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/stattext.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "DialogInput.h"
#include "dialogs/ui/AskDefaultMailDlg.h"
#include "dialogs/ui/CheckBoxDlg.h"
#include "dialogs/ui/DirectoryDialog.h"
#include "support/ScratchDataFolder.h"

namespace {

TEST(CheckBoxDlg, EitherButtonTakesTheBoxWithItAndYesNoRenamesTheButtons)
{
    struct Case {
        const char* name;
        bool initial;
        // Changes the labels of the buttons but not their ids: Yes is still wxID_OK and No is
        // still wxID_CANCEL, which is what the clicks below use.
        bool yesNo;
        std::vector<int> clicks;
        bool ok;
        bool checked;
    };
    // The answer and the box are checked apart from each other. In the second case the box is
    // ticked and the dialog cancelled, which must give ok false and checked true.
    const Case cases[] = {
        {"ticked, then OK", false, false, {CCheckBoxDlg::IDC_DONT_SHOW, wxID_OK}, true, true},
        {"ticked, then Cancel", false, false, {CCheckBoxDlg::IDC_DONT_SHOW, wxID_CANCEL}, false, true},
        {"given ticked, untouched, No", true, true, {wxID_CANCEL}, false, true},
        {"given ticked, unticked, Yes", true, true, {CCheckBoxDlg::IDC_DONT_SHOW, wxID_OK}, true, false},
    };
    for (const Case& c : cases) {
        // Started before the dialog exists, because RunCheckBoxDlg blocks until a button closes
        // it. The last click of each case is the one that does so.
        std::thread input = ClickInto(CCheckBoxDlg::IDD, c.clicks);
        const CCheckBoxAnswer answer = RunCheckBoxDlg("Your own key is not among the recipients.", c.initial, c.yesNo);
        input.join();
        EXPECT_EQ(answer.ok, c.ok) << c.name;
        EXPECT_EQ(answer.checked, c.checked) << c.name;
    }

    // Two dialogs that are built but not run, to compare the labels with and without yesNo.
    CCheckBoxDlg plain(nullptr, "text", false, false);
    CCheckBoxDlg yesNo(nullptr, "text", false, true);
    EXPECT_EQ(plain.GetTitle(), "Korvane");
    EXPECT_EQ(plain.FindWindow(wxID_OK)->GetLabel(), "OK");
    EXPECT_EQ(plain.FindWindow(wxID_CANCEL)->GetLabel(), "Cancel");
    EXPECT_EQ(yesNo.FindWindow(wxID_OK)->GetLabel(), "Yes");
    EXPECT_EQ(yesNo.FindWindow(wxID_CANCEL)->GetLabel(), "No");
    EXPECT_EQ(plain.FindWindow(CCheckBoxDlg::IDC_DONT_SHOW)->GetLabel(), "Don't show this dialog again");
}

TEST(AskForDefaultEMailHandlerDlg, DontAskAgainCountsWithNoAsWithYes)
{
    std::thread input = ClickInto(CAskForDefaultEMailHandlerDlg::IDD,
                                  {CAskForDefaultEMailHandlerDlg::IDC_DONT_ASK, wxID_CANCEL});
    CDefaultMailAnswer answer = AskForDefaultEMailProgram();
    input.join();
    EXPECT_FALSE(answer.yes);
    EXPECT_TRUE(answer.dontAskAgain) << "No keeps the box";

    // The thread object can be used again because it was joined above; assigning to one that is
    // still joinable would end the program.
    input = ClickInto(CAskForDefaultEMailHandlerDlg::IDD, {wxID_OK});
    answer = AskForDefaultEMailProgram();
    input.join();
    EXPECT_TRUE(answer.yes);
    // The box starts unticked again, although the first run ticked it.
    EXPECT_FALSE(answer.dontAskAgain);

    CAskForDefaultEMailHandlerDlg dialog(nullptr, false);
    EXPECT_EQ(dialog.GetTitle(), "Set Korvane as default e-mail program");
    EXPECT_EQ(dialog.FindWindow(CAskForDefaultEMailHandlerDlg::IDC_TEXT)->GetLabel(),
              "Do you want to set Korvane as your default email program?");
}

// A shell snippet run against the picker (its window id in $W) while the test's thread runs it.
void PickWithInput(std::string& folder, const std::string& initial, const std::string& snippet, bool& chosen)
{
    // The snippet is captured by value, so the thread has its own copy.
    std::thread inputAtDialog([snippet] {
        // Again until the dialog has gone: a key can be lost while the dialog is still being shown.
        const std::string script =
            "W=$(timeout 30 xdotool search --sync --onlyvisible --name '^Directory Picker$' | head -1); "
            "for i in 1 2 3 4 5 6 7 8; do timeout 5 xdotool windowfocus --sync $W; sleep 1; " +
            snippet + "; sleep 1; timeout 10 xdotool search --onlyvisible --name '^Directory Picker$' || break; done";
        // The script waits for the picker's window, then focuses it and sends the snippet up to
        // eight times, leaving the loop once the search no longer finds the window. The braces
        // group it all, so that the redirection silences every command in it.
        std::system(("{ " + script + "; } >/dev/null 2>&1").c_str());
    });
    // Blocks in the dialog's loop while the script works on it, so the thread has to be running
    // already.
    chosen = PickDirectory(folder, initial);
    inputAtDialog.join();
}

TEST(CDirectoryDialog, OkGivesTheFolderCancelEmptiesItAndNoneGivenStartsAtTheCurrentOne)
{
    // An empty start folder is replaced by the current directory; a given one comes back
    // unchanged.
    EXPECT_EQ(CDirectoryDialog::StartFolder(""), std::filesystem::current_path().string());
    EXPECT_EQ(CDirectoryDialog::StartFolder("/srv/mail"), "/srv/mail");

    CScratchDataFolder scratch;
    ASSERT_TRUE(scratch.Create("kvpicker"));
    const std::string start = scratch.Path() + "inner";
    ASSERT_TRUE(std::filesystem::create_directory(start));
    // Both start values are the opposite of what Cancel should leave, so the checks prove that
    // they were written.
    std::string folder = "left over";
    bool chosen = true;
    PickWithInput(folder, start, "xdotool key Escape", chosen);
    EXPECT_FALSE(chosen);
    EXPECT_EQ(folder, "") << "Cancel empties the folder";
    // The toolkit's own dialog: its Open button by its mnemonic.
    PickWithInput(folder, start, "xdotool key alt+o", chosen);
    // The folder was emptied by the cancelled run, so the path found in it now comes from this
    // one.
    EXPECT_TRUE(chosen);
    EXPECT_EQ(folder, start);
}

} // namespace
