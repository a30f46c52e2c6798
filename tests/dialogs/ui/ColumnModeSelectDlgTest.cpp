/*
 * Checks the dialog that asks whether an action is meant for the items, a column, the cells or the
 * links. Part of the tests only build the dialog and read its labels, positions and size; the
 * others run it modally while a second thread clicks or types. RunClicks joins both halves: it
 * starts the clicks, shows the dialog, waits for the thread and turns the result into one number.
 */
#include "dialogs/ui/ColumnModeSelectDlg.h"

#include <gtest/gtest.h>

#include <wx/radiobut.h>
#include <wx/statbox.h>

#include <memory>
#include <thread>
#include <utility>

#include "DialogInput.h"
#include "foundation/HelpTopic.h"

namespace {

using Dlg = CColumnModeSelectDlg;

// Null when the control is missing or is no radio button.
wxRadioButton* Choice(wxWindow& dialog, int id) { return dynamic_cast<wxRadioButton*>(dialog.FindWindow(id)); }

std::string Label(wxWindow& dialog, int id) { return dialog.FindWindow(id)->GetLabel().ToStdString(); }

// Shows the dialog, clicks the controls with real pointer input and answers the choice (-1 for
// Cancel).
int RunClicks(Dlg& dialog, std::vector<int> clicks)
{
    std::thread input = ClickInto(Dlg::IDD, std::move(clicks));
    const int result = dialog.ShowModal();
    input.join();
    // m_choice counts only after OK; -1 lies outside the choices 0 to 3, so a cancelled run cannot
    // be taken for one of them.
    return result == Dlg::IDC_OK ? dialog.m_choice : -1;
}

// The answers are 0 for the items, 1 for the column, 2 for the cells and 3 for the links.
TEST(ColumnModeSelectDlg, LinksArePreselectedAndCountedAndTheirChoiceIsHiddenWithoutLinks)
{
    // Empty title and group texts give the delete wording. The numbers are the count of selected
    // items, here 0 so that the name is shown, and the count of links, here 3.
    Dlg linked("", "", "Note", 0, false, 3, nullptr);
    EXPECT_EQ(linked.GetTitle(), "Choose data to delete");
    EXPECT_EQ(Label(linked, Dlg::IDC_GROUP), " Delete ");
    EXPECT_EQ(Label(linked, Dlg::IDC_ITEM), "Note");
    EXPECT_EQ(Label(linked, Dlg::IDC_LINK), "3 links");
    EXPECT_TRUE(Choice(linked, Dlg::IDC_LINK)->IsShown());
    EXPECT_EQ(RunClicks(linked, {Dlg::IDC_OK}), 3) << "links only is preselected";

    Dlg single("", "", "Note", 0, false, 1, nullptr);
    EXPECT_EQ(Label(single, Dlg::IDC_LINK), "&Link only") << "one link keeps the button's text";

    Dlg plain("", "", "Note", 0, false, 0, nullptr);
    EXPECT_FALSE(Choice(plain, Dlg::IDC_LINK)->IsShown());
    EXPECT_LT(plain.GetSize().y, linked.GetSize().y) << "the dialog shrinks by the hidden choice";
    EXPECT_EQ(RunClicks(plain, {Dlg::IDC_OK}), 0) << "the items are preselected";
    // The same dialog object is shown again; the run clicks its choice itself, so it does not
    // depend on what the run before left selected.
    EXPECT_EQ(RunClicks(plain, {Dlg::IDC_CELL, Dlg::IDC_OK}), 2);
    EXPECT_EQ(RunClicks(plain, {Dlg::IDC_COLUMN, wxID_CANCEL}), -1);
}

// The fifth argument hides the cell choice. The links move up into the gap, and the dialog becomes
// lower by the freed line.
TEST(ColumnModeSelectDlg, AHiddenCellChoiceGivesItsPlaceToTheLinks)
{
    Dlg shown("", "", "Note", 0, false, 2, nullptr);
    Dlg hidden("", "", "Note", 0, true, 2, nullptr);
    EXPECT_FALSE(Choice(hidden, Dlg::IDC_CELL)->IsShown());
    EXPECT_EQ(Choice(hidden, Dlg::IDC_LINK)->GetPosition(), Choice(shown, Dlg::IDC_CELL)->GetPosition());
    EXPECT_LT(hidden.GetSize().y, shown.GetSize().y);
    EXPECT_EQ(RunClicks(hidden, {Dlg::IDC_OK}), 3) << "the visible links choice is the preselected one";
    EXPECT_EQ(RunClicks(hidden, {Dlg::IDC_ITEM, Dlg::IDC_OK}), 0);
}

TEST(ColumnModeSelectDlg, ASelectionNamesItsCountAndACutItsOwnTitle)
{
    // A count of 4 replaces the name in the labels of both the items and the cells.
    Dlg dialog("Choose Data To Cut", "Cut", "", 4, false, 0, nullptr);
    EXPECT_EQ(dialog.GetTitle(), "Choose Data To Cut");
    EXPECT_EQ(Label(dialog, Dlg::IDC_GROUP), "Cut");
    EXPECT_EQ(Label(dialog, Dlg::IDC_ITEM), "4 selected &items");
    EXPECT_EQ(Label(dialog, Dlg::IDC_CELL), "4 selected C&ells");

    Dlg unnamed("", "", "", 0, false, 0, nullptr);
    EXPECT_EQ(Label(unnamed, Dlg::IDC_ITEM), "&Item") << "no first choice keeps a text on the button";
}

// The choices' mnemonics choose them: OK's stock mnemonic would have taken "O" from "C&olumn".
TEST(ColumnModeSelectDlg, AltWithAChoicesLetterChoosesIt)
{
    for (const auto& [key, choice] : {std::pair{"alt+o", 1}, std::pair{"alt+e", 2}}) {
        SCOPED_TRACE(key);
        Dlg dialog("", "", "Note", 0, false, 0, nullptr);
        // The key is copied into a std::string of its own: a structured binding cannot be captured
        // directly before C++20, and the command below is put together with +.
        std::thread input([key = std::string(key)] {
            XDoTool("search --sync --onlyvisible --name '^Choose data to delete$' "
                    "mousemove --window %1 20 20 >/dev/null 2>&1");
            WaitForUiQuiet();
            // The pause lets the letter's choice be taken before Return presses the default
            // button.
            XDoTool("key " + key + " sleep 0.5 key Return");
        });
        const int result = dialog.ShowModal();
        input.join();
        EXPECT_EQ(result, Dlg::IDC_OK);
        EXPECT_EQ(dialog.m_choice, choice);
    }
}

// The dialog is never shown: the topic is set on construction and the former one comes back on
// destruction.
TEST(ColumnModeSelectDlg, TheHelpTopicIsTheDialogsWhileItIsOpen)
{
    // A known topic to find again once the dialog is gone.
    SetHelpTopic(12);
    {
        Dlg dialog("", "", "Note", 0, false, 0, nullptr);
        EXPECT_EQ(GetHelpTopic(), Dlg::kHelpTopic);
    }
    EXPECT_EQ(GetHelpTopic(), 12);
}

} // namespace

