// A data-file item changed into a note: the question first, then its outline summary takes its
// place while the file itself stays on disk; one undo brings the item back.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "DataFileCommandFixture.h"
#include "commands/SummaryCommands.h"
#include "datafiles/FileData.h"
#include "document/DocData.h"
#include "elements/ElemTypes.h"
#include "topics/ElementFactory.h"
#include "topics/TopicsHost.h"
#include "topics/Undo.h"

namespace {

// The tree under test comes from the base fixture: m_root holds m_open, a file with m_topic
// inside, and m_closed. The message hook set up here stands in for the question box, so a test
// picks the user's reply through answer and reads the texts back from shown.
class FileIntoNoteTest : public DataFileCommandTest
{
protected:
    void SetUp() override
    {
        DataFileCommandTest::SetUp();
        // A failed ASSERT in the base SetUp returns from that function alone, so without this
        // check the lines below would go on to use items that were not set up.
        if (HasFatalFailure())
            return;
        // The hook reads answer at the time of the call, so a test may change the reply between
        // two conversions.
        m_messages.showMessage = [this](const std::string& text, unsigned) {
            shown.push_back(text);
            return answer;
        };
        RegisterDocumentModel();
        m_open->SetCaption("Open");
        m_topic->SetCaption("Plans");
        m_previousNoteMaking = TopicsHost().noteMaking.Install(&CommandsNoteMaking());
    }
    void TearDown() override
    {
        ClearUndoList();
        ClearRedoList();
        // Registered again because one test sets the creator of ET_NOTE to null, which would
        // otherwise last into the tests that follow.
        RegisterDocumentModel();
        TopicsHost().noteMaking.Install(m_previousNoteMaking);
        DataFileCommandTest::TearDown();
    }

    int answer = Msg::IdYes;
    ITopicNoteMaking* m_previousNoteMaking = nullptr;
};

TEST_F(FileIntoNoteTest, NoAndCancelKeepTheFileAndAClosedFileIsNotAsked)
{
    struct Case {
        int answer;
        int result;
    };
    // No and Cancel both leave the tree and the undo list alone; the result tells them apart, 1
    // for No and 0 for Cancel.
    for (const Case c : {Case{Msg::IdNo, 1}, Case{Msg::IdCancel, 0}}) {
        answer = c.answer;
        shown.clear();
        EXPECT_EQ(m_open->ConvertInto(ET_NOTE, 0), c.result);
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0], "Convert\n" + m_open->GetPathString() + "\ninto Note?");
        EXPECT_EQ(m_root->GetChild(0, 1), m_open);
        EXPECT_EQ(GetUndoRecordCount(), 0);
    }
    // Emptied so that a question about the closed file would show up. Its result is 1, the same as
    // after a No.
    shown.clear();
    EXPECT_EQ(m_closed->ConvertInto(ET_NOTE, 0), 1);
    EXPECT_TRUE(shown.empty());
    EXPECT_EQ(m_root->GetChild(1, 1), m_closed);
}

TEST_F(FileIntoNoteTest, YesPutsTheSummaryInTheFilesPlaceAndUndoBringsTheFileBack)
{
    // Stamp and path are read before the conversion, while m_open is still the item in the tree;
    // the note must carry the same stamp.
    const uint32_t stamp = m_open->GetStamp();
    const std::string path = m_open->GetFullPath();
    EXPECT_EQ(m_open->ConvertInto(ET_NOTE, 0), 1);
    ASSERT_EQ(shown.size(), 1u);
    ASSERT_EQ(m_root->GetChildCount(1), 2);
    CDocData* note = m_root->GetChild(0, 1)->AsDocument();
    ASSERT_NE(note, nullptr) << "the file's place holds the note";
    EXPECT_EQ(note->GetCaption(), "Open");
    EXPECT_EQ(note->GetStamp(), stamp);
    EXPECT_NE(note->GetTextRef().find("Plans"), std::string::npos) << "the file's outline";
    EXPECT_EQ(m_root->GetChild(1, 1), m_closed);
    EXPECT_TRUE(std::filesystem::exists(path)) << "the data file stays on disk";

    ASSERT_TRUE(DoUndo());
    ASSERT_EQ(m_root->GetChildCount(1), 2);
    // The file is looked up through the root again instead of through m_open, so the test does not
    // depend on undo bringing back the same object.
    CFileData* back = m_root->GetChild(0, 1)->AsFile();
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetCaption(), "Open");
    EXPECT_EQ(back->GetFullPath(), path);
    ASSERT_EQ(back->GetChildCount(1), 1);
    EXPECT_EQ(back->GetChild(0, 1)->GetCaption(), "Plans");
}

TEST_F(FileIntoNoteTest, YesWithoutANoteMadeKeepsTheFile)
{
    // Notes cannot be made: the summary stays empty, so nothing takes the file's place.
    RegisterElementCreator(ET_NOTE, nullptr);
    // The user said Yes, yet the result is 0, as for Cancel: the conversion gave no note, and
    // file, child and undo list stay as they were.
    EXPECT_EQ(m_open->ConvertInto(ET_NOTE, 0), 0);
    ASSERT_EQ(shown.size(), 1u);
    ASSERT_EQ(m_root->GetChildCount(1), 2);
    EXPECT_EQ(m_root->GetChild(0, 1), m_open);
    EXPECT_EQ(m_open->GetChildCount(1), 1);
    EXPECT_EQ(GetUndoRecordCount(), 0);
}

} // namespace
