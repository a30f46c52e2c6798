// Outgoing messages composed from e-mail items: headers, parts, charsets and transfer encodings
// for a table of compositions. Each message is parsed by an independent MIME library (gmime),
// which must see the same headers, parts, charsets, decoded bodies and file names, and is read
// back by the program's reader into the same fields, attachments and data items.
#include <gmime/gmime.h>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "EMailFixture.h"
#include "attachments/Attachment.h"
#include "attachments/AttachmentData.h"
#include "attachments/ComposeAttachmentItems.h"
#include "attachments/OleAttachment.h"
#include "attachments/ReceivedAttachmentItems.h"
#include "datafiles/FileData.h"
#include "document/DocAttachments.h"
#include "document/DocUndo.h"
#include "elements/ElementsHost.h"
#include "email/MailCompose.h"
#include "forms/HtmlField.h"
#include "email/ReceivedDecryption.h"
#include "email/ReceivedMessage.h"
#include "foundation/Threads.h"
#include "mail_protocols/InternetMessage.h"
#include "mail_protocols/MailAccount.h"
#include "mail_protocols/MailCharsets.h"
#include "mail_protocols/MimeCodecs.h"
#include "platform/CodePage.h"
#include "platform/TempFolder.h"
#include "support/ScriptMessageHost.h"

namespace {

namespace fs = std::filesystem;

class GmimeEnvironment : public ::testing::Environment
{
public:
    void SetUp() override { g_mime_init(); }
    void TearDown() override { g_mime_shutdown(); }
};
const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new GmimeEnvironment);

struct Unref {
    void operator()(void* object) const
    {
        if (object)
            g_object_unref(object);
    }
};
template <typename T>
using GPtr = std::unique_ptr<T, Unref>;

std::string Text(const char* text) { return text ? text : ""; }

// One leaf part as gmime sees it.
struct CTheirPart {
    std::string type;  // "text/plain"
    std::string charset;
    std::string encoding;  // "7bit", "quoted-printable", ...
    std::string fileName;
    std::string disposition;
    std::string contentId;
    std::string decoded;
    std::string marker;  // "X-Korvane-Data" or "X-Korvane-Data-PGP" when present
};

struct CTheirMessage {
    std::string subject;  // UTF-8
    std::string from, to, replyTo;
    std::string topType;
    std::string boundary;
    std::vector<CTheirPart> parts;
};

CTheirPart LeafOf(GMimeObject* object)
{
    CTheirPart part;
    GMimeContentType* type = g_mime_object_get_content_type(object);
    part.type = Text(g_mime_content_type_get_media_type(type)) + "/" + Text(g_mime_content_type_get_media_subtype(type));
    part.charset = Text(g_mime_content_type_get_parameter(type, "charset"));
    part.contentId = Text(g_mime_object_get_content_id(object));
    part.disposition = Text(g_mime_object_get_disposition(object));
    for (const char* marker : {"X-Korvane-Data", "X-Korvane-Data-PGP"})
        if (g_mime_object_get_header(object, marker))
            part.marker = marker;
    if (GMIME_IS_PART(object)) {
        GMimePart* leaf = GMIME_PART(object);
        part.fileName = Text(g_mime_part_get_filename(leaf));
        part.encoding = Text(g_mime_content_encoding_to_string(g_mime_part_get_content_encoding(leaf)));
        if (GMimeDataWrapper* content = g_mime_part_get_content(leaf)) {
            GPtr<GMimeStream> out(g_mime_stream_mem_new());
            g_mime_data_wrapper_write_to_stream(content, out.get());
            GByteArray* bytes = g_mime_stream_mem_get_byte_array(GMIME_STREAM_MEM(out.get()));
            part.decoded.assign(reinterpret_cast<const char*>(bytes->data), bytes->len);
        }
        // The line end that closes a text on the wire is not the text's.
        if (part.type.rfind("text/", 0) == 0 && part.decoded.size() >= 2 &&
            part.decoded.compare(part.decoded.size() - 2, 2, "\r\n") == 0)
            part.decoded.resize(part.decoded.size() - 2);
    }
    return part;
}

CTheirMessage ParseWithGmime(const std::string& text)
{
    CTheirMessage out;
    GPtr<GMimeStream> stream(g_mime_stream_mem_new_with_buffer(text.data(), text.size()));
    GPtr<GMimeParser> parser(g_mime_parser_new_with_stream(stream.get()));
    GPtr<GMimeMessage> message(g_mime_parser_construct_message(parser.get(), nullptr));
    EXPECT_NE(message, nullptr);
    if (!message)
        return out;
    out.subject = Text(g_mime_message_get_subject(message.get()));
    auto list = [](InternetAddressList* addresses) {
        if (!addresses)
            return std::string();
        char* text = internet_address_list_to_string(addresses, nullptr, false);
        std::string value = Text(text);
        g_free(text);
        return value;
    };
    out.from = list(g_mime_message_get_from(message.get()));
    out.to = list(g_mime_message_get_to(message.get()));
    out.replyTo = list(g_mime_message_get_reply_to(message.get()));
    GMimeObject* body = g_mime_message_get_mime_part(message.get());
    GMimeContentType* type = g_mime_object_get_content_type(body);
    out.topType = Text(g_mime_content_type_get_media_type(type)) + "/" + Text(g_mime_content_type_get_media_subtype(type));
    if (GMIME_IS_MULTIPART(body)) {
        out.boundary = Text(g_mime_multipart_get_boundary(GMIME_MULTIPART(body)));
        for (int i = 0; i < g_mime_multipart_get_count(GMIME_MULTIPART(body)); ++i)
            out.parts.push_back(LeafOf(g_mime_multipart_get_part(GMIME_MULTIPART(body), i)));
    } else {
        out.parts.push_back(LeafOf(body));
    }
    return out;
}

// The value of a top-level header of the wire text, unfolded.
std::string WireHeader(const std::string& text, const std::string& name)
{
    const size_t end = text.find("\r\n\r\n");
    const std::string head = "\r\n" + text.substr(0, end);
    const size_t at = head.find("\r\n" + name + ": ");
    if (at == std::string::npos)
        return {};
    std::string value;
    size_t p = at + 2 + name.size() + 2;
    while (p < head.size()) {
        const size_t lineEnd = head.find("\r\n", p);
        value += head.substr(p, lineEnd == std::string::npos ? std::string::npos : lineEnd - p);
        if (lineEnd == std::string::npos || lineEnd + 2 >= head.size() || (head[lineEnd + 2] != ' ' && head[lineEnd + 2] != '\t'))
            break;
        p = lineEnd + 2;
    }
    return value;
}

std::vector<std::string> HeaderNames(const std::string& text)
{
    std::vector<std::string> names;
    const std::string head = text.substr(0, text.find("\r\n\r\n") + 2);
    for (size_t at = 0; at < head.size();) {
        const size_t end = head.find("\r\n", at);
        const std::string line = head.substr(at, end - at);
        if (!line.empty() && line[0] != ' ' && line[0] != '\t')
            names.push_back(line.substr(0, line.find(':')));
        at = end + 2;
    }
    return names;
}

std::string SystemText(const char* utf8) { return Utf8ToCodePage(utf8); }
std::string SystemCharset()
{
    std::string name;
    CodePageToCharset(static_cast<int>(GetSystemCodePage()), nullptr, &name);
    return name;
}

class MailComposeTest : public EMailTest
{
protected:
    void SetUp() override
    {
        EMailTest::SetUp();
        SetThreadContext(&m_context);
        RegisterDataFileKinds();
        RegisterAttachments();
        RegisterAttachmentItems();
        InstallReceivedAttachmentItems();
        InstallComposeAttachmentItems();
        m_private = m_folder + "private/";
        SetPrivateTempFolder(m_private);
        ASSERT_EQ(GetPrivateTempFolder(), m_private);
        account.m_strUserAddress = "me@example.org";
        account.m_strUserName = "Me Myself";
        settings.enableDefaultFooter = false;
    }
    void TearDown() override
    {
        SetPrivateTempFolder({});
        ComposeHost().items.Uninstall();
        ReceivedMessageHost().items.Uninstall();
        ElementsHost().selectorFiles.Uninstall();
        UndoAttachmentOps() = CUndoAttachmentOps();
        DocumentHost().attachments.Uninstall();
        SetThreadContext(nullptr);
        EMailTest::TearDown();
    }

    CEMailData* NewMail(const std::string& subject, const std::string& body)
    {
        CEMailData* mail = AddEMail(false, subject);
        SetFieldTextOf(mail, "Message", body);
        return mail;
    }
    CDocData* Body(CEMailData* mail) { return Child(mail, "Message")->AsDocument(); }
    CAttachmentList& BodyList(CEMailData* mail)
    {
        return *dynamic_cast<CAttachmentList*>(Body(mail)->EnsureAttachments());
    }
    int AddFileToBody(CEMailData* mail, const std::string& name, const std::string& bytes, bool thumbnail = false)
    {
        auto file = std::make_unique<CFileAttachment>();
        file->SetFileName(name);
        file->SetBytes(bytes);
        if (thumbnail)
            file->SetFlags(CAttachment::AF_THUMBNAIL);
        const int number = BodyList(mail).AddAttachment(std::move(file));
        Body(mail)->SetText(Body(mail)->GetText(TF_WHOLE | TF_RAW | TF_NO_END, -1) + FormatAttachmentCommand(number), false);
        return number;
    }
    CElementData* AddAttachmentItem(CEMailData* mail, const std::string& name, const std::string& bytes)
    {
        CReceivedAttachment file;
        file.fileName = name;
        file.bytes = bytes;
        CElementData* item = ReceivedMessageHost().items.Get().NewAttachmentItem(file);
        EXPECT_NE(item, nullptr);
        EXPECT_GE(mail->AppendChild(item), 0);
        return item;
    }
    CElementData* AddNote(CEMailData* mail, const std::string& caption, const std::string& text)
    {
        CElementData* note = CreateElementOfType(ET_NOTE);
        note->SetCaption(caption);
        note->AsDocument()->SetText(text, false);
        EXPECT_GE(mail->AppendChild(note), 0);
        return note;
    }

    // The message of the e-mail as it goes on the wire; empty when the composition refused.
    std::string Compose(CEMailData* mail, const AutoEncryptionSettings& encryption = {}, bool oneByOne = false)
    {
        CInternetMessage message;
        SetOutgoingHeaders(message, *mail, &account, recipients, false, settings);
        if (!BuildMessageBody(message, FindEMailBodyElement(*mail), mail, encryption, oneByOne, settings))
            return {};
        std::string text;
        message.GetAsText(text);
        return text;
    }
    // The wire text read back into a new incoming e-mail.
    CEMailData* ReadBack(const std::string& text, const AutoEncryptionSettings& sender = {})
    {
        CEMailData* mail = AddEMail(true);
        mail->SetFlag(CEMailData::EF_RECEIVED, true);
        CSenderLookup lookup(sender);
        auto* previous = ReceivedMessageHost().encryption.Install(&lookup);
        EXPECT_TRUE(FillEMailFromMessage(*mail, CInternetMessage(text), {}));
        ReceivedMessageHost().encryption.Install(previous);
        return mail;
    }
    static std::string FieldText(CEMailData* mail, const std::string& caption)
    {
        CElementData* field = Child(mail, caption);
        std::string text = field && field->AsDocument() ? field->AsDocument()->GetText(TF_WHOLE | TF_DISPLAY, -1) : std::string();
        // The reader keeps the line end that closes the text on the wire.
        if (caption == "Message" && !text.empty() && text.back() == '\r')
            text.pop_back();
        return text;
    }
    // "name=bytes" of the files that came with a received e-mail, as attachment items or in the body.
    static std::vector<std::string> ReceivedFiles(CEMailData* mail)
    {
        std::vector<std::string> files;
        for (int i = 0; i < mail->GetChildCount(); ++i)
            if (CAttachmentData* item = mail->GetChildAt(i)->AsAttachment(); item && item->GetAttachment())
                files.push_back(item->GetAttachment()->GetFileName() + "=" + *item->GetAttachment()->GetBytes());
        for (const char* caption : {"Message", "Attachments"})
            if (CElementData* field = Child(mail, caption); field && field->AsDocument())
                if (auto* list = dynamic_cast<CAttachmentList*>(field->AsDocument()->GetAttachments()))
                    for (int number : list->GetIds())
                        if (const CFileAttachment* file = list->FindFile(number))
                            files.push_back(file->GetFileName() + "=" + *file->GetBytes());
        return files;
    }

    class CSenderLookup : public IReceivedEncryptionLookup
    {
    public:
        explicit CSenderLookup(AutoEncryptionSettings settings) : m_settings(std::move(settings)) {}
        AutoEncryptionSettings FindAutoEncryptionOfAddress(const std::string&) override { return m_settings; }

    private:
        AutoEncryptionSettings m_settings;
    };

    bool PrivateFolderIsEmpty() const
    {
        if (!fs::exists(m_private))
            return true;
        for (const auto& entry : fs::directory_iterator(m_private))
            ADD_FAILURE() << "left: " << entry.path();
        return fs::is_empty(m_private);
    }

    CMailAccount account;
    COutgoingRecipients recipients{"Ann Lee <ann@example.org>", "", ""};
    CComposeSettings settings;
    std::string m_private;

private:
    CGlobalData m_context;
};

// ---- one part: charsets, transfer encodings, line lengths, dots ----------------------------------

TEST_F(MailComposeTest, AOnePartMessageCarriesItsCharsetAndTransferEncoding)
{
    const std::string e = SystemText("\xC3\xA9");  // é in the system code page
    const std::string line76(76, 'x'), line77(77, 'x');
    struct Case {
        const char* name;
        std::string body;
        int codePage;
        bool enable8bit;
        std::string contentType, encoding, decoded;  // decoded in the charset named
    };
    const std::string sys = SystemCharset();
    const std::vector<Case> cases = {
        {"ascii", "Hello\rworld", 0, false, "text/plain", "7bit", "Hello\r\nworld"},
        {"8-bit, no sending code page", "caf" + e, 0, false, "text/plain; charset=" + sys, "quoted-printable", "caf" + e},
        {"8-bit, Enable8bit", "caf" + e, 0, true, "text/plain; charset=" + sys, "8bit", "caf" + e},
        {"8-bit under 1251", "\xAB" "quoted" "\xBB", 1251, false, "text/plain; charset=windows-1251", "quoted-printable",
         "\xAB" "quoted" "\xBB"},
        {"not in 1251", "caf" + e, 1251, false, "text/plain; charset=" + sys, "quoted-printable", "caf" + e},
        {"ascii under 65001", "plain", 65001, false, "text/plain; charset=utf-8", "7bit", "plain"},
        {"8-bit under 65001", "caf" + e, 65001, false, "text/plain; charset=utf-8", "quoted-printable",
         "caf\xC3\xA9"},
        {"76 characters", line76 + "\r" + line76, 0, false, "text/plain", "7bit", line76 + "\r\n" + line76},
        {"77 characters", line77, 0, true, "text/plain", "quoted-printable", line77},
        {"leading dot", ".hidden", 0, true, "text/plain", "quoted-printable", ".hidden"},
        {"dot after a line end", "one\r.two", 0, true, "text/plain", "quoted-printable", "one\r\n.two"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        settings.sendingCodePage = c.codePage;
        settings.enable8bit = c.enable8bit;
        CEMailData* mail = NewMail("Plain", c.body);
        const std::string text = Compose(mail);
        ASSERT_FALSE(text.empty());
        EXPECT_EQ(WireHeader(text, "Content-Type"), c.contentType);
        EXPECT_EQ(WireHeader(text, "Content-Transfer-Encoding"), c.encoding);
        const CTheirMessage theirs = ParseWithGmime(text);
        ASSERT_EQ(theirs.parts.size(), 1u);
        EXPECT_EQ(theirs.parts[0].type, "text/plain");
        EXPECT_EQ(theirs.parts[0].encoding, c.encoding);
        EXPECT_EQ(theirs.parts[0].decoded, c.decoded);
        // A wire line never exceeds 76 characters when the body was encoded.
        if (c.encoding == "quoted-printable") {
            EXPECT_FALSE(HasLineLongerThan(text.substr(text.find("\r\n\r\n") + 4), 76));
        }
        CEMailData* back = ReadBack(text);
        EXPECT_EQ(FieldText(back, "Subject"), "Plain");
        std::string expectedBody = c.body;
        EXPECT_EQ(FieldText(back, "Message"), expectedBody);
    }
}

TEST_F(MailComposeTest, TheTopLevelHeadersComeInTheOrderOfTheHeaderMap)
{
    CEMailData* mail = NewMail("Agenda", "Body");
    mail->SetFlag(CEMailData::EF_DELIVERY_CONFIRMATION, true);
    recipients = {"Ann Lee <ann@example.org>", "bob@example.org", "carl@example.org"};
    account.m_strUserReplyTo = "replies@example.org";
    // Without a "Reply To" field the account's reply address answers.
    for (int i = mail->GetChildCount() - 1; i >= 0; --i)
        if (mail->GetChildAt(i)->GetCaption() == "Reply To")
            mail->RemoveChildAt(i, true);
    CInternetMessage message;
    SetOutgoingHeaders(message, *mail, &account, recipients, true, settings);
    ASSERT_TRUE(BuildMessageBody(message, FindEMailBodyElement(*mail), mail, {}, false, settings));
    std::string text;
    message.GetAsText(text);
    // The map's order: buckets by the hash of the name, newest first within one.
    std::vector<std::string> expected;
    for (const auto* entry : message.Headers().InWireOrder())
        if (entry->name != "Bcc")
            expected.push_back(entry->name);
    EXPECT_EQ(HeaderNames(text), expected);
    EXPECT_EQ(WireHeader(text, "X-Mailer"), "Korvane 2007 (9.00.42)");
    EXPECT_EQ(WireHeader(text, "MIME-Version"), "1.0");
    EXPECT_EQ(WireHeader(text, "From"), "\"Me Myself\" <me@example.org>");
    EXPECT_EQ(WireHeader(text, "Reply-To"), "replies@example.org");
    EXPECT_EQ(WireHeader(text, "Return-Receipt-To"), "me@example.org");
    EXPECT_EQ(WireHeader(text, "Disposition-Notification-To"), "me@example.org");
    EXPECT_EQ(WireHeader(text, "Cc"), "bob@example.org");
    EXPECT_EQ(WireHeader(text, "Bcc"), "");  // kept for the envelope only
    EXPECT_EQ(message.GetHeader("Bcc"), "carl@example.org");
    const CTheirMessage theirs = ParseWithGmime(text);
    EXPECT_EQ(theirs.from, "Me Myself <me@example.org>");
    EXPECT_EQ(theirs.replyTo, "replies@example.org");
    EXPECT_EQ(theirs.to, "Ann Lee <ann@example.org>");
    EXPECT_EQ(theirs.subject, "Agenda");
}

TEST_F(MailComposeTest, ALongNonAsciiSubjectBecomesFoldedEncodedWords)
{
    std::string subject;
    while (subject.size() < 300)
        subject += SystemText("\xC3\xBC" "ber ");  // "über "
    subject.resize(300);
    CEMailData* mail = NewMail(subject, "Body");
    const std::string text = Compose(mail);
    const std::string head = text.substr(0, text.find("\r\n\r\n"));
    EXPECT_FALSE(HasEightBitChars(head));
    EXPECT_FALSE(HasLineLongerThan(head + "\r\n", 998));
    EXPECT_NE(WireHeader(text, "Subject").find("=?"), std::string::npos);
    EXPECT_EQ(Utf8ToCodePage(ParseWithGmime(text).subject), subject);
    EXPECT_EQ(FieldText(ReadBack(text), "Subject"), subject);
}

TEST_F(MailComposeTest, TheFooterGoesAfterThePlainTextOrBeforeTheEndOfTheHtmlBody)
{
    settings.enableDefaultFooter = true;
    const std::string text = Compose(NewMail("Footer", "Hello"));
    const std::string body = ParseWithGmime(text).parts[0].decoded;
    EXPECT_EQ(body, "Hello\r\n\r\nPowered by the E-mail PIM - Korvane - www.korvane.example");

    struct Case {
        std::string html, before;  // the footer stands right before this
    };
    const std::vector<Case> cases = {
        {"<html><body>Hi</body></html>", "</body></html>"},
        {"<html><body>Hi< /body></html>", "< /body></html>"},
        {"<p>Hi</p>", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.html);
        CEMailData* mail = NewMail("Footer", "");
        CHTMLField* field = MakeMessageField(*mail, true);
        ASSERT_NE(field, nullptr);
        field->SetHtml(c.html);
        const std::string wire = Compose(mail);
        const CTheirMessage theirs = ParseWithGmime(wire);
        ASSERT_EQ(theirs.parts.size(), 1u);
        EXPECT_EQ(theirs.parts[0].type, "text/html");
        const std::string html = theirs.parts[0].decoded;
        const size_t footer = html.find("<br>Powered by the E-mail PIM - Korvane - ");
        if (c.before.empty()) {
            EXPECT_EQ(html, c.html);
        } else {
            ASSERT_NE(footer, std::string::npos) << html;
            EXPECT_EQ(html.substr(html.size() - c.before.size()), c.before);
            EXPECT_EQ(html.find(c.before), html.size() - c.before.size());
        }
    }
}

TEST_F(MailComposeTest, AQuotedPrintableHtmlBodyCarriesItsLineEndsAsEncodedLineFeeds)
{
    CEMailData* mail = NewMail("Html", "");
    CHTMLField* field = MakeMessageField(*mail, true);
    const std::string line(90, 'y');
    field->SetHtml("<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=iso-8859-1\"></head>"
                   "<body>" + line + "\r\n<b>x</b></body></html>");
    const std::string wire = Compose(mail);
    EXPECT_EQ(WireHeader(wire, "Content-Transfer-Encoding"), "quoted-printable");
    EXPECT_EQ(WireHeader(wire, "Content-Type"), "text/html");
    const std::string body = wire.substr(wire.find("\r\n\r\n") + 4);
    EXPECT_NE(body.find("=0A"), std::string::npos);
    const CTheirMessage theirs = ParseWithGmime(wire);
    EXPECT_EQ(theirs.parts[0].decoded.find("\r\n"), std::string::npos);
    EXPECT_NE(theirs.parts[0].decoded.find(line + "\n<b>x</b>"), std::string::npos);
    CEMailData* back = ReadBack(wire);
    ASSERT_TRUE(back->HasHtmlBody());
}

// ---- attachments, pictures and the data part --------------------------------------------------------

TEST_F(MailComposeTest, AttachmentItemsAloneAreAttachmentsAndANoteMovesThemIntoTheDataPart)
{
    const std::string pdf("%PDF-1.4\0\x01\x02figures", 17);
    CEMailData* mail = NewMail("Files", "See the files.");
    AddAttachmentItem(mail, "Plan.pdf", pdf);
    AddAttachmentItem(mail, SystemText("Pr\xC3\xBC" "fung.txt"), "checked");
    std::string wire = Compose(mail);
    CTheirMessage theirs = ParseWithGmime(wire);
    EXPECT_EQ(theirs.topType, "multipart/mixed");
    EXPECT_EQ(WireHeader(wire, "Content-Type"), "multipart/mixed; boundary=" + theirs.boundary);
    EXPECT_EQ(theirs.boundary.rfind("PART.BOUNDARY.KV.", 0), 0u);
    ASSERT_EQ(theirs.parts.size(), 3u);
    EXPECT_EQ(theirs.parts[0].decoded, "See the files.");
    EXPECT_EQ(theirs.parts[1].type, "application/octet-stream");
    EXPECT_EQ(theirs.parts[1].disposition, "attachment");
    EXPECT_EQ(theirs.parts[1].fileName, "Plan.pdf");
    EXPECT_EQ(theirs.parts[1].decoded, pdf);
    EXPECT_EQ(Utf8ToCodePage(theirs.parts[2].fileName), SystemText("Pr\xC3\xBC" "fung.txt"));
    EXPECT_EQ(theirs.parts[2].decoded, "checked");
    EXPECT_EQ(ReceivedFiles(ReadBack(wire)),
              (std::vector<std::string>{"Plan.pdf=" + pdf, SystemText("Pr\xC3\xBC" "fung.txt") + "=checked"}));

    AddNote(mail, "Minutes", "We agreed.");
    wire = Compose(mail);
    theirs = ParseWithGmime(wire);
    ASSERT_EQ(theirs.parts.size(), 2u);
    const CTheirPart& data = theirs.parts[1];
    EXPECT_EQ(data.marker, "X-Korvane-Data");
    EXPECT_EQ(data.fileName, "Korvane Data.KVB");
    EXPECT_EQ(data.encoding, "base64");
    EXPECT_TRUE(PrivateFolderIsEmpty());

    CEMailData* back = ReadBack(wire);
    std::vector<std::string> captions;
    for (int i = 0; i < back->GetChildCount(); ++i)
        if (IsEMailExtraItem(back->GetChildAt(i)))
            captions.push_back(back->GetChildAt(i)->GetCaption());
    EXPECT_EQ(captions, (std::vector<std::string>{"Plan.pdf", SystemText("Pr\xC3\xBC" "fung.txt"), "Minutes"}));
    EXPECT_EQ(ReceivedFiles(back),
              (std::vector<std::string>{"Plan.pdf=" + pdf, SystemText("Pr\xC3\xBC" "fung.txt") + "=checked"}));
    EXPECT_EQ(Child(back, "Minutes")->AsDocument()->GetText(TF_WHOLE | TF_DISPLAY, -1), "We agreed.");
}

TEST_F(MailComposeTest, InTextFilesAndObjectsFollowTheBodyInListOrder)
{
    settings.addAttachNamesToText = true;
    CEMailData* mail = NewMail("Pictures", "Two objects: ");
    AddFileToBody(mail, "photo.jpg", "\xFF\xD8jpeg", true);
    for (int i = 0; i < 2; ++i) {
        auto ole = std::make_unique<COleAttachment>();
        ole->SetSize(40 + i, 30);
        const int number = BodyList(mail).AddAttachment(std::move(ole));
        Body(mail)->SetText(Body(mail)->GetText(TF_WHOLE | TF_RAW | TF_NO_END, -1) + FormatAttachmentCommand(number), false);
    }
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);  // the picture names start again with every message
        const std::string wire = Compose(mail);
        const CTheirMessage theirs = ParseWithGmime(wire);
        ASSERT_EQ(theirs.parts.size(), 4u);
        EXPECT_EQ(theirs.parts[0].decoded, "Two objects: \r\n\r\nAttachments: photo.jpg");
        EXPECT_EQ(theirs.parts[1].disposition, "inline");
        EXPECT_EQ(theirs.parts[1].fileName, "photo.jpg");
        EXPECT_EQ(theirs.parts[1].decoded, "\xFF\xD8jpeg");
        for (int i = 0; i < 2; ++i) {
            const CTheirPart& picture = theirs.parts[size_t(2 + i)];
            EXPECT_EQ(picture.type, "image/png");
            EXPECT_EQ(picture.disposition, "inline");
            EXPECT_EQ(picture.fileName, i == 0 ? "ATT00000.PNG" : "ATT00001.PNG");
            EXPECT_EQ(picture.decoded.substr(0, 8), "\x89PNG\r\n\x1A\n");
            // The IHDR chunk holds the shown size.
            EXPECT_EQ(static_cast<unsigned char>(picture.decoded[19]), 40u + unsigned(i));
            EXPECT_EQ(static_cast<unsigned char>(picture.decoded[23]), 30u);
        }
        EXPECT_EQ(ReceivedFiles(ReadBack(wire)).size(), 3u);
    }
}

TEST_F(MailComposeTest, AnItemInsideTheTextIsLeftOutOnlyWhenTheUserAgrees)
{
    CEMailData* mail = NewMail("Inside", "Look: ");
    CAttachmentList& list = BodyList(mail);
    auto element = std::make_unique<CElemAttachment>();
    const int number = list.AddAttachment(std::move(element));
    ASSERT_GT(number, 0);
    {
        CScriptMessageHost script({{"does not support sending of other", Msg::IdCancel}});
        EXPECT_EQ(Compose(mail), "");
    }
    CScriptMessageHost script({{"does not support sending of other", Msg::IdOk}});
    const CTheirMessage theirs = ParseWithGmime(Compose(mail));
    EXPECT_EQ(theirs.topType, "text/plain");
}

TEST(MailBoundaryTest, ABoundaryHeldByAPartTakesACounterUntilNoneHoldsIt)
{
    auto part = [](const std::string& body) {
        auto made = std::make_unique<CInternetMessagePart>();
        made->SetBody(body);
        return made;
    };
    struct Case {
        std::vector<std::string> bodies;
        std::string boundary;
    };
    const std::vector<Case> cases = {
        {{"text", "other"}, "PART.B"},
        {{"a\r\n--PART.B\r\nb"}, "PART.B.1"},
        {{"PART.B", "x PART.B.1 y", "PART.B.2"}, "PART.B.3"},
    };
    for (const Case& c : cases) {
        std::vector<std::unique_ptr<CInternetMessagePart>> parts;
        for (const std::string& body : c.bodies)
            parts.push_back(part(body));
        EXPECT_EQ(ChooseBoundary("PART.B", parts), c.boundary);
    }
}

TEST_F(MailComposeTest, FailuresOfTheDataPartFailTheCompositionAndLeaveNoFile)
{
    CEMailData* mail = NewMail("Data", "Body");
    AddNote(mail, "Minutes", "We agreed.");
    SetPrivateTempFolder(m_folder + "missing/none/");
    EXPECT_EQ(Compose(mail), "");
    SetPrivateTempFolder(m_private);
    EXPECT_NE(Compose(mail), "");
    EXPECT_TRUE(PrivateFolderIsEmpty());
}

} // namespace
