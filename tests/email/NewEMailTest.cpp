// New e-mails, the mailto: parser, greetings, replies and forwards.
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

#include "app/AppSettings.h"
#include "document/DocData.h"
#include "email/EMailCommands.h"
#include "email/EMailFixture.h"
#include "email/MailRules.h"
#include "email/NewEMail.h"
#include "email/ReceivedMessage.h"
#include "email/Replies.h"
#include "views/ItemCreation.h"
#include "forms/HtmlField.h"
#include "mail_protocols/MailAccount.h"
#include "support/ScriptMessageHost.h"

namespace {

// The No button of the Yes/No questions.
constexpr int kNoButton = Msg::IdCancel;

// One row of the table below: a request text and the five fields it must parse to. Attachments
// have no column here and are checked by themselves after the loop, because they come back as a
// list of paths.
struct MailToCase {
    const char* text;
    const char* to;
    const char* cc;
    const char* bcc;
    const char* subject;
    const char* body;
};

TEST(MailToTextTest, FieldsOfTheRequest)
{
    const MailToCase cases[] = {
        {"ann@x.org", "ann@x.org", "", "", "", ""},
        {"mailto:ann@x.org", "ann@x.org", "", "", "", ""},
        {"MAILTO:  ann@x.org trailing?subject=no", "ann@x.org", "", "", "", ""},
        {"mailto:ann@x.org?to=bob@x.org&TO=carl@x.org", "ann@x.org; bob@x.org; carl@x.org", "", "", "", ""},
        {"mailto:?to=bob@x.org;&to=carl@x.org", "bob@x.org; carl@x.org", "", "", "", ""},
        {"mailto:a%41b@x.org?subject=%41%4g%", "a%41b@x.org", "", "", "A%4g%", ""},
        {"mailto:a@x.org?cc=c@x.org&bcc=d@x.org&cc=e@x.org", "a@x.org", "c@x.org; e@x.org", "d@x.org", "", ""},
        {"mailto:a@x.org?subject=%0D%0ABcc:%20x@y", "a@x.org", "", "", "Bcc: x@y", ""},
        {"mailto:a@x.org?subject=a%00b&body=c%00d", "a@x.org", "", "", "ab", "cd"},
        {"mailto:a@x.org?body=one%0D%0Atwo&body=%0Athree", "a@x.org", "", "", "", "one\r\ntwo\nthree"},
        {"mailto:a@x.org?to%0A=b@x.org%0D%0A", "a@x.org; b@x.org", "", "", "", ""},
        {"mailto:a@x.org?nothing&other=1&subject=Hi", "a@x.org", "", "", "Hi", ""},
    };
    // The expectations are not fatal, so one wrong row does not hide the rows after it; the trace
    // adds the request text to each failure. Line breaks must vanish from a subject, which turns
    // "%0D%0ABcc:%20x@y" into the harmless text "Bcc: x@y" instead of a line of its own, but they
    // stay in a body.
    for (const MailToCase& c : cases) {
        SCOPED_TRACE(c.text);
        const CMailToFields fields = ParseMailToText(c.text);
        EXPECT_EQ(fields.to, c.to);
        EXPECT_EQ(fields.cc, c.cc);
        EXPECT_EQ(fields.bcc, c.bcc);
        EXPECT_EQ(fields.subject, c.subject);
        EXPECT_EQ(fields.body, c.body);
    }
    // One x-att value can hold several paths separated by ";", with the blank after the separator
    // dropped, and a further x-att in any case adds to the list instead of replacing it.
    EXPECT_EQ(ParseMailToText("mailto:a@x.org?x-att=/tmp/a;%20/tmp/b&X-ATT=/tmp/c").attachments,
              (std::vector<std::string>{"/tmp/a", "/tmp/b", "/tmp/c"}));
    // Decoding works in place and leaves whatever is no complete escape. The first "%" is followed
    // by "%4" and stays, "%41" becomes "A", and the final "%4" lacks a digit and stays, which
    // gives "%A%4".
    std::string text = "%%41%4";
    DecodePercentEscapes(text);
    EXPECT_EQ(text, "%A%4");
}

TEST(MailToTextTest, OnlyReadableRegularFilesAreOffered)
{
    // mkdtemp writes the generated name over the X's, so this has to be a writable array and not a
    // pointer to a literal.
    char folder[] = "/tmp/kvmailtoXXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    const std::string base = folder;
    const std::string key = base + "/id_rsa", fifo = base + "/pipe", link = base + "/link";
    // The temporary stream is destroyed at the end of the statement, so the file exists, written
    // and closed, before the check looks at it.
    std::ofstream(key) << "secret";
    chmod(key.c_str(), 0600);
    // A FIFO passes for an existing, readable path, yet opening it for reading can block until
    // somebody writes to it. That is why being a regular file is tested besides being readable.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    ASSERT_EQ(symlink(key.c_str(), link.c_str()), 0);

    // Of the five paths two are accepted, the file and the link to it; the FIFO, the folder and
    // the missing path make the three refused ones. The line shown for the link also names its
    // target, so the user sees which file would really be attached.
    const CMailToAttachments files = CheckMailToAttachments({key, fifo, base, link, base + "/missing"});
    EXPECT_EQ(files.accepted, (std::vector<std::string>{key, link}));
    EXPECT_EQ(files.lines, (std::vector<std::string>{key, link + " -> " + key}));
    EXPECT_EQ(files.refused.size(), 3u);
    // The question names the accepted files but gives the refused ones as a number, here 3.
    const std::string question = MailToAttachmentQuestion(files);
    EXPECT_NE(question.find(key), std::string::npos);
    EXPECT_NE(question.find("3 more cannot be attached"), std::string::npos);

    // The same path 120 times shows that the list is cut at kMaxMailToAttachments. This works only
    // while that limit is not above 120; raise the count here together with the limit.
    std::vector<std::string> many(120, key);
    EXPECT_EQ(CheckMailToAttachments(many).accepted.size(), kMaxMailToAttachments);
    // The entries go before the folder, since rmdir removes only an empty directory.
    unlink(link.c_str()), unlink(fifo.c_str()), unlink(key.c_str()), rmdir(folder);
}

TEST(MailToTextTest, NamePlaceholdersInAnyCase)
{
    // The names are first, last and title, in this order. A placeholder needs no word boundary:
    // "@firstly" becomes "Annly", and "@@first" keeps its first "@". An unknown word such as
    // "@other" stays as it is.
    const CSenderNames names{"Ann", "Lee", "Dr"};
    EXPECT_EQ(ReplaceNamePlaceholders("Dear @TITLE @First @last, @@first @firstly @other", names),
              "Dear Dr Ann Lee, @Ann Annly @other");
}

TEST(ReplySubjectTest, Rules)
{
    // A subject that already starts with "Re:" in any case is kept unchanged, so prefixes do not
    // pile up over several replies. A forward prefix is replaced along with the blanks behind it:
    // "fwd:   Hello" gives "Re: Hello".
    const std::pair<const char*, const char*> replies[] = {
        {"Hello", "Re: Hello"}, {"RE: Hello", "RE: Hello"}, {"re:Hello", "re:Hello"},
        {"fwd:   Hello", "Re: Hello"}, {"FWD:Hello", "Re: Hello"}, {"", "Re: "},
    };
    for (const auto& [subject, expected] : replies)
        EXPECT_EQ(MakeReplySubject(subject), expected) << subject;
    // Forwards mirror the reply rules except for the empty subject, which becomes "Fwd" without
    // colon or blank, while a reply to it gets "Re: ".
    const std::pair<const char*, const char*> forwards[] = {
        {"", "Fwd"}, {"Hello", "Fwd: Hello"}, {"Re:   Hello", "Fwd: Hello"}, {"rE:Hello", "Fwd: Hello"},
        {"FWD: Hello", "FWD: Hello"},
    };
    for (const auto& [subject, expected] : forwards)
        EXPECT_EQ(MakeForwardSubject(subject), expected) << subject;
}

TEST(ReplyQuoteTest, TrimBlankLinesKeepsMarkers)
{
    // The literal is split after "\x01" because a hex escape takes in all hex digits that follow
    // it; joined, the "A12" would be read as part of the number.
    const std::string marker = std::string("\x01" "A12") + "\x02";
    // Blank lines go at both ends of the text, also where a marker stands between them and the
    // text, and the markers themselves survive. The indent of "  text" stays, since that line is
    // not blank. The second call returns false because nothing is left to trim.
    std::string text = " \r" + marker + "\r  text\rmore\r\t\r" + marker + " \r";
    EXPECT_TRUE(TrimBlankLines(text));
    EXPECT_EQ(text, marker + "  text\rmore" + marker);
    EXPECT_FALSE(TrimBlankLines(text));
}

// The tree's Deliveries as the tests describe them: topics captioned "Delivery ...".
class CTestDeliveries : public INewEMailDeliveries, public IMailRuleAnswers
{
public:
    // An item counts as a Delivery only when a test has entered it in profiles; for any other item
    // the result is false and the caller's profile is left untouched.
    bool GetDeliveryProfile(CElementData& item, CDeliveryProfile& profile) override
    {
        auto found = profiles.find(&item);
        if (found == profiles.end())
            return false;
        profile = found->second;
        return true;
    }
    // Puts the default address of the Delivery into "To" and touches no other field, so a "Cc"
    // found in a result cannot come from here. The call is counted first, even when the e-mail has
    // no "To" field.
    void FillAddressFields(CElementData& delivery, CEMailData& email) override
    {
        ++filled;
        if (CElementData* to = FindEMailField(email, "To"))
            to->AsDocument()->SetText(profiles[&delivery].defaultAddress, false);
    }
    // The comparison is exact, case included, and the map is ordered by pointer, so two Deliveries
    // with one address would be found in no fixed order. Give each its own address in a test. Null
    // means that the sender is unknown.
    CCollectionData* FindDeliveryByAddress(const std::string& address) override
    {
        for (auto& [item, profile] : profiles)
            if (profile.defaultAddress == address)
                return item->AsCollection();
        return nullptr;
    }

    // Keyed by the topic in the tree, which the map does not own.
    std::map<CElementData*, CDeliveryProfile> profiles;
    // Number of FillAddressFields calls, by which the tests see whether the address came from the
    // Delivery or from somewhere else.
    int filled = 0;
};

// Plays the user in the recipients dialog: it writes the prepared address into "To", counts that
// it was shown and answers OK or Cancel as the test has set it.
class CTestChooser : public INewEMailChooser
{
public:
    // The address is written even when cancel is set, so a cancelled e-mail has to be discarded by
    // the caller and cannot be told by an empty "To".
    bool ChooseRecipients(CEMailData& email) override
    {
        ++shown;
        if (CElementData* to = FindEMailField(email, "To"))
            to->AsDocument()->SetText(chosen, false);
        return !cancel;
    }
    int shown = 0;
    bool cancel = false;
    std::string chosen;
};

class NewEMailTest : public EMailTest
{
protected:
    void SetUp() override
    {
        EMailTest::SetUp();
        // The whole settings object is copied, so TearDown also undoes changes to settings that
        // are not named below.
        m_settings = theAppSettings;
        theAppSettings.textBeforeReply.clear();
        theAppSettings.textAfterReply.clear();
        // Style 4 quotes the text with "> " and adds no header of the original; the reply tests
        // that run the command rely on it.
        theAppSettings.replyStyle = 4;
        theAppSettings.markLinesInReply = 1;
        theAppSettings.replyToHtmlAsText = 0;
        theAppSettings.askAboutAddressInsideDelivery = 1;
        theAppSettings.useAddressCaptionInsideDelivery = 0;
        accounts.accounts = {{"Home", "Me Myself", "me@home.org"}};
        accounts.defaultAccount = 0;
        auto account = std::make_unique<CMailAccount>();
        account->m_strName = "Home";
        account->m_strUserName = "Me Myself";
        account->m_strUserAddress = "me@home.org";
        // The plain pointer must be taken before the move below, which leaves account null. Tests
        // use it to give the account a signature, and must not do so after
        // g_pMailAccounts.Clear().
        m_account = account.get();
        std::vector<std::unique_ptr<CMailAccount>> list;
        list.push_back(std::move(account));
        g_pMailAccounts.Replace(std::move(list), 0);
        // Install returns the object that was there before, to be given back in TearDown. The one
        // deliveries object is installed in two hosts, once for each interface it implements.
        m_previousDeliveries = NewEMailHost().deliveries.Install(&deliveries);
        m_previousRules = MailRulesHost().rules.Install(&deliveries);
        m_previousChooser = NewEMailHost().chooser.Install(&chooser);
    }
    // Undoes SetUp in reverse order. The hosts point at members of this fixture, so they have to
    // be given their former objects before the fixture is destroyed.
    void TearDown() override
    {
        NewEMailHost().chooser.Install(m_previousChooser);
        MailRulesHost().rules.Install(m_previousRules);
        NewEMailHost().deliveries.Install(m_previousDeliveries);
        g_pMailAccounts.Clear();
        theAppSettings = m_settings;
        EMailTest::TearDown();
    }

    // A received e-mail in the root, current.
    CEMailData* AddReceived(const std::string& from, const std::string& to, const std::string& cc,
                            const std::string& subject, const std::string& body)
    {
        // The new e-mail ends up as CurrentElement, on which the commands act. Tests that issue
        // several commands set CurrentElement again before each one that depends on it.
        CEMailData* mail = AddEMail(true, subject);
        SetFieldTextOf(mail, "From", from);
        SetFieldTextOf(mail, "To", to);
        SetFieldTextOf(mail, "Cc", cc);
        SetFieldTextOf(mail, "Message", body);
        CElementData::CurrentElement = mail;
        return mail;
    }
    // The e-mail is first made with an empty text body, which MakeMessageField then turns into an
    // HTML field. The check is an EXPECT because ASSERT can only be used in functions that return
    // void.
    CEMailData* AddReceivedHtml(const std::string& subject, const std::string& html)
    {
        CEMailData* mail = AddReceived("Ann Lee <ann@x.org>", "me@home.org", "", subject, "");
        CHTMLField* field = MakeMessageField(*mail, true);
        EXPECT_NE(field, nullptr);
        field->SetHtml(html);
        return mail;
    }
    static std::string Text(CEMailData* mail, const char* caption)
    {
        CElementData* field = FindEMailField(*mail, caption);
        return field ? TextOf(field) : std::string("<none>");
    }
    CCollectionData* AddDelivery(const std::string& caption, const std::string& address, bool group = false)
    {
        CCollectionData* topic = NewTopic(caption);
        EXPECT_GE(root->AppendChild(topic), 0);
        CDeliveryProfile& profile = deliveries.profiles[topic];
        profile.defaultAddress = address;
        profile.group = group;
        profile.names = {"Ann", "Lee", "Dr"};
        return topic;
    }

    CTestDeliveries deliveries;
    CTestChooser chooser;
    CMailAccount* m_account = nullptr;

private:
    CAppSettings m_settings;
    INewEMailDeliveries* m_previousDeliveries = nullptr;
    IMailRuleAnswers* m_previousRules = nullptr;
    INewEMailChooser* m_previousChooser = nullptr;
};

TEST_F(NewEMailTest, CallersOptionsPlaceTheNewEMail)
{
    CEMailData* current = AddReceived("ann@x.org", "me@home.org", "", "One", "text");
    AddEMail(true, "Two");
    ASSERT_EQ(root->GetChildCount(4), 2);
    current->GetParent()->GetCurrentChild(3);

    // New e-mail (0) with an address: before the current e-mail, beside it and not inside it.
    CEMailData* made = nullptr;
    // The values begin with To, Cc and Subject; the options decide where the e-mail goes and what
    // it is, and the item after them is the e-mail being forwarded, null for a new one. As an
    // address is given, the chooser must stay away.
    ASSERT_TRUE(CreateEMailMessage({"bob@x.org", "", "Hi", "", nullptr, kNewEMailCommandOptions, nullptr, false}, &made));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetParent(), root);
    EXPECT_EQ(root->GetChildCount(4), 3);
    EXPECT_EQ(Text(made, "To"), "bob@x.org");
    EXPECT_EQ(Text(made, "Subject"), "Hi");
    EXPECT_EQ(FindEMailField(*made, "Time"), nullptr);
    EXPECT_FALSE(made->HasFlag(CEMailData::EF_FORWARD));
    EXPECT_EQ(chooser.shown, 0);

    // Forward (0x9C): no recipients, so the chooser; a forward, after the current child.
    CElementData::CurrentElement = current;
    chooser.chosen = "carl@x.org";
    ASSERT_TRUE(CreateEMailMessage({"", "", "Fwd: One", "", nullptr, kForwardOptions, current, false}, &made));
    EXPECT_EQ(chooser.shown, 1);
    EXPECT_TRUE(made->HasFlag(CEMailData::EF_FORWARD));
    EXPECT_EQ(Text(made, "To"), "carl@x.org");

    // The chooser cancelled: the call is done, nothing is placed.
    chooser.cancel = true;
    const int before = root->GetChildCount(4);
    // made still points to the forward from above, so finding it null shows that the call resets
    // it. The result is true all the same: cancelling is a completed command, unlike the missing
    // account at the end, which returns false.
    EXPECT_TRUE(CreateEMailMessage({"", "", "", "", nullptr, 0, nullptr, false}, &made));
    EXPECT_EQ(made, nullptr);
    EXPECT_EQ(root->GetChildCount(4), before);

    // The command line's mailto (0x230).
    CElementData::CurrentElement = current;
    // The chooser is still set to cancel, so this e-mail can only appear if the address in the
    // text keeps the chooser from being asked. The leading "/" of the command line is skipped, and
    // the CR LF of the body becomes the single CR used in field texts.
    ASSERT_TRUE(CreateEMailMessage(
        {"/mailto:dan@x.org?subject=Sub%20ject&cc=eve@x.org&body=a%0D%0Ab", "", "", "", nullptr,
         kCommandLineMailToOptions, nullptr, false},
        &made));
    EXPECT_EQ(Text(made, "To"), "dan@x.org");
    EXPECT_EQ(Text(made, "Cc"), "eve@x.org");
    EXPECT_EQ(Text(made, "Subject"), "Sub ject");
    EXPECT_EQ(Text(made, "Message"), "a\rb");

    // Without a default account nothing is made.
    g_pMailAccounts.Clear();
    EXPECT_FALSE(CreateEMailMessage({"bob@x.org", "", "", "", nullptr, 0, nullptr, false}, &made));
}

TEST_F(NewEMailTest, MailToAttachmentsAreAskedForNoAttachesNothing)
{
    char folder[] = "/tmp/kvmailtoXXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    const std::string key = std::string(folder) + "/id_ed25519", fifo = std::string(folder) + "/fifo";
    std::ofstream(key) << "private key";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    AddReceived("ann@x.org", "me@home.org", "", "One", "text");
    {
        // The script answers the question containing this text with No. Each host lives in its own
        // block, so the first is gone before the second one is made.
        CScriptMessageHost messages({{"attach these files", kNoButton}});
        CEMailData* made = nullptr;
        ASSERT_TRUE(CreateEMailMessage({"mailto:bob@x.org?x-att=" + key + ";" + fifo, "", "", "", nullptr,
                                        kSystemMailToOptions, nullptr, false},
                                       &made));
        ASSERT_NE(made, nullptr);
        // The count is asserted before the elements are used. Only the regular file may appear in
        // the question, and No has to be the default answer, so that confirming without reading
        // attaches nothing.
        ASSERT_EQ(messages.asked.size(), 1u);
        EXPECT_NE(messages.asked[0].text.find(key), std::string::npos);
        EXPECT_EQ(messages.asked[0].text.find(fifo), std::string::npos);
        EXPECT_EQ(messages.asked[0].DefaultAnswer(), kNoButton);
        // "\x01" opens a marker embedded in a field text. Neither such a marker nor an extra item
        // may be left behind after No, although the e-mail itself is still made.
        EXPECT_EQ(Text(made, "Message").find('\x01'), std::string::npos);
        EXPECT_EQ(made->CountExtraItems(), 0);
    }
    {
        // A FIFO alone is never offered, so nothing is asked.
        CScriptMessageHost messages;
        CEMailData* made = nullptr;
        ASSERT_TRUE(CreateEMailMessage({"mailto:bob@x.org?x-att=" + fifo, "", "", "", nullptr, kSystemMailToOptions,
                                        nullptr, false},
                                       &made));
        EXPECT_TRUE(messages.asked.empty());
    }
    unlink(fifo.c_str()), unlink(key.c_str()), rmdir(folder);
}

TEST_F(NewEMailTest, InsideADeliveryTheAddressQuestionAndItsBox)
{
    CCollectionData* delivery = AddDelivery("Delivery Ann", "ann@x.org");
    CDocData* note = NewDocumentElement();
    // The caption looks like an address, which is what brings up the question for an e-mail made
    // inside a Delivery.
    note->SetCaption("other@y.org");
    ASSERT_GE(delivery->AppendChild(note), 0);
    delivery->SetExpanded(true);
    CElementData::CurrentElement = note;
    CEMailData* made = nullptr;
    {
        // No: the Delivery fills the address fields.
        CScriptMessageHost messages({{"Do you want to send the message to other@y.org?", Msg::IdNo}});
        ASSERT_TRUE(CreateEMailMessage({"", "", "", "", nullptr, 0, nullptr, false}, &made));
        EXPECT_EQ(made->GetParent(), delivery);
        EXPECT_EQ(Text(made, "To"), "ann@x.org");
        EXPECT_EQ(deliveries.filled, 1);
        EXPECT_EQ(chooser.shown, 0);
    }
    {
        // Yes with the box cleared: kept, and later calls ask no more.
        CScriptMessageHost messages({{"other@y.org", Msg::IdYes, true}});
        CElementData::CurrentElement = note;
        ASSERT_TRUE(CreateEMailMessage({"", "", "", "", nullptr, 0, nullptr, false}, &made));
        EXPECT_EQ(Text(made, "To"), "other@y.org");
    }
    // SetUp starts with 1 and 0. Clearing the box turns the question off, and the Yes is stored as
    // the answer to use from then on.
    EXPECT_EQ(theAppSettings.askAboutAddressInsideDelivery, 0);
    EXPECT_EQ(theAppSettings.useAddressCaptionInsideDelivery, 1);
    // This host has no prepared answer. The caption is taken as the address without a question,
    // and filled stays at 1 from the first call, as the Delivery was bypassed both times since.
    CScriptMessageHost messages;
    CElementData::CurrentElement = note;
    ASSERT_TRUE(CreateEMailMessage({"", "", "", "", nullptr, 0, nullptr, false}, &made));
    EXPECT_EQ(Text(made, "To"), "other@y.org");
    EXPECT_EQ(deliveries.filled, 1);
}

TEST_F(NewEMailTest, GroupDeliveryFillsTheFieldsAndTheCcIsNotApplied)
{
    CCollectionData* group = AddDelivery("Delivery Team", "team@x.org", true);
    group->SetExpanded(true);
    CElementData::CurrentElement = group;
    CEMailData* made = nullptr;
    // The Cc given by the caller is dropped because the group Delivery fills the address fields.
    // The "" below means that the "Cc" field is there and empty.
    ASSERT_TRUE(CreateEMailMessage({"", "cc@x.org", "", "", nullptr, 0, nullptr, false}, &made));
    EXPECT_EQ(deliveries.filled, 1);
    EXPECT_EQ(Text(made, "To"), "team@x.org");
    EXPECT_EQ(Text(made, "Cc"), "");
}

TEST_F(NewEMailTest, GreetingSourcesFallBackSeparately)
{
    CElementData* delivery = AddDelivery("Delivery Ann", "ann@x.org");
    theAppSettings.textBeforeReply = "Hello from settings";
    theAppSettings.textAfterReply = "Bye from settings";
    m_account->m_strSignatureBegin = "Dear @FIRST,\r\n";
    // Greeting and closing are looked up separately: the account has only a greeting, which wins
    // over the one from the settings, while its missing closing comes from the settings. With
    // false as the last argument no closing from the settings is used.
    CGreetingTexts texts = ChooseGreetingTexts(nullptr, m_account, true);
    EXPECT_EQ(texts.greeting, "Dear @FIRST,\r\n");
    EXPECT_EQ(texts.closing, "Bye from settings");
    EXPECT_EQ(ChooseGreetingTexts(nullptr, m_account, false).closing, "");
    // A Delivery with a text of its own speaks for both: it has a closing only, and its empty
    // greeting is not filled up from the account.
    deliveries.profiles[delivery].closing = "Delivery closing";
    texts = ChooseGreetingTexts(delivery, m_account, true);
    EXPECT_EQ(texts.greeting, "");
    EXPECT_EQ(texts.closing, "Delivery closing");

    // "@FIRST" for a sender known as a Delivery is the Delivery's first name.
    CEMailData* mail = AddReceived("Someone Else <ann@x.org>", "me@home.org", "", "S", "body");
    std::string body = "body";
    int greetingLength = 0;
    // The sender's address finds the Delivery, but only for the name; no Delivery is passed for
    // the texts, so they come from account and settings and "Delivery closing" does not appear.
    // The CR LF of the signature shrinks to one CR, so the greeting "Dear Ann,\r" has 10
    // characters, and the original body starts at that position.
    ASSERT_TRUE(BuildGreetingText(body, FindEMailField(*mail, "From"), greetingLength, nullptr, ""));
    EXPECT_EQ(body, "Dear Ann,\rbody\r\rBye from settings");
    EXPECT_EQ(greetingLength, 10);
    // An unknown sender: the display name split at its last blank.
    SetFieldTextOf(mail, "From", "Mary Ann Smith <mary@z.org>");
    // The text is changed in place, so it has to be set anew before each call. "Mary Ann Smith"
    // splits into first name "Mary Ann" and last name "Smith".
    body = "b";
    ASSERT_TRUE(BuildGreetingText(body, FindEMailField(*mail, "From"), greetingLength, nullptr, ""));
    EXPECT_EQ(body, "Dear Mary Ann,\rb\r\rBye from settings");
    // With a comma the last name comes first, so "Smith, John" is greeted as John.
    SetFieldTextOf(mail, "From", "\"Smith, John\" <john@z.org>");
    body = "b";
    BuildGreetingText(body, FindEMailField(*mail, "From"), greetingLength, nullptr, "");
    EXPECT_EQ(body, "Dear John,\rb\r\rBye from settings");
}

TEST_F(NewEMailTest, TemplatePlaceholdersAndTheMessagePosition)
{
    CEMailData* mail = AddReceived("Ann Lee <ann@x.org>", "me@home.org", "", "S", "");
    CDocData* note = NewDocumentElement();
    note->SetText("Hi @first @LAST,\r@message\rbye @title", false);
    // The result is the position of "@message" after the names have been filled in: "Hi Ann
    // Lee,\r" has 12 characters, where the unfilled template had 17 before it. The sender has no
    // title, so "@title" becomes empty. Without "@message" the result is -1.
    EXPECT_EQ(ApplyTemplatePlaceholders(*note, FindEMailField(*mail, "From")), 12);
    EXPECT_EQ(TextOf(note), "Hi Ann Lee,\r\rbye ");
    note->SetText("nothing here", false);
    EXPECT_EQ(ApplyTemplatePlaceholders(*note, FindEMailField(*mail, "From")), -1);
    // The note was never added to the tree, so the test has to delete it.
    delete note;
}

TEST_F(NewEMailTest, RichTextReplyStyles)
{
    CEMailData* mail = AddReceived("bob@x.org", "me@home.org", "", "Hello", "Line one\r\rLine two");
    // Split for the same reason as the marker in ReplyQuoteTest: "F" is a hex digit and would join
    // the escape.
    const std::string bold = "\x01" "F---B:-" "\x02", plain = "\x01" "F---:-" "\x02";
    // The header keeps its "CC:" and "Time:" lines even though both values are empty here.
    const std::string header = plain + "\r\r" + std::string(39, '_') + "\r" + bold + "From:" + plain + "\tbob@x.org" +
                               "\r" + bold + "To:" + plain + "\tme@home.org" + "\r" + bold + "CC:" + plain + "\t" +
                               "\r" + bold + "Subject:" + plain + "\tHello" + "\r" + bold + "Time:" + plain + "\t" +
                               "\r\rLine one\r\rLine two";
    // Styles 1 and 3 put the header before the text, 2 and 5 quote nothing, and 4 marks the lines
    // without a header. The empty line between the two lines of text gets no "> ".
    const std::pair<int, std::string> styles[] = {
        {1, header}, {2, ""}, {3, header}, {4, "\r\r> Line one\r\r> Line two"}, {5, ""},
    };
    for (const auto& [style, expected] : styles)
        EXPECT_EQ(QuoteOriginalText(*mail, "Line one\r\rLine two", style, false), expected) << style;

    // Style 4 through the command: the reply quotes the body with "> ".
    CEMailData* made = nullptr;
    ASSERT_TRUE(ReplyToEMail(kReplyCommand, &made));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(Text(made, "To"), "bob@x.org");
    EXPECT_EQ(Text(made, "Subject"), "Re: Hello");
    EXPECT_EQ(Text(made, "Message"), "\r\r> Line one\r\r> Line two");
    EXPECT_TRUE(mail->IsRead());
}

TEST_F(NewEMailTest, HtmlReplyStylesEscapeTheHeaderTexts)
{
    const std::string html = "<HTML><BODY style=\"height=100%\">Hi @title <b>x</b></BODY></HTML>";
    CEMailData* mail = AddReceivedHtml("<script>&", html);
    const std::string style = GetDefaultFieldFontStyle();
    // Sender, subject and the other header values are escaped, so the subject "<script>&" shows up
    // as text and cannot act as markup in the reply. The original body is markup already and goes
    // in unescaped. The font style is asked for and not written out, so the test follows the
    // default font.
    const std::string header = "\n\n<P " + style + "><br>________________________________________<br>" +
                               "\n<br><b>From:</b>&nbsp;&nbsp;Ann Lee &lt;ann@x.org&gt;" +
                               "\n<br><b>To:</b>&nbsp;&nbsp;me@home.org" + "\n<br><b>Cc:</b>&nbsp;&nbsp;" +
                               "\n<br><b>Bcc:</b>&nbsp;&nbsp;" + "\n<br><b>Subject:</b>&nbsp;&nbsp;&lt;script&gt;&amp;" +
                               "\n<br><b>Time:</b>&nbsp;&nbsp;" + "\n</P>\n";
    const std::string body = "Hi @title <b>x</b>";
    const std::string empty = "<HTML><HEAD></HEAD><BODY><DIV " + style + " ></DIV></BODY></HTML>";
    // The quote goes inside the BODY of the original page, whose "height=100%" is taken out of the
    // style attribute. Styles 2 and 5 start from an empty page instead. Style 3 wraps header and
    // body in a block, style 4 the body alone, and only the block of style 4 has the blue line at
    // the left.
    const std::pair<int, std::string> styles[] = {
        {1, "<HTML><BODY style=\"\">" + header + body + "</BODY></HTML>"},
        {2, empty},
        {3, "<HTML><BODY style=\"\">" + BuildReplyLineBlock(header + body, true) + "</BODY></HTML>"},
        {4, "<HTML><BODY style=\"\">" + BuildReplyLineBlock(body, false) + "</BODY></HTML>"},
        {5, empty},
    };
    for (const auto& [replyStyle, expected] : styles) {
        CHTMLField target;
        QuoteOriginalHtml(*mail, target, replyStyle);
        EXPECT_EQ(target.GetHtml(), expected) << replyStyle;
    }
    EXPECT_NE(BuildReplyLineBlock("b", false).find("border-left:solid blue 1.5pt;"), std::string::npos);
    EXPECT_EQ(BuildReplyLineBlock("b", true).find("border-left"), std::string::npos);

    // The template: inserted text is not searched again.
    EXPECT_EQ(ApplyHtmlReplyTemplate("@FIRST|@last|@message|@title", FindEMailField(*mail, "From"),
                                     "<html><BODY class=a>say @title</body></html>"),
              "Ann|Lee|say @title|");

    // Style 4 through the command with a greeting: an HTML reply.
    theAppSettings.textBeforeReply = "Dear @first";
    CEMailData* made = nullptr;
    ASSERT_TRUE(ReplyToEMail(kReplyCommand, &made));
    CElementData* message = FindEMailField(*made, "Message");
    ASSERT_NE(message, nullptr);
    // The type is asserted first because the static_cast below does not check it.
    ASSERT_EQ(message->GetTypeCode(), ET_HTML_FIELD);
    const std::string reply = static_cast<CHTMLField*>(message)->GetHtml();
    // The greeting must stand in a DIV of its own directly before the quoted block, with its line
    // end written as "<BR>".
    EXPECT_NE(reply.find("<DIV " + style + " >Dear Ann<BR>\n</DIV>" + BuildReplyLineBlock(body, false)),
              std::string::npos)
        << reply;
    EXPECT_EQ(Text(made, "Subject"), "Re: <script>&");
}

TEST_F(NewEMailTest, ReplyAllLeavesOutTheOwnAddress)
{
    // The user's address appears in "To" and, in other case, in "Cc"; both must go. The sender
    // comes first in the reply's "To", followed by the remaining original recipients, and the "Cc"
    // recipients stay in "Cc".
    AddReceived("bob@x.org", "me@home.org; carl@x.org", "dan@x.org; ME@home.org", "Hi", "text");
    std::string to, cc, error;
    ASSERT_TRUE(BuildReplyRecipients(*GetActiveEMail(), true, to, cc, error));
    EXPECT_EQ(to, "bob@x.org; carl@x.org");
    EXPECT_EQ(cc, "dan@x.org");
    CEMailData* made = nullptr;
    ASSERT_TRUE(ReplyToEMail(kReplyAllCommand, &made));
    EXPECT_EQ(Text(made, "To"), "bob@x.org; carl@x.org");
    EXPECT_EQ(Text(made, "Cc"), "dan@x.org");

    CEMailData* empty = AddReceived("", "", "", "Hi", "text");
    // With no sender at all the call fails and explains itself in error. The text depends on the
    // command: a plain reply names "From" and "Reply To", a reply to all names "From", "To" and
    // "Cc".
    ASSERT_FALSE(BuildReplyRecipients(*empty, false, to, cc, error));
    EXPECT_NE(error.find("\"From\" and \"Reply To\" fields are empty"), std::string::npos);
    CScriptMessageHost messages({{"\"From\", \"To\" and \"Cc\" fields are empty", Msg::IdOk}});
    EXPECT_FALSE(ReplyToEMail(kReplyAllCommand, &made));
}

TEST_F(NewEMailTest, ForwardQuotesInStyleOne)
{
    CEMailData* mail = AddReceived("bob@x.org", "me@home.org", "", "Re:  Plans", "body");
    chooser.chosen = "eve@x.org";
    CEMailData* made = nullptr;
    ASSERT_TRUE(ForwardEMail(&made));
    EXPECT_EQ(Text(made, "Subject"), "Fwd: Plans");
    EXPECT_EQ(Text(made, "To"), "eve@x.org");
    EXPECT_TRUE(made->HasFlag(CEMailData::EF_FORWARD));
    // SetUp has chosen reply style 4, yet the forward must match style 1: the reply style setting
    // does not apply to forwards, which need the header of the original.
    EXPECT_EQ(Text(made, "Message"), QuoteOriginalText(*mail, "body", 1, false));
}

TEST_F(NewEMailTest, NewEMailCommandAndItsHtmlForm)
{
    CEMailData* current = AddReceived("ann@x.org", "me@home.org", "", "One", "text");
    chooser.chosen = "bob@x.org";
    EXPECT_TRUE(CanCreateNewEMail(nullptr));
    ASSERT_TRUE(OnNewEMail(kNewEMailCommand));
    EXPECT_EQ(chooser.shown, 1);
    ASSERT_EQ(root->GetChildCount(4), 2);

    // DefaultEMailFormat 1 without an HTML default e-mail: the new e-mail gets an HTML body.
    theAppSettings.defaultEMailFormat = 1;
    CElementData::CurrentElement = current;
    ASSERT_TRUE(OnNewEMail(kNewEMailCommand));
    ASSERT_EQ(root->GetChildCount(4), 3);
    // The original is skipped, and the first new e-mail was made before the format was changed, so
    // exactly one HTML body may be found.
    int htmlBodies = 0;
    for (int i = 0; i < root->GetChildCount(4); ++i)
        if (CEMailData* mail = root->GetChild(i, 4)->AsEMail(); mail && mail != current)
            if (CElementData* message = FindEMailField(*mail, "Message"); message && message->GetTypeCode() == ET_HTML_FIELD)
                ++htmlBodies;
    EXPECT_EQ(htmlBodies, 1);

    // The HTML e-mail takes the page chosen for it; none chosen, nothing is made.
    CElementData::CurrentElement = current;
    const std::string page = "<HTML><BODY>From a file</BODY></HTML>";
    ASSERT_TRUE(OnNewEMail(kNewHtmlEMailCommand, &page));
    EXPECT_EQ(root->GetChildCount(4), 4);
    CElementData::CurrentElement = current;
    // A missing page counts as a cancelled choice: the command returns true, but the number of
    // children stays at 4.
    EXPECT_TRUE(OnNewEMail(kNewHtmlEMailCommand, nullptr));
    EXPECT_EQ(root->GetChildCount(4), 4);

    g_pMailAccounts.Clear();
    EXPECT_FALSE(CanCreateNewEMail(nullptr));
}

// Send on items that are no e-mail: the e-mail takes the item's text, its page or a copy of it.
TEST_F(NewEMailTest, SendOnItemsThatAreNoEMail)
{
    auto context = [](CElementData* active) {
        CEMailCommandContext made;
        made.active = active;
        made.hasAccount = true;
        return made;
    };
    CDocData* note = NewDocumentElement();
    note->SetCaption("Shopping");
    note->SetText("Milk and bread", false);
    ASSERT_GE(root->AppendChild(note), 0);
    // An HTML field lives in a form.
    CElementData* form = CreateElementOfType(ET_FORM);
    ASSERT_NE(form, nullptr);
    ASSERT_GE(root->AppendChild(form), 0);
    auto* page = new CHTMLField;
    page->SetCaption("Page");
    page->SetHtml("<HTML><BODY><b>Bold</b> words</BODY></HTML>");
    ASSERT_GE(form->AsCollection()->AppendChild(page), 0);
    CCollectionData* topic = NewTopic("Plans");
    ASSERT_GE(root->AppendChild(topic), 0);

    // Send is available for a note, but the variant kSendAndStayCommand is not, and without an
    // account Send is disabled too.
    const CItemCommandState state = UpdateSendCommand(kSendEMailCommand, context(note));
    EXPECT_TRUE(state.enabled);
    EXPECT_FALSE(UpdateSendCommand(kSendAndStayCommand, context(note)).enabled);
    EXPECT_FALSE(UpdateSendCommand(kSendEMailCommand, CEMailCommandContext{{}, note, false, {}}).enabled);

    // The caption of each item is expected as the subject of its e-mail.
    struct {
        CElementData* item;
        const char* subject;
    } cases[] = {{note, "Shopping"}, {page, "Page"}, {topic, "Plans"}};
    chooser.chosen = "bob@x.org";
    for (const auto& each : cases) {
        SCOPED_TRACE(each.subject);
        CElementData::CurrentElement = each.item;
        const int before = root->GetChildCount(4);
        ASSERT_TRUE(SendEMails(kSendEMailCommand, context(each.item)));
        ASSERT_EQ(root->GetChildCount(4), before + 1);
        CEMailData* made = nullptr;
        // SendEMails returns only success or failure, so the new e-mail is looked up by its
        // subject. This needs captions that differ from one another.
        for (int i = 0; i < root->GetChildCount(4) && !made; ++i)
            if (CEMailData* mail = root->GetChild(i, 4)->AsEMail(); mail && Text(mail, "Subject") == each.subject)
                made = mail;
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(Text(made, "To"), "bob@x.org") << "the chooser answers outside a Delivery";
        EXPECT_EQ(FindEMailField(*made, "Time"), nullptr);
        CElementData* message = FindEMailField(*made, "Message");
        ASSERT_NE(message, nullptr);
        // A note gives its text and an HTML field its page as the message body, the latter without
        // an "Attachments" field. A topic has no text to take, so a copy of it becomes an item in
        // the e-mail, found under its own caption.
        if (each.item == note) {
            EXPECT_NE(TextOf(message).find("Milk and bread"), std::string::npos);
        } else if (each.item == page) {
            ASSERT_EQ(message->GetTypeCode(), ET_HTML_FIELD);
            EXPECT_NE(static_cast<CHTMLField*>(message)->GetHtml().find("<b>Bold</b> words"), std::string::npos);
            EXPECT_EQ(FindEMailField(*made, "Attachments"), nullptr);
        } else {
            EXPECT_NE(FindEMailField(*made, "Plans"), nullptr) << "a copy as a data item";
        }
        EXPECT_NE(each.item->GetParent(), nullptr) << "the item itself stays where it was";
    }
    // One question for each of the three items; the answer is not carried over to the next.
    EXPECT_EQ(chooser.shown, 3);
}

TEST_F(NewEMailTest, SendOnANoteInsideADeliveryIsAddressedToIt)
{
    CCollectionData* delivery = AddDelivery("Delivery Ann", "ann@x.org");
    deliveries.profiles[delivery].confirmDelivery = true;
    deliveries.profiles[delivery].mailAction = 0;
    CDocData* note = NewDocumentElement();
    note->SetCaption("Agenda");
    note->SetText("Items", false);
    ASSERT_GE(delivery->AppendChild(note), 0);
    delivery->SetExpanded(true);
    CElementData::CurrentElement = note;
    CEMailCommandContext context;
    context.active = note;
    context.hasAccount = true;
    ASSERT_TRUE(SendEMails(kSendEMailCommand, context));
    EXPECT_EQ(chooser.shown, 0);
    // The note and the new e-mail. Sending from inside a Delivery places the e-mail there and not
    // in the root, and takes its address without the chooser.
    ASSERT_EQ(delivery->GetChildCount(4), 2);
    CEMailData* made = delivery->GetChild(0, 4)->AsEMail();
    ASSERT_NE(made, nullptr) << "the e-mail goes before the current child";
    EXPECT_EQ(Text(made, "To"), "ann@x.org");
    EXPECT_EQ(Text(made, "Subject"), "Agenda");
    EXPECT_TRUE(made->HasFlag(CEMailData::EF_DELIVERY_CONFIRMATION));
    EXPECT_TRUE(made->HasAttr(Attr::Todo)) << "mail action 0: unread";
}

} // namespace
