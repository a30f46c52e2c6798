/*
 * Checks the dialog that offers toolbar buttons for inserting: the lines it lists, the table index
 * it answers and its help topic. ShowModal holds the test's thread, so the input comes from a
 * second thread, which is started before the dialog opens and joined after it closes. Each
 * sequence of clicks ends with a button that closes the dialog, as otherwise the modal loop would
 * not return.
 */
#include "dialogs/ui/ButtonsDlg.h"

#include <gtest/gtest.h>

#include <wx/listbox.h>

#include <string>
#include <thread>

#include "DialogInput.h"
#include "app/ToolbarButtons.h"
#include "foundation/HelpTopic.h"
#include "platform/ui/WxText.h"
#include "support/FoundationTestHosts.h"

namespace {

using Dlg = CButtonsDlg;

// The dialog's list gets the keys, then the buttons are clicked.
std::thread KeysThenClicks(const std::string& keys, std::vector<int> clicks)
{
    // Both arguments are captured by value, since the thread goes on after this function has
    // returned.
    return std::thread([keys, clicks = std::move(clicks)] {
        // The search waits until a visible window has exactly this title, so the thread may start
        // before the dialog exists.
        XDoTool("search --sync --onlyvisible --name '^Insert Button$' mousemove --window %1 20 20 >/dev/null 2>&1");
        WaitForUiQuiet();
        if (!keys.empty())
            XDoTool("key " + keys + " sleep 0.4");
        ClickInto(Dlg::IDD, clicks).join();
    });
}

TEST(ButtonsDlg, OffersTheLabelsInTableOrderWithTheFirstSelected)
{
    const std::vector<int> offered = ButtonsOffToolbar(DefaultButtonList(4));
    ASSERT_GT(offered.size(), 3u);
    Dlg dialog(nullptr, offered);
    EXPECT_EQ(dialog.GetTitle(), "Insert Button");
    wxListBox* list = dialog.GetList();
    // Stops here on a wrong count, before the loop asks for lines the list does not have.
    ASSERT_EQ(list->GetCount(), offered.size());
    for (unsigned i = 0; i < offered.size(); ++i)
        EXPECT_EQ(list->GetString(i), CodePageToWx(GetToolbarButton(offered[i]).name)) << i;
    EXPECT_EQ(list->GetSelection(), 0);
}

// The line chosen by the keys is the table index OK answers; Cancel answers none.
TEST(ButtonsDlg, OkAnswersTheSelectedLinesTableIndexAndCancelNone)
{
    const std::vector<int> offered = ButtonsOffToolbar(DefaultButtonList(1));
    std::thread input = KeysThenClicks("Down Down", {wxID_OK});
    EXPECT_EQ(ChooseToolbarButton(nullptr, offered), offered[2]);
    // The thread must be joined before input is assigned again; assigning to a running std::thread
    // ends the program.
    input.join();

    input = KeysThenClicks("Down", {wxID_CANCEL});
    EXPECT_EQ(ChooseToolbarButton(nullptr, offered), -1);
    input.join();
}

// With every button on the toolbar the list is empty: OK leaves the dialog open.
TEST(ButtonsDlg, OkWithNothingOfferedKeepsTheDialogOpen)
{
    Dlg dialog(nullptr, {});
    EXPECT_EQ(dialog.GetList()->GetCount(), 0u);
    // The Cancel click is what ends the dialog when OK has rightly done nothing.
    std::thread input = KeysThenClicks("", {wxID_OK, wxID_CANCEL});
    EXPECT_EQ(dialog.ShowModal(), wxID_CANCEL) << "OK ended the dialog";
    input.join();
    EXPECT_EQ(dialog.m_button, -1);
}

TEST(ButtonsDlg, HelpOpensTheDialogsTopic)
{
    int opened = 0;
    CScopedHelpOpener help([&](int topic) { opened = topic; });
    Dlg dialog(nullptr, {3, 4});
    // Help leaves the dialog open, so Cancel has to follow.
    std::thread input = KeysThenClicks("", {Dlg::IDC_HELP, wxID_CANCEL});
    dialog.ShowModal();
    input.join();
    EXPECT_EQ(opened, Dlg::kHelpTopic);
}

} // namespace
