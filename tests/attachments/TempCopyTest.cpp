// Temporary copies of opened file attachments: private, never through a planted link, given
// back to the attachment when another program changed them; opening and saving to a file.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "attachments/Attachment.h"
#include "attachments/TempFiles.h"
#include "app/AppHost.h"
#include "document/DocData.h"
#include "email/EMailData.h"
#include "email/EMailInstall.h"
#include "email/HeaderVisibility.h"
#include "forms/FieldData.h"
#include "topics/ElementFactory.h"
#include "topics/TopicsHost.h"
#include "foundation/TempFiles.h"
#include "platform/TempFolder.h"
#include "support/TestMessageHost.h"

namespace {

namespace fs = std::filesystem;

// A file that does not exist, or cannot be opened, reads as an empty string, the same as an empty
// file. Callers that must tell the two apart check the file's existence or a return value as well.
std::string Read(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The opener runs on its own; its record is complete once it ends with a line.
bool WaitFor(const fs::path& record)
{
    // At most 250 rounds of 20 ms, so about five seconds before the wait gives up. A record that
    // is not there yet reads as empty and simply costs another round.
    for (int i = 0; i < 250; ++i) {
        const std::string text = Read(record);
        if (!text.empty() && text.back() == '\n')
            return true;
        usleep(20000);
    }
    return false;
}

// Gives each test its own folder tree and points the private temp folder into it, so copies,
// planted links and saved files all stay under m_root. Make builds an attachment in memory without
// any file behind it; FakeOpener replaces the desktop's opener by a script that leaves a trace to
// wait for.
class TempCopyTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The process id keeps test processes running side by side apart. Within one process the
        // name repeats for each test, so leftovers are removed before the folder is made again.
        m_root = fs::path(testing::TempDir()) / ("tempcopy_" + std::to_string(getpid()));
        fs::remove_all(m_root);
        fs::create_directories(m_root);
        m_private = m_root / "private";
        // Only the path is set up here, the folder is not created by the fixture. NamesOfCopies
        // relies on that: it expects its copies in this folder without having made it.
        SetPrivateTempFolder(m_private.string());
        m_path = getenv("PATH") ? getenv("PATH") : "";
    }
    void TearDown() override
    {
        // FakeOpener changes PATH for the whole process, so it is put back even for tests that
        // left it alone.
        setenv("PATH", m_path.c_str(), 1);
        SetPrivateTempFolder("");
        fs::remove_all(m_root);
    }
    std::unique_ptr<CFileAttachment> Make(const std::string& name, const std::string& bytes)
    {
        auto attachment = std::make_unique<CFileAttachment>();
        attachment->SetFileName(name);
        attachment->SetBytes(bytes);
        return attachment;
    }
    // An "xdg-open" first on PATH that writes its argument into opened.txt.
    fs::path FakeOpener()
    {
        // The script appends, so every open adds one line; a test that opens more than once
        // removes the record in between. The stream is a temporary and closes at the end of its
        // statement, which means the script is complete before it is made executable and put on
        // PATH.
        const fs::path bin = m_root / "bin";
        fs::create_directories(bin);
        std::ofstream(bin / "xdg-open") << "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" << (m_root / "opened.txt").string()
                                        << "'\n";
        fs::permissions(bin / "xdg-open", fs::perms::owner_all);
        // The old PATH stays behind the new folder because the script still needs the system's own
        // programs, and the first match wins, so this xdg-open hides a real one.
        setenv("PATH", (bin.string() + ":" + m_path).c_str(), 1);
        return m_root / "opened.txt";
    }

    fs::path m_root, m_private;
    std::string m_path;
};

TEST_F(TempCopyTest, CopiesArePrivateAndNeverFollowAPlantedLink)
{
    const fs::path victim = m_root / "victim.txt";
    std::ofstream(victim) << "keep me";
    // The folder has to exist before the attachment asks for it, as the link is planted under
    // exactly the name the copy would like to have.
    fs::create_directories(m_private);
    fs::create_symlink(victim, m_private / "Report.txt");

    auto attachment = Make("Report.txt", "report bytes");
    ASSERT_TRUE(attachment->MakeTempCopy());
    const std::string copy = attachment->GetTempCopyPath();
    EXPECT_EQ(fs::path(copy).parent_path(), m_private);
    EXPECT_NE(fs::path(copy).filename(), "Report.txt") << "the link's name is taken";
    // Had the copy been written through the link, the victim would now hold "report bytes".
    EXPECT_EQ(Read(victim), "keep me");
    struct stat st {};
    // lstat looks at the name itself where stat would follow a link, so a regular file here shows
    // that the copy is no link.
    ASSERT_EQ(lstat(copy.c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    // The mask keeps the nine permission bits: read and write for the owner, nothing for group and
    // others.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(Read(copy), "report bytes");

    // Asked again, the same copy; once it is deleted outside, a new one.
    ASSERT_TRUE(attachment->MakeTempCopy());
    EXPECT_EQ(attachment->GetTempCopyPath(), copy);
    fs::remove(copy);
    ASSERT_TRUE(attachment->MakeTempCopy());
    EXPECT_TRUE(fs::exists(attachment->GetTempCopyPath()));

    // The copy goes with the attachment.
    const std::string last = attachment->GetTempCopyPath();
    // The path is taken before the reset, since the attachment that knows it is gone afterwards.
    attachment.reset();
    EXPECT_FALSE(fs::exists(last));
}

TEST_F(TempCopyTest, NamesOfCopies)
{
    // Separators and characters such as ":" and "?" are dropped, not replaced: "a/b:c.txt" becomes
    // "abc.txt", so the slash cannot lead into another folder. A leading dot goes too, which keeps
    // the copy from being hidden, and a name of which nothing is left, like "..", becomes
    // "attachment".
    struct Case { const char* name; const char* copy; };
    const Case cases[] = {{"a/b:c.txt", "abc.txt"}, {"what?.doc", "what.doc"}, {"..", "attachment"},
                          {".profile", "profile"}, {"tab\there.txt", "tabhere.txt"}};
    for (const Case& c : cases) {
        int error = 0;
        const std::string path = WriteTemporaryCopy(c.name, "x", error);
        ASSERT_FALSE(path.empty()) << c.name;
        EXPECT_EQ(fs::path(path).filename(), c.copy) << c.name;
        EXPECT_EQ(fs::path(path).parent_path(), m_private);
        // Leaves the folder empty again, so each case finds its wanted name free.
        fs::remove(path);
    }
}

TEST_F(TempCopyTest, ACopyEditedByAnotherProgramComesBack)
{
    auto attachment = Make("Report.txt", "first");
    ASSERT_TRUE(attachment->MakeTempCopy());
    const std::string copy = attachment->GetTempCopyPath();
    EXPECT_FALSE(attachment->HasChangedTempCopy());
    GetTempList().CheckAll();
    EXPECT_EQ(*attachment->GetBytes(), "first") << "an unchanged copy leaves the bytes";

    // Another program writes the copy within the same second.
    std::ofstream(copy, std::ios::binary | std::ios::trunc) << "edited elsewhere";
    // The edit turns 5 bytes into 16, so the copy differs in size even when its time, read in
    // whole seconds, does not.
    EXPECT_TRUE(attachment->HasChangedTempCopy());
    GetTempList().CheckAll(); // the housekeeping timer's minute
    ASSERT_NE(attachment->GetBytes(), nullptr);
    EXPECT_EQ(*attachment->GetBytes(), "edited elsewhere");
    // Taking the bytes back also makes the edited copy the new state to compare with; otherwise
    // the next check would take the same edit again.
    EXPECT_FALSE(attachment->HasChangedTempCopy());
    EXPECT_TRUE(attachment->IsModified());
}

TEST_F(TempCopyTest, SavingToAFileTakesTheLatestBytesAndReportsFailures)
{
    auto attachment = Make("Report.txt", "first");
    ASSERT_TRUE(attachment->MakeTempCopy());
    // No CheckAll runs between this edit and the save, so SaveToFile has to look at the temporary
    // copy by itself instead of writing the bytes "first" it still holds.
    std::ofstream(attachment->GetTempCopyPath(), std::ios::trunc) << "not yet written back";
    const fs::path target = m_root / "saved.txt";
    EXPECT_TRUE(attachment->SaveToFile(target.string()));
    EXPECT_EQ(Read(target), "not yet written back");

    EXPECT_FALSE(attachment->SaveToFile((m_root / "no-such-folder" / "x.txt").string()));
    fs::create_directories(m_root / "a-folder");
    // The target's parent exists this time, but the target is itself a folder and cannot be opened
    // for writing.
    EXPECT_FALSE(attachment->SaveToFile((m_root / "a-folder").string()));

    CFileAttachment empty;
    empty.SetFileName("empty.txt");
    // An attachment that was never given bytes still saves, as a file of length zero. The return
    // value matters here, because Read would give "" for a missing file as well.
    EXPECT_TRUE(empty.SaveToFile((m_root / "empty.txt").string()));
    EXPECT_EQ(Read(m_root / "empty.txt"), "");
}

TEST_F(TempCopyTest, AnAttachmentFromOutsideWarnsBeforeItOpens)
{
    const fs::path record = FakeOpener();
    CTestMessageHost messages;
    std::vector<std::string> asked;
    // The handler holds this variable by reference, so changing it later changes the reply without
    // installing another handler.
    int answer = Msg::IdCancel;
    messages.askWithButtons = [&](const std::string& text, const std::vector<CMessageButton>&) {
        asked.push_back(text);
        return answer;
    };
    // The lengths are passed because the literals contain zero bytes, at which a plain C string
    // would end. The literal is split after \x7f since the E that follows is a hex digit and would
    // be read into the escape.
    std::string elf("\x7f" "ELF\x02\x01\x01\x00", 8);
    elf.append(8, '\0');
    elf += std::string("\x02\x00\x3e\x00\x01\x00\x00\x00", 8);
    elf.append(48, '\0');

    struct Case { const char* name; std::string bytes; bool outside; bool warned; };
    // The first and last rows share name and bytes and differ only in where the file came from;
    // the two "letter.txt" rows differ only in their bytes. Each pair shows one condition deciding
    // alone.
    const Case cases[] = {
        {"Invoice.exe", "MZ", true, true},
        {"install.sh", "echo hi\n", true, true},
        {"letter.txt", elf, true, true},   // program bytes under a harmless name
        {"letter.txt", "Dear Sir", true, false},
        {"Invoice.exe", "MZ", false, false}, // the user's own note
    };
    for (const Case& c : cases) {
        asked.clear();
        // A record left by an earlier case would satisfy WaitFor at once, or look like an opening
        // that was declined.
        fs::remove(record);
        auto attachment = Make(c.name, c.bytes);
        attachment->SetFromOutside(c.outside);
        attachment->Open();
        EXPECT_EQ(asked.size(), c.warned ? 1u : 0u) << c.name;
        if (c.warned) {
            EXPECT_NE(asked[0].find("Attached file may contain a virus."), std::string::npos);
            EXPECT_FALSE(fs::exists(record)) << c.name << ": declined, nothing is opened";
        } else {
            EXPECT_TRUE(WaitFor(record)) << c.name << " opens without a question";
        }
    }
    // Going on opens the private copy.
    answer = Msg::IdOk;
    fs::remove(record);
    auto attachment = Make("Invoice.exe", "MZ");
    attachment->SetFromOutside(true);
    attachment->Open();
    ASSERT_TRUE(WaitFor(record));
    // The script writes its argument and a newline, so the record must be the copy's path and
    // nothing else, from a single call.
    EXPECT_EQ(Read(record), attachment->GetTempCopyPath() + "\n");
    struct stat st {};
    ASSERT_EQ(lstat(attachment->GetTempCopyPath().c_str(), &st), 0);
    // 0111 picks the execute bits of owner, group and others.
    EXPECT_EQ(st.st_mode & 0111, 0u) << "never executable";
}

TEST_F(TempCopyTest, AFileInAReceivedMessageWarnsAfterItWasSavedAndReadBack)
{
    const fs::path record = FakeOpener();
    CTestMessageHost messages;
    int asked = 0;
    messages.askWithButtons = [&](const std::string&, const std::vector<CMessageButton>&) {
        ++asked;
        return Msg::IdCancel;
    };
    // A file read from a data file is not from outside by itself: the message around it decides.
    RegisterForms();
    InstallEMail();
    struct Case { bool inMail; bool received; bool warned; };
    // The same program file is added each time, and SetFromOutside is not called on it. Only the
    // received mail asks; a mail that was not received and a loose note open it directly.
    const Case cases[] = {{true, true, true}, {true, false, false}, {false, false, false}};
    for (const Case& c : cases) {
        asked = 0;
        fs::remove(record);
        std::unique_ptr<CElementData> mail(CreateElementOfType(ET_EMAIL));
        ASSERT_NE(mail, nullptr);
        auto* email = static_cast<CEMailData*>(mail.get());
        email->CreateStandardFields(c.received);
        email->SetFlag(CEMailData::EF_RECEIVED, c.received);
        // The message is itself a note inside the mail, which is why an attachment list can be
        // built on it just as on the loose note below. The mail owns it, so it is valid only while
        // the mail lives.
        auto* message = dynamic_cast<CDocData*>(GetMessageField(email));
        ASSERT_NE(message, nullptr);
        CDocData note;
        // Declared after the mail and the note, so the list is destroyed before whichever of them
        // it refers to.
        CAttachmentList list(c.inMail ? message : &note);
        const int id = list.AddAttachment(Make("Invoice.exe", "MZ"));
        CFileAttachment* attachment = list.FindFile(id);
        ASSERT_NE(attachment, nullptr);
        attachment->Open();
        EXPECT_EQ(asked, c.warned ? 1 : 0) << c.inMail << c.received;
        if (c.warned) {
            EXPECT_FALSE(fs::exists(record)) << "declined, nothing is opened";
        } else {
            EXPECT_TRUE(WaitFor(record)) << "opens without a question";
        }
    }
    // Empties both host slots, so a later test in the same process does not find them filled.
    TopicsHost().emailHeaders.Uninstall();
    AppHost().emailItemSettings.Uninstall();
}

} // namespace
