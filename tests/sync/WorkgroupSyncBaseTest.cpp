// The Workgroup Syncbase item: its record, schedule, failure list, display and the timer's
// choice of items.
#include "SyncFixture.h"

#include <future>
#include <thread>

#include "datafiles/FileData.h"
#include "datafiles/RemoteFile.h"
#include "app/AppHost.h"
#include "app/Closing.h"
#include "app/Housekeeping.h"
#include "sync/SyncCommands.h"
#include "sync/SyncInstall.h"
#include "sync/WorkgroupSyncBase.h"
#include "topics/TopicStandIns.h"
#include "support/WorkgroupTestClock.h"

namespace {

// The clock stands at this instant until a test assigns a new one, so times taken from it can be
// compared exactly. Adding a double to it moves it by seconds: kNow + 3600.0 is one hour later.
const COleDateTime kNow = COleDateTime::FromParts(2026, 3, 14, 10, 0, 0);

// Each test gets the Workgroup Syncbase creator registered and a clock it controls. The clock
// reads the member now at every call, so assigning now moves time for the items without waiting.
class WorkgroupSyncBaseTest : public SyncTest
{
protected:
    void SetUp() override
    {
        SyncTest::SetUp();
        RegisterWorkgroupSyncBases();
        SetTestWorkgroupClock([this] { return now; });
    }
    void TearDown() override
    {
        // The clock function captures this fixture, so it has to go before the fixture does. The
        // creator registration is undone for the same reason: it is global and would reach into
        // the next test.
        SetTestWorkgroupClock(nullptr);
        RegisterElementCreator(ET_WORKGROUP_SYNCBASE, nullptr);
        SyncTest::TearDown();
    }
    // Returns an item that the parent owns. Appending may already have given it a sync record, so
    // one is created only when it has none. Either way the item leaves here with a nonzero
    // Syncbase ID, which the copy test relies on.
    CWorkgroupSyncBase* Workgroup(CCollectionData* parent, const std::string& caption = "Team")
    {
        auto* item = new CWorkgroupSyncBase;
        item->SetCaption(caption);
        parent->AppendChild(item);
        if (!item->GetSyncItem()) {
            EXPECT_EQ(1, item->CreateSyncBase());
        }
        EXPECT_NE(item->GetRootSyncBaseID(), 0u);
        return item;
    }
    // GetDays counts in days with fractions, hence the factor 1440. The result is positive when a
    // is later than b.
    static double Minutes(const COleDateTime& a, const COleDateTime& b) { return (a.GetDays() - b.GetDays()) * 1440.0; }

    COleDateTime now = kNow;
};

TEST_F(WorkgroupSyncBaseTest, RecordReadsBackWithTheRemoteDescriptionFromJOn)
{
    // 'J' is 74, so the three passes write versions 93, 74 and 73. The first two keep the remote
    // description; 73 is the last version without it and must still read back everything else.
    for (const int version : {93, int('J'), int('J') - 1}) {
        SCOPED_TRACE(version);
        CWorkgroupSyncBase* item = Workgroup(root);
        item->AppendChild(Note("inside"));
        item->SetMasterPath("/srv/team/master.kvb");
        item->SetAutomatic(true);
        item->SetSyncOnExit(true);
        item->RecordFailure("first");
        item->RecordFailure("second");
        item->SetNextSync(kNow + 3600.0);
        item->SetLastSync(kNow);
        item->SetInterval(7);
        item->SetUnit(CWorkgroupSyncBase::UnitDays);
        item->SetRemoteDescription(CRemoteFile::FromUrl("ftp://127.0.0.1/team/master.kvb"));

        const std::vector<BYTE> bytes = Write(item, version);
        std::unique_ptr<CElementData> read(Read(bytes, version));
        auto* back = dynamic_cast<CWorkgroupSyncBase*>(read.get());
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(back->GetCaption(), "Team");
        EXPECT_EQ(back->GetChildCount(0), 1);
        EXPECT_EQ(back->GetMasterPath(), "/srv/team/master.kvb");
        EXPECT_TRUE(back->IsAutomatic());
        EXPECT_TRUE(back->IsSyncOnExit());
        // The stand-still clock makes exact equality right here: the times must survive the record
        // without rounding.
        EXPECT_EQ(back->GetNextSync(), kNow + 3600.0);
        EXPECT_EQ(back->GetLastSync(), kNow);
        EXPECT_EQ(back->GetInterval(), 7);
        EXPECT_EQ(back->GetUnit(), CWorkgroupSyncBase::UnitDays);
        ASSERT_EQ(back->GetFailures().size(), 2u);
        EXPECT_EQ(back->GetFailures()[1]->m_strMessage, "second");
        EXPECT_EQ(back->GetFailures()[1]->m_time, kNow);
        if (version >= 'J') {
            ASSERT_NE(back->GetRemoteDescription(), nullptr);
            EXPECT_EQ(back->GetRemoteDescription()->m_strURL, "ftp://127.0.0.1/team/master.kvb");
        } else {
            EXPECT_EQ(back->GetRemoteDescription(), nullptr);
        }
        // Writing the item that was read must give the same bytes, which also catches a field that
        // is lost without a check of its own above. At version 73 this holds although the
        // description is gone, because that version never wrote it.
        EXPECT_EQ(Write(back, version), bytes);
        root->RemoveChild(item, true);
    }
}

TEST_F(WorkgroupSyncBaseTest, DamagedRecordIsRefused)
{
    CWorkgroupSyncBase* item = Workgroup(root);
    item->RecordFailure("only");
    std::vector<BYTE> bytes = Write(item, 93);
    // The failure count sits after the master path, flags, both times, interval and unit; the
    // record ends with the remote flag. A count far beyond the bytes left must not be read.
    const std::vector<BYTE> whole = bytes;
    // The record ends with a 17-byte failure and a 4-byte flag. Cutting 1 byte damages the flag
    // alone, 5 takes the flag and the last byte of the failure, and 20 leaves one byte of the
    // failure behind a count that still says 1.
    for (size_t cut : {size_t(1), size_t(5), size_t(20)}) {
        std::vector<BYTE> shorter(whole.begin(), whole.end() - std::ptrdiff_t(cut));
        std::unique_ptr<CElementData> back(Read(shorter, 93));
        EXPECT_EQ(back, nullptr) << cut;
    }
    // Counting back from the end: 4 bytes of remote flag, then the failure with 1 length byte, the
    // 4 letters of "only" and 12 more bytes, then the 4-byte count itself. The count therefore
    // starts 25 bytes before the end.
    const size_t count = whole.size() - 4 - (1 + 4 + 12) - 4; // before the failure and the flag
    // Guards the offset: if the record's layout changes, the test stops here instead of damaging
    // some other field and passing for the wrong reason.
    ASSERT_EQ(whole[count], 1);
    // The count is stored low byte first, so this sets its high byte and turns 1 into 0x7F000001,
    // over two thousand million failures. It stays positive as a signed number, so a check for
    // negative counts would not catch it.
    bytes[count + 3] = 0x7F;
    std::unique_ptr<CElementData> back(Read(bytes, 93));
    EXPECT_EQ(back, nullptr);
}

TEST_F(WorkgroupSyncBaseTest, RescheduleRows)
{
    // The span is added to the old next sync, not to now: 10 minutes ahead plus 1 minute gives 11.
    // Force counts from now instead and gives 1. A sum still in the past also falls back to now
    // plus the span: 3 days late plus 2 days is 1 day late, so the result is 2 days ahead.
    struct Row {
        int interval, unit;
        double nextMinutes; // next sync before the call, from now
        bool force, schedule;
        double expected;    // next sync after, from now
    } rows[] = {
        {2, 2, -3 * 1440.0, false, true, 2 * 1440.0}, // the added span still leaves it in the past
        {1, 0, 10.0, false, true, 11.0},
        {1, 0, 10.0, true, true, 1.0},
        {3, 1, -10.0, false, true, 170.0},
        {3, 9, -10.0, false, true, 170.0}, // an unknown unit counts hours
        {0, 1, -5.0, false, true, 0.0},    // no span
        {-4, 0, 5.0, false, true, 5.0},
        {5, 0, -60.0, false, false, -60.0}, // no schedule: only the last sync moves
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.interval << "/" << row.unit << "/" << row.nextMinutes << "/" << row.force);
        // The item has no parent and no sync record; rescheduling needs just the settings and the
        // clock.
        CWorkgroupSyncBase item;
        item.SetInterval(row.interval);
        item.SetUnit(row.unit);
        item.SetNextSync(kNow + row.nextMinutes * 60.0);
        item.Reschedule(row.force, row.schedule);
        // The tolerance is a thousandth of a minute, as times held in fractions of a day do not
        // come back exactly after the arithmetic.
        EXPECT_NEAR(Minutes(item.GetNextSync(), kNow), row.expected, 1e-3);
        EXPECT_EQ(item.GetLastSync(), kNow);
    }
}

TEST_F(WorkgroupSyncBaseTest, FailureListDropsTheOldestAfterAHundredAndOne)
{
    CWorkgroupSyncBase item;
    item.SetAutomatic(true);
    for (int i = 1; i <= 101; ++i)
        item.RecordFailure("failure " + std::to_string(i));
    ASSERT_EQ(item.GetFailures().size(), 101u);
    EXPECT_EQ(item.GetFailures().front()->m_strMessage, "failure 1");
    // The list may hold 101 entries. One more drops 49 at once, not one, so that 102 - 49 = 53
    // remain, numbers 50 to 102.
    item.RecordFailure("failure 102");
    ASSERT_EQ(item.GetFailures().size(), 53u);
    EXPECT_EQ(item.GetFailures().front()->m_strMessage, "failure 50");
    EXPECT_EQ(item.GetFailures().back()->m_strMessage, "failure 102");
    // Each failure of an automatic item retries half a minute later.
    EXPECT_NEAR(Minutes(item.GetNextSync(), kNow), 0.5, 1e-3);
    CWorkgroupSyncBase manual;
    // Without the automatic setting a failure is recorded but the schedule stays as it was.
    const COleDateTime before = manual.GetNextSync();
    manual.RecordFailure("x");
    EXPECT_EQ(manual.GetNextSync(), before);
}

TEST_F(WorkgroupSyncBaseTest, CopiesAndSameTypeCarryTheSettings)
{
    CWorkgroupSyncBase* item = Workgroup(root);
    item->SetMasterPath("/m.kvb");
    item->SetInterval(4);
    item->SetAutomatic(true);
    item->RecordFailure("kept");
    // A pending transfer belongs to this one item at this moment, so neither kind of copy may take
    // it over, unlike the settings.
    item->SetTransferPending(true);
    item->AppendChild(Note("child"));
    for (bool clone : {true, false}) {
        std::unique_ptr<CElementData> copy(clone ? item->Clone() : item->CreateSameType());
        auto* wsb = dynamic_cast<CWorkgroupSyncBase*>(copy.get());
        ASSERT_NE(wsb, nullptr);
        EXPECT_EQ(wsb->GetMasterPath(), "/m.kvb");
        EXPECT_EQ(wsb->GetInterval(), 4);
        EXPECT_TRUE(wsb->IsAutomatic());
        ASSERT_EQ(wsb->GetFailures().size(), 1u);
        EXPECT_FALSE(wsb->IsTransferPending());
        // The entries are compared by address: a copy needs failure records of its own, not
        // pointers into the original's list.
        EXPECT_NE(wsb->GetFailures()[0].get(), item->GetFailures()[0].get());
        // A copy is the same Syncbase; a new item of the type gets its record from its maker.
        EXPECT_EQ(wsb->GetRootSyncBaseID(), clone ? item->GetRootSyncBaseID() : 0u);
    }
    // The new item takes the settings but not the children, which is where it differs from a
    // clone.
    std::unique_ptr<CElementData> same(item->CreateSameType());
    EXPECT_EQ(same->AsCollection()->GetChildCount(0), 0);
}

// The timer starts due automatic items only; a started attempt on a missing master records its
// failure, which is how the test sees that it started.
TEST_F(WorkgroupSyncBaseTest, TimerSkipsWhatItMustNotStart)
{
    RegisterElementCreator(ET_RECYCLE_BIN, [] { return static_cast<CElementData*>(new CStandInRecycleBin); });
    auto* bin = new CStandInRecycleBin;
    bin->SetCaption("Other bin");
    const int added = root->AppendChild(bin);
    RegisterElementCreator(ET_RECYCLE_BIN, nullptr);
    ASSERT_GE(added, 0);
    // Makes sure the bin case tests the bin: were the bin not below the root, its item would be
    // skipped for the same reason as the last case.
    ASSERT_TRUE(bin->IsBelowRoot());
    CCollectionData outside;
    // Every row differs from "due" in one property, so an unexpected start names the rule that was
    // broken.
    struct Case {
        const char* name;
        CCollectionData* parent;
        bool automatic, pending;
        double nextMinutes;
        bool started;
    } cases[] = {
        {"due", root, true, false, -1.0, true},
        {"not yet due", root, true, false, 1.0, false},
        {"manual", root, false, false, -1.0, false},
        {"transfer pending", root, true, true, -1.0, false},
        {"in a foreign Recycle Bin", bin, true, false, -1.0, false},
        {"outside the root data file", &outside, true, false, -1.0, false},
    };
    std::vector<CWorkgroupSyncBase*> items;
    for (const Case& c : cases) {
        CWorkgroupSyncBase* item = Workgroup(c.parent, c.name);
        item->SetMasterPath(m_folder + "missing.kvb");
        item->SetAutomatic(c.automatic);
        item->SetTransferPending(c.pending);
        item->SetNextSync(kNow + c.nextMinutes * 60.0);
        items.push_back(item);
    }
    OnWorkgroupTimer();
    for (size_t i = 0; i < items.size(); ++i) {
        // The items were made in the order of the cases, so one index serves both lists.
        EXPECT_EQ(items[i]->GetFailures().size(), cases[i].started ? 1u : 0u) << cases[i].name;
        EXPECT_EQ(items[i]->HasLastAttemptFailed(), cases[i].started) << cases[i].name;
    }
    // The message is built only when the check fails, so front() is never called on an empty list.
    EXPECT_TRUE(shown.empty()) << "the timer shows no box: " << shown.front();
    // The failed item retries in 30 seconds, but the timer leaves it alone until the user syncs.
    EXPECT_NEAR(Minutes(items[0]->GetNextSync(), kNow), 0.5, 1e-3);
    // Two minutes is well past the 30-second retry, so the item is due again and it is the failed
    // mark alone that holds it back.
    now = kNow + 120.0;
    OnWorkgroupTimer();
    EXPECT_EQ(items[0]->GetFailures().size(), 1u);
    // With false the parent gives the item up without deleting it, so the test deletes it itself.
    outside.RemoveChild(items.back(), false);
    delete items.back();
}

TEST_F(WorkgroupSyncBaseTest, TimerWaitsWhileTheSyncMutexIsHeld)
{
    CWorkgroupSyncBase* item = Workgroup(root);
    item->SetMasterPath(m_folder + "missing.kvb");
    item->SetAutomatic(true);
    item->SetNextSync(kNow + -60.0);
    // Two promises fix the order between the threads: held tells the test that the mutex is taken,
    // release tells the holder to let it go. The same thread locks and unlocks, as a mutex
    // requires.
    std::promise<void> held, release;
    std::thread holder([&] {
        SyncMutex().Lock();
        held.set_value();
        release.get_future().wait();
        SyncMutex().Unlock();
    });
    // Without this wait the tick could run before the other thread has the mutex, and the attempt
    // would start.
    held.get_future().wait();
    OnWorkgroupTimer();
    EXPECT_TRUE(item->GetFailures().empty()) << "a busy mutex leaves the attempt to a later tick";
    release.set_value();
    // Joining first ensures the mutex is free before the next tick; setting the promise alone
    // would not.
    holder.join();
    OnWorkgroupTimer();
    EXPECT_EQ(item->GetFailures().size(), 1u);
}

TEST_F(WorkgroupSyncBaseTest, ExitStartsItemsWithSyncOnExitBelowTheClosingFile)
{
    CWorkgroupSyncBase* onExit = Workgroup(root, "on exit");
    CWorkgroupSyncBase* notOnExit = Workgroup(root, "not on exit");
    for (CWorkgroupSyncBase* item : {onExit, notOnExit})
        item->SetMasterPath(m_folder + "missing.kvb");
    onExit->SetSyncOnExit(true);
    CFileData other;
    // Neither item is automatic, so the exit start goes by its own setting. The file passed in
    // limits it to items below that file.
    SyncWorkgroupsOnExit(&other);
    EXPECT_TRUE(onExit->GetFailures().empty()) << "not below that file";
    SyncWorkgroupsOnExit(root);
    EXPECT_EQ(onExit->GetFailures().size(), 1u);
    EXPECT_TRUE(notOnExit->GetFailures().empty());
}

// The housekeeping tick and the closing routine reach the items through the steps the folder's
// install entry gives them.
TEST_F(WorkgroupSyncBaseTest, HousekeepingAndClosingReachTheItemsOnceInstalled)
{
    CWorkgroupSyncBase* item = Workgroup(root);
    item->SetMasterPath(m_folder + "missing.kvb");
    item->SetAutomatic(true);
    item->SetSyncOnExit(true);
    item->SetNextSync(kNow + -60.0);
    // The two interfaces are used directly, so their own default bodies are what runs and has to
    // find the installed steps.
    IHousekeepingHost housekeeping;
    IClosingHost closing;
    // Starts from a known state, whatever the fixture installed, so that the empty failure list
    // below proves something.
    AppHost().workgroups.Uninstall();
    housekeeping.SyncDueWorkgroups();
    closing.SyncWorkgroupsAtExit();
    EXPECT_TRUE(item->GetFailures().empty()) << "nothing installed, nothing started";
    InstallSync();
    housekeeping.SyncDueWorkgroups();
    ASSERT_EQ(item->GetFailures().size(), 1u);
    // The failed mark keeps the exit start away too; the user's success clears it.
    item->SetLastAttemptFailed(false);
    closing.SyncWorkgroupsAtExit();
    EXPECT_EQ(item->GetFailures().size(), 2u);
    // The installed steps are global and would otherwise stay for the tests that follow.
    AppHost().workgroups.Uninstall();
}

TEST_F(WorkgroupSyncBaseTest, DisplayShowsStateTimesAndSettings)
{
    CWorkgroupSyncBase* item = Workgroup(root);
    std::string icons;
    item->AppendKindStatusIcons(icons);
    // The two parts are joined at run time because a hex escape takes in every hex digit after it:
    // "\x059" would be the single character 0x59, and "\x05F" would be 0x5F.
    EXPECT_NE(icons.find(std::string("\x05") + "9"), std::string::npos);
    item->SetLastAttemptFailed(true);
    icons.clear();
    item->AppendKindStatusIcons(icons);
    EXPECT_NE(icons.find(std::string("\x05") + "F"), std::string::npos);

    char line[300];
    const int fresh = item->BuildSelectorLine(line, sizeof line);
    // The length is used as a size below, where a negative value would turn into a huge one.
    ASSERT_GT(fresh, 0);
    // 12/30/1899 is day zero of COleDateTime, so an item that never synchronised shows that date.
    EXPECT_NE(std::string(line, size_t(fresh)).find("last sync: 12/30/1899 00:00"), std::string::npos) << "a new item";
    item->SetMasterPath("/srv/master.kvb");
    item->SetAutomatic(true);
    item->SetNextSync(COleDateTime::FromParts(2026, 4, 2, 9, 5));
    const int length = item->BuildSelectorLine(line, sizeof line);
    const std::string full(line, size_t(length));
    EXPECT_NE(full.find(" - next sync: 04/02/2026 09:05"), std::string::npos);
    EXPECT_NE(full.find(" - /srv/master.kvb"), std::string::npos);
    // A short room cuts the times but never the path: it comes whole or not at all.
    const int cut = item->BuildSelectorLine(line, 20);
    EXPECT_LT(cut, 20);
    EXPECT_EQ(std::string(line, size_t(cut)).find("/srv"), std::string::npos);

    item->SetInterval(2);
    item->SetUnit(CWorkgroupSyncBase::UnitMinutes);
    const std::string info = item->GetInfoText();
    EXPECT_NE(info.find("\r\nWorkgroup Syncbase info:\r\n    Caption Name: Team\r\n    Master Syncbase Location: "
                        "/srv/master.kvb\r\n    Synchronization Schedule: Automatic every 2 minutes\r\n    Sync on "
                        "Exit: No\r\n\r\n"),
              std::string::npos)
        << info;
}

} // namespace

// Changed into a topic, the item clears its records and a plain topic with its children stands
// in its place; undo brings the Workgroup Syncbase back.
TEST_F(WorkgroupSyncBaseTest, ChangedIntoATopicItLeavesAPlainTopicInItsPlace)
{
    // The notes on both sides show that the topic takes the item's exact place, index 1 of 3, and
    // is not appended at the end.
    root->AppendChild(Note("before"));
    CWorkgroupSyncBase* item = Workgroup(root);
    item->SetMasterPath("/m.kvb");
    item->AppendChild(Note("first"));
    item->AppendChild(Note("second"));
    root->AppendChild(Note("after"));
    // Read before the change, since afterwards a different object stands in the tree and must
    // carry the same stamp.
    const uint32_t stamp = item->GetStamp();
    ASSERT_TRUE(item->CanChangeInto(ET_TOPIC));
    ASSERT_EQ(item->ChangeInto(ET_TOPIC, 0), 1);
    ASSERT_EQ(root->GetChildCount(1), 3);
    CElementData* made = root->GetChild(1, 1);
    ASSERT_EQ(made->GetTypeCode(), ET_TOPIC);
    EXPECT_EQ(made->GetCaption(), "Team");
    EXPECT_EQ(made->GetStamp(), stamp);
    // The topic is no Syncbase any more, so neither it nor its first child may keep a sync record.
    EXPECT_EQ(made->GetSyncItem(), nullptr);
    EXPECT_EQ(Captions(made->AsCollection()), (std::vector<std::string>{"first", "second"}));
    EXPECT_EQ(made->AsCollection()->GetChild(0, 1)->GetSyncItem(), nullptr);

    ASSERT_TRUE(DoUndo());
    ASSERT_EQ(root->GetChildCount(1), 3);
    // The item is looked up in the tree again after the undo; the pointer from before the change
    // is not used.
    auto* back = dynamic_cast<CWorkgroupSyncBase*>(root->GetChild(1, 1));
    ASSERT_NE(back, nullptr);
    EXPECT_TRUE(back->IsSyncbase());
    EXPECT_EQ(back->GetMasterPath(), "/m.kvb");
    EXPECT_EQ(Captions(back), (std::vector<std::string>{"first", "second"}));
}
