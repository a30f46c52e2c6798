// Files, addresses and HTML from other programs made into items of a topic: file links in the
// drop's order, data files with Ctrl, a damaged drop refused, and the text of an address or HTML.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "foundation/ClipFormats.h"
#include "platform/DropFiles.h"
#include "elements/ElementsHost.h"
#include "support/TestMessageHost.h"
#include "topics/ElementFactory.h"
#include "topics/PastedHtmlPage.h"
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

namespace {

TEST(PastedHtmlPageTest, TheFragmentGoesIntoTheBodyOfTheCarriedPage)
{
    const std::string fragment = "<!--StartFragment--><b>Hi</b><!--EndFragment-->";
    auto withOffsets = [](const std::string& html) {
        const std::string head = "Version:0.9\r\nStartHTML:00000000\r\nEndHTML:00000000\r\n";
        std::string raw = head + html;
        const std::string start = std::to_string(head.size());
        const std::string end = std::to_string(raw.size());
        raw.replace(raw.find("StartHTML:") + 10 + 8 - start.size(), start.size(), start);
        raw.replace(raw.find("EndHTML:") + 8 + 8 - end.size(), end.size(), end);
        return raw;
    };
    struct Case {
        std::string raw;
        bool built;
        std::string page;
    } cases[] = {
        {withOffsets("<html><body bgcolor=red>" + fragment + "</body></html>"), true,
         "<html><body bgcolor=red><b>Hi</b></body></html>"},
        // What stands before the page's <html> goes; the case of the tags does not matter.
        {withOffsets("<!DOCTYPE x>\r\n<HTML><BODY>" + fragment + "</BODY></HTML>"), true,
         "<HTML><BODY><b>Hi</b></BODY></HTML>"},
        {withOffsets("<p>" + fragment + "</p>"), true, "<html><head></head><body><b>Hi</b></body>"},
        {"StartHTML:5\r\nEndHTML:99999\r\n<html><body>" + fragment + "</body></html>", true,
         "<html><head></head><body><b>Hi</b></body>"},
        {"StartHTML:40\r\nEndHTML:2\r\n<html><body>" + fragment + "</body></html>", true,
         "<html><head></head><body><b>Hi</b></body>"},
        {"<html><body>" + fragment + "</body></html>", true, "<html><head></head><body><b>Hi</b></body>"},
        {withOffsets("<html><body><b>Hi</b><!--EndFragment--></body></html>"), false, ""},
        {withOffsets("<html><body><!--StartFragment--><b>Hi</b></body></html>"), false, ""},
    };
    for (const Case& c : cases) {
        std::string page = "old";
        EXPECT_EQ(BuildPastedHtmlPage(c.raw, page), c.built) << c.raw;
        if (c.built) {
            EXPECT_EQ(page, c.page) << c.raw;
        }
    }
}

class CHtmlPageMaking : public ITopicNoteMaking
{
public:
    int ChooseHtmlPageFile(std::string& path) override
    {
        ++asked;
        path = chosen;
        return choice;
    }
    CElementData* MakeWebPageOfFile(const std::string& path) override
    {
        auto* page = new CCollectionData;
        page->SetCaption("page " + path);
        return page;
    }
    int choice = 1;
    int asked = 0;
    std::string chosen;
};

TEST_F(FileDropPasteTest, SeveralLinesOfHtmlBecomeAWebPageOfASavedFileWhereTheUserWantsIt)
{
    CHtmlPageMaking making;
    making.chosen = m_folder + "/pasted.html";
    ITopicNoteMaking* previous = TopicsHost().noteMaking.Install(&making);
    auto html = [](const std::string& plain) {
        const std::string raw = "Version:0.9\r\n<html><body><!--StartFragment--><p>a</p><p>b</p><!--EndFragment-->"
                                "</body></html>";
        COleDataSource data;
        data.CacheGlobalData(RegisterClipboardFormat("HTML Format"), std::vector<BYTE>(raw.begin(), raw.end() + 1));
        data.CacheGlobalData(CF_TEXT, std::vector<BYTE>(plain.begin(), plain.end() + 1));
        return data;
    };
    auto saved = [&] {
        std::ifstream in(making.chosen, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };

    CElementData* made = target->CreateItemsFromData(html("a\r\nb"), 0, 0, 1, false);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetCaption(), "page " + making.chosen);
    EXPECT_EQ(saved(), "<html><head></head><body><p>a</p><p>b</p></body>");

    // One line stays a topic of its text, and HTML asked for by format is never a page.
    unlink(making.chosen.c_str());
    made = target->CreateItemsFromData(html("  one line  "), 0, 0, 1, false);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetCaption(), "one line");
    target->CreateItemsFromData(html("a\nb"), 0, RegisterClipboardFormat("HTML Format"), 1, false);
    EXPECT_EQ(making.asked, 1);

    // Cancelled: nothing at all; not wanted: the text goes on (no note maker here) and no file.
    making.choice = 0;
    EXPECT_EQ(target->CreateItemsFromData(html("a\nb"), 0, 0, 1, false), nullptr);
    making.choice = -1;
    EXPECT_EQ(target->CreateItemsFromData(html("a\nb"), 0, 0, 1, false), nullptr);
    EXPECT_EQ(making.asked, 3);
    EXPECT_EQ(access(making.chosen.c_str(), F_OK), -1);
    EXPECT_EQ(Top(), (std::vector<std::string>{"old", "page " + making.chosen, "one line"}));
    TopicsHost().noteMaking.Install(previous);
}

} // namespace
