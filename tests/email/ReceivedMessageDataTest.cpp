// The program's embedded data part of a received message: its data file read into items of the
// e-mail, made inert (executable events cleared, links and data-file items turned into notes
// naming their path), with one log line; a part that does not load stays a file.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "EMailFixture.h"
#include "calendar/CalData.h"
#include "calendar/CalDataTask.h"
#include "calendar/Exec.h"
#include "datafiles/FileData.h"
#include "datafiles/ItemArchiver.h"
#include "document/DocAttachmentDouble.h"
#include "email/EmbeddedData.h"
#include "email/ReceivedFiling.h"
#include "email/ReceivedMessage.h"
#include "mail_protocols/InternetMessage.h"
#include "mail_protocols/MailAccount.h"
#include "mail_protocols/MailReceive.h"
#include "mail_protocols/MimeCodecs.h"
#include "platform/TempFolder.h"
#include "platform/UiBridge.h"
#include "support/ScratchDataFolder.h"

namespace {

namespace fs = std::filesystem;

// Wraps freshly written data files in raw MIME messages, feeds them to FillEMailFromMessage and
// checks what the e-mail then holds. The fixture replaces the global attachment host, so a part
// kept as a file can be read back by name, and points the private temp folder into its scratch
// folder, so leftovers can be seen. Most checks work in pairs: a part that loads leaves child
// items and an empty file list, a refused one leaves a file and no item. The calendar test instead
// files its message from a second thread while the test thread runs the user-interface loop.
class CDataFilesList : public CNamedFilesList
{
public:
    // The copy keeps this exact type, so the cast in FileNames also works on a cloned list.
    IDocAttachmentList* Clone() const override { return new CDataFilesList(*this); }
    int AddVirtualFile(const std::string& name, const std::string& bytes, bool) override { return AddNamed(name, bytes); }
};

class CDataFilesHost : public IDocAttachmentHost
{
public:
    // Each call gives a new list and the host keeps no pointer to it. FileNames casts to this
    // type; with another list type it would return an empty string, and the checks for "no files"
    // would pass without testing anything.
    IDocAttachmentList* NewAttachmentList(CDocData*) override { return new CDataFilesList; }
};

// The marker becomes the last header of the second part, directly before the blank line that ends
// the headers, so it must come without a line break of its own. Base64 carries NUL and high bytes
// through the text message unchanged.
std::string MessageWithDataPart(const std::string& bytes, const std::string& marker = "X-Korvane-Data: 9.00.42")
{
    return "From: Ann Lee <ann@example.org>\r\nSubject: data\r\nContent-Type: multipart/mixed; boundary=\"b\"\r\n\r\n"
           "--b\r\nContent-Type: text/plain\r\n\r\nBody\r\n--b\r\nContent-Type: application/octet-stream;\r\n"
           " name=\"Korvane Data.KVB\"\r\nContent-Transfer-Encoding: base64\r\nContent-Disposition: attachment;\r\n"
           " filename=\"Korvane Data.KVB\"\r\n" +
           marker + "\r\n\r\n" + EncodeBase64(bytes, 76) + "\r\n--b--\r\n";
}

class ReceivedMessageDataTest : public EMailTest
{
protected:
    void SetUp() override
    {
        EMailTest::SetUp();
        RegisterDataFileKinds();
        RegisterCalendars();
        // Install hands back the host it replaces. The new one is a member of the fixture, so
        // TearDown has to restore the old pointer before the fixture is destroyed.
        m_previousFiles = DocumentHost().attachments.Install(&m_files);
        m_temp = m_folder + "private/";
        SetPrivateTempFolder(m_temp);
        // Had the folder not been accepted, m_temp would never be created and PrivateFolderIsEmpty
        // would hold for the wrong reason; the test stops here instead.
        ASSERT_EQ(GetPrivateTempFolder(), m_temp);
    }
    void TearDown() override
    {
        SetPrivateTempFolder({});
        DocumentHost().attachments.Install(m_previousFiles);
        EMailTest::TearDown();
    }

    // A data file whose top topic holds content, as the sending side writes one.
    std::string DataFileOf(CElementData* content)
    {
        const std::string path = m_folder + "sent.kvb";
        int32_t code = 0;
        std::unique_ptr<CFileData> file = WriteArchiveFile(content, "Data", path, code);
        EXPECT_GE(code, 0);
        file->Close(false);
        std::string bytes = CScratchDataFolder::ReadFile(path);
        // CompressedDataFileOf uses the same path, so each helper removes its file and the next
        // call starts with none there.
        fs::remove(path);
        return bytes;
    }

    // The same with a compressed body.
    std::string CompressedDataFileOf(CElementData* content)
    {
        const std::string path = m_folder + "sent.kvb";
        {
            // The inner block destroys the file object before its bytes are read back and the path
            // is removed.
            CFileData file;
            file.SetCaption("Data");
            EXPECT_GE(file.CreateNew(true, path), 0);
            // The flag must be set before Save, which writes the body. The test that uses this
            // helper checks the flag in the saved bytes, so a file written without compression
            // would not pass unnoticed.
            file.SetFileFlag(FDF_COMPRESSED, true);
            EXPECT_GE(file.AppendChild(content), 0);
            file.SetChanged(true, false);
            EXPECT_GE(file.Save(true), 0);
            file.Close(false);
        }
        std::string bytes = CScratchDataFolder::ReadFile(path);
        fs::remove(path);
        return bytes;
    }

    // The e-mail belongs to the tree, not to the caller; a test that receives several takes each
    // out with root->RemoveChild, so that Child finds the items of the current one.
    CEMailData* Receive(const std::string& text)
    {
        CEMailData* mail = AddEMail(true);
        mail->SetFlag(CEMailData::EF_RECEIVED, true);
        EXPECT_TRUE(FillEMailFromMessage(*mail, CInternetMessage(text), {}));
        return mail;
    }
    static std::string FileNames(CEMailData* mail)
    {
        // File numbers start at 1 and the loop ends at the first number without a file. Each name
        // gets a closing semicolon, so one file gives "Korvane Data.KVB;" and a null list gives
        // "".
        auto* list = dynamic_cast<CDataFilesList*>(Child(mail, "Message")->AsDocument()->GetAttachments());
        std::string names;
        std::string name;
        for (int number = 1; list && list->GetFileName(number, name); ++number) names += name + ";";
        return names;
    }
    // Reads the log from its start, so lines of earlier cases can still be in it. The expected
    // lines differ in their counts, so one case cannot pass on the line of another.
    static std::string LogText() { return CScratchDataFolder::ReadFile(GetLogFilePath()); }
    // A folder that was never made counts as empty. The existence test comes first because
    // fs::is_empty throws for a missing path.
    bool PrivateFolderIsEmpty() const { return !fs::exists(m_temp) || fs::is_empty(m_temp); }

    std::string m_temp;

private:
    CDataFilesHost m_files;
    IDocAttachmentHost* m_previousFiles = nullptr;
};

CElementData* Note(const std::string& caption, const std::string& text)
{
    CElementData* note = CreateElementOfType(ET_NOTE);
    note->SetCaption(caption);
    note->AsDocument()->SetText(text, true);
    return note;
}

// A null item or one of another type gives "<no note>", so a comparison fails with a readable
// value instead of a crash. One closing 0x17 byte is dropped: "step one\x17" compares as "step
// one".
std::string NoteText(CElementData* item)
{
    if (!item || item->GetTypeCode() != ET_NOTE) return "<no note>";
    std::string text = item->AsDocument()->GetTextRef();
    if (!text.empty() && text.back() == '\x17') text.pop_back();
    return text;
}

int ExecCount(CCalendarData* calendar)
{
    int count = 0;
    for (const CTask* task : calendar->GetTaskList().Tasks()) count += task->GetExec() ? 1 : 0;
    return count;
}

TEST_F(ReceivedMessageDataTest, DataPartsArriveAsInertItemsWithOneLogLine)
{
    struct Case {
        const char* name;
        std::function<CElementData*()> content;
        const char* logLine;
        // Returns void because ASSERT macros need that. A failed ASSERT leaves only this function,
        // and the checks after the call in the loop still run.
        std::function<void(CEMailData*)> check;
    };
    const std::vector<Case> cases = {
        {"a note", [] { return Note("Plan", "step one"); },
         "Embedded data: 1 items; 0 executable events cleared, 0 file and folder links and 0 data-file items made text",
         [](CEMailData* mail) { EXPECT_EQ(NoteText(Child(mail, "Plan")), "step one"); }},
        {"a topic with a file link",
         [] {
             // The topic holds two children, yet the log line expects 1 item: the count is of
             // top-level items, while the link count reaches inside them.
             CCollectionData* topic = NewTopic("Links");
             topic->AppendChild(Note("Readme", "see the report"));
             topic->AppendChild(NewLink("report", "/home/ann/report.pdf"));
             return topic;
         },
         "Embedded data: 1 items; 0 executable events cleared, 1 file and folder links and 0 data-file items made text",
         [](CEMailData* mail) {
             CElementData* topic = Child(mail, "Links");
             ASSERT_NE(topic, nullptr);
             ASSERT_EQ(topic->AsCollection()->GetChildCount(), 2);
             EXPECT_EQ(NoteText(topic->AsCollection()->GetChildAt(0)), "see the report");
             // The note that replaces the link keeps its place as second child and its caption;
             // only the path remains, as text.
             CElementData* link = topic->AsCollection()->GetChildAt(1);
             EXPECT_EQ(link->GetCaption(), "report");
             EXPECT_EQ(NoteText(link), "/home/ann/report.pdf");
         }},
        {"a calendar task with an executable event",
         [] {
             auto* calendar = new CCalendarData;
             calendar->SetCaption("Dates");
             auto* task = new CTask(CTime(2027, 1, 5, 9, 0, 0), CTime(2027, 1, 5, 10, 0, 0));
             task->SetText("meeting");
             auto exec = std::make_unique<CExec>();
             exec->m_runOnAlarm = true;
             exec->m_program = "/bin/sh";
             exec->m_parameters = "-c id";
             task->SetExec(std::move(exec));
             calendar->AddTask(task, false);
             // Shows that the event exists before the calendar is sent. With the log's "1
             // executable events cleared" it proves that the receiving side removed it, not that
             // it was never there.
             EXPECT_EQ(ExecCount(calendar), 1);
             return calendar;
         },
         "Embedded data: 1 items; 1 executable events cleared, 0 file and folder links and 0 data-file items made text",
         [](CEMailData* mail) {
             CElementData* item = Child(mail, "Dates");
             ASSERT_NE(item, nullptr);
             ASSERT_NE(item->AsCalendar(), nullptr);
             // The task itself survives; only its executable event goes.
             EXPECT_EQ(item->AsCalendar()->GetTaskList().GetCount(), 1u);
             EXPECT_EQ(ExecCount(item->AsCalendar()), 0);
         }},
        {"a data-file item",
         [] {
             CCollectionData* topic = NewTopic("Files");
             auto* other = new CFileData;
             other->SetCaption("Other");
             // The path is only a string to compare later; the test neither creates nor opens a
             // file there.
             other->SetPath("/srv/shared/other.kvb");
             topic->AppendChild(other);
             return topic;
         },
         "Embedded data: 1 items; 0 executable events cleared, 0 file and folder links and 1 data-file items made text",
         [](CEMailData* mail) {
             CElementData* topic = Child(mail, "Files");
             ASSERT_NE(topic, nullptr);
             ASSERT_EQ(topic->AsCollection()->GetChildCount(), 1);
             CElementData* item = topic->AsCollection()->GetChildAt(0);
             EXPECT_EQ(item->GetCaption(), "Other");
             EXPECT_EQ(NoteText(item), "/srv/shared/other.kvb");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The content is built here, not in the table, so each case makes its elements just before
        // they are written.
        CEMailData* mail = Receive(MessageWithDataPart(DataFileOf(c.content())));
        c.check(mail);
        // A part that became items must not be listed as a file as well.
        EXPECT_EQ(FileNames(mail), "");
        EXPECT_EQ(TextOf(Child(mail, "Message")), "\rBody");
        EXPECT_NE(LogText().find(c.logLine), std::string::npos) << LogText();
        EXPECT_TRUE(PrivateFolderIsEmpty());
        root->RemoveChild(mail, true);
    }
}

// Bytes that are no whole data file, or too many, give no items: the part stays a file.
TEST_F(ReceivedMessageDataTest, ADamagedOrTooLargeDataPartStaysAFile)
{
    const std::string whole = DataFileOf(Note("Plan", std::string(4000, 'a')));
    // The damaged header is 10 characters plus 8 bytes of 0xff, replacing exactly the first 18
    // bytes, so the size and the rest stay as they were. The last case starts with a whole data
    // file and exceeds the limit by that file's size, so its length is what must get it refused.
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"cut short", whole.substr(0, whole.size() / 2)},
        {"a damaged header", "KVW KVB.00" + std::string(8, '\xff') + whole.substr(18)},
        {"no data file", "plain bytes"},
        {"over 64 MB", whole + std::string(CReceivedMessage::kMaxEmbeddedData, '\0')},
    };
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        CEMailData* mail = Receive(MessageWithDataPart(bytes));
        EXPECT_EQ(Child(mail, "Plan"), nullptr);
        EXPECT_EQ(FileNames(mail), "Korvane Data.KVB;");
        // The temp folder has to be empty after a refusal too, not just after a successful load.
        EXPECT_TRUE(PrivateFolderIsEmpty());
        root->RemoveChild(mail, true);
    }
}

// A compressed body is measured by inflating it before it is loaded: a small part that would
// inflate to a large tree is refused.
TEST_F(ReceivedMessageDataTest, ACompressedBodyIsMeasuredBeforeItLoads)
{
    // 2 << 20 is 2,097,152 equal characters, which compress to far less than the tenth checked
    // below. The limits of 4 << 20 and 1 << 20 then lie on either side of the inflated size.
    const std::string text(2 << 20, 'a');
    const std::string compressed = CompressedDataFileOf(Note("Plan", text));
    // Guards the index 14 in the next check.
    ASSERT_GT(compressed.size(), 20u);
    ASSERT_NE(compressed[14] & 0x10, 0);  // the compressed bit of the flags byte
    EXPECT_LT(compressed.size(), text.size() / 10);
    EXPECT_TRUE(DataFileInflatesWithin(compressed, 4 << 20));
    EXPECT_FALSE(DataFileInflatesWithin(compressed, 1 << 20));
    // The text alone is twice the limit, but a body that is not compressed passes this check
    // whatever its size.
    EXPECT_TRUE(DataFileInflatesWithin(DataFileOf(Note("Plan", text)), 1 << 20));  // not compressed

    CEMailData* mail = Receive(MessageWithDataPart(compressed));
    ASSERT_NE(Child(mail, "Plan"), nullptr);
    EXPECT_EQ(NoteText(Child(mail, "Plan")).size(), text.size());
}

// The receive thread reads the data part into a calendar; the calendar joins the open calendars
// only when the user-interface thread has put the message into the InBox.
TEST_F(ReceivedMessageDataTest, AReceivedCalendarJoinsTheOpenCalendarsWhenItsMessageIsFiled)
{
    auto* calendar = new CCalendarData;
    calendar->SetCaption("Dates");
    calendar->AddTask(new CTask(CTime(2027, 1, 5, 9, 0, 0), CTime(2027, 1, 5, 10, 0, 0)), false);
    const std::string text = MessageWithDataPart(DataFileOf(calendar));
    CCollectionData* inBox = NewTopic("InBox");
    ASSERT_GE(root->AppendChild(inBox), 0);
    CCollectionData::g_pInBox = inBox;
    // Taken after the sent calendar has gone into its data file, so the difference measured later
    // comes from the received one alone.
    const size_t before = GetOpenCalendars().size();

    CTestUiLoop loop;
    std::atomic<bool> done{false};
    CReceivedMailFiling filing;
    std::thread receiver([&] {
        // The thread gets a context of its own, and the pointer to it is cleared before this local
        // object is destroyed.
        CGlobalData context;
        SetThreadContext(&context);
        CMailAccount account;
        CInternetMessage message(text);
        filing = GetReceivedMailStore().FileReceivedMessage(account, "key-1", CTime(2027, 1, 1, 8, 0, 0), message);
        SetThreadContext(nullptr);
        // Set last, so the loop below keeps running until the filing result has been stored.
        done = true;
    });
    // The filing needs the user-interface thread to put the message into the InBox, so this thread
    // must run its loop here; joining at once would leave that work undone.
    const bool ended = loop.RunUntil([&] { return done.load(); }, 60000);
    // The join comes before any ASSERT: returning with a thread still joinable would end the
    // program. It also makes the thread's writes to filing visible here.
    receiver.join();
    ASSERT_TRUE(ended);
    EXPECT_TRUE(filing.received) << filing.failure;
    EXPECT_TRUE(filing.intoInBox);
    ASSERT_EQ(inBox->GetChildCount(), 1);
    CEMailData* mail = inBox->GetChildAt(0)->AsEMail();
    ASSERT_NE(mail, nullptr);
    CElementData* item = Child(mail, "Dates");
    ASSERT_NE(item, nullptr);
    ASSERT_NE(item->AsCalendar(), nullptr);
    EXPECT_TRUE(IsOpenCalendar(item->AsCalendar()));
    EXPECT_EQ(GetOpenCalendars().size(), before + 1);
    // Cleared before the topic is deleted, so the global pointer never refers to a destroyed
    // InBox.
    CCollectionData::g_pInBox = nullptr;
    root->RemoveChild(inBox, true);
    // Deleting the message with its topic also takes the calendar out of the open ones.
    EXPECT_EQ(GetOpenCalendars().size(), before);
}

}  // namespace
