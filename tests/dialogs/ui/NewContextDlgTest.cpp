/*
 * Runs the context dialog with real clicks and keys, once to make a new context and once to edit
 * an existing one, against a file that already holds Home and Work. Each test lists steps, pairing
 * a condition on the dialog's controls with the input to send when it holds, so that no input
 * overtakes the effect of the one before. RunDialogSteps gives back the id the dialog ended with.
 * The tests then read the context that was handed to the constructor, since the dialog writes its
 * result there.
 */
#include "dialogs/ui/NewContextDlg.h"

#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>

#include <string>
#include <vector>

#include "datafiles/FileData.h"
#include "support/TestMessageHost.h"
#include "support/DialogSteps.h"
#include "support/WxTestLoop.h"

namespace {

using ID = CElementData::CContextID;

class NewContextDlgTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Home goes in first: the properties test fetches it as GetContext(0), and the new-name
        // test needs the name to be taken.
        auto* ids = new CElementData::CContextIDs;
        for (const char* name : {"Home", "Work"}) {
            auto* context = new ID;
            context->name = name;
            ids->Add(context);
        }
        file.SetFileContextIDs(ids);
    }
    // A step that clicks a control of the dialog once ready holds.
    static DialogStep Click(CNewContextDlg& dialog, int id, std::function<bool()> ready = {})
    {
        // The control is looked up when the step runs, not when the list is built, and the dialog
        // is held by reference, so it must outlive the steps.
        return DialogStep(std::move(ready), [&dialog, id] { return ClickCentreOf(dialog.FindWindow(id)); });
    }
    // Whether the control has the keys, or shows the text, or is ticked.
    static std::function<bool()> HasKeys(CNewContextDlg& dialog, int id)
    {
        return [&dialog, id] { return wxWindow::FindFocus() == dialog.FindWindow(id); };
    }
    static std::function<bool()> Shows(CNewContextDlg& dialog, const std::string& text)
    {
        // The text is captured by copy, as the caller's string may be a temporary that is gone
        // when the condition is asked.
        return [&dialog, text] {
            return static_cast<wxTextCtrl*>(dialog.FindWindow(CNewContextDlg::IDC_NAME))->GetValue().utf8_string() == text;
        };
    }
    static std::function<bool()> Ticked(CNewContextDlg& dialog, int id)
    {
        return [&dialog, id] {
            wxWindow* control = dialog.FindWindow(id);
            // The two classes are unrelated, so each is tried in turn; an id that is neither, or
            // not found, counts as not ticked.
            if (auto* radio = dynamic_cast<wxRadioButton*>(control))
                return radio->GetValue();
            auto* box = dynamic_cast<wxCheckBox*>(control);
            return box && box->GetValue();
        };
    }

    CFileData file;
    CTestMessageHost messages;
};

TEST_F(NewContextDlgTest, ANewNameMustBeFreeAndTheOptionsGoIntoTheFlags)
{
    std::vector<std::string> refusals;
    // Answers each message at once and keeps its text, so a refusal needs no click of its own.
    messages.showMessage = [&](const std::string& text, unsigned) {
        refusals.push_back(text);
        return Msg::IdOk;
    };
    ID context;
    CNewContextDlg dialog(nullptr, context, true, &file);
    EXPECT_FALSE(dialog.FindWindow(CNewContextDlg::IDC_OK)->IsEnabled()) << "no name yet";
    using D = CNewContextDlg;
    // The first OK, with Home typed, is refused and leaves the dialog open; the wait for one
    // refusal makes sure of that before typing again. Ctrl+A then selects Home so that Trip
    // replaces it instead of following it.
    const int result = RunDialogSteps(
        dialog, {Click(dialog, D::IDC_NAME), DialogStep(HasKeys(dialog, D::IDC_NAME), "type --delay 40 Home"),
                 Click(dialog, D::IDC_OK, [&] { return Shows(dialog, "Home")() && dialog.FindWindow(D::IDC_OK)->IsEnabled(); }),
                 Click(dialog, D::IDC_NAME, [&] { return refusals.size() == 1; }),
                 DialogStep(HasKeys(dialog, D::IDC_NAME), "key ctrl+a type --delay 40 Trip"),
                 Click(dialog, D::IDC_STORE_MANUALLY, Shows(dialog, "Trip")),
                 Click(dialog, D::IDC_NO_FILES, Ticked(dialog, D::IDC_STORE_MANUALLY)),
                 Click(dialog, D::IDC_OK, Ticked(dialog, D::IDC_NO_FILES))});
    ASSERT_EQ(result, CNewContextDlg::IDC_OK);
    EXPECT_EQ(refusals, std::vector<std::string>{"Context already exists.\nPlease specify a different name."});
    EXPECT_EQ(context.name, "Trip");
    // Compared whole, so a stray extra bit fails too.
    EXPECT_EQ(context.flags, ID::NotCapturedAutomatically | ID::Kept);
}

TEST_F(NewContextDlgTest, PropertiesKeepTheirOwnNameAndChangeNothingOnCancel)
{
    // A reference to the file's own entry, so both dialogs below edit the same context.
    ID& home = *file.GetContext(0);
    // One bit that the click must clear and one that must survive it.
    home.flags = ID::NotCapturedAutomatically | ID::FilterMode;
    {
        CNewContextDlg dialog(nullptr, home, false, &file);
        EXPECT_EQ(dialog.GetTitle(), "Context Properties");
        ASSERT_EQ(RunDialogSteps(dialog, {Click(dialog, CNewContextDlg::IDC_STORE_AUTOMATICALLY),
                                          Click(dialog, CNewContextDlg::IDC_OK,
                                                Ticked(dialog, CNewContextDlg::IDC_STORE_AUTOMATICALLY))}),
                  CNewContextDlg::IDC_OK);
    }
    EXPECT_EQ(home.name, "Home") << "its own name is no duplicate";
    EXPECT_EQ(home.flags, ID::FilterMode) << "stored automatically now; the filter bit kept";
    {
        CNewContextDlg dialog(nullptr, home, false, &file);
        // Cancel waits until the control shows Else, so the edit was really made before it was
        // dropped.
        EXPECT_EQ(RunDialogSteps(dialog, {Click(dialog, CNewContextDlg::IDC_NAME),
                                          DialogStep(HasKeys(dialog, CNewContextDlg::IDC_NAME), "key ctrl+a type --delay 40 Else"),
                                          Click(dialog, wxID_CANCEL, Shows(dialog, "Else"))}),
                  wxID_CANCEL);
    }
    EXPECT_EQ(home.name, "Home");
}

// The box's mnemonic ticks it: OK's stock mnemonic would have shared "O" with "Do not &open".
TEST_F(NewContextDlgTest, AltOTicksTheFilesBox)
{
    ID context;
    CNewContextDlg dialog(nullptr, context, true, &file);
    // Return waits for the tick; had Alt+O pressed OK instead, the box would not have been ticked.
    ASSERT_EQ(RunDialogSteps(dialog, {Click(dialog, CNewContextDlg::IDC_NAME),
                                      DialogStep(HasKeys(dialog, CNewContextDlg::IDC_NAME), "type --delay 40 Trip"),
                                      DialogStep(Shows(dialog, "Trip"), "key alt+o"),
                                      DialogStep(Ticked(dialog, CNewContextDlg::IDC_NO_FILES), "key Return")}),
              CNewContextDlg::IDC_OK);
    EXPECT_EQ(context.flags & ID::Kept, ID::Kept);
}

} // namespace
