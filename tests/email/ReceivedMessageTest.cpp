// Received messages, shaped as mail programs write them (tests/fixtures/email/messages, made by
// make_messages.py there) or built here, read into what an e-mail holds.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "KvTestPaths.h"
#include "email/MailText.h"
#include "email/ReceivedMessage.h"
#include "email/Tnef.h"
#include "mail_protocols/MimeCodecs.h"
#include "mail_protocols/MimePart.h"
#include "platform/CodePage.h"

namespace {

// The message as a server connection hands it over: lines ending in CR LF.
std::string LoadMessage(const std::string& name)
{
    std::ifstream file(std::string(KV_FIXTURES) + "/email/messages/" + name + ".eml", std::ios::binary);
    std::stringstream bytes;
    bytes << file.rdbuf();
    const std::string raw = bytes.str();
    // An unreadable fixture is reported here by name, rather than only as odd results further on.
    EXPECT_FALSE(raw.empty()) << name;
    std::string text;
    for (size_t i = 0; i < raw.size(); ++i) {
        // Adds a CR only before an LF that has none, so "a\nb\r\n" becomes "a\r\nb\r\n" and
        // existing pairs are not doubled. Fixtures stored with bare LFs therefore read the same.
        if (raw[i] == '\n' && (i == 0 || raw[i - 1] != '\r')) text += '\r';
        text += raw[i];
    }
    return text;
}

// Parses the text as a part without a parent and returns the result by value. The parsed part is
// gone when the caller looks at the result, so nothing in it may point back into the message.
// Callers that leave out ok do not learn of a failed read.
CReceivedMessage Read(const std::string& text, const CReceivedSettings& settings = {}, bool* ok = nullptr)
{
    CInternetMessagePart message(text, nullptr);
    CReceivedMessage out;
    const bool read = ReadReceivedMessage(message, out, settings);
    if (ok) *ok = read;
    return out;
}

// Keeps the order of the attachments, so the position of a name is the number its marker shows as
// "[n]" in the document picture, counted from 0.
std::vector<std::string> Names(const CReceivedMessage& message)
{
    std::vector<std::string> names;
    for (const auto& attachment : message.attachments) names.push_back(attachment.fileName);
    return names;
}

// Converts expected text at run time to the system code page, which is what the reader delivers.
// Spelling it as UTF-8 bytes keeps the literals independent of the source file's encoding.
std::string Sys(const char* utf8) { return Utf8ToCodePage(utf8); }

// One fixture and what reading it must give. The names are compared in order, and children counts
// the direct ones only: the message nested three deep has 1.
struct FixtureCase {
    const char* fixture;
    bool html;
    const char* picture;  // the document with markers as "[n]"; null: not compared here
    std::vector<std::string> names;
    size_t children;
};

// The Part's body choice over messages of each shape.
TEST(ReceivedMessageTest, MessagesOfEveryShapeGiveTheirBodyAttachmentsAndChildren)
{
    // In the pictures, markers come first, then a CR, then the text, as in "[0]\rSee part.". With
    // an HTML body the text goes to html, so the document holds nothing or just the markers and
    // their break. A digest has no text of its own: its two messages become children and only the
    // break is left.
    const std::vector<FixtureCase> cases = {
        {"tb_plain_flowed", false, nullptr, {}, 0},
        {"tb_alternative", true, "", {}, 0},
        // An alternative answers with the first body it fills: the related HTML is not read.
        {"tb_alternative_related", false, "See the picture.\r\n", {}, 0},
        {"tb_mixed_two_files", false, "[0][1]\rHello Ann,\r\n\r\nthe figures are attached.\r\n\r\n-- \r\nBob\r\n",
         {"report.pdf", "figures 2026.csv"}, 0},
        {"tb_rfc822_three_deep", false, "\rLevel 1.", {}, 1},
        {"tb_forward_inline_html", false, "\rHave a look.", {}, 1},
        {"evo_html_only", true, "", {}, 0},
        {"evo_mixed_inline_image", false, "[0]\rThe photo.\r\n", {"photo.png"}, 0},
        {"evo_signed", false, nullptr, {"signature.asc"}, 0},
        {"gmail_alternative", true, "", {}, 0},
        {"gmail_mixed_attachment", true, "[0]\r", {"invoice.pdf"}, 0},
        {"outlookweb_related", true, "[0]\r", {"image001.png"}, 0},
        {"yahoo_alternative_base64", true, "", {}, 0},
        {"apple_mixed_inline", false, "Plain from Mac\r\n", {}, 0},
        {"digest", false, "\r", {}, 2},
        // An HTML body in a mixed part leaves the text part to be attached.
        {"mixed_html_then_text_attachment", true, "[0]\r", {"ATT00000.TXT"}, 0},
        {"mixed_unnamed_parts", false, "[0][1][2]\rBody", {"ATT00000.TXT", "ATT00001.GIF", "ATT00002.DAT"}, 0},
        {"outlook_tnef", false, "[0][1]\rTwo files inside.\r\n", {"budget.xls", "memo.txt"}, 0},
        {"uuencode_in_text", false, "[0]\rHere it is:\r\n\r\n\r\n\r\nBye\r\n", {"notes.txt"}, 0},
        {"uuencode_part", false, "[0]\rSee part.", {"data.bin"}, 0},
        {"binhex_part", false, "[0]\rA Mac file.", {"ReadMe.txt"}, 0},
        // Broken ones keep what can be read.
        {"broken_bare_lf", true, "", {}, 0},
        {"broken_no_end_boundary", false, "[0]\rFirst part", {"a.bin"}, 0},
        {"broken_tnef_cut", false, "[0]\rCut", {"whole.txt"}, 0},
        {"broken_binhex_cut", false, "[0]\rCut.", {"x.txt"}, 0},
        {"broken_bad_base64", false, "[0]\rHello world", {"x.png"}, 0},
    };
    for (const auto& c : cases) {
        // Adds the fixture's name to each failure inside the loop, which would otherwise show only
        // the same line for all cases.
        SCOPED_TRACE(c.fixture);
        // Starts as false, so the check below passes only if Read stored a true answer.
        bool ok = false;
        const CReceivedMessage message = Read(LoadMessage(c.fixture), {}, &ok);
        EXPECT_TRUE(ok);
        EXPECT_EQ(message.htmlBody, c.html);
        if (c.picture) {
            EXPECT_EQ(message.document.Picture(), c.picture);
        }
        // The HTML text is not compared in full; finding a body element is taken as proof that it
        // was read.
        if (c.html) {
            EXPECT_NE(message.html.find("<body>"), std::string::npos);
        }
        EXPECT_EQ(Names(message), c.names);
        EXPECT_EQ(message.children.size(), c.children);
    }
}

TEST(ReceivedMessageTest, AttachmentBytesAreDecoded)
{
    const CReceivedMessage uu = Read(LoadMessage("uuencode_part"));
    ASSERT_EQ(uu.attachments.size(), 1u);
    std::string all;
    // The bytes 0 to 199 include zero, control characters and values above 127, so a decoder that
    // stops at a zero or changes line ends would be noticed.
    for (int i = 0; i < 200; ++i) all += static_cast<char>(i);
    EXPECT_EQ(uu.attachments[0].bytes, all);

    const CReceivedMessage binhex = Read(LoadMessage("binhex_part"));
    ASSERT_EQ(binhex.attachments.size(), 1u);
    std::string mac;
    // Twenty lines of 9 bytes make 180, followed by three 0x90 bytes. BinHex uses 0x90 to mark
    // repeated bytes and has to escape it in data, so these check both the run handling and the
    // escape. The lone CRs must not become CR LF.
    for (int i = 0; i < 20; ++i) mac += "Mac text\r";
    EXPECT_EQ(binhex.attachments[0].bytes, mac + "\x90\x90\x90");

    const CReceivedMessage tnef = Read(LoadMessage("outlook_tnef"));
    ASSERT_EQ(tnef.attachments.size(), 2u);
    EXPECT_EQ(tnef.attachments[1].bytes, "Memo text\r\n");

    // A BinHex text cut short is kept whole as the part it came as.
    const CReceivedMessage cut = Read(LoadMessage("broken_binhex_cut"));
    ASSERT_EQ(cut.attachments.size(), 1u);
    EXPECT_TRUE(cut.attachments[0].rawPart);
    // rfind with position 0 tests whether the bytes begin with this text. A raw part keeps its own
    // headers in front of its body, unlike a decoded attachment.
    EXPECT_EQ(cut.attachments[0].bytes.rfind("Content-Type: application/mac-binhex40", 0), 0u);
    EXPECT_NE(cut.attachments[0].bytes.find("(This file must be converted with BinHex 4.0)"), std::string::npos);
}

TEST(ReceivedMessageTest, HeaderFieldsAreDecoded)
{
    const CReceivedMessage tab = Read(LoadMessage("utf8_subject_tab"));
    EXPECT_EQ(tab.subject, "Tabhere");
    EXPECT_FALSE(tab.hasReplyTo);  // an empty Reply-To removes the field
    EXPECT_TRUE(tab.cc.empty());
    ASSERT_EQ(tab.from.size(), 1u);
    EXPECT_EQ(tab.from[0].name, "Bob Brown");
    EXPECT_EQ(tab.from[0].address, "bob@example.net");
    // Compared as an absolute count, so the result does not depend on the time zone of the machine
    // running the test.
    EXPECT_EQ(tab.time, 1798535700);

    const CReceivedMessage folded = Read(LoadMessage("folded_b_words"));
    // The expected subject is one unbroken text: the folds and the borders between encoded words
    // must leave no extra spaces in it.
    EXPECT_EQ(folded.subject, Sys("Einladung zur Jahresversammlung der Freunde des K\xc3\xb6lner Doms"));
    ASSERT_EQ(folded.from.size(), 1u);
    EXPECT_EQ(folded.from[0].name, Sys("J\xc3\xbcrgen M\xc3\xbcller-Schmidt"));
    const CReceivedMessage q = Read(LoadMessage("folded_q_words"));
    EXPECT_EQ(q.subject, Sys("R\xc3\xa9union tr\xc3\xa8s importante \xc3\xa0 Paris ok"));
    EXPECT_EQ(q.from[0].name, Sys("Fran\xc3\xa7ois"));

    // No Date header: the time of reading.
    const std::time_t before = std::time(nullptr);
    // The time before reading was taken first, so the result may be equal or later, and the check
    // holds even if the clock moves on to the next second in between.
    const CReceivedMessage undated = Read("Subject: x\r\n\r\nBody\r\n");
    EXPECT_GE(undated.time, before);
    EXPECT_TRUE(undated.to.empty());
}

TEST(ReceivedMessageTest, TextIsConvertedFromThePartsCharset)
{
    // The literal is split after \x9f because a hex escape takes as many hex digits as follow and
    // would swallow the letter e.
    EXPECT_EQ(Read(LoadMessage("evo_plain_latin1_qp")).document.Picture(),
              Sys("Gr\xc3\xbc\xc3\x9f" "e aus K\xc3\xb6ln - sch\xc3\xb6ne Tage!\r\n"));
    // Letters the system code page lacks are kept in runs of the code page of their script.
    EXPECT_EQ(DisplayCharacters(Read(LoadMessage("koi8r_plain")).document.Picture(), false),
              CodePageToUtf16("\xd0\x9f\xd1\x80\xd0\xb8\xd0\xb2\xd0\xb5\xd1\x82, \xd0\xbc\xd0\xb8\xd1\x80! \xd0\x81\xd0\xbb\xd0\xba\xd0\xb0\r\n", CP_UTF8));
    // Text held in runs of several code pages has no single byte form to compare, so both sides
    // are brought to UTF-16 first.
    EXPECT_EQ(DisplayCharacters(Read(LoadMessage("sjis_base64")).document.Picture(), false),
              CodePageToUtf16("\xe3\x81\x93\xe3\x82\x93\xe3\x81\xab\xe3\x81\xa1\xe3\x81\xaf\xe3\x80\x81\xe4\xb8\x96\xe7\x95\x8c\xe3\x80\x82\r\n", CP_UTF8));
    // An unknown charset leaves the bytes as they came.
    EXPECT_EQ(Read(LoadMessage("broken_unknown_charset")).document.Picture(), "Bytes \xe9\xe8 as they are\r\n");
}

TEST(ReceivedMessageTest, HtmlKeepsCharactersTheSystemCodePageLacksAsReferences)
{
    // Cyrillic and an emoji in UTF-8: each becomes its numeric character reference; text the
    // system code page holds stays as it is.
    const CReceivedMessage message =
        Read("Content-Type: text/html; charset=utf-8\r\nContent-Transfer-Encoding: 8bit\r\n\r\n"
             "<html><body><p>caf\xC3\xA9 \xD0\x9C\xD0\xB8\xD1\x80 \xF0\x9F\x98\x80</p></body></html>\r\n");
    ASSERT_TRUE(message.htmlBody);
    // The three Cyrillic letters U+041C, U+0438 and U+0440 are 1052, 1080 and 1088 in decimal. The
    // emoji U+1F600 must give the single reference 128512, not one for each half of its UTF-16
    // pair.
    EXPECT_NE(message.html.find(Sys("caf\xC3\xA9") + " &#1052;&#1080;&#1088; &#128512;"), std::string::npos)
        << message.html;
    // A lossy conversion leaves "?" for a character it cannot hold. The message contains none, so
    // finding one means a character was lost.
    EXPECT_EQ(message.html.find('?'), std::string::npos) << message.html;
}

TEST(ReceivedMessageTest, ReceivedHtmlIsCleaned)
{
    const CReceivedMessage message = Read(LoadMessage("webmail_html_script"));
    ASSERT_TRUE(message.htmlBody);
    EXPECT_NE(message.html.find("Safe text"), std::string::npos);
    // "alert" is in the list to show that the content of a script goes along with its tags, and
    // "onload" and "javascript:" that attributes and link targets are covered too.
    for (const char* gone : {"<script", "alert", "onload", "javascript:"})
        EXPECT_EQ(message.html.find(gone), std::string::npos) << gone;

    // The related picture keeps its content id, which the cleaned text still references.
    const CReceivedMessage related = Read(LoadMessage("outlookweb_related"));
    ASSERT_EQ(related.attachments.size(), 1u);
    // The content id is kept with its angle brackets, while the HTML refers to it after "cid:"
    // without them. Code that matches the two has to allow for this.
    EXPECT_EQ(related.attachments[0].contentId, "<image001.png@01DA1234.ABCD5670>");
    EXPECT_TRUE(related.attachments[0].isInline);
    EXPECT_NE(related.html.find("cid:image001.png@01DA1234.ABCD5670"), std::string::npos);
}

TEST(ReceivedMessageTest, SettingsKeepHtmlAsAttachmentAndListNames)
{
    CReceivedSettings htmlAsFile;
    // With this setting the plain text alternative becomes the body, and the HTML goes to a file
    // with a generated name. The default read of the same fixture gives an HTML body and no
    // attachments.
    htmlAsFile.processHtmlAsAttachment = true;
    const CReceivedMessage alternative = Read(LoadMessage("gmail_alternative"), htmlAsFile);
    EXPECT_FALSE(alternative.htmlBody);
    EXPECT_EQ(Names(alternative), std::vector<std::string>{"ATT00000.HTM"});
    EXPECT_EQ(alternative.document.Picture(),
              "[0]\r" + Sys("Gr\xc3\xbc\xc3\x9f" "e aus K\xc3\xb6ln \xe2\x80\x93 sch\xc3\xb6ne Tage!\r\n"));
    // Its related picture belongs to the attached HTML and gets no marker.
    const CReceivedMessage related = Read(LoadMessage("outlookweb_related"), htmlAsFile);
    ASSERT_EQ(Names(related), (std::vector<std::string>{"ATT00000.HTM", "image001.png"}));
    // The entries of related are positions in the attachments list: the HTML file at 0 names the
    // picture at 1. This link is how the picture stays reachable without a marker in the document.
    EXPECT_EQ(related.attachments[0].related, std::vector<size_t>{1});
    // The nested alternative's marker and break, then the related level's break.
    EXPECT_EQ(related.document.Picture(), "[0]\r\rOur logo\r\n");

    CReceivedSettings names;
    // Adds a last paragraph with the names of the attachments, joined by a comma and a space. The
    // markers at the start stay as they are without the setting.
    names.includeAttachmentAsText = true;
    const CReceivedMessage listed = Read(LoadMessage("tb_mixed_two_files"), names);
    const std::string picture = listed.document.Picture();
    EXPECT_EQ(picture.substr(0, 7), "[0][1]\r");
    const std::string last = "\rAttachments: report.pdf, figures 2026.csv";
    // Must be fatal: with a shorter picture the unsigned subtraction below would wrap around and
    // substr would throw.
    ASSERT_GE(picture.size(), last.size());
    EXPECT_EQ(picture.substr(picture.size() - last.size()), last);
    // Without a named attachment no paragraph is added.
    EXPECT_EQ(Read(LoadMessage("tb_rfc822_three_deep"), names).document.Picture(), "\rLevel 1.");
}

TEST(ReceivedMessageTest, UnnamedPartsAreCountedAgainInEachMessage)
{
    // The same text is read twice; a counter kept between reads would start the second round at
    // ATT00003.
    const std::string text = LoadMessage("mixed_unnamed_parts");
    for (int round = 0; round < 2; ++round)
        EXPECT_EQ(Names(Read(text)), (std::vector<std::string>{"ATT00000.TXT", "ATT00001.GIF", "ATT00002.DAT"}));
}

TEST(ReceivedMessageTest, NamesSendersChoseBecomeBaseNames)
{
    const std::string head = "Content-Type: multipart/mixed; boundary=\"b\"\r\n\r\n";
    std::string text = head;
    // The first four names contain a path separator or begin with a dot, so each is replaced by a
    // generated one; the space inside the last is allowed. The third stands in the header with two
    // backslashes, which the quoted value reduces to one.
    for (const char* name : {"../../.profile", "dir/x.txt", "..\\\\up.exe", ".hidden", "good name.txt"})
        text += std::string("--b\r\nContent-Type: application/octet-stream; name=\"") + name +
                "\"\r\n\r\nbytes\r\n";
    // The uuencoded block brings its name in its "begin" line instead of a header, and the same
    // rule applies. It takes number 00000, the four replaced header names take 1 to 4, and the
    // name that is kept uses up no number.
    text += "--b\r\nContent-Type: text/plain\r\n\r\n" + std::string("begin 644 ../evil.sh\r\n") +
            "#0V%T\r\n`\r\nend\r\n\r\n--b--\r\n";
    // The text body and its uuencoded block come first.
    EXPECT_EQ(Names(Read(text)), (std::vector<std::string>{"ATT00000.DAT", "ATT00001.DAT", "ATT00002.DAT",
                                                           "ATT00003.DAT", "ATT00004.DAT", "good name.txt"}));
}

// A chain of forwarded messages, each inside the one before.
std::string Forwarded(int levels)
{
    std::string text = "Subject: level " + std::to_string(levels) + "\r\nContent-Type: text/plain\r\n\r\ninnermost\r\n";
    // Works from the inside out: each pass makes the text so far the body of a new message.
    // Forwarded(3) therefore starts with the plain "level 3" and wraps it in levels 2, 1 and 0,
    // giving three nested messages below the outermost.
    for (int level = levels - 1; level >= 0; --level)
        text = "Subject: level " + std::to_string(level) + "\r\nContent-Type: message/rfc822\r\n\r\n" + text;
    return text;
}

TEST(ReceivedMessageTest, NestedMessagesStopAt32Levels)
{
    // A chain well below the limit is read down to its plain text, which shows that the cut
    // further down comes from the depth alone.
    const CReceivedMessage shallow = Read(Forwarded(3));
    ASSERT_EQ(shallow.children.size(), 1u);
    ASSERT_EQ(shallow.children[0].children.size(), 1u);
    ASSERT_EQ(shallow.children[0].children[0].children.size(), 1u);
    EXPECT_EQ(shallow.children[0].children[0].children[0].document.Picture(), "innermost\r\n");

    // A hundred levels are far more than the limit, so reading has to stop on the way down and
    // still return a result.
    const CReceivedMessage deep = Read(Forwarded(100));
    const CReceivedMessage* at = &deep;
    int levels = 0;
    // Goes down through the only child of each message and counts the steps, ending at the message
    // where nesting was cut off.
    while (!at->children.empty()) {
        ASSERT_EQ(at->children.size(), 1u);
        at = &at->children[0];
        ++levels;
    }
    // The outermost message counts as a level itself, so there is one step fewer than the limit.
    EXPECT_EQ(levels, CInternetMessagePart::kMaxNesting - 1);
    ASSERT_EQ(at->attachments.size(), 1u);
    // What lies below the limit is not dropped: it is attached undecoded to the last message read,
    // with the innermost text still somewhere in its bytes.
    EXPECT_TRUE(at->attachments[0].rawPart);
    EXPECT_NE(at->attachments[0].bytes.find("innermost"), std::string::npos);
    EXPECT_EQ(at->document.Picture(), "[0]");
}

TEST(ReceivedMessageTest, TnefThatIsNoTnefStaysAnAttachment)
{
    // The part is declared as TNEF but decodes to ordinary text, so unpacking must fail and fall
    // back to attaching it.
    const std::string text =
        "Content-Type: multipart/mixed; boundary=\"b\"\r\n\r\n--b\r\nContent-Type: text/plain\r\n\r\nBody\r\n"
        "--b\r\nContent-Type: application/ms-tnef; name=\"winmail.dat\"\r\nContent-Transfer-Encoding: base64\r\n\r\n" +
        EncodeBase64("not a TNEF stream", 76) + "\r\n--b--\r\n";
    const CReceivedMessage message = Read(text);
    // The fallback keeps the name given in the header and the base64-decoded bytes, so nothing of
    // the part is lost.
    EXPECT_EQ(Names(message), std::vector<std::string>{"winmail.dat"});
    EXPECT_EQ(message.attachments[0].bytes, "not a TNEF stream");
}

TEST(ReceivedMessageTest, EmbeddedDataPartsAreTakenUpToTheirLimit)
{
    // Builds a text part, a part "data.kvb" with the headers and body under test, and a part
    // "second.kvb" that is fit to be taken in each case. Where the second one ends up shows
    // whether the first was accepted.
    auto message = [](const std::string& headers, const std::string& body) {
        return "Content-Type: multipart/mixed; boundary=\"b\"\r\n\r\n--b\r\nContent-Type: text/plain\r\n\r\nBody\r\n"
               "--b\r\nContent-Type: application/octet-stream; name=\"data.kvb\"\r\n" + headers + "\r\n" + body +
               "\r\n--b\r\nContent-Type: application/octet-stream; name=\"second.kvb\"\r\nX-Korvane-Data: 1\r\n"
               "Content-Transfer-Encoding: base64\r\n\r\n" + EncodeBase64("second", 76) + "\r\n--b--\r\n";
    };
    const std::string base64 = "Content-Transfer-Encoding: base64\r\n";
    // Only the first data part of a level is taken; the second is attached.
    const CReceivedMessage taken = Read(message("X-Korvane-Data: 1\r\n" + base64, EncodeBase64("file bytes", 76)));
    EXPECT_EQ(taken.embeddedData, (std::vector<CReceivedData>{{"data.kvb", "file bytes"}}));
    EXPECT_EQ(Names(taken), std::vector<std::string>{"second.kvb"});
    // Two forms are refused: a data part without base64 encoding and one with the PGP header. A
    // refused part is attached and does not use up the level's one place, so second.kvb is taken
    // instead. The first element is spelled std::string because the elements of a braced list in a
    // range-for must share one type.
    for (const std::string& headers : {std::string("X-Korvane-Data: 1\r\n"), "X-Korvane-Data-PGP: 1\r\n" + base64}) {
        const CReceivedMessage kept = Read(message(headers, EncodeBase64("file bytes", 76)));
        EXPECT_EQ(kept.embeddedData, (std::vector<CReceivedData>{{"second.kvb", "second"}})) << headers;
        EXPECT_EQ(Names(kept), (std::vector<std::string>{"data.kvb"})) << headers;
    }
    // One byte above the limit before encoding. The encoded text is longer still, but the size
    // that is checked at the end is the decoded one.
    const std::string tooLarge = EncodeBase64(std::string(CReceivedMessage::kMaxEmbeddedData + 1, 'x'), 76);
    const CReceivedMessage large = Read(message("X-Korvane-Data: 1\r\n" + base64, tooLarge));
    EXPECT_EQ(large.embeddedData, (std::vector<CReceivedData>{{"second.kvb", "second"}}));
    ASSERT_EQ(Names(large), std::vector<std::string>{"data.kvb"});
    // A part that is too large is attached in full, not cut at the limit.
    EXPECT_EQ(large.attachments[0].bytes.size(), CReceivedMessage::kMaxEmbeddedData + 1);
}

// TNEF titles, uuencoded and BinHex names keep a name exactly when the model keeps the same
// name given as filename=.
TEST(ReceivedMessageTest, ReceivedNamesFollowTheModelsBaseNameRule)
{
    // The cases cover path separators, a leading dot, blanks only, control characters including
    // 0x7F, and the length limit: 255 characters are kept, 256 are not. The literal "\xFC" "ber"
    // is split because b and e would be read as more hex digits.
    const std::vector<std::pair<std::string, bool>> names = {
        {"report.pdf", true},      {"two words.txt", true},  {"\xFC" "ber.txt", true},
        {"../etc/passwd", false},  {"a/b.txt", false},       {"a\\b.txt", false},
        {".profile", false},       {"   ", false},           {"x\x01y", false},
        {"x\x7Fy", false},         {std::string(255, 'n'), true}, {std::string(256, 'n'), false},
    };
    for (const auto& [name, safe] : names) {
        EXPECT_EQ(IsSafeBaseName(name), safe) << name;
        // Starts at a number other than 0 to show that the caller's counter is carried on. A name
        // that is kept leaves it at 3; a replaced one takes number 3 and leaves 4.
        int counter = 3;
        EXPECT_EQ(MendReceivedFileName(name, counter) == name, safe) << name;
        EXPECT_EQ(counter, safe ? 3 : 4) << name;
        // A quoted header value takes "\\" as an escape and drops control bytes itself.
        if (name.find_first_of("\\\x01\x7F") != std::string::npos) continue;
        // Nine of the twelve names get this far. Each is set as the filename of a small part, so
        // the header path is checked against the same expected value as the two functions above.
        CInternetMessagePart part("Content-Type: application/octet-stream\r\nContent-Disposition: attachment; "
                                  "filename=\"" + name + "\"\r\n\r\nx", nullptr, 0);
        bool generated = false;
        // Only the flag matters here; it tells whether the name was made up instead of taken from
        // the header, so it must be the opposite of safe.
        part.GetAttachmentName(nullptr, &generated);
        EXPECT_EQ(generated, !safe) << name;
    }
}

TEST(ReceivedMessageTest, AMessageWithoutABodyCannotBeRead)
{
    // Starts as true, so the false checked below must have been stored by Read. The message it
    // returns is not looked at.
    bool ok = true;
    Read(LoadMessage("broken_no_header_end"), {}, &ok);
    EXPECT_FALSE(ok);
}

}  // namespace
