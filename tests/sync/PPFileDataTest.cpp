// The handheld data-file topic: its record, registry and display, and the storage file it
// imports, exports and synchronises.

#include "SyncDatabaseFixture.h"

#include <filesystem>
#include <fstream>

#include "support/HandheldStorageBytes.h"
#include "sync/LinearTree.h"
#include "sync/PPFileData.h"
#include "sync/PPStorage.h"

namespace {

// Drives the handheld topic through a storage file on disk. A test builds the file's bytes with
// HandheldStorageFile, puts them at path, imports them into a topic under a holder in root, then
// exports or synchronises and compares the tree, the file and the messages collected in shown.
// Import has to come before Synchronize, which works on the imported tree and writes the file
// back. The format version, the approval flag and the auto-convert switch outlive a single test,
// so the fixture resets them around it.
class PPFileDataTest : public SyncDatabaseTest
{
protected:
    void SetUp() override
    {
        // The base has to run first, because path below is built from its m_folder.
        SyncDatabaseTest::SetUp();
        RegisterHandheldFiles();
        SetPPStorageVersion(CPPSBDataStorage::kNewestVersion);
        SetPPStorageApproval(false);
        path = m_folder + "handheld.dat";
    }
    void TearDown() override
    {
        SetPPStorageVersion(CPPSBDataStorage::kNewestVersion);
        SetPPStorageApproval(false);
        // SetUp does not set this switch, so this line alone keeps a test that turned it off from
        // affecting the next one.
        SetAutoConvertToPP(true);
        SyncDatabaseTest::TearDown();
    }
    // Binary mode keeps newline bytes from being translated, and an existing file is truncated.
    // The stream is a temporary, so it is closed and flushed when the statement ends and the file
    // can be imported straight after.
    static void Put(const std::string& file, const std::vector<uint8_t>& bytes)
    {
        std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), long(bytes.size()));
    }
    // A file that cannot be opened gives an empty vector, just as an empty file does.
    static std::vector<uint8_t> Get(const std::string& file)
    {
        std::ifstream in(file, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    static double Days(time_t seconds) { return COleDateTime::FromTime(seconds).GetDays(); }
    // A handheld tree as the conduit writes it: the Syncbase, a topic with a note, a note with a
    // tickler and the todo mark.
    static std::vector<CHandheldRecordBytes> Tree()
    {
        CHandheldRecordBytes base;
        base.caption = "Base";
        base.expanded = 1;
        base.days = Days(1700000000);
        base.sync = true;
        // Only bit 0 of word 0 counts: set, it marks the record as the root, which is what lets it
        // carry the history below. Words 1 to 5 are the marks, the Syncbase id, the record id, the
        // modification counter and the move counter.
        base.syncWords[0] = 1;
        base.syncWords[2] = 1600000000;
        base.syncWords[4] = 6;
        base.history = {{1500000000, 4}};
        CHandheldRecordBytes topic;
        topic.caption = "Topic";
        topic.level = 1;
        topic.readOnly = 1;
        topic.days = Days(1700000100);
        topic.sync = true;
        // Bit 0 is clear, so this is no root however many higher bits are set. An export writes
        // the word back as 0.
        topic.syncWords[0] = 0x7FFFFFF0;
        topic.syncWords[2] = 1600000000;
        topic.syncWords[3] = 2;
        topic.syncWords[4] = 5;
        CHandheldRecordBytes inner;
        inner.caption = "Inner";
        inner.level = 2;
        inner.templateMark = 1;
        inner.days = Days(1700000200);
        inner.text = "inner text";
        inner.sync = true;
        inner.syncWords[2] = 1600000000;
        inner.syncWords[3] = 3;
        CHandheldRecordBytes note;
        note.caption = "Note";
        note.level = 1;
        note.todo = 1;
        note.ticklerPresent = 1;
        // The file counts the due time from kTicklerEpoch, so after import GetTicklerTime has to
        // give 1800000000.
        note.due = CPPItem::kTicklerEpoch + 1800000000u;
        note.days = Days(1700000300);
        note.text = "note text";
        note.sync = true;
        note.syncWords[1] = 4;
        note.syncWords[2] = 1600000000;
        note.syncWords[3] = 1;
        note.syncWords[5] = 2;
        // Nesting comes from order and level together: inner has level 2 and follows topic at
        // level 1, so it becomes a child of topic. Siblings do not keep the file's order in the
        // tree: note is stored first, yet Topic is child 0 after import.
        return {base, note, topic, inner};
    }
    // The handheld topic inside a holding topic of the root, as the conduit's request makes it.
    CPalmPilotFileData* Holder()
    {
        CCollectionData* holder = NewTopic("Palm Organizer temporary data storage.");
        root->AppendChild(holder);
        auto* topic = new CPalmPilotFileData(path);
        EXPECT_EQ(holder->AppendChild(topic), INSERT_OK);
        return topic;
    }

    void RemoveHolder()
    {
        // Going from the last child to the first keeps the indexes still to be visited valid after
        // a removal. Searching by caption needs no topic pointer, which a run that replaced the
        // topic would have left stale.
        for (int i = root->GetChildCount(0) - 1; i >= 0; --i)
            if (root->GetChildAt(i)->GetCaption() == "Palm Organizer temporary data storage.")
                root->RemoveChild(root->GetChildAt(i), true);
    }

    std::string path;
};

TEST_F(PPFileDataTest, TheRecordIsTheTopicsThenThePath)
{
    // The path has 14 characters, which gives the size checked at the end: the plain topic's
    // record, one length byte and 14 bytes of path.
    auto* topic = new CPalmPilotFileData("/h/storage.dat");
    topic->SetCaption("Hand");
    topic->AppendChild(Note("N", "n"));
    const std::vector<BYTE> bytes = Write(topic, 93);
    std::unique_ptr<CElementData> back(Read(bytes, 93));
    auto* read = dynamic_cast<CPalmPilotFileData*>(back.get());
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->GetFilePath(), "/h/storage.dat");
    EXPECT_EQ(read->GetCaption(), "Hand");
    EXPECT_EQ(Describe(read), "N=n");
    EXPECT_EQ(read->GetTypeCode(), ET_PALM_FILE);
    // Writing the copy again must give the same bytes, which also covers fields the checks above
    // do not look at.
    EXPECT_EQ(Write(read, 93), bytes);
    // The topic's own record with the path after it.
    EXPECT_EQ(topic->GetArchiveSize(), CCollectionData(*topic).GetArchiveSize() + 1 + 14);
    // This topic was never put under a parent, so the test has to free it itself.
    delete topic;
}

TEST_F(PPFileDataTest, TheRegistryListsExactlyTheLiveTopics)
{
    // Counting from here keeps the test independent of topics that are already registered.
    const size_t before = GetHandheldFiles().size();
    auto first = std::make_unique<CPalmPilotFileData>("/a/File.dat");
    auto plain = std::make_unique<CPalmPilotFileData>();
    std::unique_ptr<CElementData> copy(first->Clone());
    std::unique_ptr<CElementData> same(first->CreateSameType());
    std::unique_ptr<CElementData> made(CreateElementOfType(ET_PALM_FILE));
    // The five are first, plain, copy, same and made: every way of creating a topic registers it.
    EXPECT_EQ(GetHandheldFiles().size(), before + 5);
    EXPECT_EQ(static_cast<CPalmPilotFileData*>(same.get())->GetFilePath(), "/a/File.dat");
    // Three live topics share this path and the one created first is found. The next line shows
    // that the comparison is case-sensitive.
    EXPECT_EQ(FindHandheldFileByPath("/a/File.dat"), first.get());
    EXPECT_EQ(FindHandheldFileByPath("/a/file.dat"), nullptr);
    first.reset();
    // With first gone from the registry, the search moves on to the next oldest topic with the
    // path.
    EXPECT_EQ(FindHandheldFileByPath("/a/File.dat"), copy.get());
    copy.reset();
    same.reset();
    made.reset();
    plain.reset();
    EXPECT_EQ(GetHandheldFiles().size(), before);
    EXPECT_FALSE(IsHandheldFile(nullptr));
    CCollectionData topic;
    EXPECT_FALSE(IsHandheldFile(&topic));
}

TEST_F(PPFileDataTest, ThePathShowsBesideTheCaptionAndStandsInForAnEmptyOne)
{
    CPalmPilotFileData topic("/h/s.dat");
    EXPECT_EQ(topic.GetTitle(), "/h/s.dat");
    topic.SetCaption("Hand");
    EXPECT_EQ(topic.GetTitle(), "Hand");
    std::string text = "Hand";
    topic.GetCaptionWithPath(text, -1);
    EXPECT_EQ(text, "Hand - /h/s.dat");
    std::string icons;
    topic.AppendKindStatusIcons(icons);
    ASSERT_GE(icons.size(), 2u);
    // The literal is split because a hex escape takes all hex digits that follow: "\x056" would be
    // one character, not byte 5 and the digit 6. The kind icon 54 below is the character code of
    // that '6'.
    EXPECT_EQ(icons.substr(0, 2), std::string("\x05" "6"));
    EXPECT_EQ(topic.GetKindIcon(), 54);
}

TEST_F(PPFileDataTest, ImportBuildsTheTreeAndExportWritesTheSameFileBack)
{
    for (int version : {0, 3, 4}) {
        SCOPED_TRACE(version);
        Put(path, HandheldStorageFile(version, Tree(), 1));
        CPalmPilotFileData* topic = Holder();
        ASSERT_TRUE(topic->ImportFromPalmStorage());
        // Tracking has to be on again after an import, and the failing imports further down check
        // the same.
        EXPECT_TRUE(g_SyncTracking);
        EXPECT_EQ(topic->GetCaption(), "Base");
        if (version >= 1)
            EXPECT_EQ(Describe(topic), "Topic[Inner=inner text],Note=note text");
        else
            EXPECT_EQ(Describe(topic), "Topic[Inner[]],Note[]") << "no texts before version 1: all topics";
        EXPECT_EQ(topic->GetChildAt(0)->GetModifiedTime().GetTime(), 1700000100u);
        ASSERT_TRUE(topic->IsSyncbase());
        EXPECT_EQ(SyncRecordOf(topic)->syncBaseId, 1600000000u);
        // The flag comes from the file, which was built with 1 as its third argument; SetUp had
        // cleared it.
        EXPECT_TRUE(GetPPStorageApproval());
        ASSERT_TRUE(topic->ExportToPalmStorage());
        // The last argument false asks for the expected bytes without the stray bits in word 0 of
        // the sync blocks, since an export does not keep them.
        if (version >= 1) EXPECT_EQ(Get(path), HandheldStorageFile(version, Tree(), 1, false));
        // The next version has to start without the topic built from this one.
        RemoveHolder();
    }
    EXPECT_TRUE(shown.empty());
}

TEST_F(PPFileDataTest, FilesThatCannotBeImportedSayWhy)
{
    const std::string unable = "Unable to open Palm Organizer data file for importing into Korvane, path: " + path +
                               ". Please check that the file exists and it is not in use by another program or user.";
    // Cutting 9 bytes off this file makes the storage read run out of data, which the import
    // reports as damage. The newer file gives two messages: the storage refuses it and reads no
    // record, and the import then treats the result as an empty file.
    const std::vector<uint8_t> whole = HandheldStorageFile(4, Tree());
    const struct {
        const char* name;
        bool exists;
        std::vector<uint8_t> bytes;
        std::vector<std::string> messages;
    } cases[] = {
        {"missing", false, {}, {unable}},
        {"empty", true, {}, {unable}},
        {"truncated", true, std::vector<uint8_t>(whole.begin(), whole.end() - 9),
         {"Unable to read Palm Organizer data file for importing into Korvane, path: " + path + ". The file is damaged."}},
        {"newer", true, HandheldStorageFile(5, Tree()),
         {"Can not read newer format of Palm Organizer data. Please install a newer version of Korvane for Windows.",
          "Unable to synchronize with an empty file. Please check that the file path is correct: " + path}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts with no file, so none can pass on bytes left by the one before.
        // Removing a file that does not exist is no error here.
        std::filesystem::remove(path);
        if (c.exists) Put(path, c.bytes);
        shown.clear();
        CPalmPilotFileData* topic = Holder();
        EXPECT_FALSE(topic->ImportFromPalmStorage());
        EXPECT_EQ(shown, c.messages);
        EXPECT_EQ(topic->GetChildCount(0), 0) << "nothing built";
        EXPECT_TRUE(g_SyncTracking);
        RemoveHolder();
    }
}

TEST_F(PPFileDataTest, ExportReplacesTheFileWholeOrNotAtAll)
{
    CPalmPilotFileData topic(m_folder + "no/such/folder/h.dat");
    topic.SetCaption("T");
    // The folder does not exist, so the export fails, and it tells the caller only through its
    // result, without a message.
    EXPECT_FALSE(topic.ExportToPalmStorage());
    EXPECT_TRUE(shown.empty());
    // An existing file is replaced by a new one, not rewritten in place.
    Put(path, {1, 2, 3});
    // Both names now refer to the same data on disk. Rewriting path in place would change old.dat
    // too, so old.dat keeping 1, 2, 3 proves that path was given a new file.
    std::filesystem::create_hard_link(path, m_folder + "old.dat");
    topic.SetFilePath(path);
    ASSERT_TRUE(topic.ExportToPalmStorage());
    EXPECT_EQ(Get(m_folder + "old.dat"), (std::vector<uint8_t>{1, 2, 3}));
    // A topic without children or sync data is exported as a single record, in version 4 as set by
    // SetUp.
    CHandheldRecordBytes own;
    own.caption = "T";
    own.days = COleDateTime::FromTime(time_t(topic.GetModifiedTime().GetTime())).GetDays();
    EXPECT_EQ(Get(path), HandheldStorageFile(4, {own}));
    // No temporary file may be left in the folder after the export.
    for (const auto& entry : std::filesystem::directory_iterator(m_folder))
        EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos) << entry.path();
}

TEST_F(PPFileDataTest, SynchronizingWithThePcSyncbaseWritesTheFileBack)
{
    // The PC side: a Syncbase of the same caption with a note of its own.
    Put(path, HandheldStorageFile(4, Tree()));
    CCollectionData* pc = Base("Base");
    pc->AppendChild(Note("PC note", "from the PC"));
    const std::string both = "PC note=from the PC,Topic[Inner=inner text],Note=note text";

    CPalmPilotFileData* topic = Holder();
    ASSERT_TRUE(topic->ImportFromPalmStorage());
    EXPECT_EQ(topic->Synchronize(), 2); // the run replaces the topic
    // The merged Syncbase is looked up again because the old topic pointer is not valid after a
    // result of 2.
    ASSERT_EQ(Bases("Base").size(), 1u);
    EXPECT_EQ(Describe(Bases("Base")[0]), both);
    RemoveHolder();

    // The file holds both sides now; the same again changes nothing and still writes the file.
    topic = Holder();
    ASSERT_TRUE(topic->ImportFromPalmStorage());
    EXPECT_EQ(Describe(topic), both);
    // With the file gone, the next import can only succeed if the run that found no changes wrote
    // it anew.
    std::filesystem::remove(path);
    EXPECT_EQ(topic->Synchronize(), 3);
    RemoveHolder();
    topic = Holder();
    ASSERT_TRUE(topic->ImportFromPalmStorage());
    EXPECT_EQ(Describe(topic), both);
    // The handheld's marks went through both runs.
    CElementData* note = Child(topic, "Note");
    CTime due;
    ASSERT_TRUE(note->GetTicklerTime(due));
    EXPECT_EQ(due.GetTime(), 1800000000u);
    EXPECT_TRUE(note->HasAttr(Attr::Todo));
    RemoveHolder();
    EXPECT_TRUE(shown.empty()) << shown.front();
}

TEST_F(PPFileDataTest, APcSyncbaseTheHandheldCannotHoldIsConvertedOrRefused)
{
    CCollectionData* pc = Base("Base");
    CDatabaseData* database = Grid(pc, {"cell"});
    // Records that already have a sync record keep it; only the others are given one.
    for (int i = 0; i < database->GetRecordCount(); ++i)
        if (!SyncRecordOf(database->GetRecord(i))) database->GetRecord(i)->CreateSyncItem();

    // Switched off: the run is refused with the message, even though it is quiet.
    SetAutoConvertToPP(false);
    Put(path, HandheldStorageFile(4, Tree()));
    CPalmPilotFileData* topic = Holder();
    ASSERT_TRUE(topic->ImportFromPalmStorage());
    EXPECT_EQ(topic->Synchronize(), 4);
    ASSERT_EQ(shown.size(), 1u);
    // Searching backwards from position 0 can match only at the start, so this tests the beginning
    // of the message and leaves the rest open.
    EXPECT_EQ(shown[0].rfind("Syncbase Base contains data which has to be converted into Palm-compatible format", 0), 0u)
        << shown[0];
    EXPECT_EQ(FirstDatabase(Bases("Base")[0]), database);
    // The bytes still include the stray bits of Topic's word 0, which an export would have
    // cleared, so the file was not even rewritten with equal content.
    EXPECT_EQ(Get(path), HandheldStorageFile(4, Tree()));
    RemoveHolder();

    // On: the PC side becomes topics and notes, and the handheld receives them.
    SetAutoConvertToPP(true);
    // The refusal above left one message, which would break the check for none below.
    shown.clear();
    topic = Holder();
    ASSERT_TRUE(topic->ImportFromPalmStorage());
    EXPECT_EQ(topic->Synchronize(), 2);
    EXPECT_TRUE(shown.empty());
    ASSERT_EQ(Bases("Base").size(), 1u);
    EXPECT_EQ(FirstDatabase(Bases("Base")[0]), nullptr);
    RemoveHolder();
    topic = Holder();
    ASSERT_TRUE(topic->ImportFromPalmStorage());
    // The database arrives as topic Db, and its record as the empty topic ": cell" inside it.
    EXPECT_EQ(Describe(topic), "Db[: cell[]],Topic[Inner=inner text],Note=note text");
    RemoveHolder();
}

TEST_F(PPFileDataTest, ATopicWithoutAParentIsRefused)
{
    CPalmPilotFileData topic(path);
    EXPECT_EQ(topic.Synchronize(), 4);
    EXPECT_EQ(shown, std::vector<std::string>{"SYNC logic protection failure #003. Please e-mail technical support"});
}

} // namespace
