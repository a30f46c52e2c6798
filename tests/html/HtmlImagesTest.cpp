#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "app/LoopbackHttpServer.h"
#include "attachments/AttachmentData.h"
#include "document/DocData.h"
#include "elements/ElementsHost.h"
#include "document/DocumentHost.h"
#include "forms/FormsHost.h"
#include "foundation/FoundationHost.h"
#include "forms/HtmlField.h"
#include "foundation/Threads.h"
#include "html/HtmlSupport.h"
#include "html/HtmlImages.h"
#include "platform/TempFolder.h"
#include "topics/CollData.h"

namespace {

namespace fs = std::filesystem;

class HtmlImageTopic : public testing::Test
{
protected:
    void SetUp() override
    {
        SetThreadContext(&m_context);
        RegisterDocumentModel();
        RegisterAttachmentItems();
        // The process id in the name keeps test processes that run at the same time out of each
        // other's folders.
        m_folder = fs::path(testing::TempDir()) / ("kv-htmlimages-" + std::to_string(getpid()));
        fs::create_directories(m_folder / "page");
        SetPrivateTempFolder((m_folder / "temp").string() + "/");
        std::ofstream(m_folder / "page" / "a.png") << "A";
        // This one lies a level above the page's folder, so a reference to it has to climb out
        // with ../ or give a full path.
        std::ofstream(m_folder / "secret.png") << "S";
    }
    void TearDown() override
    {
        m_topic.DeleteAllChildren();
        SetPrivateTempFolder(std::string());
        fs::remove_all(m_folder);
        ElementsHost().selectorFiles.Uninstall();
        // The context is a member of the fixture, so it is detached before the fixture is
        // destroyed, and only after the items are deleted.
        SetThreadContext(nullptr);
    }
    // SetUp makes the folder but not index.htm itself; the test that loads the page writes it
    // first.
    std::string Page() const { return (m_folder / "page" / "index.htm").string(); }

    CGlobalData m_context;
    fs::path m_folder;
    CCollectionData m_topic;
};

TEST_F(HtmlImageTopic, LocalPictureBecomesOneItemAndEveryReferenceIsRewritten)
{
    // The name a.png also stands where it must not be touched: as the tail of banana.png, in an
    // alt text and in plain text.
    std::string html = "<html><body background='a.png'><img src=\"a.png\"><img src=\"banana.png\" alt=\"a.png\">"
                       "<p>a.png</p><img src=\"../secret.png\"><img src=\"" + (m_folder / "secret.png").string() +
                       "\"></body></html>";
    CollectHtmlImages(html, m_topic, Page(), false);
    // Two references name a.png, yet they share one item; neither path to secret.png adds another.
    ASSERT_EQ(m_topic.GetChildCount(), 1);
    EXPECT_EQ(m_topic.GetChildAt(0)->GetCaption(), "a.png");
    EXPECT_EQ(html, "<html><body background=\"KV_TMP\\a.png\"><img src=\"KV_TMP\\a.png\"><img src=\"banana.png\" "
                    "alt=\"a.png\"><p>a.png</p><img src=\"../secret.png\"><img src=\"" +
                        (m_folder / "secret.png").string() + "\"></body></html>");
}

TEST_F(HtmlImageTopic, WebPictureIsMadeAbsoluteOrKeptAsAnItem)
{
    CLoopbackHttpServer server;
    // Only b.gif is served, so the reference to missing.gif has to stay relative.
    server.SetPage("/site/img/b.gif", {200, "GIF"});
    const std::string page = server.Address() + "/site/page.htm";
    std::string html = "<html><body><img src=\"img/b.gif\"><img src=\"img/missing.gif\"></body></html>";
    CollectHtmlImages(html, m_topic, page, false);
    EXPECT_EQ(m_topic.GetChildCount(), 0);
    EXPECT_EQ(html, "<html><body><img src=\"" + server.Address() +
                        "/site/img/b.gif\"><img src=\"img/missing.gif\"></body></html>");

    std::string attached = "<html><body><img src=\"img/b.gif\"></body></html>";
    CollectHtmlImages(attached, m_topic, page, true);
    ASSERT_EQ(m_topic.GetChildCount(), 1);
    // The item's name is not known beforehand, so the expected HTML is built from its caption. A
    // caption under four characters would make substr throw.
    const std::string name = m_topic.GetChildAt(0)->GetCaption();
    EXPECT_EQ(name.substr(name.size() - 4), ".dat");
    EXPECT_EQ(attached, "<html><body><img src=\"KV_TMP\\" + name + "\"></body></html>");
}

} // namespace

// A page file read into an HTML field brings its local pictures along.
TEST_F(HtmlImageTopic, APageFileLoadsIntoAnHtmlFieldWithItsPictures)
{
    InstallHtmlConversion();
    std::ofstream(Page(), std::ios::binary) << "<html><body><img src=\"a.png\">Hi</body></html>";
    CHTMLField field;
    std::string error;
    ASSERT_TRUE(field.LoadFromFile(Page(), error)) << error;
    EXPECT_EQ(field.GetHtml(), "<html><body><img src=\"KV_TMP\\a.png\">Hi</body></html>");
    ASSERT_EQ(field.GetImageTopic().GetChildCount(), 1);
    EXPECT_EQ(field.GetImageTopic().GetChildAt(0)->GetCaption(), "a.png");

    // An empty file changes nothing; a missing one says so with the reason.
    const std::string empty = (m_folder / "empty.htm").string();
    std::ofstream(empty, std::ios::binary).flush();
    ASSERT_TRUE(field.LoadFromFile(empty, error));
    EXPECT_NE(field.GetHtml().find("Hi"), std::string::npos);
    const std::string missing = (m_folder / "missing.htm").string();
    EXPECT_FALSE(field.LoadFromFile(missing, error));
    // Searching backwards from position 0 can match only at the start, so this is a prefix test;
    // the size check after it requires a reason behind the line break.
    EXPECT_EQ(error.rfind("Can't open file: " + missing + "\n", 0), 0u) << error;
    EXPECT_GT(error.size(), ("Can't open file: " + missing + "\n").size());
    field.GetImageTopic().DeleteAllChildren();
    FormsHost().htmlPages.Uninstall();
    FoundationHost().htmlConverter.Uninstall();
    DocumentHost().htmlReader.Uninstall();
}
