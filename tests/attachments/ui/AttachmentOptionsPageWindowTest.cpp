// Tools | Options | Attachments: what its buttons say they act on, the buttons moving the
// current item's attachments at once by real clicks, and the check box stored only on OK.
#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/stattext.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "app/AppSettings.h"
#include "app/ui/OptionsDlg.h"
#include "attachments/Attachment.h"
#include "attachments/AttachmentDirectory.h"
#include "attachments/AttachmentProcessor.h"
#include "attachments/AttachmentsHost.h"
#include "attachments/ui/AttachmentOptionsPage.h"
#include "datafiles/JournalFixture.h"
#include "document/DocData.h"
#include "support/ClippedControls.h"
#include "support/DialogSteps.h"
#include "support/WxTestLoop.h"
#include "views/ui/DocDialogs.h"

namespace {

namespace fs = std::filesystem;

constexpr int kPage = 11;
// The fixed start of the text; the expected part in each case is what follows it. With no current
// item nothing follows, and the text ends after "applied to ".
constexpr const char* kLead = "You can change the storage method for each File Attachment stored in Korvane using the "
                              "buttons below. Changes will be applied to ";

// Builds a data file with topic T and the note Plans holding two attachments, both stored inside
// the data file at first. Tests set CElementData::CurrentElement before they create the dialog,
// because the page works on the current item, and the caret in the note narrows that to one
// attachment.
class AttachmentOptionsPageTest : public journal_test::DataFolderTest
{
protected:
    void SetUp() override
    {
        ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "window tests run under a display";
        DataFolderTest::SetUp();
        RegisterDocumentModel();
        RegisterAttachments();
        // The earlier host is kept so that TearDown can put it back instead of leaving the slot
        // pointing at a member of a destroyed fixture.
        m_previousFolderHost = DataFilesHost().attachmentFolder.Install(&m_folderHost);
        InstallAttachmentCopyRecorder();
        // Settings are global; starting from defaults makes the 0 and 1 expected of
        // storeAttachmentsOnDisk results of the test itself.
        theAppSettings = CAppSettings{};
        // Clears the pages other code may have registered, leaving the attachments page alone in
        // the dialog. It must come before the registration below, which it would otherwise wipe
        // out.
        for (int page = 0; page < 64; ++page)
            RegisterOptionsPage(page, {});
        RegisterAttachmentOptionsPage();
        file = MakeFile("Overview.kvb");
        topic = Find(file.get(), "T")->AsCollection();
        // The test never deletes the note; it hangs in the topic, and the file is the only one
        // held by an owning pointer.
        note = new CDocData;
        note->SetCaption("Plans");
        topic->AppendChild(note);
        note->SetText("ab", false);
        for (const char* name : {"Plan.doc", "Photo.png"}) {
            const fs::path source = Path(name);
            std::ofstream(source) << "bytes of " << name;
            // Between "a" and "b", so the note keeps text on both sides of the markers. The
            // numbers follow the order of insertion: 1 is Plan.doc, 2 is Photo.png.
            note->SetCaret(1);
            ASSERT_EQ(note->InsertAttachmentFiles({source.string()}, false), 1);
            // With the source gone, any bytes found later must come from the attachment's own
            // storage.
            fs::remove(source);
        }
        ASSERT_FALSE(Attachment(1).IsOnDisk());
        ASSERT_FALSE(Attachment(2).IsOnDisk());
    }
    void TearDown() override
    {
        // Cleared first, as it may still point at the note that goes away with the file.
        CElementData::CurrentElement = nullptr;
        RegisterOptionsPage(kPage, {});
        // GoogleTest runs TearDown even after a failed assertion in SetUp, so the file may not
        // have been made yet.
        if (file)
            file->Close(false);
        file.reset();
        DataFilesHost().attachmentFolder.Install(m_previousFolderHost);
        AttachmentsHost().usedCopies.Uninstall();
        DocumentHost().attachments.Uninstall();
        DataFolderTest::TearDown();
    }
    // The list is looked up on every call, so tests see the state after a move. The number must
    // exist: neither the cast nor the search is checked.
    CFileAttachment& Attachment(int number)
    {
        return *dynamic_cast<CAttachmentList*>(note->GetAttachments())->FindFile(number);
    }
    // Selects the marker of the attachment with that number, as a click on it does.
    void SelectMarker(int number)
    {
        // Tries each start position in turn until the note reports the wanted attachment at its
        // selection. The bound keeps at + 4 inside the text: with 12 characters, the last start
        // tried is 7.
        for (int32_t at = 0; at + 5 <= int32_t(note->GetTextRef().size()); ++at) {
            note->SetSelection(at, at + 4, true);
            if (FileAttachmentAtCaret(note) == &Attachment(number))
                return;
        }
        // Not fatal: the caller goes on with the last selection tried.
        ADD_FAILURE() << "no marker of attachment " << number;
    }
    // Searches the attachments page only. OK and Cancel belong to the dialog, so the steps look
    // those up on the dialog itself.
    static wxWindow* Control(CGlobalOptionsDialog& dialog, int id) { return dialog.GetPage(kPage)->FindWindow(id); }
    static wxCheckBox* Check(CGlobalOptionsDialog& dialog) { return dynamic_cast<wxCheckBox*>(Control(dialog, 1343)); }
    wxString TargetText(CGlobalOptionsDialog& dialog) const
    {
        auto* text = dynamic_cast<wxStaticText*>(dialog.GetPage(kPage)->FindWindow(1706));
        // The fallback text makes a missing control show up in the failure message instead of as a
        // null pointer.
        wxString label = text ? text->GetLabelText() : wxString("(no text 1706)");
        label.Replace("\n", " "); // the page wraps it
        return label;
    }

    CAttachmentFolderHost m_folderHost;
    IAttachmentFolderHost* m_previousFolderHost = nullptr;
    std::unique_ptr<CFileData> file;
    CCollectionData* topic = nullptr;
    CDocData* note = nullptr;
};

TEST_F(AttachmentOptionsPageTest, TheTextNamesWhatTheButtonsActOn)
{
    auto* grid = new CCollectionData;
    grid->SetCaption("Table");
    grid->SetGridFlag(true);
    file->AppendChild(grid);
    auto* row = new CDocData;
    row->SetCaption("Row");
    grid->AppendChild(row);
    auto* longNote = new CDocData;
    longNote->SetCaption("A caption of a note that is longer than forty characters");
    topic->AppendChild(longNote);

    struct Case {
        const char* name;
        // Functions, not pointers, since two rows return the same note with a different caret.
        // Each must set the caret just before its text is asked for; set while the table is built,
        // the last one would hold for both.
        std::function<CElementData*()> current;
        std::string expected;
    } const cases[] = {
        {"no item", [] { return nullptr; }, ""},
        {"a topic", [&] { return topic; }, "all attachments in Topic 'T'"},
        {"a note, caret elsewhere", [&] { note->SetCaret(0); return note; }, "all attachments in Note 'Plans'"},
        {"the caret on an attachment", [&] { SelectMarker(2); return note; }, "attachment 'Photo.png'"},
        {"a caption cut", [&] { return longNote; }, "all attachments in Note 'A caption of a note that is longer than '"},
        {"a collapsed grid's row", [&] { return row; }, "all attachments in Topic 'Table'"},
    };
    for (const Case& c : cases) {
        // The caption is cut after 40 characters, which here falls just behind "than ", so the
        // expected text has a blank before the closing quote. The row of the collapsed grid is not
        // named itself; the grid stands in for it, as a topic.
        CElementData::CurrentElement = c.current();
        EXPECT_EQ(AttachmentOptionsText(AttachmentOptionsTarget()), kLead + c.expected) << c.name;
    }
    // The page shows it, and cuts no label.
    SelectMarker(2);
    CElementData::CurrentElement = note;
    CGlobalOptionsDialog dialog(nullptr, kPage);
    dialog.Show();
    // Labels get their final size and line breaks through layout, so the check for cut labels
    // waits until the window is shown and quiet.
    ASSERT_TRUE(RunEventsUntil([&] { return dialog.IsShownOnScreen(); }));
    ASSERT_TRUE(WaitForUiQuiet());
    EXPECT_EQ(std::string(TargetText(dialog).utf8_str()), std::string(kLead) + "attachment 'Photo.png'");
    const std::vector<std::string> clipped = ClippedControls(&dialog);
    EXPECT_TRUE(clipped.empty()) << ::testing::PrintToString(clipped);
}

TEST_F(AttachmentOptionsPageTest, TheButtonsMoveAtOnceAndCancelKeepsTheMovesButNotTheCheck)
{
    // Off any marker, so no single attachment is singled out.
    note->SetCaret(0);
    CElementData::CurrentElement = topic; // every attachment of the topic's notes
    {
        CGlobalOptionsDialog dialog(nullptr, kPage);
        // Each later step waits for the effect of the click before it: both files on disk before
        // the box is clicked, the box checked before Cancel. The files are thus seen to move while
        // the dialog is still open.
        const int result = RunDialogSteps(
            dialog, {DialogStep([&] { return ClickCentreOf(Control(dialog, 1580)); }),
                     DialogStep([&] { return Attachment(1).IsOnDisk() && Attachment(2).IsOnDisk(); },
                                [&] { return ClickCentreOf(Control(dialog, 1343)); }),
                     DialogStep([&] { return Check(dialog)->GetValue(); },
                                [&] { return ClickCentreOf(dialog.FindWindow(IDC_DIALOG_CANCEL)); })});
        EXPECT_EQ(result, wxID_CANCEL);
    }
    EXPECT_EQ(theAppSettings.storeAttachmentsOnDisk, 0) << "the check goes with Cancel";
    EXPECT_TRUE(Attachment(1).IsOnDisk() && Attachment(2).IsOnDisk()) << "the moves stay";
    // Looks at the file itself, beyond the attachment's own statement that it is on disk.
    EXPECT_TRUE(fs::exists(Attachment(2).GetCopyPath()));
    EXPECT_TRUE(note->IsModified(false));

    // The caret on the first one: only that one comes back into the data file.
    SelectMarker(1);
    CElementData::CurrentElement = note;
    {
        CGlobalOptionsDialog dialog(nullptr, kPage);
        // The same sequence with the other button, now waiting for attachment 1 alone, and ending
        // with OK so that the check is stored.
        const int result = RunDialogSteps(
            dialog, {DialogStep([&] { return ClickCentreOf(Control(dialog, 1581)); }),
                     DialogStep([&] { return !Attachment(1).IsOnDisk(); },
                                [&] { return ClickCentreOf(Control(dialog, 1343)); }),
                     DialogStep([&] { return Check(dialog)->GetValue(); },
                                [&] { return ClickCentreOf(dialog.FindWindow(IDC_DIALOG_OK)); })});
        EXPECT_EQ(result, wxID_OK);
    }
    EXPECT_FALSE(Attachment(1).IsOnDisk());
    EXPECT_TRUE(Attachment(2).IsOnDisk()) << "not at the caret";
    ASSERT_NE(Attachment(1).GetBytes(), nullptr);
    // The source was deleted in SetUp, so these bytes made the whole way into the copy on disk and
    // back.
    EXPECT_EQ(*Attachment(1).GetBytes(), "bytes of Plan.doc");
    EXPECT_EQ(theAppSettings.storeAttachmentsOnDisk, 1);
}

} // namespace
