/*
 * Drives CFileData through creating, saving, loading and closing real files in a test folder, and
 * checks result codes, bytes on disk and the tree in memory. The fixture replaces message boxes
 * and password prompts with functions that record into globals, so a test sets the answer first,
 * acts, then reads what was recorded. Most tests start from MakeFile, which returns a file that is
 * saved and still open. Later tests add a second thread to check locking between saving and
 * closing. The globals are reset in SetUp, so a test that loads several times has to clear them
 * itself between loads.
 */
#include "datafiles/FileData.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "crypto/Des.h"
#include "datafiles/DataFileHosts.h"
#include "datafiles/DataFileTestSupport.h"
#include "datafiles/FileError.h"
#include "datafiles/FileList.h"
#include "datafiles/FileFormat.h"
#include "datafiles/FilePasswords.h"
#include "datafiles/SavingThreads.h"
#include "foundation/AppUtil.h"
#include "foundation/Threads.h"
#include "platform/PlatformHost.h"
#include "platform/UiBridge.h"
#include "support/ScopedHost.h"
#include "topics/ElementFactory.h"
#include "topics/TopicsHost.h"

namespace fs = std::filesystem;

namespace {

// Filled by CaptureMessage in the order the messages were shown. Tests that check for exactly one
// message clear it just before the step under test.
std::vector<std::string> g_messages;
std::string g_promptAnswer;
int g_prompts = 0;

// Answers Cancel to whatever is shown, so a test never waits for a user and a question is never
// taken as agreed.
int CaptureMessage(const std::string& text, unsigned)
{
    g_messages.push_back(text);
    return Msg::IdCancel;
}

// An empty g_promptAnswer stands for a user who gives no password: the prompt is still counted,
// but false is returned.
bool AnswerPrompt(const std::string&, std::string& password)
{
    ++g_prompts;
    password = g_promptAnswer;
    return !g_promptAnswer.empty();
}

using datafile_test::ReadBytes;
using datafile_test::WriteBytes;

// FailStep is installed as a plain function pointer and can capture nothing, so the step to fail
// is passed through this global. Set it before the save that should fail.
SaveFaultStep g_failingStep{};
bool FailStep(SaveFaultStep step) { return step == g_failingStep; }

// Gives each test its own folder, hosts and cleared recordings. gtest builds a new fixture object
// per test, but the globals outlive it and need the reset in SetUp.
class DataFileTest : public testing::Test
{
protected:
    void SetUp() override
    {
        m_ui = datafile_test::BindUiThreadAndKinds();
        m_folder = datafile_test::MakeTestDataFolder("kvb_");
        m_messageHost.showMessage = &CaptureMessage;
        m_dataFileHost.askPassword = &AnswerPrompt;
        g_messages.clear();
        g_promptAnswer.clear();
        g_prompts = 0;
        // Passwords are remembered outside the fixture. One left from an earlier test could open a
        // file without a prompt and upset the g_prompts count.
        ForgetAllPasswords();
    }

    void TearDown() override
    {
        // Done here while m_ui still exists, since the fixture's members are destroyed after
        // TearDown has returned.
        PlatformHost().uiPoster.Uninstall();
        ForgetAllPasswords();
        fs::remove_all(m_folder);
    }

    // The data file code is mostly given bare names such as "trip.kvb", which land in m_folder.
    // Raw byte access from a test needs this full path instead.
    fs::path Path(const char* name) const { return m_folder / name; }

    // A new data file on disk holding one child of every kind the factory makes.
    std::unique_ptr<CFileData> MakeFile(const char* name, uint32_t flags, const char* password)
    {
        auto file = std::make_unique<CFileData>();
        file->SetCaption("Projects");
        EXPECT_EQ(file->CreateNew(true, name), 0);
        file->SetFileFlag(flags, true);
        file->SetFileFlag(FDF_ENCRYPTED, password != nullptr);
        file->SetPassword(password);
        int n = 0;
        for (int code = 1; code <= 62; ++code) {
            // ET_FILE is skipped so that the sample holds plain items and no further data file
            // with a disk file of its own.
            if (!IsCreatableCode(code) || code == ET_FILE)
                continue;
            CElementData* child = CreateElementOfType(code);
            child->SetCaption("Item " + std::to_string(code));
            file->AppendChild(child);
            ++n;
        }
        // Two levels of topics below the file, so that a reload which flattens or loses deeper
        // levels shows up in Captions.
        auto* nested = new CCollectionData;
        nested->SetCaption("Nested");
        auto* leaf = new CCollectionData;
        leaf->SetCaption("Leaf");
        nested->AppendChild(leaf);
        file->AppendChild(nested);
        // Without this check a factory that makes nothing would leave the tree comparisons passing
        // on almost no content.
        EXPECT_GT(n, 0);
        // The false does not mean "unmodified": after the same call and a save that fails, tests
        // below expect IsModified(false) to be true. Here it precedes a Save that must write the
        // file.
        file->SetModified(false);
        EXPECT_EQ(file->Save(true), 0);
        return file;
    }

    // Flattens the tree depth first into one line per item, caption and type code, with two more
    // spaces per level. For MakeFile's last topic that gives "Nested/<code>" followed by "
    // Leaf/<code>". Comparing two such lists therefore checks order, captions, kinds and depth
    // together. The starting topic itself is not listed.
    static std::vector<std::string> Captions(CCollectionData* topic)
    {
        std::vector<std::string> out;
        for (int i = 0; i < topic->GetChildCount(); ++i) {
            CElementData* child = topic->GetChildAt(i);
            out.push_back(child->GetCaption() + "/" + std::to_string(child->GetTypeCode()));
            if (CCollectionData* sub = child->AsCollection())
                for (const std::string& s : Captions(sub))
                    out.push_back("  " + s);
        }
        return out;
    }

    fs::path m_folder;
    std::unique_ptr<CTestUiLoop> m_ui;
    datafile_test::CTestDataFileHost m_dataFileHost;
    CTestMessageHost m_messageHost;
};

// A null password means an unencrypted file. MakeFile derives FDF_ENCRYPTED from the password, so
// flags carries just the compression choice.
struct RoundTripCase
{
    const char* name;
    uint32_t flags;
    const char* password;
};

// gtest shows the case by its name, not by its bytes.
void PrintTo(const RoundTripCase& c, std::ostream* os) { *os << c.name; }

class DataFileRoundTrip : public DataFileTest, public testing::WithParamInterface<RoundTripCase>
{
};

// Writes a file, empties it by closing, and reads it with a second item, so nothing can be carried
// over in memory. The second half saves what was read and loads it again, which catches data that
// is read correctly but written back differently.
TEST_P(DataFileRoundTrip, ReloadGivesTheSameTree)
{
    const RoundTripCase& c = GetParam();
    auto written = MakeFile("trip.kvb", c.flags, c.password);
    // Taken before Close, which removes the children from memory.
    const auto expected = Captions(written.get());
    ASSERT_TRUE(written->Close(false));
    EXPECT_EQ(written->GetChildCount(), 0);
    EXPECT_FALSE(written->IsLoaded());

    // The file was encrypted with "SECRET", so this load succeeds only if letter case does not
    // matter in a password. The unencrypted cases get an empty answer and must not prompt at all.
    g_promptAnswer = c.password != nullptr ? "secret" : ""; // typed in lower case
    CFileData reader;
    reader.SetPath("trip.kvb");
    ASSERT_EQ(reader.LoadWithProgress(OF_NO_CREATE), 0) << (g_messages.empty() ? "" : g_messages.back());
    EXPECT_EQ(Captions(&reader), expected);
    EXPECT_EQ(reader.HasFileFlag(FDF_COMPRESSED), (c.flags & FDF_COMPRESSED) != 0);
    EXPECT_EQ(reader.HasFileFlag(FDF_ENCRYPTED), c.password != nullptr);
    EXPECT_EQ(g_prompts, c.password != nullptr ? 1 : 0);
    // Loading builds the tree by adding items, yet must not leave the file marked as changed.
    EXPECT_FALSE(reader.IsModified(false));

    // Saved again as it was read, the file reads back the same.
    reader.SetModified(false);
    ASSERT_EQ(reader.Save(true), 0);
    ASSERT_TRUE(reader.Close(false));
    ASSERT_EQ(reader.LoadWithProgress(OF_NO_CREATE), 0);
    EXPECT_EQ(Captions(&reader), expected);
    reader.Close(false);
}

// The name generator returns the case name as part of the gtest test name, so case names must be
// unique and made of letters and digits, without spaces.
INSTANTIATE_TEST_SUITE_P(Bodies, DataFileRoundTrip,
                         testing::Values(RoundTripCase{"Plain", 0, nullptr}, RoundTripCase{"Compressed", FDF_COMPRESSED, nullptr},
                                         RoundTripCase{"Encrypted", 0, "SECRET"},
                                         RoundTripCase{"CompressedEncrypted", FDF_COMPRESSED, "SECRET"}),
                         [](const testing::TestParamInfo<RoundTripCase>& info) { return std::string(info.param.name); });

// Guards the depth limit and shows that saving, loading, closing and removing cope with a tree at
// that limit. Code that recurses once per level is put to the test here.
TEST_F(DataFileTest, TreeOfFiveThousandLevelsSavesLoadsClosesAndDeletes)
{
    auto file = std::make_unique<CFileData>();
    ASSERT_EQ(file->CreateNew(true, "deep.kvb"), 0);
    CCollectionData* last = file.get();
    // The file itself is level 1, so counting from 2 to 5000 adds 4999 topics, each inside the one
    // before.
    for (int level = 2; level <= 5000; ++level) {
        auto* next = new CCollectionData;
        next->SetCaption("level " + std::to_string(level));
        ASSERT_EQ(last->AppendChild(next), INSERT_OK) << level;
        last = next;
    }
    // This would be level 5001. A refused item is not taken over by the parent, so the caller
    // still owns it and deletes it.
    auto* refused = new CCollectionData;
    EXPECT_EQ(last->AppendChild(refused), INSERT_REFUSED) << "deeper than a file may be";
    delete refused;
    file->SetModified(false);
    ASSERT_EQ(file->Save(true), 0);
    ASSERT_TRUE(file->Close(false));
    EXPECT_EQ(file->GetChildCount(), 0);

    ASSERT_EQ(file->LoadWithProgress(OF_NO_CREATE), 0) << (g_messages.empty() ? "" : g_messages.back());
    // Starts at 1 for the file and adds one per step down. The 4999 topics bring it to 5000, the
    // same count as in the loop that built them.
    int levels = 1;
    CElementData* deepest = file.get();
    for (; deepest->GetChildCount() > 0; deepest = deepest->GetChildAt(0))
        ++levels;
    EXPECT_EQ(levels, 5000);
    EXPECT_EQ(deepest->GetCaption(), "level 5000");
    // Takes out the single top topic and with it the whole chain of 4999.
    file->RemoveChild(file->GetChildAt(0), true);
    EXPECT_EQ(file->GetChildCount(), 0);
    file->Close(false);
}

// Every item asked for a window gets one; the windows are only marks.
class CMarkViewHost : public IElementViewHost
{
public:
    CElementView* CreateView(CElementData* element) override
    {
        // The pointer is the address of an int and must never be followed; tests just compare it
        // with null. The four slots are reused in turn, so the fifth request gets the first
        // address again.
        element->SetView(reinterpret_cast<CElementView*>(&m_views[m_next++ % 4]));
        return element->GetView();
    }
    bool IsKnownView(CElementView*) override { return true; }
    void DestroyView(CElementData* element) override { element->SetView(nullptr); }

private:
    int m_views[4] = {};
    int m_next = 0;
};

// Loading and opening windows are separate steps, and another file may load in between. The pinned
// items found must therefore be kept for the file they belong to, not lost or claimed by the other
// one.
TEST_F(DataFileTest, ALoadOpensTheWindowsOfThePinnedItemsItRead)
{
    CMarkViewHost views;
    CScopedHost viewScope(ElementsHost().views, static_cast<IElementViewHost*>(&views));
    // Builds file, topic and two items, "pinned" and "plain", then closes. The pinned flag is set
    // on the first item alone and must be in place before Save, since the loads below read it back
    // from disk.
    auto makeFile = [](const char* name, bool pinned) {
        auto file = std::make_unique<CFileData>();
        EXPECT_EQ(file->CreateNew(true, name), 0);
        auto* topic = new CCollectionData;
        topic->SetCaption("Topic");
        file->AppendChild(topic);
        for (const char* caption : {"pinned", "plain"}) {
            auto* item = new CCollectionData;
            item->SetCaption(caption);
            topic->AppendChild(item);
        }
        CElementData* item = topic->GetChildAt(0);
        ASSERT_EQ(item->GetCaption(), "pinned");
        if (pinned)
            item->SetLayoutFlagsRaw(item->GetLayoutFlags() | LayoutFlag::PinnedUp);
        file->SetModified(false);
        EXPECT_EQ(file->Save(true), 0);
        EXPECT_TRUE(file->Close(false));
    };
    makeFile("pins.kvb", true);
    makeFile("nopins.kvb", false);

    // The file without pins is loaded between the pinned file's load and its windows.
    CFileData pins, noPins;
    pins.SetPath("pins.kvb");
    noPins.SetPath("nopins.kvb");
    ASSERT_EQ(pins.LoadWithProgress(OF_NO_CREATE), 0);
    ASSERT_EQ(noPins.LoadWithProgress(OF_NO_CREATE), 0);
    // The file without pins goes first on purpose: its call must neither open windows for the
    // other file nor use up that file's pending ones.
    noPins.CreateLoadedPinups();
    pins.CreateLoadedPinups();
    for (CFileData* file : {&pins, &noPins}) {
        auto* topic = file->GetChildAt(0)->AsCollection();
        ASSERT_NE(topic, nullptr);
        ASSERT_EQ(topic->GetChildCount(), 2);
        CElementData* pinned = topic->GetChildAt(0);
        // True for exactly one item of the four checked: the first one in pins.kvb.
        EXPECT_EQ(pinned->GetView() != nullptr, file == &pins) << file->GetPathString();
        EXPECT_EQ(topic->GetChildAt(1)->GetView(), nullptr);
    }

    // An item read pinned after a load without pins still gets its window.
    ASSERT_TRUE(noPins.Close(false));
    ASSERT_EQ(noPins.LoadWithProgress(OF_NO_CREATE), 0);
    CElementData* late = noPins.GetChildAt(0)->AsCollection()->GetChildAt(0);
    late->SetLayoutFlagsRaw(late->GetLayoutFlags() | LayoutFlag::PinnedUp);
    // The flag was set by hand after the load, so the note that reading a pinned item leaves
    // behind is made by hand too. CreateLoadedPinups must then find the item although the load
    // itself met no pins.
    NotePinnedUpRead();
    noPins.CreateLoadedPinups();
    EXPECT_NE(late->GetView(), nullptr);
    pins.Close(false);
    noPins.Close(false);
}

// Checks that the read-only state comes from the file above an item and follows that file's state
// both ways, for a file at the top of a tree and for one inside a topic.
TEST_F(DataFileTest, FileInReadOnlyModeMakesItsItemsReadOnly)
{
    auto file = MakeFile("ro.kvb", 0, nullptr);
    CCollectionData shelf;
    // Released because the shelf takes ownership when the child is appended; a unique_ptr kept
    // here would delete it a second time.
    CFileData* nested = MakeFile("nested.kvb", 0, nullptr).release();
    ASSERT_EQ(shelf.AppendChild(nested), 0);

    for (CFileData* item : {file.get(), nested}) {
        CElementData* child = item->GetChildAt(0);
        ASSERT_NE(child, nullptr);
        item->SetState(FileState::Loaded);
        EXPECT_EQ(child->GetReadOnlySource(), nullptr);
        EXPECT_EQ(child->GetReadOnlyCode(), 0);
        EXPECT_FALSE(child->IsReadOnly(false));

        item->SetState(FileState::ReadOnly);
        EXPECT_EQ(child->GetReadOnlySource(), item);
        // A file in a parent regains write access when asked (the shared-file tests); the top
        // of the tree never does.
        if (item == file.get()) {
            EXPECT_EQ(child->GetReadOnlyCode(), 1);
            EXPECT_TRUE(child->IsReadOnly(false));
            EXPECT_FALSE(child->CanModify());
        }
        item->SetState(FileState::Loaded);
    }
    // Asking the top of the tree is no failed assumption (those log "<file>.cpp: <line>").
    const auto log = ReadBytes(Path("ASSERT.TXT"));
    EXPECT_EQ(std::string(log.begin(), log.end()).find(".cpp: "), std::string::npos);
    file->Close(false);
}

TEST_F(DataFileTest, HeaderCarriesTagVersionFlagsAndARisingCounter)
{
    auto file = MakeFile("head.kvb", FDF_COMPRESSED, nullptr);
    auto bytes = ReadBytes(Path("head.kvb"));
    // Makes sure the file reaches past the 16 characters of the body tag, so the reads by offset
    // below stay inside the buffer.
    ASSERT_GT(bytes.size(), KvbHeader::BodyOffset(true, true) + 16);
    auto field = [&](FormatField f) { return std::string(bytes.begin() + f.offset, bytes.begin() + f.End()); };
    // Puts the number together from its bytes, lowest first: 0x5D followed by zero bytes gives 93,
    // the version expected below. The cast through uint8_t keeps bytes of 0x80 and above from
    // being sign-extended.
    auto number = [&](FormatField f) {
        uint32_t value = 0;
        for (size_t i = 0; i < f.size; ++i)
            value |= uint32_t(uint8_t(bytes[f.offset + i])) << (8 * i);
        return int32_t(value);
    };
    EXPECT_EQ(field(KvbHeader::Tag), "KVW KVB.00");
    EXPECT_EQ(number(KvbHeader::Version), 93);
    EXPECT_EQ(number(KvbHeader::Flags), KVB_FLAG_COUNTER | KVB_FLAG_COMPRESSED | (3 << KVB_FLAG_GENERATION_SHIFT));
    const int32_t first = number(KvbHeader::SaveCounter);
    EXPECT_EQ(first, file->GetSaveCounter());
    EXPECT_EQ(field({KvbHeader::BodyOffset(true, true), 16}), "Z/Encrypted 7.00");

    file->SetModified(false);
    ASSERT_EQ(file->Save(true), 0);
    bytes = ReadBytes(Path("head.kvb"));
    // One save raises the counter by exactly one, and the value on disk and the one in memory must
    // agree.
    EXPECT_EQ(number(KvbHeader::SaveCounter), first + 1);
    EXPECT_EQ(file->GetSaveCounter(), first + 1);
    file->Close(false);
}

// The backup must be byte for byte the file before the save, and the temporary .plf file must be
// gone once the new file is in place.
TEST_F(DataFileTest, SafeSaveKeepsTheOldFileAsBackup)
{
    auto file = MakeFile("keep.kvb", 0, nullptr);
    const auto before = ReadBytes(Path("keep.kvb"));
    file->SetCaption("Renamed");
    file->AppendChild(new CCollectionData);
    file->SetModified(false);
    ASSERT_EQ(file->Save(true), 0);
    EXPECT_EQ(ReadBytes(Path("keep.bak")), before);
    EXPECT_NE(ReadBytes(Path("keep.kvb")), before);
    EXPECT_FALSE(fs::exists(Path("keep.plf")));
    file->Close(false);
}

// Makes steps of the save fail through a hook. Losing the backup is tolerated and the save still
// succeeds; failing to replace the data file is an error, but both the old file and the complete
// new one must remain on disk.
TEST_F(DataFileTest, FaultsInTheSafeSaveLeaveACompleteFile)
{
    struct Case
    {
        const char* name;
        SaveFaultStep step;
        int32_t expected;
    } cases[] = {
        {"backup link and copy fail", SF_COPY_BACKUP, 0},
        {"replace fails twice", SF_REPLACE_DATA_FILE, FE_PATH_INACCESSIBLE | FE_WRITING},
    };
    for (const Case& c : cases) {
        auto file = MakeFile("fault.kvb", 0, nullptr);
        const auto before = ReadBytes(Path("fault.kvb"));
        fs::remove(Path("fault.bak"));
        file->AppendChild(new CCollectionData);
        file->SetModified(false);
        g_failingStep = c.step;
        // The backup case fails each step except the replacement, so neither linking nor copying
        // can produce a backup. The other case uses FailStep with the step set above. The plus
        // turns the lambda into a function pointer like &FailStep.
        m_dataFileHost.failSaveStep = c.step == SF_COPY_BACKUP ? +[](SaveFaultStep s) { return s != SF_REPLACE_DATA_FILE; }
                                                               : &FailStep;
        EXPECT_EQ(file->Save(true), c.expected) << c.name;
        m_dataFileHost.failSaveStep = nullptr;
        if (c.expected == 0) {
            EXPECT_NE(ReadBytes(Path("fault.kvb")), before) << c.name;
        } else {
            // The old file is untouched and the new one waits whole in the temporary file.
            EXPECT_EQ(ReadBytes(Path("fault.kvb")), before) << c.name;
            EXPECT_TRUE(fs::exists(Path("fault.plf"))) << c.name;
            EXPECT_TRUE(file->IsHandleOpen()) << c.name;
        }
        file->Close(false);
        file.reset();
        // Loading whichever file should hold the new contents proves it is complete, not merely
        // present. The writer is closed first because a second item on an open file is refused.
        CFileData check;
        check.SetPath(c.expected == 0 ? "fault.kvb" : "fault.plf");
        EXPECT_EQ(check.LoadWithProgress(OF_NO_CREATE), 0) << c.name;
        check.Close(false);
        fs::remove(Path("fault.plf"));
        fs::remove(Path("fault.kvb"));
    }
}

// Lowers the process's file size limit so that writing the temporary file fails part way, much as
// on a full disk.
TEST_F(DataFileTest, WriteFailureInTheTemporaryFileLeavesTheDataFileAlone)
{
    auto file = MakeFile("big.kvb", 0, nullptr);
    const auto before = ReadBytes(Path("big.kvb"));
    // 300 captions of 200 characters are 60,000 bytes, far beyond the 2,000 bytes of room the
    // limit leaves, and the file is not compressed.
    for (int i = 0; i < 300; ++i) {
        auto* topic = new CCollectionData;
        topic->SetCaption(std::string(200, char('a' + i % 26)));
        file->AppendChild(topic);
    }
    file->SetModified(false);
    // The default action of SIGXFSZ ends the process. Ignored, it lets the write fail with an
    // error that the save can report.
    signal(SIGXFSZ, SIG_IGN);
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    rlimit small = old;
    small.rlim_cur = before.size() + 2000;
    setrlimit(RLIMIT_FSIZE, &small);
    const int32_t code = file->Save(true);
    // Restored before anything else is written, since the limit holds for the whole process.
    // Raising it again works because just the soft limit was lowered.
    setrlimit(RLIMIT_FSIZE, &old);
    EXPECT_TRUE(code < 0 && HasStage(code, FE_STAGE_PLF) && HasStage(code, FE_WRITING)) << std::hex << code;
    EXPECT_EQ(ReadBytes(Path("big.kvb")), before);
    EXPECT_TRUE(file->IsModified(false));
    file->Close(false);
}

// Feeds damaged or unwanted files to a load and checks the code, that the item stays unloaded, and
// that the file on disk is unchanged.
TEST_F(DataFileTest, BadInputGivesItsCodeAndChangesNothing)
{
    auto good = MakeFile("good.kvb", FDF_COMPRESSED, nullptr);
    good->Close(false);
    const auto valid = ReadBytes(Path("good.kvb"));
    auto encrypted = MakeFile("enc.kvb", 0, "SECRET");
    encrypted->Close(false);
    const auto secret = ReadBytes(Path("enc.kvb"));

    auto withVersion = [&](int v) {
        auto b = valid;
        // The tag "KVW KVB.00" fills bytes 0 to 9, so byte 10 is the lowest byte of the version.
        b[10] = char(v);
        return b;
    };
    // The first deflate block header after the zlib header becomes the invalid block type 3, so
    // inflating fails for certain (flipping bytes at random may still inflate to other damage).
    auto damagedBody = valid;
    const std::string zlibHeader("\x78\x9c", 2);
    const auto body = std::search(damagedBody.begin() + 35, damagedBody.end(), zlibHeader.begin(), zlibHeader.end());
    // When the search finds nothing, body is the end and the distance is 0, so this also stops the
    // write to body[2] from going out of bounds.
    ASSERT_GE(std::distance(body, damagedBody.end()), 3) << "no zlib stream found";
    // body[2] is the first byte after the two-byte zlib header. In 0x07 the lowest bit marks the
    // last block and the next two bits, 11, give type 3.
    body[2] = char(0x07);
    auto damagedZHeader = valid;
    damagedZHeader[20] = 'x';

    struct Case
    {
        const char* name;
        std::vector<char> bytes;
        const char* password;
        int32_t expected;
        // Null where just the code is compared. Otherwise this must be the one message shown, and
        // the load reports FE_CANCELED because the user has already been told. The overlong
        // password has 22 letters, one more than the 21 allowed.
        const char* message;
    } cases[] = {
        {"not a data file", {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd', '!'}, "", FE_BAD_FORMAT, nullptr},
        {"version 30", withVersion(30), "", FE_BAD_FORMAT | FE_READING, nullptr},
        {"version 94", withVersion(94), "", FE_BAD_FORMAT | FE_READING, nullptr},
        {"cut short", std::vector<char>(valid.begin(), valid.begin() + valid.size() * 2 / 3), "", FE_READ_FAILED | FE_READING, nullptr},
        {"body does not inflate", damagedBody, "", FE_READ_FAILED | FE_READING, nullptr},
        {"body header damaged", damagedZHeader, "", FE_CANCELED, "Could not decompress the file. File is corrupted."},
        {"wrong password", secret, "WRONG", FE_CANCELED, "Could not decrypt the file. Password is wrong or file is corrupted."},
        {"password too long", secret, "ABCDEFGHIJKLMNOPQRSTUV", FE_CANCELED,
         "A password (up to twenty one characters) is required to open this file."},
    };
    for (const Case& c : cases) {
        WriteBytes(Path("bad.kvb"), c.bytes);
        g_messages.clear();
        g_promptAnswer = c.password;
        CFileData item;
        item.SetPath("bad.kvb");
        const int32_t code = item.LoadWithProgress(OF_NO_CREATE);
        EXPECT_EQ(code, c.expected) << c.name << std::hex << " got " << code;
        EXPECT_FALSE(item.IsLoaded()) << c.name;
        EXPECT_EQ(ReadBytes(Path("bad.kvb")), c.bytes) << c.name;
        if (c.message != nullptr) {
            ASSERT_EQ(g_messages.size(), 1u) << c.name;
            EXPECT_EQ(g_messages[0], c.message);
        }
    }
}

TEST_F(DataFileTest, ErrorMessagesNameTheFileAndItsVersion)
{
    auto good = MakeFile("ver.kvb", 0, nullptr);
    good->Close(false);
    auto bytes = ReadBytes(Path("ver.kvb"));
    bytes[10] = 95;
    WriteBytes(Path("ver.kvb"), bytes);
    CFileData item;
    item.SetPath("ver.kvb");
    const int32_t code = item.LoadWithProgress(OF_NO_CREATE);
    g_messages.clear();
    EXPECT_EQ(HandleError(&item, code), code);
    ASSERT_EQ(g_messages.size(), 1u);
    // rfind with position 0 matches at the start alone, so this tests for a prefix. The text after
    // "Version 9" is left open.
    EXPECT_EQ(g_messages[0].rfind("ver.kvb\n\nUnable to read file generated\nby a newer release of Korvane for Windows: Version 9", 0), 0u);

    g_messages.clear();
    EXPECT_EQ(ShowFileError((m_folder / "gone.kvb").string(), FE_NO_FILE | FE_READING), FE_NO_FILE | FE_READING);
    ASSERT_EQ(g_messages.size(), 1u);
    EXPECT_EQ(g_messages[0].rfind("gone.kvb\n\nCannot find this file.", 0), 0u) << g_messages[0];
}

TEST_F(DataFileTest, PartlyReadFileIsNeverSavedOverItsOriginal)
{
    auto good = MakeFile("part.kvb", 0, nullptr);
    good->Close(false);
    const auto valid = ReadBytes(Path("part.kvb"));
    const std::vector<char> cut(valid.begin(), valid.begin() + valid.size() * 2 / 3);
    WriteBytes(Path("part.kvb"), cut);

    // As a worker's failed read does, the item stays loaded with what was read.
    CFileData item;
    item.SetPath("part.kvb");
    // OpenFile and ArchiveFile are called directly because LoadWithProgress leaves an item
    // unloaded when reading fails, and this test needs the half-read state.
    ASSERT_EQ(item.OpenFile(false, OF_NO_CREATE), 0);
    EXPECT_LT(item.ArchiveFile(false), 0);
    EXPECT_TRUE(item.IsPartlyLoaded());
    item.SetModified(false);
    EXPECT_EQ(item.Save(true), FE_READ_FAILED | FE_WRITING);
    EXPECT_EQ(ReadBytes(Path("part.kvb")), cut);
    item.Close(false);
}

TEST_F(DataFileTest, SecondItemOnTheSameFileIsRefused)
{
    auto first = MakeFile("twice.kvb", 0, nullptr);
    CFileData second;
    second.SetPath("twice.kvb");
    EXPECT_EQ(second.LoadWithProgress(OF_NO_CREATE), FE_ALREADY_OPEN | FE_READING);
    EXPECT_EQ(theFileList.FindLoaded("twice.kvb"), first.get());
    first->Close(false);
}

TEST_F(DataFileTest, MissingFileIsCreatedOnlyWithoutNoCreate)
{
    CFileData item;
    item.SetPath("new.kvb");
    EXPECT_EQ(item.LoadWithProgress(OF_NO_CREATE), FE_NO_FILE | FE_READING);
    EXPECT_FALSE(fs::exists(Path("new.kvb")));
    // Creating the file is reported as FE_CREATED, not 0, so a caller that accepts a new file has
    // to treat both as success.
    EXPECT_EQ(item.LoadWithProgress(0), FE_CREATED);
    EXPECT_TRUE(item.HasFileFlag(FDF_CREATED_EMPTY));
    EXPECT_TRUE(fs::exists(Path("new.kvb")));
    item.Close(false);
}

TEST_F(DataFileTest, WorkerSaveOfALockedItemReportsThatItDidNotSave)
{
    auto file = MakeFile("locked.kvb", 0, nullptr);
    file->AppendChild(new CCollectionData);
    file->SetModified(false);
    const auto before = ReadBytes(Path("locked.kvb"));
    // The lock belongs to this thread and is held until the worker has been joined. The worker's
    // save must therefore give up with a code; if it waited for the lock, join would never return.
    CElementLocker hold(file.get());
    ASSERT_NE(hold.Lock(), nullptr);
    int32_t code = 0;
    std::thread worker([&] { code = file->Save(true); });
    worker.join();
    hold.Unlock();
    EXPECT_EQ(code, FE_ACCESS_DENIED | FE_WRITING);
    EXPECT_EQ(ReadBytes(Path("locked.kvb")), before);
    EXPECT_TRUE(file->IsModified(false));
    // With the lock released the same save succeeds, so the refused attempt lost no changes.
    EXPECT_EQ(file->Save(true), 0);
    file->Close(false);
}

// A saving thread saves all files while the user-interface thread closes them, many times over;
// with one lock order everywhere this never deadlocks.
// A saving thread locks a parent file before its children; closing a child must not reach for
// the parent's lock while it holds the child's.
TEST_F(DataFileTest, ClosingAChildDoesNotWaitForItsParentHeldByAnotherThread)
{
    CRootFileData root;
    root.SetPath((m_folder / "root.kvb").string());
    ASSERT_EQ(root.LoadWithProgress(0), FE_CREATED);
    auto* child = new CFileData;
    root.AppendChild(child);
    ASSERT_EQ(child->CreateNew(true, "child.kvb"), 0);
    child->AppendChild(new CCollectionData);

    std::promise<void> held;
    std::promise<void> closed;
    std::future<void> closedSignal = closed.get_future();
    bool releasedByTimeout = false;
    std::thread holder([&] {
        CElementLocker rootLock(&root);
        rootLock.Lock();
        held.set_value();
        // If closing the child did wait for the root's lock, the holder would let go after 20
        // seconds, and the test would fail on releasedByTimeout instead of hanging.
        releasedByTimeout = closedSignal.wait_for(std::chrono::seconds(20)) == std::future_status::timeout;
    });
    held.get_future().wait();
    EXPECT_TRUE(child->Close(true));
    closed.set_value();
    holder.join();
    EXPECT_FALSE(releasedByTimeout);

    // Close(true) has to save the change made before it: the reload finds the child that was
    // appended after CreateNew.
    ASSERT_EQ(child->LoadWithProgress(OF_NO_CREATE), 0);
    EXPECT_EQ(child->GetChildCount(), 1);
    child->Close(false);
    root.Close(false);
}

// With true, ContainsOpenFile counts loaded files alone; with false, a closed data file below the
// topic counts as well. The last two topic checks show the difference once the child is closed.
TEST_F(DataFileTest, ATopicKnowsWhetherAnOpenDataFileLiesBelowIt)
{
    CDataFilesTopicHost topics;
    // Install hands back the host that was there before, which the end of the test puts back.
    ITopicDataFiles* previous = TopicsHost().dataFiles.Install(&topics);
    CRootFileData root;
    root.SetPath((m_folder / "root.kvb").string());
    ASSERT_EQ(root.LoadWithProgress(0), FE_CREATED);
    auto* topic = new CCollectionData;
    auto* other = new CCollectionData;
    root.AppendChild(topic);
    root.AppendChild(other);
    other->AppendChild(new CCollectionData);
    auto* child = new CFileData;
    topic->AppendChild(child);
    ASSERT_EQ(child->CreateNew(true, "child.kvb"), 0);
    child->AppendChild(new CCollectionData);

    EXPECT_TRUE(topic->ContainsOpenFile(true));
    EXPECT_TRUE(root.ContainsOpenFile(true));
    EXPECT_FALSE(other->ContainsOpenFile(false));
    EXPECT_FALSE(child->ContainsOpenFile(false)) << "the file itself does not count";
    ASSERT_TRUE(child->Close(true));
    EXPECT_FALSE(topic->ContainsOpenFile(true));
    EXPECT_TRUE(topic->ContainsOpenFile(false));
    root.Close(false);
    TopicsHost().dataFiles.Install(previous);
}

// A closed file tells the tree's listeners (the topic space map) that its items went.
TEST_F(DataFileTest, ClosingAFileTellsThatItsChildrenWent)
{
    struct CCountingMap : ITopicMap {
        void OnTopicChildrenChanged(CCollectionData* topic) override
        {
            // The count is taken at the moment of the call, so the test can tell that the children
            // were already gone when the listener heard of it.
            told.emplace_back(topic, topic->GetChildCount(1));
        }
        std::vector<std::pair<CCollectionData*, int>> told;
    } topics;
    CDataFilesTopicHost files;
    CScopedHost fileScope(TopicsHost().dataFiles, &files);
    CScopedHost mapScope(TopicsHost().map, &topics);
    CRootFileData root;
    root.SetPath((m_folder / "root.kvb").string());
    ASSERT_EQ(root.LoadWithProgress(0), FE_CREATED);
    auto* child = new CFileData;
    root.AppendChild(child);
    ASSERT_EQ(child->CreateNew(true, "child.kvb"), 0);
    child->AppendChild(new CCollectionData);
    // Drops the notices caused by building the tree, so that what follows comes from Close alone.
    topics.told.clear();

    ASSERT_TRUE(child->Close(true));
    const std::vector<std::pair<CCollectionData*, int>> expected = {{child, 0}};
    EXPECT_EQ(topics.told, expected);
    topics.told.clear();
    EXPECT_TRUE(child->Close(true)) << "closing a closed file";
    EXPECT_TRUE(topics.told.empty());
    root.Close(false);
}

TEST_F(DataFileTest, SavingThreadAndClosingOnTheUserInterfaceThreadDoNotDeadlock)
{
    CRootFileData root;
    root.SetPath((m_folder / "root.kvb").string());
    ASSERT_EQ(root.LoadWithProgress(0), FE_CREATED);
    std::vector<CFileData*> files;
    for (int i = 0; i < 3; ++i) {
        auto* file = new CFileData;
        root.AppendChild(file);
        ASSERT_EQ(file->CreateNew(true, "child" + std::to_string(i) + ".kvb"), 0);
        files.push_back(file);
    }
    std::atomic<bool> done{false};
    // Threads stuck on each other's locks cannot be joined, so after 1200 waits of 100 ms, two
    // minutes, the process is aborted with a message.
    std::thread watchdog([&] {
        for (int i = 0; i < 1200 && !done; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        if (!done) {
            fprintf(stderr, "deadlock between the saving thread and closing\n");
            std::abort();
        }
    });
    for (int round = 0; round < 20; ++round) {
        for (CFileData* f : files) {
            // Files closed in the round before are loaded again. Each round then adds one child
            // and marks the file changed, so both the saver and Close have something to write.
            if (!f->IsLoaded()) {
                ASSERT_EQ(f->LoadWithProgress(OF_NO_CREATE), 0);
            }
            f->AppendChild(new CCollectionData);
            f->SetModified(false);
        }
        auto saver = std::make_unique<ThSaveFile>(&root, true);
        ASSERT_TRUE(saver->Start());
        // Runs while the saver may be at any of the files. Whichever side saves first, the saver
        // must still finish with result 0.
        for (CFileData* f : files)
            f->Close(true);
        saver->Join();
        EXPECT_EQ(saver->GetResultCode(), 0);
    }
    done = true;
    watchdog.join();
    for (CFileData* f : files) {
        if (!f->IsLoaded()) {
            ASSERT_EQ(f->LoadWithProgress(OF_NO_CREATE), 0);
        }
        // One child for each of the 20 rounds: no change was lost, whether the saving thread or
        // Close wrote it.
        EXPECT_EQ(f->GetChildCount(), 20);
        f->Close(false);
    }
    root.Close(false);
}

} // namespace
