// Path references, shortcuts and the Sorting Bin: records in every version, damaged records,
// resolution and repair by id, drops carried over to the target (also into a closed data file),
// and a data file holding them saved again unchanged.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "attachments/Attachment.h"
#include "attachments/ShortD.h"
#include "attachments/SortBin.h"
#include "calendar/CalData.h"
#include "calendar/CalDataTask.h"
#include "calendar/CalTaskData.h"
#include "calendar/CalendarHost.h"
#include "datafiles/FileList.h"
#include "datafiles/JournalFixture.h"
#include "document/DocData.h"
#include "elements/ContextMenu.h"
#include "foundation/AppUtil.h"
#include "foundation/DisplayLine.h"
#include "platform/Archive.h"
#include "platform/File.h"
#include "database/RecordData.h"
#include "topics/ElementKinds.h"
#include "topics/Undo.h"
#include "support/MarkerPixels.h"
#include "support/RecordBytes.h"
#include "support/ElementHosts.h"

namespace {

// The versions are plain integers: 'J' is 74 and 'K' is 75, both below the current 93. A reference
// record carries no id in J, but does in K and in the current version, so J and K are the two
// sides of that format change.
constexpr int kVersionJ = 'J';
constexpr int kVersionK = 'K';
constexpr int kCurrent = 93;

// The read and write helpers take the version explicitly, so one object can be put through several
// record formats within a test.
template <typename Object>
std::vector<BYTE> Write(Object& object, int version)
{
    return WriteRecordBytes(object, version);
}

template <typename Object>
void Read(Object& object, const std::vector<BYTE>& bytes, int version)
{
    ReadRecordBytes(object, bytes, version);
}

// Encodes one step of a path as six bytes: the marker 0x01, the child index with its low byte
// first, and a zero. Position(2) gives 01 02 00 00 00 00 and Position(-1) gives 01 FF FF FF FF 00.
// The string is built from a list of characters because a C string literal would end at the first
// zero inside the index.
std::string Position(int32_t index)
{
    const uint32_t v = uint32_t(index);
    return std::string{char(0x01), char(v & 0xFF), char((v >> 8) & 0xFF), char((v >> 16) & 0xFF), char(v >> 24), '\0'};
}

class RootAnswer : public IElementHost
{
public:
    CTestRootFile root;
};

// Returns a new note without a parent. The tests hand it to a topic, the bin or a file with
// AppendChild or InsertChild and do not delete it themselves after that.
CDocData* Note(const char* caption)
{
    auto* note = new CDocData;
    note->SetCaption(caption);
    return note;
}

// A root data file holding the topics Work (the notes First and Second) and Home.
class ShortcutTree : public journal_test::DataFolderTest
{
protected:
    // The order of the AppendChild calls fixes the positions that the expected paths rely on: Work
    // is 0 and Home is 1 in the root, First is 0 and Second is 1 in Work. Adding another child
    // before these would change the expected bytes in several tests.
    void SetUp() override
    {
        DataFolderTest::SetUp();
        RegisterDocumentModel();
        RegisterAttachments();
        ElementsHost().application.Install(&m_host);
        // Message boxes are replaced by this handler, which records the text and returns the
        // answer. It reads the member at the time of the call, so a test can switch from No to Yes
        // between two steps.
        m_messageHost.showMessage = [this](const std::string& text, unsigned) {
            asked.push_back(text);
            return answer;
        };
        m_root = std::make_unique<CFileData>();
        m_root->SetCaption("Root");
        ASSERT_EQ(m_root->CreateNew(true, "root.kvb"), 0);
        // The installed host hands out this raw pointer, so it is set only once the data file has
        // been created, and the file must live as long as the host is used.
        m_host.root = m_root.get();
        work = Topic("Work");
        home = Topic("Home");
        first = Note("First");
        second = Note("Second");
        work->AppendChild(first);
        work->AppendChild(second);
        m_root->AppendChild(work);
        m_root->AppendChild(home);
    }
    // Undo and redo lists are emptied while the tree still exists, then the root is closed and
    // destroyed, and only after that are the hosts uninstalled. Keep this order: the file is torn
    // down while the hosts that SetUp installed are still in place.
    void TearDown() override
    {
        ClearUndoList();
        ClearRedoList();
        m_root->Close(false);
        m_root.reset();
        ElementsHost().application.Uninstall();
        TopicsHost().links.Uninstall();
        DocumentHost().attachments.Uninstall();
        DataFolderTest::TearDown();
    }
    std::string RootPath() const { return m_root->GetFullPath(); }
    // A closed data file on disk holding the topic Inbox; its full path.
    std::string MakeClosedFile(const char* name)
    {
        auto file = MakeFile(name);
        // The path is copied into a string before the file object is closed and destroyed; what
        // remains is the file on disk.
        const std::string path = file->GetFullPath();
        file->Close(false);
        return path;
    }

    RootAnswer m_host;
    std::unique_ptr<CFileData> m_root;
    CCollectionData* work = nullptr;
    CCollectionData* home = nullptr;
    CDocData* first = nullptr;
    CDocData* second = nullptr;
    std::vector<std::string> asked;
    // No is the default, so a test that wants a closed data file opened has to say so.
    int answer = Msg::IdNo;
};

TEST_F(ShortcutTree, APathNamesTheDataFileThenEachPositionAndIsClosedByAZero)
{
    CElementPath reference;
    ASSERT_TRUE(reference.BuildFromElement(second, false));
    // For Second the path is the file name and a zero, six bytes for Work (0), six bytes for
    // Second (1), and the closing zero. Appending '\0' as a char keeps it in the string, whereas a
    // literal "\0" would add nothing.
    const std::string expected = RootPath() + '\0' + Position(0) + Position(1) + '\0';
    EXPECT_EQ(reference.GetPath(), expected);
    EXPECT_EQ(reference.GetReferenceId(), second->GetShortcutIdRaw());
    EXPECT_NE(reference.GetReferenceId(), 0u);
    EXPECT_EQ(reference.GetArchiveSize(), int32_t(1 + expected.size() + 8));

    CElementPath loose;
    CDocData orphan;
    // A failed build leaves the reference empty, and an empty reference still has a display text,
    // the placeholder.
    EXPECT_FALSE(loose.BuildFromElement(&orphan, false)) << "no data file holds it";
    EXPECT_TRUE(loose.IsEmpty());
    EXPECT_EQ(loose.GetDisplayText(), "(Unknown Target)");

    CElementPath other;
    other.BuildFromElement(home, false);
    // Second and Home have different chains, so a true result shows that IsSamePath compares the
    // data file part alone.
    EXPECT_TRUE(reference.IsSamePath(other)) << "two items of one data file";
    CElementPath captions;
    // A step may also be a caption instead of an index; it then has no leading 0x01 and simply
    // ends with a zero. The display text puts each step on its own line, indented two spaces
    // deeper than the one before. The second argument of Assign is the id, and 0 means there is
    // none.
    captions.Assign(RootPath() + '\0' + "Work" + '\0' + "Second" + '\0' + '\0', 0);
    EXPECT_EQ(captions.GetDisplayText(), RootPath() + "\n  \"Work\"\n    \"Second\"");
}

TEST_F(ShortcutTree, ReferencesAndShortcutsReadBackInEveryVersion)
{
    CShortcutData shortcut;
    ASSERT_TRUE(shortcut.SetTarget(work));
    EXPECT_EQ(shortcut.GetCaption(), "Work");
    EXPECT_TRUE(shortcut.IsTargetTopic());
    const std::string path = shortcut.GetTarget().GetPath();
    const uint32_t id = shortcut.GetTarget().GetReferenceId();
    // Each row tells whether the record of that version stores the id. Without it the path still
    // reads back whole, but the id comes back as 0.
    struct Case {
        int version;
        bool withId;
    } const cases[] = {{kVersionJ, false}, {kVersionK, true}, {kCurrent, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        CElementPath reference = shortcut.GetTarget();
        const std::vector<BYTE> bytes = Write(reference, c.version);
        // The 1 is the length byte in front of the path, which holds only for paths shorter than
        // 255 bytes. With a root path of 40 characters the path to Work is 40 + 1 + 6 + 1 = 48
        // bytes, so the record takes 49 bytes in J and 53 from K on.
        EXPECT_EQ(bytes.size(), (c.withId ? 4u : 0u) + 1 + path.size());
        CElementPath readBack;
        Read(readBack, bytes, c.version);
        EXPECT_EQ(readBack.GetPath(), path);
        EXPECT_EQ(readBack.GetReferenceId(), c.withId ? id : 0u);

        const std::vector<BYTE> record = Write(shortcut, c.version);
        CShortcutData copy;
        Read(copy, record, c.version);
        EXPECT_EQ(copy.GetCaption(), "Work");
        EXPECT_EQ(copy.GetTarget().GetPath(), path);
        EXPECT_EQ(copy.GetTarget().GetReferenceId(), c.withId ? id : 0u);
        // Whether the target is a topic is known from the record itself, in J as well, since
        // nothing has been resolved on the copy at this point.
        EXPECT_TRUE(copy.IsTargetTopic());
        EXPECT_EQ(copy.GetTargetIcon(), shortcut.GetTargetIcon());
        // Holds for J even though the copy has lost the id, because a J record does not write it.
        EXPECT_EQ(Write(copy, c.version), record) << "written again unchanged";
    }
}

TEST_F(ShortcutTree, DamagedReferencesAreReadErrors)
{
    const std::string file = RootPath() + '\0';
    // Builds a reference record by hand: the id 7 in four bytes, the length, then the path. A
    // length below 255 takes one byte; a longer one is written as 0xFF and two bytes, low byte
    // first, so 300 becomes FF 2C 01. This lets the damaged paths below arrive with a correct
    // length, so that the path check has to reject them and not the length check.
    auto counted = [](const std::string& path) {
        std::vector<BYTE> bytes{7, 0, 0, 0}; // the id
        if (path.size() < 255) {
            bytes.push_back(BYTE(path.size()));
        } else {
            bytes.push_back(0xFF);
            bytes.push_back(BYTE(path.size()));
            bytes.push_back(BYTE(path.size() >> 8));
        }
        bytes.insert(bytes.end(), path.begin(), path.end());
        return bytes;
    };
    struct Case {
        const char* what;
        std::vector<BYTE> bytes;
    };
    // The rows break one rule each. The short position is 01 02 00 00, four bytes where a step
    // needs six. A path naming only the data file needs two zeros, one ending the name and one
    // closing the path, so a single zero is an error as well.
    std::vector<Case> cases = {
        {"no closing zero", counted(file + Position(0))},
        {"a negative index", counted(file + Position(-1) + '\0')},
        {"a position cut short", counted(file + std::string("\x01\x02\x00", 3) + '\0')},
        {"only the data file's zero", counted(RootPath() + '\0')},
        {"no zero at all", counted(RootPath())},
        {"an empty caption", counted(file + '\0' + '\0')},
        {"a length beyond the data", {7, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 'a'}},
    };
    const std::vector<BYTE> whole = counted(file + Position(0) + '\0');
    // Takes each proper prefix of a good record, from one byte up to all but the last, so the data
    // ends once inside the id, at the length and at each byte of the path.
    for (size_t cut = 1; cut < whole.size(); ++cut)
        cases.push_back({"cut short", std::vector<BYTE>(whole.begin(), whole.begin() + long(cut))});
    for (const Case& c : cases) {
        CElementPath reference;
        EXPECT_ANY_THROW(Read(reference, c.bytes, kCurrent)) << c.what << " " << c.bytes.size();
        // A failed read must not leave a half-read path behind: the reference stays empty and
        // cannot be resolved by mistake.
        EXPECT_TRUE(reference.IsEmpty()) << c.what;
    }
    // The uncut record is the counterpart: it reads well, so the failures above come from the
    // damage and not from the way the bytes are built.
    CElementPath good;
    Read(good, whole, kCurrent);
    EXPECT_EQ(good.GetPath(), file + Position(0) + '\0');

    // An empty path is a broken reference: reported and kept empty.
    AssertEnabled = false;
    CElementPath broken;
    // Five zero bytes are the id 0 and a path of length 0. Unlike the damaged records this does
    // not throw, but it raises an assertion, which is why assertions are switched off around the
    // read and on again right after it.
    Read(broken, std::vector<BYTE>{0, 0, 0, 0, 0}, kCurrent);
    AssertEnabled = true;
    EXPECT_TRUE(broken.IsEmpty());
}

TEST_F(ShortcutTree, TheChainFindsTheTargetAndOnlyTheReferencedItemCounts)
{
    CElementPath toFile;
    toFile.BuildFromElement(m_root.get(), false);
    EXPECT_TRUE(toFile.NamesFileOnly());
    CElementData* found = nullptr;
    // Resolve stores the element in its first argument and returns the part of the path it did not
    // use, here nothing. Passing true as the second argument forbids opening closed data files.
    EXPECT_EQ(toFile.Resolve(found, true), "");
    EXPECT_EQ(found, m_root.get());

    CElementPath reference;
    ASSERT_TRUE(reference.BuildFromElement(second, false));
    EXPECT_EQ(reference.Resolve(found, true), "");
    EXPECT_EQ(found, second);

    // Another note now stands at the target's old place: the chain names it, but the id says it
    // is not the target, which is found by its id and the path repaired.
    const std::string before = reference.GetPath();
    // The insertion shifts First to 1 and Second to 2, so the stored chain (0, 1) now leads to
    // First. A resolve that trusted positions alone would return the wrong note without any error.
    work->InsertChild(0, Note("Inserted"));
    EXPECT_TRUE(reference.TargetExists());
    reference.Resolve(found, true);
    EXPECT_EQ(found, second);
    EXPECT_NE(reference.GetPath(), before);
    // The last step is rewritten from 1 to 2, so the next resolve reaches the target through the
    // chain again.
    EXPECT_EQ(reference.GetPath(), RootPath() + '\0' + Position(0) + Position(2) + '\0');

    // Moved to another topic: found by its id anywhere in the tree.
    work->RemoveChild(second, false);
    home->AppendChild(second);
    reference.Resolve(found, true);
    EXPECT_EQ(found, second);
    EXPECT_EQ(reference.GetPath(), RootPath() + '\0' + Position(1) + Position(0) + '\0');

    // A reference without id (read from a 'J' file) cannot be repaired when its chain breaks.
    CElementPath old;
    // Work holds two notes here, so position 5 does not exist, and with id 0 there is nothing else
    // to search by.
    old.Assign(RootPath() + '\0' + Position(0) + Position(5) + '\0', 0);
    EXPECT_FALSE(old.TargetExists());
    EXPECT_EQ(old.Resolve(found, false), "");
    // The variable still held Second from the resolve before, so null also shows that a failed
    // resolve clears it.
    EXPECT_EQ(found, nullptr);

    // The target deleted: neither the chain nor the id finds anything.
    home->RemoveChild(second, true);
    // The note is gone, so the fixture's pointer is cleared too, to keep it from being used by
    // accident.
    second = nullptr;
    EXPECT_FALSE(reference.TargetExists());
    reference.Resolve(found, true);
    EXPECT_EQ(found, nullptr);
}

TEST_F(ShortcutTree, AClosedDataFileOpensOnlyWhenTheUserAgrees)
{
    const std::string path = MakeClosedFile("other.kvb");
    CElementPath reference;
    reference.Assign(path + '\0' + Position(1) + '\0', 0); // the topic B of the closed file
    // For a file that is not open the check goes no further than the file on disk; it neither
    // opens the file nor looks for the topic in it.
    EXPECT_TRUE(reference.TargetExists()) << "the file exists on disk";
    CElementData* found = nullptr;
    reference.Resolve(found, true);
    EXPECT_EQ(found, nullptr);
    EXPECT_TRUE(asked.empty()) << "no-load asks nothing";
    // Taken before the question is asked: after a refusal the count must be the same, and after a
    // yes it is also the index of the newly opened file. With Work and Home in the root it is 2,
    // so the file appears at index 2.
    const int children = m_root->GetChildCount();

    answer = Msg::IdNo;
    reference.Resolve(found, false);
    EXPECT_EQ(found, nullptr);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_NE(asked[0].find(path), std::string::npos);
    EXPECT_EQ(m_root->GetChildCount(), children) << "refused: nothing opened";

    answer = Msg::IdYes;
    reference.Resolve(found, false);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->GetCaption(), "B");
    ASSERT_EQ(m_root->GetChildCount(), children + 1);
    EXPECT_EQ(found->GetFileData(), m_root->GetChildAt(children)) << "appended at the end of the root";

    CElementPath missing;
    // Two zeros after the name make a path that names only the data file. The file is not on disk,
    // so the target does not exist.
    missing.Assign(Path("gone.kvb").string() + '\0' + '\0', 0);
    EXPECT_FALSE(missing.TargetExists());
}

TEST_F(ShortcutTree, DropsOnAShortcutAreJudgedByItsTargetOrItsTopic)
{
    CShortcutData* toWork = NewShortcut();
    ASSERT_TRUE(toWork->SetTarget(work));
    CShortcutData* toNote = NewShortcut();
    ASSERT_TRUE(toNote->SetTarget(first));
    CCollectionData* inner = Topic("Inner");
    work->AppendChild(inner);
    CShortcutData* toInner = NewShortcut();
    ASSERT_TRUE(toInner->SetTarget(inner));
    home->AppendChild(toWork);
    home->AppendChild(toNote);
    home->AppendChild(toInner);
    CDocData* loose = Note("Loose");
    home->AppendChild(loose);

    const int into = int(DropCode::Into);
    // The target decides, not the shortcut: Work cannot go into a shortcut to Inner, because Inner
    // lies within Work. Dropping Work on a shortcut to Work and dropping that shortcut on itself
    // are both refused as a drop into self.
    struct Case {
        CShortcutData* shortcut;
        CElementData* dropped;
        std::string refusal;
    } const cases[] = {
        {toNote, loose, "Item type is incompatible"},
        {toInner, work, "Can't drag parent into child"},
        {toWork, work, "Can't drag into self"},
        {toWork, toWork, "Can't drag into self"},
        {toWork, loose, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.shortcut->GetDropRefusal(c.dropped, into), c.refusal) << c.shortcut->GetCaption();
    EXPECT_EQ(toNote->GetDropRefusal(loose, int(DropCode::After)), home->GetDropRefusal(loose, into))
        << "beside it the topic decides";

    // The line 0-20: quarters for a topic target, halves otherwise.
    CDropPoint drop;
    drop.line = RECT{0, 0, 200, 20};
    drop.indentX = 10;
    // This local struct hides the function Position within the test, so paths cannot be built with
    // that function below this point.
    struct Position {
        CShortcutData* shortcut;
        int y;
        int code;
    } const positions[] = {
        {toWork, 5, int(DropCode::Above)}, {toWork, 6, into},           {toWork, 14, into},
        {toWork, 15, int(DropCode::After)}, {toNote, 10, int(DropCode::Above)}, {toNote, 11, int(DropCode::After)},
    };
    for (const Position& p : positions) {
        drop.point = POINT{50, p.y};
        EXPECT_EQ(p.shortcut->GetDropPosition(drop), p.code) << p.shortcut->GetCaption() << " at " << p.y;
    }
    // The x of 2 lies left of the indentation at 10. Out is looked up as a flag with Has, not
    // compared with the whole code.
    drop.point = POINT{2, 10};
    EXPECT_TRUE(DropCode::Has(toWork->GetDropPosition(drop), DropCode::Out)) << "left of the indentation";

    // Into a shortcut to a topic: the item lands in the target.
    CElementData* placed = toWork->AcceptDrop(loose, into, DropEffect::Move);
    // A move returns the dropped item itself. Its parent is Work, although the shortcut it was
    // dropped on stands in Home.
    EXPECT_EQ(placed, loose);
    EXPECT_EQ(loose->GetParentElement(), work);
}

TEST_F(ShortcutTree, ADropOnAShortcutToAClosedDataFileIsAppendedToThatFile)
{
    const std::string path = MakeClosedFile("closed.kvb");
    CShortcutData* toFile = NewShortcut();
    CElementPath reference;
    reference.Assign(path + '\0' + '\0', 0);
    // The path is written straight into the shortcut because SetTarget needs a loaded element, and
    // this file is closed.
    toFile->GetTargetForUpdate() = reference;
    home->AppendChild(toFile);
    CElementData* result = nullptr;

    answer = Msg::IdNo;
    EXPECT_FALSE(toFile->DropOnTarget(first, DropEffect::Move, result));
    EXPECT_EQ(first->GetParentElement(), work) << "refused: nothing written, nothing moved";

    answer = Msg::IdYes;
    {
        // Another holder writes the file: the drop is refused with the file's error, nothing moves.
        const auto before = datafile_test::ReadBytes(path);
        // The holder keeps the file open for writing and denies that to others, so the drop cannot
        // write. Its block ends before the next drop, which releases the file in time; the bytes
        // were read beforehand for the comparison.
        CFile holder;
        ASSERT_TRUE(holder.Open(path.c_str(), CFile::modeReadWrite | CFile::shareDenyWrite));
        // Drops the question recorded for the first refusal, so that the count of two covers this
        // attempt alone.
        asked.clear();
        EXPECT_FALSE(toFile->DropOnTarget(first, DropEffect::Move, result));
        EXPECT_EQ(first->GetParentElement(), work);
        EXPECT_EQ(asked.size(), 2u) << "the question, then the error";
        EXPECT_EQ(datafile_test::ReadBytes(path), before);
    }
    ASSERT_TRUE(toFile->DropOnTarget(first, DropEffect::Move, result));
    // The item went into a file that is not part of the open tree, so the shortcut is returned as
    // the result in place of the placed item.
    EXPECT_EQ(result, toFile);
    EXPECT_EQ(work->GetChildCount(), 1) << "moved: the item left its topic";
    ASSERT_TRUE(toFile->DropOnTarget(second, DropEffect::Link, result));
    EXPECT_EQ(second->GetParentElement(), work) << "linked: the item stays";

    auto file = Load("closed.kvb");
    // The file had three children of its own, so the two drops stand at 3 and 4, in the order they
    // were made.
    ASSERT_EQ(file->GetChildCount(), 5);
    EXPECT_EQ(file->GetChildAt(3)->GetCaption(), "First");
    CShortcutData* written = file->GetChildAt(4)->AsShortcut();
    ASSERT_NE(written, nullptr);
    EXPECT_EQ(written->GetCaption(), "Second");
    CElementData* found = nullptr;
    // The link was written to another data file, yet it leads back to the note in the open root,
    // so it must hold the root's path and not one relative to its own file.
    written->GetTargetForUpdate().Resolve(found, true);
    EXPECT_EQ(found, second);
    file->Close(false);
}

TEST_F(ShortcutTree, ALinkDropMakesAShortcutThatFindsItsTarget)
{
    CElementData* placed = home->AcceptDrop(first, int(DropCode::Into), DropEffect::Link);
    ASSERT_NE(placed, nullptr);
    CShortcutData* shortcut = placed->AsShortcut();
    ASSERT_NE(shortcut, nullptr);
    EXPECT_EQ(shortcut->GetParentElement(), home);
    EXPECT_EQ(first->GetParentElement(), work);
    EXPECT_EQ(shortcut->GetCaption(), "First");
    EXPECT_EQ(home->AcceptDrop(shortcut, int(DropCode::Into), DropEffect::Link), nullptr)
        << "no shortcut to a shortcut";

    const std::string line = shortcut->GetIndentedText(CSelectorLineContext{});
    EXPECT_NE(line.find(std::string{char(DLC_OVERLAY_ICON), char(kShortcutOverlayIcon)}), std::string::npos);
    // The copy is not put into a tree, so the test owns it and deletes it.
    CElementData* copy = shortcut->Clone();
    EXPECT_TRUE(shortcut->IsSameAs(copy));
    delete copy;
    CKorvaneMenu menu;
    ASSERT_TRUE(shortcut->BuildContextMenu(&menu));
    EXPECT_EQ(menu.Entries().front().command, kFindTargetCommand);
    EXPECT_EQ(menu.Entries().front().text, "&Find Target");

    // From here on messages are answered with OK; finding a target that is gone is expected to
    // show one.
    m_messageHost.showMessage = [this](const std::string& text, unsigned) {
        asked.push_back(text);
        return Msg::IdOk;
    };
    EXPECT_TRUE(shortcut->FindTarget());
    EXPECT_EQ(CElementData::CurrentElement, first);
    // Enter and a double click on the selector line find it too.
    CElementData::CurrentElement = nullptr;
    EXPECT_TRUE(shortcut->OnSelectorKey(13));
    EXPECT_EQ(CElementData::CurrentElement, first);
    // The current element is cleared before each way of finding, so that the check after it proves
    // this call and not the one before.
    CElementData::CurrentElement = nullptr;
    EXPECT_TRUE(shortcut->OpenItem());
    EXPECT_EQ(CElementData::CurrentElement, first);
    work->RemoveChild(first, true);
    first = nullptr;
    EXPECT_FALSE(shortcut->FindTarget());
    // One message in all: the three successful finds and the refused link to a shortcut said
    // nothing.
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_NE(asked[0].find("Could not find this shortcut's target."), std::string::npos);
    // The current element is static and still points to the deleted note; it has to be cleared or
    // later tests would start with a dangling pointer.
    CElementData::CurrentElement = nullptr;
}

TEST_F(ShortcutTree, TheSortingBinFilesLinksCopiesAndMovesAtItsEnd)
{
    auto* bin = new CSortingBin;
    bin->SetCaption("Sorting Bin");
    m_root->AppendChild(bin);
    bin->AppendChild(Note("Already"));

    // The effect depends on the static dragged element: an item from elsewhere is linked, one of
    // the bin's own is moved, and null stands for data from outside the program. It is set back to
    // null before the drops below.
    CElementData::DraggedElement = first;
    EXPECT_EQ(bin->GetDropEffect(), DropEffect::Link);
    CElementData::DraggedElement = bin->GetChildAt(0);
    EXPECT_EQ(bin->GetDropEffect(), DropEffect::Move) << "its own item moves";
    CElementData::DraggedElement = nullptr;
    EXPECT_EQ(bin->GetDropEffect(), DropEffect::Copy) << "data from outside";

    EXPECT_EQ(bin->GetBinRefusal(bin), "Can't drag into self");
    CRecordData record;
    EXPECT_FALSE(bin->GetBinRefusal(&record).empty());
    EXPECT_EQ(bin->GetBinRefusal(first), "");

    const int into = int(DropCode::Into);
    CElementData* link = bin->AcceptDrop(first, into, DropEffect::Link);
    ASSERT_NE(link, nullptr);
    ASSERT_NE(link->AsShortcut(), nullptr);
    EXPECT_EQ(first->GetParentElement(), work);
    CElementData* copy = bin->AcceptDrop(second, into, DropEffect::Copy);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, second);
    EXPECT_EQ(bin->AcceptDrop(second, into, DropEffect::Move), second);
    // The two entries called Second are the copy at 2 and the moved original at 3. The second
    // entry, First, is the new shortcut, which takes its target's caption.
    EXPECT_EQ(datafile_test::Outline(bin), "Already\nFirst\nSecond\nSecond\n");
    EXPECT_EQ(bin->IndexOfChild(second), 3);
    CElementData* already = bin->GetChildAt(0);
    EXPECT_EQ(bin->AcceptDrop(already, into, DropEffect::Move), already);
    // The item is taken out of place 0 and added again, so the bin still has four entries and the
    // last index stays 3.
    EXPECT_EQ(bin->IndexOfChild(already), 3) << "one of its own without a placement goes to the end again";
}

// The task a calendar's daily list shows as selected.
class SelectedTaskViews : public ICalendarViews
{
public:
    CTask* GetDailyListTask(CCalendarData&) override { return task; }
    // Records the task and reports success each time, so in the tests below a false from
    // GoToPathRemainder means that no task was chosen, not that the view refused it.
    bool SelectAndFocusTask(CCalendarData&, CTask* selected) override
    {
        focused = selected;
        return true;
    }
    CTask* task = nullptr;
    CTask* focused = nullptr;
};

CTask* NewTask(const char* text, int day)
{
    // Mind the argument orders: CTime takes year, month, day, while CCalDate takes day, month,
    // year. NewTask(text, 3) and CCalDate(3, 6, 2026) both mean 3 June 2026. The task lasts 3600
    // seconds.
    const CTime start(2026, 6, day, 10, 0, 0);
    auto* task = new CTask(start, start + 3600);
    task->SetText(text);
    return task;
}

// A task's path: the calendar, the task's start date number and the first 20 characters of its
// text. Task lines and their ids do not outlive the data file: after a reload the path finds
// the calendar with that rest, which selects the task again. The selection counts only when
// asked for and while the calendar is current.
TEST_F(ShortcutTree, TaskPathsFindTheirTaskAfterAReload)
{
    RegisterCalendars();
    SelectedTaskViews views;
    // The previous views and the setting are kept and put back at the end. They are shared by the
    // whole program, and the views object lives on this test's stack.
    ICalendarViews* previousViews = CalendarHost().views.Install(&views);
    const int previousShown = CalendarSettings().showTasksInSelector;
    CalendarSettings().showTasksInSelector = 1;
    ApplyShowTasksInSelector();
    const char* longText = "lunch with the whole team at noon";
    // Declared outside the block because the paths must outlive the data file they were built
    // from; that is the point of the reload.
    CElementPath ofItem, withSelection, withoutSelection, notCurrent;
    std::string calendarPath;
    {
        auto file = std::make_unique<CFileData>();
        file->SetCaption("Dates");
        ASSERT_EQ(file->CreateNew(true, "dates.kvb"), 0);
        auto* calendar = new CCalendarData;
        calendar->SetCaption("Cal");
        file->AppendChild(Topic("Before"));
        file->AppendChild(calendar);
        CTask* lunch = NewTask(longText, 3);
        CTask* tea = NewTask("tea", 3);
        // The tasks are chosen so that neither part of the rest is enough: this tea has the same
        // text on another day, while lunch and the other tea share a day.
        calendar->AddTask(NewTask("tea", 4), false);
        calendar->AddTask(lunch, false);
        calendar->AddTask(tea, false);
        views.task = tea;
        ASSERT_NE(CElementData::CurrentElement, calendar);
        // The selection is asked for here, but the calendar is not current yet, so the path must
        // come out without a task.
        EXPECT_TRUE(notCurrent.BuildFromElement(calendar, true));
        CElementData::CurrentElement = calendar;
        EXPECT_TRUE(withSelection.BuildFromElement(calendar, true));
        EXPECT_TRUE(withoutSelection.BuildFromElement(calendar, false));
        CCalTaskData* item = calendar->GetTaskItem(lunch);
        ASSERT_NE(item, nullptr);
        EXPECT_TRUE(ofItem.BuildFromElement(item, false));
        // The calendar is child 1 because the topic Before stands in front of it. The task part
        // follows as the date number in decimal digits, a zero, the text, a zero and the closing
        // zero.
        calendarPath = file->GetFullPath() + std::string(1, '\0') + Position(1);
        const std::string date = std::to_string(CCalDate(3, 6, 2026).Value());
        EXPECT_EQ(withoutSelection.GetPath(), calendarPath + std::string(1, '\0'));
        EXPECT_EQ(notCurrent.GetPath(), withoutSelection.GetPath());
        EXPECT_EQ(withSelection.GetPath(), calendarPath + date + '\0' + "tea" + '\0' + '\0');
        EXPECT_EQ(ofItem.GetPath(), calendarPath + date + '\0' + std::string(longText, 20) + '\0' + '\0');
        // The calendar is about to be destroyed with its file, so it must not stay the current
        // element.
        CElementData::CurrentElement = nullptr;
        ASSERT_EQ(file->Save(true), 0);
        file->Close(false);
    }
    auto file = Load("dates.kvb");
    auto* calendar = dynamic_cast<CCalendarData*>(file->GetChildAt(1));
    ASSERT_NE(calendar, nullptr);
    struct Case { const char* name; CElementPath* path; const char* text; };
    const Case cases[] = {
        {"task line", &ofItem, longText},
        {"with the selection", &withSelection, "tea"},
        {"without the selection", &withoutSelection, nullptr},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(c.path->TargetExists()) << c.name;
        CElementData* target = nullptr;
        const std::string rest = c.path->Resolve(target, true);
        EXPECT_EQ(target, calendar) << c.name;
        views.focused = nullptr;
        // Without a selection the rest is empty and GoToPathRemainder is not called at all. The
        // other two rows must return a rest, and that rest must select a task.
        EXPECT_EQ(!rest.empty() && calendar->GoToPathRemainder(rest), c.text != nullptr) << c.name;
        if (c.text) {
            ASSERT_NE(views.focused, nullptr) << c.name;
            EXPECT_EQ(views.focused->GetText(), c.text) << c.name;
            EXPECT_EQ(views.focused->GetStartDate(), CCalDate(3, 6, 2026)) << c.name;
        }
    }
    // A rest that names no task selects nothing.
    EXPECT_FALSE(calendar->GoToPathRemainder(std::to_string(CCalDate(5, 6, 2026).Value()) + std::string(1, '\0') + "tea"));
    // The length 5 is given because the text has a zero inside; without it the string would be
    // just "x". The x is not a date number, so nothing is selected.
    EXPECT_FALSE(calendar->GoToPathRemainder(std::string("x\0tea", 5)));
    file->Close(false);
    CalendarSettings().showTasksInSelector = previousShown;
    ApplyShowTasksInSelector();
    CalendarHost().views.Install(previousViews);
}

// Saved, loaded again and saved once more: the same bytes but the save counter.
TEST_F(ShortcutTree, ADataFileWithShortcutsAndABinSavesAgainByteForByte)
{
    {
        auto file = std::make_unique<CFileData>();
        file->SetCaption("Links");
        ASSERT_EQ(file->CreateNew(true, "links.kvb"), 0);
        CCollectionData* notes = Topic("Notes");
        notes->AppendChild(Note("Target"));
        file->AppendChild(notes);
        auto* bin = new CSortingBin;
        bin->SetCaption("Sorting Bin");
        file->AppendChild(bin);
        ASSERT_NE(bin->AcceptDrop(notes->GetChildAt(0), int(DropCode::Into), DropEffect::Link), nullptr);
        CShortcutData* toTopic = NewShortcut();
        // The topic has to be in the data file before this call, since a path cannot be built for
        // an element that no file holds.
        ASSERT_TRUE(toTopic->SetTarget(notes));
        file->AppendChild(toTopic);
        ASSERT_EQ(file->Save(true), 0);
        file->Close(false);
    }
    const auto written = datafile_test::ReadBytes(Path("links.kvb"));
    auto file = Load("links.kvb");
    ASSERT_EQ(file->GetChildCount(), 3);
    CSortingBin* bin = file->GetChildAt(1)->AsSortingBin();
    ASSERT_NE(bin, nullptr);
    ASSERT_EQ(bin->GetChildCount(), 1);
    CShortcutData* filed = bin->GetChildAt(0)->AsShortcut();
    ASSERT_NE(filed, nullptr);
    CElementData* found = nullptr;
    filed->GetTargetForUpdate().Resolve(found, true);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->GetCaption(), "Target");
    ASSERT_NE(file->GetChildAt(2)->AsShortcut(), nullptr);
    EXPECT_TRUE(file->GetChildAt(2)->AsShortcut()->IsTargetTopic());

    // Nothing has changed since loading, so the file is marked as changed before it is saved
    // again.
    file->SetFileFlag(FDF_OTHER_CHANGE, true);
    ASSERT_EQ(file->Save(true), 0);
    const auto saved = datafile_test::ReadBytes(Path("links.kvb"));
    ASSERT_EQ(saved.size(), written.size());
    std::vector<size_t> differ;
    for (size_t i = 0; i < saved.size(); ++i)
        if (saved[i] != written[i])
            differ.push_back(i);
    // Guards front and back against an empty list, and also shows that the second save really
    // wrote the file.
    ASSERT_FALSE(differ.empty());
    // The first and last differing bytes may be at most 3 apart, so the differences fit in four
    // bytes: offsets 100 and 103 pass, 100 and 104 fail.
    EXPECT_LT(differ.back() - differ.front(), 4u) << "only the save counter";
    file->Close(false);
}

} // namespace

// Into a shortcut to a topic: two 3-pixel arrowheads at the line's middle, one pointing right at
// x + 9 past the icons, one pointing left at the caption's end; beside it the bar of any item.
TEST_F(ShortcutTree, TheDropMarkerIntoAShortcutIsTwoArrowheadsAtTheCaption)
{
    CShortcutData* toWork = NewShortcut();
    ASSERT_TRUE(toWork->SetTarget(work));
    home->AppendChild(toWork);
    CDropMarkerLine line;
    line.line = RECT{0, 0, 300, 18};
    line.indentStep = 20;
    line.captionRight = 150;

    CMarkerPixels pixels;
    DrawDropMarker(*toWork, pixels, line, int(DropCode::Into), home);
    // Two indentation steps of 20, 17 for each icon, then 9: with one icon the tip is at x = 66.
    const int tip = 2 * 20 + 17 * toWork->GetIconCount() + 9; // depth 2
    std::map<std::pair<int, int>, COLORREF> expected;
    // Column i is 2i + 1 pixels high around y = 9, the middle of the 18-pixel line. That gives 1,
    // 3 and 5 pixels, 9 for each arrowhead. One widens to the left from its tip, the other to the
    // right from 151, just past the caption's end.
    for (int i = 0; i < 3; ++i)
        for (int y = 9 - i; y <= 9 + i; ++y) {
            expected[{tip - i, y}] = 0x00FFFFFF;
            expected[{151 + i, y}] = 0x00FFFFFF;
        }
    EXPECT_EQ(pixels.changed, expected);
    // The marker inverts what is under it, so the same call both draws and removes it. The After
    // marker below therefore starts from an untouched picture.
    DrawDropMarker(*toWork, pixels, line, int(DropCode::Into), home);
    EXPECT_TRUE(pixels.changed.empty()) << "drawn again they are gone";

    DrawDropMarker(*toWork, pixels, line, int(DropCode::After), home);
    EXPECT_EQ(pixels.changed.size(), 32u);
    // The map is ordered by x, then y, so its first key is the leftmost pixel, the upper one if
    // several share that column. The x of 40 is two indentation steps of 20.
    EXPECT_EQ(pixels.changed.begin()->first, std::make_pair(40, 16)) << "the bar where home's children begin";
}
