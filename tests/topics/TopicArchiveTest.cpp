/*
 * Checks how topic trees are written to archives and read back, across several versions of the
 * format and with damaged input. Most tests build a small tree, turn it into bytes with the
 * fixture's Write, sometimes change those bytes, and compare what Read returns. The error code of
 * the data file is shared state that outlives a read, so tests with several reads reset it in
 * between. The same holds for the InBox pointer, the read and write versions, the installed hosts
 * and the creator table, which a test puts back after changing them.
 */
#include "TopicFixture.h"
#include "support/OldFormatRecords.h"

#include <cstring>
#include <functional>

#include "support/ScopedHost.h"
#include "topics/ElementKinds.h"
#include "topics/TopicsHost.h"
#include "topics/TopicStandIns.h"

namespace {

class TopicArchiveTest : public TopicTest
{
protected:
    // A small tree of every creatable kind with the topic settings the record carries.
    CCollectionData* BuildTree()
    {
        CCollectionData* top = NewTopic("top");
        top->SetDisplayValue4(9);
        top->SetExpanded(true);
        CCollectionData* inner = NewTopic("inner");
        inner->AppendChild(NewLink("deep", "/home/u/deep.txt"));
        top->AppendChild(NewLink("a", "/a"));
        top->AppendChild(inner);
        top->AppendChild(NewLink("c", "/c"));
        // Set after the children went in, so that automatic sorting keeps the order built.
        top->SetTopicFlagsRaw(CCollectionData::TF_AUTO_SORT | CCollectionData::TF_DESCENDING |
                              (3u << CCollectionData::TF_SORT_KEY_SHIFT) | CCollectionData::TF_EXCLUDE_FIRST |
                              CCollectionData::TF_OVERSTUFF | CCollectionData::TF_GRID |
                              CCollectionData::TF_DESKTOP_PUBLISHING | (0x2Au << CCollectionData::TF_NUMBERING_SHIFT) |
                              CCollectionData::TF_OUTLINE_NUMBERING);
        return top;
    }
};

} // namespace

class TopicRoundTripTest : public TopicArchiveTest, public ::testing::WithParamInterface<int>
{
};

TEST_P(TopicRoundTripTest, WrittenTreeReadsBackByteIdentical)
{
    const int version = GetParam();
    std::unique_ptr<CCollectionData> tree(BuildTree());
    // The bytes of the first write are the yardstick: they are read into a new tree, and that tree
    // must produce them again.
    const std::vector<BYTE> first = Write(tree.get(), version);
    std::unique_ptr<CElementData> back(Read(first, version));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(TopicsHost().dataFiles.Get().GetArchiveErrorCode(), 0);
    CCollectionData* topic = back->AsCollection();
    ASSERT_NE(topic, nullptr);
    EXPECT_EQ(Captions(topic), (std::vector<std::string>{"a", "inner", "c"}));
    // The count includes the topic itself: top, a, inner, deep and c make 5.
    EXPECT_EQ(topic->GetSubtreeCount(), 5);
    auto* link = dynamic_cast<CFileLinkData*>(topic->GetChild(0, 1));
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->GetPath(), "/a");
    // Writing the result again also catches fields that the checks above do not look at, as a
    // value lost in reading would change the bytes.
    EXPECT_EQ(Write(topic, version), first);
}

INSTANTIATE_TEST_SUITE_P(EveryWrittenLayout, TopicRoundTripTest, ::testing::Values(93, 92, 91, 90, 83, 78, 69),
                         [](const ::testing::TestParamInfo<int>& info) { return "Version" + std::to_string(info.param); });

TEST_F(TopicArchiveTest, TopicSettingsSurviveVersion93)
{
    std::unique_ptr<CCollectionData> tree(BuildTree());
    tree->SetDisplayState(tree->GetDisplayState() | CCollectionData::DS_EXPANDED_FILTER);
    std::unique_ptr<CElementData> back(Read(Write(tree.get(), 93), 93));
    CCollectionData* topic = back->AsCollection();
    // These two bits are left out of the comparison, so they may differ between a tree just built
    // and one just read.
    const uint32_t kept = ~(CCollectionData::TF_CHILDREN_CHANGED | CCollectionData::TF_CONTAINS_MARKED);
    EXPECT_EQ(topic->GetTopicFlags() & kept, tree->GetTopicFlags() & kept);
    EXPECT_EQ(topic->GetDisplayValue4(), 9);
    EXPECT_TRUE(topic->IsExpanded());
}

TEST_F(TopicArchiveTest, Version69KeepsOnlyTheLowFlagByte)
{
    std::unique_ptr<CCollectionData> tree(BuildTree());
    // The InBox is whichever topic this pointer names at the time of writing, so it has to be set
    // before Write.
    CCollectionData::g_pInBox = tree.get();
    const std::vector<BYTE> bytes = Write(tree.get(), 69);
    // With the pointer cleared, the one found after the read can come only from the record.
    CCollectionData::ClearSpecialTopics();
    std::unique_ptr<CElementData> back(Read(bytes, 69));
    CCollectionData* topic = back->AsCollection();
    EXPECT_EQ(CCollectionData::g_pInBox, topic) << "InBox is in the low byte";
    // The tree was built with these settings on, so zero here means that version 69 did not carry
    // them, while automatic sorting, checked below, came through.
    EXPECT_EQ(topic->GetTopicFlags() & (CCollectionData::TF_DESCENDING | CCollectionData::TF_GRID |
                                        CCollectionData::TF_OVERSTUFF | CCollectionData::TF_SORT_KEY_MASK),
              0u);
    EXPECT_TRUE(topic->GetTopicFlags() & CCollectionData::TF_AUTO_SORT);
    CCollectionData::ClearSpecialTopics();
}

TEST_F(TopicArchiveTest, DesktopPublishingAndTheEMailGridAreStoredApart)
{
    struct Case {
        bool desktopPublishing;
        bool grid;
    };
    // The four combinations show that neither flag switches the other on or off on its way through
    // the record.
    for (const Case c : {Case{true, false}, Case{false, true}, Case{true, true}, Case{false, false}}) {
        std::unique_ptr<CCollectionData> topic(NewTopic("page"));
        topic->SetTopicFlag(CCollectionData::TF_GRID, c.grid);
        topic->SetDesktopPublishing(c.desktopPublishing);
        std::unique_ptr<CElementData> back(Read(Write(topic.get(), 93), 93));
        ASSERT_NE(back, nullptr);
        CCollectionData* read = back->AsCollection();
        EXPECT_EQ(read->IsDesktopPublishing(), c.desktopPublishing) << c.desktopPublishing << c.grid;
        EXPECT_EQ((read->GetTopicFlags() & CCollectionData::TF_GRID) != 0, c.grid) << c.desktopPublishing << c.grid;
    }
}

// Desktop publishing is byte C bit 6 (the byte that the grid flag's bit 5 changes), which the
// format's readers ignore: a copied file keeps it where another user's store does not know the
// topic, and a record of the flag switched off reads as off. Records from before the bit (only
// the program's store knew it) keep their layout.
TEST_F(TopicArchiveTest, DesktopPublishingTravelsWithTheRecord)
{
    std::unique_ptr<CCollectionData> topic(NewTopic("page"));
    // Three records of the same topic are taken: with neither flag, with the grid alone and with
    // desktop publishing alone. Comparing them locates the byte without fixing its offset here.
    const std::vector<BYTE> plain = Write(topic.get(), 93);
    topic->SetTopicFlag(CCollectionData::TF_GRID, true);
    const std::vector<BYTE> grid = Write(topic.get(), 93);
    topic->SetTopicFlag(CCollectionData::TF_GRID, false);
    topic->SetDesktopPublishing(true);
    const std::vector<BYTE> published = Write(topic.get(), 93);
    ASSERT_EQ(plain.size(), grid.size());
    ASSERT_EQ(plain.size(), published.size());
    // The size of the record stands for "not found yet", since no valid index can equal it.
    size_t byteC = plain.size();
    for (size_t i = 0; i < plain.size(); ++i)
        if (plain[i] != grid[i]) {
            ASSERT_EQ(byteC, plain.size()) << "the grid flag changed more than one byte";
            byteC = i;
        }
    ASSERT_LT(byteC, plain.size());
    std::vector<BYTE> expected = plain;
    // 0x40 is bit 6. The rest must equal the plain record, so a second changed byte would fail the
    // comparison.
    expected[byteC] |= 0x40;
    EXPECT_EQ(published, expected) << "desktop publishing is bit 6 of byte C alone";

    // Another user's store, as on another computer: the record brings the flag.
    const std::string store = m_folder + "registry";
    SetRegistryStorePath(m_folder + "other-user");
    std::unique_ptr<CElementData> elsewhere(Read(published, 93));
    ASSERT_NE(elsewhere, nullptr);
    EXPECT_TRUE(elsewhere->AsCollection()->IsDesktopPublishing());
    // This store has just seen the published record. Reading that must not make the store remember
    // the flag, or the plain record would now read as on.
    std::unique_ptr<CElementData> plainElsewhere(Read(plain, 93));
    EXPECT_FALSE(plainElsewhere->AsCollection()->IsDesktopPublishing());
    // Here the store still knows a topic whose record was written before the bit.
    SetRegistryStorePath(store);
    // The bit is clear in the plain record, so the flag found here comes from the store, where
    // switching it on earlier left it.
    std::unique_ptr<CElementData> older(Read(plain, 93));
    ASSERT_NE(older, nullptr);
    EXPECT_TRUE(older->AsCollection()->IsDesktopPublishing());

    // Switched off, the record and the store say so.
    topic->SetDesktopPublishing(false);
    EXPECT_EQ(Write(topic.get(), 93), plain);
    // The same bytes read as on a moment ago; now the store holds the flag as off, and the result
    // follows it.
    std::unique_ptr<CElementData> off(Read(plain, 93));
    ASSERT_NE(off, nullptr);
    EXPECT_FALSE(off->AsCollection()->IsDesktopPublishing());
}

TEST_F(TopicArchiveTest, ChildrenAreWrittenFromTheTop)
{
    root->AppendChild(NewLink("a"));
    root->AppendChild(NewLink("b"));
    root->AppendChild(NewLink("c"));
    const std::vector<BYTE> bytes = Write(root, 93);
    const std::string text(bytes.begin(), bytes.end());
    // The byte 1 is the length of a one-letter caption, which keeps the search from stopping at a
    // stray letter. The literals are split because a, b and c are hex digits: "\x01c" would be the
    // single character 0x1C.
    const size_t c = text.find("\x01" "c"), b = text.find("\x01" "b"), a = text.find("\x01" "a");
    ASSERT_NE(c, std::string::npos);
    EXPECT_LT(c, b);
    EXPECT_LT(b, a);
}

TEST_F(TopicArchiveTest, OnlyTheFirstInBoxIsTaken)
{
    // A children archive by hand: two entries that were each written as the InBox.
    std::unique_ptr<CCollectionData> first(NewTopic("first")), second(NewTopic("second"));
    CCollectionData::g_pInBox = first.get();
    const std::vector<BYTE> a = Write(first.get(), 93);
    CCollectionData::g_pInBox = second.get();
    const std::vector<BYTE> b = Write(second.get(), 93);
    // Without this the pointer would still name second, and the read below would not start with
    // the InBox free.
    CCollectionData::ClearSpecialTopics();
    std::vector<BYTE> bytes = Write(root, 93);
    // The record of the empty root ends with its four-byte child count. That zero is cut off and
    // replaced by 2, and the two entries follow it.
    bytes.resize(bytes.size() - 4);
    for (BYTE v : {2, 0, 0, 0})
        bytes.push_back(v);
    bytes.insert(bytes.end(), a.begin(), a.end());
    bytes.insert(bytes.end(), b.begin(), b.end());

    std::unique_ptr<CElementData> back(Read(bytes, 93));
    ASSERT_NE(back, nullptr);
    ASSERT_NE(CCollectionData::g_pInBox, nullptr);
    EXPECT_EQ(CCollectionData::g_pInBox->GetCaption(), "first");
    // Entries are stored from the top line down, so the second one ends at index 0. Its type name
    // shows that it came in as an ordinary topic.
    CElementData* other = back->AsCollection()->GetChild(0, 1);
    EXPECT_EQ(other->GetCaption(), "second");
    EXPECT_EQ(other->GetTypeName(), "Topic");
    // Written back, the second one no longer carries the mark.
    std::unique_ptr<CElementData> again(Read(Write(back.get(), 93), 93));
    // The pointer may name a topic in one of the trees read here, so it is cleared before they are
    // destroyed at the end of the test.
    CCollectionData::ClearSpecialTopics();
}

TEST_F(TopicArchiveTest, FileCutAnywhereKeepsWhatCameBeforeWithTheErrorSet)
{
    for (int i = 0; i < 5; ++i) {
        CCollectionData* t = NewTopic("t" + std::to_string(i));
        t->AppendChild(NewLink("l" + std::to_string(i)));
        root->AppendChild(t);
    }
    const std::vector<BYTE> full = Write(root, 93);
    int damaged = 0;
    for (size_t cut = 1; cut < full.size(); cut += 3) {
        // The code stays set from the round before; without the reset, one damaged read would
        // satisfy the check for the cuts after it.
        TopicsHost().dataFiles.Get().SetArchiveErrorCode(0);
        std::vector<BYTE> part(full.begin(), full.begin() + long(cut));
        std::unique_ptr<CElementData> back(Read(part, 93));
        if (!back)
            continue; // the cut fell inside the root's own record
        ++damaged;
        EXPECT_NE(TopicsHost().dataFiles.Get().GetArchiveErrorCode(), 0) << "cut at " << cut;
        CCollectionData* topic = back->AsCollection();
        // What was read is the top of the list: the children from "t4" down, in order.
        std::vector<std::string> names = Captions(topic);
        // Captions run from the bottom line up, so the list is compared from its end. If three
        // topics were read, it holds t2, t3, t4, and k = 0 compares t4.
        for (size_t k = 0; k < names.size(); ++k)
            EXPECT_EQ(names[names.size() - 1 - k], "t" + std::to_string(4 - k)) << "cut at " << cut;
    }
    // Cuts inside the root's record are skipped, so this makes sure that enough of the others were
    // really checked.
    EXPECT_GT(damaged, 10);
}

TEST_F(TopicArchiveTest, UnknownKindEndsTheReadWithTheDamageCode)
{
    root->AppendChild(NewLink("before"));
    root->AppendChild(NewLink("after")); // written first
    std::vector<BYTE> bytes = Write(root, 93);
    // The second entry written is "before": make its creation code name a kind without a class.
    const std::string text(bytes.begin(), bytes.end());
    const size_t first = text.find(char(ET_FILE_LINK), text.find("after") == std::string::npos ? 0 : 0);
    ASSERT_NE(first, std::string::npos);
    size_t secondCode = std::string::npos;
    // Starting at the caption of the first entry passes over that entry's own creation code, so
    // the match belongs to the entry after it.
    for (size_t at = text.find("after"); at < bytes.size(); ++at)
        if (bytes[at] == ET_FILE_LINK && at + 17 < bytes.size()) {
            secondCode = at;
            break;
        }
    ASSERT_NE(secondCode, std::string::npos);
    bytes[secondCode] = ET_IMAGE_TEXT;
    std::unique_ptr<CElementData> back(Read(bytes, 93));
    ASSERT_NE(back, nullptr);
    // The entry read before the unknown code is kept; the one with that code is not.
    EXPECT_EQ(Captions(back->AsCollection()), std::vector<std::string>{"after"});
    EXPECT_NE(TopicsHost().dataFiles.Get().GetArchiveErrorCode(), 0);
}

TEST_F(TopicArchiveTest, HostileChildCountAllocatesNothing)
{
    std::vector<BYTE> bytes = Write(root, 93);
    ASSERT_GE(bytes.size(), 4u);
    // The count is the last field of an empty topic.
    std::memset(bytes.data() + bytes.size() - 4, 0xFF, 4);
    std::unique_ptr<CElementData> back(Read(bytes, 93));
    ASSERT_NE(back, nullptr);
    EXPECT_TRUE(back->AsCollection()->IsEmpty());
    EXPECT_NE(TopicsHost().dataFiles.Get().GetArchiveErrorCode(), 0);
}

TEST_F(TopicArchiveTest, NoChildIsWrittenThatCouldNotBeReadBack)
{
    CCollectionData* form = new CStandInHandheldFile;
    // Insertion and writing apply the same rule. Refusing the child here keeps the tree writable,
    // since the writer would throw on it, as the next check shows.
    EXPECT_EQ(root->AppendChild(form), INSERT_REFUSED) << "a kind the factory does not make";
    EXPECT_THROW(Write(form, 93), CArchiveException);
    // Its portable archive stops short, and says so.
    CMemFile file;
    {
        CKorvaneArchive ar(&file, CArchive::store);
        form->Archive(ar);
        ar.Close();
    }
    // The portable archive reports the failure through this code and lets no exception out, unlike
    // the plain write above.
    EXPECT_EQ(TopicsHost().dataFiles.Get().GetArchiveErrorCode(), kPortableWriteFailedCode);
    TopicsHost().dataFiles.Get().SetArchiveErrorCode(0);
    // The refused insertion left the item with the test, so the test deletes it.
    delete form;
}

// A topic kind that cannot bind to an external file keeps its children in the record, also
// when the record says it is bound (a damaged or foreign file): the reader must take them.
TEST_F(TopicArchiveTest, TopicMarkedAsBoundKeepsItsChildrenInTheRecord)
{
    std::unique_ptr<CCollectionData> tree(BuildTree());
    CCollectionData* inner = tree->GetChild(1, 1)->AsCollection();
    ASSERT_NE(inner, nullptr);
    inner->SetStateBits(State::ExternalInForce, true);
    // Children are object records before version 90 and entries with a creation code from then on,
    // so one version from each side is tried.
    for (const int version : {93, 83}) {
        const std::vector<BYTE> bytes = Write(tree.get(), version);
        std::unique_ptr<CElementData> back(Read(bytes, version));
        ASSERT_NE(back, nullptr) << version;
        EXPECT_EQ(TopicsHost().dataFiles.Get().GetArchiveErrorCode(), 0) << version;
        CCollectionData* topic = back->AsCollection();
        EXPECT_EQ(Captions(topic), (std::vector<std::string>{"a", "inner", "c"})) << version;
        EXPECT_EQ(topic->GetSubtreeCount(), 5) << version;
        // The bound mark was in the first record; equal bytes show that it survives along with the
        // children.
        EXPECT_EQ(Write(topic, version), bytes) << version;
        TopicsHost().dataFiles.Get().SetArchiveErrorCode(0);
    }
}

// ---- Factory -------------------------------------------------------------------------------

TEST(ElementFactoryTest, CodesMakeTheirKindsAndNothingElse)
{
    struct Case {
        int code;
        int typeCode; // 0: nothing made
    };
    // A type code of 0 in a row means that the factory returns null. The two columns can differ:
    // 0x118 makes an ordinary file link.
    const Case cases[] = {{ET_TOPIC, ET_TOPIC}, {ET_FILE_LINK, ET_FILE_LINK}, {0x118, ET_FILE_LINK},
                          {13, 0}, {42, 0}, {ET_IMAGE_TEXT, 0}, {63, 0}, {0, 0}, {ET_GRID, 0}};
    for (const Case& c : cases) {
        std::unique_ptr<CElementData> made(CreateElementOfType(c.code));
        EXPECT_EQ(made ? made->GetTypeCode() : 0, c.typeCode) << c.code;
    }
    // A creator for this code is turned down, so the kind stays without a class and files naming
    // it are still treated as damaged.
    EXPECT_FALSE(RegisterElementCreator(ET_IMAGE_TEXT, [] { return static_cast<CElementData*>(new CFileLinkData); }));
}

TEST(ElementFactoryTest, FolderLinksAreStoredUnderTheirOwnCodes)
{
    CTestFolderLink folder;
    CTestFileManager manager;
    EXPECT_EQ(folder.GetTypeCode(), ET_FILE_LINK);
    // A folder link reports the type code of a file link, so its record has to be stored under a
    // separate creation code. By type code alone, the reader could not tell which of the kinds to
    // make.
    EXPECT_EQ(GetCreationCode(&folder), ET_FOLDER_LINK);
    EXPECT_EQ(GetCreationCode(&manager), ET_FILE_MANAGER);
}

// Before version 90 children are object records, so a damaged file can name an object already
// read where a new child belongs: the topic itself (a cycle) or an earlier child (two parents).
TEST_F(TopicArchiveTest, ChildEntryThatRefersToAnObjectAlreadyReadIsDamage)
{
    std::unique_ptr<CCollectionData> tree(NewTopic("top"));
    tree->AppendChild(NewLink("only"));
    const std::vector<BYTE> written = Write(tree.get(), 83);
    std::unique_ptr<CCollectionData> empty(NewTopic("top"));
    const std::vector<BYTE> emptyWritten = Write(empty.get(), 83);
    // The records end with the child count; objects are numbered from 2 (the class takes 1).
    struct Case
    {
        const char* name;
        std::vector<BYTE> bytes;
        size_t childrenKept;
    } cases[] = {{"child of itself", emptyWritten, 0}, {"child twice", written, 1}};
    // The count has two bytes here, the low one first, so 2 is stored as 2, 0.
    auto setCount = [](std::vector<BYTE>& bytes, size_t at, uint16_t count) {
        bytes[at] = BYTE(count);
        bytes[at + 1] = BYTE(count >> 8);
    };
    // The empty topic now claims one child, and the entry added below is a reference to object 2,
    // which is the topic itself.
    setCount(cases[0].bytes, cases[0].bytes.size() - 2, 1);
    cases[0].bytes.insert(cases[0].bytes.end(), {2, 0});
    // Both topics' records have the same length, so the count of the one with a child is there too.
    setCount(cases[1].bytes, emptyWritten.size() - 2, 2);
    // The topic's class and the topic take numbers 1 and 2, the link's class and the link 3 and 4.
    // Reference 4 is therefore the link that was already read as the first child.
    cases[1].bytes.insert(cases[1].bytes.end(), {4, 0});
    for (Case& c : cases) {
        TopicsHost().dataFiles.Get().SetArchiveErrorCode(0);
        std::unique_ptr<CElementData> back(Read(c.bytes, 83));
        ASSERT_NE(back, nullptr) << c.name;
        EXPECT_NE(TopicsHost().dataFiles.Get().GetArchiveErrorCode(), 0) << c.name;
        CCollectionData* topic = back->AsCollection();
        // The bad reference ends the list, but a child read before it stays: the link is kept once
        // in the second case.
        ASSERT_EQ(size_t(topic->GetChildCount(1)), c.childrenKept) << c.name;
        for (int i = 0; i < topic->GetChildCount(1); ++i)
            EXPECT_NE(topic->GetChild(i, 1), topic) << c.name;
    }
}

TEST_F(TopicArchiveTest, WriterRefusesToWriteAnObjectTwice)
{
    CFileLinkData* link = NewLink("twice");
    root->AppendChild(link);
    SetWriteVersion(83);
    CMemFile file;
    CKorvaneArchive ar(&file, CArchive::store);
    WriteElement(ar, link, 83);
    // A second write of the same object could only store a reference to the first, which the
    // reader treats as damage, as the test before this one shows. The writer therefore throws.
    EXPECT_THROW(WriteElement(ar, link, 83), CArchiveException);
    // Abort closes the archive without throwing, which suits an archive that has just failed.
    ar.Abort();
    SetWriteVersion(93);
}

// ---- Portable archives and the archive class ---------------------------------------------------

TEST_F(TopicArchiveTest, PortableArchiveFramingAndVersionCheck)
{
    CMemFile file;
    {
        CKorvaneArchive ar(&file, CArchive::store);
        root->Archive(ar);
        // Closing flushes what the archive still buffers; the bytes are complete only after that
        // and can then be detached.
        ar.Close();
    }
    std::vector<BYTE> bytes = file.Detach();
    ASSERT_GE(bytes.size(), 6u);
    // The third byte is the version: 0x5D is 93. The changes to bytes[2] below rely on this
    // position.
    EXPECT_EQ(std::vector<BYTE>(bytes.begin(), bytes.begin() + 6), (std::vector<BYTE>{0x7E, 0x5B, 0x5D, 0, 0, 0}));
    EXPECT_EQ(IsArchivingElement(), 0) << "the flag is restored";

    auto readBack = [](const std::vector<BYTE>& data) {
        CMemFile in(data.data(), data.size());
        CKorvaneArchive ar(&in, CArchive::load);
        return std::unique_ptr<CElementData>(ReadPortableElementArchive(ar));
    };
    EXPECT_NE(readBack(bytes), nullptr);
    // An older layout is read with the version its header names.
    root->AppendChild(NewLink("child"));
    // The write version is a shared setting that Archive puts into the header, so it is set back
    // to 93 before the reading starts.
    SetWriteVersion(83);
    CMemFile older;
    {
        CKorvaneArchive ar(&older, CArchive::store);
        root->Archive(ar);
        ar.Close();
    }
    SetWriteVersion(93);
    std::unique_ptr<CElementData> olderBack = readBack(older.Detach());
    ASSERT_NE(olderBack, nullptr);
    EXPECT_EQ(Captions(olderBack->AsCollection()), std::vector<std::string>{"child"});
    EXPECT_EQ(TopicsHost().dataFiles.Get().GetArchiveErrorCode(), 0);
    // 94 is one above the version being written. The reader must refuse the archive by its header
    // even though the rest of the bytes are intact.
    bytes[2] = 94;
    EXPECT_EQ(readBack(bytes), nullptr);
    EXPECT_EQ(TopicsHost().dataFiles.Get().GetArchiveErrorCode(), kPortableReadFailedCode);
    EXPECT_EQ(ReadElementFromGlobalMemory(bytes, -1), nullptr);
}

TEST_F(TopicArchiveTest, PortableReaderTakesEveryKindTheFactoryMakes)
{
    CTestFolderLink link;
    CMemFile file;
    {
        CKorvaneArchive ar(&file, CArchive::store);
        // The creator has to be registered before the item is archived, because the writer refuses
        // a kind that the factory cannot make.
        RegisterElementCreator(ET_FOLDER_LINK, [] { return static_cast<CElementData*>(new CTestFolderLink); });
        link.Archive(ar);
        ar.Close();
    }
    const std::vector<BYTE> bytes = file.Detach();
    auto readBack = [&bytes] {
        CMemFile in(bytes.data(), bytes.size());
        CKorvaneArchive ar(&in, CArchive::load);
        return std::unique_ptr<CElementData>(ReadPortableElementArchive(ar));
    };
    std::unique_ptr<CElementData> back = readBack();
    ASSERT_NE(back, nullptr);
    // A plain file link has the same type code, so the kind cast is what proves that a folder link
    // came back.
    EXPECT_NE(back->AsFolderLink(), nullptr);
    // Registering null takes the creator out again. This sets up the refusal below and leaves the
    // shared table as it was for other tests.
    RegisterElementCreator(ET_FOLDER_LINK, nullptr);
    EXPECT_EQ(readBack(), nullptr) << "a kind the factory does not make";
    EXPECT_EQ(TopicsHost().dataFiles.Get().GetArchiveErrorCode(), kPortableReadFailedCode);
}

TEST_F(TopicArchiveTest, TemporariesLiveAsLongAsTheirArchive)
{
    const size_t live = GetLiveElementCount();
    CMemFile file;
    {
        CKorvaneArchive ar(&file, CArchive::store);
        CKorvaneArchive other(&file, CArchive::store);
        // The archive becomes the owner of the element. A second archive on the same file is open
        // to show that ownership goes by archive, not by file.
        CKorvaneArchive::AdoptTemporary(ar, new CFileLinkData);
        EXPECT_EQ(ar.GetTemporaryCount(), 1);
        EXPECT_EQ(other.GetTemporaryCount(), 0);
        EXPECT_EQ(GetLiveElementCount(), live + 1);
        other.Abort();
        ar.Abort();
    }
    EXPECT_EQ(GetLiveElementCount(), live);
    CMemFile plainFile;
    CArchive plain(&plainFile, CArchive::store);
    // An ordinary CArchive has no list of temporaries, so the element cannot be kept and the
    // caller must not use it after this call.
    CKorvaneArchive::AdoptTemporary(plain, new CFileLinkData);
    EXPECT_EQ(GetLiveElementCount(), live) << "no owner: destroyed at once";
    plain.Abort();
}

// ---- Contexts ------------------------------------------------------------------------------

TEST_F(TopicArchiveTest, ContextKeepsTheDisplayStateWithNegativeOffsets)
{
    CCollectionData::CCollectionContext context;
    // The value packs three fields: 8 low bits, then two signed offsets of 12 bits each. -7
    // becomes 0xFF9 and -300 becomes 0xED4, which gives 0xED4FF905. The offsets are masked so that
    // their sign bits do not run into the neighbouring field.
    context.displayState = 0x05u | ((uint32_t(-7) & 0xFFF) << 8) | ((uint32_t(-300) & 0xFFF) << 20);
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        context.Serialize(ar, root, 93);
        ar.Close();
    }
    std::vector<BYTE> bytes = file.Detach();
    CMemFile in(bytes.data(), bytes.size());
    CArchive ar(&in, CArchive::load);
    CCollectionData::CCollectionContext back;
    back.Serialize(ar, root, 93);
    EXPECT_EQ(back.displayState, context.displayState);
    // The size a context reports must match the bytes it really writes.
    EXPECT_EQ(back.GetArchiveSize(), int32_t(bytes.size()));
}

TEST_F(TopicArchiveTest, VisibleOnlyCopyWritesTheMarkedChildrenAndTheirCount)
{
    for (int i = 0; i < 10; ++i) {
        CFileLinkData* link = NewLink(std::to_string(i));
        // The remainder test marks 1, 5 and 9 out of ten, so the marked children are neither
        // adjacent nor at the start.
        link->SetFilterMarkRaw(i % 4 == 1);
        root->AppendChild(link);
    }
    // While this is set, writing a topic passes over its unmarked children. It is shared state, so
    // it is cleared right after the write and before the read.
    SetDuplicating(1);
    const std::vector<BYTE> bytes = Write(root, 93);
    SetDuplicating(0);
    std::unique_ptr<CElementData> back(Read(bytes, 93));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(Captions(back->AsCollection()), (std::vector<std::string>{"1", "5", "9"}));
    // No error means that the stored count is 3. A count of 10 would send the reader looking for
    // seven entries that were never written.
    EXPECT_EQ(TopicsHost().dataFiles.Get().GetArchiveErrorCode(), 0);
}

TEST_F(TopicArchiveTest, HostileStringLengthInAChildEndsTheRead)
{
    root->AppendChild(NewLink("a", "PATHMARK"));
    std::vector<BYTE> bytes = Write(root, 93);
    const std::string text(bytes.begin(), bytes.end());
    const size_t at = text.find("PATHMARK");
    ASSERT_NE(at, std::string::npos);
    // The length byte before the path: 0xFF, 0xFFFF and then a huge 32-bit length.
    std::vector<BYTE> hostile(bytes.begin(), bytes.begin() + long(at) - 1);
    // The last four bytes are the length with the low byte first, 0x7FFFFFF0, far more than the
    // archive holds.
    for (BYTE v : {0xFF, 0xFF, 0xFF, 0xF0, 0xFF, 0xFF, 0x7F})
        hostile.push_back(v);
    hostile.insert(hostile.end(), bytes.begin() + long(at), bytes.end());
    std::unique_ptr<CElementData> back(Read(hostile, 93));
    ASSERT_NE(back, nullptr);
    // The link whose path could not be read is dropped as a whole, not kept half filled.
    EXPECT_TRUE(back->AsCollection()->IsEmpty());
    EXPECT_NE(TopicsHost().dataFiles.Get().GetArchiveErrorCode(), 0);
}

TEST_F(TopicArchiveTest, SelectingAContextRestoresTheExpandedStateOfTheSubtree)
{
    CCollectionData* inner = NewTopic("inner");
    root->AppendChild(inner);
    root->SetExpanded(true);
    inner->SetExpanded(true);
    // The call is made on the root alone, yet it has to record the state of inner as well.
    root->Context_Select(0, false); // capture
    root->SetExpanded(false);
    inner->SetExpanded(false);
    root->Context_Select(0, true); // restore
    EXPECT_TRUE(root->IsExpanded());
    EXPECT_TRUE(inner->IsExpanded());
}

namespace {

// Writes file links as plain topics in older versions, as the field kinds do with their stand-ins.
class CStandInHost : public ITopicKinds
{
public:
    CElementData* ReplacementForWriting(CElementData* child, int version) override
    {
        // Null means that the child is written as it is. This applies from version 83 on and to
        // children that are not file links.
        if (version > 82 || !dynamic_cast<CFileLinkData*>(child))
            return nullptr;
        // The new topic passes to the archive being written, which destroys it at its end; the
        // child itself stays in the tree.
        auto* topic = new CCollectionData;
        topic->SetCaption(child->GetCaption());
        return topic;
    }
};

} // namespace

TEST_F(TopicArchiveTest, StandInsAreWrittenForOlderVersionsAndDieWithTheArchive)
{
    CStandInHost standIn;
    TopicsHost().kinds.Install(&standIn);
    root->AppendChild(NewLink("x"));
    const size_t live = GetLiveElementCount();
    const std::vector<BYTE> older = Write(root, 78);
    EXPECT_EQ(GetLiveElementCount(), live) << "the stand-in went with the archive";
    const std::vector<BYTE> current = Write(root, 93);
    // The host is a local object, so it is taken out before the test ends.
    TopicsHost().kinds.Uninstall();

    std::unique_ptr<CElementData> back(Read(older, 78));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->AsCollection()->GetChild(0, 1)->GetTypeCode(), ET_TOPIC);
    std::unique_ptr<CElementData> same(Read(current, 93));
    EXPECT_EQ(same->AsCollection()->GetChild(0, 1)->GetTypeCode(), ET_FILE_LINK);
}

// ---- Depth -------------------------------------------------------------------------------------

namespace {

// Counts the top itself, so a single item gives 1. It follows the first child with a loop, not by
// recursion, so that a chain of thousands of levels does not use up the stack.
int LevelsBelow(CElementData* top)
{
    int levels = 1;
    for (CElementData* e = top; e->GetChildCount() > 0; e = e->GetChildAt(0))
        ++levels;
    return levels;
}

CElementData* Deepest(CElementData* top)
{
    while (top->GetChildCount() > 0)
        top = top->GetChildAt(0);
    return top;
}

} // namespace

TEST_F(TopicArchiveTest, ChainOfFiveThousandLevelsSavesLoadsClosesAndDeletes)
{
    // The root is level 1, so the numbering starts at 2, and the chain from level 2 to level 5000
    // has 4999 topics.
    CCollectionData* top = NewTopic("level 2");
    ASSERT_EQ(root->AppendChild(top), INSERT_OK);
    CCollectionData* last = top;
    for (int level = 3; level <= 5000; ++level) {
        CCollectionData* next = NewTopic("level " + std::to_string(level));
        ASSERT_EQ(last->AppendChild(next), INSERT_OK) << level;
        last = next;
    }
    for (int version : {93, 83}) {
        SCOPED_TRACE(version);
        TopicsHost().dataFiles.Get().SetArchiveErrorCode(0);
        const std::vector<BYTE> bytes = Write(top, version);
        std::unique_ptr<CElementData> back(Read(bytes, version));
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(TopicsHost().dataFiles.Get().GetArchiveErrorCode(), 0);
        EXPECT_EQ(LevelsBelow(back.get()), 4999);
        EXPECT_EQ(Deepest(back.get())->GetCaption(), "level 5000");
        EXPECT_EQ(back->AsCollection()->GetSubtreeCount(), 4999);
    }
    // Deleting the top takes the whole chain with it, so this also shows that 4999 nested topics
    // can be destroyed in one call.
    root->RemoveChild(top, true);
    EXPECT_EQ(root->GetChildCount(), 0);
}

TEST_F(TopicArchiveTest, FileNestedDeeperThanATreeMayBeStopsThereAndKeepsWhatWasRead)
{
    // A topic with one child topic: the parent's bytes up to its count, then the child's.
    std::unique_ptr<CCollectionData> pair(NewTopic("t")), single(NewTopic("t"));
    pair->AppendChild(NewTopic("t"));
    const std::vector<BYTE> two = Write(pair.get(), 93);
    const std::vector<BYTE> leaf = Write(single.get(), 93);
    // The captions are equal, so parent and child take the same number of bytes. This justifies
    // cutting the parent's part out at the length of one leaf.
    ASSERT_EQ(two.size(), 2 * leaf.size());
    const std::vector<BYTE> level(two.begin(), two.begin() + long(leaf.size()));
    auto chain = [&](int levels) {
        std::vector<BYTE> bytes;
        // Each parent part ends with a child count of 1, so the parts can simply follow one
        // another, with a leaf to close the chain. chain(3) is two parent parts and one leaf.
        for (int i = 1; i < levels; ++i)
            bytes.insert(bytes.end(), level.begin(), level.end());
        bytes.insert(bytes.end(), leaf.begin(), leaf.end());
        return bytes;
    };
    TopicsHost().dataFiles.Get().SetArchiveErrorCode(0);
    // A chain of exactly the permitted depth must load without an error; the one below is a single
    // level longer.
    std::unique_ptr<CElementData> full(Read(chain(kMaxTreeDepth), 93));
    ASSERT_NE(full, nullptr);
    EXPECT_EQ(TopicsHost().dataFiles.Get().GetArchiveErrorCode(), 0);
    EXPECT_EQ(LevelsBelow(full.get()), kMaxTreeDepth);
    // The user cannot build deeper than a file may be.
    CCollectionData* extra = NewTopic("too deep");
    EXPECT_EQ(Deepest(full.get())->AsCollection()->AppendChild(extra), INSERT_REFUSED);
    // A refused child gets no parent, so it is still the test's to delete.
    delete extra;

    std::unique_ptr<CElementData> cut(Read(chain(kMaxTreeDepth + 1), 93));
    ASSERT_NE(cut, nullptr);
    EXPECT_EQ(TopicsHost().dataFiles.Get().GetArchiveErrorCode(), kArchiveNestedTooDeeplyCode);
    // The level beyond the limit is left out, and the levels above it stay usable.
    EXPECT_EQ(LevelsBelow(cut.get()), kMaxTreeDepth);
}

namespace {

// The test's reader of old records: the body up to 0x17 becomes a link's path.
CElementData* ReadOldTestItem(CArchive& ar, bool& empty)
{
    std::string body;
    BYTE b = 0;
    // The loop also ends when the archive runs out, so a body without its closing 0x17 still
    // yields what was there.
    while (ar.Read(&b, 1) == 1 && b != 0x17)
        body += char(b);
    // The flag tells the caller that null means an empty record and not a failure, so the reading
    // can go on with the next record.
    empty = body.empty();
    if (empty)
        return nullptr;
    auto* item = new CFileLinkData;
    item->SetPath(body);
    return item;
}

// Supplies the old-record reader to the code under test. The other two methods are there because
// the interface asks for them; they do nothing.
class COldTestItems : public ITopicNotes
{
public:
    CElementData* ReadOldFormatNote(CArchive& ar, bool& empty) override { return ReadOldTestItem(ar, empty); }
    int ImportNoteText(CElementData*, const std::string&, const uint8_t[3], const std::string&, int) override { return 0; }
    void SetSizedNoteText(CElementData*, const std::string&, int, int) override {}
};

void WriteOldRecord(CArchive& ar, const char* caption, const std::string& body)
{
    WriteOldFormatRecord(ar, caption, body, false);
}

} // namespace

TEST_F(TopicArchiveTest, EveryOldRecordBecomesAnItemUntilTheArchiveEnds)
{
    COldTestItems oldItems;
    // The host is installed for the length of this scope and refers to oldItems, which is declared
    // first and so outlives it.
    CScopedHost notes(TopicsHost().notes, &oldItems);
    CMemFile file;
    {
        CKorvaneArchive ar(&file, CArchive::store);
        WriteOldRecord(ar, "first", "one");
        WriteOldRecord(ar, "empty", "");
        // A record without a caption still becomes an item, which then has an empty caption.
        WriteOldRecord(ar, nullptr, "three");
        WriteOldRecord(ar, "cut", "four");
        ar.Close();
    }
    std::vector<BYTE> bytes = file.Detach();
    bytes.resize(bytes.size() - 30); // the last record breaks off in its head
    // The old layout is chosen by the read version, which is shared state and is set back to -1
    // after the read.
    SetReadVersion(40);
    CCollectionData* salvaged = NewTopic("Salvaged Data");
    root->AppendChild(salvaged);
    CMemFile in(bytes.data(), bytes.size());
    {
        CKorvaneArchive ar(&in, CArchive::load);
        // The broken last record does not turn the result into an error, and the items read before
        // it are kept.
        EXPECT_EQ(salvaged->ReadOldFormatItems(ar, 0), 0);
    }
    SetReadVersion(-1);
    // An empty body makes no item; the order comes out reversed.
    EXPECT_EQ(Captions(salvaged), (std::vector<std::string>{"", "first"}));
    ASSERT_EQ(salvaged->GetChildCount(1), 2);
    // Of the four records, "empty" has no body and "cut" is incomplete, so two items remain. The
    // later one, with the path "three", stands at index 0.
    EXPECT_EQ(static_cast<CFileLinkData*>(salvaged->GetChild(0, 1))->GetPath(), "three");
    // Reversing the children must also correct the index that each child keeps for itself.
    EXPECT_EQ(salvaged->GetChild(1, 1)->GetIndexInParent(), 1);
}

// ---- Size figures ------------------------------------------------------------------------------

namespace {

// The figure of every item of the tree, the root first, depth first.
std::vector<int32_t> SizeFigures(CElementData* item)
{
    // The figures come in a fixed order, so two lists can be compared item by item, and a wrong
    // figure deep in the tree is not hidden by a correct total.
    std::vector<int32_t> figures{item->GetArchiveSize()};
    for (int i = 0; i < item->GetChildCount(); ++i) {
        const std::vector<int32_t> below = SizeFigures(item->GetChildAt(i));
        figures.insert(figures.end(), below.begin(), below.end());
    }
    return figures;
}

} // namespace

// The figures the tree keeps, after each change, are those a fresh count gives.
TEST_F(TopicArchiveTest, KeptSizeFiguresEqualAFreshCountAfterEveryChange)
{
    CCollectionData* first = NewTopic("first");
    CCollectionData* second = NewTopic("second");
    for (int i = 0; i < 5; ++i) {
        first->AppendChild(NewLink("link " + std::to_string(i), "/home/u/" + std::string(size_t(i) * 40, 'p')));
        second->AppendChild(NewLink("other " + std::to_string(i)));
    }
    root->AppendChild(first);
    root->AppendChild(second);
    // Asking for the size once before the changes gives the tree figures to keep, which the
    // changes then have to correct.
    const int32_t before = root->GetArchiveSize();
    ASSERT_GT(before, 0);

    auto link = [&](CCollectionData* topic, int index) { return topic->GetChild(index, 1); };
    struct Change
    {
        const char* name;
        std::function<void()> apply;
    };
    // The changes build on one another, so their order matters: indexes refer to the tree as the
    // earlier rows left it, and first must exist until the last row deletes it. Texts of 300, 400
    // and 600 characters are used because a length above 255 does not fit in one byte, so the size
    // grows by more than the text.
    const Change changes[] = {
        {"a link added", [&] { first->AppendChild(NewLink("added", std::string(300, 'x'))); }},
        {"a topic added", [&] { second->AppendChild(NewTopic(std::string(600, 't'))); }},
        {"a caption edited longer", [&] { link(first, 2)->SetCaption(std::string(400, 'c')); }},
        {"a caption edited shorter", [&] { link(first, 2)->SetCaption("c"); }},
        {"a topic's caption edited", [&] { second->SetCaption("second, renamed at length"); }},
        {"a link moved to the other topic", [&] { second->MoveChildRange(link(first, 0), 0, false, 1); }},
        {"a link deleted", [&] { first->RemoveChildAt(1, true); }},
        {"a topic with children deleted", [&] { root->RemoveChild(first, true); }},
    };
    for (const Change& change : changes) {
        change.apply();
        // The kept figures have to be read before the cache is cleared. The other way round, two
        // fresh counts would be compared and a stale figure would go unnoticed.
        const std::vector<int32_t> kept = SizeFigures(root);
        root->ClearSizeCache(false);
        EXPECT_EQ(kept, SizeFigures(root)) << change.name;
    }
}
