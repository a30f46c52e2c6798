// News URLs: their forms and opening one over a tree of newsgroups
// and articles (accounts found or made, the questions and what becomes current).
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "deliveries_news/DeliveriesFixture.h"
#include "deliveries_news/NewsAccount.h"
#include "deliveries_news/NewsArticleData.h"
#include "deliveries_news/NewsOptions.h"
#include "deliveries_news/NewsUrl.h"
#include "deliveries_news/NewsgroupData.h"
#include "email/EMailData.h"
#include "topics/Undo.h"

namespace {

TEST(NewsUrlParseTest, EveryFormGivesItsParts)
{
    struct Case {
        const char* url;
        bool ok;
        CNewsUrl parts;
    } const cases[] = {
        {"news:alt.test", true, {"news", "", "alt.test", "", "", ""}},
        {"NNTP:comp.lang.c/123", true, {"NNTP", "", "comp.lang.c", "", "123", ""}},
        {"News:comp.lang.c/10-20", true, {"News", "", "comp.lang.c", "", "10", "20"}},
        {"news:abc.123@example.org", true, {"news", "", "", "abc.123@example.org", "", ""}},
        {"news://news.example.org", true, {"news", "news.example.org", "", "", "", ""}},
        {"nntp://news.example.org/alt.test", true, {"nntp", "news.example.org", "alt.test", "", "", ""}},
        {"nntp://h:119/alt.test/5-", true, {"nntp", "h:119", "alt.test", "", "5", ""}},
        {"news://h/a/b@c", true, {"news", "h", "", "a/b@c", "", ""}},
        {"news://h/", true, {"news", "h", "", "", "", ""}},
        {"news:", true, {"news", "", "", "", "", ""}},
        {"news:/x", true, {"news", "", "", "", "x", ""}},
        {"", false, {}},
        {"alt.test", false, {}},
        {"http://news.example.org/alt.test", false, {}},
        {"newsx:alt.test", false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        CNewsUrl parts;
        parts.group = "left over";
        EXPECT_EQ(ParseNewsUrl(c.url, parts), c.ok);
        EXPECT_EQ(parts.scheme, c.parts.scheme);
        EXPECT_EQ(parts.server, c.parts.server);
        EXPECT_EQ(parts.group, c.parts.group);
        EXPECT_EQ(parts.messageId, c.parts.messageId);
        EXPECT_EQ(parts.first, c.parts.first);
        EXPECT_EQ(parts.last, c.parts.last);
    }
}

// Records what opening asks of the windows and answers from its settings.
class CScriptedNewsUrlUi : public INewsUrlUi
{
public:
    void BringMainWindowToFront() override { ++fronts; }
    void GetAllNews() override { log.push_back("get all"); }
    bool AskOkCancel(const std::string& question) override
    {
        log.push_back("ask: " + question.substr(0, question.find('\n')));
        return answerOk;
    }
    void ShowInformation(const std::string& text) override { log.push_back("info: " + text); }
    bool EditNewAccount(CNewsAccount& account) override
    {
        log.push_back("edit: " + account.m_strNNTPServer);
        account.m_strAccountName = newAccountName;
        return editOk;
    }
    CNewsgroupData* SubscribeToNewsgroup(const std::string& account, const std::string& group) override
    {
        log.push_back("subscribe: " + account + "/" + group);
        return subscribe ? subscribe() : nullptr;
    }
    void MakeCurrent(CElementData* item) override { current = item; }

    bool answerOk = true;
    bool editOk = true;
    std::string newAccountName = "New";
    std::function<CNewsgroupData*()> subscribe;
    CElementData* current = nullptr;
    int fronts = 0;
    std::vector<std::string> log;
};

class NewsUrlOpenTest : public DeliveriesTest
{
protected:
    void SetUp() override
    {
        DeliveriesTest::SetUp();
        auto home = std::make_unique<CNewsAccount>();
        home->m_strAccountName = "Home";
        home->m_strNNTPServer = "news.home.example";
        options.AddAccount(std::move(home));
        homeGroup = AddNewsgroup("Home", "alt.test");
        otherGroup = AddNewsgroup("Other", "comp.misc");
        article = NewArticle("Home", "alt.test", 42, "<Id42@example.org>");
        ASSERT_GE(homeGroup->AppendChild(article), 0);
    }
    CNewsgroupData* AddNewsgroup(const std::string& account, const std::string& group)
    {
        auto* newsgroup = new CNewsgroupData(account, group, "About " + group);
        EXPECT_GE(root->AppendChild(newsgroup), 0);
        return newsgroup;
    }
    static CNewsArticleData* NewArticle(const std::string& account, const std::string& group, int32_t number,
                                        const std::string& id)
    {
        auto* made = new CNewsArticleData;
        CreateNewsArticleFields(made, 0);
        made->SetFlag(CEMailData::EF_RECEIVED, true);
        made->m_accountName = account;
        made->m_groupName = group;
        made->m_number = number;
        made->SetMessageId(id);
        return made;
    }
    void Open(const std::string& url) { OpenNewsUrl(url, ui, options, root); }

    CNewsOptions options;
    CScriptedNewsUrlUi ui;
    CNewsgroupData* homeGroup = nullptr;
    CNewsgroupData* otherGroup = nullptr;
    CNewsArticleData* article = nullptr;
};

TEST_F(NewsUrlOpenTest, KnownNewsgroupsAndArticlesBecomeCurrent)
{
    struct Case {
        const char* url;
        const char* current; // "group", "other", "article" or ""
        std::vector<std::string> log;
    } const cases[] = {
        {"news:alt.test", "group", {}},
        {"NEWS:COMP.MISC", "other", {}},
        {"news://NEWS.HOME.example/alt.test", "group", {}},
        {"news:Id42@EXAMPLE.org", "article", {}},
        {"nntp://news.home.example/Id42@example.org", "article", {}},
        {"news:comp.misc/ 42 ", "article", {}},  // the number in any newsgroup of any account
        {"news:alt.test/42-50", "article", {}},
        {"news:alt.test/7", "group", {"info: Sorry, news article downloading by URL not supported yet."}},
        {"news:nobody@example.org", "", {"info: Sorry, news article downloading by URL not supported yet."}},
        {"news:alt.test/-50", "group", {}},
        {"news:", "", {"get all"}},
        {"mailto:a@b", "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        ui = CScriptedNewsUrlUi{};
        Open(c.url);
        const std::string current = c.current;
        CElementData* expected = current == "group"   ? static_cast<CElementData*>(homeGroup)
                                 : current == "other" ? static_cast<CElementData*>(otherGroup)
                                 : current == "article" ? static_cast<CElementData*>(article)
                                                        : nullptr;
        EXPECT_EQ(ui.current, expected);
        EXPECT_EQ(ui.log, c.log);
        EXPECT_EQ(ui.fronts > 0, std::string(c.url) != "mailto:a@b");
    }
    EXPECT_EQ(options.GetAccountCount(), 1);
}

TEST_F(NewsUrlOpenTest, AnUnknownServerAsksForANewAccount)
{
    // Cancel at the question: no account, nothing more.
    ui.answerOk = false;
    Open("news://news.new.example/alt.test");
    EXPECT_EQ(ui.log, std::vector<std::string>{"ask: Account for this news server does not exist"});
    EXPECT_EQ(options.GetAccountCount(), 1);

    // Cancel in the account dialog.
    ui = CScriptedNewsUrlUi{};
    ui.editOk = false;
    Open("news://news.new.example/alt.test");
    EXPECT_EQ(ui.log, (std::vector<std::string>{"ask: Account for this news server does not exist",
                                                "edit: news.new.example"}));
    EXPECT_EQ(options.GetAccountCount(), 1);

    // OK: the account is added; its newsgroup is not in the tree, so subscribing is offered for it.
    ui = CScriptedNewsUrlUi{};
    Open("news://news.new.example/alt.test");
    EXPECT_EQ(ui.log, (std::vector<std::string>{"ask: Account for this news server does not exist",
                                                "edit: news.new.example",
                                                "ask: You are not subscribed to requested newsgroup.",
                                                "subscribe: New/alt.test"}));
    ASSERT_EQ(options.GetAccountCount(), 2);
    ASSERT_NE(options.FindAccountByServer("NEWS.new.example"), nullptr);
    EXPECT_EQ(options.FindAccountByServer("news.new.example")->m_strAccountName, "New");
    EXPECT_EQ(ui.current, nullptr);

    // A server alone: the account is found, and no group was given.
    ui = CScriptedNewsUrlUi{};
    Open("nntp://news.new.example");
    EXPECT_EQ(ui.log, std::vector<std::string>{"info: Requested newsgroup not found."});
}

TEST_F(NewsUrlOpenTest, AnUnsubscribedNewsgroupIsOfferedAndTheSubscribedOneShown)
{
    ui.answerOk = false;
    Open("news:alt.unknown/42");
    EXPECT_EQ(ui.log, std::vector<std::string>{"ask: You are not subscribed to requested newsgroup."});
    EXPECT_EQ(ui.current, nullptr) << "Cancel stops before the article search";

    // The dialog made the group; the article asked for is not there.
    ui = CScriptedNewsUrlUi{};
    CNewsgroupData* made = nullptr;
    ui.subscribe = [&] { return made = AddNewsgroup("Home", "alt.unknown"); };
    Open("news:alt.unknown/99");
    EXPECT_EQ(ui.log, (std::vector<std::string>{"ask: You are not subscribed to requested newsgroup.",
                                                "subscribe: /alt.unknown",
                                                "info: Sorry, news article downloading by URL not supported yet."}));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(ui.current, made);
    // Now subscribed: shown without a question.
    ui = CScriptedNewsUrlUi{};
    Open("news:ALT.unknown");
    EXPECT_EQ(ui.log, std::vector<std::string>{});
    EXPECT_EQ(ui.current, made);

    // A subscription that made nothing stops.
    ui = CScriptedNewsUrlUi{};
    Open("news:alt.nothing");
    EXPECT_EQ(ui.log, (std::vector<std::string>{"ask: You are not subscribed to requested newsgroup.",
                                                "subscribe: /alt.nothing"}));
    EXPECT_EQ(ui.current, nullptr);
}

} // namespace
