// Notes, topics and HTML fields changed into e-mails through the element's change of kind: the
// e-mail stands in the item's place with its stamp, holds the subject, body and pictures that go
// on the wire, and undo brings the item back.
#include "MailComposeFixture.h"

#include "attachments/HtmlFieldImages.h"
#include "document/MailMerge.h"
#include "email/ItemsIntoEMail.h"
#include "forms/ListField.h"
#include "grid/EReport.h"
#include "grid/ReportRun.h"
#include "forms/FormsHost.h"
#include "platform/AsciiText.h"
#include "topics/Undo.h"

using namespace compose_test;

namespace {

// Each test puts an item into the tree, changes it into an e-mail and checks the fields, and some
// also compose the message and let GMime parse it. The default template, the undo lists and the
// installed image host are shared by the whole program, so TearDown gives them back before the
// base class clears up.
class ItemsIntoEMailTest : public MailComposeTest
{
protected:
    void SetUp() override
    {
        MailComposeTest::SetUp();
        FormsHost().htmlImages.Install(&GetHtmlFieldImages());
    }
    void TearDown() override
    {
        FormsHost().htmlImages.Uninstall();
        // A test may have put its own e-mail here and so passed it on. Deleting null does nothing,
        // and the pointer is set back to null so that the next test does not start from a deleted
        // template.
        delete CElementData::DefaultTemplates[DEFTPL_EMAIL];
        CElementData::DefaultTemplates[DEFTPL_EMAIL] = nullptr;
        ClearUndoList();
        ClearRedoList();
        MailComposeTest::TearDown();
    }
    CDocData* AddRootNote(const std::string& caption, const std::string& text)
    {
        // The note is given its caption and text before it joins the root; AppendChild gives its
        // index, or a negative number on failure.
        CElementData* note = CreateElementOfType(ET_NOTE);
        note->SetCaption(caption);
        note->AsDocument()->SetText(text, false);
        EXPECT_GE(root->AppendChild(note), 0);
        return note->AsDocument();
    }
    // A field with the page in a new form of the root: HTML fields stand in forms.
    CHTMLField* AddHtmlField(const std::string& caption, const std::string& page)
    {
        // Also keeps the new form in the fixture's form member.
        form = AddForm("Notice board");
        auto* field = new CHTMLField;
        field->SetCaption(caption);
        field->SetHtml(page);
        EXPECT_GE(form->AppendChild(field), 0);
        return field;
    }
    static CElementData* AddPicture(CHTMLField& field, const std::string& name, const std::string& bytes)
    {
        CReceivedAttachment picture;
        picture.fileName = name;
        picture.bytes = bytes;
        // The content id carries the angle brackets of the mail header, while a page names the
        // picture without them: "<pic.png>" here is "cid:pic.png" in the page.
        picture.contentId = "<" + name + ">";
        CElementData* image = ReceivedMessageHost().items.Get().NewAttachmentItem(picture);
        EXPECT_NE(image, nullptr);
        EXPECT_GE(field.GetImageTopic().AppendChild(image), 0);
        return image;
    }
    // Changes the item through the element's own change of kind: what stands in its place.
    static CEMailData* ChangeIntoEMail(CElementData* item)
    {
        // Parent and index are taken before the change, because afterwards another element stands
        // in the item's place and the item itself must no longer be used. The index is asked for
        // and read back with the same second argument, 1, so both calls count alike. Callers get
        // null when what stands there is not an e-mail.
        CCollectionData* parent = item->GetParent();
        const int index = parent->IndexOf(item, 1);
        EXPECT_TRUE(item->CanChangeInto(ET_EMAIL));
        EXPECT_EQ(item->ChangeInto(ET_EMAIL, 0), 1);
        CElementData* now = parent->GetChild(index, 1);
        return now ? now->AsEMail() : nullptr;
    }

    CFormData* form = nullptr;
};

TEST_F(ItemsIntoEMailTest, ANoteBecomesAnEMailOfItsCaptionAndTextAndUndoBringsItBack)
{
    CDocData* note = AddRootNote("Lunch", "Noon works\rat the usual place");
    // The stamp, count and index are kept from before the change, as the note pointer is not used
    // after it.
    const uint32_t stamp = note->GetStamp();
    const int count = root->GetChildCount();
    const int index = root->IndexOf(note, 1);

    CEMailData* mail = ChangeIntoEMail(note);
    ASSERT_NE(mail, nullptr) << "an e-mail stands in the note's place";
    EXPECT_EQ(root->GetChildCount(), count);
    EXPECT_EQ(mail->GetStamp(), stamp);
    EXPECT_EQ(FieldText(mail, "Subject"), "Lunch");
    EXPECT_EQ(FieldText(mail, "Message"), "Noon works\rat the usual place");
    // Captions are lowered first, so a time field is found whatever its case, and also when "time"
    // is only part of the caption.
    for (int i = 0; i < mail->GetChildCount(); ++i)
        EXPECT_EQ(LowerAscii(mail->GetChildAt(i)->GetCaption()).find("time"), std::string::npos);

    recipients.to = "bob@example.org";
    const std::string wire = Compose(mail);
    ASSERT_FALSE(wire.empty());
    const CTheirMessage theirs = ParseWithGmime(wire);
    EXPECT_EQ(theirs.subject, "Lunch");
    ASSERT_EQ(theirs.parts.size(), 1u);
    // The note's text separates lines with a lone \r; on the wire the same line end is \r\n.
    EXPECT_EQ(theirs.parts[0].decoded, "Noon works\r\nat the usual place");

    ASSERT_TRUE(DoUndo());
    // The note is looked up again by its old index, which also shows that undo puts it back in the
    // same place.
    CElementData* back = root->GetChild(index, 1);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetTypeCode(), ET_NOTE);
    EXPECT_EQ(back->GetCaption(), "Lunch");
    EXPECT_EQ(root->GetChildCount(), count);
}

TEST_F(ItemsIntoEMailTest, ANotesAttachmentsStayBehindAndAnHtmlDefaultItemTakesTheTextIntoItsPage)
{
    // The default e-mail item writes HTML and has a time field.
    CEMailData* model = NewMail("", "");
    // With true the message field becomes an HTML field and is returned; with false the result is
    // null, as the test of the plain body shows.
    ASSERT_NE(MakeMessageField(*model, true), nullptr);
    static_cast<CHTMLField*>(Child(model, "Message"))->SetHtml("<HTML><BODY><P>Hi</P></BODY></HTML>");
    // false takes the e-mail out of the tree without deleting it. From here the template slot
    // holds it, and TearDown deletes it.
    root->RemoveChild(model, false);
    CElementData::DefaultTemplates[DEFTPL_EMAIL] = model;

    CDocData* note = AddRootNote("Plans", "See you Friday");
    auto& list = *dynamic_cast<CAttachmentList*>(note->EnsureAttachments());
    auto file = std::make_unique<CFileAttachment>();
    file->SetFileName("plan.txt");
    file->SetBytes("steps");
    const int number = list.AddAttachment(std::move(file));
    // The number exists only once the file is in the list, so the text is set a second time, now
    // with the command that refers to the file.
    note->SetText("See you Friday" + FormatAttachmentCommand(number), false);

    CEMailData* mail = ChangeIntoEMail(note);
    ASSERT_NE(mail, nullptr);
    ASSERT_TRUE(mail->HasHtmlBody());
    const std::string page = static_cast<CHTMLField*>(Child(mail, "Message"))->GetHtml();
    // Only the search for the closing tag is in lower case, as its case may differ. Lowering ASCII
    // letters does not change the length, so the three positions can be compared.
    const size_t hi = page.find("Hi"), friday = page.find("See you Friday"), end = LowerAscii(page).find("</body");
    ASSERT_NE(friday, std::string::npos) << page;
    EXPECT_LT(hi, friday) << "the text follows the page's own";
    EXPECT_LT(friday, end) << "inside the body";
    EXPECT_EQ(FieldText(mail, "Subject"), "Plans");
    EXPECT_EQ(Child(mail, "Time"), nullptr) << "the time field goes";
    EXPECT_TRUE(ReceivedFiles(mail).empty()) << "the note's file is not carried";
}

TEST_F(ItemsIntoEMailTest, ATopicsCaptionBecomesToOrSubjectAndItsChildrenComeAlong)
{
    struct Case {
        const char* caption;
        const char* to;
        const char* subject;
    };
    // A caption that is an e-mail address goes to "To" and leaves the subject empty; other text
    // goes to the subject and leaves "To" empty. Both fields are checked, so a caption put into
    // both would show.
    for (const Case& each : {Case{"bob@example.org", "bob@example.org", ""}, Case{"Trip notes", "", "Trip notes"}}) {
        SCOPED_TRACE(each.caption);
        auto* topic = new CCollectionData;
        topic->SetCaption(each.caption);
        ASSERT_GE(root->AppendChild(topic), 0);
        CElementData* child = CreateElementOfType(ET_NOTE);
        child->SetCaption("Day one");
        child->AsDocument()->SetText("Rain", false);
        ASSERT_GE(topic->AppendChild(child), 0);
        // Asked anew in each round, because undo leaves the first round's topic in the root and
        // the second one gets another index.
        const int index = root->IndexOf(topic, 1);

        CEMailData* mail = ChangeIntoEMail(topic);
        ASSERT_NE(mail, nullptr);
        EXPECT_EQ(FieldText(mail, "To"), each.to);
        EXPECT_EQ(FieldText(mail, "Subject"), each.subject);
        // The child is found by its caption in the e-mail itself, next to the header fields, and
        // its text must have come with it.
        CElementData* copied = Child(mail, "Day one");
        ASSERT_NE(copied, nullptr) << "the child came along";
        EXPECT_EQ(copied->AsDocument()->GetText(TF_WHOLE | TF_RAW | TF_NO_END, -1), "Rain");

        ASSERT_TRUE(DoUndo());
        CElementData* back = root->GetChild(index, 1);
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(back->GetTypeCode(), ET_TOPIC);
        ASSERT_NE(back->AsCollection()->FindChildByCaption("Day one", 0, 1, true), nullptr)
            << "the topic comes back with its child";
    }
}

TEST_F(ItemsIntoEMailTest, AnHtmlFieldBecomesAnHtmlEMailThatSendsItsPicture)
{
    // The page refers to the picture by the name that AddPicture turns into the content id, so the
    // two must agree.
    CHTMLField* field = AddHtmlField("Poster", "<HTML><BODY><IMG src=\"cid:pic.png\">Come along</BODY></HTML>");
    AddPicture(*field, "pic.png", "PNGDATA");
    const uint32_t stamp = field->GetStamp();

    CEMailData* mail = ChangeIntoEMail(field);
    ASSERT_NE(mail, nullptr);
    EXPECT_EQ(mail->GetStamp(), stamp);
    ASSERT_TRUE(mail->HasHtmlBody());
    auto* message = static_cast<CHTMLField*>(Child(mail, "Message"));
    EXPECT_NE(message->GetHtml().find("Come along"), std::string::npos);
    // The picture must now be in the image topic of the e-mail's own message field, since the
    // composing below starts from the e-mail and not from the old field.
    ASSERT_EQ(message->GetImageTopic().GetChildCount(), 1);
    EXPECT_EQ(FieldText(mail, "Subject"), "Poster");

    recipients.to = "bob@example.org";
    const std::string wire = Compose(mail);
    ASSERT_FALSE(wire.empty());
    const CTheirMessage theirs = ParseWithGmime(wire);
    EXPECT_EQ(theirs.subject, "Poster");
    // The number and order of the MIME parts are left open: picture and page are each looked for
    // in all parts, by their decoded content.
    bool picture = false, page = false;
    for (const CTheirPart& part : theirs.parts) {
        picture = picture || part.decoded == "PNGDATA";
        page = page || part.decoded.find("Come along") != std::string::npos;
    }
    EXPECT_TRUE(picture) << wire;
    EXPECT_TRUE(page) << wire;
}

TEST_F(ItemsIntoEMailTest, APlainBodyMadeOfAnHtmlOneKeepsThePagesPictures)
{
    CEMailData* mail = NewMail("Page", "");
    CHTMLField* html = MakeMessageField(*mail, true);
    ASSERT_NE(html, nullptr);
    html->SetHtml("<HTML><BODY>Two pictures</BODY></HTML>");
    AddPicture(*html, "a.png", "AAA");
    AddPicture(*html, "b.gif", "BBB");

    // The result is null because a plain body is not an HTML field. The message field has been
    // replaced, so html must not be used from here on and the body is looked up again.
    EXPECT_EQ(MakeMessageField(*mail, false), nullptr);
    CDocData* body = Body(mail);
    ASSERT_NE(body, nullptr);
    auto* list = dynamic_cast<CAttachmentList*>(body->GetAttachments());
    ASSERT_NE(list, nullptr) << "the pictures came into the text";
    std::vector<std::string> files;
    // Each file is written as name=bytes, so a picture joined to the wrong name would show as well
    // as a wrong order.
    for (int number : list->GetIds())
        files.push_back(list->FindFile(number)->GetFileName() + "=" + *list->FindFile(number)->GetBytes());
    EXPECT_EQ(files, (std::vector<std::string>{"b.gif=BBB", "a.png=AAA"})) << "from the last item to the first";
    const std::string text = body->GetText(TF_WHOLE | TF_RAW | TF_NO_END, -1);
    EXPECT_EQ(text.rfind("Two pictures", 0), 0u) << "the text first";
    // The two attachment commands together take ten characters and end the text, in the order of
    // the list's numbers: b.gif first, then a.png.
    EXPECT_EQ(text.substr(text.size() - 10), FormatAttachmentCommand(list->GetIds()[0]) + FormatAttachmentCommand(list->GetIds()[1]));
}

TEST_F(ItemsIntoEMailTest, ANoteOutsideATreeStaysAsItIs)
{
    // The note has no parent, so there is no place where an e-mail could stand. The function
    // answers 0 and leaves the text as it was.
    CDocData loose;
    loose.SetText("text", false);
    EXPECT_EQ(ConvertNoteToEMail(loose), 0);
    EXPECT_EQ(loose.GetText(TF_WHOLE | TF_RAW | TF_NO_END, -1), "text");
}

} // namespace

// Reports run into e-mails: one e-mail a record, or one joined e-mail, whose header fields are the
// report's merged record by record.
namespace {

// Builds on the item tests: People makes the records, EMailReport makes the report that turns them
// into e-mails, and RunReport gets the topic and the report's number. The merge separator is
// static and outlasts a test, so it is set to empty both before and after each one.
class ReportIntoEMailTest : public ItemsIntoEMailTest
{
protected:
    void SetUp() override
    {
        ItemsIntoEMailTest::SetUp();
        RegisterReports();
        CMailMergeContext::SetSeparator(std::string(), false);
    }
    void TearDown() override
    {
        CMailMergeContext::SetSeparator(std::string(), false);
        ItemsIntoEMailTest::TearDown();
    }
    // A topic of forms, one a record, top first.
    CCollectionData* People(const std::vector<std::pair<std::string, std::string>>& topFirst)
    {
        auto* topic = new CCollectionData;
        topic->SetCaption("People");
        EXPECT_GE(root->AppendChild(topic), 0);
        for (const auto& [name, mail] : topFirst) {
            auto* form = static_cast<CFormData*>(CreateElementOfType(ET_FORM));
            SetFieldText(form->NewStringField(false, "Name"), name);
            SetFieldText(form->NewStringField(false, "Mail"), mail);
            // Each form goes in at index 0 and pushes the earlier ones up, so the first pair ends
            // at the highest index, which is the top. With Ann and Bob given, Bob is at 0 and Ann
            // at 1.
            topic->InsertChild(0, form, false);
        }
        return topic;
    }
    int EMailReport(const std::string& text, const std::string& to, const std::string& subject)
    {
        CReportData* report = NewReportElement(nullptr);
        EXPECT_GE(root->AppendChild(report), 0);
        report->SetReportText(text);
        // Every list field of the report is set, as the loop does not look for a particular one;
        // children that are not list fields are skipped.
        for (int i = 0; i < report->GetChildCount(); ++i)
            if (CComboBoxField* list = report->GetChildAt(i)->AsListField())
                list->SetListIndex(3); // "E-Mail"
        for (int slot = 0; slot < CReportData::kAsideCount; ++slot) {
            CElementData* field = report->GetAsideField(slot);
            const char* caption = slot == CReportData::kTo ? "To" : slot == CReportData::kSubject ? "Subject" : nullptr;
            // A header field may be held aside or be an ordinary child of the report. When the
            // slot is empty it is looked up by caption, so the address and subject are set in both
            // cases; the other slots have no caption here and stay untouched.
            if (!field)
                field = caption ? report->FindChildByCaption(caption, 0, 1, true) : nullptr;
            if (field && slot == CReportData::kTo)
                SetFieldText(field, to);
            if (field && slot == CReportData::kSubject)
                SetFieldText(field, subject);
        }
        // RunReport takes a report by its number, so the new element is looked up in the list of
        // reports. -1 means that it is not there.
        for (int i = 0; i < GetReportCount(); ++i)
            if (GetReportAt(i) == report)
                return i;
        return -1;
    }
};

TEST_F(ReportIntoEMailTest, EachRecordBecomesAnEMailWithItsMergedHeaders)
{
    CCollectionData* people = People({{"Ann", "ann@example.org"}, {"Bob", "bob@example.org"}});
    const int report = EMailReport("Hello {Name}", "{Mail}", "Note for {Name}");
    // The third argument is false for one e-mail a record and true for a single joined one.
    ASSERT_TRUE(RunReport(people, report, false, false, nullptr));
    // The run leaves its result as the current element: here a topic with the e-mails, in the
    // joined run the e-mail itself.
    CCollectionData* made = CElementData::CurrentElement ? CElementData::CurrentElement->AsCollection() : nullptr;
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetCaption(), "Report ...");
    ASSERT_EQ(made->GetChildCount(), 2);
    // The results keep the order of the records: Ann was on top of the people at index 1, so her
    // e-mail is at index 1 too.
    CEMailData* first = made->GetChildAt(1)->AsEMail();
    ASSERT_NE(first, nullptr) << "the first record on top";
    EXPECT_EQ(FieldText(first, "To"), "ann@example.org");
    EXPECT_EQ(FieldText(first, "Subject"), "Note for Ann");
    EXPECT_EQ(FieldText(first, "Message"), "Hello Ann");
    EXPECT_EQ(Child(first, "Reply To"), nullptr);
    CEMailData* second = made->GetChildAt(0)->AsEMail();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(FieldText(second, "To"), "bob@example.org");
    EXPECT_EQ(FieldText(second, "Message"), "Hello Bob");
}

TEST_F(ReportIntoEMailTest, AJoinedRunGivesOneEMailAndAMergedLineEndStartsNoHeader)
{
    CCollectionData* people =
        People({{"Ann", "ann@example.org"}, {"Bob", "bob@example.org\rBcc: eve@example.org"}, {"Ann", "ann@example.org"}});
    const int report = EMailReport("Hello {Name}", "{Mail}", "Note for {Name}");
    ASSERT_TRUE(RunReport(people, report, true, false, nullptr));
    CEMailData* mail = CElementData::CurrentElement ? CElementData::CurrentElement->AsEMail() : nullptr;
    ASSERT_NE(mail, nullptr) << "no result topic remains";
    // Addresses and subjects are joined with "; ", the message texts with a line end. Ann is
    // listed twice because repeated values are kept. The \r inside Bob's address has become a
    // space, which keeps "Bcc:" in the middle of the "To" text.
    EXPECT_EQ(FieldText(mail, "To"), "ann@example.org; bob@example.org Bcc: eve@example.org; ann@example.org");
    EXPECT_EQ(FieldText(mail, "Subject"), "Note for Ann; Note for Bob; Note for Ann");
    EXPECT_EQ(FieldText(mail, "Message"), "Hello Ann\rHello Bob\rHello Ann");

    const std::string wire = Compose(mail);
    ASSERT_FALSE(wire.empty());
    // The 2 added keeps the line end of the last header, so the head ends with a whole line.
    // "Bcc:" may then stand inside a line but not at the start of one, whether the line before
    // ends with \r\n or with \n alone.
    const std::string head = wire.substr(0, wire.find("\r\n\r\n") + 2);
    EXPECT_EQ(head.find("\r\nBcc:"), std::string::npos) << head;
    EXPECT_EQ(head.find("\nBcc:"), std::string::npos) << head;
}

} // namespace
