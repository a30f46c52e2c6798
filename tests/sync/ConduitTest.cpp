// The handheld conduit's sessions over the instance socket: a driver plays the conduit, the
// program's dispatcher frames each request and the handlers work on the tree and the storage file.
#include "sync/SyncFixture.h"

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <iterator>
#include <memory>

#include "app/Housekeeping.h"
#include "elements/ElemTypes.h"
#include "foundation/Threads.h"
#include "platform/InstanceChannel.h"
#include "platform/UiBridge.h"
#include "support/ConduitDriver.h"
#include "support/HandheldStorageBytes.h"
#include "sync/ConduitCommands.h"
#include "sync/LinearTree.h"
#include "sync/PPFileData.h"
#include "sync/PPStorage.h"
#include "sync/SyncHost.h"
#include "topics/CollData.h"

namespace {

namespace fs = std::filesystem;

constexpr std::uint32_t kHandheldBase = 1500000000u;

class CTestConduitUi final : public IConduitUi
{
public:
    void BringMainWindowToFront() override { ++raised; }
    bool IsMainWindowDisabled() override { return disabled; }
    bool IsClosing() override { return closing; }
    bool IsAnotherInstanceRunning() override { return another; }
    bool AskProceedWithThisInstance() override
    {
        ++asked;
        return proceed;
    }
    // The wait ends at the test's next turn; the time it stands for is counted.
    void CallLater(int ms, std::function<void()> call) override
    {
        waitedMs += ms;
        later.push_back(std::move(call));
    }
    void RunLater()
    {
        std::vector<std::function<void()>> due;
        due.swap(later);
        for (auto& call : due)
            call();
    }
    std::vector<std::function<void()>> later;
    std::time_t Now() override { return now; }

    int raised = 0;
    int asked = 0;
    int waitedMs = 0;
    bool disabled = false;
    bool closing = false;
    bool another = false;
    bool proceed = true;
    std::time_t now = 1700000000;
};

// One record of the handheld's storage: a topic (no text) or a note.
CHandheldRecordBytes Item(const std::string& caption, std::uint16_t level, std::uint32_t id, const std::string& text,
                          std::uint32_t modCounter = 1)
{
    CHandheldRecordBytes r;
    r.caption = caption;
    r.level = level;
    r.days = 45000.5;
    r.sync = true;
    r.syncWords[2] = kHandheldBase;
    r.syncWords[3] = id;
    r.syncWords[4] = modCounter;
    r.text = text;
    return r;
}

CHandheldRecordBytes HandheldRoot(const std::string& caption, std::uint32_t generation = 1)
{
    CHandheldRecordBytes r = Item(caption, 0, 100, std::string(), generation);
    r.syncWords[0] = 1;  // the Syncbase's own root record
    return r;
}

class ConduitTest : public SyncTest
{
protected:
    void SetUp() override
    {
        SyncTest::SetUp();
        RegisterHandheldFiles();
        m_handheld = m_folder + "handheld";
        fs::create_directories(m_handheld);
        m_storage = m_handheld + "/Notes.pdb";
        theAppSettings.handheldFolders = m_folder + "elsewhere~" + m_handheld + "~";
        theAppSettings.warnSyncbaseNotFound = 1;
        m_previousUi = SyncHost().conduitUi.Install(&ui);
        TheConduitDispatcher().Reset();
        ClearConduitExitRequest();
        m_channelFolder = m_folder + "channel/";
        ASSERT_EQ(mkdir(m_channelFolder.c_str(), 0700), 0);
        ASSERT_TRUE(m_channel.Listen(
            m_channelFolder, [](const CInstanceMessage&) {}, std::string(),
            [](const CInstanceMessage& message, CInstanceChannel::Reply reply) {
                PostToUiThread([message, reply] { TheConduitDispatcher().OnConduitRequest(message.data, reply); });
            }));
        messages.showMessage = [this](const std::string& text, unsigned) {
            shown.push_back(text);
            return Msg::IdYes;
        };
    }
    void TearDown() override
    {
        m_channel.Stop();
        TheConduitDispatcher().Reset();
        ClearConduitExitRequest();
        SyncHost().conduitUi.Install(m_previousUi);
        theAppSettings.handheldFolders.clear();
        theAppSettings.warnSyncbaseNotFound = 1;
        SetPPStorageVersion(CPPSBDataStorage::kNewestVersion);
        SetHandheldNoteLimit(0);  // the older conduits' limit, as at start
        SyncTest::TearDown();
    }

    // One request of the driver, the interface thread turning meanwhile; 0 when none came.
    std::uint32_t Send(std::uint32_t command, const std::string& text)
    {
        auto answer = std::async(std::launch::async, [this, command, text] {
            CConduitDriver driver(m_channelFolder);
            return driver.Send(command, text, 30000);
        });
        TurnUntil([&] { return answer.wait_for(std::chrono::seconds(0)) == std::future_status::ready; });
        return answer.get();
    }
    // Turns the interface thread's loop and the dispatcher's waits until pred holds (30 s at most).
    bool TurnUntil(const std::function<bool()>& pred)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!pred()) {
            if (std::chrono::steady_clock::now() > end)
                return false;
            m_loop.RunUntil(pred, 1);
            ui.RunLater();
        }
        return true;
    }

    void WriteStorage(const std::vector<CHandheldRecordBytes>& records, std::int32_t version = 4)
    {
        const std::vector<uint8_t> bytes = HandheldStorageFile(version, records);
        std::ofstream out(m_storage, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    std::string StorageBytes() const
    {
        std::ifstream in(m_storage, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // The storage file as read back: "caption=text" (a topic's text empty) by level.
    std::vector<std::string> StorageItems(CPPSBDataStorage& storage) const
    {
        CFile file;
        EXPECT_TRUE(file.Open(m_storage.c_str(), CFile::modeRead));
        CArchive ar(&file, CArchive::load);
        storage.Serialize(ar);
        std::vector<std::string> items;
        for (int i = 0; i < storage.GetCount(); ++i) {
            const CPPItem* item = storage.GetItem(i);
            items.push_back(std::string(item->GetLevel(), '.') + item->GetCaption() +
                            (item->GetText().empty() ? "" : "=" + item->GetText()));
        }
        return items;
    }
    // The PC Syncbase as the storage lists it: last child first, notes with their text.
    static void ListLikeStorage(CElementData* item, int level, std::vector<std::string>& out)
    {
        std::string text;
        if (CDocData* doc = item->AsDocument()) {
            text = doc->GetTextRef();
            while (!text.empty() && (text.back() == '\x17' || text.back() == ' ' || text.back() == '\r' ||
                                     text.back() == '\n'))
                text.pop_back();
        }
        out.push_back(std::string(std::size_t(level), '.') + item->GetCaption() + (text.empty() ? "" : "=" + text));
        if (CCollectionData* topic = item->AsCollection(); topic && item->AsDocument() == nullptr)
            for (int i = topic->GetChildCount(0) - 1; i >= 0; --i)
                ListLikeStorage(topic->GetChild(i, 0), level + 1, out);
    }
    CCollectionData* PcBase()
    {
        for (int i = 0; i < root->GetChildCount(0); ++i)
            if (CCollectionData* t = root->GetChild(i, 0)->AsCollection();
                t && t->IsSyncbase() && t->GetCaption() == "Notes" && !IsHandheldFile(t))
                return t;
        return nullptr;
    }
    // The query text of command 8 as the conduit makes it from the storage it carries.
    std::string QueryFromStorage(std::int64_t sumDelta = 0)
    {
        CPPSBDataStorage storage;
        StorageItems(storage);
        std::uint32_t highest = 0, sum = 0, generation = 0, handheldBase = 0;
        for (int i = 0; i < storage.GetCount(); ++i) {
            const CPPItem::CSyncBlock* block = storage.GetItem(i)->GetSyncBlock();
            if (!block)
                continue;
            if (block->IsRoot()) {
                handheldBase = block->words[2];
                generation = block->words[4];
                continue;
            }
            highest = std::max({highest, block->words[4], block->words[5]});
            sum += block->words[2] + block->words[3];
        }
        return "x#y#" + std::to_string(handheldBase) + "#" + std::to_string(highest) + "#" +
               std::to_string(generation) + "#" + std::to_string(std::uint32_t(sum + sumDelta)) + "#Notes";
    }
    // Rewrites the storage file with one note's text changed on the handheld.
    void EditStorageItem(const std::string& caption, const std::string& text)
    {
        CPPSBDataStorage storage;
        StorageItems(storage);
        std::vector<CHandheldRecordBytes> records;
        std::uint32_t generation = 0;
        for (int i = 0; i < storage.GetCount(); ++i) {
            const CPPItem* item = storage.GetItem(i);
            CHandheldRecordBytes r;
            r.caption = item->GetCaption();
            r.level = item->GetLevel();
            r.expanded = item->IsExpanded();
            r.templateMark = item->IsTemplate();
            r.todo = item->IsTodo();
            r.readOnly = item->IsReadOnly();
            r.timeStatus = item->GetModificationDateTime().GetStatus();
            r.days = item->GetModificationDateTime().GetDays();
            if (const CPPItem::CSyncBlock* block = item->GetSyncBlock()) {
                r.sync = true;
                std::copy(std::begin(block->words), std::end(block->words), r.syncWords);
            }
            if (const CPPItem::CHistory* history = item->GetHistory())
                for (const auto& entry : *history)
                    r.history.emplace_back(entry.syncBaseId, entry.counter);
            r.text = item->GetText();
            if (i == 0)
                generation = r.syncWords[4] += 1;
            if (r.caption == caption) {
                r.text = text;
                r.syncWords[4] = generation;
            }
            records.push_back(r);
        }
        WriteStorage(records, GetPPStorageVersion());
    }
    std::string SyncLogText() const
    {
        std::ifstream in(m_folder + "sync.log", std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    CTestUiLoop m_loop;
    CTestConduitUi ui;
    IConduitUi* m_previousUi = nullptr;
    CInstanceChannel m_channel;
    std::string m_channelFolder;
    std::string m_handheld;
    std::string m_storage;
};

TEST(ConduitRecordTest, TheRecordAndTheHashTextsReadAsTheConduitWritesThem)
{
    CConduitRequest request;
    ASSERT_TRUE(CConduitRequest::FromRecord(CConduitDriver::Record(19, "/h/user", 7, 2), request));
    EXPECT_EQ(request.text, "/h/user");
    EXPECT_EQ(request.command, 19u);
    EXPECT_EQ(request.extendedVersion, 7u);
    EXPECT_EQ(request.extendedCommand, 2u);
    EXPECT_EQ(request.ToRecord(), CConduitDriver::Record(19, "/h/user", 7, 2));
    // A text without its terminator ends with its field.
    std::string full = CConduitDriver::Record(6, "");
    full.replace(0, 260, std::string(260, 'a'));
    ASSERT_TRUE(CConduitRequest::FromRecord(full, request));
    EXPECT_EQ(request.text.size(), 260u);
    EXPECT_FALSE(CConduitRequest::FromRecord(full + "x", request));

    struct {
        const char* text;
        std::uint32_t p, r, q;
    } versions[] = {
        {"a#b#3#90042#90042", 3, 90042, 90042},
        {"##2#1x#", 2, 1, 0},
        {"a#b#4294967297#0#0", 1, 0, 0},  // 32 bits, wrapping
        {"a#b", 0, 0, 0},
    };
    for (const auto& v : versions) {
        std::uint32_t p = 9, r = 9, q = 9;
        ParseVersionText(v.text, p, r, q);
        EXPECT_EQ(p, v.p) << v.text;
        EXPECT_EQ(r, v.r) << v.text;
        EXPECT_EQ(q, v.q) << v.text;
    }
    std::uint32_t k, m, h, s;
    std::string caption;
    EXPECT_TRUE(ParseQueryText("a#b#1#2#3#4#My #1 notes", k, m, h, s, caption));
    EXPECT_EQ(k + m * 10 + h * 100 + s * 1000, 4321u);
    EXPECT_EQ(caption, "My #1 notes");
}

TEST_F(ConduitTest, VersionCheckAnswersByTheConduitsVersionsAndSetsTheNoteLimit)
{
    struct {
        const char* text;
        std::uint32_t reply;
        const char* message;
        int noteLimit;
    } cases[] = {
        {"a#b#3#90042#90042", 2, nullptr, 32767},
        {"a#b#1#0#0", 4, "Please install a newer version of Korvane for Palm Organizer.", 5000},
        {"a#b#2#0#90043", 4, "Please install a newer version of Korvane for Windows.", 5000},
        {"a#b#3#90043#0", 2, "It is recommended to install a newer version of Korvane for Windows.", 32767},
    };
    for (const auto& c : cases) {
        shown.clear();
        EXPECT_EQ(Send(KVP_CMD_VERSION, c.text), c.reply) << c.text;
        if (c.message) {
            ASSERT_EQ(shown.size(), 1u) << c.text;
            EXPECT_EQ(shown[0], c.message);
        } else {
            EXPECT_TRUE(shown.empty()) << c.text;
        }
        EXPECT_EQ(GetHandheldNoteLimit(), c.noteLimit) << c.text;
    }
}

TEST_F(ConduitTest, ASessionSynchronisesBothSidesThenFindsThemInStep)
{
    CCollectionData* base = Base("Notes");
    base->AppendChild(Note("PC note", "typed on the PC"));
    const std::uint32_t pcBaseId = SyncRecordOf(base)->syncBaseId;
    WriteStorage({HandheldRoot("Notes"), Item("Shopping", 1, 1, "milk"), Item("Ideas", 1, 2, "a boat")});

    EXPECT_EQ(Send(KVP_CMD_VERSION, "a#b#3#90042#90042"), 2u);
    EXPECT_EQ(Send(KVP_CMD_BASE_ID, "Notes"), pcBaseId);
    EXPECT_EQ(Send(KVP_CMD_QBM, QueryFromStorage()), 6u);  // never synchronised
    EXPECT_EQ(Send(KVP_CMD_PREPARE_TRANSFER, m_storage), 4u);  // no handheld topic in the tree
    EXPECT_EQ(Send(KVP_CMD_SYNC, m_storage), 2u) << SyncLogText();
    EXPECT_EQ(Send(KVP_CMD_FINISH_TRANSFER, m_storage), 4u);
    EXPECT_EQ(Send(KVP_CMD_EXIT, ""), 4u);
    EXPECT_EQ(ui.raised, 1);  // one conduit run
    EXPECT_EQ(GetConduitExitRequest(), ui.now);
    // Each later request puts the exit off until 8 s after it.
    ui.now += 5;
    EXPECT_EQ(Send(KVP_CMD_VERSION, "a#b#3#90042#90042"), 2u);
    EXPECT_EQ(GetConduitExitRequest(), ui.now);
    ClearConduitExitRequest();
    EXPECT_TRUE(shown.empty()) << shown[0];

    // The temporary topic is gone, the PC Syncbase holds both sides, and the file agrees with it.
    ASSERT_EQ(root->GetChildCount(0), 1);
    CCollectionData* after = PcBase();
    ASSERT_NE(after, nullptr);
    std::vector<std::string> pc;
    ListLikeStorage(after, 0, pc);
    CPPSBDataStorage storage;
    EXPECT_EQ(StorageItems(storage), pc);
    EXPECT_EQ(pc.size(), 4u);

    // The same session again changes nothing, and the query finds both sides in step.
    ui.now += 10;
    EXPECT_EQ(Send(KVP_CMD_SYNC, m_storage), 3u);
    EXPECT_EQ(Send(KVP_CMD_QBM, QueryFromStorage()), 5u);
    EXPECT_EQ(Send(KVP_CMD_QBM, QueryFromStorage(1)), 6u);  // only the identity sum differs

    // An edit on each side: the PC's in the tree, the handheld's in the file as the handheld
    // makes it (its generation raised, the item's counter above it).
    Edit(Child(PcBase(), "PC note"), "changed on the PC");
    EditStorageItem("Shopping", "milk and bread");
    EXPECT_EQ(Send(KVP_CMD_SYNC, m_storage), 2u) << SyncLogText();
    CPPSBDataStorage edited;
    const std::vector<std::string> items = StorageItems(edited);
    EXPECT_NE(std::find(items.begin(), items.end(), ".PC note=changed on the PC"), items.end());
    EXPECT_NE(std::find(items.begin(), items.end(), ".Shopping=milk and bread"), items.end());
    std::vector<std::string> pcAfter;
    ListLikeStorage(PcBase(), 0, pcAfter);
    EXPECT_EQ(items, pcAfter);
}

TEST_F(ConduitTest, BaseIdIgnoresLetterCaseAndAMissingSyncbaseAnswersByTheSetting)
{
    CCollectionData* base = Base("Notes");
    const std::uint32_t id = SyncRecordOf(base)->syncBaseId;
    EXPECT_GT(id, 9u);
    EXPECT_EQ(Send(KVP_CMD_BASE_ID, "nOTES"), id);
    EXPECT_EQ(Send(KVP_CMD_BASE_ID, "Missing"), 4u);
    theAppSettings.warnSyncbaseNotFound = 0;
    EXPECT_EQ(Send(KVP_CMD_BASE_ID, "Missing"), 9u);
    EXPECT_EQ(Send(KVP_CMD_QBM, "a#b#1#1#1#1#Missing"), 4u);
}

TEST_F(ConduitTest, ADamagedOrForeignStorageFileSynchronisesNothing)
{
    CCollectionData* base = Base("Notes");
    base->AppendChild(Note("PC note"));
    root->SetModifiedTimeRaw(CTime(1000000000)); // a stamp set anew shows in the bytes
    const std::vector<BYTE> before = TreeBytes(root);

    // Cut inside the second record: the import fails, nothing counts as deleted anywhere.
    WriteStorage({HandheldRoot("Notes"), Item("Shopping", 1, 1, "milk")});
    const std::string whole = StorageBytes();
    {
        std::ofstream out(m_storage, std::ios::binary | std::ios::trunc);
        out << whole.substr(0, whole.size() - 12);
    }
    EXPECT_EQ(Send(KVP_CMD_SYNC, m_storage), 4u);
    EXPECT_EQ(TreeBytes(root), before);

    // A second record of level 0: the rebuild fails half way.
    WriteStorage({HandheldRoot("Notes"), Item("Shopping", 1, 1, "milk"), Item("Other", 0, 3, "x")});
    const std::string partial = StorageBytes();
    EXPECT_EQ(Send(KVP_CMD_SYNC, m_storage), 4u);
    EXPECT_EQ(TreeBytes(root), before);
    EXPECT_EQ(StorageBytes(), partial);

    // Outside the handheld folders, also through a link that leads out of them.
    const std::string outside = m_folder + "Notes.pdb";
    fs::copy_file(m_storage, outside);
    fs::create_symlink(outside, m_handheld + "/link.pdb");
    EXPECT_EQ(Send(KVP_CMD_SYNC, outside), 4u);
    EXPECT_NE(SyncLogText().find("is not in a handheld folder"), std::string::npos);
    EXPECT_EQ(Send(KVP_CMD_VERSION, "a#b#3#90042#90042"), 2u);
    EXPECT_EQ(SyncLogText(), "");  // each request starts with an empty log
    EXPECT_EQ(Send(KVP_CMD_SYNC, m_handheld + "/link.pdb"), 4u);
    EXPECT_EQ(Send(KVP_CMD_SYNC, m_handheld + "/../Notes.pdb"), 4u);
    EXPECT_EQ(Send(KVP_CMD_PREPARE_TRANSFER, outside), 4u);
    EXPECT_EQ(TreeBytes(root), before);
}

TEST_F(ConduitTest, WithoutTheSettingTheHandheldFolderIsTheUsersDataFolder)
{
    theAppSettings.handheldFolders.clear();
    const std::string dataHome = m_folder + "data";
    fs::create_directories(dataHome + "/korvane/handheld");
    const char* previous = std::getenv("XDG_DATA_HOME");
    const std::string kept = previous ? previous : "";
    setenv("XDG_DATA_HOME", dataHome.c_str(), 1);
    EXPECT_TRUE(IsInHandheldFolders(dataHome + "/korvane/handheld/Notes.pdb"));
    EXPECT_FALSE(IsInHandheldFolders(dataHome + "/korvane/Notes.pdb"));
    EXPECT_FALSE(IsInHandheldFolders(m_storage));
    EXPECT_FALSE(IsInHandheldFolders("korvane/handheld/Notes.pdb"));
    if (previous)
        setenv("XDG_DATA_HOME", kept.c_str(), 1);
    else
        unsetenv("XDG_DATA_HOME");
}

TEST_F(ConduitTest, ReadOnlyMarksStayInMemoryAndEndWhenTheConduitIsGone)
{
    auto* handheld = new CPalmPilotFileData(m_storage);
    handheld->SetCaption("Carried");
    handheld->AppendChild(Note("One"));
    handheld->AppendChild(Note("Two"));
    handheld->SetExpanded(true);
    ASSERT_EQ(root->AppendChild(handheld), INSERT_OK);
    CElementData* kept = handheld->GetChild(1, 0);
    kept->SetReadOnly(true);  // the user's own mark
    for (CElementData* item : {static_cast<CElementData*>(root), static_cast<CElementData*>(handheld)})
        item->SetStateBits(State::ContentChanged, false);

    // The conduit sends command 1 and goes away before its answer.
    {
        CConduitDriver gone(m_channelFolder);
        ASSERT_TRUE(gone.Start(KVP_CMD_PREPARE_TRANSFER, m_storage));
        ASSERT_TRUE(TurnUntil([] { return CountConduitReadOnlyMarks() > 0; }));
    }
    ASSERT_TRUE(TurnUntil([] { return !TheConduitDispatcher().IsRequestRunning(); }));
    EXPECT_EQ(CountConduitReadOnlyMarks(), 2);
    EXPECT_TRUE(handheld->GetChild(0, 0)->IsReadOnlyQuick());
    EXPECT_FALSE(handheld->HasState(State::ContentChanged));  // nothing to save
    EXPECT_FALSE(root->HasState(State::ContentChanged));
    // Saved meanwhile, the marks are not written; the user's own is.
    for (const int version : {93, 70}) {
        SCOPED_TRACE(version);
        std::unique_ptr<CElementData> written(Read(Write(handheld, version), version));
        ASSERT_NE(written, nullptr);
        CCollectionData* topic = written->AsCollection();
        ASSERT_NE(topic, nullptr);
        ASSERT_EQ(topic->GetChildCount(0), 2);
        EXPECT_FALSE(topic->HasAttr(Attr::ReadOnly));
        EXPECT_FALSE(topic->GetChild(0, 0)->HasAttr(Attr::ReadOnly));
        EXPECT_TRUE(topic->GetChild(1, 0)->HasAttr(Attr::ReadOnly));
    }

    // The conduit ends without command 5: the marks go 120 seconds after its last request.
    TheConduitDispatcher().Tick(ui.now + 120);
    EXPECT_EQ(CountConduitReadOnlyMarks(), 2);
    TheConduitDispatcher().Tick(ui.now + 121);
    EXPECT_EQ(CountConduitReadOnlyMarks(), 0);
    EXPECT_FALSE(handheld->HasAttr(Attr::ReadOnly));
    EXPECT_FALSE(handheld->GetChild(0, 0)->HasAttr(Attr::ReadOnly));
    EXPECT_TRUE(kept->HasAttr(Attr::ReadOnly));

    // Command 5 ends them at once; closing ends them before the files are saved.
    ui.now += 200;
    EXPECT_EQ(Send(KVP_CMD_PREPARE_TRANSFER, m_storage), 2u);
    EXPECT_EQ(Send(KVP_CMD_FINISH_TRANSFER, m_storage), 2u);
    EXPECT_EQ(CountConduitReadOnlyMarks(), 0);
    EXPECT_EQ(Send(KVP_CMD_PREPARE_TRANSFER, m_storage), 2u);
    TheConduitDispatcher().EndRequests();
    EXPECT_FALSE(handheld->HasAttr(Attr::ReadOnly));
    EXPECT_TRUE(kept->HasAttr(Attr::ReadOnly));
}

TEST_F(ConduitTest, TheFirstRequestOfARunWaitsForTheWindowsAndTheRunCanBeRefused)
{
    Base("Notes");
    // A modal dialog stays open: the first request waits 10 s in steps of 100 ms, then runs.
    ui.disabled = true;
    EXPECT_EQ(Send(KVP_CMD_VERSION, "a#b#3#90042#90042"), 2u);
    EXPECT_EQ(ui.waitedMs, 10000);
    EXPECT_EQ(ui.raised, 1);
    // A later request of the same run does not wait.
    ui.now += 60;
    EXPECT_EQ(Send(KVP_CMD_VERSION, "a#b#3#90042#90042"), 2u);
    EXPECT_EQ(ui.waitedMs, 10000);
    EXPECT_EQ(ui.raised, 1);

    // After a pause of more than 120 s a new run starts; with another copy running the user may
    // keep the run from this one.
    ui.disabled = false;
    ui.now += 121;
    ui.another = true;
    ui.proceed = false;
    WriteStorage({HandheldRoot("Notes"), Item("Shopping", 1, 1, "milk")});
    EXPECT_EQ(Send(KVP_CMD_SYNC, m_storage), 4u);
    EXPECT_EQ(ui.asked, 1);
    EXPECT_EQ(ui.raised, 2);
    EXPECT_EQ(root->GetChildCount(0), 1);
    EXPECT_EQ(Send(KVP_CMD_VERSION, "a#b#3#90042#90042"), 2u);  // other commands still answer

    // With the confirmation switched off on the handheld page, the next run is not asked about
    // and synchronises here (2: done and changed).
    ConfirmHandheldSyncStart() = false;
    ui.now += 121;
    const std::uint32_t unasked = Send(KVP_CMD_SYNC, m_storage);
    ConfirmHandheldSyncStart() = true;
    EXPECT_EQ(unasked, 2u) << SyncLogText();
    EXPECT_EQ(ui.asked, 1);
    EXPECT_EQ(ui.raised, 3);

    ui.closing = true;
    EXPECT_EQ(Send(KVP_CMD_VERSION, "a#b#3#90042#90042"), 4u);
}

TEST_F(ConduitTest, ARequestThatArrivesWhileAHandlerPumpsMessagesWaitsBehindIt)
{
    std::future<std::uint32_t> second;
    bool secondWaited = false;
    // The first request's message box runs a loop of its own while the second request comes.
    messages.showMessage = [&](const std::string& text, unsigned) {
        shown.push_back(text);
        if (!second.valid()) {
            second = std::async(std::launch::async, [this] {
                CConduitDriver driver(m_channelFolder);
                return driver.Send(KVP_CMD_BASE_ID, "Notes", 30000);
            });
            const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
            TurnUntil([&] { return std::chrono::steady_clock::now() > until; });
            secondWaited = second.wait_for(std::chrono::seconds(0)) == std::future_status::timeout;
        }
        return Msg::IdOk;
    };
    CCollectionData* base = Base("Notes");
    EXPECT_EQ(Send(KVP_CMD_VERSION, "a#b#1#0#0"), 4u);
    ASSERT_TRUE(second.valid());
    EXPECT_TRUE(secondWaited);
    TurnUntil([&] { return second.wait_for(std::chrono::seconds(0)) == std::future_status::ready; });
    EXPECT_EQ(second.get(), SyncRecordOf(base)->syncBaseId);
    EXPECT_EQ(shown.size(), 1u);
}

TEST_F(ConduitTest, ARequestWaitsBehindARunHoldingTheMutexAndUnbuiltCommandsAnswerFour)
{
    CKVMutex& mutex = SyncMutex();
    ASSERT_TRUE(mutex.Lock(0));
    auto answer = std::async(std::launch::async, [this] {
        CConduitDriver driver(m_channelFolder);
        return driver.Send(KVP_CMD_VERSION, "a#b#3#90042#90042", 30000);
    });
    // While the run holds the mutex the request keeps waiting, the loop keeps turning.
    ASSERT_TRUE(TurnUntil([&] { return ui.waitedMs >= 1000; }));
    EXPECT_EQ(answer.wait_for(std::chrono::seconds(0)), std::future_status::timeout);
    EXPECT_EQ(TheConduitDispatcher().GetLastRequestTime(), 0);
    mutex.Unlock();
    TurnUntil([&] { return answer.wait_for(std::chrono::seconds(0)) == std::future_status::ready; });
    EXPECT_EQ(answer.get(), 2u);

    for (std::uint32_t command : {2u, 3u, 14u, 15u, 16u, 17u, 18u, 19u, 20u, 0u}) {
        shown.clear();
        EXPECT_EQ(Send(command, m_storage), 4u) << command;
        EXPECT_EQ(shown.size(), command == 2 || command == 3 ? 1u : 0u) << command;
    }
}

} // namespace
