#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "DataFileCommandFixture.h"
#include "commands/CommandFrame.h"
#include "commands/CommandsHost.h"
#include "commands/DeleteCommands.h"
#include "commands/SendToFile.h"
#include "datafiles/FileData.h"
#include "datafiles/FileSaving.h"
#include "document/DocData.h"
#include "foundation/UsageRecords.h"
#include "platform/UiBridge.h"
#include "support/TestMessageHost.h"
#include "topics/Undo.h"

namespace {

class CTestSendHost : public ICommandFiles
{
public:
    CTestSendHost() : m_previous(CommandsHost().files.Install(this)) {}
    ~CTestSendHost() override { CommandsHost().files.Install(m_previous); }

    bool ChooseRecipients(CSendToFileRequest& request) override
    {
        asked.push_back(request);
        if (chosen.empty())
            return false;
        request.chosen = chosen;
        if (leaveCopy >= 0)
            request.leaveCopy = leaveCopy != 0;
        return true;
    }

    std::vector<CSendToFileRequest> asked;
    std::vector<std::string> chosen;
    int leaveCopy = -1; // -1: the box as the dialog started

private:
    ICommandFiles* m_previous;
};

std::string ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A root data file holding a topic "Inbox" with three notes; data files beside it as targets.
class SendToFileTest : public RootFileTest
{
protected:
    void SetUp() override
    {
        RootFileTest::SetUp();
        if (HasFatalFailure())
            return;
        RegisterDocumentModel();
        m_root->SetExpanded(true);
        m_inbox = new CCollectionData;
        m_inbox->SetCaption("Inbox");
        m_inbox->SetExpanded(true);
        m_root->AppendChild(m_inbox);
        for (const char* caption : {"One", "Two", "Three"}) {
            auto* note = new CDocData;
            note->SetCaption(caption);
            m_inbox->AppendChild(note);
            m_notes.push_back(note);
        }
        m_messages.showMessage = [this](const std::string& text, unsigned) {
            m_shown.push_back(text);
            return Msg::IdOk;
        };
        SavingOptions options = GetSavingOptions();
        m_options = options;
        options.async = false;
        SetSavingOptions(options);
        SetSendLeaveCopy(false);
    }
    void TearDown() override
    {
        m_selection.selected.clear();
        CElementData::CurrentElement = nullptr;
        ClearUndoList();
        ClearRedoList();
        SetSavingOptions(m_options);
        RootFileTest::TearDown();
    }

    // A saved data file with one note "Old", not in the tree.
    std::string MakeFileOnDisk(const std::string& name)
    {
        const std::string path = m_scratch.Path() + name;
        CFileData file;
        file.SetPath(path);
        EXPECT_EQ(file.LoadWithProgress(0), FE_CREATED);
        auto* note = new CDocData;
        note->SetCaption("Old");
        file.AppendChild(note);
        EXPECT_EQ(file.Save(true), 0);
        file.Close(false);
        return path;
    }
    // A data file in the tree, loaded, allowing sending.
    CFileData* OpenTarget(const std::string& name, bool readOnly = false)
    {
        const std::string path = MakeFileOnDisk(name);
        auto* file = new CFileData;
        file->SetPath(path);
        if (readOnly)
            file->SetReadOnly(true);
        EXPECT_GE(file->LoadWithProgress(0), 0);
        file->SetFileFlag(FDF_ALLOW_SENDING, true);
        m_root->AppendChild(file);
        return file;
    }
    // The captions of a data file's children on disk, top line first.
    std::vector<std::string> CaptionsOnDisk(const std::string& path)
    {
        CFileData file;
        file.SetPath(path);
        EXPECT_GE(file.LoadWithProgress(OF_NO_CREATE), 0);
        std::vector<std::string> captions;
        for (int i = file.GetChildCount() - 1; i >= 0; --i)
            captions.push_back(file.GetChildAt(i)->GetCaption());
        file.Close(false);
        return captions;
    }
    std::vector<std::string> InboxCaptions()
    {
        std::vector<std::string> captions;
        for (int i = m_inbox->GetChildCount() - 1; i >= 0; --i)
            captions.push_back(m_inbox->GetChildAt(i)->GetCaption());
        return captions;
    }
    // The three notes selected, top line ("Three") first.
    void SelectAllNotes()
    {
        m_selection.selected = {m_notes[2], m_notes[1], m_notes[0]};
        CElementData::CurrentElement = m_notes[2];
    }
    bool WarnedSelfSend()
    {
        m_loop->RunPending();
        for (const auto& [kind, text] : m_messages.notices)
            if (text == "Korvane can't send an item to itself, or it's descendants")
                return true;
        return false;
    }

    CTestMessageHost m_messages;
    CTestSendHost m_dialog;
    CTestCommandSelector& m_selection = m_commandSelector.selector;
    CCollectionData* m_inbox = nullptr;
    std::vector<CDocData*> m_notes;
    std::vector<std::string> m_shown;
    SavingOptions m_options;
};

TEST_F(SendToFileTest, RecipientsAreTheWritableFilesThatAllowSending)
{
    CFileData* mail = OpenTarget("mail.kvb");
    mail->SetFileFlag(FDF_LOCAL_MAIL, true);
    CFileData* named = OpenTarget("b.data.kvb");
    named->SetCaption("Bob");
    OpenTarget("readonly.kvb", true);
    OpenTarget("plain.kvb")->SetFileFlag(FDF_ALLOW_SENDING, false);

    const std::vector<CSendRecipient> lines = ListSendRecipients();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].recipient, "mail");
    EXPECT_EQ(lines[0].path, mail->GetFullPath());
    EXPECT_EQ(lines[0].image, kRecipientImageLocalMail);
    EXPECT_EQ(lines[1].recipient, "Bob");
    EXPECT_EQ(lines[1].image, kRecipientImageDataFile);
}

TEST_F(SendToFileTest, MoveIntoAClosedFileAppendsRecordsTheNextLoadShows)
{
    const std::string target = MakeFileOnDisk("closed.kvb");
    m_dialog.chosen = {target};
    SelectAllNotes();

    EXPECT_TRUE(SendItemsToFiles(true));
    EXPECT_EQ(CaptionsOnDisk(target), (std::vector<std::string>{"Three", "Two", "One", "Old"}));
    EXPECT_TRUE(InboxCaptions().empty());
    EXPECT_TRUE(m_shown.empty());
    ASSERT_EQ(m_dialog.asked.size(), 1u);
    EXPECT_FALSE(m_dialog.asked[0].leaveCopy);
}

TEST_F(SendToFileTest, SendLeavesTheItemsAndRemembersTheBoxForTheNextSendOnly)
{
    const std::string target = MakeFileOnDisk("closed.kvb");
    m_dialog.chosen = {target};
    m_dialog.leaveCopy = 1;
    CElementData::CurrentElement = m_notes[0];

    OnSendToFile();
    EXPECT_EQ(CaptionsOnDisk(target), (std::vector<std::string>{"One", "Old"}));
    EXPECT_EQ(InboxCaptions(), (std::vector<std::string>{"Three", "Two", "One"}));

    m_dialog.leaveCopy = -1;
    OnSendToFile();
    OnMoveToFile();
    ASSERT_EQ(m_dialog.asked.size(), 3u);
    EXPECT_TRUE(m_dialog.asked[1].leaveCopy);  // remembered from the first Send
    EXPECT_FALSE(m_dialog.asked[2].leaveCopy); // a Move always starts clear
    EXPECT_EQ(CaptionsOnDisk(target), (std::vector<std::string>{"One", "One", "One", "Old"}));
    EXPECT_EQ(InboxCaptions(), (std::vector<std::string>{"Three", "Two"}));
}

TEST_F(SendToFileTest, MoveIntoAnOpenFileSavesTheTargetBeforeDeleting)
{
    CFileData* target = OpenTarget("open.kvb");
    const std::string path = target->GetFullPath();
    m_dialog.chosen = {path};
    SelectAllNotes();

    EXPECT_TRUE(SendItemsToFiles(true));
    EXPECT_EQ(target->GetChildCount(), 4);
    EXPECT_TRUE(InboxCaptions().empty());
    // Closed without saving: the moved items are on disk already.
    ASSERT_TRUE(target->Close(false));
    EXPECT_EQ(CaptionsOnDisk(path), (std::vector<std::string>{"Three", "Two", "One", "Old"}));
}

TEST_F(SendToFileTest, TargetsOpenReadOnlyOrWrittenByAnotherCopyAreRefusedAndNothingIsDeleted)
{
    CFileData* readOnly = OpenTarget("readonly.kvb", true);
    ASSERT_TRUE(readOnly->IsReadOnlyMode());
    const std::string readOnlyPath = readOnly->GetFullPath();
    const std::string held = MakeFileOnDisk("held.kvb");
    CUsageRecords other;
    ASSERT_TRUE(other.Init("BOB-PC"));
    other.AddRecord(held, false);
    const std::string readOnlyBytes = ReadBytes(readOnlyPath);
    const std::string heldBytes = ReadBytes(held);

    for (const std::string& path : {readOnlyPath, held}) {
        SCOPED_TRACE(path);
        m_shown.clear();
        m_dialog.chosen = {path};
        SelectAllNotes();
        EXPECT_FALSE(SendItemsToFiles(true));
        ASSERT_FALSE(m_shown.empty());
        EXPECT_NE(m_shown[0].find(path), std::string::npos);
        EXPECT_EQ(InboxCaptions(), (std::vector<std::string>{"Three", "Two", "One"}));
    }
    EXPECT_NE(m_shown[0].find("BOB-PC"), std::string::npos);
    EXPECT_EQ(readOnly->GetChildCount(), 1);
    EXPECT_EQ(ReadBytes(readOnlyPath), readOnlyBytes);
    EXPECT_EQ(ReadBytes(held), heldBytes);
    other.RemoveRecord(held);
}

TEST_F(SendToFileTest, ATopicHoldingTheTargetIsNotSentAndTheMoveDeletesNothing)
{
    CFileData* inside = OpenTarget("inside.kvb");
    m_root->RemoveChild(inside, false);
    m_inbox->AppendChild(inside);
    m_dialog.chosen = {inside->GetFullPath()};
    CElementData::CurrentElement = m_inbox;

    EXPECT_TRUE(SendItemsToFiles(true));
    EXPECT_TRUE(WarnedSelfSend());
    EXPECT_EQ(inside->GetChildCount(), 1);
    EXPECT_EQ(m_inbox->GetParent(), m_root.get());
    EXPECT_EQ(InboxCaptions().size(), 4u);
}

TEST_F(SendToFileTest, AFailingRecipientIsReportedAndOnlyTheLastResultDecidesTheMove)
{
    const std::string good = MakeFileOnDisk("good.kvb");
    const std::string missing = m_scratch.Path() + "missing.kvb";

    // The first fails, the last takes the items: the move deletes them.
    m_dialog.chosen = {missing, good};
    CElementData::CurrentElement = m_notes[0];
    EXPECT_TRUE(SendItemsToFiles(true));
    ASSERT_EQ(m_shown.size(), 1u);
    EXPECT_NE(m_shown[0].find("missing.kvb"), std::string::npos);
    EXPECT_EQ(CaptionsOnDisk(good), (std::vector<std::string>{"One", "Old"}));
    EXPECT_EQ(InboxCaptions(), (std::vector<std::string>{"Three", "Two"}));

    // The last fails: the error comes again and nothing is deleted.
    m_shown.clear();
    m_dialog.chosen = {good, missing};
    CElementData::CurrentElement = m_notes[1];
    EXPECT_FALSE(SendItemsToFiles(true));
    EXPECT_EQ(m_shown.size(), 2u);
    EXPECT_EQ(CaptionsOnDisk(good), (std::vector<std::string>{"Two", "One", "Old"}));
    EXPECT_EQ(InboxCaptions(), (std::vector<std::string>{"Three", "Two"}));
}

TEST_F(SendToFileTest, CancelSendsNothing)
{
    const std::string target = MakeFileOnDisk("closed.kvb");
    const std::string before = ReadBytes(target);
    SelectAllNotes();
    EXPECT_FALSE(SendItemsToFiles(true)); // the dialog answers Cancel
    EXPECT_EQ(ReadBytes(target), before);
    EXPECT_EQ(InboxCaptions().size(), 3u);
}

TEST_F(SendToFileTest, EnablingFollowsTheCurrentItemTheSelectionAndCaptionEditing)
{
    CItemCommandState state;
    OnUpdateMoveToFile(ID_MOVE_TO_FILE, state);
    EXPECT_FALSE(state.enabled); // no current item
    CElementData::CurrentElement = m_notes[0];
    OnUpdateSendToFile(ID_SEND_TO_FILE, state);
    EXPECT_TRUE(state.enabled);
    OnUpdateMoveToFile(ID_MOVE_TO_FILE, state);
    EXPECT_TRUE(state.enabled);

    SelectAllNotes();
    const CMainCommand* send = FindMainCommand(ID_SEND_TO_FILE);
    ASSERT_NE(send, nullptr);
    EXPECT_TRUE(UpdateMainCommand(*send).enabled); // several lines selected
    m_selection.editing = true;
    EXPECT_FALSE(UpdateMainCommand(*send).enabled);
    EXPECT_FALSE(UpdateMainCommand(*FindMainCommand(ID_MOVE_TO_FILE)).enabled);
}

} // namespace
