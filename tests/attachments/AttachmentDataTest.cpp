// The Attachment item: its record in every version that reads it, damaged records, a data file
// of attachment items saved again unchanged, and how it shows in the selector.
#include <gtest/gtest.h>

#include <cstring>
#include <sys/stat.h>
#include <unistd.h>
#include <memory>
#include <string>
#include <vector>

#include "attachments/Attachment.h"
#include "attachments/AttachmentData.h"
#include "datafiles/JournalFixture.h"
#include "elements/ElemOptions.h"
#include "foundation/DisplayLine.h"
#include "foundation/Threads.h"
#include "foundation/UtilFiles.h"
#include "support/TestMessageHost.h"
#include "platform/Archive.h"
#include "platform/File.h"
#include "search/Search.h"
#include "support/RecordBytes.h"

namespace {

// Versions are compared as plain numbers, and the letters used below are numbers too: 'Q' is 81,
// 'X' 88 and 'Y' 89, so 93 is the highest version tested.
constexpr int kCurrent = 93;
// The length is given because the text contains a zero byte, at which a plain literal would end:
// 10 bytes for the first line with its CR LF, 4 for "line", the zero and 3 for "two" make 18.
const std::string kBytes("line one\r\nline\0two", 18);

std::vector<BYTE> WriteItem(CAttachmentData& item, int version)
{
    return WriteRecordBytes(item, version);
}

std::unique_ptr<CAttachmentData> ReadItem(const std::vector<BYTE>& bytes, int version)
{
    // If reading throws, this pointer deletes the half-read item on the way out, together with any
    // file it had already taken. The test of damaged records depends on that.
    auto item = std::make_unique<CAttachmentData>();
    ReadRecordBytes(*item, bytes, version);
    return item;
}

// A complete item: caption, file and content identifier. The path need not exist, as the bytes
// come from memory.
std::unique_ptr<CAttachmentData> MakeItem(const std::string& caption)
{
    auto item = std::make_unique<CAttachmentData>();
    item->SetCaption(caption);
    EXPECT_TRUE(item->AttachFileFromPath("/somewhere/Notes.txt", kBytes.data(), kBytes.size()));
    item->SetContentId("part1@example");
    return item;
}

size_t Count(const std::vector<BYTE>& bytes, const std::string& what)
{
    size_t n = 0;
    // The search resumes one byte after each find, so overlapping finds count too. A test that
    // expects 1 thus also notices a second copy stored anywhere in the record.
    for (auto at = bytes.begin(); (at = std::search(at, bytes.end(), what.begin(), what.end())) != bytes.end(); ++at)
        ++n;
    return n;
}

// Each test is framed by a count of the program's list of selector files. A test that leaves an
// item's file behind fails in TearDown, even if its own checks passed.
class AttachmentItem : public testing::Test
{
protected:
    void SetUp() override
    {
        SetThreadContext(&m_context);
        RegisterAttachmentItems();
        // Taken after the registration, so that it counts the list the tests really work with.
        m_listed = SelectorFiles().GetObjectCount();
    }
    void TearDown() override
    {
        // Has to come before the uninstall, while the list can still be asked.
        EXPECT_EQ(SelectorFiles().GetObjectCount(), m_listed) << "every item took its file with it";
        ElementsHost().selectorFiles.Uninstall();
        SetThreadContext(nullptr);
    }
    CGlobalData m_context;
    size_t m_listed = 0;
};

// Writes the same item in each version and reads it back. Two things vary: where the file's record
// stands, and whether the content identifier is stored, which version 'Q' does not do.
TEST_F(AttachmentItem, RecordsOfEveryVersionReadBackWithTheirFile)
{
    struct Case {
        int version;
        bool fileInElementRecord; // else after a presence byte of the item's own part
        bool contentId;
    } const cases[] = {
        {'Q', false, false}, {'R', false, true}, {'W', false, true}, {'X', true, true}, {'Y', true, true}, {kCurrent, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        auto item = MakeItem("Report");
        const std::vector<BYTE> bytes = WriteItem(*item, c.version);
        // Finding the bytes exactly once shows that a version stores the file in one of the two
        // places and not in both.
        EXPECT_EQ(Count(bytes, std::string(kBytes)), 1u) << "the file's bytes once";
        EXPECT_EQ(Count(bytes, "part1@example"), c.contentId ? 1u : 0u);
        // After the element record: the placeholder 0 and the content identifier, or the presence
        // byte 1 and the file's record.
        const size_t tail = c.contentId ? 1 + 13 : 0;
        if (c.fileInElementRecord) {
            // Without this check the unsigned subtraction below would wrap around on a short
            // record and give a huge offset.
            ASSERT_GE(bytes.size(), 4 + tail);
            // With a tail of 14 the four zero bytes start 18 bytes before the end of the record.
            const size_t at = bytes.size() - tail - 4;
            EXPECT_EQ(std::vector<BYTE>(bytes.begin() + long(at), bytes.begin() + long(at) + 4), std::vector<BYTE>(4, 0));
        }
        item.reset(); // its id is free again
        auto back = ReadItem(bytes, c.version);
        EXPECT_EQ(back->GetCaption(), "Report");
        ASSERT_NE(back->GetAttachment(), nullptr);
        EXPECT_NE(back->GetSelectorFileId(), -1);
        // The owner is not merely stored data: the file has to point to the new item, as the one
        // that was written no longer exists.
        EXPECT_EQ(back->GetAttachment()->GetOwner(), back.get());
        EXPECT_EQ(back->GetAttachmentDisplayName(), "Notes.txt");
        const std::string* read = back->GetAttachment()->GetBytes();
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(*read, kBytes);
        // Version 'Q' loses the identifier when writing, so an empty one is the right result
        // there.
        EXPECT_EQ(back->GetContentId(), c.contentId ? "part1@example" : "");
        // Catches what the single checks above do not look at: a stored value that reading lost or
        // altered would change the bytes.
        EXPECT_EQ(WriteItem(*back, c.version), bytes) << "written again unchanged";
    }
}

// One version from each side of the change in where the file is stored. An item without a file has
// the id -1 and no attachment object, and stays that way through writing and reading.
TEST_F(AttachmentItem, AnItemWithoutFileWritesNoneAndReadsNone)
{
    for (int version : {int('W'), kCurrent}) {
        CAttachmentData empty;
        const std::vector<BYTE> bytes = WriteItem(empty, version);
        auto back = ReadItem(bytes, version);
        EXPECT_EQ(back->GetSelectorFileId(), -1);
        EXPECT_EQ(back->GetAttachment(), nullptr);
        EXPECT_EQ(WriteItem(*back, version), bytes);
    }
}

// Cut anywhere or with a content length beyond the record: the read error, and no file stays
// behind in the program's list.
TEST_F(AttachmentItem, DamagedRecordsAreReadErrorsThatLeaveNoFileBehind)
{
    for (int version : {int('W'), kCurrent}) {
        SCOPED_TRACE(version);
        auto item = MakeItem("Cut");
        const std::vector<BYTE> good = WriteItem(*item, version);
        item.reset();
        // Counted after the good item is gone, so each failed read has to bring the list back to
        // exactly this number.
        const size_t listed = SelectorFiles().GetObjectCount();
        // Begins with an empty record and ends at least two bytes short of the full one, so each
        // cut really lacks data. The step of 3 saves time while still cutting inside fields.
        for (size_t n = 0; n + 1 < good.size(); n += 3) {
            std::vector<BYTE> cut(good.begin(), good.begin() + long(n));
            EXPECT_THROW(ReadItem(cut, version), CArchiveException) << n;
            EXPECT_EQ(SelectorFiles().GetObjectCount(), listed) << n;
        }
        // The content length is the 32-bit value before the bytes.
        std::vector<BYTE> huge = good;
        const auto at = std::search(huge.begin(), huge.end(), kBytes.begin(), kBytes.end());
        // The overwrite below starts four bytes before this position, so the contents must really
        // have been found.
        ASSERT_NE(at, huge.end());
        // Four bytes of 0xFF claim a length no record of this size can hold. Reading has to stop
        // with an error instead of reserving memory for it or reading past the end.
        std::fill(at - 4, at, BYTE(0xFF));
        EXPECT_THROW(ReadItem(huge, version), CArchiveException);
        EXPECT_EQ(SelectorFiles().GetObjectCount(), listed);
    }
}

// A clone gets its own entry in the list under a new id, yet counts as the same, so the comparison
// looks at name and contents and not at the id.
TEST_F(AttachmentItem, ACopyHasAFileOfItsOwnAndComparesByContents)
{
    auto item = MakeItem("Original");
    std::unique_ptr<CElementData> copy(item->Clone());
    CAttachmentData* same = copy->AsAttachment();
    ASSERT_NE(same, nullptr);
    EXPECT_NE(same->GetSelectorFileId(), item->GetSelectorFileId());
    EXPECT_EQ(same->GetContentId(), "part1@example");
    EXPECT_TRUE(item->IsSameAs(same));
    // Replaces the file of the copy only. The original keeps its own, which is why the two now
    // differ.
    same->AttachFileFromPath("/x/Notes.txt", "other", 5);
    EXPECT_FALSE(item->IsSameAs(same)) << "the same name with other bytes";
    CAttachmentData empty;
    EXPECT_FALSE(item->IsSameAs(&empty));
}

// The constructor reports nothing itself. A failed read shows afterwards in the id -1, the null
// attachment and the empty display name.
TEST_F(AttachmentItem, AFileThatCannotBeReadLeavesTheItemWithout)
{
    CAttachmentData item("/nonexistent/folder/file.pdf");
    EXPECT_EQ(item.GetSelectorFileId(), -1);
    EXPECT_EQ(item.GetAttachment(), nullptr);
    EXPECT_EQ(item.GetAttachmentDisplayName(), "");
}

// With the file's name shown: the coloured name, then " - " before the caption; the name needs a
// room of 5 bytes.
TEST_F(AttachmentItem, TheSelectorLineShowsTheFilesNameBeforeTheCaption)
{
    ElementOptions options = GetElementOptions();
    options.showExternalPaths = true;
    SetElementOptions(options);
    auto item = MakeItem("Report");
    char line[64];
    // The whole line is 14 bytes: 4 for the colour code, 9 for "Notes.txt" and the closing \x02.
    const int n = item->BuildSelectorLine(line, sizeof line);
    const std::string text(line, size_t(n));
    // Makes sure the four bytes of the colour code are there before the text is cut behind them.
    ASSERT_GE(text.size(), 4u);
    EXPECT_EQ(text[0], '\x08');
    EXPECT_EQ(text.substr(4), "Notes.txt\x02");
    EXPECT_EQ(item->BuildSelectorLine(line, 4), 0);
    // Of a room of 9, one byte goes to the ending zero. The 8 left hold the 4-byte colour code and
    // "Note", so the name is cut and not dropped. The next line reads up to that zero.
    EXPECT_EQ(item->BuildSelectorLine(line, 9), 8);
    EXPECT_EQ(std::string(line + 4), "Note");
    const std::string codes = item->GetSelectorLineCodes();
    EXPECT_EQ(codes.substr(0, 1), "\x08");
    // The 13 characters compared are the 9 of the name, the closing \x02 and the 3 of the
    // separator.
    EXPECT_EQ(codes.substr(4, 13), "Notes.txt\x02 - ") << "the caption follows the codes";
    std::string caption;
    item->GetCaptionWithPath(caption, 255);
    EXPECT_EQ(caption, "Notes.txt");
    caption = "Report";
    // The full text "Report - Notes.txt" has 18 characters and is cut to the limit of 12: 6 for
    // the caption, 3 for the separator and 3 of the name.
    item->GetCaptionWithPath(caption, 12);
    EXPECT_EQ(caption, "Report - Not");
    // The separator stands only between two parts, so it goes when there is no caption.
    item->SetCaption("");
    EXPECT_EQ(item->GetSelectorLineCodes().find(" - "), std::string::npos);

    options.showExternalPaths = false;
    SetElementOptions(options);
    // With the option off, the name is no longer put before the caption, and the line gets no
    // bytes at all.
    EXPECT_EQ(item->BuildSelectorLine(line, sizeof line), 0);
    EXPECT_EQ(item->GetSelectorLineCodes(), "Notes.txt") << "an item without caption shows its file's name";
    item->SetCaption("Report");
    EXPECT_EQ(item->GetSelectorLineCodes().find("Notes.txt"), std::string::npos);
}

// A name typed without extension gets the file's; a folder that cannot be written is reported.
TEST_F(AttachmentItem, SavingTheFileAddsItsExtensionAndReportsAFailure)
{
    CTestMessageHost messages;
    std::vector<std::string> shown;
    messages.showMessage = [&](const std::string& text, unsigned) {
        shown.push_back(text);
        return Msg::IdOk;
    };
    // The process number keeps test programs running side by side out of each other's folder. The
    // mkdir that follows would fail on a folder that already exists.
    const std::string folder = testing::TempDir() + "kv-attach-save-" + std::to_string(::getpid());
    ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
    auto item = MakeItem("Saved");
    EXPECT_EQ(item->GetSaveAsName(), "Notes.txt");
    // "Notes.txt" lends its extension, so the file to look for is "copy.txt".
    ASSERT_TRUE(item->SaveAttachmentAs(folder + "/copy"));
    std::string bytes;
    ASSERT_EQ(ReadWholeFile(folder + "/copy.txt", bytes), 0);
    EXPECT_EQ(bytes, kBytes);
    ASSERT_TRUE(item->SaveAttachmentAs(folder + "/named.bak"));
    EXPECT_EQ(ReadWholeFile(folder + "/named.bak", bytes), 0) << "a name with an extension stays";
    // Checked before the failing save, so that the single message counted afterwards must come
    // from that save.
    EXPECT_TRUE(shown.empty());
    EXPECT_FALSE(item->SaveAttachmentAs(folder + "/missing/copy"));
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], kAttachmentNotSavedMessage);
    DeleteFolderTree(folder + "/");
}

TEST(AttachmentText, LineEndsBecomeCarriageReturnAndLineFeed)
{
    // A lone LF gains a CR, an existing CR LF is not doubled, and a lone CR stays as it is.
    EXPECT_EQ(AttachmentTextForDisplay("a\nb\r\nc\rd"), "a\r\nb\r\nc\rd");
    // The 10 bytes contain a zero after "up to"; the text shown ends there.
    EXPECT_EQ(AttachmentTextForDisplay(std::string("up to\0here", 10)), "up to");
    EXPECT_TRUE(IsTextFileName("READ.TXT"));
    // Only the last extension counts, and the case of its letters does not.
    EXPECT_FALSE(IsTextFileName("a.txt.pdf"));
    EXPECT_TRUE(IsDataFileName("Other.KVB"));
}

// These tests work with real data files in a folder of their own, so attachment lists are
// registered along with the items.
class AttachmentDataFile : public journal_test::DataFolderTest
{
protected:
    void SetUp() override
    {
        DataFolderTest::SetUp();
        RegisterAttachments();
        RegisterAttachmentItems();
    }
    void TearDown() override
    {
        ElementsHost().selectorFiles.Uninstall();
        DataFolderTest::TearDown();
    }
};

// Saved, loaded in a fresh run (the list of selector files empty again) and saved once more: the
// same bytes.
TEST_F(AttachmentDataFile, AttachmentItemsSaveAgainByteForByte)
{
    const std::string source = Path("photo.bin").string();
    // Contents that are not text, with a zero byte and bytes above 127. The first item is made
    // from this path, so it reads them from disk.
    datafile_test::WriteBytes(source, std::vector<char>{'\x89', 'P', 'N', 'G', '\0', '\xFF'});
    {
        auto file = std::make_unique<CFileData>();
        file->SetCaption("Files");
        ASSERT_EQ(file->CreateNew(true, "items.kvb"), 0);
        auto* first = new CAttachmentData(source.c_str());
        auto* second = new CAttachmentData;
        second->SetCaption("Notes");
        second->AttachFileFromPath("/elsewhere/notes.txt", "text\n", 5);
        second->SetContentId("cid");
        file->AppendChild(first);
        file->AppendChild(second);
        // An item without a file goes along, so that its record too is saved and read among full
        // ones.
        file->AppendChild(new CAttachmentData);
        ASSERT_EQ(file->Save(true), 0);
    }
    // The data file was deleted at the end of the block and its items with it. Any file still
    // listed would keep its id, and the loaded items would not start as in a fresh run.
    ASSERT_EQ(SelectorFiles().GetObjectCount(), 0u);
    // Starts the numbering again as well; emptying the list alone does not turn the counter back.
    SelectorFiles().SetNextIdCounter(1);
    const auto written = datafile_test::ReadBytes(Path("items.kvb"));

    auto file = Load("items.kvb");
    ASSERT_EQ(file->GetChildCount(), 3);
    CAttachmentData* notes = Find(file.get(), "Notes")->AsAttachment();
    ASSERT_NE(notes, nullptr);
    EXPECT_EQ(*notes->GetAttachment()->GetBytes(), "text\n");
    EXPECT_EQ(notes->GetContentId(), "cid");
    // Nothing was edited since loading, so the file is marked as changed to give the save
    // something to write.
    file->SetFileFlag(FDF_OTHER_CHANGE, true);
    ASSERT_EQ(file->Save(true), 0);
    const auto saved = datafile_test::ReadBytes(Path("items.kvb"));
    // Only the file's save counter, one up.
    ASSERT_EQ(saved.size(), written.size());
    std::vector<size_t> differ;
    for (size_t i = 0; i < saved.size(); ++i)
        if (saved[i] != written[i])
            differ.push_back(i);
    ASSERT_FALSE(differ.empty());
    // The first and last difference lie at most 3 bytes apart, so they fit within a single 32-bit
    // value.
    EXPECT_LT(differ.back() - differ.front(), 4u) << "first other difference at byte " << differ.back();
    const int32_t counter = file->GetSaveCounter();
    // The lowest byte is stored first and changes whenever the counter goes up by one, so the
    // first difference is where the counter begins. From 255 to 256, for example, its first two
    // bytes change.
    const size_t at = differ.front();
    ASSERT_LE(at + 4, saved.size());
    int32_t stored = 0;
    // Copied bytewise because the counter may stand at any offset, where reading it through an int
    // pointer would not be allowed.
    std::memcpy(&stored, saved.data() + at, 4);
    EXPECT_EQ(stored, counter);
}

// The item's file kept as a copy in its data file's attachment folder: the data file stores only
// the copy's name and reads the bytes back from it.
TEST_F(AttachmentDataFile, TheFileKeptInTheAttachmentFolderComesBackFromTheCopy)
{
    {
        auto file = std::make_unique<CFileData>();
        file->SetCaption("Files");
        ASSERT_EQ(file->CreateNew(true, "kept.kvb"), 0);
        auto* item = new CAttachmentData;
        item->SetCaption("Kept");
        ASSERT_TRUE(item->AttachFileFromPath("/from/plan.odt", "plan bytes", 10));
        file->AppendChild(item);
        // Comes after AppendChild because the copy belongs in the folder of the item's data file,
        // and the item must be in that file for the folder to be known. The file "kept.kvb" has
        // the folder "kept_kvb_files".
        ASSERT_TRUE(item->GetAttachment()->ReleaseDiskCopy());
        EXPECT_TRUE(item->GetAttachment()->IsOnDisk());
        ASSERT_EQ(file->Save(true), 0);
    }
    const auto copy = Path("kept_kvb_files") / "plan.odt";
    ASSERT_TRUE(std::filesystem::exists(copy));
    const auto saved = datafile_test::ReadBytes(Path("kept.kvb"));
    const std::string content(saved.begin(), saved.end());
    EXPECT_EQ(content.find("plan bytes"), std::string::npos) << "only the copy holds the bytes";

    auto file = Load("kept.kvb");
    CAttachmentData* item = Find(file.get(), "Kept")->AsAttachment();
    ASSERT_NE(item, nullptr);
    // The saved data file does not contain these bytes, so they can only have been read from the
    // copy in the folder.
    const std::string* bytes = item->GetAttachment()->GetBytes();
    ASSERT_NE(bytes, nullptr);
    EXPECT_EQ(*bytes, "plan bytes");
}

} // namespace

TEST_F(AttachmentItem, ATextFilesTextIsSearchedWithTheCaptionAndOtherFilesAsTheItemAlone)
{
    // The 50 bytes hold the word three times: twice before the zero byte, once with a capital, and
    // once after it. The length is given so that the part behind the zero is really in the file.
    const std::string text("a quince\r\nand one more Quince\0quince after the end", 50);
    struct Case {
        const char* fileName;
        const char* caption;
        const char* key;
        bool countAll, expression;
        int hits;
    } cases[] = {
        {"list.txt", "Shopping", "quince", false, false, 1},
        {"list.txt", "quince jam", "quince", true, false, 1 + 2}, // the text ends at its zero byte
        {"list.txt", "Shopping", "pear", false, false, 0},
        {"list.bin", "Shopping", "quince", false, false, 0}, // not a text file: the item alone
        {"list.bin", "quince", "quince", false, false, 1},
        {"list.txt", "Shopping", "Shopping AND quince", false, true, 1}, // terms met across both
        {"list.txt", "Shopping", "Shopping AND pear", false, true, 0},
    };
    // Without countAll a match counts once, although the text has the word twice. With it, "quince
    // jam" gives 1 for the caption and 2 for the text; a total of 4 would mean the search had gone
    // past the zero byte.
    for (const Case& c : cases) {
        CAttachmentData item;
        item.SetCaption(c.caption);
        ASSERT_TRUE(item.AttachFileFromPath(std::string("/somewhere/") + c.fileName, text.data(), text.size()));
        CSearch search(&item, nullptr);
        // Captions and texts are both asked for, so a result of 0 for "list.bin" comes from the
        // kind of file and not from a narrowed search.
        search.SetLookIn(CSearchQuery::SF_CAPTIONS | CSearchQuery::SF_TEXTS);
        search.SetCountAll(c.countAll);
        if (c.expression)
            search.SetSearchType(CSearchQuery::SF_REGEXP);
        search.SetSearchString(c.key);
        EXPECT_EQ(item.MatchSearch(&search), c.hits) << c.fileName << " " << c.caption << " " << c.key;
    }
}
