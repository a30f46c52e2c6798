// Outgoing messages composed from e-mail items: headers, parts, charsets and transfer encodings
// for a table of compositions. Each message is parsed by an independent MIME library (gmime),
// which must see the same headers, parts, charsets, decoded bodies and file names, and is read
// back by the program's reader into the same fields, attachments and data items.
#include "MailComposeFixture.h"
#include "attachments/FileLinkData.h"
#include "attachments/HtmlFieldImages.h"
#include "forms/FormsHost.h"
#include "datafiles/ItemArchiver.h"
#include "email/EmbeddedData.h"
#include "app/AppSettings.h"
#include "document/DocCmd.h"
#include "email/Recipients.h"
#include "email/MailText.h"
#include "email/Replies.h"
#include "mail_protocols/MailSend.h"
#include "support/RequiredTool.h"

#include <cstdlib>
#include <cstring>
#include <fstream>

namespace {

using namespace compose_test;

namespace gnupg_free {
// An ASSERT in a helper leaves the helper, not the calling test. Binary mode keeps the bytes as
// given.
void WriteBytes(const std::string& path, const std::string& bytes)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
}
} // namespace gnupg_free

// ---- one part: charsets, transfer encodings, line lengths, dots ----------------------------------

TEST_F(MailComposeTest, AOnePartMessageCarriesItsCharsetAndTransferEncoding)
{
    // Where the system code page has é as one byte, this is a single 8-bit character, enough to
    // force a charset and an encoding.
    const std::string e = SystemText("\xC3\xA9");  // é in the system code page
    // These two lengths sit on either side of the limit: 76 characters still go as they are, and
    // 77 make the whole body quoted-printable.
    const std::string line76(76, 'x'), line77(77, 'x');
    // The code page is the sending code page from the settings, where 0 means none is chosen. The
    // content type is compared as the complete header value, so a row without a charset also
    // demands that none is written.
    struct Case {
        const char* name;
        std::string body;
        int codePage;
        bool enable8bit;
        std::string contentType, encoding, decoded;  // decoded in the charset named
    };
    const std::string sys = SystemCharset();
    // Three groups of rows. In the first, é has no place in 1251, so the message falls back to the
    // system charset, while 65001 is named as utf-8 even for plain ASCII. The second tries the
    // line length at the start and the end of a body. In the rows with long lines or a leading
    // dot, enable8bit is on and quoted-printable is still expected: the setting doesn't override
    // either reason, and a dot that starts a line has a meaning of its own in SMTP.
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
        {"77 characters, then a short line", line77 + "\rend", 0, true, "text/plain", "quoted-printable",
         line77 + "\r\nend"},
        {"76 characters after a short line", "end\r" + line76, 0, false, "text/plain", "7bit", "end\r\n" + line76},
        {"leading dot", ".hidden", 0, true, "text/plain", "quoted-printable", ".hidden"},
        {"dot after a line end", "one\r.two", 0, true, "text/plain", "quoted-printable", "one\r\n.two"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The settings belong to the fixture and carry over between rows, so both are set each
        // time.
        settings.sendingCodePage = c.codePage;
        settings.enable8bit = c.enable8bit;
        // Items separate lines with a lone "\r"; on the wire and in the decoded part the same
        // break is "\r\n".
        CEMailData* mail = NewMail("Plain", c.body);
        const std::string text = Compose(mail);
        ASSERT_FALSE(text.empty());
        EXPECT_EQ(WireHeader(text, "Content-Type"), c.contentType);
        EXPECT_EQ(WireHeader(text, "Content-Transfer-Encoding"), c.encoding);
        const CTheirMessage theirs = ParseWithGmime(text);
        // Fatal, because the lines below index the first part.
        ASSERT_EQ(theirs.parts.size(), 1u);
        EXPECT_EQ(theirs.parts[0].type, "text/plain");
        EXPECT_EQ(theirs.parts[0].encoding, c.encoding);
        // A comparison of bytes in the charset of the part, which is why the 65001 row expects é
        // as two bytes.
        EXPECT_EQ(theirs.parts[0].decoded, c.decoded);
        // A wire line never exceeds 76 characters when the body was encoded.
        if (c.encoding == "quoted-printable") {
            // The blank line is skipped first, so that long header lines don't count.
            EXPECT_FALSE(HasLineLongerThan(text.substr(text.find("\r\n\r\n") + 4), 76));
        }
        // Whatever charset and encoding were used on the wire, the reader has to return the body
        // as it was typed, in the system code page and with "\r" between lines.
        CEMailData* back = ReadBack(text);
        EXPECT_EQ(FieldText(back, "Subject"), "Plain");
        std::string expectedBody = c.body;
        EXPECT_EQ(FieldText(back, "Message"), expectedBody);
    }
}

// Checks the order of the headers, the two confirmation headers, the account's reply address, and
// the handling of Bcc, which stays in the message object but is left out of the wire text.
TEST_F(MailComposeTest, TheTopLevelHeadersComeInTheOrderOfTheHeaderMap)
{
    CEMailData* mail = NewMail("Agenda", "Body");
    // This flag is what brings in the Return-Receipt-To and Disposition-Notification-To headers
    // checked below.
    mail->SetFlag(CEMailData::EF_DELIVERY_CONFIRMATION, true);
    recipients = {"Ann Lee <ann@example.org>", "bob@example.org", "carl@example.org"};
    account.m_strUserReplyTo = "replies@example.org";
    // Without a "Reply To" field the account's reply address answers.
    for (int i = mail->GetChildCount() - 1; i >= 0; --i)
        if (mail->GetChildAt(i)->GetCaption() == "Reply To")
            mail->RemoveChildAt(i, true);
    // Built here by hand instead of through Compose, because the checks need the message object as
    // well as its text.
    CInternetMessage message;
    SetOutgoingHeaders(message, *mail, &account, recipients, true, settings);
    ASSERT_TRUE(BuildMessageBody(message, FindEMailBodyElement(*mail), mail, {}, false, settings));
    std::string text;
    message.GetAsText(text);
    // The map's order: buckets by the hash of the name, newest first within one.
    std::vector<std::string> expected;
    // The expected order is read from the message itself, so the test holds the wire text to the
    // map without repeating any hash values. Bcc is taken out because the text must not show it.
    for (const auto* entry : message.Headers().InWireOrder())
        if (entry->name != "Bcc")
            expected.push_back(entry->name);
    // Compares the whole list, so an extra, missing or moved header fails the test.
    EXPECT_EQ(HeaderNames(text), expected);
    EXPECT_EQ(WireHeader(text, "X-Mailer"), "Korvane 2007 (9.00.42)");
    EXPECT_EQ(WireHeader(text, "MIME-Version"), "1.0");
    EXPECT_EQ(WireHeader(text, "From"), "\"Me Myself\" <me@example.org>");
    EXPECT_EQ(WireHeader(text, "Reply-To"), "replies@example.org");
    EXPECT_EQ(WireHeader(text, "Return-Receipt-To"), "me@example.org");
    EXPECT_EQ(WireHeader(text, "Disposition-Notification-To"), "me@example.org");
    EXPECT_EQ(WireHeader(text, "Cc"), "bob@example.org");
    EXPECT_EQ(WireHeader(text, "Bcc"), "");  // kept for the envelope only
    // The blind copy is still there for whoever sends the message.
    EXPECT_EQ(message.GetHeader("Bcc"), "carl@example.org");
    const CTheirMessage theirs = ParseWithGmime(text);
    // On the wire the name stands in quotes; gmime prints it without them, since this name doesn't
    // need any.
    EXPECT_EQ(theirs.from, "Me Myself <me@example.org>");
    EXPECT_EQ(theirs.replyTo, "replies@example.org");
    EXPECT_EQ(theirs.to, "Ann Lee <ann@example.org>");
    EXPECT_EQ(theirs.subject, "Agenda");
}

TEST_F(MailComposeTest, ALongNonAsciiSubjectBecomesFoldedEncodedWords)
{
    // With ü as one byte, "über " has 5 bytes, so 60 rounds make exactly 300 and the resize cuts
    // nothing. The subject then ends in a blank, which has to survive the folding too.
    std::string subject;
    while (subject.size() < 300)
        subject += SystemText("\xC3\xBC" "ber ");  // "über "
    subject.resize(300);
    CEMailData* mail = NewMail(subject, "Body");
    const std::string text = Compose(mail);
    // The cut drops the line end of the last header, so it is added again before the line lengths
    // are measured.
    const std::string head = text.substr(0, text.find("\r\n\r\n"));
    EXPECT_FALSE(HasEightBitChars(head));
    // 998 characters, without the line end, is the longest line the mail format allows.
    EXPECT_FALSE(HasLineLongerThan(head + "\r\n", 998));
    // An encoded word starts with "=?", so finding one shows that the subject was encoded and not
    // just stripped of its 8-bit characters.
    EXPECT_NE(WireHeader(text, "Subject").find("=?"), std::string::npos);
    // Gmime returns UTF-8, so the result is converted before it is compared with the system code
    // page text.
    EXPECT_EQ(Utf8ToCodePage(ParseWithGmime(text).subject), subject);
    EXPECT_EQ(FieldText(ReadBack(text), "Subject"), subject);
}

// A received subject with runs of other scripts gives the e-mail a caption of plain system
// code page text: each run converted, '?' for what the system code page lacks; the Subject
// field itself keeps the runs.
TEST_F(MailComposeTest, CaptionOfSubjectWithOtherScriptRunsIsSystemCodePageText)
{
    const std::string subject = "Re: caf\xC3\xA9 \xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82 "
                                "\xCE\x9A\xCE\xB1\xCE\xBB\xCE\xB7\xCE\xBC\xCE\xAD\xCF\x81\xCE\xB1 end";
    // The subject travels as a single encoded word, so its base64 must not contain line breaks.
    const std::string word = "=?utf-8?B?" + EncodeBase64(subject, 0) + "?=";
    const std::string wire = "From: sender@example.net\r\nTo: me@example.org\r\nSubject: " + word +
                             "\r\nMessage-ID: <c1@example.net>\r\nMIME-Version: 1.0\r\n"
                             "Content-Type: text/plain; charset=us-ascii\r\n\r\nbody\r\n";
    // The wire text is written out by hand, because the point is how a foreign message is read.
    CEMailData* received = ReadBack(wire);
    CDocData* field = Child(received, "Subject")->AsDocument();
    ASSERT_NE(field, nullptr);
    // A precondition of the test: if the field held plain text without runs, the checks on the
    // captions would prove nothing.
    ASSERT_TRUE(HoldsCodePageRuns(field->GetTextRef()));
    // Compared as UTF-16, where all the scripts fit, to show that the field itself has lost
    // nothing.
    EXPECT_EQ(DisplayCharacters(field->GetTextRef(), false), CodePageToUtf16(subject, CP_UTF8));

    // The caption must equal a direct conversion of the whole subject to the system code page.
    const std::string expected = Utf8ToCodePage(subject, CP_ACP);
    EXPECT_EQ(received->GetDisplayCaption(-1, false), expected);
    EXPECT_EQ(received->GetSelectorCaption(), expected);
    // Literal bytes can be given for one code page only. Under 1252, é is kept as one byte, the
    // six Cyrillic letters become six question marks and the eight Greek ones become eight.
    if (GetSystemCodePage() == 1252) {
        EXPECT_EQ(expected, "Re: caf\xE9 ?????? ???????? end");
    }
}

// Received text keeps every character a note's code pages hold, through the reading, the data
// file, the reply and its sending: bodies and encoded-word subjects and names in the charsets of
// other scripts; what no code page holds (an emoji) is the one thing lost.
TEST_F(MailComposeTest, CharsetsOfOtherScriptsSurviveReceiveStoreReloadAndReply)
{
    // UTF-16 is the common ground for the comparisons, as no single system code page holds all
    // these scripts.
    const auto wide = [](const std::string& utf8) { return CodePageToUtf16(utf8, CP_UTF8); };
    // The charset is the name written into the message, and the code page is the one that produces
    // the matching bytes. The two must agree in every row.
    struct Case {
        const char* charset;
        int codePage; // to encode the test's text
        std::string text; // UTF-8
        std::string kept; // UTF-8, what the program keeps
    };
    const std::string polish = "Za\xC5\xBC\xC3\xB3\xC5\x82\xC4\x87 g\xC4\x99\xC5\x9Bl\xC4\x85 ja\xC5\xBA\xC5\x84";
    const std::string greek = "\xCE\x9A\xCE\xB1\xCE\xBB\xCE\xB7\xCE\xBC\xCE\xAD\xCF\x81\xCE\xB1";
    const std::string russian = "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82, \xD0\xBC\xD0\xB8\xD1\x80";
    const std::string japanese = "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\xE3\x81\xAE\xE3\x83\x86\xE3\x82\xAD\xE3\x82\xB9\xE3\x83\x88";
    const std::string chinese = "\xE4\xB8\xAD\xE6\x96\x87\xE9\x82\xAE\xE4\xBB\xB6";
    const std::string traditional = "\xE7\xB9\x81\xE9\xAB\x94\xE4\xB8\xAD\xE6\x96\x87";
    const std::string emoji = "\xF0\x9F\x98\x80";
    // In each row but the last, the text kept is the text sent. The last one loses the emoji: it
    // takes two units in UTF-16 but leaves a single "?", while the Chinese after it stays whole.
    const std::vector<Case> cases = {
        {"iso-8859-2", 28592, polish, polish},
        {"iso-8859-7", 28597, greek, greek},
        {"windows-1251", 1251, russian, russian},
        {"koi8-r", 20866, russian, russian},
        {"Shift_JIS", 932, japanese, japanese},
        {"ISO-2022-JP", 50220, japanese, japanese},
        {"GB2312", 936, chinese, chinese},
        {"Big5", 950, traditional, traditional},
        {"utf-8", 65001, "mixed " + russian + " " + greek + " " + japanese + " caf\xC3\xA9", "mixed " + russian + " " + greek + " " + japanese + " caf\xC3\xA9"},
        {"utf-8", 65001, "smile " + emoji + " " + chinese, "smile ? " + chinese},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.charset) + ": " + c.text);
        const std::string bytes = ConvertCodePage(c.text, CP_UTF8, static_cast<UINT>(c.codePage));
        // The same encoded word serves as the sender's name and as the subject.
        const std::string word = "=?" + std::string(c.charset) + "?B?" + EncodeBase64(bytes, 0) + "?=";
        const std::string wire = "From: " + word + " <sender@example.net>\r\nTo: me@example.org\r\nSubject: " + word +
                                 "\r\nMessage-ID: <m1@example.net>\r\nMIME-Version: 1.0\r\nContent-Type: text/plain; charset=" +
                                 c.charset + "\r\nContent-Transfer-Encoding: base64\r\n\r\n" +
                                 EncodeBase64(bytes + "\r\nline two\r\n", 76) + "\r\n";
        CEMailData* received = ReadBack(wire);
        // Reads the stored runs directly. FieldText would not do here, since it returns text for
        // display and trims the closing line end of the Message.
        const auto shown = [&](CEMailData* mail, const char* caption) {
            return DisplayCharacters(Child(mail, caption)->AsDocument()->GetTextRef(), false);
        };
        EXPECT_EQ(shown(received, "Subject"), wide(c.kept));
        // The closing "\r" is expected because the reader keeps the line end that finishes the
        // text.
        EXPECT_EQ(shown(received, "Message"), wide(c.kept + "\rline two\r"));

        // The data file holds the runs: written and read back, the e-mail shows the same text.
        std::unique_ptr<CElementData> reloaded(Read(Write(received, 93), 93));
        ASSERT_NE(reloaded, nullptr);
        CEMailData* back = reloaded->AsEMail();
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(shown(back, "Subject"), wide(c.kept));
        EXPECT_EQ(shown(back, "Message"), wide(c.kept + "\rline two\r"));

        // The reply quotes the runs and sends every kept character.
        CEMailData* reply = AddEMail(false);
        // The raw text is passed on, so the code page runs reach the reply. The reply is made from
        // the reloaded e-mail, which puts the stored copy to the test as well.
        SetFieldTextOf(reply, "Subject", MakeReplySubject(Child(back, "Subject")->AsDocument()->GetText(TF_WHOLE | TF_RAW | TF_NO_END, -1)));
        SetFieldTextOf(reply, "Message",
                       QuoteOriginalText(*back, Child(back, "Message")->AsDocument()->GetText(TF_WHOLE | TF_RAW | TF_NO_END, -1), 4, false));
        // With no sending code page set, the composition picks the charset. The checks below
        // therefore ask the part which one it has instead of expecting a fixed name.
        settings.sendingCodePage = 0;
        const std::string sent = Compose(reply);
        const CTheirMessage theirs = ParseWithGmime(sent);
        EXPECT_EQ(theirs.subject, "Re: " + c.kept);
        ASSERT_EQ(theirs.parts.size(), 1u);
        const int sentCodePage = CharsetToCodePage(theirs.parts[0].charset);
        // The charset name has to be one the program knows, because the code page is used for the
        // conversion in the next step.
        ASSERT_GT(sentCodePage, 0) << theirs.parts[0].charset;
        const std::string body = ConvertCodePage(theirs.parts[0].decoded, static_cast<UINT>(sentCodePage), CP_UTF8);
        // Both lines of the original must carry the quote mark. The text is searched rather than
        // compared whole, since other lines may stand around the quotation.
        EXPECT_NE(body.find("> " + c.kept + "\r\n> line two"), std::string::npos) << body;
    }
}

// Python's e-mail package (policy default) reads each sent message without a defect and sees
// the same subject, names, charsets and threading headers.
TEST_F(MailComposeTest, SentMessagesReadWithoutDefectsByPython)
{
    // Probes for the policy module as well as the interpreter, and discards whatever the probe
    // prints.
    KV_REQUIRE_TOOL(std::system("python3 -c 'import email.policy' >/dev/null 2>&1") == 0, "python3");
    const std::string script = m_folder + "read.py";
    {
        FILE* file = std::fopen(script.c_str(), "wb");
        ASSERT_NE(file, nullptr);
        // The script writes nine lines: one for the defects, six for the headers, one for the
        // charset and one for the body. Blanks and line ends in a header value are reduced to
        // single blanks, so the way a header is folded doesn't matter.
        const char* text = R"PY(
import email, email.policy, sys
m = email.message_from_binary_file(open(sys.argv[1], "rb"), policy=email.policy.default)
defects = list(m.defects)
for name, value in m.items():
    defects += [(name, d) for d in getattr(value, "defects", ())]
for part in m.walk():
    defects += list(part.defects)
out = [repr(defects)]
for name in ("Subject", "To", "Cc", "Message-ID", "In-Reply-To", "References"):
    out.append(name + "=" + " ".join(str(m.get(name, "")).split()))
body = m.get_body(("plain",))
out.append("charset=" + str(body.get_content_charset()))
out.append("body=" + body.get_content().rstrip("\r\n"))
open(sys.argv[2], "w", encoding="utf-8").write("\n".join(out) + "\n")
)PY";
        std::fwrite(text, 1, std::strlen(text), file);
        std::fclose(file);
    }
    // Runs the script on one message and returns what it wrote, line by line. The file names are
    // the same in each round, so the exit status counts: after a failed run the file could still
    // hold the previous round's answers.
    const auto python = [&](const std::string& message) {
        const std::string in = m_folder + "sent.eml", out = m_folder + "read.txt";
        FILE* file = std::fopen(in.c_str(), "wb");
        std::fwrite(message.data(), 1, message.size(), file);
        std::fclose(file);
        EXPECT_EQ(std::system(("python3 '" + script + "' '" + in + "' '" + out + "'").c_str()), 0);
        std::vector<std::string> lines;
        std::ifstream read(out);
        for (std::string line; std::getline(read, line);)
            lines.push_back(line);
        return lines;
    };

    // The e-mail answers a message of a thread.
    CEMailData* answered = AddEMail(true, "Plan");
    // The thread so far is m0, m1 and m2, where m2 is the message being answered. The reply must
    // name m2 in In-Reply-To and list all three, in that order, in References.
    answered->SetRawHeader("Message-ID: <m2@example.net>\r\nReferences: <m0@example.net>\r\n <m1@example.net>\r\n");
    // The euro sign, the dash and the curly quotes are in windows-1252 but not in iso-8859-1, so a
    // message labelled with the smaller charset would not pass.
    const std::string subjectUtf8 = "Price 5 \xE2\x82\xAC \xE2\x80\x94 \xE2\x80\x9Cquoted\xE2\x80\x9D";
    const std::string bodyUtf8 = "Caf\xC3\xA9 \xE2\x80\x93 5 \xE2\x82\xAC";
    struct Case {
        int sendingCodePage;
        const char* charset; // the body's
    } cases[] = {{0, "windows-1252"}, {1252, "windows-1252"}, {65001, "utf-8"}, {1251, "windows-1252"}};
    // The row with 1251 expects windows-1252, because the é of the body is missing from 1251 and
    // the choice falls back.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sendingCodePage);
        settings.sendingCodePage = c.sendingCodePage;
        CEMailData* mail = NewMail(SystemText(subjectUtf8.c_str()), SystemText(bodyUtf8.c_str()));
        mail->SetRawHeader(ReplyThreadHeaders(*answered));
        // The two fields are filled in different ways: To from a typed list separated by a
        // semicolon, and Cc from a reference built out of a name and an address. Both must end up
        // as addresses with encoded names.
        recipients.to = FormatRecipientList(SystemText("J\xC3\xBCrgen M\xC3\xBCller <j@example.org>; plain@example.org"));
        recipients.cc = FormatRecipientList(BuildRecipientReference(SystemText("Ren\xC3\xA9"), "", "rene@example.org", nullptr));
        CInternetMessage message;
        SetOutgoingHeaders(message, *mail, &account, recipients, false, settings);
        ASSERT_TRUE(BuildMessageBody(message, FindEMailBodyElement(*mail), mail, {}, false, settings));
        // The ID is made from the From header, so this has to follow SetOutgoingHeaders. The check
        // below looks for the domain of the account's address in it.
        message.SetHeader("Message-ID", MakeMessageId(message.GetHeader("From")));
        std::string text;
        message.GetAsText(text);
        // Checked on the bytes themselves, apart from what Python reports.
        EXPECT_FALSE(HasEightBitChars(text.substr(0, text.find("\r\n\r\n")))) << "raw 8-bit bytes in the header";
        const std::vector<std::string> read = python(text);
        // Fatal, as the lines below index all nine entries.
        ASSERT_EQ(read.size(), 9u) << text;
        EXPECT_EQ(read[0], "[]") << text;
        EXPECT_EQ(read[1], "Subject=" + subjectUtf8);
        EXPECT_EQ(read[2], "To=J\xC3\xBCrgen M\xC3\xBCller <j@example.org>, plain@example.org");
        EXPECT_EQ(read[3], "Cc=Ren\xC3\xA9 <rene@example.org>");
        // The first part of the ID isn't known in advance, so only its start and its domain are
        // checked.
        EXPECT_EQ(read[4].rfind("Message-ID=<", 0), 0u) << read[4];
        EXPECT_NE(read[4].find("@example.org>"), std::string::npos) << read[4];
        EXPECT_EQ(read[5], "In-Reply-To=<m2@example.net>");
        EXPECT_EQ(read[6], "References=<m0@example.net> <m1@example.net> <m2@example.net>");
        EXPECT_EQ(read[7], std::string("charset=") + c.charset);
        EXPECT_EQ(read[8], "body=" + bodyUtf8);
    }
}

TEST_F(MailComposeTest, TheFooterGoesAfterThePlainTextOrBeforeTheEndOfTheHtmlBody)
{
    // The fixture switches the footer off, so it is turned on here for both the plain text and the
    // HTML cases.
    settings.enableDefaultFooter = true;
    const std::string text = Compose(NewMail("Footer", "Hello"));
    const std::string body = ParseWithGmime(text).parts[0].decoded;
    // An empty line separates the footer from the text.
    EXPECT_EQ(body, "Hello\r\n\r\nPowered by the E-mail PIM - Korvane - www.korvane.example");

    struct Case {
        std::string html, before;  // the footer stands right before this
    };
    // The second row has a blank inside the end tag, which must still be recognised. The third has
    // no end of a body at all, and its HTML is expected to go out unchanged.
    const std::vector<Case> cases = {
        {"<html><body>Hi</body></html>", "</body></html>"},
        {"<html><body>Hi< /body></html>", "< /body></html>"},
        {"<p>Hi</p>", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.html);
        CEMailData* mail = NewMail("Footer", "");
        // Turns the Message of the e-mail into an HTML field before the HTML is set.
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
            // The text must still close with the end tag, and the next check shows that this is
            // its first occurrence. With the footer found somewhere in the same text, it can only
            // stand in front of the tag.
            EXPECT_EQ(html.substr(html.size() - c.before.size()), c.before);
            EXPECT_EQ(html.find(c.before), html.size() - c.before.size());
        }
    }
}

// In an encoded HTML body a line end is data, written as "=0A", while the breaks between wire
// lines are soft ones that vanish on decoding.
TEST_F(MailComposeTest, AQuotedPrintableHtmlBodyCarriesItsLineEndsAsEncodedLineFeeds)
{
    CEMailData* mail = NewMail("Html", "");
    CHTMLField* field = MakeMessageField(*mail, true);
    // 90 characters pass the limit of 76, which is what brings in quoted-printable here; all the
    // text is ASCII.
    const std::string line(90, 'y');
    field->SetHtml("<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=iso-8859-1\"></head>"
                   "<body>" + line + "\r\n<b>x</b></body></html>");
    const std::string wire = Compose(mail);
    EXPECT_EQ(WireHeader(wire, "Content-Transfer-Encoding"), "quoted-printable");
    // The charset is named only in the HTML's own meta element, not in the header.
    EXPECT_EQ(WireHeader(wire, "Content-Type"), "text/html");
    const std::string body = wire.substr(wire.find("\r\n\r\n") + 4);
    // Looks at the raw wire text, because after decoding a soft break and an encoded line feed
    // could no longer be told apart.
    EXPECT_NE(body.find("=0A"), std::string::npos);
    const CTheirMessage theirs = ParseWithGmime(wire);
    // The "\r\n" given to the field arrives as a lone line feed, so no pair may be left in the
    // decoded part.
    EXPECT_EQ(theirs.parts[0].decoded.find("\r\n"), std::string::npos);
    EXPECT_NE(theirs.parts[0].decoded.find(line + "\n<b>x</b>"), std::string::npos);
    CEMailData* back = ReadBack(wire);
    ASSERT_TRUE(back->HasHtmlBody());
}

// ---- attachments, pictures and the data part --------------------------------------------------------

TEST_F(MailComposeTest, AttachmentItemsAloneAreAttachmentsAndANoteMovesThemIntoTheDataPart)
{
    // The length is given because the bytes contain a zero, where a plain C string would end.
    const std::string pdf("%PDF-1.4\0\x01\x02figures", 17);
    CEMailData* mail = NewMail("Files", "See the files.");
    AddAttachmentItem(mail, "Plan.pdf", pdf);
    // The literal is split so that the hex escape doesn't take in the "f" that follows it.
    AddAttachmentItem(mail, SystemText("Pr\xC3\xBC" "fung.txt"), "checked");
    std::string wire = Compose(mail);
    CTheirMessage theirs = ParseWithGmime(wire);
    EXPECT_EQ(theirs.topType, "multipart/mixed");
    EXPECT_EQ(WireHeader(wire, "Content-Type"), "multipart/mixed; boundary=" + theirs.boundary);
    EXPECT_EQ(theirs.boundary.rfind("PART.BOUNDARY.KV.", 0), 0u);
    // The text and one part for each of the two files.
    ASSERT_EQ(theirs.parts.size(), 3u);
    EXPECT_EQ(theirs.parts[0].decoded, "See the files.");
    EXPECT_EQ(theirs.parts[1].type, "application/octet-stream");
    EXPECT_EQ(theirs.parts[1].disposition, "attachment");
    EXPECT_EQ(theirs.parts[1].fileName, "Plan.pdf");
    EXPECT_EQ(theirs.parts[1].decoded, pdf);
    EXPECT_EQ(Utf8ToCodePage(theirs.parts[2].fileName), SystemText("Pr\xC3\xBC" "fung.txt"));
    EXPECT_EQ(theirs.parts[2].decoded, "checked");
    // The names and bytes come back in the order in which the items were added.
    EXPECT_EQ(ReceivedFiles(ReadBack(wire)),
              (std::vector<std::string>{"Plan.pdf=" + pdf, SystemText("Pr\xC3\xBC" "fung.txt") + "=checked"}));

    // One item that isn't a file changes the form of the whole message: the two files no longer
    // get parts of their own but travel with the note in a single data part, which leaves two
    // parts in all.
    AddNote(mail, "Minutes", "We agreed.");
    wire = Compose(mail);
    theirs = ParseWithGmime(wire);
    ASSERT_EQ(theirs.parts.size(), 2u);
    const CTheirPart& data = theirs.parts[1];
    EXPECT_EQ(data.marker, "X-Korvane-Data");
    EXPECT_EQ(data.fileName, "Korvane Data.KVB");
    EXPECT_EQ(data.encoding, "base64");
    // The private folder must hold nothing once the message is composed.
    EXPECT_TRUE(PrivateFolderIsEmpty());

    CEMailData* back = ReadBack(wire);
    // Fields are children of the e-mail as well, so the filter picks out the items that were added
    // to it.
    std::vector<std::string> captions;
    for (int i = 0; i < back->GetChildCount(); ++i)
        if (IsEMailExtraItem(back->GetChildAt(i)))
            captions.push_back(back->GetChildAt(i)->GetCaption());
    EXPECT_EQ(captions, (std::vector<std::string>{"Plan.pdf", SystemText("Pr\xC3\xBC" "fung.txt"), "Minutes"}));
    // The files are the same as in the first message, although they came by another route.
    EXPECT_EQ(ReceivedFiles(back),
              (std::vector<std::string>{"Plan.pdf=" + pdf, SystemText("Pr\xC3\xBC" "fung.txt") + "=checked"}));
    EXPECT_EQ(Child(back, "Minutes")->AsDocument()->GetText(TF_WHOLE | TF_DISPLAY, -1), "We agreed.");
}

// The body holds a photo and two objects. Each becomes an inline part after the text, in the order
// of the attachment list, and the objects are sent as PNG pictures.
TEST_F(MailComposeTest, InTextFilesAndObjectsFollowTheBodyInListOrder)
{
    // Adds the line with the names of the files to the text. The expected body names the photo but
    // not the two objects, which have no file name of their own.
    settings.addAttachNamesToText = true;
    CEMailData* mail = NewMail("Pictures", "Two objects: ");
    AddFileToBody(mail, "photo.jpg", "\xFF\xD8jpeg", true);
    for (int i = 0; i < 2; ++i) {
        auto ole = std::make_unique<COleAttachment>();
        // The widths differ, 40 and 41, so the checks can tell which object became which picture.
        ole->SetSize(40 + i, 30);
        const int number = BodyList(mail).AddAttachment(std::move(ole));
        Body(mail)->SetText(Body(mail)->GetText(TF_WHOLE | TF_RAW | TF_NO_END, -1) + FormatAttachmentCommand(number), false);
    }
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);  // the picture names start again with every message
        const std::string wire = Compose(mail);
        const CTheirMessage theirs = ParseWithGmime(wire);
        ASSERT_EQ(theirs.parts.size(), 4u);
        // The attachment commands leave nothing behind in the text; the line of names follows
        // after an empty line.
        EXPECT_EQ(theirs.parts[0].decoded, "Two objects: \r\n\r\nAttachments: photo.jpg");
        EXPECT_EQ(theirs.parts[1].disposition, "inline");
        EXPECT_EQ(theirs.parts[1].fileName, "photo.jpg");
        EXPECT_EQ(theirs.parts[1].decoded, "\xFF\xD8jpeg");
        for (int i = 0; i < 2; ++i) {
            const CTheirPart& picture = theirs.parts[size_t(2 + i)];
            EXPECT_EQ(picture.type, "image/png");
            EXPECT_EQ(picture.disposition, "inline");
            EXPECT_EQ(picture.fileName, i == 0 ? "ATT00000.PNG" : "ATT00001.PNG");
            // A PNG starts with an 8-byte signature, then 4 bytes of chunk length and 4 of chunk
            // type. The width therefore fills bytes 16 to 19 and the height 20 to 23, high byte
            // first, and for sizes under 256 the last byte of each is the value.
            EXPECT_EQ(picture.decoded.substr(0, 8), "\x89PNG\r\n\x1A\n");
            // The IHDR chunk holds the shown size.
            EXPECT_EQ(static_cast<unsigned char>(picture.decoded[19]), 40u + unsigned(i));
            EXPECT_EQ(static_cast<unsigned char>(picture.decoded[23]), 30u);
        }
        // The photo and the two pictures, all read back as files.
        EXPECT_EQ(ReceivedFiles(ReadBack(wire)).size(), 3u);
    }
}

// An item embedded in the text can't be sent, so the composition asks first: Cancel stops it, and
// OK sends the message without the item.
TEST_F(MailComposeTest, AnItemInsideTheTextIsLeftOutOnlyWhenTheUserAgrees)
{
    CEMailData* mail = NewMail("Inside", "Look: ");
    CAttachmentList& list = BodyList(mail);
    auto element = std::make_unique<CElemAttachment>();
    const int number = list.AddAttachment(std::move(element));
    ASSERT_GT(number, 0);
    {
        // The scripted answers are in force for the life of this object, so the block ends it
        // before the second script is made.
        CScriptMessageHost script({{"does not support sending of other", Msg::IdCancel}});
        EXPECT_EQ(Compose(mail), "");
    }
    CScriptMessageHost script({{"does not support sending of other", Msg::IdOk}});
    const CTheirMessage theirs = ParseWithGmime(Compose(mail));
    // With the item left out nothing remains to attach, and the message is plain text instead of a
    // multipart.
    EXPECT_EQ(theirs.topType, "text/plain");
}

// An e-mail with two data file items, one whose file exists and one whose file doesn't. The first
// is attached as a copy after a question, and the second is dropped if the user agrees to go on.
TEST_F(MailComposeTest, DataFileItemsBecomeAttachedCopiesOrLeaveWhenTheirFileIsMissing)
{
    const std::string path = m_folder + "Projects.kvb";
    CElementData* note = CreateElementOfType(ET_NOTE);
    note->SetCaption("Plan");
    note->AsDocument()->SetText("Step one", false);
    int32_t code = 0;
    // Writes a real archive, so that the attached copy can be loaded again at the end. A negative
    // code means failure, and the file is closed before anything else uses it.
    std::unique_ptr<CFileData> written = WriteArchiveFile(note, "Projects", path, code);
    ASSERT_GE(code, 0);
    written->Close(false);
    CEMailData* mail = NewMail("Files", "Here: ");
    // Made with a plain new, because the item is handed to the e-mail, which takes it as a child
    // below.
    auto* item = new CFileData;
    item->SetCaption("Projects");
    item->SetPath(path);
    ASSERT_GE(mail->AppendChild(item), 0);
    auto* missing = new CFileData;
    missing->SetCaption("Gone");
    missing->SetPath(m_folder + "gone.kvb");
    ASSERT_GE(mail->AppendChild(missing), 0);
    {
        // This script holds no answer for Projects.kvb: a Cancel at the missing file has to end
        // the composition.
        CScriptMessageHost script({{"gone.kvb\n\nThe file on disk could not be found. Continue?", Msg::IdCancel}});
        EXPECT_EQ(Compose(mail), "");
    }
    CScriptMessageHost script({{"gone.kvb\n\nThe file on disk could not be found. Continue?", Msg::IdOk},
                               {"Projects.kvb\n\nInsert the file as an attachment?", Msg::IdYes}});
    const std::string wire = Compose(mail);
    ASSERT_FALSE(wire.empty());
    // Composing has changed the e-mail itself: neither of the two items is left among its
    // children.
    for (int i = 0; i < mail->GetChildCount(); ++i)
        EXPECT_FALSE(IsEMailExtraItem(mail->GetChildAt(i))) << mail->GetChildAt(i)->GetCaption();
    const CTheirMessage theirs = ParseWithGmime(wire);
    ASSERT_EQ(theirs.parts.size(), 2u);
    EXPECT_EQ(theirs.parts[1].fileName, "Projects.kvb");
    std::vector<std::unique_ptr<CElementData>> items;
    // Opens the attached bytes as a data file, which shows that the copy is complete and not
    // merely present under the right name.
    ASSERT_TRUE(LoadEmbeddedDataItems(theirs.parts[1].decoded, "", items, [](CElementData&) { return std::string(); }));
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0]->GetCaption(), "Plan");
    EXPECT_TRUE(PrivateFolderIsEmpty());
}

// The same e-mail is composed twice. The answer No leaves the link in place, so the second round
// can ask again and be told Yes.
TEST_F(MailComposeTest, AFileLinkAttachesItsFileWhenTheUserAgrees)
{
    const std::string path = m_folder + "notes.txt";
    gnupg_free::WriteBytes(path, "linked text");
    CEMailData* mail = NewMail("Links", "See: ");
    auto* file = new CFileLinkData;
    // The qualified name calls the CElementData version of SetCaption on purpose of the exact
    // class, whatever CFileLinkData itself declares.
    file->CElementData::SetCaption("notes.txt");
    file->SetPath(path);
    ASSERT_GE(mail->AppendChild(file), 0);
    {
        // No keeps the link, which then travels as data.
        CScriptMessageHost script({{"notes.txt\n\nAdd the file as an attachment?", Msg::IdNo}});
        const CTheirMessage theirs = ParseWithGmime(Compose(mail));
        ASSERT_EQ(theirs.parts.size(), 2u);
        EXPECT_EQ(theirs.parts[1].marker, "X-Korvane-Data");
    }
    CScriptMessageHost script({{"notes.txt\n\nAdd the file as an attachment?", Msg::IdYes}});
    // Now the file goes as an attachment with its own name and bytes, and the link is gone from
    // the e-mail afterwards.
    const CTheirMessage theirs = ParseWithGmime(Compose(mail));
    ASSERT_EQ(theirs.parts.size(), 2u);
    EXPECT_EQ(theirs.parts[1].fileName, "notes.txt");
    EXPECT_EQ(theirs.parts[1].decoded, "linked text");
    for (int i = 0; i < mail->GetChildCount(); ++i)
        EXPECT_FALSE(IsEMailExtraItem(mail->GetChildAt(i))) << mail->GetChildAt(i)->GetCaption();
}

TEST_F(MailComposeTest, ThePicturesOfAnHtmlBodyGoAsPartsNamedByTheirContentIds)
{
    // The previous hook is kept and put back at the end of the test, since TearDown doesn't deal
    // with this one.
    auto* previous = FormsHost().htmlImages.Install(&GetHtmlFieldImages());
    CEMailData* mail = NewMail("Html", "");
    CHTMLField* field = MakeMessageField(*mail, true);
    // The reference in the HTML names the content ID without the angle brackets that the
    // attachment below carries.
    field->SetHtml("<html><body><p>Logo:</p><img src=\"cid:logo.png\"></body></html>");
    CReceivedAttachment picture;
    picture.fileName = "logo.png";
    picture.bytes = std::string("\x89PNG\r\n\x1A\nlogo", 12);
    picture.contentId = "<logo.png>";
    CElementData* item = ReceivedMessageHost().items.Get().NewAttachmentItem(picture);
    ASSERT_NE(item, nullptr);
    // The picture goes into the image topic of the field, not among the children of the e-mail,
    // where it would count as an ordinary attachment item.
    ASSERT_GE(field->GetImageTopic().AppendChild(item), 0);
    const std::string wire = Compose(mail);
    const CTheirMessage theirs = ParseWithGmime(wire);
    ASSERT_EQ(theirs.parts.size(), 2u);
    EXPECT_EQ(theirs.parts[0].type, "text/html");
    EXPECT_NE(theirs.parts[0].decoded.find("src=\"cid:logo.png\""), std::string::npos);
    EXPECT_EQ(theirs.parts[1].type, "application/octet-stream");
    // Gmime returns the ID without its brackets. This match with the "cid:" reference is what lets
    // a mail program show the picture in its place.
    EXPECT_EQ(theirs.parts[1].contentId, "logo.png");
    // The part carries no disposition, in contrast to the files and objects of a plain text body.
    EXPECT_EQ(theirs.parts[1].disposition, "");
    EXPECT_EQ(theirs.parts[1].decoded, picture.bytes);
    CEMailData* back = ReadBack(wire);
    auto* html = dynamic_cast<CHTMLField*>(Child(back, "Message"));
    ASSERT_NE(html, nullptr);
    // The reader puts the picture back into the image topic, so the round trip ends where it
    // began.
    EXPECT_EQ(html->GetImageTopic().GetChildCount(), 1);
    FormsHost().htmlImages.Install(previous);
}

// Needs no fixture, since the choice depends only on the wish and the bodies of the parts.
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
    // The search covers the whole body, not just lines that look like a delimiter, as "x PART.B.1
    // y" shows. In the last row PART.B, PART.B.1 and PART.B.2 are all taken, so the counter stops
    // at 3.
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

// A data part needs the private folder, so a folder that can't be used must fail the whole
// composition instead of sending the message without the note.
TEST_F(MailComposeTest, FailuresOfTheDataPartFailTheCompositionAndLeaveNoFile)
{
    CEMailData* mail = NewMail("Data", "Body");
    AddNote(mail, "Minutes", "We agreed.");
    // Neither "missing" nor the folder below it has been made.
    SetPrivateTempFolder(m_folder + "missing/none/");
    EXPECT_EQ(Compose(mail), "");
    SetPrivateTempFolder(m_private);
    // The same e-mail composes once the folder is back, so the failed attempt has not spoiled it.
    EXPECT_NE(Compose(mail), "");
    EXPECT_TRUE(PrivateFolderIsEmpty());
}

// ---- after sending -------------------------------------------------------------------------------

TEST_F(MailComposeTest, TheSentStampOffersToReplaceTheAttachmentsByTheirFileNames)
{
    // The setting is global to the program, so it is saved here and put back after the loop.
    const int saved = theAppSettings.replaceAttachmentWithPathAfterSending;
    // The two counts belong to sending one copy per recipient, and both stay 0 for an ordinary
    // message.
    struct Case {
        const char* what;
        bool setting;
        bool attachments;
        int answer; // 0: no question expected
        bool replaced;
        int remaining = 0, total = 0; // one-by-one copies
    };
    // In the last two rows the remaining count includes the copy being stamped: 2 of 3 means
    // another is still to come, so nothing is asked yet, and 1 of 3 is the last, which brings the
    // question.
    for (const Case& c : std::initializer_list<Case>{{"setting off", false, true, 0, false},
                                                     {"nothing attached", true, false, 0, false},
                                                     {"No", true, true, Msg::IdCancel, false},
                                                     {"Yes", true, true, Msg::IdYes, true},
                                                     {"a one-by-one copy with more to go", true, true, 0, false, 2, 3},
                                                     {"the last one-by-one copy", true, true, Msg::IdYes, true, 1, 3}}) {
        SCOPED_TRACE(c.what);
        theAppSettings.replaceAttachmentWithPathAfterSending = c.setting;
        CEMailData* mail = NewMail("Sent", "Here: ");
        mail->SetCounts(c.remaining, c.total);
        int position = -1;
        if (c.attachments) {
            AddFileToBody(mail, "Plan.pdf", "%PDF");
            AddNote(mail, "Minutes", "We agreed.");
            AddAttachmentItem(mail, "Report.txt", "numbers");
            // Remembers where Report.txt stands. The note added after it shows later whether the
            // replacement kept the order of the items.
            position = mail->GetChildCount() - 1;
            AddNote(mail, "After", "last");
        }
        const int children = mail->GetChildCount();
        {
            // The script stays empty when no question is expected.
            CScriptMessageHost script;
            if (c.answer)
                script.Expect("The sent e-mail message contains attachments. Do you want to replace the attached "
                              "files with their file names?",
                              c.answer);
            mail->StampSent();
        }
        EXPECT_TRUE(mail->IsSent());
        ASSERT_NE(Child(mail, "Sent"), nullptr);
        // A "Sent" field made anew goes after the Message, before the extra items.
        const int shift = mail->GetChildCount() - children;
        // The Sent field may or may not have existed before. If it is new, each extra item has
        // moved by one, and the checks below add that shift to the remembered position.
        ASSERT_TRUE(shift == 0 || shift == 1) << "nothing but the Sent field is new";
        const std::string text = Body(mail)->GetText(TF_WHOLE | TF_DISPLAY, -1);
        if (!c.attachments)
            continue;
        CElementData* atPosition = mail->GetChildAt(position + shift);
        if (c.replaced) {
            // The command in the text gives way to the file name in angle brackets with a blank on
            // either side, which explains the two blanks after the colon.
            EXPECT_EQ(text, "Here:  <Plan.pdf> ");
            // The attachment item is replaced at its own position by a topic that carries the file
            // name as its caption.
            ASSERT_TRUE(atPosition->AsCollection());
            EXPECT_EQ(atPosition->GetCaption(), "Report.txt");
            EXPECT_EQ(atPosition->GetTypeCode(), ET_TOPIC);
        } else {
            // Without the replacement, the command must still be in the body and the item must
            // still be an attachment.
            EXPECT_EQ(FindCommandInRange(Body(mail)->GetTextRef(), 0, 'A', -1) >= 0, true);
            EXPECT_TRUE(atPosition->AsAttachment());
        }
        // The neighbour is still the next child, so the replacement neither added nor removed an
        // item here.
        EXPECT_EQ(mail->GetChildAt(position + shift + 1)->GetCaption(), "After");
    }
    theAppSettings.replaceAttachmentWithPathAfterSending = saved;
}

} // namespace
