// The data-file item's entry in its parent: the remote-file record and the item's contexts.

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <vector>

#include "datafiles/DataFileTestSupport.h"
#include "datafiles/FileData.h"
#include "datafiles/RemoteFile.h"
#include "foundation/Threads.h"
#include "platform/File.h"
#include "platform/PlatformHost.h"
#include "platform/Registry.h"
#include "topics/KorvaneArchive.h"

namespace {

// Fixture for round trips: Write stores an element in a given format version, Read makes a new
// element from the bytes, and a second Write has to give the same bytes again. Both helpers set
// the version through a free function and also pass it to the call, so the two agree.
class FileItemRecordTest : public testing::Test
{
protected:
    void SetUp() override { m_ui = datafile_test::BindUiThreadAndKinds(); }
    void TearDown() override
    {
        // The versions are set through free functions and would carry over into the next test. The
        // poster is uninstalled while the loop it was given still lives in m_ui.
        SetWriteVersion(93);
        SetReadVersion(-1);
        PlatformHost().uiPoster.Uninstall();
    }

    static std::vector<BYTE> Write(CElementData* element, int version)
    {
        SetWriteVersion(version);
        CMemFile file;
        {
            // An archive buffers its output, so it is closed and gone before Detach takes the
            // bytes.
            CKorvaneArchive ar(&file, CArchive::store);
            WriteElement(ar, element, version);
            ar.Close();
        }
        return file.Detach();
    }

    static std::unique_ptr<CElementData> Read(const std::vector<BYTE>& bytes, int version)
    {
        SetReadVersion(version);
        CMemFile file(bytes.data(), bytes.size());
        CKorvaneArchive ar(&file, CArchive::load);
        return std::unique_ptr<CElementData>(ReadElement(ar, version));
    }

    // A topic holding a closed data-file item on a site, then a plain topic.
    static std::unique_ptr<CCollectionData> ShelfWithRemoteFile()
    {
        // The plain topic behind the remote item shows whether the reader stopped at the right
        // byte: a record read too short or too long would spoil "After". Sync tag 7 and passive
        // mode 1 differ from the values of a newly made record, so their loss is visible.
        auto shelf = std::make_unique<CCollectionData>();
        auto* item = new CFileData;
        item->SetCaption("Remote");
        item->SetPath("remote.kvb");
        auto record = std::make_unique<CRemoteFile>();
        record->m_strURL = "ftp://example.org/data/remote.kvb";
        record->m_bAnonymousLogin = 0;
        record->m_nSavePassword = 1;
        record->m_strPassword = "kept";
        record->m_strUserID = "user";
        record->m_nDownloadSize = 4321;
        record->m_timeRemote = CTime(1700000000u);
        record->m_nPort = 2121;
        record->m_nSyncTag = 7;
        record->m_bPassiveMode = 1;
        item->SetRemoteFile(std::move(record));
        shelf->AppendChild(item);
        auto* after = new CCollectionData;
        after->SetCaption("After");
        shelf->AppendChild(after);
        return shelf;
    }

    std::unique_ptr<CTestUiLoop> m_ui;
};

TEST_F(FileItemRecordTest, RemoteRecordIsReadKeptAndWrittenBack)
{
    struct Case
    {
        int version;
        int32_t syncTag;   // fields a format below 89 does not store come back as made
        uint8_t passive;
    };
    // A remembered password is kept in the private store, not in the file.
    const std::string store = testing::TempDir() + "kv_record_registry_" + std::to_string(getpid());
    // The password goes through this store, so the path must be set before the first Write. The
    // process id keeps parallel runs apart.
    SetRegistryStorePath(store);
    for (const Case c : {Case{93, 7, 1}, Case{83, 0, 0}}) {
        SCOPED_TRACE(c.version);
        auto shelf = ShelfWithRemoteFile();
        const std::vector<BYTE> first = Write(shelf.get(), c.version);
        // The string is built from the whole range, so zero bytes in the record do not end the
        // search early.
        EXPECT_EQ(std::string(first.begin(), first.end()).find("kept"), std::string::npos);
        std::unique_ptr<CElementData> back = Read(first, c.version);
        ASSERT_NE(back, nullptr);
        CCollectionData* topic = back->AsCollection();
        ASSERT_EQ(topic->GetChildCount(), 2);
        EXPECT_EQ(topic->GetChildAt(1)->GetCaption(), "After");
        CFileData* item = topic->GetChildAt(0)->AsFile();
        ASSERT_NE(item, nullptr);
        const CRemoteFile* record = item->GetRemoteFile();
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(record->m_strURL, "ftp://example.org/data/remote.kvb");
        EXPECT_EQ(record->m_bAnonymousLogin, 0);
        EXPECT_EQ(record->m_nSavePassword, 1);
        EXPECT_EQ(record->m_strPassword, "kept");
        EXPECT_EQ(record->m_strUserID, "user");
        EXPECT_EQ(record->m_nDownloadSize, 4321);
        EXPECT_EQ(record->m_timeRemote.GetTime(), 1700000000u);
        EXPECT_EQ(record->m_nPort, 2121);
        EXPECT_EQ(record->m_nSyncTag, c.syncTag);
        EXPECT_EQ(record->m_bPassiveMode, c.passive);
        // This holds for format 83 too, because the fields it drops are absent from both writes.
        EXPECT_EQ(Write(topic, c.version), first);
    }
    SetRegistryStorePath("");
    std::remove(store.c_str());
    std::remove((store + ".lock").c_str());
}

// Serialize takes no version argument and goes by the write version set just before. Format 93
// stores record version 4 in 44 bytes, format 83 record version 2 in 39. The 5 bytes between them
// match a four-byte sync tag and a one-byte passive mode, the fields lost in the round trip above.
TEST_F(FileItemRecordTest, RecordVersionFollowsTheFormat)
{
    CRemoteFile record;
    record.m_strURL = "http://h/f.kvb";
    for (const auto& [format, recordVersion, size] : {std::tuple{93, 4, 44}, std::tuple{83, 2, 39}}) {
        SetWriteVersion(format);
        CMemFile file;
        {
            CArchive ar(&file, CArchive::store);
            record.Serialize(ar);
            ar.Close();
        }
        const std::vector<BYTE> bytes = file.Detach();
        // An ASSERT, because the next checks index the bytes: the 14 characters of the address lie
        // from offset 5 up to 19.
        ASSERT_EQ(bytes.size(), size_t(size));
        EXPECT_EQ(bytes[0], recordVersion);
        EXPECT_EQ(std::string(bytes.begin() + 5, bytes.begin() + 19), "http://h/f.kvb");
    }
}

TEST_F(FileItemRecordTest, ContextOfAFileItemEndsWithTheLoadedMark)
{
    CFileData item;
    item.SetPath("ctx.kvb");
    std::unique_ptr<CElementData::CElementContext> made(item.NewContext());
    auto* context = dynamic_cast<CFileData::CFileContext*>(made.get());
    ASSERT_NE(context, nullptr);
    EXPECT_EQ(context->loadedMark, 0);

    // The flag is enough for Capture to set the mark; the item itself is not loaded here.
    item.SetFileFlag(FDF_WAS_LOADED, true);
    context->Capture(&item);
    EXPECT_EQ(context->loadedMark, 1);
    // A topic context with the same contents is the yardstick: its bytes plus a single 1 must
    // equal those of the file context, so the mark comes last and nothing else differs.
    CCollectionData::CCollectionContext topicContext;
    topicContext.CopyFrom(*context);
    auto bytesOf = [](CElementData::CElementContext& c, CElementData* owner) {
        CMemFile file;
        {
            CArchive ar(&file, CArchive::store);
            c.Serialize(ar, owner, 93);
            ar.Close();
        }
        return file.Detach();
    };
    std::vector<BYTE> expected = bytesOf(topicContext, &item);
    expected.push_back(1);
    EXPECT_EQ(bytesOf(*context, &item), expected);
    // The announced size has to count the mark as well.
    EXPECT_EQ(context->GetArchiveSize(), int32_t(expected.size()));

    // Through the item's entry: the context comes back as a file context with its mark.
    item.Context_Select(0, false);
    const std::vector<BYTE> first = Write(&item, 93);
    std::unique_ptr<CElementData> back = Read(first, 93);
    ASSERT_NE(back, nullptr);
    ASSERT_EQ(back->GetContexts().size(), 1u);
    // The cast gives null if the reader made a plain topic context, which has no mark.
    auto* read = dynamic_cast<CFileData::CFileContext*>(back->GetContexts()[0]);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->loadedMark, 1);
    EXPECT_EQ(Write(back.get(), 93), first);
}

} // namespace
