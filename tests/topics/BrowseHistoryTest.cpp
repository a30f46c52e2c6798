// Back and Forward over visited items, and captions opened as web addresses through the desktop.

#include "TopicFixture.h"

#include "elements/BrowseHistory.h"
#include "support/ScopedHost.h"
#include "support/TestMessageHost.h"

namespace {

class CBrowseHost : public CTestTopicHost, public IElementSelectorHost
{
public:
    void SetSelectorPosition(int position) override { positions.push_back(position); }
    std::vector<int> positions;
};

std::vector<std::string> g_opened;
bool g_openerWorks = true;

class CRecordingDesktop : public IElementDesktop
{
public:
    bool OpenAddress(const std::string& address) override
    {
        g_opened.push_back(address);
        return g_openerWorks;
    }
};

class BrowseHistoryTest : public TopicTest
{
protected:
    void SetUp() override
    {
        TopicTest::SetUp();
        InstallElementHosts(&browse);
        browse.root = root;
        ClearBrowseHistory();
        ElementsHost().desktop.Install(&desktop);
        g_opened.clear();
        g_openerWorks = true;
        messages.showMessage = [this](const std::string& text, unsigned) {
            asked.push_back(text);
            return answer;
        };
        for (const char* caption : {"c", "b", "a"}) {
            root->AppendChild(NewTopic(caption));
        }
    }
    void TearDown() override
    {
        ClearBrowseHistory();
        ElementsHost().desktop.Uninstall();
        browse.root = nullptr;
        TopicTest::TearDown();
    }
    CElementData* Item(const char* caption)
    {
        for (int i = 0; i < root->GetChildCount(); ++i)
            if (root->GetChildAt(i)->GetCaption() == caption) return root->GetChildAt(i);
        return nullptr;
    }
    void Visit(const char* caption, int position = -1)
    {
        CElementData* item = Item(caption);
        item->MakeCurrent(false, false, 0);
        RecordVisit(item, position);
    }
    std::string Current() { return CElementData::CurrentElement ? CElementData::CurrentElement->GetCaption() : ""; }

    CBrowseHost browse;
    CRecordingDesktop desktop;
    CTestMessageHost messages;
    std::vector<std::string> asked;
    int answer = Msg::IdYes;
};

} // namespace

TEST_F(BrowseHistoryTest, TheBackListKeepsFortyOneVisits)
{
    for (int i = 0; i < 45; ++i) {
        auto* topic = NewTopic("t" + std::to_string(i));
        root->AppendChild(topic);
        topic->MakeCurrent(false, false, 0);
    }
    EXPECT_EQ(GetBackCount(), kBrowseHistoryLimit);
    int steps = 0;
    while (GoBack() == 1) ++steps;
    EXPECT_EQ(steps, kBrowseHistoryLimit - 1);
    EXPECT_EQ(Current(), "t4");
}

TEST_F(BrowseHistoryTest, BackAndForwardReturnWithTheSelectorPositions)
{
    Visit("a", 3);
    Visit("b", 5);
    Visit("b", 9); // the same item again: one entry, the newer position
    Visit("c", 1);
    EXPECT_EQ(GetBackCount(), 3);

    ASSERT_EQ(GoBack(), 1);
    EXPECT_EQ(Current(), "b");
    ASSERT_EQ(GoBack(), 1);
    EXPECT_EQ(Current(), "a");
    EXPECT_EQ(GoBack(), 0);
    ASSERT_EQ(GoForward(), 1);
    EXPECT_EQ(Current(), "b");
    ASSERT_EQ(GoForward(), 1);
    EXPECT_EQ(Current(), "c");
    EXPECT_EQ(GoForward(), 0);
    EXPECT_EQ(browse.positions, (std::vector<int>{9, 3, 9, 1}));
    EXPECT_EQ(GetBrowseSuppressionCount(), 0);
}

TEST_F(BrowseHistoryTest, ADeletedItemLeavesBothListsAndSuppressedVisitsAreNotKept)
{
    Visit("a");
    Visit("b");
    Visit("c");
    root->RemoveChild(Item("b"), true);
    EXPECT_EQ(GetBackCount(), 2);
    ASSERT_EQ(GoBack(), 1);
    EXPECT_EQ(Current(), "a");

    BeginBrowseSuppression();
    Visit("c");
    EndBrowseSuppression();
    EXPECT_EQ(GetBackItem(0), Item("a"));
}

TEST_F(BrowseHistoryTest, CaptionsOpenAsWebAddressesAndAnythingElseIsAskedFirst)
{
    struct Case {
        const char* caption;
        int answer;
        const char* opened; // null: nothing opened
        bool asks;
    } cases[] = {
        {"example", Msg::IdYes, "http://www.example.com", false},
        {"example.org", Msg::IdYes, "http://example.org", false},
        {"  https://host.example/page  ", Msg::IdYes, "https://host.example/page", false},
        {"mailto:ann@example.org", Msg::IdYes, "mailto:ann@example.org", false},
        {"ftp://files.example/x", Msg::IdYes, "ftp://files.example/x", false},
        {"file:///tmp/My%20Notes.txt", Msg::IdYes, "/tmp/My Notes.txt", true},
        {"file:///tmp/run.sh", Msg::IdNo, nullptr, true},
        {"javascript://alert(1)", Msg::IdNo, nullptr, true},
    };
    CElementData* item = Item("a");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        g_opened.clear();
        asked.clear();
        answer = c.answer;
        item->SetCaption(c.caption);
        item->DetectWebAddress();
        EXPECT_EQ(g_opened, c.opened ? std::vector<std::string>{c.opened} : std::vector<std::string>{});
        EXPECT_EQ(asked.size(), c.asks ? 1u : 0u);
    }
}

TEST_F(BrowseHistoryTest, AnOpenerThatCannotStartIsReported)
{
    g_openerWorks = false;
    EXPECT_FALSE(Item("a")->StartBrowser("http://example.org", true));
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].rfind("Could not start browser.", 0), 0u);
}

namespace {

// Mail links of notes, grid cells and HTML fields: made here when this program is the desktop's
// mail program, else handed to the desktop; either way as one "mailto:" link.
TEST(OpenMailAddressTest, AnEMailIsMadeHereOnlyWhenThisIsTheMailProgram)
{
    struct CMailDesktop : IElementDesktop {
        bool OpenAddress(const std::string& address) override
        {
            opened.push_back(address);
            return true;
        }
        bool IsDefaultMailClient() override { return isDefault; }
        bool CreateEMailTo(const std::string& mailto) override
        {
            mailed.push_back(mailto);
            return made;
        }
        std::vector<std::string> opened, mailed;
        bool isDefault = false;
        bool made = true;
    } desktop;
    CScopedHost<IElementDesktop> installed{ElementsHost().desktop, &desktop};
    struct Case {
        const char* address;
        bool isDefault;
        bool made;
        const char* link; // null: nothing is done
        bool result;
    } cases[] = {
        {"ann@example.org", false, true, "mailto:ann@example.org", true},
        {" MAILTO:ann@example.org?subject=Hi ", false, true, "MAILTO:ann@example.org?subject=Hi", true},
        {"ann@example.org", true, true, "mailto:ann@example.org", true},
        {"mailto:ann@example.org?subject=Hi", true, true, "mailto:ann@example.org?subject=Hi", true},
        {"ann@example.org", true, false, "mailto:ann@example.org", false},
        {"mailto:", true, true, nullptr, false},
        {"", false, true, nullptr, false},
        {"ann@example.org\n--help", false, true, nullptr, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        desktop.opened.clear();
        desktop.mailed.clear();
        desktop.isDefault = c.isDefault;
        desktop.made = c.made;
        EXPECT_EQ(OpenMailAddress(c.address), c.result);
        const std::vector<std::string> none, link = c.link ? std::vector<std::string>{c.link} : none;
        EXPECT_EQ(desktop.mailed, c.isDefault ? link : none);
        EXPECT_EQ(desktop.opened, c.isDefault ? none : link);
    }
}

} // namespace
