// The parts around an e-mail's body with real attachment lists: an HTML body's attachments made
// items, the body kept as "Message.htm", the files a forward carries, and the e-mail a reply
// quotes when the answered one carries e-mails.
#include "MailComposeFixture.h"
#include "attachments/HtmlFieldImages.h"
#include "forms/FormsHost.h"
#include "support/ScopedHost.h"
#include "support/TestMessageHost.h"

#include "app/AppSettings.h"
#include "email/EMailBodyConvert.h"
#include "email/EMailBodyParts.h"
#include "email/NewEMail.h"
#include "email/MailText.h"
#include "email/Replies.h"

namespace compose_test {
namespace {

// Stands in for the reply wizard: it answers from pick and cancel, set by the test beforehand, and
// notes how often it was called and with which e-mails.
class CTestWizard : public IReplyWizard
{
public:
    bool ChooseQuotedEMail(CEMailData& answered, const std::vector<CEMailData*>& attached, CEMailData*& quoted) override
    {
        ++asked;
        offered = attached;
        if (cancel)
            return false;
        // at() throws for a pick outside the list, so a wrong index fails the test instead of
        // reading past the end. On cancel quoted has not been touched.
        quoted = pick < 0 ? &answered : attached.at(size_t(pick));
        return true;
    }
    int asked = 0;
    int pick = -1;
    bool cancel = false;
    std::vector<CEMailData*> offered;
};

class EMailBodyPartsTest : public MailComposeTest
{
protected:
    void SetUp() override
    {
        MailComposeTest::SetUp();
        // A copy of the whole settings object, taken before the first change, lets TearDown put
        // everything back at once. The values below are fixed so that the quoted replies do not
        // depend on what was set before.
        m_settings = theAppSettings;
        theAppSettings.showAbForNewMessages = 0;
        theAppSettings.replyStyle = 4;
        theAppSettings.textBeforeReply.clear();
        theAppSettings.textAfterReply.clear();
        auto mailAccount = std::make_unique<CMailAccount>();
        mailAccount->m_strName = "Home";
        mailAccount->m_strUserAddress = "me@example.org";
        std::vector<std::unique_ptr<CMailAccount>> list;
        list.push_back(std::move(mailAccount));
        g_pMailAccounts.Replace(std::move(list), 0);
        // Install gives back the wizard that was there, which TearDown must reinstall: wizard is a
        // member of this fixture and dies with it.
        m_previousWizard = RepliesHost().wizard.Install(&wizard);
    }
    void TearDown() override
    {
        RepliesHost().wizard.Install(m_previousWizard);
        g_pMailAccounts.Clear();
        theAppSettings = m_settings;
        // The tests leave this pointing at an e-mail of theirs; clearing it keeps that pointer
        // from reaching the next test.
        CElementData::CurrentElement = nullptr;
        MailComposeTest::TearDown();
    }

    // The e-mail held in the body as an item attachment, its marker at the end.
    void AttachEMail(CEMailData* mail, const std::string& subject, const std::string& body)
    {
        auto* inner = static_cast<CEMailData*>(CreateElementOfType(ET_EMAIL));
        inner->CreateStandardFields(true);
        SetFieldTextOf(inner, "Subject", subject);
        SetFieldTextOf(inner, "From", "Carl <carl@x.org>");
        SetFieldTextOf(inner, "Message", body);
        auto held = std::make_unique<CElemAttachment>();
        held->SetItem(inner);
        const int number = BodyList(mail).AddAttachment(std::move(held));
        // The number exists only after AddAttachment, so the marker is written last. The raw text
        // is read back because it carries the markers of files attached earlier, and the new
        // marker is put behind them.
        Body(mail)->SetText(Body(mail)->GetText(TF_WHOLE | TF_RAW | TF_NO_END, -1) + FormatAttachmentCommand(number),
                            false);
    }
    static std::vector<std::string> ChildCaptions(CEMailData* mail)
    {
        std::vector<std::string> captions;
        for (int i = 0; i < mail->GetChildCount(4); ++i)
            captions.push_back(mail->GetChild(i, 4)->GetCaption());
        return captions;
    }
    static std::string FileBytes(CAttachmentList& list, int number)
    {
        const CFileAttachment* file = list.FindFile(number);
        return file && file->GetBytes() ? *file->GetBytes() : std::string("<none>");
    }
    static std::string FileName(CAttachmentList& list, int number)
    {
        const CFileAttachment* file = list.FindFile(number);
        return file ? file->GetFileName() : std::string("<none>");
    }

    CTestWizard wizard;

private:
    CAppSettings m_settings;
    IReplyWizard* m_previousWizard = nullptr;
};

TEST_F(EMailBodyPartsTest, ToHtmlTheBodysAttachmentsBecomeTheFirstChildren)
{
    CEMailData* mail = NewMail("Files", "See the files ");
    AddFileToBody(mail, "a.txt", "alpha");
    AddFileToBody(mail, "b.txt", "beta");
    AttachEMail(mail, "Inner", "inner text");
    // The callback supplies the HTML for the old body. It wraps the display text in a paragraph,
    // which is enough here because the test looks at the attachments and not at the page.
    auto fragment = [](CDocData& body) { return "<p>" + body.GetText(TF_WHOLE | TF_DISPLAY, -1) + "</p>"; };
    ASSERT_TRUE(ConvertMessageBody(*mail, true, fragment));

    ASSERT_NE(dynamic_cast<CHTMLField*>(Child(mail, "Message")), nullptr);
    EXPECT_EQ(Child(mail, "Attachments"), nullptr);
    // Each goes in first, so the list's last comes first.
    const std::vector<std::string> captions = ChildCaptions(mail);
    // Trace: a.txt goes to place 0, b.txt then pushes it to 1, and the inner e-mail pushes both
    // once more, giving inner, b.txt, a.txt. More children may follow, since the message's other
    // fields come after them.
    ASSERT_GE(captions.size(), 3u);
    CElementData* first = mail->GetChild(0, 4);
    ASSERT_NE(first->AsEMail(), nullptr);
    EXPECT_EQ(TextOf(Child(first->AsEMail(), "Message")), "inner text");
    EXPECT_EQ(captions[1], "b.txt");
    EXPECT_EQ(captions[2], "a.txt");
    CComposedFile file;
    ASSERT_TRUE(ComposeHost().items.Get().GetAttachmentItemFile(*mail->GetChild(2, 4), file));
    EXPECT_EQ(file.Bytes(), "alpha");

    // A text body is no HTML body: nothing to fill.
    CEMailData* plain = NewMail("Plain", "words");
    EXPECT_FALSE(FillEMailBody(*plain));
    EXPECT_NE(Child(plain, "Message")->AsDocument(), nullptr);
}

TEST_F(EMailBodyPartsTest, AnRtfBodyFromAMailPlugInBecomesTheHtmlBody)
{
    // In the first text the picture tag sits in a \htmltag group; in the second it stands loose,
    // which makes the body one that cannot be unpacked.
    struct {
        const char* rtf;
        bool unpacked;
    } cases[] = {
        {"{\\rtf1\\ansi Hello {\\*\\htmltag <IMG src=\"cid:x\">} world}", true},
        {"{\\rtf1\\ansi Hello <IMG src=\"cid:x\"> world", false}, // no group closes the picture
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.rtf);
        CEMailData* mail = NewMail("Signed", "");
        CHTMLField* html = MakeMessageField(*mail, true);
        ASSERT_NE(html, nullptr);
        html->SetHtml("<HTML><BODY>placeholder</BODY></HTML>");
        AddAttachmentItem(mail, "PGPexch.rtf", each.rtf);
        // The result is true in both cases, so it does not tell whether the text was unpacked. The
        // page and the remaining item have to be looked at.
        ASSERT_TRUE(FillEMailBody(*mail));
        const std::string page = html->GetHtml();
        bool itemLeft = false;
        for (int i = 0; i < mail->GetChildCount(4); ++i)
            itemLeft = itemLeft || mail->GetChild(i, 4)->GetCaption() == "PGPexch.rtf";
        if (each.unpacked) {
            EXPECT_NE(page.find("Hello"), std::string::npos) << page;
            EXPECT_NE(page.find("<IMG src=\"cid:x\">"), std::string::npos) << page;
            EXPECT_EQ(page.find("*KV*"), std::string::npos) << page;
            EXPECT_FALSE(itemLeft);
        } else {
            EXPECT_EQ(page, "<HTML><BODY>placeholder</BODY></HTML>");
            EXPECT_TRUE(itemLeft);
        }
    }
}

TEST_F(EMailBodyPartsTest, AnHtmlBodyBecomesTheAttachedFileMessageHtm)
{
    CEMailData* mail = NewMail("Page", "");
    CHTMLField* html = MakeMessageField(*mail, true);
    ASSERT_NE(html, nullptr);
    const std::string page = "<HTML><BODY><IMG src=\"cid:pic\">Hello</BODY></HTML>";
    html->SetHtml(page);
    CReceivedAttachment picture;
    picture.fileName = "pic.png";
    picture.bytes = "PNGDATA";
    CElementData* image = ReceivedMessageHost().items.Get().NewAttachmentItem(picture);
    ASSERT_NE(image, nullptr);
    ASSERT_GE(html->GetImageTopic().AppendChild(image), 0);
    // Noted while html is still a child, because the text field that replaces it has to take the
    // same place among the fields.
    const int index = mail->IndexOfChild(html);

    ASSERT_TRUE(ConvertHtmlBodyToAttachment(*mail));
    CElementData* message = Child(mail, "Message");
    ASSERT_NE(message, nullptr);
    EXPECT_NE(message->GetTypeCode(), ET_HTML_FIELD);
    EXPECT_EQ(mail->IndexOfChild(message), index);
    EXPECT_EQ(message->GetCaptionPosition(), 0);
    auto& list = *dynamic_cast<CAttachmentList*>(message->AsDocument()->GetAttachments());
    const std::vector<int> ids = list.GetIds();
    ASSERT_EQ(ids.size(), 2u);
    EXPECT_EQ(FileName(list, ids[0]), "Message.htm");
    // The page is kept byte for byte, "cid:pic" included, and the picture it names follows as a
    // file of its own.
    EXPECT_EQ(FileBytes(list, ids[0]), page);
    EXPECT_EQ(FileName(list, ids[1]), "pic.png");
    EXPECT_EQ(FileBytes(list, ids[1]), "PNGDATA");
    // The new body is nothing but the two markers, in the order of the list; none of the page's
    // words are put in as text.
    EXPECT_EQ(message->AsDocument()->GetText(TF_WHOLE | TF_RAW | TF_NO_END, -1),
              FormatAttachmentCommand(ids[0]) + FormatAttachmentCommand(ids[1]));

    // Once plain, there is nothing to convert.
    EXPECT_FALSE(ConvertHtmlBodyToAttachment(*mail));
}

// A note holds 99 files: an HTML body with more pictures stays HTML, its pictures all kept,
// whether it is to become the attached page or plain text.
TEST_F(EMailBodyPartsTest, AnHtmlBodyWithMorePicturesThanANoteHoldsStaysHtml)
{
    CTestMessageHost messages;
    CScopedHost images(FormsHost().htmlImages, static_cast<IHtmlFieldImages*>(&GetHtmlFieldImages()));
    std::vector<std::string> shown;
    messages.showMessage = [&](const std::string& text, unsigned) {
        shown.push_back(text);
        return 1;
    };
    struct Case
    {
        const char* name;
        int pictures;
        bool plain; // to plain text; otherwise to the attached page
        bool converted;
    };
    // The page counts as a file too: 98 pictures and the page make 99 and fit, 99 and the page
    // make 100 and do not. As plain text there is no page file, so 99 pictures still fit and the
    // hundredth is one too many.
    for (const Case& c : {Case{"page and 98 pictures", 98, false, true},
                          Case{"page and 99 pictures", 99, false, false},
                          Case{"99 pictures as text", 99, true, true},
                          Case{"100 pictures as text", 100, true, false}}) {
        SCOPED_TRACE(c.name);
        shown.clear();
        CEMailData* mail = NewMail("Page", "");
        CHTMLField* html = MakeMessageField(*mail, true);
        ASSERT_NE(html, nullptr);
        html->SetHtml("<HTML><BODY>Hello</BODY></HTML>");
        for (int i = 0; i < c.pictures; ++i) {
            CReceivedAttachment picture;
            picture.fileName = "pic" + std::to_string(i) + ".png";
            picture.bytes = "PNG" + std::to_string(i);
            CElementData* image = ReceivedMessageHost().items.Get().NewAttachmentItem(picture);
            ASSERT_NE(image, nullptr);
            ASSERT_GE(html->GetImageTopic().AppendChild(image), 0);
        }
        bool done = false;
        // The comma makes the call happen first and then judges it by its effect: the "Message"
        // field is looked up afresh, since a successful change puts another field in its place.
        if (c.plain)
            done = (MakeMessageField(*mail, false), Child(mail, "Message")->GetTypeCode() != ET_HTML_FIELD);
        else
            done = ConvertHtmlBodyToAttachment(*mail);
        EXPECT_EQ(done, c.converted);
        CElementData* message = Child(mail, "Message");
        ASSERT_NE(message, nullptr);
        if (c.converted) {
            EXPECT_EQ(message->AsDocument()->GetAttachments()->GetCount(), c.pictures + (c.plain ? 0 : 1));
            EXPECT_TRUE(shown.empty());
            continue;
        }
        // A refused change leaves the very same field object, not a rebuilt one, with all its
        // pictures still in the image topic.
        ASSERT_EQ(message, html);
        EXPECT_EQ(html->GetImageTopic().GetChildCount(), c.pictures);
        if (c.plain) {
            ASSERT_EQ(shown.size(), 1u);
            // rfind with start 0 can only match at the beginning, so this compares the first
            // sentence and leaves the rest of the message open.
            EXPECT_EQ(shown[0].rfind("The total number of Attachments in this Note exceeds 99.", 0), 0u);
        }
    }
}

TEST_F(EMailBodyPartsTest, AForwardCarriesTheAttachmentItemsAsFilesOfItsBody)
{
    CEMailData* mail = NewMail("Report", "Attached: ");
    AddFileToBody(mail, "inline.txt", "in the body");
    SetFieldTextOf(mail, "To", "bob@x.org");
    AddAttachmentItem(mail, "report.pdf", "%PDF-1.4");
    AddAttachmentItem(mail, "notes.txt", "short");
    // ForwardEMail takes no e-mail as an argument; it works on the current element, so this has to
    // be set first.
    CElementData::CurrentElement = mail;
    CEMailData* made = nullptr;
    ASSERT_TRUE(ForwardEMail(&made));
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(made->HasFlag(CEMailData::EF_FORWARD));
    for (int i = 0; i < made->GetChildCount(4); ++i)
        EXPECT_NE(made->GetChild(i, 4)->GetTypeCode(), ET_ATTACHMENT) << "the copied items go again";
    CDocData* body = Child(made, "Message")->AsDocument();
    auto* list = dynamic_cast<CAttachmentList*>(body->GetAttachments());
    ASSERT_NE(list, nullptr);
    // The body's own file keeps its place; each marker names its own file.
    const std::vector<int> ids = list->GetIds();
    ASSERT_EQ(ids.size(), 3u);
    const std::string text = body->GetText(TF_WHOLE | TF_RAW | TF_NO_END, -1);
    std::vector<std::string> named;
    // The literal is split because "\x01A" would be read as the single character 0x1A. Each marker
    // found is turned into its number and then into the file's name and bytes, so a marker that
    // names the wrong file is caught even when the list is complete.
    for (size_t at = text.find("\x01" "A"); at != std::string::npos; at = text.find("\x01" "A", at + 1)) {
        const int number = ParseAttachmentCommand(text.data() + at, text.size() - at);
        named.push_back(FileName(*list, number) + "=" + FileBytes(*list, number));
    }
    EXPECT_EQ(named, (std::vector<std::string>{"inline.txt=in the body", "report.pdf=%PDF-1.4", "notes.txt=short"}));
    EXPECT_NE(text.find("Attached: "), std::string::npos);
}

TEST_F(EMailBodyPartsTest, AReplyQuotesTheEMailTheWizardChose)
{
    CEMailData* mail = AddEMail(true, "Outer");
    SetFieldTextOf(mail, "From", "Ann <ann@x.org>");
    SetFieldTextOf(mail, "Message", "outer text");
    AttachEMail(mail, "Inner", "inner text");
    CElementData::CurrentElement = mail;

    // Pick 0 is the inner e-mail, the only one offered; the outer one is handed over separately as
    // the answered e-mail.
    wizard.pick = 0;
    CEMailData* made = nullptr;
    ASSERT_TRUE(ReplyToEMail(kReplyCommand, &made));
    EXPECT_EQ(wizard.asked, 1);
    ASSERT_EQ(wizard.offered.size(), 1u);
    // Subject and address still come from the outer e-mail; the choice in the wizard decides the
    // quoted text.
    EXPECT_EQ(TextOf(Child(made, "Subject")), "Re: Outer");
    EXPECT_EQ(TextOf(Child(made, "To")), "Ann <ann@x.org>");
    const std::string quoted = Body(made)->GetText(TF_WHOLE | TF_RAW | TF_NO_END, -1);
    EXPECT_NE(quoted.find("> inner text"), std::string::npos) << quoted;
    EXPECT_EQ(quoted.find("outer text"), std::string::npos) << quoted;

    // Finished on the first page: the message's own body.
    CElementData::CurrentElement = mail;
    wizard.pick = -1;
    ASSERT_TRUE(ReplyToEMail(kReplyCommand, &made));
    EXPECT_NE(Body(made)->GetText(TF_WHOLE | TF_RAW | TF_NO_END, -1).find("> outer text"), std::string::npos);

    // Cancel abandons the reply.
    CElementData::CurrentElement = mail;
    // Counted before the attempt, so a half-made reply left in the tree would show.
    const int children = root->GetChildCount(4);
    wizard.cancel = true;
    EXPECT_FALSE(ReplyToEMail(kReplyCommand, &made));
    EXPECT_EQ(root->GetChildCount(4), children);

    // Without attached e-mails nobody is asked.
    CEMailData* plain = AddEMail(true, "Plain");
    SetFieldTextOf(plain, "From", "ann@x.org");
    CElementData::CurrentElement = plain;
    wizard.cancel = false;
    ASSERT_TRUE(ReplyToEMail(kReplyCommand, &made));
    // The three calls are the ones above, the cancelled one included; the plain e-mail has added
    // none.
    EXPECT_EQ(wizard.asked, 3);
}

TEST_F(EMailBodyPartsTest, AReplyNamesTheAnsweredMessageAndKeepsTheRunsOfItsSubject)
{
    // Received: a Russian subject the system code page lacks, in a thread of two messages.
    const std::string russian = "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82";
    // The subject arrives in koi8-r, while the comparisons below use Unicode. The message has an
    // In-Reply-To but no References, so the thread has to be built from the two ids.
    CEMailData* mail = ReadBack("From: Ann <ann@x.org>\r\nTo: me@example.org\r\nSubject: =?koi8-r?B?8NLJ18XU?=\r\n"
                                "Message-ID: <two@x.org>\r\nIn-Reply-To: <one@x.org>\r\n\r\nbody\r\n");
    CElementData::CurrentElement = mail;
    CEMailData* made = nullptr;
    ASSERT_TRUE(ReplyToEMail(kReplyCommand, &made));
    ASSERT_NE(made, nullptr);
    // Compared as UTF-16 characters, because the bytes of "Re: " and of the subject may be stored
    // in different code pages.
    EXPECT_EQ(DisplayCharacters(Child(made, "Subject")->AsDocument()->GetTextRef(), false),
              CodePageToUtf16("Re: " + russian, CP_UTF8));
    const std::string text = Compose(made);
    EXPECT_EQ(WireHeader(text, "In-Reply-To"), "<two@x.org>");
    EXPECT_EQ(WireHeader(text, "References"), "<one@x.org> <two@x.org>");
    // A second parser reads the composed text, so the check does not rest on the program's own
    // decoding.
    EXPECT_EQ(ParseWithGmime(text).subject, "Re: " + russian);

    // A message without a Message-ID gives no threading headers.
    CEMailData* plain = AddEMail(true, "Plain");
    SetFieldTextOf(plain, "From", "ann@x.org");
    CElementData::CurrentElement = plain;
    ASSERT_TRUE(ReplyToEMail(kReplyCommand, &made));
    const std::string bare = Compose(made);
    EXPECT_EQ(WireHeader(bare, "In-Reply-To"), "");
    EXPECT_EQ(WireHeader(bare, "References"), "");
}

} // namespace
} // namespace compose_test
