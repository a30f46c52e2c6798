/*
 * Checks how request texts from outside the program are parsed and acted on: mail addresses, news
 * URLs and files to open. The parsing functions are tested alone with tables of texts. The
 * handlers run against a recording host and a message host that collects the texts shown and
 * returns a preset answer, so a test sees both what the user was asked and what reached the
 * program.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <string>
#include <vector>

#include "AppFixture.h"
#include "app/ExternalRequests.h"
#include "support/TestMessageHost.h"
#include "topics/CollData.h"

namespace {

class CRequestHost : public IExternalRequestHost
{
public:
    void BringMainWindowToFront() override { ++fronts; }
    bool IsEMailSetUp() override { return mail; }
    void CreateEMailMessage(const std::string& text) override { mails.push_back(text); }
    void HandleNewsUrl(const std::string& url) override { news.push_back(url); }
    // Notes path and type as one string and returns null, as if no item could be made. That is why
    // OpenExternalFileRequest still answers 0 below after the user has agreed.
    CElementData* CreateItemForExternalFile(const std::string& path, int type) override
    {
        made.push_back(path + " " + std::to_string(type));
        return nullptr;
    }

    bool mail = false;
    int fronts = 0;
    std::vector<std::string> mails, news, made;
};

class ExternalRequestsTest : public AppModelTest
{
protected:
    void SetUp() override
    {
        AppModelTest::SetUp();
        // The answer is read when a message is shown, so a test can change m_answer between two
        // requests.
        m_messages.showMessage = [this](const std::string& text, unsigned) {
            m_shown.push_back(text);
            return m_answer;
        };
    }
    CTestMessageHost m_messages;
    std::vector<std::string> m_shown;
    int m_answer = 1;
    CRequestHost m_host;
};

} // namespace

TEST(ExternalRequestsPathTest, FileRequestTextsGiveTheirDecodedPath)
{
    // The prefix is found in either case and with or without a slash, but not as the tail of a
    // longer word such as XFILE. Percent escapes are decoded once, so "100%25" becomes "100%", and
    // an escape cut short, as in "a%2", stays as it is.
    const std::pair<const char*, const char*> cases[] = {
        {"FILE:/home/u/notes.txt", "/home/u/notes.txt"},
        {"korvane /file:/home/u/My%20Notes.txt", "/home/u/My Notes.txt"},
        {"/FILE:/tmp/100%25.txt", "/tmp/100%.txt"},
        {"/FILE:/tmp/a%2", "/tmp/a%2"},
        {"open /tmp/x.txt", ""},
        {"XFILE:/tmp/x.txt", ""},
    };
    for (const auto& [text, path] : cases)
        EXPECT_EQ(FileRequestPath(text), path) << text;
}

TEST(ExternalRequestsPathTest, FileTypesByExtension)
{
    // The extension is compared without regard to case. An unknown, empty or absent one gives -2,
    // and a dot in a folder name does not count as the start of an extension.
    const std::pair<const char*, int> cases[] = {
        {"/a/b.txt", 0}, {"/a/b.RTF", 7}, {"/a/b.csv", 2}, {"/a/b.kvb", 4}, {"/a/b.jpeg", 9},
        {"/a/b.png", 10}, {"/a/b.xyz", -2}, {"/a.b/noext", -2}, {"/a/b.", -2},
    };
    for (const auto& [path, type] : cases)
        EXPECT_EQ(GetFileTypeFromExtension(path), type) << path;
}

TEST_F(ExternalRequestsTest, AMailAddressNeedsEMailSetUpAndAlwaysBringsTheWindowForward)
{
    EXPECT_EQ(HandleExternalRequest(0, "korvane /mailto:a@b.example", m_host), 0);
    ASSERT_EQ(m_shown.size(), 1u);
    EXPECT_EQ(m_shown[0], "E-mail is not available.\nPlease, setup e-mail first by choosing E-mail | Setup.");
    EXPECT_EQ(m_host.fronts, 1) << "the message shows over the program";

    // E-mail is still not set up here, but a text without an address is answered 1 and shows no
    // message.
    EXPECT_EQ(HandleExternalRequest(0, "no address here", m_host), 1);
    EXPECT_EQ(m_host.fronts, 2);
    m_host.mail = true;
    EXPECT_EQ(HandleExternalRequest(0, "/mailto:a@b.example", m_host), 1);
    // The host receives the whole request text with its switch, unlike a news URL, which is cut
    // out first.
    EXPECT_EQ(m_host.mails, std::vector<std::string>{"/mailto:a@b.example"});
    EXPECT_EQ(HandleExternalRequest(77, "", m_host), 1);  // unknown codes are answered 1
}

TEST_F(ExternalRequestsTest, TheFirstNewsSwitchReachesTheNewsPart)
{
    // The plain word is skipped, the URL is passed on without its slash, and the second news
    // switch is ignored.
    EXPECT_EQ(HandleExternalRequest(2, "  word /nntp:server/group -NEWS:x.y /other", m_host), 1);
    EXPECT_EQ(m_host.news, (std::vector<std::string>{"nntp:server/group"}));
    EXPECT_EQ(HandleExternalRequest(2, "no url here", m_host), 1);
    EXPECT_EQ(m_host.news.size(), 1u);
}

TEST(NewsUrlInRequestTest, TheScanTakesTheFirstUrlBehindASwitch)
{
    // A URL ends at the next blank and keeps its case. A dash inside a plain word can start a
    // switch, as in "word-News:x.y", but a slash inside another switch cannot, so "/other/news:x"
    // gives nothing. A scheme needs both a switch character before it and a colon after it.
    const std::pair<const char*, const char*> cases[] = {
        {"/news:alt.test", "news:alt.test"},
        {"  korvane /O:/x/O.kvb -NNTP://h/g rest", "NNTP://h/g"},
        {"word-News:x.y more /nntp:z", "News:x.y"},
        {"/nntp:server/group -NEWS:x.y", "nntp:server/group"},
        {"a-b -news:second", "news:second"},
        {"/other/news:x", ""},
        {"news:bare", ""},
        {"-", ""},
        {"/nntp", ""},
        {"", ""},
        {"   ", ""},
        {"x /news:at-end", "news:at-end"},
    };
    for (const auto& [text, url] : cases)
        EXPECT_EQ(NewsUrlInRequest(text), url) << text;
}


TEST_F(ExternalRequestsTest, AFileRequestIsRefusedWithoutATopicOrForAFileTheUserCannotOpen)
{
    // No insertion target: refused before the path is looked at.
    EXPECT_EQ(OpenExternalFileRequest("FILE:/etc/hostname.txt", m_host), 0);

    CCollectionData topic;
    topic.SetExpanded(true);
    CElementData::CurrentElement = &topic;  // the expanded topic receives new items
    const std::string text = m_scratch.Path() + "note.txt";
    std::ofstream(text) << "hello";
    const std::string folder = m_scratch.Path() + "folder.txt";
    mkdir(folder.c_str(), 0700);
    const std::string data = m_scratch.Path() + "x.kvb";
    std::ofstream(data) << "x";
    // A missing file, a folder named like a text file and a data file are each refused before the
    // user is asked or the host is called.
    for (const std::string& path : {m_scratch.Path() + "missing.txt", folder, data})
        EXPECT_EQ(OpenExternalFileRequest("FILE:" + path, m_host), 0) << path;
    EXPECT_TRUE(m_host.made.empty());

    EXPECT_TRUE(m_shown.empty());

    // A readable text file is shown only when the user agrees; it then reaches the item maker
    // (without an item kind for it nothing is made).
    m_answer = Msg::IdNo;
    EXPECT_EQ(OpenExternalFileRequest("/FILE:" + text, m_host), 0);
    ASSERT_EQ(m_shown.size(), 1u);
    EXPECT_NE(m_shown[0].find(text), std::string::npos);
    EXPECT_TRUE(m_host.made.empty());
    m_answer = Msg::IdYes;
    EXPECT_EQ(OpenExternalFileRequest("/FILE:" + text, m_host), 0);
    // The 0 is the type GetFileTypeFromExtension gives for .txt.
    EXPECT_EQ(m_host.made, std::vector<std::string>{text + " 0"});
    // The global must not go on pointing at the topic, which is a local of this test.
    CElementData::CurrentElement = nullptr;
}
