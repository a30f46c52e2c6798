// Archiving of old items: the filtered copy, the removal of what was archived, the archive names,
// and the automatic archiving of a data file under a fake clock.

#include "JournalFixture.h"
#include "datafiles/AutoClose.h"
#include "datafiles/ItemArchiver.h"
#include "document/DocData.h"
#include "foundation/UtilFiles.h"
#include "support/TestMessageHost.h"
#include "topics/ElementKinds.h"
#include "topics/Undo.h"

using namespace journal_test;

namespace {

constexpr time_t kDay = 86400;
// Read once, so that item ages and the clock values handed to AutoArchive share one base and do
// not drift while the tests run.
const time_t kNow = time(nullptr);

// Prepares archiving tests: the document model is registered so that notes survive saving and
// loading, and the undo list is emptied before and after each test because it is shared and its
// counts are checked.
class AutoArchiveTest : public DataFolderTest
{
protected:
    void SetUp() override
    {
        DataFolderTest::SetUp();
        RegisterDocumentModel();
        ClearUndoList();
    }
    void TearDown() override
    {
        // Undo keeps removed items alive, so they are dropped before the base fixture is taken
        // down.
        ClearUndoList();
        DataFolderTest::TearDown();
    }

    // A note last changed daysAgo days before now.
    static CDocData* Note(const char* caption, int daysAgo)
    {
        auto* note = new CDocData;
        note->SetCaption(caption);
        note->SetModifiedTimeRaw(CTime(DWORD(kNow - daysAgo * kDay)));
        return note;
    }
    static CCollectionData* Dated(CCollectionData* topic, int daysAgo)
    {
        topic->SetModifiedTimeRaw(CTime(DWORD(kNow - daysAgo * kDay)));
        return topic;
    }

    static void SetDaysAgo(CElementData* in, const char* caption, int daysAgo)
    {
        // ASSERT_NE leaves only this helper when the caption is missing; the calling test carries
        // on.
        CElementData* item = Find(in, caption);
        ASSERT_NE(item, nullptr) << caption;
        item->SetModifiedTimeRaw(CTime(DWORD(kNow - daysAgo * kDay)));
    }

    std::vector<std::string> Notices()
    {
        // Notices wait in the pending queue until this runs. The list is not emptied afterwards,
        // so a later call returns the earlier texts as well.
        m_ui->RunPending();
        std::vector<std::string> texts;
        for (const auto& notice : m_notices.notices)
            texts.push_back(notice.second);
        return texts;
    }

    CTestMessageHost m_notices;
};

TEST_F(AutoArchiveTest, ArchivePathsAreDerivedAndNumberedFromTheFirstFreeName)
{
    EXPECT_EQ(DefaultArchivePath("/data/Notes.kvb"), "/data/Notes.archive.kvb");
    // A dot in a folder name does not count as the start of an extension, so the suffix goes at
    // the very end.
    EXPECT_EQ(DefaultArchivePath("/data.old/Notes"), "/data.old/Notes.archive");
    const std::string location = Path("Notes.archive.kvb").string();
    EXPECT_EQ(NextArchiveFilePath(location), Path("Notes.archive.0.kvb").string());
    WriteBytes(Path("Notes.archive.1.kvb").string(), {'x'});
    // Number 1 is taken but 0 is still free, and the lowest free number wins.
    EXPECT_EQ(NextArchiveFilePath(location), Path("Notes.archive.0.kvb").string());
    fs::create_directory(Path("Notes.archive.0.kvb")); // a folder takes the name as well
    EXPECT_EQ(NextArchiveFilePath(location), Path("Notes.archive.2.kvb").string());
    // Without an extension the number is simply added at the end.
    EXPECT_EQ(NextArchiveFilePath(Path("Plain").string()), Path("Plain.0").string());
}

TEST_F(AutoArchiveTest, ItemsQualifyByTypeDateAndMarks)
{
    CCollectionData root;
    CItemArchiver archiver;
    archiver.root = &root;
    // The window runs from 30 to 10 days ago, and at first only notes are listed as a type.
    archiver.from = kNow - 30 * kDay;
    archiver.to = kNow - 10 * kDay;
    archiver.typeCodes = {ET_NOTE};
    auto at = [](time_t when) {
        auto note = std::make_unique<CDocData>();
        note->SetModifiedTimeRaw(CTime(DWORD(when)));
        return note;
    };
    // The root qualifies although it is a topic and not of the listed type; otherwise the copy
    // would have nothing to start from.
    EXPECT_TRUE(archiver.Qualifies(&root));
    EXPECT_TRUE(archiver.Qualifies(at(archiver.from).get()));
    // The lower bound is inclusive to the second: from itself passes and from - 1 does not. At the
    // upper end to + 86400 passes and to + 86401 does not.
    EXPECT_FALSE(archiver.Qualifies(at(archiver.from - 1).get()));
    EXPECT_TRUE(archiver.Qualifies(at(archiver.to + kDay).get())); // the last day counts whole
    EXPECT_FALSE(archiver.Qualifies(at(archiver.to + kDay + 1).get()));

    // The date lies within the window, so the to-do mark alone decides the two checks below.
    auto todo = at(archiver.to);
    todo->SetAttributesRaw(todo->GetAttributes() | Attr::Todo);
    EXPECT_TRUE(archiver.Qualifies(todo.get()));
    archiver.excludeToDoAndTicklers = true;
    EXPECT_FALSE(archiver.Qualifies(todo.get()));

    std::unique_ptr<CCollectionData> topic(Dated(new CCollectionData, 20));
    // At 20 days old the topic is inside the window, so its type is what keeps it out until
    // allTypes is set.
    EXPECT_FALSE(archiver.Qualifies(topic.get())); // not a listed type
    archiver.allTypes = true;
    EXPECT_TRUE(archiver.Qualifies(topic.get()));
    CFileData file;
    file.SetModifiedTimeRaw(CTime(DWORD(kNow - 20 * kDay)));
    // Even with allTypes set and a fitting date, a data file stays out until includeSubFiles is
    // set.
    EXPECT_FALSE(archiver.Qualifies(&file));
    archiver.includeSubFiles = true;
    EXPECT_TRUE(archiver.Qualifies(&file));
}

// Root -> S (new) -> N (old), M (new); E (old topic) -> X (old); F (data file) -> Y (old).
TEST_F(AutoArchiveTest, TheCopyHoldsThePathsToOldItemsAndAMoveRemovesOnlyThem)
{
    CCollectionData root;
    root.SetCaption("Root");
    CCollectionData* s = Topic("S");
    s->AppendChild(Note("N", 100));
    s->AppendChild(Note("M", 1));
    root.AppendChild(s);
    CCollectionData* e = Topic("E");
    e->AppendChild(Note("X", 100));
    root.AppendChild(e);
    auto* f = new CFileData;
    f->SetCaption("F");
    f->SetState(FileState::Loaded);
    f->AppendChild(Note("Y", 100));
    root.AppendChild(f);
    for (const char* old : {"N", "E", "X", "F", "Y"})
        SetDaysAgo(&root, old, 100);
    // S is made new on purpose: it can enter the copy only as the path to N.
    SetDaysAgo(&root, "S", 0);
    SetDaysAgo(&root, "M", 1);

    CItemArchiver archiver;
    archiver.root = &root;
    archiver.allTypes = true;
    archiver.move = true;
    archiver.from = 0;
    // With from at 0 there is no lower limit. The end lies 30 days back, so the items aged 100
    // days qualify and M, one day old, does not.
    archiver.to = kNow - 30 * kDay;
    std::unique_ptr<CElementData> copy(archiver.MakeFilteredCopy());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetCaption(), "Root");
    // M is left out as too new, and F with its Y because data files are not included yet.
    EXPECT_EQ(Outline(copy.get()), "S\n N\nE\n X\n");

    // The count is taken first because building the tree may have added steps; the whole removal
    // must add a single one, so that one undo brings everything back.
    const int steps = GetUndoStepCount();
    archiver.RemoveArchivedItems();
    // S stays because it is new and still holds M, while the old topic E goes along with X.
    EXPECT_EQ(Outline(&root), "S\n M\nF\n Y\n");
    EXPECT_EQ(GetUndoStepCount(), steps + 1);
    EXPECT_EQ(GetUndoRecordCount(), 3); // N, X and E, each kept for undo
    EXPECT_EQ(GetUndoStepName(), "Delete");

    // With the data files taken along, the file's items go as a topic's.
    archiver.includeSubFiles = true;
    copy.reset(archiver.MakeFilteredCopy());
    // N, X and E are already gone, so S no longer leads to an old item and drops out of this copy.
    EXPECT_EQ(Outline(copy.get()), "F\n Y\n");
    CElementData* fileCopy = copy->GetChildAt(0);
    ASSERT_NE(fileCopy, nullptr);
    // In the copy the data file has become a plain collection, so its items are stored in the
    // archive itself.
    EXPECT_EQ(fileCopy->AsFile(), nullptr);
    EXPECT_NE(fileCopy->AsCollection(), nullptr);
    archiver.RemoveArchivedItems();
    // Y is removed, but the data file F stays in the tree, now empty.
    EXPECT_EQ(Outline(&root), "S\n M\nF\n");
}

// Adds a saved data file with archiving switched on, and a confirmation hook that counts the
// questions in m_asked and answers with m_answer.
class AutomaticArchiving : public AutoArchiveTest
{
protected:
    // Notes.kvb: "Old" archived by age, "New" kept, and a topic "archive" in the other case.
    CFileData* MakeNotes()
    {
        // The shelf takes over the file, so tests close it but do not delete it.
        CFileData* file = MakeFile("Notes.kvb").release();
        m_shelf.AppendChild(file);
        file->AppendChild(Note("Old", 60));
        file->AppendChild(Note("New", 2));
        file->AppendChild(Topic("archive"));
        // Appending may renew the items' times: they are set afterwards.
        SetDaysAgo(file, "Old", 60);
        SetDaysAgo(file, "New", 2);
        CFileData::AutoArchiveSettings settings;
        settings.allow = true;
        // A threshold of 0 lets a file of any size through. With an age of 30 days, the note of 60
        // days is archived and the one of 2 days stays.
        settings.sizeMb = 0;
        settings.ageDays = 30;
        settings.everyDays = 7;
        file->SetAutoArchiveSettings(settings);
        // 1000 seconds back is well past the 120 seconds after loading in which no archiving takes
        // place.
        file->SetArchiveSkipTime(CTime(DWORD(kNow - 1000)));
        EXPECT_EQ(file->Save(true), 0);
        m_dataFileHost.confirmAutoArchive = [this](CFileData*) {
            ++m_asked;
            return m_answer;
        };
        return file;
    }

    CCollectionData m_shelf;
    int m_asked = 0;
    bool m_answer = true;
};

TEST_F(AutomaticArchiving, OldItemsMoveIntoANewClosedArchiveFileInTheArchiveTopic)
{
    CFileData* file = MakeNotes();
    file->AutoArchive(kNow);
    EXPECT_EQ(m_asked, 1);
    EXPECT_EQ(Notices(), (std::vector<std::string>{"Items from 'Notes.kvb' were automatically archived."}));
    ASSERT_GE(file->GetChildCount(), 1);
    CElementData* archiveTopic = file->GetChildAt(0);
    // Captions are compared with regard to case: the existing topic "archive" is not reused, and a
    // new one is put first.
    EXPECT_EQ(archiveTopic->GetCaption(), "Archive");
    EXPECT_EQ(Find(file, "Old"), nullptr);
    EXPECT_NE(Find(file, "New"), nullptr);
    EXPECT_NE(Find(file, "archive"), nullptr);

    CFileData* archive = archiveTopic->GetChildAt(0)->AsFile();
    ASSERT_NE(archive, nullptr);
    EXPECT_TRUE(IsArchiveFileItem(archive));
    // Searching backwards from position 0 tests whether the caption starts with this text; the
    // date behind it is left open.
    EXPECT_EQ(archive->GetCaption().rfind("Archive for Notes.kvb - Archived on: ", 0), 0u) << archive->GetCaption();
    // The archive is left closed, and with mode 1 and 3 minutes it closes itself again after
    // someone has opened it and left it idle.
    EXPECT_FALSE(archive->IsLoaded());
    EXPECT_EQ(archive->GetReleaseMode(), 1);
    EXPECT_EQ(archive->GetIdleMinutes(), 3);
    EXPECT_EQ(archive->GetFullPath(), Path("Notes.archive.0.kvb").string());

    // The archive file holds one dated topic with the old items.
    auto back = Load("Notes.archive.0.kvb");
    ASSERT_EQ(back->GetChildCount(), 1);
    EXPECT_EQ(back->GetChildAt(0)->GetCaption(), ArchiveDateText(kNow));
    EXPECT_EQ(Outline(back->GetChildAt(0)), "Old\n");
    back->Close(false);

    // The next run, an interval later, puts its file first into the same topic.
    file->AppendChild(Note("Older", 90));
    SetDaysAgo(file, "Older", 90);
    // Exactly 7 days after the last check counts as due. Number 0 is taken by the first archive,
    // so this run writes number 1.
    file->AutoArchive(kNow + 7 * kDay);
    EXPECT_EQ(file->GetChildAt(0), archiveTopic);
    ASSERT_EQ(archiveTopic->AsCollection()->GetChildCount(), 2);
    EXPECT_EQ(archiveTopic->GetChildAt(0)->AsFile()->GetFullPath(), Path("Notes.archive.1.kvb").string());
    EXPECT_EQ(archiveTopic->GetChildAt(1), archive);
    file->Close(false);
}

TEST_F(AutomaticArchiving, ChecksComeOncePerIntervalAndNotRightAfterLoading)
{
    CFileData* file = MakeNotes();
    // Within 120 seconds of loading nothing happens, and the check stays due.
    file->SetArchiveSkipTime(CTime(DWORD(kNow - 100)));
    file->AutoArchive(kNow);
    // The check time is still 0: a check skipped after loading is not recorded and so does not use
    // up the interval.
    EXPECT_EQ(file->GetLastArchiveCheck(), 0u);

    // A cancelled confirmation archives nothing until the interval has passed.
    file->SetArchiveSkipTime(CTime(DWORD(kNow - 1000)));
    m_answer = false;
    file->AutoArchive(kNow);
    EXPECT_EQ(m_asked, 1);
    // Saying no still records the time of the check, which is what holds back the next question.
    EXPECT_EQ(file->GetLastArchiveCheck(), uint32_t(kNow));
    EXPECT_NE(Find(file, "Old"), nullptr);
    m_answer = true;
    // One second short of the interval, nothing is asked although the answer would now be yes.
    file->AutoArchive(kNow + 7 * kDay - 1);
    EXPECT_EQ(m_asked, 1);

    // A file no larger than the threshold gives the notice, once per interval.
    CFileData::AutoArchiveSettings settings = file->GetAutoArchiveSettings();
    settings.sizeMb = 1;
    file->SetAutoArchiveSettings(settings);
    // The first call is due, records its time and gives the notice; the second comes 60 seconds
    // later, inside the new interval, and stays silent. The size is tested before the question, so
    // m_asked does not move.
    file->AutoArchive(kNow + 7 * kDay);
    file->AutoArchive(kNow + 7 * kDay + 60);
    EXPECT_EQ(m_asked, 1);
    EXPECT_EQ(Notices(), (std::vector<std::string>{
                             "Items from 'Notes.kvb' not archived since the file size does not exceed 1 Mb."}));
    EXPECT_NE(Find(file, "Old"), nullptr);

    // Nothing old enough: the notice says so and the file keeps every item.
    settings.sizeMb = 0;
    settings.ageDays = 365;
    file->SetAutoArchiveSettings(settings);
    // Another 7 days on, the check is due again. Old is then 60 + 14 = 74 days old, far below the
    // 365 asked for.
    file->AutoArchive(kNow + 14 * kDay);
    EXPECT_EQ(Notices().back(),
              "Items from 'Notes.kvb' were not were not archived since no items older than 365 days were found.");
    EXPECT_NE(Find(file, "Old"), nullptr);
    // When nothing qualifies, no empty archive file is left on disk.
    EXPECT_FALSE(fs::exists(Path("Notes.archive.0.kvb")));
    file->Close(false);
}

TEST_F(AutomaticArchiving, AFailedArchiveFileRemovesNothing)
{
    CFileData* file = MakeNotes();
    CFileData::AutoArchiveSettings settings = file->GetAutoArchiveSettings();
    // The folder does not exist, so the archive file cannot be created after the user has agreed.
    settings.location = Path("missing/folder/Notes.archive.kvb").string();
    file->SetAutoArchiveSettings(settings);
    file->AutoArchive(kNow);
    EXPECT_EQ(m_asked, 1);
    EXPECT_NE(Find(file, "Old"), nullptr);
    // The failed run must not leave a new archive topic in the file either.
    EXPECT_NE(file->GetChildAt(0)->GetCaption(), "Archive");
    file->Close(false);
}

TEST_F(AutomaticArchiving, TheHousekeepingPassArchivesTheRootFileToo)
{
    CFileData* file = MakeNotes();
    // Passing false detaches the file without deleting it, so the unique_ptr below can own it.
    m_shelf.RemoveChild(file, false);
    std::unique_ptr<CFileData> root(file); // no parent: never released, still archived
    // Mode 1 with one minute would close a file that has a parent; here it shows that the pass
    // archives a root without closing it.
    root->SetReleaseSettings(1, 1);
    ASSERT_TRUE(AutoCloseInactiveFiles(kNow));
    EXPECT_TRUE(root->IsLoaded());
    EXPECT_EQ(root->GetChildAt(0)->GetCaption(), "Archive");
    EXPECT_EQ(Find(root.get(), "Old"), nullptr);
    root->Close(false);
}

} // namespace
