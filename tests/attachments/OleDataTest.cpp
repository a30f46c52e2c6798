/*
 * Checks OLE Object items, which hold a compound file as their storage image and live in a topic
 * like other items. NewOle makes such an item, and the tests write its topic in a given version,
 * look for the exact record in the bytes, read it back and compare. The shared data files object
 * keeps the archive error code, which tells a full read from one that stopped early. Further tests
 * cover cloning, the failure to run an object whose class isn't registered, the conversion between
 * himetric units and pixels, and an item that has no object.
 */
#include "topics/TopicFixture.h"

#include <cstring>

#include "attachments/OleData.h"
#include "attachments/OleTestFiles.h"

namespace {

class OleDataTest : public TopicTest
{
protected:
    void SetUp() override
    {
        TopicTest::SetUp();
        RegisterOleObjects();
    }

    // An OLE Object item over a real compound file.
    static COleData* NewOle(const std::string& caption, const std::vector<BYTE>& image)
    {
        // The item is returned as a plain pointer that the caller must give an owner, either a
        // topic or a unique_ptr.
        auto* item = new COleData;
        item->SetCaption(caption);
        std::unique_ptr<CMemoryStorage> storage;
        EXPECT_EQ(CMemoryStorage::Open(image, storage), S_OK);
        EXPECT_TRUE(item->CreateFromStorage(*storage));
        return item;
    }
    static size_t Find(const std::vector<BYTE>& haystack, const std::vector<BYTE>& needle)
    {
        auto at = std::search(haystack.begin(), haystack.end(), needle.begin(), needle.end());
        return at == haystack.end() ? std::string::npos : size_t(at - haystack.begin());
    }
};

std::vector<BYTE> Le32(DWORD value)
{
    std::vector<BYTE> bytes(4);
    std::memcpy(bytes.data(), &value, 4);
    return bytes;
}

} // namespace

// Only this fixture carries the version parameter, so the tests that need none can stay plain
// TEST_F tests on the base.
class OleDataRoundTripTest : public OleDataTest, public ::testing::WithParamInterface<int>
{
};

TEST_P(OleDataRoundTripTest, ItemAndItsStorageImageComeBackByteForByte)
{
    const int version = GetParam();
    const std::vector<BYTE> image = MakeCompoundFile("Paintbrush Picture", std::string(3000, 'p'));
    std::unique_ptr<CCollectionData> topic(NewTopic("top"));
    COleData* ole = NewOle("Sketch", image);
    ole->SetUserSized(true);
    ole->SetDrawAspect(DVASPECT_ICON);
    // The links on both sides guard the length of the object's record: reading too few or too many
    // bytes would upset the item read next.
    topic->AppendChild(NewLink("before", "/a"));
    topic->AppendChild(ole);
    topic->AppendChild(NewLink("after", "/c"));

    const std::vector<BYTE> first = Write(topic.get(), version);
    // The object's record: 0x100, no moniker, the aspect, the counted image, then the flag word.
    std::vector<BYTE> record = Le32(0x100);
    // The two zero bytes say that there is no moniker. Before the image that makes 4 + 2 + 4 + 4 =
    // 14 bytes, and the flag word after it is 1 because the item is user sized.
    record.insert(record.end(), {0, 0});
    for (const auto& part : {Le32(DVASPECT_ICON), Le32(DWORD(image.size())), image, Le32(1)})
        record.insert(record.end(), part.begin(), part.end());
    EXPECT_NE(Find(first, record), std::string::npos);

    std::unique_ptr<CElementData> back(Read(first, version));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(TopicsHost().dataFiles.Get().GetArchiveErrorCode(), 0);
    CCollectionData* read = back->AsCollection();
    ASSERT_EQ(Captions(read), (std::vector<std::string>{"before", "Sketch", "after"}));
    COleData* readOle = read->GetChild(1, 1)->AsOleData();
    ASSERT_NE(readOle, nullptr);
    ASSERT_NE(readOle->GetStorageImage(), nullptr);
    EXPECT_EQ(readOle->GetStorageImage()->GetBytes(), image);
    EXPECT_EQ(readOle->GetStorageSize(), image.size());
    EXPECT_EQ(readOle->GetDrawAspect(), DVASPECT_ICON);
    EXPECT_TRUE(readOle->IsUserSized());
    EXPECT_EQ(readOle->GetUserType(), "Paintbrush Picture");
    // Equal bytes on the second write show that nothing was lost in this version's layout,
    // including what the checks above don't look at.
    EXPECT_EQ(Write(read, version), first);
}

// The generator names each case after its version, such as Version93. Test names have to be unique
// and may hold only letters, digits and underscores, so a version may be listed only once.
INSTANTIATE_TEST_SUITE_P(EveryWrittenLayout, OleDataRoundTripTest, ::testing::Values(93, 92, 91, 90, 83, 78, 69),
                         [](const ::testing::TestParamInfo<int>& info) { return "Version" + std::to_string(info.param); });

TEST_F(OleDataTest, DamagedObjectRecordsEndTheReadKeepingWhatCameBefore)
{
    const std::vector<BYTE> image = MakeCompoundFile("Chart");
    std::unique_ptr<CCollectionData> topic(NewTopic("top"));
    // Children are written from the last one: the link comes before the object in the file.
    topic->AppendChild(NewOle("Broken", image));
    topic->AppendChild(NewLink("kept", "/a"));
    const std::vector<BYTE> good = Write(topic.get(), 93);
    const size_t imageAt = Find(good, image);
    ASSERT_NE(imageAt, std::string::npos);
    const size_t count = imageAt - 4;
    // The 0x100 word begins 10 bytes before the length: 4 bytes of its own, 2 for the moniker and
    // 4 for the aspect. Writing 0x01 into its lowest byte makes it 0x101.
    const size_t header = count - 10;

    // The cases spoil one thing each: a length far beyond the data, a file that ends halfway
    // through the image, a wrong header word, and an image of the right length whose first 512
    // bytes are no longer a compound file header.
    struct Case {
        const char* name;
        std::function<void(std::vector<BYTE>&)> damage;
    } cases[] = {
        {"all ones count", [&](std::vector<BYTE>& b) { std::memcpy(&b[count], Le32(0xFFFFFFFF).data(), 4); }},
        {"short image", [&](std::vector<BYTE>& b) { b.resize(count + 4 + image.size() / 2); }},
        {"bad header", [&](std::vector<BYTE>& b) { b[header] = 0x01; }},
        {"no compound file", [&](std::vector<BYTE>& b) { std::memset(&b[count + 4], 'x', 512); }},
    };
    for (const Case& c : cases) {
        std::vector<BYTE> bytes = good;
        c.damage(bytes);
        // The error code outlives a read. Without this reset, the error of one case would satisfy
        // the last check of the next.
        TopicsHost().dataFiles.Get().SetArchiveErrorCode(0);
        std::unique_ptr<CElementData> back(Read(bytes, 93));
        // A damaged object doesn't cost the whole topic: the read still gives the collection, with
        // the link written ahead of the object and without the object, and reports the damage
        // through the error code.
        ASSERT_NE(back, nullptr) << c.name;
        EXPECT_EQ(Captions(back->AsCollection()), (std::vector<std::string>{"kept"})) << c.name;
        EXPECT_NE(TopicsHost().dataFiles.Get().GetArchiveErrorCode(), 0) << c.name;
    }
}

TEST_F(OleDataTest, CopiesCarryTheImageAndAnswerTheItemKind)
{
    const std::vector<BYTE> image = MakeCompoundFile("");
    std::unique_ptr<COleData> ole(NewOle("", image));
    ole->SetUserSized(true);
    std::unique_ptr<CElementData> copy(ole->Clone());
    COleData* copied = copy->AsOleData();
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied->GetStorageImage()->GetBytes(), image);
    EXPECT_TRUE(copied->IsUserSized());
    EXPECT_EQ(copied->GetIconLabel(), "Embedded object");
    // Once a caption is set, it takes the place of the general text as the icon's label.
    copied->SetCaption("Named");
    EXPECT_EQ(copied->GetIconLabel(), "Named");

    // Compared with literal numbers, so a change to any of these codes would show up here.
    EXPECT_EQ(ole->GetTypeName(), "OLE Object");
    EXPECT_EQ(ole->GetTypeCode(), 23);
    EXPECT_EQ(ole->GetSearchType(), 4096);
    EXPECT_EQ(ole->GetKindIcon(), 27);
    std::unique_ptr<CElementData> made(CreateElementOfType(ET_OLE_OBJECT));
    ASSERT_NE(made, nullptr);
    EXPECT_NE(made->AsOleData(), nullptr);
    EXPECT_EQ(ole->GetMemorySize(true) - ole->GetMemorySize(false), 308);
}

TEST_F(OleDataTest, RunningTheObjectFailsWithoutChangingIt)
{
    const std::vector<BYTE> image = MakeCompoundFile("Document");
    std::unique_ptr<CCollectionData> topic(NewTopic("top"));
    COleData* ole = NewOle("Doc", image);
    topic->AppendChild(ole);
    // Building the item may have marked it as modified. Clearing that here lets the later check
    // speak only for the calls in between.
    ole->ClearModified();
    EXPECT_FALSE(ole->DoVerb(0));
    EXPECT_FALSE(ole->Activate(-1, nullptr));
    EXPECT_EQ(COleObject::GetLastOleStatus(), REGDB_E_CLASSNOTREG);
    EXPECT_EQ(ole->Run(), REGDB_E_CLASSNOTREG);
    CSize extent;
    // The two size calls fail in different ways: GetExtent answers false, while SetExtent throws a
    // COleException that its caller has to be ready for.
    EXPECT_FALSE(ole->GetExtent(extent));
    EXPECT_THROW(ole->SetExtent(CSize(100, 100), DVASPECT_CONTENT), COleException);
    ole->ResetSize();
    EXPECT_FALSE(ole->IsModified(false));
    EXPECT_EQ(ole->GetStorageImage()->GetBytes(), image);

    bool answered = false;
    // A refusal has two parts: the result is false and the flag says that the question was
    // answered.
    EXPECT_FALSE(ole->IsOperationAllowed({Op::ChangeInto, nullptr, ET_NOTE}, &answered));
    EXPECT_TRUE(answered);
    EXPECT_FALSE(ole->IsOperationAllowed({Op::Export, nullptr, 0}, &answered));
    EXPECT_TRUE(answered);
}

TEST(OleSizes, HimetricAndPixelsRoundHalfUp)
{
    // An inch is 2540 himetric units, so pixels are himetric * dpi / 2540, rounded to the nearest.
    // At 96 dpi, 14 units give 0.53 and so 1 pixel, while 13 give 0.49 and so 0.
    struct Case {
        LONG himetric;
        int dpi;
        LONG pixels;
    } cases[] = {{2540, 96, 96}, {1270, 96, 48}, {1, 96, 0}, {14, 96, 1}, {13, 96, 0}, {0, 96, 0}, {2540, 120, 120}};
    for (const Case& c : cases)
        EXPECT_EQ(COleObject::HimetricToPixels(c.himetric, c.dpi), c.pixels) << c.himetric;
    // The way back is pixels * 2540 / dpi: 1 pixel at 96 dpi is 26.46, rounded to 26, and 3 pixels
    // are 79.375, rounded to 79.
    struct Back {
        LONG pixels;
        int dpi;
        LONG himetric;
    } backs[] = {{96, 96, 2540}, {1, 96, 26}, {3, 96, 79}, {0, 96, 0}};
    for (const Back& b : backs)
        EXPECT_EQ(COleObject::PixelsToHimetric(b.pixels, b.dpi), b.himetric) << b.pixels;
}

// An OLE Object item that never held an object is written as an empty one and read back so.
TEST_F(OleDataTest, AnItemWithoutAnObjectIsSavedAndReadAsAnEmptyOne)
{
    std::unique_ptr<CCollectionData> topic(NewTopic("top"));
    auto* empty = new COleData;
    empty->SetCaption("Nothing");
    topic->AppendChild(empty);
    topic->AppendChild(NewLink("after", "/c"));

    // The character ']' is version 93.
    const std::vector<BYTE> first = Write(topic.get(), ']');
    ASSERT_FALSE(first.empty());
    std::unique_ptr<CElementData> back(Read(first, ']'));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(TopicsHost().dataFiles.Get().GetArchiveErrorCode(), 0);
    ASSERT_EQ(Captions(back->AsCollection()), (std::vector<std::string>{"Nothing", "after"}));
    COleData* read = back->AsCollection()->GetChild(0, 1)->AsOleData();
    ASSERT_NE(read, nullptr);
    // An item without an object answers a null image and not an empty one, so callers have to test
    // the pointer before they ask for bytes.
    EXPECT_EQ(read->GetStorageImage(), nullptr);
    EXPECT_EQ(Write(back.get(), ']'), first);
}
