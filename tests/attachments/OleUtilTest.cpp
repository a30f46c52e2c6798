/*
 * Runs the stream, storage and path helpers of attachments/OleUtil.h against real files and real
 * compound files. The stream tests share a scratch folder made anew for each test, open files by
 * path and mode, and check both the returned codes and what is left on disk. The archive tests
 * send data through StoreWith, compare the result with a block built by hand in CountedBlock, then
 * load those same bytes again. The remaining tests feed byte arrays and path strings straight to
 * the parsers. Streams are reference counted, so a test that obtains one must also release it.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "attachments/OleTestFiles.h"
#include "attachments/OleUtil.h"
#include "support/ScratchDataFolder.h"

namespace {

class OleStreamTest : public ::testing::Test
{
protected:
    // A fatal failure here makes gtest skip the test body, so no test runs without its folder.
    // TearDown is called all the same.
    void SetUp() override { ASSERT_TRUE(m_folder.Create("kv-olestream-")); }
    void TearDown() override { m_folder.Remove(); }

    // The name is appended without a separator, so Path() has to end in one for the file to land
    // inside the folder.
    std::string PathOf(const char* name) const { return m_folder.Path() + name; }
    std::string MakeFile(const char* name, const std::string& bytes) const
    {
        const std::string path = PathOf(name);
        CScratchDataFolder::WriteFile(path, bytes);
        return path;
    }

    CScratchDataFolder m_folder;
};

// Returns the bytes that the callback stores. The archive lives in an inner scope and is closed
// before the length is taken, so nothing it still buffers can be missing from the result.
std::vector<BYTE> StoreWith(const std::function<void(CArchive&)>& write)
{
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        write(ar);
        ar.Close();
    }
    const ULONGLONG size = file.GetLength();
    std::vector<BYTE> bytes(size);
    // Writing left the position at the end; without this the read would start there and find
    // nothing.
    file.SeekToBegin();
    file.Read(bytes.data(), UINT(size));
    return bytes;
}

// The count is passed separately from the bytes so that a test can build a block that lies about
// its length. It is copied in the machine's byte order: on a little-endian machine a count of 6
// becomes 06 00 00 00, followed by the bytes.
std::vector<BYTE> CountedBlock(DWORD n, const std::vector<BYTE>& bytes)
{
    std::vector<BYTE> block(4);
    std::memcpy(block.data(), &n, 4);
    block.insert(block.end(), bytes.begin(), bytes.end());
    return block;
}

} // namespace

TEST_F(OleStreamTest, OpeningFollowsTheCreateBit)
{
    IStream* stream = nullptr;
    EXPECT_EQ(CreateFileStream(PathOf("missing"), STGM_READ | STGM_SHARE_DENY_WRITE, &stream), E_FAIL);
    EXPECT_EQ(stream, nullptr);
    // The refused open must not leave an empty file behind either.
    EXPECT_FALSE(std::filesystem::exists(PathOf("missing")));

    ASSERT_EQ(CreateFileStream(PathOf("made"), 0x1012, &stream), S_OK);
    STATSTG record;
    ASSERT_EQ(stream->Stat(&record, STATFLAG_DEFAULT), S_OK);
    EXPECT_EQ(record.cbSize, 0u);
    EXPECT_EQ(record.name, PathOf("made"));
    EXPECT_EQ(record.grfMode, 0x1012u);
    EXPECT_EQ(record.type, STGTY_STREAM);
    // The record still holds the path from the first call, so an empty name shows that
    // STATFLAG_NONAME clears the field and does not merely skip it.
    ASSERT_EQ(stream->Stat(&record, STATFLAG_NONAME), S_OK);
    EXPECT_TRUE(record.name.empty());
    // A count of 0 proves that the caller held the sole reference: neither opening nor Stat kept
    // another one.
    EXPECT_EQ(stream->Release(), 0u);
}

TEST_F(OleStreamTest, ExclusiveSharingRefusesASecondOpener)
{
    const std::string path = MakeFile("shared", "abc");
    IStream* first = nullptr;
    IStream* second = nullptr;
    ASSERT_EQ(CreateFileStream(path, STGM_READWRITE | STGM_SHARE_EXCLUSIVE, &first), S_OK);
    EXPECT_EQ(CreateFileStream(path, STGM_READ | STGM_SHARE_DENY_NONE, &second), E_FAIL);
    // The same open that was just refused succeeds after this release, so the refusal came from
    // the first stream's hold on the file and ends with it.
    first->Release();
    ASSERT_EQ(CreateFileStream(path, STGM_READ | STGM_SHARE_DENY_NONE, &second), S_OK);
    second->Release();
}

TEST_F(OleStreamTest, SeekWritesTheNewPositionOnlyWhenAsked)
{
    const std::string path = MakeFile("seek", "0123456789");
    IStream* stream = nullptr;
    ASSERT_EQ(CreateFileStream(path, STGM_READ | STGM_SHARE_DENY_WRITE, &stream), S_OK);
    // An arbitrary start value, so that the 10 below must have been written by Seek.
    ULONGLONG position = 77;
    EXPECT_EQ(stream->Seek(0, STREAM_SEEK_END, &position), S_OK);
    EXPECT_EQ(position, 10u);
    // From the end at 10 back by 4 gives position 6. The read then asks for 8 bytes, gets the 4
    // that are left, and still returns S_OK: a short read at the end of the file is no error, so
    // callers must look at the count.
    EXPECT_EQ(stream->Seek(-4, STREAM_SEEK_CUR, nullptr), S_OK);
    char tail[8] = {};
    ULONG read = 0;
    EXPECT_EQ(stream->Read(tail, sizeof(tail), &read), S_OK);
    EXPECT_EQ(std::string(tail, read), "6789");
    // Read-only: writing fails, and so do the unimplemented methods.
    ULONG written = 5;
    EXPECT_EQ(stream->Write("x", 1, &written), E_FAIL);
    // The counter started at 5; a failed write has to set it to 0, not leave the old value
    // standing.
    EXPECT_EQ(written, 0u);
    EXPECT_EQ(stream->Commit(0), STG_E_UNIMPLEMENTEDFUNCTION);
    EXPECT_EQ(stream->LockRegion(0, 1, 0), STG_E_UNIMPLEMENTEDFUNCTION);
    void* other = nullptr;
    EXPECT_EQ(stream->QueryInterface(OleInterface::Storage, &other), E_NOINTERFACE);
    EXPECT_EQ(other, nullptr);
    stream->Release();
}

TEST_F(OleStreamTest, CopyToCopiesAtMostTheFileAndLeavesCountersOfAnEmptyCopy)
{
    const std::string content(25000, 'q');
    IStream* source = nullptr;
    ASSERT_EQ(CreateFileStream(MakeFile("big", content), STGM_READ | STGM_SHARE_DENY_NONE, &source), S_OK);
    CMemoryStream* target = CMemoryStream::Create();

    // Both counters start at 9 to tell "left alone" from "set to 0": a copy of zero bytes succeeds
    // without touching them.
    ULONGLONG read = 9, written = 9;
    EXPECT_EQ(source->CopyTo(target, 0, &read, &written), S_OK);
    EXPECT_EQ(read, 9u);
    EXPECT_EQ(written, 9u);
    EXPECT_TRUE(target->GetBytes().empty());

    // The limit of 1,048,576 bytes is far above the 25,000 in the file. The copy stops at the end
    // of the source, succeeds, and reports the real amount in both counters.
    EXPECT_EQ(source->CopyTo(target, 1u << 20, &read, &written), S_OK);
    EXPECT_EQ(read, content.size());
    EXPECT_EQ(written, content.size());
    EXPECT_EQ(std::string(target->GetBytes().begin(), target->GetBytes().end()), content);
    EXPECT_EQ(source->CopyTo(nullptr, 10, &read, &written), STG_E_INVALIDPOINTER);
    target->Release();
    source->Release();
}

TEST_F(OleStreamTest, CopyStreamContentsWithTruncateMatchesTheSourceLength)
{
    CMemoryStream* source = CMemoryStream::Create({'s', 'h', 'o', 'r', 't'});
    IStream* destination = nullptr;
    ASSERT_EQ(CreateFileStream(MakeFile("dest", std::string(100, 'L')), STGM_READWRITE | STGM_SHARE_EXCLUSIVE,
                               &destination),
              S_OK);
    // The destination starts with 100 bytes and the source has 5. Without the truncate argument,
    // 95 of the old bytes would be left after "short".
    EXPECT_TRUE(CopyStreamContents(source, destination, true));
    // The stream lets go of the file before its content is read back and compared.
    destination->Release();
    EXPECT_EQ(CScratchDataFolder::ReadFile(PathOf("dest")), "short");

    CMemoryStream* emptied = CMemoryStream::Create({'a', 'b'});
    // A null source counts as an empty one: with truncation the destination loses its two bytes,
    // and the call succeeds.
    EXPECT_TRUE(CopyStreamContents(nullptr, emptied, true));
    EXPECT_TRUE(emptied->GetBytes().empty());

    // The last error is seeded with a failure to show that the call resets it. A null destination
    // returns false and yet leaves S_OK, so the error code alone doesn't tell a caller that
    // nothing was copied.
    SetLastStreamError(E_FAIL);
    EXPECT_FALSE(CopyStreamContents(source, nullptr, true));
    EXPECT_EQ(GetLastStreamError(), S_OK);
    emptied->Release();
    source->Release();
}

TEST_F(OleStreamTest, StreamFileDeletesItsFileOnlyWithTheDeleteBit)
{
    // The same steps run with and without the delete bit, so the only difference in outcome can
    // come from that bit.
    for (const bool deleteBit : {true, false}) {
        const std::string path = MakeFile("temp", "bytes");
        CStreamFile file;
        ASSERT_TRUE(file.Open(path.c_str(), 0x1012 | (deleteBit ? STGM_DELETEONRELEASE : 0)));
        file.Write("more", 4);
        // The file held the 5 bytes of "bytes" before. A length of 4 after writing "more" shows
        // that opening with this mode discarded the old content; otherwise it would still be 5.
        EXPECT_EQ(file.GetLength(), 4u);
        EXPECT_EQ(file.GetFilePath(), path);
        file.Close();
        // Checked after Close, while the object still exists: closing is what deletes the file,
        // not the destructor.
        EXPECT_EQ(std::filesystem::exists(path), !deleteBit) << deleteBit;
    }
    CStreamFile missing;
    CFileException error;
    EXPECT_FALSE(missing.Open(PathOf("none").c_str(), 0x20, &error));
    // The same code is reported in two places, in the exception object handed in and in the last
    // stream error, so a caller may pass no exception object and still find the reason.
    EXPECT_EQ(error.m_lOsError, E_FAIL);
    EXPECT_EQ(GetLastStreamError(), E_FAIL);
    missing.Close(); // nothing attached: nothing happens
}

TEST_F(OleStreamTest, InvalidAccessOpensWithoutAccess)
{
    const std::string path = MakeFile("noaccess", "abc");
    AssertEnabled = true;
    IStream* stream = nullptr;
    // The value 3 is none of the read, write and read-write access modes. The open still succeeds,
    // and the mistake shows first at the read, which fails even though the file has content.
    ASSERT_EQ(CreateFileStream(path, 3 | STGM_SHARE_DENY_NONE, &stream), S_OK);
    char byte = 0;
    ULONG read = 0;
    EXPECT_EQ(stream->Read(&byte, 1, &read), E_FAIL);
    stream->Release();
    // The bad mode must also leave a trace in the folder's log that names the source file, which
    // is why AssertEnabled is switched on above.
    EXPECT_NE(m_folder.LogText().find("OleUtil.cpp"), std::string::npos);
}

TEST(OleArchiveBlocks, StorageImageComesBackByteForByte)
{
    const std::vector<BYTE> image = MakeCompoundFile("Drawing Object", std::string(5000, 'd'));
    std::unique_ptr<CMemoryStorage> storage;
    ASSERT_EQ(CMemoryStorage::Open(image, storage), S_OK);
    EXPECT_EQ(storage->ReadUserType(), "Drawing Object");

    // The returned size is that of the image alone; the 4 bytes of the count in front are not
    // included. ReadStorageBytes below reports its size in the same way.
    const std::vector<BYTE> record = StoreWith([&](CArchive& ar) { EXPECT_EQ(WriteStorageBytes(ar, storage.get()), image.size()); });
    EXPECT_EQ(record, CountedBlock(DWORD(image.size()), image));

    CMemFile file(record.data(), record.size());
    CArchive ar(&file, CArchive::load);
    std::unique_ptr<CMemoryStorage> read;
    EXPECT_EQ(ReadStorageBytes(ar, read), image.size());
    ASSERT_TRUE(read);
    EXPECT_EQ(read->GetBytes(), image);
    EXPECT_TRUE(read->IsSameAs(*storage));
}

TEST(OleArchiveBlocks, BadBlocksGiveTheArchiveErrorOrAnOleError)
{
    const std::vector<BYTE> image = MakeCompoundFile("Chart");
    // The first 100 bytes end inside the 512-byte header of a compound file, so they can't be
    // opened as one.
    std::vector<BYTE> truncated(image.begin(), image.begin() + 100);
    // The kind of error depends on where reading stops. A count larger than the data, or a count
    // cut to 2 bytes, makes the archive run dry. When the block is complete but its content is no
    // compound file, the error is an OLE one. The same 100 bytes therefore appear twice: with the
    // full image's count they are an archive error, with their own count an OLE error. 0xFFFFFFFF
    // has no special meaning and is taken as a length.
    struct Case {
        const char* name;
        std::vector<BYTE> record;
        bool archiveError; // else an OLE error
    } cases[] = {
        {"short block", CountedBlock(DWORD(image.size()), truncated), true},
        {"all ones", CountedBlock(0xFFFFFFFF, image), true},
        {"no count", {0x10, 0x00}, true},
        {"empty block", CountedBlock(0, {}), false},
        {"no compound file", CountedBlock(6, {'n', 'o', 't', 'o', 'l', 'e'}), false},
        {"damaged header", CountedBlock(DWORD(truncated.size()), truncated), false},
    };
    for (const Case& c : cases) {
        CMemFile file(c.record.data(), c.record.size());
        CArchive ar(&file, CArchive::load);
        std::unique_ptr<CMemoryStorage> storage;
        if (c.archiveError) {
            // EXPECT_THROW would check the type alone; the explicit try lets the cause be compared
            // too. ADD_FAILURE is reached when nothing was thrown.
            try {
                ReadStorageBytes(ar, storage);
                ADD_FAILURE() << c.name;
            } catch (const CArchiveException& e) {
                EXPECT_EQ(e.m_cause, CArchiveException::endOfFile) << c.name;
            }
        } else {
            EXPECT_THROW(ReadStorageBytes(ar, storage), COleException) << c.name;
        }
        // Whichever way reading fails, the caller's pointer must stay empty, so no half-read
        // storage gets out.
        EXPECT_FALSE(storage) << c.name;
    }
}

TEST(OleArchiveBlocks, StreamBlocksRoundTripFromFilesAndMemory)
{
    CScratchDataFolder folder;
    ASSERT_TRUE(folder.Create("kv-oleblock-"));
    const std::string content = "stream content " + std::string(20000, 'z');
    CScratchDataFolder::WriteFile(folder.Path() + "s", content);
    IStream* fileStream = nullptr;
    ASSERT_EQ(CreateFileStream(folder.Path() + "s", STGM_READ | STGM_SHARE_DENY_NONE, &fileStream), S_OK);
    fileStream->Seek(7, STREAM_SEEK_SET, nullptr); // written from the start all the same
    CMemoryStream* memory = CMemoryStream::Create(std::vector<BYTE>(content.begin(), content.end()));
    const std::vector<BYTE> expected = CountedBlock(DWORD(content.size()), std::vector<BYTE>(content.begin(), content.end()));
    // Both kinds of stream must give the same record, so how a stream keeps its bytes doesn't show
    // in the stored format. The content is 20,015 bytes long.
    for (IStream* stream : {static_cast<IStream*>(fileStream), static_cast<IStream*>(memory)}) {
        const std::vector<BYTE> record = StoreWith([&](CArchive& ar) { WriteStreamBytes(ar, stream); });
        EXPECT_EQ(record, expected);
        CMemFile file(record.data(), record.size());
        CArchive ar(&file, CArchive::load);
        IStream* read = nullptr;
        EXPECT_EQ(ReadStreamBytes(ar, &read), content.size());
        ULONGLONG end = 0;
        // Seeking to the end is used to learn the length: the position it reports equals the size.
        read->Seek(0, STREAM_SEEK_END, &end);
        EXPECT_EQ(end, content.size());
        read->Release();
    }
    fileStream->Release();
    memory->Release();

    // A null stream is stored as a bare count of 0. Reading that back gives a real, empty stream
    // and not null, so the reader has a reference to release in this case as well.
    EXPECT_EQ(StoreWith([](CArchive& ar) { WriteStreamBytes(ar, nullptr); }), CountedBlock(0, {}));
    const std::vector<BYTE> empty = CountedBlock(0, {});
    CMemFile file(empty.data(), empty.size());
    CArchive ar(&file, CArchive::load);
    IStream* read = nullptr;
    EXPECT_EQ(ReadStreamBytes(ar, &read), 0u);
    ASSERT_NE(read, nullptr);
    read->Release();
    folder.Remove();
}

TEST(OleArchiveBlocks, NewMemoryStorageIsAnEmptyCompoundFile)
{
    std::unique_ptr<CMemoryStorage> storage;
    CreateMemoryStorage(storage);
    ASSERT_TRUE(storage);
    // Even without any streams the image has a size, because the structure of the compound file
    // itself takes up bytes.
    EXPECT_GT(storage->GetSize(), 0u);
    EXPECT_EQ(storage->ReadUserType(), "");
}

TEST(OleCompObj, UserTypeIsReadBoundsChecked)
{
    std::vector<BYTE> good = CompObjBytes("Paintbrush Picture");
    // The length of the user type sits at offset 28, after the header and class id. Here it is 19,
    // for 18 characters and the terminating zero; the changed byte makes it 240, past the end of
    // the 59 bytes.
    std::vector<BYTE> overlong = good;
    overlong[28] = 0xF0; // a length past the end
    std::vector<BYTE> unterminated = CompObjBytes("Sheet");
    // Keeps the 28 leading bytes, the 4 of the length and 3 characters. The length still says 6,
    // but just "She" follows, and a partial name must not be returned.
    unterminated.resize(28 + 4 + 3);
    // 30 bytes stop in the middle of the 4-byte length, so even the length can't be read.
    std::vector<BYTE> headerOnly(good.begin(), good.begin() + 30);
    struct Case {
        const char* name;
        std::vector<BYTE> bytes;
        std::string userType;
    } cases[] = {
        {"good", good, "Paintbrush Picture"},
        {"none", CompObjBytes(""), ""},
        {"overlong", overlong, ""},
        {"cut", unterminated, ""},
        {"header only", headerOnly, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParseCompObjUserType(c.bytes.data(), c.bytes.size()), c.userType) << c.name;
    EXPECT_EQ(ParseCompObjUserType(nullptr, 0), "");

    std::unique_ptr<CMemoryStorage> storage;
    // With an empty user type MakeCompoundFile leaves out the CompObj stream altogether, so this
    // covers a missing stream, not an empty name inside one.
    ASSERT_EQ(CMemoryStorage::Open(MakeCompoundFile(""), storage), S_OK);
    EXPECT_EQ(storage->ReadUserType(), "");
}

TEST(OleFileTitles, TitleIsThePartAfterTheLastSeparator)
{
    // A slash, a backslash and a drive colon all end the folder part, whichever platform the path
    // comes from. A path that ends in a separator has an empty title.
    struct Case {
        const char* path;
        const char* title;
    } cases[] = {
        {"/home/me/report.doc", "report.doc"}, {"C:\\Data\\plan.xls", "plan.xls"}, {"D:sheet.wk1", "sheet.wk1"},
        {"plain", "plain"},                     {"/folder/", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GetFileTitleOf(std::string(c.path)), c.title) << c.path;
        // Without a buffer the call returns the size needed, including the terminating zero: 11
        // for "report.doc".
        EXPECT_EQ(GetFileTitleOf(c.path, nullptr, 0), int(std::strlen(c.title)) + 1) << c.path;
    }
    char buffer[5];
    // Five bytes hold four characters and the terminating zero. The title is cut to fit and the
    // result is still 0, so the return value doesn't reveal the cut.
    EXPECT_EQ(GetFileTitleOf("/x/report.doc", buffer, sizeof(buffer)), 0);
    EXPECT_STREQ(buffer, "repo");
}
