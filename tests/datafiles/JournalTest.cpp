#include "datafiles/FileSaving.h"
#include "datafiles/Journal.h"

#include "datafiles/Crc32.h"
#include "datafiles/FileFormat.h"
#include "datafiles/Salvage.h"
#include "elements/SyncItem.h"

#include <signal.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <sys/xattr.h>

#include <atomic>
#include <functional>
#include <random>
#include <thread>

#include "JournalFixture.h"
#include "support/ScriptMessageHost.h"

using namespace journal_test;

namespace {


// A helper process that runs body, which reports over a pipe and then waits to be killed with
// everything it made still in place (ReportAndWait), as a program that dies.
struct CHelper {
    pid_t pid = -1;
    int report = -1;
};

template <class Body>
CHelper StartHelper(Body body)
{
    int fds[2];
    EXPECT_EQ(pipe(fds), 0);
    CHelper helper;
    helper.pid = fork();
    if (helper.pid == 0) {
        close(fds[0]);
        body(fds[1]);
        _exit(6); // a body that returns closes its files: not a program that dies
    }
    close(fds[1]);
    helper.report = fds[0];
    return helper;
}

void Report(int fd, const std::string& text)
{
    const std::string line = text + "\n";
    if (write(fd, line.data(), line.size()) != ssize_t(line.size()))
        _exit(5);
}

[[noreturn]] void ReportAndWait(int fd, const std::string& text)
{
    Report(fd, text);
    for (;;)
        pause();
}

// The helper's next line; empty when it ended without one.
std::string ReadReport(const CHelper& helper)
{
    std::string line;
    char c = 0;
    while (read(helper.report, &c, 1) == 1 && c != '\n')
        line += c;
    return line;
}

void KillHelper(CHelper& helper)
{
    kill(helper.pid, SIGKILL);
    int status = 0;
    waitpid(helper.pid, &status, 0);
    close(helper.report);
    EXPECT_TRUE(WIFSIGNALED(status)) << "helper ended with " << WEXITSTATUS(status);
}

class JournalTest : public DataFolderTest
{
};

TEST_F(JournalTest, ReplayAfterCrashBringsBackChangesInsertionsRemovalsAndMoves)
{
    auto file = MakeFile("j.kvb");
    CCollectionData* a = Find(file.get(), "A")->AsCollection();
    CCollectionData* t = Find(file.get(), "T")->AsCollection();
    a->SetCaption("A2");
    file->RemoveChildWithClones(Find(file.get(), "B"), true);
    t->InsertChildWithClones(0, Topic("C"));
    CElementData* t1 = Find(file.get(), "T1");
    t->RemoveChildWithClones(t1, false);
    a->AppendChildWithClones(t1);
    const std::string expected = Outline(file.get());
    ASSERT_EQ(expected, "A2\n T1\nT\n C\n");
    Crash(file);

    auto reread = Load("j.kvb");
    EXPECT_EQ(Outline(reread.get()), expected);
    EXPECT_TRUE(reread->HasFileFlag(FDF_CONTENT_CHANGED));
    // The next save makes the recovery permanent and empties the journal.
    ASSERT_EQ(reread->Save(true), 0);
    EXPECT_FALSE(fs::exists(GetJournalPath(reread.get())));
    reread.reset();
    EXPECT_EQ(Outline(Load("j.kvb").get()), expected);
}

// The replay puts items back as the edits left them: no member of a Syncbase counts as moved
// or changed by it.
TEST_F(JournalTest, ReplayOfASyncbaseEditLeavesItsSyncRecordsAsTheyWere)
{
    auto file = MakeFile("s.kvb");
    CCollectionData* base = Topic("Base");
    file->AppendChild(base);
    ASSERT_EQ(base->CreateSyncBase(), 1);
    CCollectionData* inner = Topic("Inner");
    base->AppendChild(inner);
    inner->AppendChild(Topic("Leaf"));
    base->AppendChild(Topic("Other"));
    ASSERT_EQ(file->Save(true), 0);
    // Counters as a synchronisation leaves them: the members at 0, unchanged since.
    const auto counters = [](CElementData* root) {
        std::string out;
        std::function<void(CElementData*)> walk = [&](CElementData* item) {
            if (const CSyncItem* record = SyncRecordOf(item))
                out += item->GetCaption() + ":" + std::to_string(record->modCounter) + "/" +
                       std::to_string(record->moveCounter) + " ";
            if (CCollectionData* topic = item->AsCollection())
                for (int i = 0; i < topic->GetChildCount(); ++i)
                    walk(topic->GetChildAt(i));
        };
        walk(root);
        return out;
    };
    for (CElementData* item : {Find(file.get(), "Inner"), Find(file.get(), "Leaf"), Find(file.get(), "Other")})
        SyncRecordOf(item)->LowerCounters(0);
    ASSERT_EQ(file->Save(true), 0);
    // The Syncbase's own edit is journalled as the topic; its children come back under it.
    Find(file.get(), "Base")->SetCaption("Base renamed");
    Find(file.get(), "Other")->SetCaption("Other renamed");
    const std::string expected = counters(file.get());
    ASSERT_NE(expected.find("Inner:0/0 Leaf:0/0"), std::string::npos) << expected;
    Crash(file);

    auto reread = Load("s.kvb");
    ASSERT_NE(Find(reread.get(), "Base renamed"), nullptr);
    EXPECT_EQ(counters(reread.get()), expected);
}

// Records that name items deleted earlier in the replay (here T1, gone with T) find nothing.
TEST_F(JournalTest, ReplayForgetsEveryItemOfADeletedSubtree)
{
    auto file = MakeFile("j.kvb");
    const GUID t1 = Find(Find(file.get(), "T"), "T1")->GetGuidRaw();
    file->RemoveChildWithClones(Find(file.get(), "T"), true);
    file->RemoveChildWithClones(Find(file.get(), "A"), true);
    CCollectionData* again = Topic("X");
    again->SetGuidRaw(t1);
    file->AppendChildWithClones(again);
    again->AppendChildWithClones(Topic("Y"));
    ASSERT_EQ(Outline(file.get()), "B\nX\n Y\n");
    Crash(file);

    EXPECT_EQ(Outline(Load("j.kvb").get()), "B\nX\n Y\n");
}

TEST_F(JournalTest, JournalHasTheHeaderAndRecordLayoutOfTheFormatTables)
{
    auto file = MakeFile("l.kvb");
    Find(file.get(), "A")->SetCaption("A2");
    JournalWriteAll();
    const auto bytes = ReadBytes(GetJournalPath(file.get()));
    auto number = [&](size_t offset, FormatField f) {
        uint32_t value = 0;
        for (size_t i = 0; i < f.size; ++i)
            value |= uint32_t(uint8_t(bytes[offset + f.offset + i])) << (8 * i);
        return value;
    };
    ASSERT_GT(bytes.size(), JournalHeader::Size + JournalRecord::Size(0));
    EXPECT_EQ(int32_t(number(0, JournalHeader::SaveCounter)), file->GetSaveCounter());
    EXPECT_EQ(int32_t(number(0, JournalHeader::Version)), KvbCurrentVersion);
    // One record: a change, its payload and the payload's CRC filling the rest of the file.
    const size_t record = JournalHeader::Size;
    const uint32_t payload = number(record, JournalRecord::PayloadSize);
    EXPECT_EQ(number(record, JournalRecord::Kind), uint32_t(JK_CHANGED));
    ASSERT_EQ(bytes.size(), record + JournalRecord::Size(payload));
    const auto* start = reinterpret_cast<const uint8_t*>(bytes.data()) + record + JournalRecord::PayloadOffset;
    EXPECT_EQ(number(record + JournalRecord::PayloadOffset + payload, {0, JournalRecord::CrcSize}), Crc32(0, start, payload));
}

TEST_F(JournalTest, DamagedRecordEndsReplayAndWritingResumesAfterTheLastWholeRecord)
{
    auto file = MakeFile("d.kvb");
    Find(file.get(), "A")->SetCaption("A2");
    JournalWriteAll();
    const std::string journal = GetJournalPath(file.get());
    const auto goodSize = fs::file_size(journal);
    Find(file.get(), "T")->SetCaption("T2");
    Crash(file);
    auto bytes = ReadBytes(journal);
    ASSERT_GT(bytes.size(), goodSize + 9);
    bytes[goodSize + 7] ^= 0x5A; // inside the second record's payload: its CRC no longer matches
    WriteBytes(journal, bytes);

    auto reread = Load("d.kvb");
    EXPECT_EQ(Outline(reread.get()), "A2\nB\nT\n T1\n");
    // A later change is appended after the last whole record and is replayed next time.
    Find(reread.get(), "B")->SetCaption("B2");
    Crash(reread);
    EXPECT_EQ(Outline(Load("d.kvb").get()), "A2\nB2\nT\n T1\n");
}

TEST_F(JournalTest, CutRecordEndsReplay)
{
    auto file = MakeFile("c.kvb");
    Find(file.get(), "A")->SetCaption("A2");
    JournalWriteAll();
    const auto goodSize = fs::file_size(GetJournalPath(file.get()));
    Find(file.get(), "B")->SetCaption("B2");
    const std::string journal = GetJournalPath(file.get());
    Crash(file);
    fs::resize_file(journal, fs::file_size(journal) - 3);
    EXPECT_GT(fs::file_size(journal), goodSize);
    EXPECT_EQ(Outline(Load("c.kvb").get()), "A2\nB\nT\n T1\n");
}

TEST_F(JournalTest, JournalIsIgnoredWithRecoveryOffOrAnotherSaveCounter)
{
    auto file = MakeFile("o.kvb");
    Find(file.get(), "A")->SetCaption("A2");
    JournalWriteAll();
    const std::string journal = GetJournalPath(file.get());
    const auto oldJournal = ReadBytes(journal);

    // Off: the journal stays unread.
    Crash(file);
    JournalOptions options = GetJournalOptions();
    options.autoFileRecovery = false;
    SetJournalOptions(options);
    EXPECT_EQ(Outline(Load("o.kvb").get()), "A\nB\nT\n T1\n");

    // A journal of an older save generation does not match the file.
    options.autoFileRecovery = true;
    SetJournalOptions(options);
    fs::remove(journal);
    auto again = Load("o.kvb");
    Find(again.get(), "T")->SetCaption("T2");
    ASSERT_EQ(again->Save(true), 0);
    again.reset();
    WriteBytes(journal, oldJournal);
    EXPECT_EQ(Outline(Load("o.kvb").get()), "A\nB\nT2\n T1\n");
    EXPECT_TRUE(fs::exists(journal)); // deleted by the next purge only
}

TEST_F(JournalTest, NothingIsQueuedWithRecoveryOffOrForExcludedKinds)
{
    auto file = MakeFile("x.kvb");
    CImmediateBackupQueue* queue = file->GetJournal();
    JournalOptions options = GetJournalOptions();
    options.autoFileRecovery = false;
    SetJournalOptions(options);
    CElementData* a = Find(file.get(), "A");
    a->SetCaption("A2");
    EXPECT_EQ(queue->GetQueuedCount(), 0u);
    options.autoFileRecovery = true;
    SetJournalOptions(options);
    a->SetCaption("A3");
    EXPECT_EQ(queue->GetQueuedCount(), 1u);
}

TEST_F(JournalTest, ChangesMadeWhileTheSaveRunsStayForTheNextJournal)
{
    auto file = MakeFile("s.kvb");
    CImmediateBackupQueue* queue = file->GetJournal();
    Find(file.get(), "A")->SetCaption("A2");
    queue->BeginSave();
    Find(file.get(), "B")->SetCaption("B2"); // during the save
    JournalWriteAll();                       // the writer stays away while saving
    EXPECT_FALSE(fs::exists(GetJournalPath(file.get())));
    queue->EndSave(true);
    EXPECT_EQ(queue->GetQueuedCount(), 1u);
    // A failed save keeps everything.
    queue->BeginSave();
    Find(file.get(), "T")->SetCaption("T2");
    queue->EndSave(false);
    EXPECT_EQ(queue->GetQueuedCount(), 2u);

    // A real save: what was queued before it is in the file, the rest goes to the new journal.
    ASSERT_EQ(file->Save(true), 0);
    EXPECT_EQ(queue->GetQueuedCount(), 0u);
    Find(file.get(), "T1")->SetCaption("T1b");
    Crash(file);
    EXPECT_EQ(Outline(Load("s.kvb").get()), "A2\nB2\nT2\n T1b\n");
}

// A pass that cannot write keeps its records for the next pass.
TEST_F(JournalTest, RecordsOfAFailedWriteAreWrittenByTheNextPass)
{
    auto file = MakeFile("w.kvb");
    CImmediateBackupQueue* queue = file->GetJournal();
    Find(file.get(), "A")->SetCaption("A2");
    Find(file.get(), "B")->SetCaption("B2");
    {
        CFileSizeLimit full(0); // the journal cannot be written
        JournalWriteAll();
    }
    EXPECT_EQ(queue->GetQueuedCount(), 2u);
    Find(file.get(), "A2")->SetCaption("A3");
    JournalWriteAll();
    EXPECT_EQ(queue->GetQueuedCount(), 0u);
    Crash(file);
    EXPECT_EQ(Outline(Load("w.kvb").get()), "A3\nB2\nT\n T1\n");
}

// The writer's passes write without the list of queues locked; a file closed while its queue is
// being written waits for that write (a queue freed under the writer is caught by the sanitizer).
TEST_F(JournalTest, FilesClosedWhileTheWriterWritesTheirQueue)
{
    std::atomic<bool> stop{false};
    std::atomic<int> passes{0};
    std::thread writer([&] {
        while (!stop) {
            JournalWriteAll();
            ++passes;
        }
    });
    for (int round = 0; round < 30; ++round) {
        auto file = MakeFile(("c" + std::to_string(round % 3) + ".kvb").c_str());
        for (int i = 0; i < 10; ++i)
            Find(file.get(), i % 2 ? "B" : "A")->SetCaption(i % 2 ? "B" : "A");
        JournalIdle();
        const int seen = passes;
        while (passes < seen + 2 && file->GetJournal()->GetQueuedCount() > 0)
            std::this_thread::yield();
        Find(file.get(), "T")->SetCaption("T");
        file.reset();
    }
    stop = true;
    writer.join();
    EXPECT_GT(passes.load(), 0);
}

TEST_F(JournalTest, JournalStartedAfterABackupStillReplays)
{
    auto file = MakeFile("b.kvb");
    const int32_t counter = file->GetSaveCounter();
    const auto onDisk = ReadBytes(Path("b.kvb"));
    Find(file.get(), "A")->SetCaption("A2");
    ASSERT_TRUE(file->WriteBackupFile(Path("b_copy.kvb").string()));
    EXPECT_EQ(file->GetSaveCounter(), counter);
    EXPECT_EQ(ReadBytes(Path("b.kvb")), onDisk);
    Find(file.get(), "B")->SetCaption("B2");
    Crash(file);
    EXPECT_EQ(Outline(Load("b.kvb").get()), "A2\nB2\nT\n T1\n");
    // The backup holds the content of the moment it was written.
    EXPECT_EQ(Outline(Load("b_copy.kvb").get()), "A2\nB\nT\n T1\n");
}

TEST_F(JournalTest, EncryptedFileKeepsItsJournalEnciphered)
{
    auto file = MakeFile("e.kvb", "SECRET");
    Find(file.get(), "A")->SetCaption("PlainWordsToHide");
    JournalWriteAll();
    const auto bytes = ReadBytes(GetJournalPath(file.get()));
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()).find("PlainWordsToHide"), std::string::npos);
    Crash(file);
    g_password = "secret";
    EXPECT_EQ(Outline(Load("e.kvb").get()), "PlainWordsToHide\nB\nT\n T1\n");
}

CElementData* g_editing = nullptr;
CElementData* Editing() { return g_editing; }

TEST_F(JournalTest, TypingIsBatchedUntilTheFiftiethChangeOrThreeIdleSeconds)
{
    auto file = MakeFile("t.kvb");
    CImmediateBackupQueue* queue = file->GetJournal();
    CElementData* a = Find(file.get(), "A");
    g_editing = a;
    m_dataFileHost.typingItem = &Editing;
    for (int i = 0; i < 49; ++i)
        a->SetCaption("A" + std::to_string(i));
    EXPECT_EQ(queue->GetQueuedCount(), 0u);
    a->SetCaption("A49");
    EXPECT_EQ(queue->GetQueuedCount(), 1u);
    JournalWriteAll();

    a->SetCaption("A50");
    queue->FlushIdle(GetTickCount() + 1000); // too soon
    EXPECT_EQ(queue->GetQueuedCount(), 0u);
    queue->FlushIdle(GetTickCount() + 3000);
    EXPECT_EQ(queue->GetQueuedCount(), 1u);
    JournalWriteAll();

    a->SetCaption("A51");
    EXPECT_TRUE(JournalRecordChange(a, JK_EDIT_DONE)); // editing ends
    EXPECT_FALSE(JournalRecordChange(a, JK_EDIT_DONE)); // nothing pending any more
    EXPECT_EQ(queue->GetQueuedCount(), 1u);
    m_dataFileHost.typingItem = nullptr;
    g_editing = nullptr;
    Crash(file);
    EXPECT_EQ(Outline(Load("t.kvb").get()), "A51\nB\nT\n T1\n");
}

// Typing that moves on to another item before the batch or the idle flush keeps the first item's.
TEST_F(JournalTest, TypingInAnotherItemKeepsThePendingTypingOfTheFirst)
{
    auto file = MakeFile("t.kvb");
    CElementData* a = Find(file.get(), "A");
    CElementData* b = Find(file.get(), "B");
    m_dataFileHost.typingItem = &Editing;
    g_editing = a;
    a->SetCaption("A typed");
    g_editing = b;
    b->SetCaption("B typed");
    EXPECT_EQ(file->GetJournal()->GetQueuedCount(), 1u) << "the first item's typing is queued";
    EXPECT_TRUE(JournalRecordChange(b, JK_EDIT_DONE));
    m_dataFileHost.typingItem = nullptr;
    g_editing = nullptr;
    Crash(file);
    EXPECT_EQ(Outline(Load("t.kvb").get()), "A typed\nB typed\nT\n T1\n");
}

// A change of another item while typing is pending (a rename in the selector, a removal) queues
// the typing first: the replay gives both, in the order they were made.
TEST_F(JournalTest, PendingTypingIsQueuedBeforeAChangeOfAnotherItem)
{
    for (const bool remove : {false, true}) {
        SCOPED_TRACE(remove ? "removal" : "rename");
        auto file = MakeFile("t.kvb");
        CElementData* a = Find(file.get(), "A");
        m_dataFileHost.typingItem = &Editing;
        g_editing = a;
        a->SetCaption("A typed");
        if (remove)
            Find(file.get(), "T")->AsCollection()->RemoveChildWithClones(Find(file.get(), "T1"), true);
        else
            Find(file.get(), "B")->SetCaption("B renamed");
        m_dataFileHost.typingItem = nullptr;
        g_editing = nullptr;
        const std::string expected = Outline(file.get());
        Crash(file);
        EXPECT_EQ(Outline(Load("t.kvb").get()), expected);
        fs::remove(Path("t.kvb"));
    }
}

// Until the writer comes, a change of the item of the last entry replaces that entry; an entry
// of another item between them, or a running save that covers the entry, keeps it.
TEST_F(JournalTest, ChangeOfTheLastUnwrittenEntrysItemTakesItsPlace)
{
    auto file = MakeFile("s.kvb");
    CImmediateBackupQueue* queue = file->GetJournal();
    CElementData* a = Find(file.get(), "A");
    CElementData* b = Find(file.get(), "B");
    a->SetCaption("A1");
    a->SetCaption("A2");
    EXPECT_EQ(queue->GetQueuedCount(), 1u);
    b->SetCaption("B1");
    a->SetCaption("A3");
    EXPECT_EQ(queue->GetQueuedCount(), 3u);
    queue->BeginSave();
    a->SetCaption("A4");
    EXPECT_EQ(queue->GetQueuedCount(), 4u) << "the save covers the entry of A3";
    a->SetCaption("A5");
    EXPECT_EQ(queue->GetQueuedCount(), 4u);
    queue->EndSave(false);
    Crash(file);
    EXPECT_EQ(Outline(Load("s.kvb").get()), "A5\nB1\nT\n T1\n");
}

TEST_F(JournalTest, NestedDataFileItemPointsAtItsFileAfterReloadAndKeepsItsOwnJournal)
{
    auto inner = MakeFile("inner.kvb");
    ASSERT_TRUE(inner->Close(false));
    auto outer = MakeFile("outer.kvb");
    inner->SetCaption("Inner file");
    CFileData* nested = inner.release();
    outer->AppendChildWithClones(nested);
    ASSERT_EQ(outer->Save(true), 0);
    outer.reset();

    auto reread = Load("outer.kvb");
    CFileData* again = Find(reread.get(), "Inner file")->AsFile();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->GetPathString(), "inner.kvb");
    ASSERT_EQ(again->LoadWithProgress(OF_NO_CREATE), 0);
    EXPECT_EQ(Outline(again), "A\nB\nT\n T1\n");
    // A change inside the nested file goes to the nested file's journal only.
    Find(again, "B")->SetCaption("B2");
    EXPECT_EQ(again->GetJournal()->GetQueuedCount(), 1u);
    EXPECT_EQ(reread->GetJournal()->GetQueuedCount(), 0u);
}

class CommandHost : public IElementHost
{
public:
    void PostCommand(int command) override { posted.push_back(command); }
    std::vector<int> posted;
};

TEST_F(JournalTest, OversizedJournalAsksOnceToSave)
{
    CommandHost host;
    ElementsHost().application.Install(&host);
    SavingOptions saving = GetSavingOptions();
    const SavingOptions keptSaving = saving;
    saving.maxFileLength = 1;
    saving.maxFileLengthMeasure = 16; // 16 bytes
    SetSavingOptions(saving);
    JournalOptions options = GetJournalOptions();
    options.autoSaveActive = false;
    SetJournalOptions(options);
    CTestKeptAnswers kept;
    // Making the file fills its journal already; that warning is the default host's.
    auto file = MakeFile("w.kvb");
    CScriptMessageHost script({{"exceeds the recommended file size 1 MB.", Msg::IdYes},
                               {"Would you like to save now?", Msg::IdNo, true}});
    AllowJournalSizeWarning();
    host.posted.clear();
    CElementData* a = Find(file.get(), "A");
    a->SetCaption("A long caption that fills the journal");
    EXPECT_EQ(host.posted, std::vector<int>{57603});
    // Not again for this journal, even when warnings are allowed again.
    AllowJournalSizeWarning();
    a->SetCaption("Another long caption for the journal");
    EXPECT_EQ(script.asked.size(), 1u);
    // Once purged the journal may warn again; a ticked box keeps the answer, which later
    // warnings take without asking.
    ASSERT_EQ(file->Save(true), 0);
    host.posted.clear();
    a->SetCaption("Yet another long caption for the journal");
    EXPECT_EQ(kept.kept, (std::map<std::string, int>{{"AskSavingIfBackupQueueIsTooLarge", Msg::IdNo}}));
    ASSERT_EQ(file->Save(true), 0);
    AllowJournalSizeWarning();
    a->SetCaption("A last long caption for the journal, answered No");
    EXPECT_EQ(script.asked.size(), 2u);
    EXPECT_TRUE(host.posted.empty());

    SetSavingOptions(keptSaving);
    ElementsHost().application.Uninstall();
}

// A helper process edits and saves in a loop and is killed at random moments; every edit it
// reported as saved or journalled must be back after reopening.
TEST_F(JournalTest, KilledSavingProcessLosesNothingSavedOrJournalled)
{
    MakeFile("k.kvb").reset();
    std::mt19937 random(20261215);
    int floor = 0;
    for (int round = 0; round < 200; ++round) {
        int report[2];
        ASSERT_EQ(pipe(report), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(report[0]);
            auto file = std::make_unique<CFileData>();
            file->SetPath("k.kvb");
            if (file->LoadWithProgress(OF_NO_CREATE) != 0)
                _exit(3);
            CElementData* a = file->GetChildAt(0);
            for (int i = std::stoi("0" + a->GetCaption().substr(1)) + 1;; ++i) {
                a->SetCaption("v" + std::to_string(i));
                if (i % 5 == 0) {
                    if (file->Save(true) != 0)
                        _exit(4);
                } else {
                    JournalWriteAll();
                }
                if (write(report[1], &i, sizeof i) != sizeof i)
                    _exit(5);
            }
        }
        close(report[1]);
        usleep(useconds_t(std::uniform_int_distribution<int>(2000, 40000)(random)));
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "helper ended with " << WEXITSTATUS(status);
        int last = floor, value = 0;
        while (read(report[0], &value, sizeof value) == sizeof value)
            last = value;
        close(report[0]);

        auto file = Load("k.kvb");
        const std::string caption = file->GetChildAt(0)->GetCaption();
        const int recovered = caption == "A" ? 0 : std::stoi(caption.substr(1));
        ASSERT_GE(recovered, last) << "round " << round;
        floor = recovered;
        // Make the recovery permanent now and then, as the next save of the program would.
        if (round % 3 == 0) {
            ASSERT_EQ(file->Save(true), 0);
        }
    }
}

// A program replays the journal and dies before closing, again and again: every load after it
// replays the journal of the same save generation, with what the replaying programs added.
TEST_F(JournalTest, EveryLoadAfterASecondCrashReplaysTheJournal)
{
    MakeFile("r.kvb").reset();
    const auto captions = [](CFileData* file) {
        return file->GetChildAt(0)->GetCaption() + "," + file->GetChildAt(1)->GetCaption();
    };
    CHelper first = StartHelper([&](int fd) {
        auto file = std::make_unique<CFileData>();
        file->SetPath("r.kvb");
        if (file->LoadWithProgress(OF_NO_CREATE) != 0)
            _exit(3);
        file->GetChildAt(0)->SetCaption("edited");
        JournalWriteAll();
        ReportAndWait(fd, captions(file.get()));
    });
    const std::string edited = ReadReport(first);
    ASSERT_NE(edited.find("edited"), std::string::npos) << edited;
    KillHelper(first);
    // The journal as a file system without tags, or a copy of the folder, leaves it: untagged.
    const fs::path journal = Path("r.wlg");
    ASSERT_TRUE(fs::exists(journal));
    removexattr(journal.c_str(), "user.korvane.written-as");
    std::string expected = edited;
    for (int round = 0; round < 12; ++round) {
        // Each program replays; every third adds a change of its own to the journal.
        CHelper next = StartHelper([&](int fd) {
            auto file = std::make_unique<CFileData>();
            file->SetPath("r.kvb");
            if (file->LoadWithProgress(OF_NO_CREATE) != 0)
                _exit(3);
            std::string shown = captions(file.get());
            if (round % 3 == 2) {
                file->GetChildAt(1)->SetCaption("round " + std::to_string(round));
                JournalWriteAll();
                shown += ";" + captions(file.get());
            }
            ReportAndWait(fd, shown);
        });
        const std::string shown = ReadReport(next);
        KillHelper(next);
        const std::string before = shown.substr(0, shown.find(';'));
        ASSERT_EQ(before, expected) << "round " << round;
        if (shown.find(';') != std::string::npos)
            expected = shown.substr(shown.find(';') + 1);
    }
    // A running program that writes the journal holds it: another one does not take it for its own.
    CHelper live = StartHelper([&](int fd) {
        auto file = std::make_unique<CFileData>();
        file->SetPath("r.kvb");
        if (file->LoadWithProgress(OF_NO_CREATE) != 0)
            _exit(3);
        file->GetChildAt(1)->SetCaption("live");
        JournalWriteAll();
        ReportAndWait(fd, captions(file.get()));
    });
    expected = ReadReport(live);
    ASSERT_NE(expected.find("live"), std::string::npos) << expected;
    {
        CFileData other;
        other.SetPath("r.kvb");
        EXPECT_EQ(GetJournalPath(&other), Path("r 2.wlg").string());
    }
    KillHelper(live);
    auto file = Load("r.kvb");
    EXPECT_EQ(GetJournalPath(file.get()), journal.string());
    EXPECT_EQ(captions(file.get()), expected);
    EXPECT_TRUE(file->HasFileFlag(FDF_CONTENT_CHANGED));
}

// A save killed before it put its temporary file in place leaves that file; the next load that
// reads the data file whole removes it, but not while a running save holds it.
TEST_F(JournalTest, TheTemporaryFileOfAKilledSaveGoesWithTheNextLoad)
{
    MakeFile("p.kvb").reset();
    const fs::path temp = Path("p.plf");
    CHelper saving = StartHelper([&](int fd) {
        auto file = std::make_unique<CFileData>();
        file->SetPath("p.kvb");
        if (file->LoadWithProgress(OF_NO_CREATE) != 0)
            _exit(3);
        file->GetChildAt(0)->SetCaption("saved in part");
        JournalWriteAll();
        m_dataFileHost.failSaveStep = [fd](SaveFaultStep step) {
            if (step == SF_REPLACE_DATA_FILE) {
                Report(fd, "replacing");
                for (;;)
                    pause();
            }
            return false;
        };
        (void)file->Save(true);
        ReportAndWait(fd, "not stopped");
    });
    ASSERT_EQ(ReadReport(saving), "replacing");
    ASSERT_TRUE(fs::exists(temp));
    EXPECT_GT(fs::file_size(temp), fs::file_size(Path("p.kvb")) / 2);
    {
        CFileData other;
        other.SetPath("p.kvb");
        other.RemoveStaleTempSave();
    }
    EXPECT_TRUE(fs::exists(temp)) << "the running save's file went";
    KillHelper(saving);
    ASSERT_TRUE(fs::exists(temp));

    auto file = Load("p.kvb");
    EXPECT_FALSE(fs::exists(temp));
    // The edit is back from the journal; the data file is the one saved before.
    EXPECT_EQ(file->GetChildAt(0)->GetCaption(), "saved in part");
    // A file the program did not write under that name stays.
    file.reset();
    WriteBytes(temp.string(), std::vector<char>(100, 'x'));
    Load("p.kvb").reset();
    EXPECT_TRUE(fs::exists(temp));
    // So does one that was offered for a recovery: the user may still want it.
    fs::remove(temp);
    file = Load("p.kvb");
    WriteBytes(temp.string(), std::vector<char>(100, 'y'));
    file->TagCompanion(CFileData::Companion::TempSave, temp.string());
    ASSERT_FALSE(GetRecoverySources(file.get()).empty());
    file.reset();
    Load("p.kvb").reset();
    EXPECT_TRUE(fs::exists(temp));
}

} // namespace
