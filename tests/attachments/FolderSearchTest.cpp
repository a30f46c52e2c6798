// Searches over folder links through the search engine: words inside files of folders that have
// no items yet, the filter making items of the hits (kept by the record), file masks, kinds that
// take files out of scope, Escape during the scan, a key press during the test of the files,
// and the reader of the files' text.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "attachments/FileLinkData.h"
#include "attachments/FolderScan.h"
#include "document/DocData.h"
#include "elements/ElementsHost.h"
#include "foundation/Threads.h"
#include "foundation/UtilFiles.h"
#include "search/Search.h"
#include "search/SearchHost.h"
#include "support/ElementHosts.h"
#include "support/RecordBytes.h"
#include "topics/CollData.h"
#include "topics/Undo.h"

namespace {

constexpr uint32_t kFolderLinkKind = 0x80;

void Write(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

class CRootHost : public IElementHost
{
public:
    bool IsFilterModeOn() override { return filterMode; }
    void SetFilterModeFlag(bool on) override { filterMode = on; }
    CTestRootFile root;
    bool filterMode = false;
};

// Notes for text files, the rest file links (as the program's maker does for the kinds it shows).
class CNoteMaker : public IFolderItemMaker
{
public:
    bool CanShowFileType(int fileType) override { return fileType == 0 || fileType == 9; }
    CElementData* CreateItemForFile(const std::string& path, int fileType) override
    {
        if (fileType != 0)
            return nullptr;
        auto* note = new CDocData;
        note->SetCaption(GetPathDisplayName(path));
        note->BindExternalFile(path, fileType, false);
        return note;
    }
};

class FolderSearchTest : public testing::Test
{
protected:
    void SetUp() override
    {
        InstallElementHosts(&m_host);
        SetThreadContext(&m_context);
        RegisterDocumentModel();
        RegisterFileLinks();
        AttachmentsHost().folderItems.Install(&m_maker);
        char pattern[] = "/tmp/kv-fsearch-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        m_dir = pattern;
        m_root = new CCollectionData;
        m_root->SetCaption("Root");
        m_host.root = m_root;
        m_manager = new CFileManagerData;
        m_manager->CElementData::SetCaption("Shared");
        m_manager->SetFolderPath(m_dir);
        m_root->AppendChild(m_manager);
    }
    void TearDown() override
    {
        m_search.reset();
        ClearUndoList();
        ClearRedoList();
        delete m_root;
        m_host.root = nullptr;
        AttachmentsHost().folderItems.Uninstall();
        DeleteFolderTree(m_dir);
        RestoreElementHosts();
        SetThreadContext(nullptr);
    }
    std::string Path(const std::string& name) const { return m_dir + "/" + name; }

    // A search over base for the kinds (the defaults plus folder links when asked); the count of
    // entries the preparation step found.
    int Prepare(CElementData* base, const std::string& key, bool withFolderLinks,
                uint32_t mask1 = CSearchQuery::kDefaultMask1)
    {
        m_search = std::make_unique<CSearch>(nullptr, nullptr);
        m_search->SetTypeMasks(withFolderLinks ? mask1 | kFolderLinkKind : mask1 & ~kFolderLinkKind,
                               CSearchQuery::kDefaultMask2);
        m_search->SetBase(base);
        m_search->SetBaseFirst(true);
        m_search->SetSearchString(key);
        return base->SearchStep(m_search.get(), false);
    }
    int Run()
    {
        m_search->Restart();
        return m_search->Run(true);
    }

    // Captions of the filter-marked children, sorted.
    static std::vector<std::string> Marked(CCollectionData& topic)
    {
        std::vector<std::string> out;
        for (CElementData* child : topic.GetChildArray())
            if (child && child->IsFilterMarked())
                out.push_back(child->GetCaption());
        std::sort(out.begin(), out.end());
        return out;
    }

    CGlobalData m_context;
    CRootHost m_host;
    CNoteMaker m_maker;
    std::string m_dir;
    CCollectionData* m_root = nullptr;
    CFileManagerData* m_manager = nullptr;
    std::unique_ptr<CSearch> m_search;
};

TEST_F(FolderSearchTest, AWordInsideFilesOfACollapsedFileManagerIsFoundAndTheFilterMakesTheirItems)
{
    ASSERT_EQ(::mkdir(Path("sub").c_str(), 0700), 0);
    Write(Path("plans.txt"), "buy a quince\r\ntomorrow");
    Write(Path("other.txt"), "nothing here");
    Write(Path("sub/deep.txt"), "QUINCE jam");
    Write(Path("sub/quiet.txt"), "none");
    ASSERT_EQ(m_manager->GetChildCount(), 0) << "collapsed: no items for its files yet";

    // The root's subtree with folder links among the kinds: the whole tree is scanned.
    const int entries = Prepare(m_root, "quince", true);
    EXPECT_EQ(entries, 1 + (1 + 2) + (1 + 2)) << "the root, the file manager's folder and files, the subfolder's";
    EXPECT_EQ(Run(), 2) << "each file holding the word is a hit";
    EXPECT_EQ(m_search->GetOccurrences(), 2);
    m_search->ApplyResults(true, false, false);

    EXPECT_EQ(m_manager->GetScanTree(), nullptr) << "the filter drops the tree";
    EXPECT_EQ(m_manager->GetBusyCount(), 0);
    EXPECT_TRUE(m_manager->IsFilterMarked());
    EXPECT_EQ(Marked(*m_manager), (std::vector<std::string>{"plans.txt", "sub"}));
    CElementData* plans = m_manager->FindChildByPath(Path("plans.txt"));
    ASSERT_NE(plans, nullptr);
    EXPECT_EQ(plans->GetTypeName(), "Note");
    EXPECT_EQ(m_manager->FindChildByPath(Path("other.txt")), nullptr) << "no item for a file without the word";
    CFolderLinkData* sub = m_manager->FindChildFolderByCaption("sub");
    ASSERT_NE(sub, nullptr);
    EXPECT_EQ(Marked(*sub), (std::vector<std::string>{"deep.txt"}));
    EXPECT_EQ(sub->GetChildCount(), 1);

    // The record keeps the made items: the file manager is filter-marked.
    const std::vector<BYTE> bytes = WriteRecordBytes(*m_manager, KvbCurrentVersion);
    CFileManagerData back;
    ReadRecordBytes(back, bytes, KvbCurrentVersion);
    ASSERT_NE(back.FindChildByPath(Path("plans.txt")), nullptr) << "the note is kept";
    CFolderLinkData* backSub = back.FindChildFolderByCaption("sub");
    ASSERT_NE(backSub, nullptr);
    EXPECT_NE(backSub->FindChildByPath(Path("sub/deep.txt")), nullptr);
}

TEST_F(FolderSearchTest, TheStartingItemIsSearchedOutsideItsKindButOnlyItsOwnFolder)
{
    ASSERT_EQ(::mkdir(Path("sub").c_str(), 0700), 0);
    Write(Path("plans.txt"), "a quince");
    Write(Path("sub/deep.txt"), "a quince");
    struct Case {
        CElementData* base;
        bool folderLinks;
        int entries, hits;
    } cases[] = {
        {m_manager, false, 1 + 1, 1}, // the folder and its file; the subfolder is not entered
        {m_manager, true, 1 + 1 + 1 + 1, 2},
        {m_root, false, 1, 0}, // the file manager is out of scope
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Prepare(c.base, "quince", c.folderLinks), c.entries) << c.folderLinks;
        EXPECT_EQ(Run(), c.hits) << c.folderLinks;
        m_search.reset();
        EXPECT_EQ(m_manager->GetScanTree(), nullptr) << "the search's end drops the tree";
    }
}

TEST_F(FolderSearchTest, KindsTakeFilesOutOfScopeAndAreCountedAsExcluded)
{
    Write(Path("a.txt"), "red apple");
    Write(Path("b.jpg"), "red apple");
    Write(Path("c.bin"), "red apple");
    // Notes and folder links only.
    const uint32_t notes = 0x20;
    EXPECT_EQ(Prepare(m_manager, "apple", true, notes), 1 + 1) << "the folder and the note file";
    CFolderLinkData::CSearchFolder* tree = m_manager->GetScanTree();
    ASSERT_NE(tree, nullptr);
    for (const auto& file : tree->files)
        EXPECT_EQ(file->InScope(), file->name == "a.txt") << file->name;
    EXPECT_EQ(Run(), 1);
    CScanCounts counts;
    m_manager->CountExcluded(*m_search, counts);
    EXPECT_EQ(counts.files, 2) << "the picture and the file link";
    EXPECT_EQ(counts.folders, 0);
    m_search->ApplyResults(true, false, false);
    ASSERT_EQ(m_manager->GetChildCount(), 1) << "the picture and the other file got no item";
    EXPECT_EQ(m_manager->GetChildAt(0)->GetCaption(), "a.txt");
}

// The search report names what a file manager leaves unsearched: the files of kinds the search
// does not take and, when folder links are not searched, its folders.
TEST_F(FolderSearchTest, TheReportCountsTheFoldersAndFilesTheScanLeftOut)
{
    Write(Path("a.txt"), "red apple");
    Write(Path("b.jpg"), "red apple");
    ASSERT_EQ(::mkdir(Path("one").c_str(), 0700), 0);
    ASSERT_EQ(::mkdir(Path("two").c_str(), 0700), 0);
    Write(Path("one/c.jpg"), "red apple");
    Write(Path("one/d.txt"), "red apple");
    const uint32_t notes = 0x20;
    struct Case {
        CElementData* base;
        bool withFolderLinks;
        const char* notSearching;
    } cases[] = {
        {m_manager, true, "\rNot Searching 2 File(s)"},
        {m_root, true, "\rNot Searching 2 File(s)"},
        // The starting file manager searches its own folder only.
        {m_manager, false, "\rNot Searching 1 File(s), 2 Subfolder(s)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.base->GetCaption());
        Prepare(c.base, "apple", c.withFolderLinks, notes);
        Run();
        std::string report;
        BuildSearchReport(*m_search, false, report);
        const std::size_t at = report.find("\rNot Searching");
        ASSERT_NE(at, std::string::npos) << report;
        EXPECT_EQ(report.substr(at), c.notSearching);
    }
}

TEST_F(FolderSearchTest, TheSameFileMaskKeepsItsListingAndANewMaskListsTheFolderAgain)
{
    Write(Path("alpha.txt"), "x");
    Write(Path("alpha.doc"), "x");
    ASSERT_EQ(Prepare(m_manager, "alpha", true), 1 + 2);
    m_search->SetLookIn(CSearchQuery::SF_CAPTIONS);
    m_search->SetFileMask("*.txt");
    EXPECT_EQ(Run(), 1) << "only the name the mask takes";
    // The listing is kept while the mask stays the same (letter case aside): a file deleted
    // since is still taken by its name.
    ASSERT_EQ(::unlink(Path("alpha.txt").c_str()), 0);
    EXPECT_EQ(Run(), 1);
    m_search->SetFileMask("*.TXT");
    EXPECT_EQ(Run(), 1);
    // Another mask lists the folder anew.
    m_search->SetFileMask("alpha.t*");
    EXPECT_EQ(Run(), 0) << "the new listing no longer holds the deleted file";
    m_search->SetFileMask("");
    EXPECT_EQ(Run(), 2) << "without a mask every file takes part";
}

TEST_F(FolderSearchTest, ASearchWithoutCriteriaCountsAndMakesEveryEntryInScope)
{
    Write(Path("a.txt"), "one");
    Write(Path("b.txt"), "two");
    ASSERT_EQ(Prepare(m_manager, "", false), 1 + 2);
    EXPECT_EQ(Run(), 1 + 2);
    m_search->ApplyResults(true, false, false);
    EXPECT_EQ(Marked(*m_manager), (std::vector<std::string>{"a.txt", "b.txt"}));
}

TEST_F(FolderSearchTest, AHitWhoseFileWentBeforeTheFilterLeavesAgainAtTheStartingItem)
{
    Write(Path("kept.txt"), "a quince");
    Write(Path("gone.txt"), "a quince");
    ASSERT_EQ(Prepare(m_manager, "quince", false), 1 + 2);
    EXPECT_EQ(Run(), 2);
    ASSERT_EQ(::unlink(Path("gone.txt").c_str()), 0);
    m_search->ApplyResults(true, false, false);
    EXPECT_EQ(Marked(*m_manager), (std::vector<std::string>{"kept.txt"}));
    EXPECT_EQ(m_manager->GetChildCount(), 1) << "the item made for the file that went is removed";
    EXPECT_FALSE(m_host.filterMode) << "the filter mode is back as it was";
}

TEST_F(FolderSearchTest, UnicodeNamesAndTextsMeetKeysInTheProgramsCodePage)
{
    Write(Path("Caf\xC3\xA9.txt"), "cr\xC3\xA8me br\xC3\xBBl\xC3\xA9" "e");
    Write(Path("plain.txt"), "creme brulee");
    struct Case {
        const char* key;
        uint16_t lookIn;
        int hits;
    } cases[] = {
        {"caf\xE9", CSearchQuery::SF_CAPTIONS, 1},
        {"CAF\xC9", CSearchQuery::SF_CAPTIONS, 1},
        {"cr\xE8me", CSearchQuery::SF_TEXTS, 1},
        {"creme", CSearchQuery::SF_TEXTS, 1},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(Prepare(m_manager, c.key, false), 1 + 2);
        m_search->SetLookIn(c.lookIn);
        EXPECT_EQ(Run(), c.hits) << c.key;
    }
}

TEST_F(FolderSearchTest, EscapeEndsTheScanAndLeavesThePartialTree)
{
    class CEscapeQuery : public CSearchQuery
    {
    public:
        CEscapeQuery() { m_dwMask1 |= kFolderLinkKind; }
        bool IsEscapePending() override { return true; }
    } query;
    for (int i = 0; i < 6; ++i)
        Write(Path("f" + std::to_string(i) + ".txt"), "x");
    // Not the starting item: the countdown runs on from the step before.
    query.m_nStepCounter = 3;
    EXPECT_EQ(m_manager->SearchStep(&query, false), -1);
    ASSERT_NE(m_manager->GetScanTree(), nullptr) << "the partial tree stays";
    EXPECT_EQ(m_manager->GetScanTree()->files.size(), 2u) << "two entries were listed before Escape";
    // From far enough, Escape is not asked before the folder ends.
    query.m_nStepCounter = 100;
    m_manager->DropScanTree(false);
    EXPECT_EQ(m_manager->SearchStep(&query, false), 1 + 6);
    m_manager->DropScanTree(false);
}

// A key press that waits while a folder's files are tested cuts the test short: the walk gives
// way (pauses) and tests the folder again when it resumes, with the counts of a walk that was
// never cut; the listing for a file mask stops for it too. A walk that runs to its end is not
// cut.
TEST_F(FolderSearchTest, AKeyPressCutsTheTestOfTheFilesShortAndTheResumedWalkTestsThemAgain)
{
    // Answers a key press at the n-th question only (every question from the first when n < 0).
    class CKeyAtQuestion : public ISearchKeyPoll
    {
    public:
        bool IsKeyDownPending() override { return ++asked == pressAt || pressAt < 0; }
        int pressAt = 0;
        int asked = 0;
    };
    class CMapCells : public ISearchMap
    {
    public:
        void SetCellCount(int) override {}
        void Reset(bool) override { cells = hits = 0; }
        void AddCell(bool on) override { ++cells, hits += on ? 1 : 0; }
        void Flush() override {}
        int cells = 0, hits = 0;
    };
    constexpr int kTop = 12, kDeep = 6;
    for (int i = 0; i < kTop; ++i)
        Write(Path("f" + std::to_string(i) + ".txt"), i % 3 == 0 ? "a quince" : "a pear");
    ASSERT_EQ(::mkdir(Path("sub").c_str(), 0700), 0);
    for (int i = 0; i < kDeep; ++i)
        Write(Path("sub/d" + std::to_string(i) + ".txt"), "quince and quince");

    struct Outcome {
        int hits, occurrences, cells, cellHits;
    };
    CKeyAtQuestion poll;
    CMapCells map;
    SearchHost().keyPoll.Install(&poll);
    // The walk as the Search dialog drives it: slices that may pause, until it ends.
    auto walk = [&](const std::string& mask, int pressAt, int& askedInFirstSlice, bool& paused) {
        Prepare(m_manager, "quince", true);
        m_search->SetOwner(nullptr, &map);
        m_search->SetFileMask(mask);
        m_search->SetCountAll(true);
        poll.pressAt = pressAt;
        poll.asked = 0;
        m_search->Restart();
        m_search->Run(false);
        askedInFirstSlice = poll.asked;
        paused = m_search->IsRunning();
        for (int slice = 0; slice < 10 && m_search->IsRunning(); ++slice)
            m_search->Start(false, false);
        EXPECT_FALSE(m_search->IsRunning());
        return Outcome{m_search->GetHits(), m_search->GetOccurrences(), map.cells, map.hits};
    };
    int asked = 0;
    bool paused = false;
    const Outcome whole = walk("", 0, asked, paused);
    EXPECT_FALSE(paused);
    EXPECT_EQ(asked, kTop + kDeep) << "a question after each file";
    EXPECT_EQ(whole.hits, kTop / 3 + kDeep);
    EXPECT_EQ(whole.occurrences, kTop / 3 + 2 * kDeep);

    struct Case {
        const char* mask;
        int pressAt;
        int askedBeforeThePause; // the test stops at the key: nothing is tested after it
    } cases[] = {
        {"", 1, 1},          // after the first file
        {"", 5, 5},
        {"", kTop + 3, kTop + 3}, // inside the subfolder
        {"*.txt", 1, 1},     // the listing asks at every eighth of its 15 entries (with "." and "..")
        {"*.txt", 2, 2},     // after the first file
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.mask) + " key at " + std::to_string(c.pressAt));
        const Outcome cut = walk(c.mask, c.pressAt, asked, paused);
        EXPECT_TRUE(paused) << "the walk gave way to the key";
        EXPECT_EQ(asked, c.askedBeforeThePause);
        EXPECT_EQ(cut.hits, whole.hits);
        EXPECT_EQ(cut.occurrences, whole.occurrences);
        EXPECT_EQ(cut.cells, whole.cells) << "the files tested before the key are not shown twice";
        EXPECT_EQ(cut.cellHits, whole.cellHits);
        m_search->ApplyResults(true, false, false);
        EXPECT_EQ(m_manager->GetChildCount(), 1 + kTop / 3) << "the hits of the top folder and the subfolder";
        m_search.reset();
        while (m_manager->GetChildCount() > 0)
            m_manager->RemoveChildAt(0, true);
    }

    // A walk that must run to its end is never cut.
    Prepare(m_manager, "quince", true);
    poll.pressAt = -1;
    poll.asked = 0;
    EXPECT_EQ(Run(), whole.hits);
    EXPECT_EQ(poll.asked, 0) << "no key is looked at";
    SearchHost().keyPoll.Uninstall();
}

TEST(FileTextSearch, TheReaderTakesCarriageReturnsAndCommandBytesOut)
{
    struct Case {
        std::string bytes, text;
    } cases[] = {
        {"a\r\nb", "a\nb"},
        {std::string("x\x01y\0z", 5), "x y z"},
        {"tab\tkept\n", "tab\tkept\n"},
        {"", ""},
        {"caf\xC3\xA9 \xE2\x82\xAC", "caf\xE9 \x80"}, // UTF-8 in the code page
        {"caf\xE9 only", "caf\xE9 only"},                 // not UTF-8: the bytes as they are
        {"\xC3\xA9\xC3", "\xC3\xA9\xC3"},                 // cut short: not UTF-8 either
        {"\xED\xA0\x80", "\xED\xA0\x80"},                 // a surrogate is not UTF-8
    };
    for (const Case& c : cases)
        EXPECT_EQ(FileTextForSearch(c.bytes), c.text);
}

TEST(FileTextSearch, FilesOnDiskAreCountedOnceOrEveryMatchAndUnreadableOnesFindNothing)
{
    CGlobalData context;
    SetThreadContext(&context);
    char pattern[] = "/tmp/kv-ftext-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    const std::string dir = pattern;
    Write(dir + "/three.txt", "Pear pear\r\nPEAR");
    CSearch search(nullptr, nullptr);
    search.SetSearchString("pear");
    EXPECT_EQ(SearchFileOnDisk(search, dir + "/three.txt"), 1);
    search.SetCountAll(true);
    EXPECT_EQ(SearchFileOnDisk(search, dir + "/three.txt"), 3);
    EXPECT_EQ(SearchFileOnDisk(search, dir + "/missing.txt"), 0);
    EXPECT_EQ(SearchFileOnDisk(search, dir), 0) << "a folder is not read";
    ASSERT_EQ(::mkfifo((dir + "/pipe").c_str(), 0600), 0);
    EXPECT_EQ(SearchFileOnDisk(search, dir + "/pipe"), 0) << "a pipe is not waited on";
    DeleteFolderTree(dir);
    SetThreadContext(nullptr);
}

} // namespace
