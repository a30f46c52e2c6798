// Files, addresses and HTML from other programs made into items of a topic: file links in the
// drop's order, data files with Ctrl, a damaged drop refused, and the text of an address or HTML.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

#include "foundation/ClipFormats.h"
#include "platform/DropFiles.h"
#include "elements/ElementsHost.h"
#include "support/TestMessageHost.h"
#include "topics/ElementFactory.h"
#include "topics/TopicFixture.h"

namespace {

class CDataFileLoader : public ITopicDataFiles
{
public:
    CElementData* LoadDataFileItem(const std::string& path) override
    {
        loaded.push_back(path);
        if (fail)
            return nullptr;
        auto* file = new CCollectionData;
        file->SetCaption("file " + path);
        return file;
    }
    std::vector<std::string> loaded;
    bool fail = false;
};

class FileDropPasteTest : public TopicTest
{
protected:
    void SetUp() override
    {
        TopicTest::SetUp();
        m_previous = TopicsHost().dataFiles.Install(&loader);
        target = NewTopic("Target");
        target->AppendChild(NewTopic("old"));
        root->AppendChild(target);
        target->SetExpanded(true);
        folder = m_folder + "/dropped";
        ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
        for (const char* name : {"a.txt", "b.kvb", "c d.pdf"})
            std::ofstream(folder + "/" + name) << "x";
    }
    void TearDown() override
    {
        SetDropAsAttachments(false);
        TopicsHost().dataFiles.Install(m_previous);
        TopicTest::TearDown();
    }
    static COleDataSource Drop(const std::vector<std::string>& paths)
    {
        COleDataSource data;
        data.CacheGlobalData(CF_HDROP, MakeDropFilesBlock(paths));
        return data;
    }
    // The children from the top line down (the highest index is the top).
    std::vector<std::string> Top() const
    {
        std::vector<std::string> out;
        for (int i = target->GetChildCount(1) - 1; i >= 0; --i)
            out.push_back(target->GetChild(i, 1)->GetCaption());
        return out;
    }

    CDataFileLoader loader;
    CTestMessageHost messages;
    CCollectionData* target = nullptr;
    std::string folder;

private:
    ITopicDataFiles* m_previous = nullptr;
};

TEST_F(FileDropPasteTest, DroppedFilesBecomeLinksInTheDropsOrderAndAFolderIsLeftOut)
{
    const std::vector<std::string> paths = {folder + "/a.txt", folder, folder + "/b.kvb", folder + "/c d.pdf"};
    CElementData* last = target->CreateItemsFromData(Drop(paths), target->GetChildCount(2), 0, 1, false);

    EXPECT_EQ(Top(), (std::vector<std::string>{"a.txt", "b.kvb", "c d.pdf", "old"}));
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->GetCaption(), "c d.pdf");
    auto* link = dynamic_cast<CFileLinkData*>(target->GetChild(3, 1));
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->GetPath(), folder + "/a.txt");
    EXPECT_EQ(CElementData::CurrentElement, link) << "the first item made is current";
    EXPECT_TRUE(loader.loaded.empty()) << "without Ctrl a data file is only linked";
}

// A dropped path is text, never a format: a folder named like one is left out like any other.
TEST_F(FileDropPasteTest, AFolderNamedLikeAFormatIsLeftOutAsText)
{
    const std::string odd = folder + "/100%s%s%s%s%d";
    ASSERT_EQ(mkdir(odd.c_str(), 0700), 0);
    target->CreateItemsFromData(Drop({odd, folder + "/a.txt"}), target->GetChildCount(2), 0, 1, false);
    EXPECT_EQ(Top(), (std::vector<std::string>{"a.txt", "old"}));
}

// The selector files of attachment items: a file that can be read gets the next id.
class CFakeSelectorFiles : public IElementSelectorFiles
{
public:
    int32_t AttachFileFromPath(CElementData&, const std::string& path, const void*, size_t) override
    {
        if (access(path.c_str(), R_OK) != 0)
            return -1;
        attached.push_back(path);
        return int32_t(99 + attached.size());
    }
    std::vector<std::string> attached;
};

CElementData* NewAttachmentStandIn()
{
    auto* item = new CCollectionData;
    item->SetCaption("attachment");
    return item;
}

TEST_F(FileDropPasteTest, WithCtrlADataFileIsLoadedAsAnItemAndAFailedLoadMakesNothing)
{
    SetDropAsAttachments(true);
    const std::vector<std::string> paths = {folder + "/b.kvb", folder + "/a.txt"};
    target->CreateItemsFromData(Drop(paths), 0, 0, 1, false);
    EXPECT_EQ(loader.loaded, (std::vector<std::string>{folder + "/b.kvb"}));
    EXPECT_EQ(Top(), (std::vector<std::string>{"old", "file " + folder + "/b.kvb"}))
        << "without the attachment kind another file makes nothing";

    loader.fail = true;
    target->CreateItemsFromData(Drop({folder + "/b.kvb"}), 0, 0, 1, false);
    EXPECT_EQ(target->GetChildCount(1), 2);
    for (const char* name : {"a.txt", "b.kvb"})
        EXPECT_EQ(access((folder + "/" + name).c_str(), F_OK), 0) << "a dropped file is never removed";
}

// With Ctrl any other file becomes an attachment item holding it; one that cannot be read
// makes nothing.
TEST_F(FileDropPasteTest, WithCtrlAnotherFileBecomesAnAttachmentItemHoldingIt)
{
    CFakeSelectorFiles files;
    IElementSelectorFiles* previous = ElementsHost().selectorFiles.Install(&files);
    ASSERT_TRUE(RegisterElementCreator(ET_ATTACHMENT, &NewAttachmentStandIn));
    SetDropAsAttachments(true);
    CElementData* last =
        target->CreateItemsFromData(Drop({folder + "/a.txt", folder + "/missing.pdf", folder + "/c d.pdf"}), 0, 0, 1, false);
    RegisterElementCreator(ET_ATTACHMENT, nullptr);
    ElementsHost().selectorFiles.Install(previous);

    EXPECT_EQ(files.attached, (std::vector<std::string>{folder + "/a.txt", folder + "/c d.pdf"}));
    EXPECT_EQ(Top(), (std::vector<std::string>{"old", "attachment", "attachment"}));
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->GetSelectorFileId(), 101);
    EXPECT_EQ(target->GetChild(1, 1)->GetSelectorFileId(), 100) << "the drop's order from the top";
    target->GetChild(1, 1)->SetSelectorFileId(-1);
    last->SetSelectorFileId(-1);
}

TEST_F(FileDropPasteTest, ADamagedDropMakesNothing)
{
    std::vector<BYTE> block = MakeDropFilesBlock({folder + "/a.txt"});
    block[0] = 0xFF; // the names' offset beyond the block
    COleDataSource data;
    data.CacheGlobalData(CF_HDROP, block);
    EXPECT_EQ(target->CreateItemsFromData(data, 0, 0, 1, false), nullptr);
    block.pop_back(); // the list's closing name missing
    block[0] = 20;
    block.pop_back();
    data.CacheGlobalData(CF_HDROP, block);
    EXPECT_EQ(target->CreateItemsFromData(data, 0, 0, 1, false), nullptr);
    EXPECT_EQ(Top(), (std::vector<std::string>{"old"}));
}

TEST_F(FileDropPasteTest, AnAddressOrHtmlBecomesAnItemOfItsText)
{
    auto text = [](const std::string& value) {
        std::vector<BYTE> bytes(value.begin(), value.end());
        bytes.push_back(0);
        return bytes;
    };
    COleDataSource address;
    address.CacheGlobalData(RegisterClipboardFormat("UniformResourceLocator"), text("  https://example.org/a "));
    CElementData* made = target->CreateItemsFromData(address, 0, 0, 1, false);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetCaption(), "https://example.org/a");

    COleDataSource html;
    html.CacheGlobalData(RegisterClipboardFormat("HTML Format"),
                         text("Version:0.9\r\nStartHTML:99999999\r\nEndHTML:-5\r\n<b>x</b>"));
    EXPECT_EQ(target->CreateItemsFromData(html, 0, 0, 1, false), nullptr) << "HTML without its text makes nothing";
    html.CacheGlobalData(CF_TEXT, text("Bold words"));
    made = target->CreateItemsFromData(html, 0, 0, 1, false);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetCaption(), "Bold words");
    EXPECT_EQ(Top(), (std::vector<std::string>{"old", "https://example.org/a", "Bold words"}));
}

} // namespace
