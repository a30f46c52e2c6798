// Folder links and file managers: their records in every version read, damaged records, the
// refresh of a real folder tree, renaming and deleting on disk, and the watch on a file manager.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "attachments/Attachment.h"
#include "attachments/FileLinkData.h"
#include "topics/TopicsHost.h"
#include "attachments/FolderScan.h"
#include "datafiles/JournalFixture.h"
#include "elements/ElemOptions.h"
#include "foundation/ClipFormats.h"
#include "foundation/Threads.h"
#include "foundation/UtilFiles.h"
#include "platform/Archive.h"
#include "platform/DataSource.h"
#include "platform/DropFiles.h"
#include "platform/File.h"
#include "support/TestMessageHost.h"
#include "support/RecordBytes.h"

namespace {

// Takes the item by non-const reference and leaves the work to WriteRecordBytes. The tests use it
// twice, before and after ReadItem, to compare the two byte blocks for the same version.
template <class T>
std::vector<BYTE> WriteItem(T& item, int version)
{
    return WriteRecordBytes(item, version);
}

// Default-constructs a T and fills it from the bytes. When ReadRecordBytes throws, the unique_ptr
// frees the half-read item and the exception goes on to the caller, which is what the
// damaged-record test waits for.
template <class T>
std::unique_ptr<T> ReadItem(const std::vector<BYTE>& bytes, int version)
{
    auto item = std::make_unique<T>();
    ReadRecordBytes(*item, bytes, version);
    return item;
}

// Creates the file or cuts an existing one to the new text. The temporary stream is destroyed at
// the end of the statement, so the text is written out before the caller goes on. The parent
// folder must exist already, because the stream makes no folders and a failed open is not
// reported.
void Touch(const std::string& path, const std::string& text = "x")
{
    std::ofstream(path) << text;
}

// Gives a test its own folder on disk and its own thread context. SetUp installs the context
// before it registers the file links, and TearDown goes the other way: uninstall, delete the tree,
// and only then clear the context.
class FolderLinkTest : public testing::Test
{
protected:
    void SetUp() override
    {
        SetThreadContext(&m_context);
        RegisterFileLinks();
        // A writable array, because mkdtemp replaces the X characters in place. A pointer to a
        // string literal could not be used here.
        char pattern[] = "/tmp/kv-links-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        m_dir = pattern;
    }
    void TearDown() override
    {
        TopicsHost().fileLinks.Uninstall();
        DeleteFolderTree(m_dir);
        SetThreadContext(nullptr);
    }
    // Only joins text: nothing is created or checked. The name may hold further levels, as in
    // "sub/inner.doc".
    std::string Path(const std::string& name) const { return m_dir + "/" + name; }

    // Child captions, top first.
    static std::vector<std::string> Captions(CCollectionData& topic)
    {
        std::vector<std::string> out;
        for (int i = 0; i < topic.GetChildCount(); ++i)
            out.push_back(topic.GetChildAt(i)->GetCaption());
        // Sorting by byte value makes the result independent of the order in which the folder was
        // listed, so tests can compare it with a fixed list.
        std::sort(out.begin(), out.end());
        return out;
    }

    // The thread context is set to the address of this member, so it has to live until TearDown
    // has set the context back to null.
    CGlobalData m_context;
    std::string m_dir;
};

// ---- Records ----

TEST_F(FolderLinkTest, FolderLinkRecordsKeepChildrenOnlyWhereTheVersionAndFilterMarkSayAndWriteAgainUnchanged)
{
    struct Case {
        int version;
        bool marked;
        int childrenBack;
    };
    // The version and the link's own filter mark together decide how many of the two children
    // return. Version 76 keeps both without a mark, 85 and 93 keep them only with one, and 90
    // drops them even when marked.
    const Case cases[] = {{71, false, 0}, {76, false, 2}, {85, false, 0}, {85, true, 2}, {90, true, 0}, {93, false, 0}, {93, true, 2}};
    for (const Case& c : cases) {
        CFolderLinkData link;
        // The qualified call sets the caption in the base class and goes past the folder link's
        // own SetCaption, which can rename a folder on disk.
        link.CElementData::SetCaption("Docs");
        link.SetFolderPath("/no/such/folder");
        link.SetFilterMarkRaw(c.marked);
        for (const char* name : {"a.doc", "b.doc"}) {
            auto* file = new CFileLinkData;
            file->CElementData::SetCaption(name);
            file->SetPath(std::string("/no/such/folder/") + name);
            // The files are marked in all cases, so the link's mark is the only mark that varies
            // between the rows.
            file->SetFilterMarkRaw(true);
            // The link takes over the raw pointer; the test does not delete it.
            link.AppendChild(file);
        }
        const std::vector<BYTE> bytes = WriteItem(link, c.version);
        auto back = ReadItem<CFolderLinkData>(bytes, c.version);
        EXPECT_EQ(back->GetFolderPath(), "/no/such/folder") << c.version;
        EXPECT_EQ(back->GetCaption(), "Docs") << c.version;
        EXPECT_EQ(back->GetChildCount(), c.childrenBack) << c.version << " marked " << c.marked;
        EXPECT_FALSE(back->IsExpanded()) << "a loaded folder link starts collapsed";
        // Comparing bytes also covers stored fields that have no check of their own above, since a
        // value lost in reading would change the second record.
        EXPECT_EQ(WriteItem(*back, c.version), bytes) << c.version;
    }
}

TEST_F(FolderLinkTest, FileManagerRecordsHaveViewSettingsFrom72)
{
    CFileManagerData manager;
    manager.SetFolderPath("/no/such/folder");
    // Mode 1 and flags 0x41 differ from the defaults 4 and 0, so a reader that skipped the fields
    // could not pass by luck.
    manager.SetViewSettings(1, 0x41);
    // The state holds a 0 and a 255 so that code treating it as text, or stopping at a zero byte,
    // would be noticed.
    manager.SetViewState({1, 2, 0, 255});
    // 71 is the last version without the view fields and 72 the first with them; 93 checks that
    // they stay in a later one.
    for (int version : {71, 72, 93}) {
        const std::vector<BYTE> bytes = WriteItem(manager, version);
        auto back = ReadItem<CFileManagerData>(bytes, version);
        EXPECT_EQ(back->GetFolderPath(), "/no/such/folder");
        if (version <= 71) {
            EXPECT_EQ(back->GetViewMode(), 4) << "details by default";
            EXPECT_EQ(back->GetFolderFlags(), 0u);
            EXPECT_TRUE(back->GetViewState().empty());
        } else {
            EXPECT_EQ(back->GetViewMode(), 1);
            EXPECT_EQ(back->GetFolderFlags(), 0x41u);
            EXPECT_EQ(back->GetViewState(), (std::vector<uint8_t>{1, 2, 0, 255}));
        }
        EXPECT_EQ(WriteItem(*back, version), bytes) << version;
    }
    CFileManagerData empty;
    const std::vector<BYTE> bytes = WriteItem(empty, 93);
    EXPECT_TRUE(ReadItem<CFileManagerData>(bytes, 93)->GetViewState().empty()) << "length 0: no view state";
}

TEST_F(FolderLinkTest, DamagedRecordsAreReadErrors)
{
    CFileManagerData manager;
    manager.SetFolderPath("/no/such/folder");
    manager.SetViewState({9, 9, 9});
    const std::vector<BYTE> good = WriteItem(manager, 93);
    // Cuts the record at every length from 0 to one byte short of whole, so the end of data falls
    // inside and between all its fields. The whole record is left out because it must read well.
    for (size_t n = 0; n < good.size(); ++n) {
        const std::vector<BYTE> cut(good.begin(), good.begin() + long(n));
        EXPECT_THROW(ReadItem<CFileManagerData>(cut, 93), CArchiveException) << n;
    }
    // As signed 32-bit numbers these are -1 and the largest positive value. Either way the length
    // claims far more than the three bytes that follow, and must be refused as a read error.
    for (uint32_t length : {0xFFFFFFFFu, 0x7FFFFFFFu}) {
        std::vector<BYTE> bad = good;
        // Counts back from the end: three state bytes, then the four bytes of their length. This
        // holds only while the view state is the last field and the test sets exactly three bytes,
        // so change them together.
        const size_t at = bad.size() - 3 - 4; // the state length before its three bytes
        std::memcpy(&bad[at], &length, 4);
        EXPECT_THROW(ReadItem<CFileManagerData>(bad, 93), CArchiveException) << length;
    }
}

TEST_F(FolderLinkTest, ACopyOfAFileManagerKeepsItsViewStateButIsNotWatched)
{
    CCollectionData root;
    auto* manager = new CFileManagerData;
    root.AppendChild(manager);
    // The manager already hangs in a collection when it gets its folder. Index 0 is a valid watch,
    // hence the test for at least 0; -1 stands for no watch, which is what the clone, belonging to
    // no collection, must report.
    manager->SetFolderPath(m_dir);
    manager->SetViewState({7});
    EXPECT_GE(manager->GetWatchIndex(), 0);
    std::unique_ptr<CElementData> copy(manager->Clone());
    auto* other = static_cast<CFileManagerData*>(copy->AsFolderLink());
    EXPECT_EQ(other->GetViewState(), (std::vector<uint8_t>{7}));
    EXPECT_EQ(other->GetWatchIndex(), -1);
    EXPECT_EQ(GetCreationCode(other), ET_FILE_MANAGER);
}

// ---- Refresh ----

TEST_F(FolderLinkTest, RefreshMirrorsARealTreeWithAZipFileAndASymlinkLoop)
{
    ASSERT_EQ(::mkdir(Path("sub").c_str(), 0700), 0);
    Touch(Path("archive.zip"));
    Touch(Path("notes.odt"));
    Touch(Path("sub/inner.doc"));
    // A relative link target is resolved from the folder that holds the link, so ".." in sub leads
    // back to the root of the tree. Following it would give sub/loop/sub/loop and so on without
    // end.
    ASSERT_EQ(::symlink("..", Path("sub/loop").c_str()), 0);

    CCollectionData root;
    auto* link = new CFolderLinkData;
    root.AppendChild(link);
    link->SetFolderPath(m_dir);
    EXPECT_FALSE(link->Refresh(false)) << "collapsed and not forced: nothing";
    // The result tells whether the children changed, not whether the folder could be read. That is
    // why the same call returns false further down, when the disk is as before.
    EXPECT_TRUE(link->Refresh(true));
    EXPECT_EQ(Captions(*link), (std::vector<std::string>{"archive.zip", "notes.odt", "sub"}));
    auto* zip = dynamic_cast<CFileLinkData*>(link->FindChildByPath(Path("archive.zip")));
    ASSERT_NE(zip, nullptr) << "a .zip is a file";
    CFolderLinkData* sub = link->FindChildByPath(Path("sub"))->AsFolderLink();
    ASSERT_NE(sub, nullptr);
    EXPECT_EQ(Captions(*sub), (std::vector<std::string>{"inner.doc", "loop"}));
    CFolderLinkData* loop = sub->FindChildByPath(Path("sub/loop"))->AsFolderLink();
    ASSERT_NE(loop, nullptr);
    EXPECT_EQ(loop->GetChildCount(), 0) << "the link back up is not descended into";

    EXPECT_FALSE(link->Refresh(true)) << "nothing changed: no twins";
    ASSERT_EQ(::unlink(Path("notes.odt").c_str()), 0);
    EXPECT_TRUE(link->Refresh(true));
    EXPECT_EQ(link->FindChildByPath(Path("notes.odt")), nullptr) << "a deleted file's child goes";
    // Of the three children, archive.zip and sub remain.
    EXPECT_EQ(link->GetChildCount(), 2);
}

TEST_F(FolderLinkTest, NamesDifferingInCaseAndNamesTheCodePageCannotHoldAreMadeOnce)
{
    Touch(Path("Plan.doc"));
    Touch(Path("plan.doc"));
    Touch(Path("\xE6\x97\xA5\xE6\x9C\xAC.doc")); // two CJK characters: no bytes in a Western code page
    CFolderLinkData link;
    link.SetFolderPath(m_dir);
    EXPECT_TRUE(link.Refresh(true));
    EXPECT_EQ(link.GetChildCount(), 3);
    // Wrong matching would show in this second pass. Comparing without case would confuse the two
    // plan files, and comparing through the code page would not find the third again, so children
    // would be added or replaced and the result would be true.
    EXPECT_FALSE(link.Refresh(true));
    EXPECT_EQ(link.GetChildCount(), 3);
    auto* odd = dynamic_cast<CFileLinkData*>(link.FindChildByPath(Path("\xE6\x97\xA5\xE6\x9C\xAC.doc")));
    ASSERT_NE(odd, nullptr) << "the path keeps the file system's bytes";
}

TEST_F(FolderLinkTest, AMissingFolderIsKeptAndShownBroken)
{
    CFolderLinkData link;
    link.SetFolderPath(Path("gone"));
    // False although the folder is absent: no child came or went. The failure is recorded in the
    // stale state instead.
    EXPECT_FALSE(link.Refresh(true));
    EXPECT_TRUE(link.IsStale());
    EXPECT_EQ(link.GetKindIcon(), 10);
    EXPECT_TRUE(link.IsBroken());
    EXPECT_EQ(link.GetIconTip(2), "Broken File Manager: a folder was not found on disk.");
    // No Refresh follows the mkdir, so IsBroken and the tip have to notice the new folder by
    // themselves. The icon is 10 before and after and cannot tell the two states apart.
    ASSERT_EQ(::mkdir(Path("gone").c_str(), 0700), 0);
    EXPECT_EQ(link.GetKindIcon(), 10) << "empty and collapsed";
    EXPECT_FALSE(link.IsBroken());
    EXPECT_EQ(link.GetIconTip(2), "File Manager: Shortcut to a folder on disk.");
}

TEST_F(FolderLinkTest, ScanCountsTheTreeAndStopsAtLoops)
{
    struct CEveryType : IFolderItemMaker {
        bool CanShowFileType(int fileType) override { return fileType >= 0; }
    } maker;
    // The host keeps using a maker that lives on this test's stack, so it must be uninstalled
    // before the test ends. It accepts any type from 0 up, which keeps type filtering out of the
    // counts below.
    AttachmentsHost().folderItems.Install(&maker);
    ASSERT_EQ(::mkdir(Path("sub").c_str(), 0700), 0);
    Touch(Path("a.txt"));
    Touch(Path("b.png"));
    Touch(Path("sub/c.bin"));
    ASSERT_EQ(::symlink("..", Path("sub/up").c_str()), 0);
    CFolderLinkData link;
    link.SetFolderPath(m_dir);
    EXPECT_EQ(link.Scan(false, nullptr, false), 1 + 2) << "the root and two files; a folder counts when scanned";
    EXPECT_EQ(link.GetBusyCount(), 1) << "a scan tree holds the refresh off";
    // With subfolders included the count is 6: the root, three files, and the two folders sub and
    // sub/up. The files reached again through sub/up are not added, as the file count of 3
    // confirms.
    EXPECT_EQ(link.Scan(true, nullptr, false), 1 + 3 + 2);
    EXPECT_EQ(link.GetScanTree()->CountFiles(), 3);
    // One drop is enough after two scans: the busy count returns to 0, so the second scan did not
    // leave a second hold behind.
    link.DropScanTree(false);
    EXPECT_EQ(link.GetBusyCount(), 0);
    // These paths do not exist on disk, so the type has to come from the name alone. The three
    // results are different single bits.
    EXPECT_EQ(GetScanSearchType("x/a.txt"), 32);
    EXPECT_EQ(GetScanSearchType("x/b.png"), 1024);
    EXPECT_EQ(GetScanSearchType("x/c.bin"), 0x4000);
    AttachmentsHost().folderItems.Uninstall();
}

// ---- Renaming and deleting on disk ----

TEST_F(FolderLinkTest, RenamingAFolderInsideAFolderLinkStaysInItsFolder)
{
    CTestMessageHost messages;
    int asked = 0;
    messages.showMessage = [&asked](const std::string&, unsigned) {
        ++asked;
        return Msg::IdOk;
    };
    ASSERT_EQ(::mkdir(Path("old").c_str(), 0700), 0);
    CFolderLinkData top;
    top.SetFolderPath(m_dir);
    ASSERT_TRUE(top.Refresh(true));
    CFolderLinkData* child = top.FindChildByPath(Path("old"))->AsFolderLink();
    ASSERT_NE(child, nullptr);
    // Names with a separator would lead to another folder, and "." and ".." name existing ones.
    // They must be refused before any question or disk access, leaving the old caption in place.
    for (const char* bad : {"../escape", "a/b", "..", "."}) {
        child->SetCaption(bad);
        EXPECT_EQ(child->GetCaption(), "old") << bad;
    }
    EXPECT_EQ(asked, 0) << "a refused name asks nothing";
    // Joined to the folder's path, "../escape" would land beside the test folder, outside the tree
    // that TearDown removes.
    EXPECT_FALSE(FileExists(m_dir + "/../escape"));
    child->SetCaption("new");
    EXPECT_EQ(child->GetCaption(), "new");
    // The stored path has to follow the rename, or the link would point at a folder that no longer
    // exists.
    EXPECT_EQ(child->GetFolderPath(), Path("new"));
    EXPECT_TRUE(FileExists(Path("new")));
    EXPECT_FALSE(FileExists(Path("old")));

    // This link has no parent, though its path names a real folder. The same SetCaption call
    // therefore leaves the disk alone, and the folder is still called "new".
    CFolderLinkData loose;
    loose.SetFolderPath(Path("new"));
    loose.CElementData::SetCaption("new");
    loose.SetCaption("other");
    EXPECT_EQ(loose.GetCaption(), "other") << "outside a folder link only the caption changes";
    EXPECT_TRUE(FileExists(Path("new")));
}

TEST_F(FolderLinkTest, SavingAttachmentsIntoTheFolderAsksBeforeOverwritingAndKeepsTheChildren)
{
    CTestMessageHost messages;
    std::vector<size_t> buttonCounts;
    int answer = Msg::IdNo;
    // Captures by reference, so later changes to the answer take effect without installing the
    // handler again. The number of buttons is kept per question, because it depends on how many
    // files are still to come.
    messages.askWithButtons = [&](const std::string& text, const std::vector<CMessageButton>& buttons) {
        EXPECT_NE(text.find("File already exists, overwrite?"), std::string::npos);
        buttonCounts.push_back(buttons.size());
        return answer;
    };
    Touch(Path("keep.doc"));
    ASSERT_EQ(::mkdir(Path("elsewhere").c_str(), 0700), 0);
    CAttachmentList list;
    for (const char* name : {"one.doc", "two.doc", "three.doc"}) {
        Touch(Path(std::string("elsewhere/") + name), name);
        // A number from 1 to 99 means the file was accepted; other results are treated as failure.
        const int number = list.AddFile(Path(std::string("elsewhere/") + name), false, false);
        ASSERT_TRUE(number >= 1 && number <= 99) << name;
    }
    CFolderLinkData link;
    link.SetFolderPath(m_dir);
    ASSERT_TRUE(link.Refresh(true));
    // Kept as a pointer to show later that the very same child object survives, not a new one made
    // for the same file.
    CElementData* kept = link.FindChildByPath(Path("keep.doc"));
    ASSERT_NE(kept, nullptr);

    EXPECT_EQ(link.SaveAttachmentsIntoFolder(list), 3);
    EXPECT_TRUE(buttonCounts.empty()) << "new names are not asked about";
    EXPECT_EQ(link.FindChildByPath(Path("keep.doc")), kept) << "the children stay; the new files join them";
    EXPECT_NE(link.FindChildByPath(Path("two.doc")), nullptr);

    // The first save put all three names in the folder, so each one now raises a question, and
    // three refusals save nothing.
    EXPECT_EQ(link.SaveAttachmentsIntoFolder(list), 0) << "No to each";
    EXPECT_EQ(buttonCounts, (std::vector<size_t>{4, 4, 2})) << "the last question has no Yes to All and no Cancel";
    buttonCounts.clear();
    answer = 100; // Yes to All
    // One answer covers the remaining files too: three files are saved after a single question.
    EXPECT_EQ(link.SaveAttachmentsIntoFolder(list), 3);
    EXPECT_EQ(buttonCounts.size(), 1u);
}

TEST_F(FolderLinkTest, CopyingIntoTheFolderCopiesFilesAndTreesAndRefusesItself)
{
    CTestMessageHost messages;
    messages.showMessage = [](const std::string&, unsigned) { return Msg::IdOk; };
    ASSERT_EQ(::mkdir(Path("from").c_str(), 0700), 0);
    ASSERT_EQ(::mkdir(Path("from/deep").c_str(), 0700), 0);
    Touch(Path("from/deep/f.doc"), "content");
    ASSERT_EQ(::mkdir(Path("to").c_str(), 0700), 0);
    CFolderLinkData to;
    to.SetFolderPath(Path("to"));
    // The second argument chooses between copying (false) and moving (true). The result is the
    // path of the new item inside the target folder.
    EXPECT_EQ(to.CopyIntoFolder(Path("from"), false), Path("to/from"));
    std::ifstream copied(Path("to/from/deep/f.doc"));
    std::string text;
    // Reads a single word, so the text written above must not contain blanks.
    copied >> text;
    EXPECT_EQ(text, "content");
    EXPECT_EQ(to.CopyIntoFolder(Path("to"), false), "") << "not into itself";
    CFolderLinkData from;
    from.SetFolderPath(Path("from"));
    // Only the last part of the source path is used: the file lands directly in "from", and the
    // "deep" level is not repeated.
    EXPECT_EQ(from.CopyIntoFolder(Path("from/deep/f.doc"), true), Path("from/f.doc"));
    EXPECT_FALSE(FileExists(Path("from/deep/f.doc"))) << "moved";
}

TEST_F(FolderLinkTest, DropsAreRefusedByWhereTheyGoAndWhatIsDragged)
{
    // Zero means onto the target; the other two are separate bits and can be combined, as one row
    // below does with beside and outer.
    constexpr int onto = 0, beside = 1 << 24, outer = 1 << 26;
    // The tree: root holds manager, otherManager, loose and file, while inside and sibling are
    // children of manager. Whether target and dragged item lie within a file manager decides many
    // of the rows.
    CCollectionData root;
    auto* manager = new CFileManagerData;
    root.AppendChild(manager);
    auto* inside = new CFolderLinkData;
    manager->AppendChild(inside);
    auto* sibling = new CFolderLinkData;
    manager->AppendChild(sibling);
    auto* otherManager = new CFileManagerData;
    root.AppendChild(otherManager);
    auto* loose = new CFolderLinkData;
    root.AppendChild(loose);
    auto* file = new CFileLinkData;
    root.AppendChild(file);
    // Only the type code is overridden, so the refusal must depend on that code and not on the
    // class. The object stays on the stack and is never put in the tree.
    struct CAttachmentKind : CElementData {
        int GetTypeCode() const override { return ET_ATTACHMENT; }
    } attachmentItem;
    CElementData* attachment = &attachmentItem;
    struct Case {
        CFolderLinkData* target;
        CElementData* dragged;
        int flags;
        const char* refusal;
    };
    // The same pair can give different answers. A sibling may go onto or beside inside, but not
    // with the outer bit; another manager may go onto it but not beside it; and a file link is
    // incompatible in both places tried.
    const Case cases[] = {
        {inside, inside, onto, "outside File Manager"},
        {inside, sibling, beside | outer, "outside File Manager"},
        {inside, sibling, onto, ""},
        {inside, sibling, beside, ""},
        {inside, sibling, outer, "outside File Manager"},
        {inside, otherManager, beside, "file manager inside another file manager"},
        {inside, otherManager, onto, ""},
        {inside, file, beside, "Item is incompatible"},
        {inside, file, outer, "Item is incompatible"},
        {inside, attachment, onto, ""},
        {inside, attachment, beside, "outside File Manager"},
        {loose, sibling, beside, "outside File Manager"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.target->GetDropRefusal(c.dragged, c.flags), c.refusal)
            << c.dragged->GetTypeName() << " flags " << std::hex << c.flags;
    // inside and sibling are not listed, because they hang under manager and go with it.
    for (CElementData* item : std::vector<CElementData*>{manager, otherManager, loose, file})
        root.RemoveChild(item, true);
}

TEST_F(FolderLinkTest, AFileLinksSelectorLineShowsItsPathOnlyOutsideFolderLinksAndWithRoom)
{
    ElementOptions options = GetElementOptions();
    // The options are shared by the whole program, so the old ones are put back at the end of the
    // test; otherwise later tests would run with external paths switched on.
    const ElementOptions saved = options;
    options.showExternalPaths = true;
    SetElementOptions(options);
    CFileLinkData loose;
    loose.SetPath("/data/report.doc");
    CFolderLinkData folder;
    auto* inside = new CFileLinkData;
    inside->SetPath("/data/inside.doc");
    folder.AppendChild(inside);
    struct Case {
        CFileLinkData* link;
        int room;
        bool pathShown;
    };
    // Room counts the final zero as well. 5 is tried as the smallest room that still shows a path
    // and 4 as the first that does not; the link inside a folder shows none even with 64.
    for (const Case& c : {Case{&loose, 64, true}, Case{&loose, 5, true}, Case{&loose, 4, false}, Case{inside, 64, false}}) {
        // The buffer has exactly the promised size and is filled with 0x7f, so the zero found at
        // index n must have been written by the call.
        std::vector<char> line(size_t(c.room), '\x7f');
        const int n = c.link->BuildSelectorLine(line.data(), c.room);
        // Stops the test here, because n is used as an index in the next line.
        ASSERT_LT(n, c.room);
        EXPECT_EQ(line[size_t(n)], '\0');
        // A path in the line is recognised by its leading byte 0x08. The test of n keeps an empty
        // line from counting as one.
        EXPECT_EQ(n > 0 && line[0] == '\x08', c.pathShown) << c.room;
    }
    std::string text = "Report";
    loose.GetCaptionWithPath(text, -1);
    EXPECT_EQ(text, "Report - /data/report.doc");
    text = "Inside";
    inside->GetCaptionWithPath(text, -1);
    EXPECT_EQ(text, "Inside");
    SetElementOptions(saved);
}

TEST_F(FolderLinkTest, AFolderDroppedOnATopicBecomesAFileManagerAndFilesDroppedOnAFolderLinkAreCopiedThere)
{
    ASSERT_EQ(::mkdir(Path("dropped").c_str(), 0700), 0);
    Touch(Path("dropped/x.doc"), "x");
    ASSERT_EQ(::mkdir(Path("to").c_str(), 0700), 0);
    // Builds the data as a file manager would hand it over: a CF_HDROP block with the list of
    // paths.
    auto drop = [](const std::vector<std::string>& paths) {
        COleDataSource data;
        data.CacheGlobalData(CF_HDROP, MakeDropFilesBlock(paths));
        return data;
    };
    CCollectionData root;
    auto* topic = new CCollectionData;
    root.AppendChild(topic);
    // On a plain topic the dropped folder becomes a new child that refers to the folder where it
    // lies; nothing is copied.
    topic->CreateItemsFromData(drop({Path("dropped")}), 0, 0, 1, false);
    ASSERT_EQ(topic->GetChildCount(), 1);
    CElementData* made = topic->GetChildAt(0);
    ASSERT_TRUE(made->IsFileManager());
    EXPECT_EQ(made->AsFolderLink()->GetFolderPath(), Path("dropped"));
    EXPECT_EQ(made->GetCaption(), "dropped");

    CFolderLinkData target;
    target.SetFolderPath(Path("to"));
    // On a folder link the drop works on disk, and the link itself is returned instead of a new
    // item.
    EXPECT_EQ(target.CreateItemsFromData(drop({Path("dropped/x.doc")}), 0, 0, 1, false), &target);
    EXPECT_TRUE(FileExists(Path("to/x.doc")));
    EXPECT_TRUE(FileExists(Path("dropped/x.doc"))) << "a copy leaves the source";
    // The refusal goes by where the source lies, not by its name. to/x.doc is already in the
    // target folder; dropped/x.doc is accepted although a file of that name exists there by now.
    EXPECT_EQ(target.GetPasteRefusal(drop({Path("to/x.doc")}), int(1u << 31)), "to the same place");
    EXPECT_EQ(target.GetPasteRefusal(drop({Path("dropped/x.doc")}), int(1u << 31)), "");
}

TEST_F(FolderLinkTest, OpeningAFileLinkWarnsBeforeProgramsAndHandsTheFileToTheDesktop)
{
    const std::string path = std::getenv("PATH") ? std::getenv("PATH") : "/usr/bin:/bin";
    ASSERT_EQ(::mkdir(Path("bin").c_str(), 0700), 0);
    // The script appends the path it receives as one line to opened.txt, which gives the test a
    // record of what was handed over.
    std::ofstream(Path("bin/xdg-open")) << "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" << Path("opened.txt") << "'\n";
    // A file made by a stream is not executable, and without this the search would pass over the
    // script.
    ASSERT_EQ(::chmod(Path("bin/xdg-open").c_str(), 0700), 0);
    ::setenv("PATH", (Path("bin") + ":" + path).c_str(), 1);
    CTestMessageHost messages;
    int warned = 0;
    int answer = Msg::IdCancel;
    messages.askWithButtons = [&](const std::string& text, const std::vector<CMessageButton>&) {
        if (text.find("may contain a virus") != std::string::npos)
            ++warned;
        return answer;
    };
    messages.showMessage = [](const std::string&, unsigned) { return Msg::IdOk; };
    Touch(Path("notes.odt"), "plain words");
    Touch(Path("run.sh"), "#!/bin/sh\necho hi\n");
    // The start of an ELF program under a .txt name, so the warning has to come from the content.
    // The length 20 is given because the text holds zero bytes, and the literal is split so that
    // the E is not read as part of the hex escape.
    Touch(Path("report.txt"), std::string("\x7f" "ELF\x02\x01\x01\0\0\0\0\0\0\0\0\0\x02\0\x3e\0", 20));
    struct Case {
        const char* name;
        bool warns;
    };
    CFileLinkData link;
    for (const Case& c : {Case{"notes.odt", false}, Case{"run.sh", true}, Case{"report.txt", true}}) {
        link.SetPath(Path(c.name));
        // The counter runs on through all cases, so only its growth within this one is compared.
        const int before = warned;
        EXPECT_EQ(OpenFileLink(link), !c.warns) << c.name << ": Cancel at the warning opens nothing";
        EXPECT_EQ(warned - before, c.warns ? 1 : 0) << c.name;
    }
    // From here on the warning is accepted, so run.sh is opened this time. With notes.odt from the
    // loop, that makes two lines in opened.txt; report.txt must not appear.
    answer = Msg::IdOk;
    link.SetPath(Path("run.sh"));
    EXPECT_TRUE(OpenFileLink(link));
    link.SetPath(Path("missing.doc"));
    EXPECT_FALSE(OpenFileLink(link));
    EXPECT_TRUE(link.IsBroken());
    EXPECT_EQ(link.GetIconTip(66), "Broken File Link: file on disk not found.");
    std::string opened;
    // The script runs in another process, so the file is read afresh until it has two lines. The
    // limit is 300 rounds of 50 ms, about 15 seconds, after which the comparison below fails and
    // shows what was read.
    for (int i = 0; i < 300 && std::count(opened.begin(), opened.end(), '\n') < 2; ++i) {
        ::usleep(50000);
        std::ifstream in(Path("opened.txt"));
        opened.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    ::setenv("PATH", path.c_str(), 1);
    // Each file goes to its own desktop process: they may finish in either order.
    const std::string inOrder = Path("notes.odt") + "\n" + Path("run.sh") + "\n";
    const std::string reversed = Path("run.sh") + "\n" + Path("notes.odt") + "\n";
    EXPECT_TRUE(opened == inOrder || opened == reversed) << opened;
}

TEST_F(FolderLinkTest, AFolderLinkGoesToTheClipboardAsAFileManagerWithItsFolderAsAFileDrop)
{
    CFolderLinkData link;
    link.CElementData::SetCaption("Docs");
    link.SetFolderPath(m_dir);
    COleDataSource source;
    // Asked for the element format alone, the link must also supply the file drop, so that both
    // blocks can be taken from the same source.
    ASSERT_TRUE(link.RenderClipboardData(source, ClipFormats().element));
    const std::vector<BYTE>* drop = source.GetData(CF_HDROP);
    ASSERT_NE(drop, nullptr);
    std::vector<std::string> paths;
    std::string cause;
    ASSERT_TRUE(ReadDropFilesBlock(*drop, paths, cause)) << cause;
    EXPECT_EQ(paths, (std::vector<std::string>{m_dir}));
    const std::vector<BYTE>* block = source.GetData(ClipFormats().element);
    ASSERT_NE(block, nullptr);
    std::unique_ptr<CElementData> back(ReadElementFromGlobalMemory(*block, 93));
    ASSERT_NE(back, nullptr);
    // The source is a plain folder link, yet the element read back must be a file manager with the
    // same caption and folder.
    EXPECT_TRUE(back->IsFileManager());
    EXPECT_EQ(back->GetCaption(), "Docs");
    EXPECT_EQ(back->AsFolderLink()->GetFolderPath(), m_dir);
}

TEST_F(FolderLinkTest, AContextLoadsCollapsedAndRestoringAnOpenOneFillsTheLink)
{
    Touch(Path("a.odt"));
    CFolderLinkData link;
    link.SetFolderPath(m_dir);
    link.SetExpanded(true);
    // Captured while the link is marked open but has not been refreshed, so it has no children
    // yet. Children seen at the end can only come from the restore.
    std::unique_ptr<CElementData::CElementContext> open(link.NewContext());
    open->Capture(&link);
    CMemFile file;
    {
        // Sets the thread's write version for this block and puts the old one back when it ends;
        // the reading block does the same for the read version.
        CThreadContextScope scope(GetWriteVersion, SetWriteVersion, 93);
        CArchive ar(&file, CArchive::store);
        open->Serialize(ar, &link, 93);
        // The archive buffers its output, so it has to be closed before the bytes are taken from
        // the memory file.
        ar.Close();
    }
    const std::vector<BYTE> bytes = file.Detach();
    std::unique_ptr<CElementData::CElementContext> loaded(link.NewContext());
    {
        CThreadContextScope scope(GetReadVersion, SetReadVersion, 93);
        CMemFile in(bytes.data(), bytes.size());
        CArchive ar(&in, CArchive::load);
        loaded->Serialize(ar, &link, 93);
    }
    // Closed by hand first, so that an open link after the next line could only be the work of the
    // loaded context.
    link.SetExpanded(false);
    loaded->Restore(&link);
    EXPECT_FALSE(link.IsExpanded()) << "a loaded context is collapsed";
    EXPECT_EQ(link.GetChildCount(), 0);
    open->Restore(&link);
    EXPECT_TRUE(link.IsExpanded());
    EXPECT_NE(link.FindChildByPath(Path("a.odt")), nullptr) << "restoring opened it, so it was refreshed";
}

// ---- Watch ----

TEST_F(FolderLinkTest, AFileMadeByAnotherProcessInAWatchedSubfolderIsSeenAtTheNextIdleCheck)
{
    ASSERT_EQ(::mkdir(Path("sub").c_str(), 0700), 0);
    CCollectionData root;
    auto* manager = new CFileManagerData;
    root.AppendChild(manager);
    manager->SetFolderPath(m_dir);
    ASSERT_GE(manager->GetWatchIndex(), 0);
    manager->SetExpanded(true);
    // Unforced, yet it does its work, because the manager was expanded in the line before. sub is
    // expanded for the same reason, once it exists as a child.
    manager->Refresh(false);
    CFolderLinkData* sub = manager->FindChildByPath(Path("sub"))->AsFolderLink();
    ASSERT_NE(sub, nullptr);
    sub->SetExpanded(true);
    // Checks once before the new file exists, so that earlier changes are not mistaken for the one
    // made by the child process.
    CheckFileManagerChanges();

    const pid_t pid = ::fork();
    if (pid == 0) {
        // The temporary stream closes the file before _exit is reached. _exit then ends the child
        // without running the test program's exit handlers or flushing buffers copied from the
        // parent.
        std::ofstream(Path("sub/made.doc")) << "y";
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    // The file is on disk by now, since the child has ended, but the tree must not change until
    // the check is run.
    EXPECT_EQ(sub->FindChildByPath(Path("sub/made.doc")), nullptr);
    CheckFileManagerChanges();
    EXPECT_NE(sub->FindChildByPath(Path("sub/made.doc")), nullptr);

    // A folder made after the watch began is watched too.
    ASSERT_EQ(::mkdir(Path("sub/later").c_str(), 0700), 0);
    CheckFileManagerChanges();
    CFolderLinkData* later = sub->FindChildByPath(Path("sub/later"))->AsFolderLink();
    ASSERT_NE(later, nullptr);
    // Expanded before the file is made, because a collapsed folder link skips an unforced refresh.
    later->SetExpanded(true);
    Touch(Path("sub/later/deeper.doc"));
    CheckFileManagerChanges();
    EXPECT_NE(later->FindChildByPath(Path("sub/later/deeper.doc")), nullptr);

    // With false the object is taken out but not destroyed, so the index can still be read and the
    // test has to delete it.
    root.RemoveChild(manager, false);
    EXPECT_EQ(manager->GetWatchIndex(), -1) << "taken out of its topic, it is not watched";
    delete manager;
}

} // namespace

// ---- In a data file ----

namespace {

// Adds the file links to a fixture that supplies a data folder. The base is set up before they are
// registered and torn down after they are uninstalled.
class FolderLinkDataFile : public journal_test::DataFolderTest
{
protected:
    void SetUp() override
    {
        DataFolderTest::SetUp();
        RegisterFileLinks();
    }
    void TearDown() override
    {
        TopicsHost().fileLinks.Uninstall();
        DataFolderTest::TearDown();
    }
};

// Saved, loaded and saved again: the same bytes but the save counter; a folder link whose folder
// is gone is kept, and a file manager's children come from the disk, not from the file.
TEST_F(FolderLinkDataFile, FolderLinksAndFileManagersSaveAgainUnchangedAndAMissingFolderIsKept)
{
    const std::string folder = Path("mirrored").string();
    ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
    Touch(folder + "/one.doc");
    {
        // The block destroys the first file object before the data is loaded again, so nothing
        // below can come from memory.
        auto file = std::make_unique<CFileData>();
        file->SetCaption("Links");
        ASSERT_EQ(file->CreateNew(true, "links.kvb"), 0);
        auto* manager = new CFileManagerData;
        manager->CElementData::SetCaption("Manager");
        file->AppendChild(manager);
        manager->SetFolderPath(folder);
        manager->SetViewSettings(3, 0x10);
        manager->SetViewState({5, 6, 7});
        // Gives the manager one child before the save. The count of 0 after loading therefore
        // shows that it was not kept, not that there was none.
        ASSERT_TRUE(manager->Refresh(true));
        ASSERT_EQ(manager->GetChildCount(), 1);
        auto* gone = new CFolderLinkData;
        gone->CElementData::SetCaption("Gone");
        gone->SetFolderPath(Path("no-such-folder").string());
        file->AppendChild(gone);
        ASSERT_EQ(file->Save(true), 0);
    }
    // Read before the second save, which writes to the same file.
    const auto written = datafile_test::ReadBytes(Path("links.kvb"));
    auto file = Load("links.kvb");
    ASSERT_EQ(file->GetChildCount(), 2) << "the folder link of a missing folder is kept";
    CElementData* managerItem = Find(file.get(), "Manager");
    ASSERT_NE(managerItem, nullptr);
    ASSERT_TRUE(managerItem->IsFileManager());
    auto* manager = static_cast<CFileManagerData*>(managerItem->AsFolderLink());
    EXPECT_EQ(manager->GetFolderPath(), folder);
    EXPECT_EQ(manager->GetViewMode(), 3);
    EXPECT_EQ(manager->GetViewState(), (std::vector<uint8_t>{5, 6, 7}));
    EXPECT_EQ(manager->GetChildCount(), 0) << "children are not kept outside a filter result";
    CElementData* gone = Find(file.get(), "Gone");
    ASSERT_NE(gone, nullptr);
    ASSERT_NE(gone->AsFolderLink(), nullptr);
    EXPECT_EQ(gone->AsFolderLink()->GetKindIcon(), 10) << "shown broken";

    // Marks the file as changed before it is saved again. The differences found below must not be
    // empty, so this save really has to write.
    file->SetFileFlag(FDF_OTHER_CHANGE, true);
    ASSERT_EQ(file->Save(true), 0);
    const auto saved = datafile_test::ReadBytes(Path("links.kvb"));
    // Equal sizes are required first, because the loop uses one index for both blocks.
    ASSERT_EQ(saved.size(), written.size());
    std::vector<size_t> differ;
    for (size_t i = 0; i < saved.size(); ++i)
        if (saved[i] != written[i])
            differ.push_back(i);
    ASSERT_FALSE(differ.empty());
    // First and last difference must lie within four adjacent bytes: offsets 100 and 103 would
    // pass with a distance of 3, 100 and 104 would not. A change in any record elsewhere would
    // widen the span.
    EXPECT_LT(differ.back() - differ.front(), 4u) << "only the save counter differs, not byte " << differ.back();
}

} // namespace
