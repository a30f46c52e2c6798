// The delimiter dialog and the list chooser: their labels shown whole, the delimiter dialog's
// entries and its user symbol, and the chooser's lines and choice.
#include "import_export/ui/ImportDialogs.h"
#include "import_export/ui/ImportFilesDlg.h"
#include "import_export/ui/ImportFolderDlg.h"

#include <gtest/gtest.h>

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/listbox.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "support/ClippedControls.h"
#include "support/WxTestLoop.h"

namespace {

// Holds a maker instead of a finished dialog, so a dialog is created only when its turn comes; the
// caller owns what make returns.
struct DialogCase
{
    const char* name;
    std::function<wxDialog*()> make;
};

TEST(ImportDialogLabels, NoDialogCutsALabel)
{
    const std::vector<DialogCase> cases = {
        {"Delimiter", [] { return new CdDelimiterChoose(nullptr); }},
        {"Lister", [] {
             // The long path in the prompt and the check box text are there to strain the layout.
             // The "\r" characters separate the list's lines.
             return new CdLister(nullptr, "Import", "Import\n/home/user/some/long/folder/file.dat as",
                                 "Text\rDBF (Database Format)\rComma Delimited\rTabulation Delimited\rDelimited\rRTF"
                                 "\rText w/ Note Delimiter\rImage",
                                 182, "Use this type for all files");
         }},
        {"ImportFolder", [] { return new CImportFolderDlg(nullptr, CFolderImportChoice{}); }},
        {"ImportFiles", [] {
             // Static because the dialog goes on using the caller's settings after this lambda has
             // returned; a local object would be gone by then.
             static CImportDlgSettings settings;
             settings.dir = "/";
             // Keeps the search that the dialog starts by itself to the top of "/" instead of the
             // whole disk.
             settings.processSubdirs = 0;
             settings.masks = {"a-rather-long-mask-of-files-*.txt"};
             return new CImportFilesDlg(nullptr, settings);
         }},
    };
    for (const DialogCase& test : cases) {
        std::unique_ptr<wxDialog> dialog(test.make());
        dialog->Show();
        // Lets the window get its real size and layout before the controls are measured.
        RunEventsFor(150);
        const std::vector<std::string> clipped = ClippedControls(dialog.get());
        EXPECT_TRUE(clipped.empty()) << test.name << ": " << ::testing::PrintToString(clipped);
        dialog->Hide();
    }
}

// SetSelection changes the list without sending an event, so the choice event is sent by hand to
// make the dialog react as it does to a user's pick.
void Select(CdDelimiterChoose& dialog, int index)
{
    dialog.DelimiterList()->SetSelection(index);
    wxCommandEvent event(wxEVT_CHOICE, dialog.DelimiterList()->GetId());
    event.SetInt(index);
    event.SetEventObject(dialog.DelimiterList());
    dialog.DelimiterList()->GetEventHandler()->ProcessEvent(event);
}

// Sends the click through the button's own handler chain, up to the dialog. ProcessEvent returns
// after the handlers have run, so the caller can check the outcome at once.
void PressOk(CdDelimiterChoose& dialog)
{
    wxCommandEvent event(wxEVT_BUTTON, wxID_OK);
    event.SetEventObject(dialog.FindWindow(wxID_OK));
    dialog.FindWindow(wxID_OK)->GetEventHandler()->ProcessEvent(event);
}

TEST(DelimiterChoose, TheEntriesShowTheirSymbolAndOnlyTheUserSymbolIsTyped)
{
    CdDelimiterChoose dialog(nullptr);
    EXPECT_EQ(dialog.GetTitle(), "Choose separation symbol");
    wxChoice* list = dialog.DelimiterList();
    ASSERT_EQ(list->GetCount(), 7u);
    EXPECT_EQ(list->GetString(0), "Comma (,)");
    EXPECT_EQ(list->GetString(1), "Tabulation (\\t)");
    EXPECT_EQ(list->GetString(6), "User symbol");
    EXPECT_EQ(list->GetSelection(), 0);
    EXPECT_EQ(dialog.SymbolEdit()->GetValue(), ",");
    EXPECT_FALSE(dialog.SymbolEdit()->IsEditable());
    Select(dialog, 1);
    // The field shows the escape as two characters, a backslash and a "t", not a tab.
    EXPECT_EQ(dialog.SymbolEdit()->GetValue(), "\\t");
    Select(dialog, 6);
    EXPECT_TRUE(dialog.SymbolEdit()->IsEditable());
    // ChangeValue sets the text without sending a text event.
    dialog.SymbolEdit()->ChangeValue("ab");
    // The user's text is kept while another entry is shown.
    Select(dialog, 5);
    EXPECT_EQ(dialog.SymbolEdit()->GetValue(), ";");
    Select(dialog, 6);
    EXPECT_EQ(dialog.SymbolEdit()->GetValue(), "ab");
}

TEST(DelimiterChoose, OnlyOneCharacterOrAnEscapeClosesTheDialog)
{
    CdDelimiterChoose dialog(nullptr);
    bool openAfterAb = false;
    // ShowModal blocks, so the steps are queued first and run inside its event loop.
    dialog.CallAfter([&] {
        Select(dialog, 6);
        dialog.SymbolEdit()->ChangeValue("ab");
        PressOk(dialog);
        // Two characters that form no escape are refused: the dialog is still modal and the
        // delimiter is still 0. The result is kept in a flag and checked after the dialog has
        // closed.
        openAfterAb = dialog.IsModal() && dialog.GetDelimiter() == 0;
        dialog.SymbolEdit()->ChangeValue("\\t");
        // This press has to be accepted, as nothing else here ends the modal loop. The two typed
        // characters become the single tab character.
        PressOk(dialog);
    });
    EXPECT_EQ(dialog.ShowModal(), wxID_OK);
    EXPECT_TRUE(openAfterAb);
    EXPECT_EQ(dialog.GetDelimiter(), '\t');
}

TEST(Lister, TheLinesComeFromTheTextAndTheFirstIsSelected)
{
    // Three lines split at "\r", and no check box text as the last argument, so the dialog must
    // have no check box at all.
    CdLister dialog(nullptr, "Import", "Import\nx.dat as", "Text\rDBF (Database Format)\rImage", 182);
    EXPECT_EQ(dialog.GetTitle(), "Import");
    ASSERT_EQ(dialog.Lines()->GetCount(), 3u);
    EXPECT_EQ(dialog.Lines()->GetString(2), "Image");
    EXPECT_EQ(dialog.Lines()->GetSelection(), 0);
    EXPECT_EQ(dialog.FindWindow(CdLister::IDC_CHECK), nullptr);
    dialog.Lines()->SetSelection(1);
    // Moves the selected line into the dialog's result without showing it; GetSelectedIndex is
    // read only after this.
    ASSERT_TRUE(dialog.TransferDataFromWindow());
    EXPECT_EQ(dialog.GetSelectedIndex(), 1);
}

TEST(ImportFolderDlg, TheBoxesShowTheChoiceAndOkGivesWhatIsChecked)
{
    // The flag sets the subfolders box, while the options value sets the files box and the radio
    // buttons.
    CImportFolderDlg dialog(nullptr, FolderImportChoiceOf(true, 62));
    EXPECT_EQ(dialog.GetTitle(), "Import");
    auto* subfolders = static_cast<wxCheckBox*>(dialog.FindWindow(CImportFolderDlg::IDC_SUBFOLDERS));
    auto* files = static_cast<wxCheckBox*>(dialog.FindWindow(CImportFolderDlg::IDC_IMPORT_FILES));
    auto* links = static_cast<wxRadioButton*>(dialog.FindWindow(CImportFolderDlg::IDC_AS_FILE_LINKS));
    auto* ignore = static_cast<wxRadioButton*>(dialog.FindWindow(CImportFolderDlg::IDC_IGNORE));
    // FindWindow gives null for an unknown id and the casts don't check, so this stops the test
    // before a null pointer is used.
    ASSERT_TRUE(subfolders && files && links && ignore);
    EXPECT_TRUE(subfolders->GetValue());
    EXPECT_TRUE(files->GetValue());
    EXPECT_TRUE(links->GetValue());
    files->SetValue(false);
    ignore->SetValue(true);
    ASSERT_TRUE(dialog.TransferDataFromWindow());
    // With files unchecked and "ignore" chosen the options come to 0, yet subfolders stays true,
    // because it is kept apart from the options value.
    EXPECT_EQ(FolderImportOptionsOf(dialog.GetChoice()), 0u);
    EXPECT_TRUE(dialog.GetChoice().subfolders);
}

} // namespace
