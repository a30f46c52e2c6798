// The files of a received message become Attachment items holding them, captioned with the file
// name and keeping the part's content identifier; saving them all writes each into a folder
// under its own name and overwrites nothing unasked.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

#include "attachments/Attachment.h"
#include "attachments/AttachmentData.h"
#include "attachments/ReceivedAttachmentItems.h"
#include "elements/ElementsHost.h"
#include "email/ReceivedMessage.h"
#include "foundation/Messages.h"
#include "foundation/Threads.h"
#include "support/TestMessageHost.h"
#include "topics/CollData.h"

namespace {

// Gives each test a thread context and the installed hook that turns a received file into an item.
// The context goes in first and comes out last, so that registration and removal both run with it
// in place.
class ReceivedAttachmentItemsTest : public testing::Test
{
protected:
    void SetUp() override
    {
        SetThreadContext(&m_context);
        RegisterAttachmentItems();
        InstallReceivedAttachmentItems();
    }
    void TearDown() override
    {
        // The hooks hang on hosts that outlive the test object, so they are taken out here to keep
        // one test's installation from reaching the next.
        ReceivedMessageHost().items.Uninstall();
        ElementsHost().selectorFiles.Uninstall();
        SetThreadContext(nullptr);
    }

private:
    CGlobalData m_context;
};

TEST_F(ReceivedAttachmentItemsTest, AFileOfAMessageBecomesAnAttachmentItem)
{
    CReceivedAttachment file;
    file.fileName = "Plan.pdf";
    // The length is given because the bytes contain a zero: 8 characters, the zero and 7 more make
    // 16. Built from the literal alone, the string would end after "%PDF-1.4", and the test could
    // not show that binary content survives.
    file.bytes = std::string("%PDF-1.4\0figures", 16);
    file.contentId = "<part1@example.org>";
    // The hook returns a plain pointer that the caller has to own, hence the unique_ptr here.
    std::unique_ptr<CElementData> item(ReceivedMessageHost().items.Get().NewAttachmentItem(file));
    ASSERT_NE(item, nullptr);
    CAttachmentData* attachment = item->AsAttachment();
    ASSERT_NE(attachment, nullptr);
    EXPECT_EQ(attachment->GetCaption(), "Plan.pdf");
    EXPECT_EQ(attachment->GetContentId(), "<part1@example.org>");
    ASSERT_NE(attachment->GetAttachment(), nullptr);
    ASSERT_NE(attachment->GetAttachment()->GetBytes(), nullptr);
    EXPECT_EQ(*attachment->GetAttachment()->GetBytes(), file.bytes);
    // The identifier is kept in two places, on the item and on the attachment inside it, and both
    // must agree with the message part.
    EXPECT_EQ(attachment->GetAttachment()->GetContentId(), "<part1@example.org>");
    EXPECT_EQ(attachment->GetAttachmentDisplayName(), "Plan.pdf");
}

// A file that can't be opened gives "<missing>" and not an empty string, so tests can tell an
// absent file from an empty one.
std::string ReadFileBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return "<missing>";
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// Adds a temporary folder, a topic that collects the items, and a scripted message box. A test
// fills answers in the order in which the questions will come, runs the command, then compares
// questions and the files on disk.
class SaveAllAttachmentItemsTest : public ReceivedAttachmentItemsTest
{
protected:
    void SetUp() override
    {
        ReceivedAttachmentItemsTest::SetUp();
        // mkdtemp writes the chosen name over the X characters, so this must be a modifiable array
        // and not a pointer to a literal.
        char pattern[] = "/tmp/kv-saveall-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder = pattern;
        // Each message shown is recorded and takes the next scripted answer. When none is left the
        // reply is Cancel, so a question the test didn't expect ends the command.
        messages.showMessage = [this](const std::string& text, unsigned) {
            questions.push_back(text);
            if (answers.empty())
                return Msg::IdCancel;
            const int answer = answers.front();
            answers.erase(answers.begin());
            return answer;
        };
    }
    void TearDown() override
    {
        std::filesystem::remove_all(folder);
        ReceivedAttachmentItemsTest::TearDown();
    }
    // The item goes through the same hook as a received file. A fatal assertion in here leaves
    // this helper but not the calling test.
    void Attach(const std::string& name, const std::string& bytes)
    {
        CReceivedAttachment file;
        file.fileName = name;
        file.bytes = bytes;
        CElementData* item = ReceivedMessageHost().items.Get().NewAttachmentItem(file);
        ASSERT_NE(item, nullptr);
        ASSERT_GE(mail.AppendChild(item), 0);
    }
    std::string Target(const std::string& name) const { return (folder / name).string(); }
    // Must match the wording of the prompt exactly, including the full path, because whole strings
    // are compared.
    std::string AlreadyThere(const std::string& name) const
    {
        return "The " + Target(name) + " file already exists.\nDo you want to overwrite it?";
    }

    CCollectionData mail;
    std::filesystem::path folder;
    CTestMessageHost messages;
    std::vector<std::string> questions;
    std::vector<int> answers;
};

TEST_F(SaveAllAttachmentItemsTest, EveryAttachmentItemIsWrittenUnderItsOwnName)
{
    Attach("Plan.pdf", std::string("%PDF\0one", 8));
    auto* note = new CCollectionData; // not an attachment: left alone
    note->SetCaption("Notes");
    ASSERT_GE(mail.AppendChild(note), 0);
    Attach("../../escape.txt", "two"); // a name from the mail never leaves the folder
    Attach("C:\\Windows\\win.ini", "three");

    EXPECT_TRUE(SaveAllAttachmentItems(mail, folder.string())); // no "/" at the end: one is added
    EXPECT_EQ(ReadFileBytes(folder / "Plan.pdf"), std::string("%PDF\0one", 8));
    EXPECT_EQ(ReadFileBytes(folder / "escape.txt"), "two");
    EXPECT_EQ(ReadFileBytes(folder / "win.ini"), "three");
    // The name pointed upwards with "../", so the folder above is checked as well.
    EXPECT_EQ(ReadFileBytes(folder.parent_path() / "escape.txt"), "<missing>");
    // gtest evaluates the streamed part when the check fails, so front() isn't called on an empty
    // list.
    EXPECT_TRUE(questions.empty()) << questions.front();
    // Three files for four children: the note produced none.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), {}), 3);
}

TEST_F(SaveAllAttachmentItemsTest, AFileThatIsThereIsOverwrittenOnlyByYes)
{
    Attach("a.txt", "new a");
    Attach("b.txt", "new b");
    Attach("c.txt", "new c");
    std::ofstream(folder / "a.txt") << "old a";
    std::ofstream(folder / "b.txt") << "old b";
    // A link that leads nowhere is something there too: writing would create its target.
    std::filesystem::create_symlink(folder / "elsewhere.txt", folder / "c.txt");

    // One answer per existing file, in the order of the items. A No skips that file and goes on,
    // and the command still returns true.
    answers = {Msg::IdNo, Msg::IdYes, Msg::IdNo};
    EXPECT_TRUE(SaveAllAttachmentItems(mail, folder.string() + "/"));
    EXPECT_EQ(questions, (std::vector<std::string>{AlreadyThere("a.txt"), AlreadyThere("b.txt"), AlreadyThere("c.txt")}));
    EXPECT_EQ(ReadFileBytes(folder / "a.txt"), "old a");
    EXPECT_EQ(ReadFileBytes(folder / "b.txt"), "new b");
    // Had the No for c.txt been ignored, writing through the link would have created this file.
    EXPECT_EQ(ReadFileBytes(folder / "elsewhere.txt"), "<missing>");

    // Cancel ends the command: what follows is not written.
    std::filesystem::remove(folder / "c.txt");
    // With b.txt and c.txt gone, both would be written without a question if the command went on.
    // Their absence afterwards shows that Cancel on a.txt stopped everything behind it.
    std::filesystem::remove(folder / "b.txt");
    questions.clear();
    answers = {Msg::IdCancel};
    EXPECT_FALSE(SaveAllAttachmentItems(mail, folder.string()));
    EXPECT_EQ(questions, std::vector<std::string>{AlreadyThere("a.txt")});
    EXPECT_EQ(ReadFileBytes(folder / "a.txt"), "old a");
    EXPECT_EQ(ReadFileBytes(folder / "b.txt"), "<missing>");
    EXPECT_EQ(ReadFileBytes(folder / "c.txt"), "<missing>");
}

TEST_F(SaveAllAttachmentItemsTest, AFailedWriteIsToldAndTheRestAreStillWritten)
{
    Attach("first.txt", "1");
    Attach("second.txt", "2");
    std::filesystem::create_directory(folder / "first.txt"); // a folder where the file would go
    // Yes answers the overwrite question; the folder in the way then makes the write fail, and Ok
    // answers the message about it. Without the second entry the script would reply Cancel.
    answers = {Msg::IdYes, Msg::IdOk};
    // A file that could not be saved doesn't make the result false, so callers can't take true to
    // mean that every file was written.
    EXPECT_TRUE(SaveAllAttachmentItems(mail, folder.string()));
    ASSERT_EQ(questions.size(), 2u);
    EXPECT_EQ(questions[0], AlreadyThere("first.txt"));
    EXPECT_EQ(questions[1], kAttachmentNotSavedMessage);
    EXPECT_EQ(ReadFileBytes(folder / "second.txt"), "2");
}

} // namespace
