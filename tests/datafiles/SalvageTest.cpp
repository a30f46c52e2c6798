#include "JournalFixture.h"
#include "datafiles/FileDataPaths.h"
#include "datafiles/Backup.h"
#include "datafiles/Salvage.h"
#include "document/DocData.h"
#include "support/OldFormatRecords.h"
#include "topics/KorvaneArchive.h"
#include "topics/TopicsHost.h"

#include <algorithm>
#include <map>

using namespace journal_test;

namespace {

std::string g_comment;
CElementData* MakeComment(const std::string& text)
{
    g_comment = text;
    return new CCollectionData; // the note's stand-in
}

class SalvageTest : public DataFolderTest
{
protected:
    void SetUp() override
    {
        DataFolderTest::SetUp();
        SetSalvageEnabled(true);
        m_dataFileHost.makeRecoveryNote = &MakeComment;
        g_comment.clear();
    }
    void TearDown() override
    {
        SetSalvageEnabled(false);
        DataFolderTest::TearDown();
    }

    // 200 topics N0..N199, saved twice so that the ".bak" holds the same tree.
    std::unique_ptr<CFileData> MakeLarge(const char* name, bool compressed)
    {
        auto file = std::make_unique<CFileData>();
        file->SetCaption("Big");
        EXPECT_EQ(file->CreateNew(true, name), 0);
        file->SetFileFlag(FDF_COMPRESSED, compressed);
        for (int i = 0; i < 200; ++i)
            file->AppendChild(Topic(("N" + std::to_string(i)).c_str()));
        EXPECT_EQ(file->Save(true), 0);
        file->GetChildAt(0)->SetCaption("N0");
        file->SetFileFlag(FDF_CONTENT_CHANGED, true);
        EXPECT_EQ(file->Save(true), 0);
        return file;
    }
    // How many of the items N0 to N199 the topic holds; with inOrder, each in its place relative to
    // the others (a damaged compressed body can inflate to repeats of earlier bytes, so not there).
    static int LeadingItems(CCollectionData* topic, bool inOrder = true)
    {
        int n = 0, previous = -1;
        for (int i = 0; i < topic->GetChildCount(); ++i) {
            const std::string caption = topic->GetChildAt(i)->GetCaption();
            // A damaged compressed body can inflate to captions like "N\x03": not one of ours.
            if (caption.size() < 2 || caption.size() > 4 || caption[0] != 'N' ||
                caption.find_first_not_of("0123456789", 1) != std::string::npos)
                continue;
            const int k = std::stoi(caption.substr(1));
            if (inOrder) {
                EXPECT_GT(k, previous);
            }
            previous = k;
            ++n;
        }
        return n;
    }
};

enum class Damage { Cut, RecordBytes, CompressedBody };
struct SalvageCase
{
    const char* name;
    Damage damage;
    bool compressed;
    bool withBackup;
};

// gtest shows the case by its name, not by its bytes.
void PrintTo(const SalvageCase& c, std::ostream* os) { *os << c.name; }

class SalvageDamaged : public SalvageTest, public testing::WithParamInterface<SalvageCase>
{
};

TEST_P(SalvageDamaged, UndamagedItemsAndTheDamagedFileAreKept)
{
    const SalvageCase& c = GetParam();
    auto file = MakeLarge("s.kvb", c.compressed);
    const std::string path = file->GetFullPath();
    file.reset();
    const std::string bak = GetBackupFileName(path);
    if (!c.withBackup)
        fs::remove(bak);
    WriteBytes(Path("s_Corrupted.kvb"), {'e', 'a', 'r', 'l', 'i', 'e', 'r'});
    auto bytes = ReadBytes(path);
    const std::string text(bytes.begin(), bytes.end());
    switch (c.damage) {
    case Damage::Cut:
        bytes.resize(bytes.size() * 6 / 10);
        break;
    case Damage::RecordBytes: {
        const size_t at = text.find("N120");
        ASSERT_NE(at, std::string::npos);
        for (size_t i = at - 12; i < at; ++i)
            bytes[i] = char(0xFF);
        break;
    }
    case Damage::CompressedBody:
        for (size_t i = bytes.size() * 6 / 10; i < bytes.size() * 6 / 10 + 16; ++i)
            bytes[i] = char(bytes[i] ^ 0x5A);
        break;
    }
    WriteBytes(path, bytes);
    const auto backup = c.withBackup ? ReadBytes(bak) : std::vector<char>{};

    CFileData item;
    item.SetPath("s.kvb");
    ASSERT_EQ(item.LoadWithProgress(OF_NO_CREATE), 0);
    // An earlier damaged copy is never replaced; this one gets a free name.
    EXPECT_EQ(ReadBytes(Path("s_Corrupted.kvb")), (std::vector<char>{'e', 'a', 'r', 'l', 'i', 'e', 'r'}));
    EXPECT_EQ(ReadBytes(Path("s_Corrupted 2.kvb")), bytes);
    CElementData* last = item.GetChildAt(item.GetChildCount() - 1);
    ASSERT_EQ(last->GetCaption(), "Data Recovery");
    EXPECT_TRUE(Find(last, "Big - Corrupted Data") != nullptr);
    CCollectionData* recovery = last->AsCollection();
    EXPECT_EQ(recovery->GetChildAt(recovery->GetChildCount() - 1)->GetCaption(), "Comment");
    EXPECT_EQ(GetLastRecoveryNote(), recovery->GetChildAt(recovery->GetChildCount() - 1));
    EXPECT_EQ(g_comment.rfind("This topic contains data from a file that was damaged.\n", 0), 0u);
    EXPECT_EQ(g_comment.find("Your file was restored from the backup file s.bak, created on ") != std::string::npos,
              c.withBackup);
    EXPECT_EQ(g_comment.find("An attempt to restore your data was made.\n") != std::string::npos, !c.withBackup);
    const bool inOrder = c.damage != Damage::CompressedBody;
    if (c.withBackup) {
        EXPECT_EQ(ReadBytes(path), backup);
        EXPECT_EQ(ReadBytes(bak), backup); // copied, not used up
        EXPECT_EQ(LeadingItems(&item), 200);
        CElementData* salvaged = Find(last, "Salvaged Data");
        ASSERT_NE(salvaged, nullptr);
        EXPECT_GT(LeadingItems(salvaged->AsCollection(), inOrder), 0);
    } else {
        EXPECT_GT(LeadingItems(&item, inOrder), 0);
        EXPECT_LT(LeadingItems(&item, inOrder), 200);
    }
    // The next save keeps what was recovered.
    const int kept = LeadingItems(&item, inOrder || c.withBackup);
    ASSERT_EQ(item.Save(true), 0);
    item.Close(false);
    auto reread = Load("s.kvb");
    EXPECT_EQ(LeadingItems(reread.get(), inOrder || c.withBackup), kept);
    EXPECT_NE(Find(reread.get(), "Data Recovery"), nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Damages, SalvageDamaged,
    testing::Values(SalvageCase{"CutWithBackup", Damage::Cut, false, true}, SalvageCase{"Cut", Damage::Cut, false, false},
                    SalvageCase{"RecordWithBackup", Damage::RecordBytes, false, true},
                    SalvageCase{"Record", Damage::RecordBytes, false, false},
                    SalvageCase{"CompressedWithBackup", Damage::CompressedBody, true, true},
                    SalvageCase{"Compressed", Damage::CompressedBody, true, false}),
    [](const testing::TestParamInfo<SalvageCase>& info) { return std::string(info.param.name); });

std::vector<std::string> g_messages;
int RecordMessage(const std::string& text, unsigned)
{
    g_messages.push_back(text);
    return Msg::IdCancel;
}

// Every ".kvb" file below the folder with its bytes.
std::map<std::string, std::vector<char>> KvbFiles(const fs::path& folder)
{
    std::map<std::string, std::vector<char>> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (entry.path().extension() == ".kvb")
            files[fs::relative(entry.path(), folder).string()] = ReadBytes(entry.path());
    return files;
}

bool HasCaptionStarting(CElementData* in, const std::string& prefix)
{
    CCollectionData* topic = in->AsCollection();
    for (int i = 0; topic && i < topic->GetChildCount(); ++i)
        if (topic->GetChildAt(i)->GetCaption().rfind(prefix, 0) == 0 || HasCaptionStarting(topic->GetChildAt(i), prefix))
            return true;
    return false;
}

TEST_F(SalvageTest, ACopyAsideThatFailsLeavesTheDamagedFileInPlace)
{
    auto file = MakeLarge("d.kvb", false);
    const std::string path = file->GetFullPath();
    file.reset();
    fs::remove(GetBackupFileName(path));
    auto bytes = ReadBytes(path);
    bytes.resize(bytes.size() * 6 / 10);
    WriteBytes(path, bytes);

    g_messages.clear();
    m_messageHost.showMessage = &RecordMessage;
    CFileData item;
    item.SetPath("d.kvb");
    {
        // The disk is full: no copy of the damaged file can be written.
        datafile_test::CFileSizeLimit full(rlim_t(bytes.size() / 2));
        EXPECT_LT(item.LoadWithProgress(OF_NO_CREATE), 0);
    }
    m_messageHost.showMessage = &SilentMessage;
    // The failed load drops the part read: the item is neither loaded nor damaged.
    EXPECT_EQ(item.GetState(), FileState::Unloaded);
    EXPECT_EQ(Find(&item, "Data Recovery"), nullptr);
    ASSERT_FALSE(g_messages.empty());
    EXPECT_NE(g_messages.back().find("could not be copied"), std::string::npos);
    EXPECT_NE(g_messages.back().find(path), std::string::npos);

    // Later saves never put the part read in the damaged file's place.
    for (int i = 0; i < 3; ++i) {
        item.SetFileFlag(FDF_CONTENT_CHANGED, true);
        (void)item.Save(true); // saves nothing: the item is not open
    }
    EXPECT_EQ(ReadBytes(path), bytes);
    EXPECT_FALSE(fs::exists(Path("d_Corrupted.kvb")));
}

TEST_F(SalvageTest, ASecondSalvageKeepsEveryCopyOfTheFirst)
{
    fs::create_directories(m_folder / "series");
    SetSecondaryBackupSettings((m_folder / "series").string(), 10, 180);
    auto file = MakeLarge("t.kvb", false);
    const std::string path = file->GetFullPath();
    file->GetSeriesBackupState().m_bCopyFromDisk = true;
    ASSERT_TRUE(WriteSeriesBackup(file.get(), GetSeriesBasePath(file.get()) + ".ba1"));
    file.reset();
    auto damage = [&] {
        auto bytes = ReadBytes(path);
        bytes.resize(bytes.size() * 6 / 10);
        WriteBytes(path, bytes);
    };
    // Damaged with a ".bak" that cannot be loaded: the salvage lists the ".bak" and the series copy.
    WriteBytes(GetBackupFileName(path), std::vector<char>(100, 'x'));
    damage();
    {
        CFileData item;
        item.SetPath("t.kvb");
        ASSERT_EQ(item.LoadWithProgress(OF_NO_CREATE), 0);
        ASSERT_NE(Find(&item, "Primary Backup"), nullptr);
        ASSERT_TRUE(HasCaptionStarting(&item, "Backup 1 ("));
        // The items read before the damage stay in the file.
        EXPECT_GT(LeadingItems(&item), 0);
        item.Close(false);
    }
    const auto first = KvbFiles(m_folder);
    EXPECT_EQ(first.count("t_LastBackup.kvb"), 1u);
    EXPECT_EQ(first.size(), 4u); // the file, its damaged copy, the ".bak" copy and the series copy
    WriteBytes(GetBackupFileName(path), std::vector<char>(120, 'y'));
    damage();
    CFileData item;
    item.SetPath("t.kvb");
    ASSERT_EQ(item.LoadWithProgress(OF_NO_CREATE), 0);
    const auto second = KvbFiles(m_folder);
    for (const auto& [name, content] : first)
        if (name != "t.kvb") {
            ASSERT_EQ(second.count(name), 1u) << name;
            EXPECT_EQ(second.at(name), content) << name;
        }
    EXPECT_EQ(second.count("t_LastBackup 2.kvb"), 1u);
    EXPECT_EQ(second.size(), first.size() + 3);
    item.Close(false);
    SetSecondaryBackupSettings("", 10, 180);
}

TEST_F(SalvageTest, DamagedHeaderIsLeftAlone)
{
    auto file = MakeLarge("h.kvb", false);
    const std::string path = file->GetFullPath();
    file.reset();
    auto bytes = ReadBytes(path);
    bytes[2] = 'X';
    WriteBytes(path, bytes);
    CFileData item;
    item.SetPath("h.kvb");
    EXPECT_LT(item.LoadWithProgress(OF_NO_CREATE), 0);
    EXPECT_EQ(ReadBytes(path), bytes);
    EXPECT_FALSE(fs::exists(Path("h_Corrupted.kvb")));
}

enum class Backup { None, Unloadable, Good };
struct RestCase
{
    const char* name;
    Backup backup;
    bool restComesBack;
};

void PrintTo(const RestCase& c, std::ostream* os) { *os << c.name; }

class SalvageRest : public SalvageTest, public testing::WithParamInterface<RestCase>
{
protected:
    void SetUp() override
    {
        SalvageTest::SetUp();
        RegisterDocumentModel();
        m_previousNotes = TopicsHost().notes.Install(&DocumentTopicNotes());
    }
    void TearDown() override
    {
        TopicsHost().notes.Install(m_previousNotes);
        SalvageTest::TearDown();
    }
    ITopicNotes* m_previousNotes = nullptr;
    static std::string NoteText(int k)
    {
        return "note " + std::to_string(k) + " " + std::string(90, 'w') + " end " + std::to_string(k) + ".";
    }
    // The texts of the notes in the "Salvaged Data" topics of the recovery topic, top first.
    static std::vector<std::string> SalvagedTexts(CCollectionData* recovery, std::vector<std::string>* captions = nullptr)
    {
        std::vector<std::string> texts;
        for (int i = 0; i < recovery->GetChildCount(); ++i) {
            CElementData* topic = recovery->GetChildAt(i);
            if (topic->GetCaption() != "Salvaged Data" || !topic->AsCollection())
                continue;
            for (int j = 0; j < topic->AsCollection()->GetChildCount(); ++j)
                if (CDocData* note = topic->AsCollection()->GetChildAt(j)->AsDocument()) {
                    texts.push_back(note->GetBodyText());
                    if (!texts.back().empty() && texts.back().back() == kEndMarker)
                        texts.back().pop_back();
                    if (captions)
                        captions->push_back(note->GetCaption());
                }
        }
        return texts;
    }
    static void WriteOldRecord(CArchive& ar, const char* caption, const std::string& body)
    {
        WriteOldFormatRecord(ar, caption, body, true);
    }
};

// Twenty notes M0 to M19 are written last first; the record of M15 is damaged, so that M19 to
// M16 are read and M14 to M0 follow the damage.
TEST_P(SalvageRest, TheNotesAfterTheDamageComeBackInSalvagedDataTopics)
{
    const RestCase& c = GetParam();
    {
        auto file = std::make_unique<CFileData>();
        file->SetCaption("Notes");
        ASSERT_EQ(file->CreateNew(true, "r.kvb"), 0);
        for (int k = 0; k < 20; ++k) {
            auto* note = new CDocData;
            note->SetCaption("M" + std::to_string(k));
            note->InsertTextAt(0, NoteText(k));
            // Fixed times and identities: the bytes of the records, which the salvage reads as
            // text, are the same in every run.
            note->SetCreatedTimeRaw(CTime(DWORD(1700000000)));
            note->SetModifiedTimeRaw(CTime(DWORD(1700000000)));
            note->SetGuidRaw(GUID{DWORD(0x41414100 + k), 0x4242, 0x4343, {1, 2, 3, 4, 5, 6, 7, 8}});
            file->AppendChild(note);
        }
        ASSERT_EQ(file->Save(true), 0);
        file->SetFileFlag(FDF_CONTENT_CHANGED, true);
        ASSERT_EQ(file->Save(true), 0);
    }
    const std::string path = Path("r.kvb").string();
    const std::string bak = GetBackupFileName(path);
    if (c.backup == Backup::None)
        fs::remove(bak);
    else if (c.backup == Backup::Unloadable)
        WriteBytes(bak, std::vector<char>(100, 'x'));
    auto bytes = ReadBytes(path);
    const std::string text(bytes.begin(), bytes.end());
    const size_t at = text.find("M15");
    ASSERT_NE(at, std::string::npos);
    for (size_t i = at - 12; i < at; ++i)
        bytes[i] = char(0xFF);
    WriteBytes(path, bytes);

    CFileData item;
    item.SetPath("r.kvb");
    ASSERT_EQ(item.LoadWithProgress(OF_NO_CREATE), 0);
    CElementData* last = item.GetChildAt(item.GetChildCount() - 1);
    ASSERT_EQ(last->GetCaption(), "Data Recovery");
    CCollectionData* recovery = last->AsCollection();
    EXPECT_EQ(recovery->GetChildAt(recovery->GetChildCount() - 1)->GetCaption(), "Comment");

    const std::vector<std::string> texts = SalvagedTexts(recovery);
    const auto holds = [&texts](const std::string& part) {
        return std::any_of(texts.begin(), texts.end(), [&](const std::string& t) { return t.find(part) != std::string::npos; });
    };
    if (!c.restComesBack) {
        // The backup replaced the file: the notes read before the damage wait aside, nothing else.
        std::vector<std::string> restored;
        for (int i = 0; i < item.GetChildCount() - 1; ++i)
            restored.push_back(item.GetChildAt(i)->GetCaption());
        EXPECT_EQ(restored.size(), 20u);
        for (int k = 0; k < 15; ++k)
            EXPECT_FALSE(holds(" end " + std::to_string(k) + ".")) << k;
        return;
    }
    // The notes read before the damage stay in the file.
    for (int k = 16; k < 20; ++k)
        EXPECT_NE(Find(&item, "M" + std::to_string(k)), nullptr) << k;
    // Every note after the damage comes back as text of a salvaged note.
    for (int k = 0; k < 15; ++k)
        EXPECT_TRUE(holds(" end " + std::to_string(k) + ".")) << k;

    // A save keeps what was salvaged.
    ASSERT_EQ(item.Save(true), 0);
    item.Close(false);
    auto reread = Load("r.kvb");
    CElementData* again = Find(reread.get(), "Data Recovery");
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(SalvagedTexts(again->AsCollection()), texts);
}

INSTANTIATE_TEST_SUITE_P(Backups, SalvageRest,
                         testing::Values(RestCase{"NoBackup", Backup::None, true},
                                         RestCase{"UnloadableBackup", Backup::Unloadable, true},
                                         RestCase{"GoodBackup", Backup::Good, false}),
                         [](const testing::TestParamInfo<RestCase>& info) { return std::string(info.param.name); });

// A bad marker where an appended record should start: the bytes behind it are the damaged text
// up to its end mark, then records of the oldest layout, each a note in the order of the file.
TEST_F(SalvageRest, TheRecordsBehindABadAppendedMarkerBecomeNotes)
{
    auto file = MakeFile("a.kvb");
    ASSERT_TRUE(file->Close(false));
    file.reset();
    const std::string path = Path("a.kvb").string();
    fs::remove(GetBackupFileName(path));
    CMemFile tail;
    {
        CKorvaneArchive ar(&tail, CArchive::store);
        ar << uint16_t(0x1234);
        ar.Write("lost words", 10);
        ar << uint8_t(0x17) << uint16_t(0);
        WriteOldRecord(ar, "first", "one");
        WriteOldRecord(ar, nullptr, "two");
        WriteOldRecord(ar, "empty", "");
        WriteOldRecord(ar, "third", "three");
        ar.Close();
    }
    auto bytes = ReadBytes(path);
    const std::vector<BYTE> appended = tail.Detach();
    bytes.insert(bytes.end(), appended.begin(), appended.end());
    WriteBytes(path, bytes);

    CFileData item;
    item.SetPath("a.kvb");
    ASSERT_EQ(item.LoadWithProgress(OF_NO_CREATE), 0);
    EXPECT_EQ(Outline(&item).rfind("A\nB\nT\n T1\nData Recovery\n", 0), 0u) << Outline(&item);
    CElementData* recovery = Find(&item, "Data Recovery");
    ASSERT_NE(recovery, nullptr);
    std::vector<std::string> captions;
    const std::vector<std::string> texts = SalvagedTexts(recovery->AsCollection(), &captions);
    // A record without text makes no note; the damaged text comes last.
    EXPECT_EQ(texts, (std::vector<std::string>{"three", "two", "one", "lost words"}));
    EXPECT_EQ(captions, (std::vector<std::string>{"third", "", "first", ""}));
    CCollectionData* topic = recovery->AsCollection();
    EXPECT_EQ(topic->GetChildAt(topic->GetChildCount() - 1)->GetCaption(), "Comment");
}

} // namespace
