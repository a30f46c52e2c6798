/*
 * Builds OLE attachments over compound files held in memory, saves them through an archive and
 * checks what comes back. AddOle puts an object into a list, WriteList and ReadList carry the list
 * to bytes and back in a chosen version, and Find locates a record in those bytes so that a test
 * can compare it or damage a chosen field. The version is shared state outside the fixture, so
 * both helpers set it before the archive runs and put it back afterwards. Other tests save a whole
 * note within a topic, compare copies, and try to run an object whose class isn't registered.
 */
#include "topics/TopicFixture.h"

#include <cstring>

#include "attachments/Attachment.h"
#include "attachments/OleAttachment.h"
#include "attachments/OleTestFiles.h"
#include "document/DocAttachments.h"
#include "document/DocData.h"

namespace {

// Copies the value in the machine's own byte order, which gives the file's order on a
// little-endian machine: 0x100 becomes 00 01 00 00.
std::vector<BYTE> Le32(DWORD value)
{
    std::vector<BYTE> bytes(4);
    std::memcpy(bytes.data(), &value, 4);
    return bytes;
}

// Answers npos when the needle is absent; an empty needle is found at 0.
size_t Find(const std::vector<BYTE>& haystack, const std::vector<BYTE>& needle)
{
    auto at = std::search(haystack.begin(), haystack.end(), needle.begin(), needle.end());
    return at == haystack.end() ? std::string::npos : size_t(at - haystack.begin());
}

class OleAttachmentTest : public TopicTest
{
protected:
    void SetUp() override
    {
        TopicTest::SetUp();
        RegisterDocumentModel();
        RegisterAttachments();
    }
    void TearDown() override
    {
        DocumentHost().attachments.Uninstall();
        TopicTest::TearDown();
    }

    // An OLE attachment over a real compound file, added to the list; answers its number.
    static int AddOle(CAttachmentList& list, const std::vector<BYTE>& image, int32_t width, int32_t height)
    {
        auto ole = std::make_unique<COleAttachment>();
        std::unique_ptr<CMemoryStorage> storage;
        // EXPECT is used because a fatal assertion can't stand in a function that returns a value.
        // The storage is released on return, so the attachment has to keep the image itself.
        EXPECT_EQ(CMemoryStorage::Open(image, storage), S_OK);
        EXPECT_TRUE(ole->CreateFromStorage(*storage));
        ole->SetSize(width, height);
        ole->SetPosition(7);
        return list.AddAttachment(std::move(ole));
    }
    static std::vector<BYTE> WriteList(CAttachmentList& list, int version)
    {
        SetWriteVersion(version);
        CMemFile file;
        {
            // The archive buffers its output, so it is closed and destroyed before the file hands
            // over its bytes.
            CArchive ar(&file, CArchive::store);
            list.Serialize(ar);
            ar.Close();
        }
        SetWriteVersion(93);
        return file.Detach();
    }
    // Reads a list record; false when the read threw.
    static bool ReadList(CAttachmentList& list, const std::vector<BYTE>& bytes, int version)
    {
        SetReadVersion(version);
        CMemFile file(bytes.data(), bytes.size());
        bool read = true;
        {
            CArchive ar(&file, CArchive::load);
            // A CException ends the read but leaves in the list whatever was added before it,
            // which the damage test relies on. Because it is caught here, the read version is put
            // back after a failed read as well.
            try {
                list.Serialize(ar);
            } catch (const CException&) {
                read = false;
            }
        }
        SetReadVersion(-1);
        return read;
    }
};

} // namespace

TEST_F(OleAttachmentTest, RecordsOfEveryVersionComeBackByteForByte)
{
    const std::vector<BYTE> image = MakeCompoundFile("Microsoft Graph Chart", std::string(2500, 'g'));
    // A version is a number that may be written as a character: '7' is 55, '8' is 56, 'X' is 88,
    // and 93 is ']'. The failure messages print it as that character.
    for (const int version : {int('7'), int('8'), int('X'), 93}) {
        CAttachmentList list;
        const int number = AddOle(list, image, 320, 240);
        const std::vector<BYTE> first = WriteList(list, version);

        // The record: id, 0x100, no moniker, the aspect, the counted image, size, position and
        // from '8' the flags.
        std::vector<BYTE> record = Le32(DWORD(number));
        for (const auto& part : {Le32(0x100), std::vector<BYTE>{0, 0}, Le32(DVASPECT_CONTENT), Le32(DWORD(image.size())),
                                 image, Le32(320), Le32(240), Le32(7)})
            record.insert(record.end(), part.begin(), part.end());
        if (version >= '8')
            record.insert(record.end(), {1, 0, 0, 0}); // AF_SIZED
        const size_t at = Find(first, record);
        ASSERT_NE(at, std::string::npos) << char(version);
        // The record must also be the last thing in the output, with no bytes after it.
        EXPECT_EQ(at + record.size(), first.size()) << char(version);
        EXPECT_NE(Find(first, std::vector<BYTE>{'C', 'O', 'l', 'e', 'A', 't', 't', 'a', 'c', 'h', 'm', 'e', 'n', 't'}),
                  std::string::npos);

        CAttachmentList back;
        ASSERT_TRUE(ReadList(back, first, version)) << char(version);
        auto* ole = dynamic_cast<COleAttachment*>(back.FindAttachment(number));
        ASSERT_NE(ole, nullptr) << char(version);
        ASSERT_NE(ole->GetStorageImage(), nullptr);
        EXPECT_EQ(ole->GetStorageImage()->GetBytes(), image);
        EXPECT_EQ(ole->GetStoredSize(), int32_t(image.size()));
        EXPECT_EQ(ole->GetDescription(), "Microsoft Graph Chart");
        int32_t width = 0, height = 0;
        ole->GetSize(width, height);
        EXPECT_EQ(width, 320);
        EXPECT_EQ(height, 240);
        ole->GetObjectSize(width, height);
        EXPECT_EQ(width, 320);
        // Version '7' has no flag word, so AF_SIZED is lost on reading although the size itself
        // survives. The rewrite below still gives equal bytes, since that version doesn't write
        // the flag either.
        EXPECT_EQ(ole->GetFlags(), version >= '8' ? uint32_t(CAttachment::AF_SIZED) : 0u);
        EXPECT_TRUE(ole->IsValid());
        EXPECT_EQ(WriteList(back, version), first) << char(version);
    }
}

TEST_F(OleAttachmentTest, BadImagesEndTheReadKeepingTheAttachmentBefore)
{
    const std::vector<BYTE> image = MakeCompoundFile("Sheet");
    CAttachmentList list;
    auto file = std::make_unique<CFileAttachment>();
    // Added first and so written ahead of the OLE object; it is the attachment that has to survive
    // each damaged read.
    const int fileNumber = list.AddAttachment(std::move(file));
    AddOle(list, image, 40, 30);
    const std::vector<BYTE> good = WriteList(list, 93);
    const size_t imageAt = Find(good, image);
    ASSERT_NE(imageAt, std::string::npos);
    // The 32-bit length of the image stands directly before it. Ten bytes further back begins the
    // 0x100 word: 4 bytes for it, 2 for the absent moniker and 4 for the aspect. The "bad header"
    // case thus turns 0x100 into 0x102.
    const size_t count = imageAt - 4;

    struct Case {
        const char* name;
        std::function<void(std::vector<BYTE>&)> damage;
    } cases[] = {
        {"all ones count", [&](std::vector<BYTE>& b) { std::memcpy(&b[count], Le32(0xFFFFFFFF).data(), 4); }},
        {"short image", [&](std::vector<BYTE>& b) { b.resize(count + 4 + image.size() / 3); }},
        {"empty image", [&](std::vector<BYTE>& b) { std::memcpy(&b[count], Le32(0).data(), 4); }},
        {"bad header", [&](std::vector<BYTE>& b) { b[count - 10] = 0x02; }},
        {"no compound file", [&](std::vector<BYTE>& b) { std::memset(&b[imageAt], 'x', 512); }},
    };
    for (const Case& c : cases) {
        // Each case damages its own copy, so the faults don't add up.
        std::vector<BYTE> bytes = good;
        c.damage(bytes);
        CAttachmentList back;
        EXPECT_FALSE(ReadList(back, bytes, 93)) << c.name;
        EXPECT_NE(back.FindAttachment(fileNumber), nullptr) << c.name;
    }
    // Cut anywhere in the object's record: a refused read, never a crash.
    for (size_t n = count - 16; n < good.size(); n += 37) {
        // The first cut falls two bytes before the object's number, as that number starts 14 bytes
        // before the length. Steps of 37 then go through the record, and the full length is never
        // reached.
        CAttachmentList back;
        EXPECT_FALSE(ReadList(back, std::vector<BYTE>(good.begin(), good.begin() + long(n)), 93)) << n;
    }
}

TEST_F(OleAttachmentTest, ANoteWithAnOleAttachmentSavesAndReloadsUnchanged)
{
    const std::vector<BYTE> image = MakeCompoundFile("");
    std::unique_ptr<CCollectionData> topic(NewTopic("top"));
    auto* note = new CDocData;
    note->SetCaption("With object");
    topic->AppendChild(note);
    auto* list = dynamic_cast<CAttachmentList*>(note->EnsureAttachments());
    ASSERT_NE(list, nullptr);
    const int number = AddOle(*list, image, 64, 48);
    note->SetText("before " + FormatAttachmentCommand(number) + " after", false);

    const std::vector<BYTE> first = Write(topic.get(), 93);
    EXPECT_NE(Find(first, image), std::string::npos);
    std::unique_ptr<CElementData> back(Read(first, 93));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(TopicsHost().dataFiles.Get().GetArchiveErrorCode(), 0);
    CDocData* read = back->AsCollection()->GetChild(0, 1)->AsDocument();
    ASSERT_NE(read, nullptr);
    // Only the beginning is compared, so anything the stored text has behind it doesn't matter.
    EXPECT_EQ(read->GetText().rfind("before " + FormatAttachmentCommand(number) + " after", 0), 0u);
    auto* readList = dynamic_cast<CAttachmentList*>(read->GetAttachments());
    ASSERT_NE(readList, nullptr);
    auto* ole = dynamic_cast<COleAttachment*>(readList->FindAttachment(number));
    ASSERT_NE(ole, nullptr);
    EXPECT_EQ(ole->GetStorageImage()->GetBytes(), image);
    EXPECT_EQ(ole->GetDescription(), "Embedded object");
    // Writing the reloaded topic again covers the fields that are not checked one by one above.
    EXPECT_EQ(Write(back.get(), 93), first);
}

TEST_F(OleAttachmentTest, CopiesCompareByTheirImagesAndNothingRuns)
{
    CAttachmentList list;
    const int first = AddOle(list, MakeCompoundFile("Chart"), 10, 10);
    // Same name and same size as the first object but different contents, so only a comparison of
    // the images can tell the two apart.
    const int second = AddOle(list, MakeCompoundFile("Chart", "other"), 10, 10);
    auto* ole = dynamic_cast<COleAttachment*>(list.FindAttachment(first));
    auto* other = dynamic_cast<COleAttachment*>(list.FindAttachment(second));
    ASSERT_TRUE(ole && other);

    std::unique_ptr<CAttachment> copy(ole->CreateEmptyCopy());
    ASSERT_TRUE(copy->CopyFrom(*ole));
    EXPECT_TRUE(copy->IsSameAs(*ole));
    EXPECT_TRUE(ole->IsSameAs(*copy));
    EXPECT_FALSE(ole->IsSameAs(*other));
    EXPECT_EQ(copy->AsOleAttachment()->GetStorageImage()->GetBytes(), ole->GetStorageImage()->GetBytes());

    EXPECT_FALSE(ole->DoVerb(0));
    ole->Open();
    // The status is static and tells of the latest attempt, so it is read right after the failed
    // calls.
    EXPECT_EQ(COleObject::GetLastOleStatus(), REGDB_E_CLASSNOTREG);
    EXPECT_TRUE(ole->IsShownAsImage());
    // The 34 equals the bytes around the image in a record with flags: 18 before it (number 4,
    // 0x100 4, moniker 2, aspect 4, length 4) and 16 after it (width, height, position and flags).
    EXPECT_EQ(ole->GetArchiveSize(), ole->GetStoredSize() + 34);
}
