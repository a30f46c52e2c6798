/*
 * Checks how news articles are composed and posted, from the text of a reply up to the message
 * that lands in the spool of a news server. The first group of tests works on the element tree
 * alone: it builds replies and new articles below a root element and reads their fields back. The
 * second group posts through the news thread to an inn2 started once for the suite, and runs the
 * user-interface loop until that thread has ended. Accounts, the current element, the post-to
 * chooser and the OutBox pointers are global state, so the fixtures set them before a test and put
 * them back after it.
 */
#include "deliveries_news/NewsPosting.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "DeliveriesFixture.h"
#include "deliveries_news/NewsAccount.h"
#include "deliveries_news/NewsArticleData.h"
#include "deliveries_news/NewsCommands.h"
#include "deliveries_news/NewsOptions.h"
#include "deliveries_news/NewsQueue.h"
#include "deliveries_news/NewsThread.h"
#include "deliveries_news/NewsgroupData.h"
#include "document/DocData.h"
#include "mail_protocols/InternetMessage.h"
#include "mail_protocols/MailCharsets.h"
#include "mail_protocols/MailConnection.h"
#include "platform/CodePage.h"
#include "platform/UiBridge.h"
#include "support/InnServer.h"
#include "support/ScratchDataFolder.h"
#include "support/TestMessageHost.h"
#include "support/RequiredTool.h"
#include "topics/CollData.h"
#include "views/ItemCreation.h"

namespace {

// The literal is split after \x01 because a hex escape takes every hex digit that follows: written
// in one piece, the F would become part of the escape.
const std::string kDefault = "\x01" "F---:-\x02";
const std::string kBold = "\x01" "F---B:-\x02";

// Walks the children from the last to the first, so of two children with one caption the later one
// is found. Null means that no child bears the caption, or that the one found is not a document.
CDocData* Field(CCollectionData& item, const char* caption)
{
    for (int i = item.GetChildCount() - 1; i >= 0; --i)
        if (CElementData* child = item.GetChildAt(i); child && child->GetCaption() == caption)
            return child->AsDocument();
    return nullptr;
}

// A failed ASSERT returns from this helper only. The calling test is marked as failed but runs on
// with the field unset.
void SetField(CCollectionData& item, const char* caption, const std::string& text)
{
    CDocData* field = Field(item, caption);
    ASSERT_NE(field, nullptr) << caption;
    field->SetText(text, false);
}

std::string FieldText(CCollectionData& item, const char* caption)
{
    CDocData* field = Field(item, caption);
    return field ? field->GetText(TF_WHOLE | TF_RAW | TF_NO_END, -1) : std::string("<none>");
}

// The post-to chooser answered by the test while it lives.
class CPostToAnswer final : public INewsPostTo
{
public:
    using Answer = std::function<bool(std::string&, std::string&)>;
    // Takes the place of the installed chooser and remembers it. Objects of this class may be
    // nested as long as they die in reverse order, which local variables do.
    explicit CPostToAnswer(Answer answer) : m_answer(std::move(answer))
    {
        m_previous = DeliveriesNewsHost().postTo.Install(this);
    }
    ~CPostToAnswer() override { DeliveriesNewsHost().postTo.Install(m_previous); }
    bool ChooseNewsgroupsToPostTo(std::string& account, std::string& newsgroups) override
    {
        return m_answer(account, newsgroups);
    }

private:
    // Gets the account and the newsgroups by reference, so it can check what was proposed and
    // overwrite it with a choice. Returning false stands for Cancel.
    Answer m_answer;
    INewsPostTo* m_previous = nullptr;
};

// Adds to the base fixture a clean set of news options, a record of the message boxes shown, and
// helpers that make accounts, newsgroups and received articles.
class NewsPostingTest : public DeliveriesTest
{
protected:
    void SetUp() override
    {
        DeliveriesTest::SetUp();
        TheNewsOptions().Reset();
        // Message boxes are answered with OK at once and their text is kept, so a test can go on
        // without a user and still check what was said.
        m_messages.showMessage = [this](const std::string& text, unsigned) {
            shown.push_back(text);
            return Msg::IdOk;
        };
    }
    void TearDown() override
    {
        // The tests point this global at elements of their own tree. Cleared here, it can't lead
        // the next test to an element that belonged to this one.
        CElementData::CurrentElement = nullptr;
        TheNewsOptions().Reset();
        DeliveriesTest::TearDown();
    }
    // The options take over the account, so the pointer returned is fetched back from them by
    // index. It lets a test change the account after it was added.
    CNewsAccount* AddAccount(const std::string& name, uint16_t port = 119)
    {
        auto account = std::make_unique<CNewsAccount>();
        account->m_strAccountName = name;
        account->m_strNNTPServer = "127.0.0.1";
        account->m_nPort = port;
        account->m_nTimeout = 10000;
        // The name holds a byte outside ASCII on purpose: it forces the From header through the
        // encoding that the message tests look for.
        account->m_strUserName = "J\xFCrgen Tester";
        account->m_strEMailAddress = "jt@kvtest.example";
        return TheNewsOptions().GetAccount(TheNewsOptions().AddAccount(std::move(account)));
    }
    // The item is handed to its parent by AppendChild, and a negative index from it counts as a
    // failure. The pointer returned is for use while the item stays in the tree.
    CNewsgroupData* AddNewsgroup(CCollectionData* into, const std::string& account, const std::string& group)
    {
        auto* item = new CNewsgroupData(account, group, "");
        EXPECT_GE(into->AppendChild(item), 0);
        return item;
    }
    // A received article of the account with its author, subject and body.
    CNewsArticleData* ReceivedArticle(CCollectionData* into, const std::string& body)
    {
        auto* article = new CNewsArticleData;
        // The fields must exist before the SetField calls below, which look them up by caption and
        // fail when one is missing.
        CreateNewsArticleFields(article, 1);
        article->SetAccount("Kv");
        article->SetNewsgroups("kv.test.one");
        article->SetFlag(CEMailData::EF_RECEIVED, true);
        SetField(*article, "From", "Jane Doe <jane@kvtest.example>");
        SetField(*article, "Subject", "Question");
        SetField(*article, "Time", "1/2/2003");
        SetField(*article, "Message", body);
        EXPECT_GE(into->AppendChild(article), 0);
        return article;
    }

    CTestMessageHost m_messages;
    std::vector<std::string> shown;
};

// An existing prefix counts in any mix of cases and without a space after the colon, and is then
// left as it was written. The colon is needed: "Re Question" becomes "Re: Re Question". An empty
// subject gives the bare prefix "Re: ".
TEST_F(NewsPostingTest, ReplySubjectsGetOneRePrefix)
{
    const struct {
        const char* subject;
        const char* reply;
    } cases[] = {
        {"Question", "Re: Question"}, {"Re: Question", "Re: Question"}, {"RE:Question", "RE:Question"},
        {"rE: x", "rE: x"},           {"Re Question", "Re: Re Question"}, {"Fwd: news", "Re: Fwd: news"},
        {"", "Re: "},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MakeNewsReplySubject(c.subject), c.reply) << c.subject;
}

// Each case sets the two reply options and the two greeting texts, then compares the raw body, the
// returned flags and, where given, the caret.
TEST_F(NewsPostingTest, ReplyBodiesQuoteOrHeadTheAnsweredTextAndGreet)
{
    AddAccount("Kv");
    // What stands above the original text when its lines are not marked: a rule of 39 underscores,
    // then author, subject and time with bold labels. It begins with two empty paragraphs, which
    // leave room for the answer.
    const std::string header = kDefault + "\r\r" + std::string(39, '_') + "\r" + kBold + "From:" + kDefault +
                               "\tJane Doe <jane@kvtest.example>\r" + kBold + "Subject:" + kDefault + "\tQuestion\r" +
                               kBold + "Time:" + kDefault + "\t1/2/2003";
    // The expected flag is NNA_APPEND_BODY when lines are not marked and both greeting texts are
    // blank, as in the case of spaces and a tab. Marked lines or a greeting with visible text give
    // NNA_INSERT_BODY. A caret of -1 means that the case doesn't check it. Otherwise it stands one
    // past the return that follows the greeting: "Jane" has 4 characters, so the caret is at 5,
    // between the two returns.
    const struct {
        int mark, include;
        const char* before;
        const char* after;
        const char* original;
        std::string body;
        uint32_t flags;
        int caret;
    } cases[] = {
        {1, 1, "", "", "one\rtwo", "\r\r> one\r> two", NNA_INSERT_BODY, -1},
        {1, 1, "", "", "", "\r\r", NNA_INSERT_BODY, -1},
        {0, 1, "", "", "one\rtwo", header + "\r\rone\rtwo", NNA_APPEND_BODY, -1},
        {1, 0, "", "", "one", "", NNA_INSERT_BODY, -1},
        {0, 0, "", "", "one", "", NNA_APPEND_BODY, -1},
        {0, 0, "   ", " \t", "one", "", NNA_APPEND_BODY, -1},
        {1, 1, "Hi @FIRST @last,\r\n", "", "a", "Hi Jane Doe,\r\r\r> a", NNA_INSERT_BODY, 14},
        {0, 0, "@title@first", "Bye @Last", "a", "Jane\r\rBye Doe", NNA_INSERT_BODY, 5},
        {0, 0, "", "-- @first", "a", "\r\r-- Jane", NNA_INSERT_BODY, -1},
    };
    for (const auto& c : cases) {
        // The same options object serves every case, so all four settings are written each time
        // and nothing carries over from the case before.
        CNewsOptions& options = TheNewsOptions();
        options.m_nMarkLinesInReply = c.mark;
        options.m_nIncludeOriginalText = c.include;
        options.m_strTextBeforeReply = c.before;
        options.m_strTextAfterReply = c.after;
        CNewsArticleData* answered = ReceivedArticle(root, c.original);
        CDocData reply;
        const uint32_t flags = BuildNewsReplyBody(*answered, reply);
        // Names the case in a failure message by its two options and three texts, since the loop
        // gives no other hint which row failed.
        const std::string label = std::to_string(c.mark) + std::to_string(c.include) + "[" + c.before + "|" +
                                  c.after + "|" + c.original + "]";
        EXPECT_EQ(reply.GetText(TF_WHOLE | TF_RAW | TF_NO_END, -1), c.body) << label;
        EXPECT_EQ(flags, c.flags) << label;
        if (c.caret >= 0)
            EXPECT_EQ(reply.GetCaret(), c.caret) << label;
        // Takes the answered article out of the tree again, so that the articles of earlier cases
        // don't pile up below the root.
        root->RemoveChild(answered, true);
    }
}

// The reply must become the next sibling of the answered article, not the last child of the group
// or a child of the article.
TEST_F(NewsPostingTest, AReplyGoesAfterTheAnsweredArticleWithItsGroupsAndMarksItRead)
{
    AddAccount("Kv");
    CNewsgroupData* group = AddNewsgroup(root, "Kv", "kv.test.one");
    CNewsArticleData* answered = ReceivedArticle(group, "one");
    // The article names two groups while it lies in the newsgroup item of one. The reply must take
    // over the article's list, not the name of the item around it.
    SetField(*answered, "Newsgroups", "kv.test.one,kv.test.two");
    CElementData::CurrentElement = answered;
    CNewsArticleData* reply = nullptr;
    ASSERT_TRUE(ReplyToNewsArticle(*answered, &reply));
    ASSERT_NE(reply, nullptr);
    EXPECT_EQ(reply->GetParent(), group);
    EXPECT_EQ(group->IndexOfChild(reply), group->IndexOfChild(answered) + 1);
    EXPECT_EQ(reply->m_accountName, "Kv");
    EXPECT_EQ(reply->GetNewsgroups(), "kv.test.one,kv.test.two");
    EXPECT_EQ(FieldText(*reply, "Subject"), "Re: Question");
    // The options were reset in SetUp, so the quoting seen here is what the default settings give.
    EXPECT_NE(FieldText(*reply, "Message").find("> one"), std::string::npos) << FieldText(*reply, "Message");
    EXPECT_TRUE(answered->IsRead());
    EXPECT_FALSE(reply->IsReceived());
}

// First tries inside a plain topic, which must be refused with one message and no child added,
// then inside a newsgroup, from which the article takes its account and group.
TEST_F(NewsPostingTest, ANewArticleIsMadeOnlyInsideANewsgroup)
{
    AddAccount("Kv");
    CCollectionData* plain = NewTopicElement();
    plain->SetCaption("Plain");
    ASSERT_GE(root->AppendChild(plain), 0);
    CElementData::CurrentElement = plain;
    int asked = 0;
    // This message comes through the box with buttons and not through showMessage, so it needs a
    // handler of its own. The counter shows that it appears once.
    m_messages.askWithButtons = [&](const std::string& text, const std::vector<CMessageButton>&) {
        ++asked;
        EXPECT_EQ(text, "You can create a news article only inside a Newsgroup item");
        return Msg::IdOk;
    };
    EXPECT_FALSE(NewNewsArticleHere());
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(plain->GetChildCount(), 0);

    // A new article answers nobody, so @first has no name to stand for and turns into nothing:
    // "Hello @first," becomes "Hello ,".
    TheNewsOptions().m_strTextBeforeReply = "Hello @first,";
    CNewsgroupData* group = AddNewsgroup(root, "Kv", "kv.test.two");
    group->SetExpanded(true);
    CElementData::CurrentElement = group;
    CNewsArticleData* made = nullptr;
    ASSERT_TRUE(NewNewsArticleHere(&made));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetParent(), group);
    EXPECT_EQ(made->m_accountName, "Kv");
    EXPECT_EQ(made->GetNewsgroups(), "kv.test.two");
    EXPECT_EQ(FieldText(*made, "Message"), "Hello ,");
    EXPECT_TRUE(made->CanPost());
}

// Goes through the ways to find an account one after the other: none exists, one exists without
// being the default, and at last a default one. Only the last can lead to an article.
TEST_F(NewsPostingTest, NoAccountOrACancelledChooserLeavesNoArticle)
{
    // The newsgroup names an account that is never added, so the account can't be taken from the
    // item.
    CNewsgroupData* group = AddNewsgroup(root, "Gone", "kv.test.one");
    group->SetExpanded(true);
    CElementData::CurrentElement = group;
    EXPECT_FALSE(CreateNewsArticle("", "", "", nullptr, 0)); // no account at all
    CNewsAccount* account = AddAccount("Kv");
    EXPECT_FALSE(CreateNewsArticle("", "", "", nullptr, 0)); // an account, but no default one
    account->m_nDefault = 1;
    // The unknown account of the newsgroup gives way to the default one; the chooser is asked
    // (always, with flag 8) and its Cancel leaves nothing.
    int chooserRuns = 0;
    // The checks inside prove what the chooser is offered before the user touches it: the default
    // account and the group of the current newsgroup item.
    CPostToAnswer answer([&](std::string& chosenAccount, std::string& groups) {
        ++chooserRuns;
        EXPECT_EQ(chosenAccount, "Kv");
        EXPECT_EQ(groups, "kv.test.one");
        return false;
    });
    EXPECT_FALSE(CreateNewsArticle("", "", "", nullptr, NNA_ASK_NEWSGROUPS));
    EXPECT_EQ(chooserRuns, 1);
    EXPECT_EQ(group->GetChildCount(), 0);
    EXPECT_EQ(group->GetChildCount(), 0);
    CNewsArticleData* made = nullptr;
    // Without the ask flag the article is made although the installed chooser would answer with
    // Cancel, so it has no say in this call.
    ASSERT_TRUE(CreateNewsArticle("", "", "Subject line", nullptr, 0, &made));
    EXPECT_EQ(made->m_accountName, "Kv");
    EXPECT_EQ(made->GetParent(), group);
    EXPECT_EQ(FieldText(*made, "Subject"), "Subject line");

    // The chooser's choice is the article's.
    CPostToAnswer choice([](std::string& chosenAccount, std::string& groups) {
        chosenAccount = "Kv";
        groups = "kv.test.two,kv.test.three";
        return true;
    });
    ASSERT_TRUE(CreateNewsArticle("", "", "", nullptr, NNA_ASK_NEWSGROUPS, &made));
    EXPECT_EQ(made->GetNewsgroups(), "kv.test.two,kv.test.three");
}

// Builds the message without sending it, first with a full account, then with a reply address
// only, and last with the two lacks that must stop a post: no newsgroup and an unknown account.
TEST_F(NewsPostingTest, TheMessageCarriesTheNewsHeadersAndRefusesWhatCannotBePosted)
{
    AddAccount("Kv");
    CNewsArticleData* article = NewNewsArticle("Kv", "kv.test.one", 2);
    ASSERT_GE(root->AppendChild(article), 0);
    // The literal is split before the e, which would otherwise be read as a third hex digit of the
    // last escape.
    article->SetSubject("Gr\xFC\xDF" "e");
    SetField(*article, "Message", "Body line");
    std::unique_ptr<CInternetMessage> message = BuildNewsPostMessage(*article);
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->GetHeader("Newsgroups"), "kv.test.one");
    EXPECT_EQ(message->GetHeader("X-Newsreader"), "Korvane 2007 (9.00.42)");
    EXPECT_EQ(message->GetHeader("MIME-Version"), "1.0");
    EXPECT_EQ(message->GetHeader("Reply-To"), "");
    std::string from = message->GetHeader("From");
    // An encoded word may not stand inside a quoted string, where readers would show it undecoded.
    // So the header has to start with "=?" itself and not with a quotation mark.
    EXPECT_EQ(from.find("=?"), 0u) << from; // not in quotes
    DecodeEncodedWords(from, GetSystemCodePage());
    EXPECT_EQ(from, "J\xFCrgen Tester <jt@kvtest.example>");
    std::string subject = message->GetHeader("Subject");
    EXPECT_EQ(subject.find("=?"), 0u) << subject;
    DecodeEncodedWords(subject, GetSystemCodePage());
    EXPECT_EQ(subject, "Gr\xFC\xDF" "e");

    // Without a mail address there must be no From header with a bare name in it. The reply
    // address goes into Reply-To and doesn't take the place of From.
    TheNewsOptions().GetAccount(0)->m_strEMailAddress.clear();
    TheNewsOptions().GetAccount(0)->m_strReplyAddress = "answers@kvtest.example";
    message = BuildNewsPostMessage(*article);
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->GetHeader("From"), "");
    EXPECT_EQ(message->GetHeader("Reply-To"), "answers@kvtest.example");

    // An empty list of newsgroups makes the builder return null, and the posting call then returns
    // false. The next lines put the groups back, so that the unknown account is the one reason
    // left for the second refusal.
    SetField(*article, "Newsgroups", "");
    EXPECT_EQ(BuildNewsPostMessage(*article), nullptr);
    EXPECT_FALSE(PostNewsArticle(*article, false));
    SetField(*article, "Newsgroups", "kv.test.one");
    article->m_accountName = "Unknown";
    EXPECT_EQ(BuildNewsPostMessage(*article), nullptr);
    EXPECT_FALSE(PostNewsArticle(*article, false));
    // Refused articles must leave no trace: nothing waits in the queue and the article is still
    // where it was.
    EXPECT_FALSE(HasQueuedNewsPosts());
    EXPECT_EQ(article->GetParent(), root);
}

// ---- Posting to a real inn2 ----------------------------------------------------------------------

const std::vector<CInnServer::Group> kInnGroups = {
    {"kv.test.one", 2, "The first group", true},
    {"kv.test.two", 1, "The second group", true},
};

// One server serves the whole suite. The pointer stays null when inn2 is not there, and the port
// stays 0 when the server didn't start, and SetUp tests both.
CInnServer* g_inn = nullptr;
uint16_t g_innPort = 0;

// Runs each test against the shared server with a scratch folder, an account on its port and the
// filing of posted articles switched on.
class NewsPostingInn : public NewsPostingTest
{
protected:
    // Runs once before the first test of the suite. It reports nothing itself: what went wrong
    // shows in the null pointer or the zero port, which SetUp turns into a result for each test.
    static void SetUpTestSuite()
    {
        if (!CInnServer::Available())
            return;
        g_inn = new CInnServer;
        if (g_inn->Start(kInnGroups))
            g_innPort = g_inn->Listen(CInnServer::Open);
    }
    static void TearDownTestSuite()
    {
        delete g_inn;
        g_inn = nullptr;
    }
    void SetUp() override
    {
        NewsPostingTest::SetUp();
        KV_REQUIRE_TOOL(CInnServer::Available(), "inn2");
        ASSERT_TRUE(g_inn && g_innPort) << (g_inn ? g_inn->Error() : "");
        ASSERT_TRUE(m_folder.Create("kvnewspost"));
        // This flag outlives a test, and TearDown calls AbortNews, so a new test has to start with
        // it cleared.
        NewsAbortRequested = false;
        // The spool keeps the posts of earlier tests, because the server is shared. Later counts
        // are taken relative to this number.
        m_spooledBefore = g_inn->SpooledPosts().size();
        // Both pointers may still refer to topics of an earlier test's tree. With null, the code
        // under test has to find or make them in the present one.
        CCollectionData::g_pOutBox = nullptr;
        CCollectionData::g_pSentItems = nullptr;
        m_hiddenBefore = CElementData::AttachedElementsTopic;
        m_previousEvents = InstallNewsPostFiling();
        AddAccount("Kv", g_innPort);
    }
    void TearDown() override
    {
        // The thread is stopped and the loop drained before the filing handler is replaced, since
        // the thread may hand over results until it has ended. Only then do the folder and the
        // tree go.
        AbortNews();
        EXPECT_TRUE(EndThread(5000));
        CElementData::AttachedElementsTopic = m_hiddenBefore;
        CCollectionData::g_pOutBox = nullptr;
        CCollectionData::g_pSentItems = nullptr;
        DeliveriesNewsHost().newsThread.Install(m_previousEvents);
        m_folder.Remove();
        NewsPostingTest::TearDown();
    }
    // The loop has to turn while waiting, because the thread's results are handled on this side.
    // RunPending takes what arrived between the last turn and the end of the thread. When the time
    // runs out, the result is false and WaitForNewsThread isn't called.
    bool EndThread(int timeoutMs)
    {
        const bool ended = m_loop.RunUntil([] { return !IsNewsThreadRunning(); }, timeoutMs);
        m_loop.RunPending();
        return ended && WaitForNewsThread(1000);
    }
    size_t NewPostCount() const { return g_inn->SpooledPosts().size() - m_spooledBefore; }
    // The body has a line with a single dot, which is also the end mark of an article on the wire.
    // It must be escaped when sent and come back whole.
    CNewsArticleData* WrittenArticle(CCollectionData* into, const std::string& subject)
    {
        CNewsArticleData* article = NewNewsArticle("Kv", "kv.test.one", 2);
        EXPECT_GE(into->AppendChild(article), 0);
        article->SetSubject(subject);
        SetField(*article, "Message", "Posted body\r.\rlast line");
        return article;
    }
    // Finds the first direct child that is a collection with this caption, or null. Articles with
    // the same caption are passed over.
    static CCollectionData* ChildTopic(CCollectionData* parent, const char* caption)
    {
        for (int i = 0; i < parent->GetChildCount(); ++i)
            if (CElementData* child = parent->GetChildAt(i); child && child->AsCollection() && child->GetCaption() == caption)
                return child->AsCollection();
        return nullptr;
    }

    CTestUiLoop m_loop;
    CScratchDataFolder m_folder;
    size_t m_spooledBefore = 0;
    CElementData* m_hiddenBefore = nullptr;
    INewsThreadEvents* m_previousEvents = nullptr;
};

// The first empty line parts headers from body, and lines in the spool end in a bare LF. A text
// without such a line gives an empty body.
std::string SpooledBody(const std::string& spooled)
{
    const size_t blank = spooled.find("\n\n");
    return blank == std::string::npos ? std::string() : spooled.substr(blank + 2);
}

std::string SpooledHeader(const std::string& spooled, const std::string& name)
{
    const std::string head = spooled.substr(0, spooled.find("\n\n"));
    for (size_t at = 0; at < head.size();) {
        // The last line has no LF after it, so the search gives npos and the size is used instead.
        // For "From: a\nSubject: b" the ends are 7 and 18, and the next start of 19 lies past the
        // end and stops the loop.
        const size_t end = std::min(head.find('\n', at), head.size());
        const std::string line = head.substr(at, end - at);
        if (line.rfind(name + ": ", 0) == 0)
            return line.substr(name.size() + 2);
        at = end + 1;
    }
    return "<none>";
}

TEST_F(NewsPostingInn, APostedArticleReachesTheSpoolWholeAndIsFiled)
{
    CNewsgroupData* group = AddNewsgroup(root, "Kv", "kv.test.one");
    // A subject holding the end marker of the article text must not end it early.
    CNewsArticleData* article = WrittenArticle(group, "Gr\xFC\xDF" "e\r\n.\r\nQUIT");
    ASSERT_TRUE(article->CanPost());
    ASSERT_TRUE(PostNewsArticle(*article, false));
    ASSERT_TRUE(EndThread(20000));
    // The text after << is evaluated only when the check fails, so front() is never called on the
    // empty list.
    EXPECT_TRUE(shown.empty()) << shown.front();

    const std::vector<std::string> spooled = g_inn->SpooledPosts();
    // Checked with ASSERT because the next line takes the last post, which would be an older one
    // if nothing had arrived.
    ASSERT_EQ(spooled.size(), m_spooledBefore + 1);
    const std::string& post = spooled.back();
    EXPECT_EQ(SpooledHeader(post, "Newsgroups"), "kv.test.one");
    EXPECT_EQ(SpooledHeader(post, "X-Newsreader"), "Korvane 2007 (9.00.42)");
    std::string from = SpooledHeader(post, "From");
    DecodeEncodedWords(from, GetSystemCodePage());
    EXPECT_EQ(from, "J\xFCrgen Tester <jt@kvtest.example>");
    std::string subject = SpooledHeader(post, "Subject");
    EXPECT_EQ(subject.find("=?"), 0u) << subject;
    DecodeEncodedWords(subject, GetSystemCodePage());
    // Each CRLF in the subject has become one space. Had the breaks gone out as they were, the
    // rest of the subject would have stood as lines of its own in the article.
    EXPECT_EQ(subject, "Gr\xFC\xDF" "e . QUIT");
    const std::string body = SpooledBody(post);
    EXPECT_NE(body.find("Posted body\n"), std::string::npos) << body;
    EXPECT_NE(body.find("\n.\n"), std::string::npos) << body; // the lone dot, unstuffed by the server
    EXPECT_NE(body.find("last line"), std::string::npos) << body;

    // Filed into the newsgroup's Posted Items, marked read and posted.
    CCollectionData* posted = ChildTopic(group, "Posted Items");
    ASSERT_NE(posted, nullptr);
    EXPECT_EQ(article->GetParent(), posted);
    EXPECT_TRUE(article->IsSent());
    EXPECT_TRUE(article->IsRead());
    EXPECT_NE(Field(*article, "Posted"), nullptr);
    EXPECT_FALSE(article->HasRequest());
}

// Posts from each kind of place, with and without the wish to stay, and checks the parent twice:
// while the post waits and after it was filed. The wish to stay counts in a newsgroup or a topic,
// but a pinned article goes through the OutBox to Sent Items either way.
TEST_F(NewsPostingInn, PlacementsBeforeAndAfterPosting)
{
    enum Where { InGroup, InTopic, Pinned, InAttachment };
    const struct {
        const char* name;
        Where where;
        bool stay;
        const char* queuedIn; // the parent while the post waits
        const char* filedIn;  // the parent once posted
        bool originalStays;   // the article itself stays unposted where it was
    } cases[] = {
        {"newsgroup", InGroup, false, "kv.test.one", "Posted Items", false},
        {"newsgroup, stay", InGroup, true, "kv.test.one", "kv.test.one", false},
        {"topic", InTopic, false, "Plain", "Sent Items", false},
        {"topic, stay", InTopic, true, "Plain", "Plain", false},
        {"pinned", Pinned, false, "OutBox", "Sent Items", false},
        {"pinned, stay", Pinned, true, "OutBox", "Sent Items", false},
        {"attachment", InAttachment, false, "OutBox", "Sent Items", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CNewsgroupData* group = AddNewsgroup(root, "Kv", "kv.test.one");
        CCollectionData* topic = NewTopicElement();
        // The caption differs for the attachment case because the topic plays the hidden one
        // there, and the other cases compare the parent's caption with "Plain".
        topic->SetCaption(c.where == InAttachment ? "Hidden" : "Plain");
        ASSERT_GE(root->AppendChild(topic), 0);
        if (c.where == InAttachment)
            CElementData::AttachedElementsTopic = topic;
        CNewsArticleData* article = WrittenArticle(c.where == InGroup || c.where == Pinned ? group : topic, c.name);
        if (c.where == Pinned)
            article->SetLayoutFlagsRaw(article->GetLayoutFlags() | LayoutFlag::PinnedUp);
        // Remembered before posting, since PostNewsArticle may move the article to another parent.
        CCollectionData* home = article->GetParent();

        const size_t before = NewPostCount();
        CNewsArticleData* placed = nullptr;
        ASSERT_TRUE(PostNewsArticle(*article, c.stay, &placed));
        ASSERT_NE(placed, nullptr);
        // Looked at before EndThread turns the loop, so that the article is still seen in its
        // waiting place.
        EXPECT_EQ(placed->GetParent()->GetCaption(), c.queuedIn);
        EXPECT_FALSE(placed->IsPinnedUp());
        // Only for an attachment is a second article posted in place of the given one. In the
        // other cases the very same element is queued and filed.
        EXPECT_EQ(placed != article, c.originalStays);
        ASSERT_TRUE(EndThread(20000));
        EXPECT_EQ(NewPostCount(), before + 1);
        ASSERT_NE(placed->GetParent(), nullptr);
        EXPECT_EQ(placed->GetParent()->GetCaption(), c.filedIn);
        EXPECT_TRUE(placed->IsSent());
        if (c.originalStays) {
            EXPECT_EQ(article->GetParent(), home);
            EXPECT_FALSE(article->IsSent());
        }
        // Nothing unposted is left in the OutBox.
        if (CCollectionData* outBox = CCollectionData::g_pOutBox)
            for (int i = 0; i < outBox->GetChildCount(); ++i)
                if (CEMailData* left = outBox->GetChildAt(i)->AsEMail()) {
                    EXPECT_TRUE(left->IsSent()) << left->GetCaption();
                }
        // Ends the part of the hidden topic before the next round, which would otherwise treat
        // that topic as the home of attachments too.
        CElementData::AttachedElementsTopic = m_hiddenBefore;
        EXPECT_TRUE(shown.empty()) << shown.front();
    }
}

} // namespace
