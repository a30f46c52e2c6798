// Items on the clipboard: every format of a copy, the size limit and the subtree's text.

#include "TopicFixture.h"

#include <algorithm>
#include <memory>

#include "foundation/ClipFormats.h"
#include "platform/DataSource.h"
#include "platform/PlatformHost.h"
#include "support/TestMessageHost.h"
#include "topics/ElementKinds.h"

namespace {

// A file link whose size estimate a test chooses.
class CSizedLink : public CFileLinkData
{
public:
    // Only the estimate changes. The link itself stays small, so size limits can be tested without
    // large data.
    int32_t GetStoredSize() override { return storedSize; }
    int32_t storedSize = 0;
};

// A topic whose size estimate a test chooses.
class CSizedTopic : public CCollectionData
{
public:
    int32_t GetStoredSize() override { return storedSize; }
    int32_t storedSize = 0;
};

// A child whose record cannot be written.
class CUnwritableLink : public CFileLinkData
{
public:
    void Serialize(CArchive& ar) override
    {
        // Fails on writing only, before the base class has stored anything; reading works as for
        // an ordinary link.
        if (ar.IsStoring())
            ar.ThrowArchive(CArchiveException::generic);
        CFileLinkData::Serialize(ar);
    }
};

// Returns the text without its closing zero. A missing format, empty data or a missing zero gives
// a marker instead, so a comparison with the expected text fails visibly.
std::string Text(const COleDataSource& source)
{
    const std::vector<BYTE>* bytes = source.GetData(CF_TEXT);
    if (!bytes || bytes->empty() || bytes->back() != 0)
        return "<no text>";
    return std::string(bytes->begin(), bytes->end() - 1);
}

// Gives each test its own clipboard and collects messages instead of showing them. The pasted flag
// starts as false, so a test can see that a copy raised it.
class TopicClipboardTest : public TopicTest
{
protected:
    void SetUp() override
    {
        TopicTest::SetUp();
        m_previousClipboard = PlatformHost().clipboard.Install(&clipboard);
        SetClipboardItemsPasted(false);
        messages.showMessage = [this](const std::string& text, unsigned style) {
            shown.push_back(text);
            styles.push_back(style);
            return Msg::IdOk;
        };
    }
    void TearDown() override
    {
        // The test's clipboard is a member of this object, so the previous one must be back before
        // the object is destroyed.
        PlatformHost().clipboard.Install(m_previousClipboard);
        SetClipboardItemsPasted(true);
        // Needed when a failed assertion leaves a test before it has lowered the flag itself.
        SetFrameCopying(0);
        TopicTest::TearDown();
    }

    // Work { a, inner { deep } } inside the root, shown in the Selector from the top down.
    CCollectionData* BuildWork()
    {
        CCollectionData* work = NewTopic("Work");
        inner = NewTopic("inner");
        inner->AppendChild(NewLink("deep", "/home/u/deep.txt"));
        // Takes index 0, and the link appended after it takes index 1. Higher indexes are shown
        // first, so the text lists a before inner while Captions gives inner before a.
        work->AppendChild(inner);
        a = NewLink("a", "/a");
        work->AppendChild(a);
        root->AppendChild(work);
        return work;
    }

    // Both pointers are set by BuildWork and are null before it. The tree owns the elements.
    CCollectionData* inner = nullptr;
    CFileLinkData* a = nullptr;

    IClipboardHost clipboard;
    CTestMessageHost messages;
    std::vector<std::string> shown;
    std::vector<unsigned> styles;

private:
    IClipboardHost* m_previousClipboard = nullptr;
};

TEST_F(TopicClipboardTest, CopiedTopicCarriesEveryFormatAndReadsBack)
{
    CCollectionData* work = BuildWork();
    ASSERT_TRUE(work->Copy());
    EXPECT_TRUE(AreClipboardItemsPasted());
    EXPECT_TRUE(shown.empty());

    const CClipFormats& formats = ClipFormats();
    std::vector<BYTE> version, type, text, block;
    ASSERT_TRUE(clipboard.GetClipboardData(formats.archiveVersion, version));
    ASSERT_TRUE(clipboard.GetClipboardData(formats.type, type));
    ASSERT_TRUE(clipboard.GetClipboardData(CF_TEXT, text));
    ASSERT_TRUE(clipboard.GetClipboardData(formats.element, block));
    // The version travels as a four-byte integer, lowest byte first, in a format of its own; the
    // reader below needs it to interpret the item block.
    EXPECT_EQ(version, (std::vector<BYTE>{93, 0, 0, 0}));
    EXPECT_EQ(type, (std::vector<BYTE>{BYTE(ET_TOPIC), 0, 0, 0}));
    // Each level adds one tab: none for Work, one for a and inner, two for deep. The closing zero
    // belongs to the clipboard data and has to be added to the expected string by hand.
    EXPECT_EQ(std::string(text.begin(), text.end()), std::string("Work\r\n\ta\r\n\r\n\tinner\r\n\t\tdeep\r\n\r\n") + '\0');

    int32_t readVersion = 0;
    ASSERT_TRUE(ReadDataSourceInt(version, readVersion));
    std::unique_ptr<CElementData> back(ReadElementFromGlobalMemory(block, readVersion));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(TopicsHost().dataFiles.Get().GetArchiveErrorCode(), 0);
    ASSERT_NE(back->AsCollection(), nullptr);
    EXPECT_EQ(back->GetCaption(), "Work");
    EXPECT_EQ(Captions(back->AsCollection()), (std::vector<std::string>{"inner", "a"}));
    EXPECT_EQ(back->AsCollection()->GetSubtreeCount(), work->GetSubtreeCount());
    EXPECT_EQ(IsCopying(), 0) << "the copy flag is cleared again";
    EXPECT_EQ(work->GetContextIDs(), nullptr) << "the context ids made for the copy are gone";
}

// Zero bytes in the captions of an item block stay out of the tree.
TEST_F(TopicClipboardTest, ZeroBytesOfCaptionsInAnItemBlockBecomeBlanks)
{
    CCollectionData* work = BuildWork();
    // The letter Z only holds the place of a zero byte. It is swapped in the copied block, one
    // byte for one, so the block keeps its length and layout.
    work->SetCaption("WoZrk");
    a->SetCaption("aZZ");
    ASSERT_TRUE(work->Copy());
    std::vector<BYTE> block;
    ASSERT_TRUE(clipboard.GetClipboardData(ClipFormats().element, block));
    for (const std::string caption : {"WoZrk", "aZZ"}) {
        auto at = std::search(block.begin(), block.end(), caption.begin(), caption.end());
        ASSERT_NE(at, block.end()) << caption;
        std::replace(at, at + std::ptrdiff_t(caption.size()), BYTE('Z'), BYTE(0));
    }
    std::unique_ptr<CElementData> back(ReadElementFromGlobalMemory(block, 93));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetCaption(), "Wo rk");
    // Each zero turns into one blank, also at the end of a caption, where the two blanks are not
    // trimmed.
    EXPECT_EQ(Captions(back->AsCollection()), (std::vector<std::string>{"inner", "a  "}));
}

TEST_F(TopicClipboardTest, ItemOfKnownSizeIsRenderedUpToTheLimitAndRefusedAbove)
{
    struct Case {
        int32_t storedSize;
        bool rendered;
    };
    // The largest accepted estimate lies 1024 bytes below the maximum. One byte more is refused,
    // and so is the largest int32_t, to which 1024 could not be added in 32 bits without overflow.
    const int32_t limit = int32_t(kMaxClipboardElementSize) - 1024;
    for (const Case& c : {Case{limit, true}, Case{limit + 1, false}, Case{0x7FFFFFFF, false}}) {
        SCOPED_TRACE(c.storedSize);
        auto* link = new CSizedLink;
        link->SetCaption("big");
        link->storedSize = c.storedSize;
        root->AppendChild(link);
        // Emptied for each case, or the message of one refusal would be counted in the next.
        shown.clear();
        styles.clear();

        COleDataSource source;
        EXPECT_EQ(link->PutIntoDataSource(source), c.rendered);
        // A refusal must leave none of the formats behind, not even the small type or text
        // entries.
        EXPECT_EQ(source.HasFormat(ClipFormats().element), c.rendered);
        EXPECT_EQ(source.HasFormat(ClipFormats().type), c.rendered);
        EXPECT_EQ(source.HasFormat(CF_TEXT), c.rendered);
        if (c.rendered) {
            EXPECT_TRUE(shown.empty());
            EXPECT_EQ(Text(source), "big");
        } else {
            EXPECT_EQ(shown, std::vector<std::string>{"Data is too large!"});
            EXPECT_EQ(styles, std::vector<unsigned>{Msg::IconStop});
        }
        root->RemoveChild(link, true);
    }
}

TEST_F(TopicClipboardTest, RefusedCopyKeepsTheClipboardAndTheItem)
{
    CCollectionData* work = BuildWork();
    ASSERT_TRUE(work->Copy());
    // The successful copy raised this flag. It is lowered so that a refused copy that raised it
    // again would be noticed.
    SetClipboardItemsPasted(false);
    std::vector<BYTE> before;
    ASSERT_TRUE(clipboard.GetClipboardData(ClipFormats().element, before));

    auto* big = new CSizedLink;
    big->SetCaption("big");
    big->SetPath("/big");
    big->storedSize = int32_t(kMaxClipboardElementSize);
    root->AppendChild(big);
    // Refused in another way than the item above: its topic reports no excessive size, but writing
    // this child throws in the middle of the copy. Both have to end with the same message.
    auto* unreadable = new CUnwritableLink;
    unreadable->SetCaption("odd");
    CCollectionData* holder = NewTopic("holder");
    holder->AppendChild(unreadable);
    root->AppendChild(holder);

    for (CElementData* item : {static_cast<CElementData*>(big), static_cast<CElementData*>(holder)}) {
        SCOPED_TRACE(item->GetCaption());
        shown.clear();
        EXPECT_FALSE(item->Copy());
        EXPECT_EQ(shown, std::vector<std::string>{"Data is too large!"});
        EXPECT_FALSE(AreClipboardItemsPasted());
        std::vector<BYTE> after;
        ASSERT_TRUE(clipboard.GetClipboardData(ClipFormats().element, after));
        EXPECT_EQ(after, before) << "the clipboard keeps what it had";
        std::vector<BYTE> text;
        ASSERT_TRUE(clipboard.GetClipboardData(CF_TEXT, text));
        // The text still begins with the W of Work, so it was not replaced ahead of the item
        // block.
        EXPECT_EQ(text.front(), 'W');
        // The failed write must not leave its error code or the copy flag behind for the next
        // operation.
        EXPECT_EQ(TopicsHost().dataFiles.Get().GetArchiveErrorCode(), 0);
        EXPECT_EQ(IsCopying(), 0);
    }
    EXPECT_EQ(big->GetPath(), "/big");
    EXPECT_EQ(big->GetParentElement(), root);
    EXPECT_EQ(unreadable->GetParentElement(), holder);
    EXPECT_EQ(Captions(holder), std::vector<std::string>{"odd"});
}

TEST_F(TopicClipboardTest, TopicTextFollowsTheSizeAndTheFilter)
{
    CCollectionData* work = BuildWork();
    {
        COleDataSource source;
        ASSERT_TRUE(work->RenderClipboardData(source, CF_TEXT));
        EXPECT_EQ(Text(source), "Work\r\n\ta\r\n\r\n\tinner\r\n\t\tdeep\r\n\r\n");
    }
    // In filter mode only the children the filter shows are written.
    host.filterMode = true;
    // The branch inner has no mark, so it drops out together with deep.
    a->SetFilterMarkRaw(true);
    {
        COleDataSource source;
        ASSERT_TRUE(work->RenderClipboardData(source, CF_TEXT));
        EXPECT_EQ(Text(source), "Work\r\n\ta\r\n\r\n");
    }
    host.filterMode = false;
    // An empty topic, and one too large for text, put the caption alone.
    CCollectionData* empty = NewTopic("empty");
    root->AppendChild(empty);
    auto* large = new CSizedTopic;
    large->SetCaption("large");
    large->AppendChild(NewLink("x"));
    // Just over eight ninths of the maximum. The division rounds down and so loses less than 8 in
    // the product, which the added 8 makes up: a maximum of 100 would give 11 * 8 + 8 = 96, above
    // 88.9.
    large->storedSize = int32_t(kMaxClipboardElementSize / 9 * 8 + 8);
    root->AppendChild(large);
    for (CCollectionData* topic : {empty, static_cast<CCollectionData*>(large)}) {
        COleDataSource source;
        EXPECT_TRUE(topic->RenderClipboardData(source, CF_TEXT));
        EXPECT_EQ(Text(source), topic->GetCaption());
    }
    // One message for the whole test: the large topic causes it, while the empty one falls back to
    // its caption silently.
    EXPECT_EQ(shown, std::vector<std::string>{"Can't copy collection to clipboard as text - data is too large!"});
}

TEST_F(TopicClipboardTest, FilteredCopyIsMarkedAndHoldsTheShownChildrenOnly)
{
    CCollectionData* work = BuildWork();
    host.filterMode = true;
    a->SetFilterMarkRaw(true);
    SetFrameCopying(1);
    COleDataSource source;
    ASSERT_TRUE(work->PutIntoDataSource(source));
    SetFrameCopying(0);
    // The mark goes into the copy; the caption of the topic in the tree is unchanged afterwards.
    EXPECT_EQ(work->GetCaption(), "Work");

    std::unique_ptr<CElementData> back(ReadElementFromGlobalMemory(*source.GetData(ClipFormats().element), 93));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetCaption(), "Work[Filtered]");
    EXPECT_EQ(Captions(back->AsCollection()), std::vector<std::string>{"a"});
}

} // namespace
