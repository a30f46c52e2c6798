// The table sync manager for a HotSync user: exports marked against the backup file, imports,
// and the conduit's sessions of requests 15 to 19 over the instance socket.
#include "sync/HandheldTableFixture.h"

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <future>
#include <iterator>
#include <map>

#include "platform/InstanceChannel.h"
#include "platform/UiBridge.h"
#include "support/ConduitDriver.h"
#include "sync/CDKSyncMgr.h"
#include "sync/ConduitCommands.h"

namespace {

namespace fs = std::filesystem;

// Reads a file whole, to compare it before and after a call. A file that cannot be opened gives an
// empty string.
std::string Bytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Builds a HotSync folder with two users in the test's folder and points the settings to it. The
// desktop files are not made here: a test gets them by exporting first.
class HandheldSyncTest : public HandheldTableTest
{
protected:
    void SetUp() override
    {
        HandheldTableTest::SetUp();
        m_root = m_folder + "hotsync";
        fs::create_directories(m_root + "/Tester");
        // A user with a folder and no data files, for the case where the user is known but there
        // is nothing to import.
        fs::create_directories(m_root + "/Other");
        theAppSettings.handheldFolders = m_root;
        m_addr = m_root + "/Tester/addr/addr.dat";
        m_date = m_root + "/Tester/date/date.dat";
    }
    void TearDown() override
    {
        // The settings are global, so the folder is taken out again before the next test.
        theAppSettings.handheldFolders.clear();
        HandheldTableTest::TearDown();
    }
    // Gives the result the conduit would get: in these tests 2 means done and 4 means failed. A
    // new manager for each call carries nothing over from the call before.
    static std::uint32_t Export(const std::string& kind, const std::string& user = "Tester")
    {
        return CCDKSyncMgr(1).Export(kind, user);
    }
    static std::uint32_t Import(const std::string& kind, const std::string& user = "Tester")
    {
        return CCDKSyncMgr(1).Import(kind, user);
    }
    // The records of a desktop file: "last name:status" (Address Book).
    static std::vector<std::string> Marks(const std::string& path)
    {
        CCDKAddrTable table;
        // A non-fatal check: after a failed read the list shows whatever records the table then
        // holds.
        EXPECT_EQ(table.ReadFromFile(path), 0);
        std::vector<std::string> marks;
        for (int i = 0; i < table.GetRecordCount(); ++i)
            marks.push_back(Address(table, i).GetLastName() + ":" + std::to_string(table.GetRecord(i)->GetStatus()));
        return marks;
    }
    // The address book's last names, top row first.
    static std::vector<std::string> Names(CDatabaseData* database)
    {
        std::vector<std::string> names;
        for (int i = 0; i < database->GetRecordCount(); ++i)
            names.push_back(Cell(database, i, "Last Name"));
        return names;
    }
    // Rewrites the desktop file as the conduit does after a HotSync: changed names, and the
    // backup file a copy of it.
    void HandheldChangesNames(const std::map<std::string, std::string>& changes)
    {
        CCDKAddrTable table;
        ASSERT_EQ(table.ReadFromFile(m_addr), 0);
        for (int i = 0; i < table.GetRecordCount(); ++i) {
            auto* address = static_cast<CAddressRecord*>(table.GetCustomRecord(i));
            // The marks of the last export are cleared, so the rewritten file reads as one that
            // has been through a HotSync.
            table.GetRecord(i)->ClearSyncMarks();
            // A name that is not in the map stays as it is. The records keep their numbers and
            // order, which is what lets the import find the rows again.
            if (const auto found = changes.find(address->GetLastName()); found != changes.end())
                address->SetLastName(found->second);
        }
        ASSERT_EQ(table.WriteToFile(m_addr, 0), 0);
    }

    std::string m_root;
    std::string m_addr;
    std::string m_date;
};

// The extension is what follows the last dot of the file name. "/h/Te.ster/addr/addr" has its dot
// in a folder name, so .BAK is appended; "addr.old.dat" loses just ".dat"; and a backslash ends a
// folder as a slash does.
TEST(HandheldBackupPathTest, TheExtensionOfTheFileNameBecomesBak)
{
    EXPECT_EQ(BackupPathOf("/h/Tester/addr/addr.dat"), "/h/Tester/addr/addr.BAK");
    EXPECT_EQ(BackupPathOf("/h/Te.ster/addr/addr"), "/h/Te.ster/addr/addr.BAK");
    EXPECT_EQ(BackupPathOf("/h/addr.old.dat"), "/h/addr.old.BAK");
    EXPECT_EQ(BackupPathOf("C:\\Palm\\Tester\\address.dat"), "C:\\Palm\\Tester\\address.BAK");
}

// Without a backup file there is nothing to compare with, so both records get mark 1, added.
TEST_F(HandheldSyncTest, AFirstExportMarksEveryRecordAdded)
{
    CDatabaseData* database = AddressBook();
    AddRow(database, {{"Last Name", "Adams"}}, 1);
    AddRow(database, {{"Last Name", "Baker"}}, 2);
    EXPECT_EQ(Export("addr"), 2u);
    EXPECT_EQ(Marks(m_addr), (std::vector<std::string>{"Adams:1", "Baker:1"}));
    EXPECT_FALSE(fs::exists(BackupPathOf(m_addr))) << "the backup file is never written";
}

// Takes a record through each outcome of the comparison with the backup: 0 unchanged, 2 changed, 1
// added, 4 removed.
TEST_F(HandheldSyncTest, AnExportIsMarkedAgainstTheBackupFile)
{
    CDatabaseData* database = AddressBook();
    AddRow(database, {{"Last Name", "Same"}}, 1);
    AddRow(database, {{"Last Name", "Changed"}, {"City", "Rome"}}, 2);
    AddRow(database, {{"Last Name", "Removed"}}, 3);
    ASSERT_EQ(Export("addr"), 2u);
    // The first export plays the state after the last HotSync; the copy is what the second export
    // is measured against.
    fs::copy_file(m_addr, BackupPathOf(m_addr));
    const std::string backup = Bytes(BackupPathOf(m_addr));

    database->FindColumnByCaption("City")->SetCellTextValue(database->GetRecord(1)->GetCellIndex(), "Paris");
    // The rows are made anew with the numbers 1 and 2 they had before, so they can be paired with
    // the backup's records although they are other rows of the database.
    database->RemoveAllRecords(false);
    AddRow(database, {{"Last Name", "Same"}}, 1);
    AddRow(database, {{"Last Name", "Changed"}, {"City", "Paris"}}, 2);
    AddRow(database, {{"Last Name", "Added"}}, 4);
    // Number 0 cannot be found in the backup, so this row counts as added, like the one numbered
    // 4.
    AddRow(database, {{"Last Name", "Unnumbered"}}, 0);
    ASSERT_EQ(Export("addr"), 2u);
    // Record 3 is in the backup and no longer in the database. It is appended after the rows with
    // mark 4, so the handheld learns of the deletion.
    EXPECT_EQ(Marks(m_addr), (std::vector<std::string>{"Same:0", "Changed:2", "Added:1", "Unnumbered:1", "Removed:4"}));
    EXPECT_EQ(Bytes(BackupPathOf(m_addr)), backup);
}

// An export that went on with a half-read file could mark records wrongly, so it must fail and
// leave the desktop file byte for byte as it was.
TEST_F(HandheldSyncTest, ADamagedDesktopOrBackupFileFailsTheExport)
{
    CDatabaseData* database = AddressBook();
    AddRow(database, {{"Last Name", "Adams"}}, 1);
    AddRow(database, {{"Last Name", "Baker"}}, 2);
    ASSERT_EQ(Export("addr"), 2u);
    fs::copy_file(m_addr, BackupPathOf(m_addr));
    // Three bytes less cut into the end of the file: it still opens and begins well, and the error
    // shows up only while reading.
    fs::resize_file(BackupPathOf(m_addr), fs::file_size(m_addr) - 3);
    const std::string written = Bytes(m_addr);
    EXPECT_EQ(Export("addr"), 4u) << "a backup read in part";
    EXPECT_EQ(Bytes(m_addr), written);

    // With the backup gone, the shortened desktop file is the one remaining cause of a failure.
    fs::remove(BackupPathOf(m_addr));
    fs::resize_file(m_addr, fs::file_size(m_addr) - 3);
    const std::string damaged = Bytes(m_addr);
    EXPECT_EQ(Export("addr"), 4u) << "a desktop file read in part";
    EXPECT_EQ(Bytes(m_addr), damaged);
}

// The failures come from different steps: "Nobody" has no folder, while "Other" has one without a
// data file. Neither may touch the rows.
TEST_F(HandheldSyncTest, ImportsOfAnUnknownUserOrAMissingFileFail)
{
    CDatabaseData* database = AddressBook();
    AddRow(database, {{"Last Name", "Adams"}}, 1);
    ASSERT_EQ(Export("addr"), 2u);
    EXPECT_EQ(Import("addr", "Nobody"), 4u);
    EXPECT_EQ(Export("addr", "Nobody"), 4u);
    EXPECT_EQ(Import("addr", "Other"), 4u) << "no desktop file";
    EXPECT_EQ(Names(database), std::vector<std::string>{"Adams"});
    EXPECT_EQ(Import("addr", "tESTER"), 2u) << "the user's name without letter case";
    EXPECT_EQ(Names(database), std::vector<std::string>{"Adams"});
}

TEST_F(HandheldSyncTest, AnImportMakesTheAddressBookWhenThereIsNone)
{
    CDatabaseData* first = AddressBook();
    AddRow(first, {{"Last Name", "Adams"}}, 1);
    ASSERT_EQ(Export("addr"), 2u);
    root->RemoveChild(first, true);
    // The removed database was the partner, so the global is cleared by hand before the next call
    // looks at it.
    g_pHandheldAddressBook = nullptr;
    // Leaves the file of the first export in place. The import below depends on that: it finds
    // "Adams" there.
    EXPECT_EQ(Export("addr"), 2u) << "nothing to export: done, nothing written";
    ASSERT_EQ(Import("addr"), 2u);
    CDatabaseData* made = g_pHandheldAddressBook;
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->ValidateStructure(), "");
    EXPECT_EQ(Names(made), std::vector<std::string>{"Adams"});
}

TEST_F(HandheldSyncTest, ADatebookExportWithoutACalendarWritesNothing)
{
    EXPECT_EQ(Export("date"), 2u);
    EXPECT_FALSE(fs::exists(m_date));
    // The export must not make a calendar just to have something to write.
    EXPECT_EQ(g_pHandheldCalendar, nullptr);
}

// ---- Sessions of the conduit over the instance socket ---------------------------------------------

class HandheldSessionTest : public HandheldSyncTest
{
protected:
    void SetUp() override
    {
        HandheldSyncTest::SetUp();
        // The dispatcher is one object for the whole process, so it is reset before and after a
        // test.
        TheConduitDispatcher().Reset();
        m_channelFolder = m_folder + "channel/";
        ASSERT_EQ(mkdir(m_channelFolder.c_str(), 0700), 0);
        ASSERT_TRUE(m_channel.Listen(
            m_channelFolder, [](const CInstanceMessage&) {}, std::string(),
            [](const CInstanceMessage& message, CInstanceChannel::Reply reply) {
                // The lambda captures message and reply by value, because it runs later, when the
                // loop turns and the callback has returned. The dispatcher thus works on the
                // thread that owns the database.
                PostToUiThread([message, reply] { TheConduitDispatcher().OnConduitRequest(message.data, reply); });
            }));
    }
    void TearDown() override
    {
        // Stopped first, so no further request comes in while the dispatcher is reset and the
        // test's data goes away.
        m_channel.Stop();
        TheConduitDispatcher().Reset();
        HandheldSyncTest::TearDown();
    }
    // One request of the driver while this thread turns the loop; 0 when none came.
    std::uint32_t Send(std::uint32_t command, const std::string& text, std::uint32_t extendedCommand = 0,
                       std::uint32_t extendedVersion = 0)
    {
        // The driver waits for an answer that this thread has to produce, so it runs on a thread
        // of its own; called directly, it would block the loop that serves it.
        auto answer = std::async(std::launch::async, [=, this] {
            CConduitDriver driver(m_channelFolder);
            return driver.Send(command, text, 30000, extendedCommand, extendedVersion);
        });
        // wait_for() with zero seconds just asks whether the driver is done, so the loop keeps
        // turning. If the loop's time runs out first, get() still waits for the driver to finish.
        m_loop.RunUntil([&] { return answer.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }, 30000);
        return answer.get();
    }

    CTestUiLoop m_loop;
    CInstanceChannel m_channel;
    std::string m_channelFolder;
};

// One full round: export, a change on the handheld, import. Row 2 takes the new name and keeps its
// number 2, and the phone of row 1 survives the way out and back.
TEST_F(HandheldSessionTest, AnAddressBookSessionExportsThenImportsTheHandheldsChanges)
{
    CDatabaseData* database = AddressBook();
    AddRow(database, {{"Last Name", "Adams"}, {"Phone 1", "555"}}, 1);
    AddRow(database, {{"Last Name", "Baker"}}, 2);
    ASSERT_EQ(Send(KVP_CMD_ADDR_EXPORT, "Tester"), 2u);
    EXPECT_EQ(Marks(m_addr), (std::vector<std::string>{"Adams:1", "Baker:1"}));
    HandheldChangesNames({{"Baker", "Baker-Smith"}});
    ASSERT_EQ(Send(KVP_CMD_ADDR_IMPORT, "Tester"), 2u);
    EXPECT_EQ(Names(database), (std::vector<std::string>{"Adams", "Baker-Smith"}));
    EXPECT_EQ(Cell(database, 0, "Phone 1"), "555");
    EXPECT_EQ(database->GetRecord(1)->GetHandheldValue1(), 2u);
    EXPECT_EQ(Send(KVP_CMD_ADDR_IMPORT, "Nobody"), 4u);
}

// The import must read the whole file before it changes a row. The file has a good change in its
// first record and a cut in its last; an import that applied records as they came would leave
// "Changed" in row 1.
TEST_F(HandheldSessionTest, ADamagedLastRecordLeavesTheDatabaseAsItWas)
{
    CDatabaseData* database = AddressBook();
    for (int i = 1; i <= 3; ++i)
        AddRow(database, {{"Last Name", "Row " + std::to_string(i)}}, std::uint32_t(i));
    ASSERT_EQ(Send(KVP_CMD_ADDR_EXPORT, "Tester"), 2u);
    HandheldChangesNames({{"Row 1", "Changed"}});
    fs::resize_file(m_addr, fs::file_size(m_addr) - 3);  // into the last record's last field
    EXPECT_EQ(Send(KVP_CMD_ADDR_IMPORT, "Tester"), 4u);
    EXPECT_EQ(Names(database), (std::vector<std::string>{"Row 1", "Row 2", "Row 3"}));
}

// The extended request carries a sub-command, 1 to export and 2 to import, and a version that
// becomes the file's tag. With 0x44420101 the records carry sequence numbers, 1 and 2 here; the
// plain file gives 0.
TEST_F(HandheldSessionTest, TheDatebookGoesPlainOrWithSequenceNumbers)
{
    CCalendarData* calendar = Datebook();
    calendar->AddTask(NewTask("First", At(16, 6, 2026, 9), At(16, 6, 2026, 10), 21), false);
    calendar->AddTask(NewTask("Second", At(17, 6, 2026, 9), At(17, 6, 2026, 10), 22), false);

    ASSERT_EQ(Send(KVP_CMD_DATE_EXPORT, "Tester"), 2u);
    CCDKDateTable plain;
    ASSERT_EQ(plain.ReadFromFile(m_date), 0);
    EXPECT_EQ(plain.GetFileTag(), 0x44420100u);
    EXPECT_EQ(plain.GetRecordCount(), 2);
    EXPECT_EQ(plain.GetRecord(0)->GetSequenceNumber(), 0) << "the plain file carries none";

    ASSERT_EQ(Send(KVP_CMD_EXTENDED, "Tester", 1, 0x44420101), 2u);
    CCDKDateTable extended;
    ASSERT_EQ(extended.ReadFromFile(m_date), 0);
    EXPECT_EQ(extended.GetFileTag(), 0x44420101u);
    ASSERT_EQ(extended.GetRecordCount(), 2);
    EXPECT_EQ(extended.GetRecord(0)->GetSequenceNumber(), 1);
    EXPECT_EQ(extended.GetRecord(1)->GetSequenceNumber(), 2);
    // A request without a version writes the plain tag, not a tag of 0 that no reader takes.
    ASSERT_EQ(Send(KVP_CMD_EXTENDED, "Tester", 1, 0), 2u);
    CCDKDateTable unversioned;
    ASSERT_EQ(unversioned.ReadFromFile(m_date), 0);
    EXPECT_EQ(unversioned.GetFileTag(), 0x44420100u);
    // Exports with sequence numbers once more, since the request before it left a plain file.
    ASSERT_EQ(Send(KVP_CMD_EXTENDED, "Tester", 1, 0x44420101), 2u);

    // The handheld renames the second event; the import keeps the tasks by their sequence numbers.
    calendar->GetTaskList().Tasks().back()->SetFolderText("kept");
    static_cast<CDateRecord*>(extended.GetCustomRecord(1))->SetDescription("Second, moved");
    // Written with the extended tag so that the sequence numbers go into the file and the import
    // can find the tasks by them.
    ASSERT_EQ(extended.WriteToFile(m_date, 0x44420101), 0);
    ASSERT_EQ(Send(KVP_CMD_EXTENDED, "Tester", 2, 0x44420101), 2u);
    std::vector<std::string> texts;
    // Empty tasks are passed over, so the comparison covers the two events alone.
    for (const CTask* task : calendar->GetTaskList().Tasks())
        if (!task->IsEmpty()) texts.push_back(task->GetText() + "/" + task->GetFolderText());
    EXPECT_EQ(texts, (std::vector<std::string>{"First/", "Second, moved/kept"}));
    EXPECT_EQ(Send(KVP_CMD_EXTENDED, "Tester", 3, 0x44420101), 4u) << "an unknown sub-command";
    EXPECT_EQ(Send(KVP_CMD_DATE_IMPORT, "Tester"), 2u);
}

} // namespace
