// The conduit's Address Book and Datebook sessions (requests 12 then 13, 10 then 11) over the
// instance socket, and the old table images that data files may still hold.
#include "sync/PalmGateFixture.h"

#include <sys/stat.h>

#include <future>

#include "platform/TempFolder.h"
#include "platform/InstanceChannel.h"
#include "platform/UiBridge.h"
#include "support/ConduitDriver.h"
#include "sync/ABookOperator.h"
#include "sync/CalPPGate.h"
#include "sync/ConduitCommands.h"
#include "sync/PalmGate.h"
#include "topics/KorvaneArchive.h"

namespace {

namespace fs = std::filesystem;

// Plays the conduit against the running instance. A request leaves a worker thread through the
// socket, the channel posts it to the UI thread, and the dispatcher answers there through the
// reply object. The dispatcher is shared by the process, so it is reset before and after each
// test.
class PalmSessionTest : public PalmGateTest
{
protected:
    void SetUp() override
    {
        PalmGateTest::SetUp();
        TheConduitDispatcher().Reset();
        m_channelFolder = m_folder + "channel/";
        // The folder must be there before Listen is given it, and mkdir fails if it already
        // exists, so each test starts with a new one.
        ASSERT_EQ(mkdir(m_channelFolder.c_str(), 0700), 0);
        ASSERT_TRUE(m_channel.Listen(
            m_channelFolder, [](const CInstanceMessage&) {}, std::string(),
            [](const CInstanceMessage& message, CInstanceChannel::Reply reply) {
                // Message and reply are captured by copy: the references end with this handler,
                // while the posted work runs later, when the test thread turns its loop.
                PostToUiThread([message, reply] { TheConduitDispatcher().OnConduitRequest(message.data, reply); });
            }));
    }
    void TearDown() override
    {
        // The channel stops first, so that no further request can reach the dispatcher once it is
        // reset.
        m_channel.Stop();
        TheConduitDispatcher().Reset();
        PalmGateTest::TearDown();
    }
    // One request of the driver while this thread turns the loop; 0 when none came.
    std::uint32_t Send(std::uint32_t command, const std::string& text)
    {
        // The driver blocks until its answer comes, and the answer is made on this thread. Sent
        // from here directly, it would wait for a loop that nobody turns.
        auto answer = std::async(std::launch::async, [=, this] {
            CConduitDriver driver(m_channelFolder);
            return driver.Send(command, text, 30000);
        });
        // Polls the future with a zero wait, so the loop keeps running. If the limit passes first,
        // get() below still waits for the driver, which has the same limit of its own.
        m_loop.RunUntil([&] { return answer.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }, 30000);
        return answer.get();
    }
    // What the conduit does between the steps: the handheld's changes go into the desktop file
    // and the backup becomes a copy of it.
    void HandheldRenames(const std::string& path, const std::string& backup, const std::string& from,
                         const std::string& to)
    {
        CCDKAddrTable table;
        ASSERT_EQ(table.ReadFromFile(path), 0);
        for (int i = 0; i < table.GetRecordCount(); ++i) {
            auto* address = static_cast<CAddressRecord*>(table.GetCustomRecord(i));
            if (address->GetLastName() == from)
                address->SetLastName(to);
            // Done for each record, renamed or not. The marks told the conduit what to send, and
            // after that the file counts as synchronised.
            table.GetRecord(i)->ClearStatus();
        }
        ASSERT_EQ(table.WriteToFile(path), 0);
        // Copied only after the write, or the backup would still have the old name.
        fs::copy_file(path, backup, fs::copy_options::overwrite_existing);
    }

    CTestUiLoop m_loop;
    CInstanceChannel m_channel;
    std::string m_channelFolder;
};

TEST_F(PalmSessionTest, AnAddressBookSessionSendsTheDatabaseAndTakesTheHandheldsChanges)
{
    CDatabaseData* database = AddressBook(true);
    AddRow(database, {{"Last Name", "Adams"}, {"Phone 1", "555"}}, 1);
    AddRow(database, {{"Last Name", "Baker"}}, 2);
    // The backup has Adams without the phone and no Baker. Against it the first request marks
    // Adams as changed (2) and Baker as new (1).
    WriteAddressFile(m_addrBak, {Address(1, "Adams")});

    // A request that is carried out answers 2; a refused one answers 4, as the test of outside
    // paths shows.
    ASSERT_EQ(Send(KVP_CMD_ADDRBOOK_SYNC1, m_addr), 2u);
    EXPECT_EQ(Marks(m_addr), (std::vector<std::string>{"Adams:2", "Baker:1"}));
    HandheldRenames(m_addr, m_addrBak, "Baker", "Baker-Smith");
    ASSERT_EQ(Send(KVP_CMD_ADDRBOOK_SYNC2, m_addr), 2u);
    EXPECT_EQ(Names(database), (std::vector<std::string>{"Adams", "Baker-Smith"}));
    EXPECT_EQ(Cell(database, 0, "Phone 1"), "555");
    // The renamed row keeps its handheld id 2, by which it can be matched again.
    EXPECT_EQ(database->GetRecord(1)->GetHandheldValue1(), 2u);
    EXPECT_TRUE(database->GetSyncFlag());
}

TEST_F(PalmSessionTest, ADatebookSessionSendsTheCalendarAndTakesTheHandheldsChanges)
{
    CCalendarData* calendar = Datebook(true);
    calendar->AddTask(NewTask("First", At(16, 6, 2026, 9), At(16, 6, 2026, 10), 21), false);
    calendar->AddTask(NewTask("Second", At(17, 6, 2026, 9), At(17, 6, 2026, 10), 22), false);
    // Event 21 equals its task, 22 is missing here, and 23 has no task in the calendar. That gives
    // one unchanged, one new and one deleted record.
    WriteDateFile(m_dateBak, {Event(21, "First", Seconds(16, 6, 2026, 9), Seconds(16, 6, 2026, 10)),
                              Event(23, "Old", Seconds(1, 6, 2026, 9), Seconds(1, 6, 2026, 10))});

    ASSERT_EQ(Send(KVP_CMD_DATEBOOK_SYNC1, m_date), 2u);
    CCDKDateTable sent;
    ASSERT_EQ(sent.ReadFromFile(m_date), 0);
    // Two tasks and the deletion: event 23 is still written, with status 4, so that the conduit
    // learns of it.
    ASSERT_EQ(sent.GetRecordCount(), 3);
    EXPECT_EQ(sent.GetRecord(0)->GetStatus(), 0u);
    EXPECT_EQ(sent.GetRecord(1)->GetStatus(), 1u);
    EXPECT_EQ(sent.GetRecord(2)->GetRecordId(), 23u);
    EXPECT_EQ(sent.GetRecord(2)->GetStatus(), 4u);

    // The conduit: the handheld deleted the old event, moved the second one and added one.
    WriteDateFile(m_date, {Event(21, "First", Seconds(16, 6, 2026, 9), Seconds(16, 6, 2026, 10)),
                           Event(22, "Second", Seconds(18, 6, 2026, 9), Seconds(18, 6, 2026, 10)),
                           Event(24, "Added", Seconds(15, 6, 2026, 9), Seconds(15, 6, 2026, 10))});
    // As in HandheldRenames, file and backup must be equal before the second request.
    fs::copy_file(m_date, m_dateBak, fs::copy_options::overwrite_existing);
    ASSERT_EQ(Send(KVP_CMD_DATEBOOK_SYNC2, m_date), 2u);
    // Ordered by start: 15, 16 and 18 June. "Second" was on the 17th and has moved.
    EXPECT_EQ(Texts(calendar), (std::vector<std::string>{"Added", "First", "Second"}));
    EXPECT_EQ(calendar->GetTaskList().Tasks().back()->GetStart(), At(18, 6, 2026, 9));
}

TEST_F(PalmSessionTest, PathsOutsideTheHandheldFoldersAreRefused)
{
    CDatabaseData* database = AddressBook(true);
    AddRow(database, {{"Last Name", "Adams"}}, 1);
    const std::string outside = m_folder + "outside.dat";
    const std::string outsideBackup = m_folder + "outside.BAK";
    // Both files exist and are well formed, and they lie beside the "hotsync" folder, not in it.
    // The refusal can therefore come only from where they are.
    WriteAddressFile(outside, {Address(1, "Other")});
    WriteAddressFile(outsideBackup, {Address(1, "Other")});
    for (const std::uint32_t command :
         {KVP_CMD_DATEBOOK_SYNC1, KVP_CMD_DATEBOOK_SYNC2, KVP_CMD_ADDRBOOK_SYNC1, KVP_CMD_ADDRBOOK_SYNC2})
        EXPECT_EQ(Send(command, outside), 4u) << command;
    EXPECT_EQ(Marks(outside), (std::vector<std::string>{"Other:0"})) << "neither written nor removed";
    EXPECT_TRUE(Exists(outsideBackup));
    EXPECT_EQ(Names(database), (std::vector<std::string>{"Adams"}));
}

// ---- Old table images ------------------------------------------------------------------------------

class TableImageTest : public PalmGateTest
{
protected:
    // An archive holding the byte array of a desktop file (16-bit count, or 0xFFFF and a
    // 32-bit one), then a marker word.
    static std::vector<BYTE> Image(const std::vector<uint8_t>& file, bool longCount = false)
    {
        CMemFile memory;
        {
            // The inner block ends the archive before Detach takes the buffer, so everything
            // written has reached the memory file.
            CKorvaneArchive ar(&memory, CArchive::store);
            // The short form holds only counts below 0xFFFF, that value being the sign for the
            // long form. A file of 70000 bytes cast to WORD would be stored as 4464.
            if (longCount)
                ar << WORD(0xFFFF) << DWORD(file.size());
            else
                ar << WORD(file.size());
            ar.Write(file.data(), UINT(file.size()));
            // Shows where a reader stopped: a byte too few or too many and this value no longer
            // comes out.
            ar << DWORD(0x12345678);
            ar.Close();
        }
        return memory.Detach();
    }
    // Reads the image into a table of the kind; the result and the marker after it.
    template <class Table>
    static std::pair<int, DWORD> ReadImage(const std::vector<BYTE>& bytes, Table& table)
    {
        // The memory file works on the caller's bytes, which must outlive the archive.
        CMemFile memory(bytes.data(), bytes.size());
        CKorvaneArchive ar(&memory, CArchive::load);
        // The function wants the address of a base pointer; it points at the caller's table, where
        // the test then looks for the records.
        TableLib::CBaseTable* image = &table;
        const int result = ArchivePalmTable(&image, ar);
        DWORD marker = 0;
        // Read after a failure too, since a damaged image must not put the archive out of step.
        ar >> marker;
        return {result, marker};
    }
    static int FilesIn(const std::string& folder)
    {
        int count = 0;
        for (const auto& entry : fs::directory_iterator(folder)) {
            (void)entry;
            ++count;
        }
        return count;
    }
};

TEST_F(TableImageTest, AnImageIsReadThroughAPrivateFileAndConsumedWhole)
{
    const std::vector<uint8_t> address =
        CHandheldDesktopBytes::AddressBook("/h/address.dat", "", 128, Categories(), {Address(1, "Adams", 1)}).bytes;
    const std::string temp = GetPrivateTempFolder();
    ASSERT_FALSE(temp.empty());
    // Compared as a difference, because the folder may hold files of others.
    const int before = FilesIn(temp);
    for (const bool longCount : {false, true}) {
        TableLib::CAddressTable table;
        const auto [result, marker] = ReadImage(Image(address, longCount), table);
        EXPECT_EQ(result, 0) << longCount;
        EXPECT_EQ(marker, 0x12345678u) << longCount;
        ASSERT_EQ(table.GetRecordCount(), 1) << longCount;
        EXPECT_EQ(static_cast<const CAddressRecord*>(table.Codec().GetCustomRecord(0))->GetLastName(), "Adams");
    }
    // A damaged image fails, and the archive still goes on after it.
    std::vector<uint8_t> damaged = address;
    // The count written by Image is that of the shortened array, so the archive itself is in order
    // and only the table inside ends three bytes early.
    damaged.resize(damaged.size() - 3);
    TableLib::CAddressTable table;
    const auto [result, marker] = ReadImage(Image(damaged), table);
    EXPECT_EQ(result, 1);
    EXPECT_EQ(marker, 0x12345678u);
    EXPECT_EQ(table.GetRecordCount(), 0);
    EXPECT_EQ(FilesIn(temp), before) << "no file is left behind";

    // The readers' hooks read and drop images of both kinds.
    const std::vector<uint8_t> date = CHandheldDesktopBytes::Datebook(
        CHandheldDesktopBytes::kDateTag, "/h/date.dat", "", 128, {},
        {Event(1, "One", Seconds(1, 8, 2026, 8), Seconds(1, 8, 2026, 9))}).bytes;
    // A hook takes only the archive and returns no table here, so the marker is the one thing to
    // check. The pairs must have one type, which requires both hooks to share a signature.
    for (const auto& [bytes, hook] :
         {std::pair{Image(address), &SerializeAddressTableImage}, std::pair{Image(date), &SerializeDateTableImage}}) {
        CMemFile memory(bytes.data(), bytes.size());
        CKorvaneArchive ar(&memory, CArchive::load);
        hook(ar);
        DWORD after = 0;
        ar >> after;
        EXPECT_EQ(after, 0x12345678u);
    }
}

} // namespace
