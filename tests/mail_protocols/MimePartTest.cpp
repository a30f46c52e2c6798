/*
 * Checks how mail parts are parsed, changed and written, by comparing results with literal bytes.
 * Text goes through the CInternetMessagePart constructor, which fills the header map and then
 * splits multipart bodies into child parts; GetAsText and WriteTo turn the tree back into text,
 * and several tests feed that output to the constructor again. WriteTo is observed through two
 * small fakes that record lines and progress steps. Attachment tests build parts from a header
 * string and ask for a name, which is either the received one or a generated one with a running
 * number. That number outlives a single part, so the tests compare it relative to the first one
 * they see.
 */
#include "mail_protocols/MimePart.h"

#include "mail_protocols/MailCharsets.h"
#include "mail_protocols/MimeCodecs.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// A connection that keeps what is written, each call as one entry.
class RecordingWriter : public IMailLineWriter {
public:
    // A refused call is not recorded, so once the limit is reached calls.size() stays there and
    // later calls fail as well. Callers pass text without its final line end, which is added here
    // to build the byte stream.
    bool WriteString(std::string_view text) override {
        if (failAfter >= 0 && static_cast<int>(calls.size()) >= failAfter) return false;
        calls.emplace_back(text);
        // The explicit std::string is needed because std::string and std::string_view have no
        // operator+ between them in C++17.
        wire += std::string(text) + "\r\n";
        return true;
    }
    std::vector<std::string> calls;
    std::string wire;
    // The number of calls that succeed before writing fails. A negative value turns failures off,
    // 0 refuses the first call and 1 lets exactly one through.
    int failAfter = -1;
};

// Keeps each reported count apart, so a test can check both how many steps a body took and what
// they add up to.
class CountingProgress : public IMailProgress {
public:
    void AddBytes(size_t count) override { steps.push_back(count); }
    std::vector<size_t> steps;
};

// The table fixes the fallbacks: an empty value counts as plain text (2, 9), while an unknown main
// type or text subtype becomes 6, 18. A multipart value without a boundary drops to main type 2
// but keeps its multipart subtype 24. Names match in any letter case, yet the boundary keeps its
// own, since delimiter lines are compared exactly.
TEST(ContentType, TypesSubtypesAndBoundaries) {
    struct Case {
        const char* value;
        int mainType;
        int subtype;
        const char* boundary;
    };
    const std::vector<Case> cases = {
        {"", 2, 9, ""},
        {"TEXT/HTML", 2, 11, ""},
        {"text/plainish; charset=x", 2, 9, ""},  // subtypes match by prefix
        {"text/calendar", 6, 18, ""},            // an unknown text subtype
        {"audio/x-wav", 6, 18, ""},
        {"image", 3, 12, ""},
        {"image/x-png", 3, 15, ""},
        {"image/png", 3, 15, ""},
        {"message", 8, 28, ""},
        {"message/rfc822", 8, 28, ""},
        {"application/x-pkcs7-mime; smime-type=enveloped-data", 6, 22, ""},
        {"application/x-pkcs7-signature", 6, 23, ""},
        {"weird/thing", 6, 18, ""},
        {"multipart/mixed", 2, 24, ""},  // no boundary: text
        {"multipart/mixed; charset=x", 2, 24, ""},
        {"multipart/mixed; boundary=\"a;b\"", 7, 24, "a;b"},
        {"multipart/alternative; boundary=abc; charset=x", 7, 25, "abc"},
        {"Multipart/Digest; BOUNDARY = MiXeD", 7, 27, "MiXeD"},
        {"multipart/unknown; boundary=x", 7, 24, "x"},
        {"multipart; boundary=x y", 7, 24, "x"},
        {"multipart/mixed; boundary=\"q\\\"x\"", 7, 24, "q"},  // an escaped quote still ends it
        {"multipart/mixed; boundary=a\\ b", 7, 24, "a"},
        {"multipart/mixed; boundary", 2, 24, ""},
    };
    for (const auto& c : cases) {
        // The starting values -1 and "unset" occur in no expected row, so a case passes only if
        // ParseContentType assigns both outputs, the empty boundary included.
        int subtype = -1;
        std::string boundary = "unset";
        EXPECT_EQ(ParseContentType(c.value, &subtype, &boundary), c.mainType) << c.value;
        EXPECT_EQ(subtype, c.subtype) << c.value;
        EXPECT_EQ(boundary, c.boundary) << c.value;
    }
}

TEST(ContentType, TransferEncodings) {
    struct Case {
        const char* value;
        int encoding;
    };
    // Unknown or empty names mean 0, the same as 7bit. The leading blank in " base64" also gives
    // 0: this function doesn't trim, so its caller has to pass a value that is trimmed already, as
    // SetHeader stores it.
    const std::vector<Case> cases = {{"7bit", 0},   {"8BIT", 1}, {"8bitmime", 1}, {"binary", 2}, {"Quoted-Printable", 3},
                                     {"base64", 4}, {"x-uuencode", 5}, {"x-uue", 5}, {"uuencode", 5}, {"uue", 5},
                                     {"", 0},       {"gzip", 0}, {" base64", 0}};
    for (const auto& c : cases) EXPECT_EQ(ParseTransferEncoding(c.value), c.encoding) << c.value;
}

TEST(HeaderMap, OneValueANameInHashOrder) {
    // The expected number fits a hash that multiplies by 33 and adds each upper-case letter: 'T'
    // is 84 and 'O' is 79, so 84 * 33 + 79 = 2851. Taken modulo 17 that is 12, the bucket listed
    // below for "To". Changing the hash or the bucket count changes the order in which headers are
    // written.
    EXPECT_EQ(HashHeaderName("To"), 2851u);
    EXPECT_EQ(HashHeaderName("to"), HashHeaderName("TO"));
    CInternetMessagePart part;
    for (const char* name : {"From", "To", "Subject", "MIME-Version", "X-A", "Date", "Received"})
        part.SetHeader(name, std::string("v ") + name);
    // Setting a name again in another letter case replaces the value in place: the entry keeps its
    // first spelling "Subject" and its position, and the new value loses its outer blanks and line
    // end.
    part.SetHeader("SUBJECT", "  second \r\n");
    std::vector<std::string> order;
    for (const auto* entry : part.Headers().InWireOrder()) order.push_back(entry->name + "=" + entry->value);
    // Buckets 0, 6, 6, 10, 12, 16, 16; the newer entry of a bucket first.
    const std::vector<std::string> expected = {"Subject=second", "X-A=v X-A",  "MIME-Version=v MIME-Version",
                                               "From=v From",    "To=v To",    "Received=v Received",
                                               "Date=v Date"};
    EXPECT_EQ(order, expected);
    EXPECT_EQ(part.GetHeader("subject"), "second");
    EXPECT_EQ(part.GetHeader("Absent"), "");

    // CR and LF each become one blank, so a value can't start a new header line; "a\r\nBcc:" is
    // stored as "a  Bcc:" with two blanks. Nothing from the NUL onwards reaches the stored value.
    part.SetHeader("X-Bad", "a\r\nBcc: victim@x\0y");
    EXPECT_EQ(part.GetHeader("X-Bad"), "a  Bcc: victim@x");
    part.SetHeader("X-Tab", "a\tb");
    EXPECT_EQ(part.GetHeader("X-Tab"), "a\tb");
    // A CRLF followed by a blank or tab is a legal fold and stays. The CRLF before "d" turns into
    // two blanks, the lone LF before " e" into one beside the blank already there, and the final
    // CRLF is trimmed.
    part.SetHeader("X-Folded", "a\r\n b\r\n\tc\r\nd\n e\r\n");
    EXPECT_EQ(part.GetHeader("X-Folded"), "a\r\n b\r\n\tc  d  e");

    for (const char* name : {"000Att", "001Att", "003Att"}) part.SetHeader(name, "x");
    // ReplaceHeader also clears the numbered variants, counting up from 000 until one is missing.
    // Here 000Att and 001Att go, 002Att is absent, and so 003Att is never reached.
    part.ReplaceHeader("Att", "new");
    EXPECT_EQ(part.GetHeader("000Att"), "");
    EXPECT_EQ(part.GetHeader("001Att"), "");
    EXPECT_EQ(part.GetHeader("003Att"), "x");  // past the gap
    EXPECT_EQ(part.GetHeader("Att"), "new");
}

TEST(ParsePart, HeadersAndBodies) {
    CInternetMessagePart folded("Content-type: multipart/mixed;\r\n\tboundary=\"xyz\"\r\nReceived: one\r\nReceived: two\r\n"
                                "No colon here\r\n\r\n--xyz\r\n\r\nbody\r\n--xyz--\r\n",
                                nullptr);
    // Unfolding while parsing removes the CRLF but leaves the tab that followed it. This differs
    // from SetHeader, which keeps a fold inside the value.
    EXPECT_EQ(folded.GetHeader("Content-Type"), "multipart/mixed;\tboundary=\"xyz\"");
    EXPECT_EQ(folded.MainType(), 7);
    // The map holds one value per name, so of repeated headers the last one wins and the earlier
    // "Received: one" is gone.
    EXPECT_EQ(folded.GetHeader("Received"), "two");
    EXPECT_EQ(folded.GetHeader("No colon here"), "");
    ASSERT_EQ(folded.Parts().size(), 1u);
    // The CRLF in front of a delimiter belongs to the delimiter, so the body is "body" without a
    // line end. The empty line right after "--xyz" is what ends this part's empty header block.
    EXPECT_EQ(folded.Parts()[0]->Body(), "body");
    EXPECT_EQ(folded.Parts()[0]->Parent(), &folded);

    CInternetMessagePart bare("\r\nfirst line\r\nsecond", nullptr);
    EXPECT_TRUE(bare.Headers().Empty());
    EXPECT_EQ(bare.MainType(), 2);
    EXPECT_EQ(bare.Subtype(), 9);
    EXPECT_EQ(bare.Encoding(), 0);
    EXPECT_EQ(bare.Body(), "first line\r\nsecond");

    // Without an empty line the header block never ends, so nothing is parsed: no headers, main
    // type 0 and no body. Test inputs that are meant to be read therefore need "\r\n\r\n" after
    // their headers.
    CInternetMessagePart noEnd("Subject: x\r\nFrom: y", nullptr);
    EXPECT_TRUE(noEnd.Headers().Empty());
    EXPECT_EQ(noEnd.MainType(), 0);
    EXPECT_FALSE(noEnd.HasBody());

    CInternetMessagePart noBoundary("Content-Type: multipart/mixed\r\nContent-Transfer-Encoding: base64\r\n\r\n--a\r\nx\r\n",
                                    nullptr);
    // Falling back to text affects only the main type. The transfer encoding is still read, and
    // the delimiter-like line stays in the body.
    EXPECT_EQ(noBoundary.MainType(), 2);
    EXPECT_EQ(noBoundary.Encoding(), 4);
    EXPECT_EQ(noBoundary.Body(), "--a\r\nx\r\n");
}

TEST(SplitToParts, Delimiters) {
    struct Case {
        const char* body;
        std::vector<std::string> parts;
        bool closed;
    };
    // A delimiter has to fill its whole line: "--abcdef", "--ABC" and "--abc x" remain body text.
    // What precedes the first delimiter is not a part, and everything after the closing one is
    // ignored, even a further "--abc". Rows with closed set to false end early, and their last
    // piece still becomes a part if it has any text.
    const std::vector<Case> cases = {
        {"preamble\r\n--abc\r\n\r\none\r\n--abc\r\n\r\ntwo\r\n--abc--\r\nepilogue\r\n--abc\r\n\r\nlost", {"one", "two"}, true},
        {"--abc\r\n\r\nline\r\n--abcdef\r\nstill\r\n--abc--", {"line\r\n--abcdef\r\nstill"}, true},
        {"--abc\r\n\r\nA\r\n--ABC\r\nB\r\n--abc--", {"A\r\n--ABC\r\nB"}, true},  // case counts
        {"--abc\r\n--abc\r\n\r\nx\r\n--abc--", {"(none)", "x"}, true},  // an empty first part
        // Cut short: what is there is kept, and the part says what is missing.
        {"--abc\r\n\r\nunclosed\r\n--abc\r\n\r\nrest", {"unclosed", "rest"}, false},
        {"--abc\r\n\r\nonly the first delimiter", {"only the first delimiter"}, false},
        {"--abc\r\n", {}, false},
        // Blanks may pad a delimiter line before its line end.
        {"--abc  \r\n\r\none\r\n--abc \t\r\n\r\ntwo\r\n--abc-- \r\n", {"one", "two"}, true},
        {"--abc\r\n\r\nA\r\n--abc x\r\nB\r\n--abc--", {"A\r\n--abc x\r\nB"}, true},  // text after is no padding
    };
    for (const auto& c : cases) {
        const std::string text = std::string("Content-Type: multipart/mixed; boundary=abc\r\n\r\n") + c.body;
        CInternetMessagePart part(text, nullptr);
        EXPECT_EQ(part.MainType(), 7) << c.body;
        std::vector<std::string> bodies;
        // A part with no body is distinct from one with an empty body, so it gets a marker of its
        // own. Two delimiters in a row produce such a part.
        for (const auto& sub : part.Parts()) bodies.push_back(sub->HasBody() ? sub->Body() : "(none)");
        EXPECT_EQ(bodies, c.parts) << c.body;
        EXPECT_EQ(part.ParseProblem(),
                  c.closed ? "" : "The message ends inside a part: the closing boundary \"--abc--\" is missing.")
            << c.body;
    }

    // Without one delimiter the text stays the body; a sub-part's problem is the message's.
    CInternetMessagePart none("Content-Type: multipart/mixed; boundary=abc\r\n\r\nno delimiter at all", nullptr);
    // The declared type is multipart, but with nothing to split the part turns into text, so that
    // a writer puts out its body instead of looking for children.
    EXPECT_EQ(none.MainType(), 2);
    EXPECT_EQ(none.Body(), "no delimiter at all");
    EXPECT_EQ(none.ParseProblem(), "The boundary \"abc\" of a multipart part never appears; its text is kept as it is.");
    // The outer closing line ends the text handed to the inner part, which therefore never sees
    // "--i--". The outer part is complete itself, yet its ParseProblem reports the one found in
    // its child.
    CInternetMessagePart outer("Content-Type: multipart/mixed; boundary=o\r\n\r\n--o\r\n"
                               "Content-Type: multipart/mixed; boundary=i\r\n\r\n--i\r\n\r\ncut\r\n--o--\r\n",
                               nullptr);
    ASSERT_EQ(outer.Parts().size(), 1u);
    ASSERT_EQ(outer.Parts()[0]->Parts().size(), 1u);
    EXPECT_EQ(outer.Parts()[0]->Parts()[0]->Body(), "cut");
    EXPECT_EQ(outer.ParseProblem(), "The message ends inside a part: the closing boundary \"--i--\" is missing.");

    CInternetMessagePart digest("Content-Type: multipart/digest; boundary=d\r\n\r\n--d\r\nContent-Type: text/plain\r\n\r\n"
                                "From: a\r\n\r\nhi\r\n--d--\r\n",
                                nullptr);
    ASSERT_EQ(digest.Parts().size(), 1u);
    // Children of a digest count as embedded messages (8, 28) even when, as here, they declare
    // text/plain.
    EXPECT_EQ(digest.Parts()[0]->MainType(), 8);
    EXPECT_EQ(digest.Parts()[0]->Subtype(), 28);
}

TEST(SplitToParts, DeepNestingStopsAndKeepsTheText) {
    std::string text;
    const int levels = 10000;
    // Each level's only child is the next multipart, so the part at depth n declares boundary bn.
    // The closing lines are added below from the innermost outwards to match.
    for (int i = 0; i < levels; ++i) text += "Content-Type: multipart/mixed; boundary=b" + std::to_string(i) + "\r\n\r\n--b" + std::to_string(i) + "\r\n";
    text += "Content-Type: text/plain\r\n\r\ninnermost";
    for (int i = levels - 1; i >= 0; --i) text += "\r\n--b" + std::to_string(i) + "--";
    CInternetMessagePart message(text, nullptr);
    const CInternetMessagePart* part = &message;
    int depth = 0;
    while (!part->Parts().empty()) {
        ASSERT_EQ(part->Parts().size(), 1u);
        part = part->Parts()[0].get();
        ++depth;
    }
    // The root is depth 0, so the part at depth 32 declares b32 and is the first left unsplit. All
    // deeper levels, the innermost text included, sit in its body and must survive writing.
    EXPECT_EQ(depth, CInternetMessagePart::kMaxNesting);
    EXPECT_EQ(message.ParseProblem(), "The message nests parts more than 32 levels deep; the deeper parts are kept as text.");
    EXPECT_TRUE(part->HasBody());
    EXPECT_NE(part->Body().find("innermost"), std::string::npos);
    std::string written;
    message.GetAsText(written);
    EXPECT_NE(written.find("innermost"), std::string::npos);
}

// Builds a leaf through the setters instead of the parser. The body is stored as given, so a
// caller that names base64 has to pass text already encoded. The returned pointer is the only
// owner until it is moved into AddPart.
std::unique_ptr<CInternetMessagePart> TextPart(const char* type, const char* encoding, const char* body) {
    auto part = std::make_unique<CInternetMessagePart>();
    part->SetHeader("Content-Type", type);
    part->SetHeader("Content-Transfer-Encoding", encoding);
    part->SetBody(body);
    return part;
}

TEST(WriteTo, MultipartMessageBytes) {
    CInternetMessagePart message;
    message.SetHeader("From", "a@example.com");
    message.SetHeader("To", "b@example.com");
    // Bcc is kept in the message but must not appear in either written form; reading the text back
    // below gives an empty value for it.
    message.SetHeader("Bcc", "hidden@example.com");
    message.SetHeader("Subject", "Golden");
    message.SetHeader("MIME-Version", "1.0");
    message.SetHeader("Content-Type", "multipart/mixed; boundary=\"=_sep\"");
    message.AddPart(TextPart("text/plain; charset=us-ascii", "7bit", "Hello\r\n.\r\n..two"));
    message.AddPart(TextPart("application/octet-stream", "base64", "AAEC"));
    // Headers come out in bucket order, not in the order they were set, which is why Subject leads
    // although From was set first. GetAsText leaves the dots in the first body alone.
    const std::string expectedText =
        "Subject: Golden\r\n"
        "Content-Type: multipart/mixed; boundary=\"=_sep\"\r\n"
        "MIME-Version: 1.0\r\n"
        "From: a@example.com\r\n"
        "To: b@example.com\r\n"
        "\r\n"
        "This is a multi-part message in MIME format.\r\n"
        "--=_sep\r\n"
        "Content-Transfer-Encoding: 7bit\r\n"
        "Content-Type: text/plain; charset=us-ascii\r\n"
        "\r\n"
        "Hello\r\n.\r\n..two\r\n"
        "--=_sep\r\n"
        "Content-Transfer-Encoding: base64\r\n"
        "Content-Type: application/octet-stream\r\n"
        "\r\n"
        "AAEC\r\n"
        "--=_sep--\r\n";
    std::string text;
    message.GetAsText(text);
    EXPECT_EQ(text, expectedText);
    EXPECT_EQ(message.MainType(), 7);

    RecordingWriter writer;
    ASSERT_TRUE(message.WriteTo(&writer));
    std::string stuffed = expectedText;
    // Only WriteTo doubles a dot that starts a line, as SMTP requires, because a line holding a
    // single dot would end the message. The ten bytes replaced are CRLF, ".", CRLF and "..two";
    // they grow to twelve.
    stuffed.replace(stuffed.find("\r\n.\r\n..two"), 10, "\r\n..\r\n...two");
    EXPECT_EQ(writer.wire, stuffed);
    EXPECT_EQ(writer.calls[0], "Subject: Golden");
    // Calls 0 to 4 are the five headers, so call 5 is the empty line that separates them from the
    // body.
    EXPECT_EQ(writer.calls[5], "");

    // Read back: the same headers and bodies, and the same text again.
    CInternetMessagePart back(text, nullptr);
    ASSERT_EQ(back.Parts().size(), 2u);
    EXPECT_EQ(back.GetHeader("Bcc"), "");
    EXPECT_EQ(back.GetHeader("Subject"), "Golden");
    EXPECT_EQ(back.Parts()[0]->Body(), "Hello\r\n.\r\n..two");
    EXPECT_EQ(back.Parts()[1]->Encoding(), 4);
    EXPECT_EQ(back.Parts()[1]->Body(), "AAEC");
    std::string again;
    back.GetAsText(again);
    EXPECT_EQ(again, text);
    // us-ascii maps to code page 1252, while a part that isn't text and names no charset gives 0.
    EXPECT_EQ(back.Parts()[0]->GetCodePage(), 1252);
    EXPECT_EQ(back.Parts()[1]->GetCodePage(), 0);
}

TEST(WriteTo, FailuresAndEmptyMultiparts) {
    CInternetMessagePart empty("Content-Type: multipart/mixed; boundary=abc\r\nSubject: s\r\n\r\n--abc\r\n", nullptr);
    ASSERT_TRUE(empty.Parts().empty());
    RecordingWriter writer;
    // Without children there is nothing to put between the delimiters, so the write fails, but
    // only after the header block has gone out. A caller can't assume that a failed write sent
    // nothing.
    EXPECT_FALSE(empty.WriteTo(&writer));
    EXPECT_EQ(writer.calls.size(), 3u);  // two headers and the empty line
    EXPECT_FALSE(empty.WriteTo(nullptr));

    CInternetMessagePart plain;
    plain.SetHeader("Subject", "x");
    plain.SetBody("body");
    RecordingWriter failing;
    // The header line is accepted and the next call refused, so WriteTo has to pass on a failure
    // that happens midway.
    failing.failAfter = 1;
    EXPECT_FALSE(plain.WriteTo(&failing));
}

// What was read is written byte for byte, by both writers, at every round.
TEST(WriteTo, WritesWhatWasRead) {
    const std::vector<std::string> messages = {
        "Subject: s\r\n\r\nbody\r\n",
        "Subject: s\r\n\r\nline\r\n\r\n\r\n",
        "Subject: s\r\n\r\n",
        "Content-Type: multipart/mixed; boundary=b\r\n\r\nThis is a multi-part message in MIME format.\r\n"
        "--b\r\nContent-Type: text/plain\r\n\r\none\r\n--b\r\nContent-Type: text/plain\r\n\r\ntwo\r\n\r\n"
        "--b\r\nContent-Type: text/plain\r\n\r\n\r\n--b--\r\n",
        "Content-Type: multipart/mixed; boundary=out\r\n\r\nThis is a multi-part message in MIME format.\r\n"
        "--out\r\nContent-Type: multipart/alternative; boundary=in\r\n\r\nThis is a multi-part message in MIME "
        "format.\r\n--in\r\nContent-Type: text/plain\r\n\r\n.dot\r\n--in--\r\n--out--\r\n",
    };
    // No part in these messages has more than one header, so bucket order can't reorder anything.
    // The bodies pin down line ends: a top-level body that ends in CRLF gets no second one,
    // whereas a child's "two\r\n" is followed by another CRLF that belongs to the next delimiter.
    for (const std::string& message : messages) {
        CInternetMessagePart read(message, nullptr);
        std::string text;
        read.GetAsText(text);
        EXPECT_EQ(text, message);
        RecordingWriter writer;
        ASSERT_TRUE(read.WriteTo(&writer)) << message;
        std::string unstuffed = writer.wire;
        // Undoes the dot doubling. After an erase the match still covers CRLF and one dot, so
        // moving on by 3 steps past them and never removes a second dot from the same line.
        for (size_t at = 0; (at = unstuffed.find("\r\n..", at)) != std::string::npos; at += 3) unstuffed.erase(at + 2, 1);
        EXPECT_EQ(unstuffed, message);
    }
    // A header value's control bytes become blanks, trimmed like the others: the cleaned text
    // reads back to itself.
    CInternetMessagePart cleaned("Content-Type: \x1bultipart/mixed\x01\r\nSubject:\x02\r\n\r\nbody", nullptr);
    EXPECT_EQ(cleaned.GetHeader("Content-Type"), "ultipart/mixed");
    std::string once, twice;
    cleaned.GetAsText(once);
    CInternetMessagePart(once, nullptr).GetAsText(twice);
    EXPECT_EQ(twice, once);
}

TEST(WriteTo, LongBodyInPiecesWithProgress) {
    // The size tested in the loop is the one before the append. A round adds 80 bytes, or 86 with
    // the dot line, so the remainder modulo 7 runs 0, 2, 5, 1, 4 and back to 0: one dot line every
    // 406 bytes, spread over the whole body.
    std::string body;
    while (body.size() < 250000) body += std::string(78, 'x') + "\r\n" + (body.size() % 7 == 0 ? ".dot\r\n" : "");
    body += "end";
    CInternetMessagePart part;
    part.SetHeader("Content-Type", "text/plain");
    part.SetBody(body);
    RecordingWriter writer;
    CountingProgress progress;
    ASSERT_TRUE(part.WriteTo(&writer, &progress));
    std::string expected = "Content-Type: text/plain\r\n\r\n" + body + "\r\n";
    // Moving on by 4 skips CRLF, the inserted dot and the original one; a smaller step could find
    // the same line again.
    for (size_t at = 0; (at = expected.find("\r\n.", at)) != std::string::npos; at += 4) expected.insert(at + 2, ".");
    EXPECT_EQ(writer.wire, expected);
    ASSERT_EQ(progress.steps.size(), 3u);
    size_t total = 0;
    for (size_t step : progress.steps) total += step;
    // Progress counts body bytes before dot doubling, so the steps add up to body.size() although
    // more bytes go over the wire.
    EXPECT_EQ(total, body.size());
    EXPECT_EQ(part.EstimateSize(), body.size() + std::string("text/plain").size() + 5);
}

CInternetMessagePart PartWith(const std::string& headers) {
    // The added empty line is what makes the constructor read the headers at all. Returning the
    // temporary directly builds it in the caller's place in C++17, so the part is neither copied
    // nor moved.
    return CInternetMessagePart(headers + "\r\n\r\nbody", nullptr);
}

// The number of a generated name "ATT00012.GIF".
int GeneratedNumber(const std::string& name) {
    // This check doesn't stop the function, so a name of another shape may go on to make substr or
    // stoi throw. For "ATT00012.GIF" the five digits from position 3 give 12.
    EXPECT_EQ(name.substr(0, 3), "ATT") << name;
    return std::stoi(name.substr(3, 5));
}

TEST(AttachmentName, TypeExtensions) {
    const std::vector<std::pair<const char*, const char*>> cases = {
        {"text/html", "HTM"},  {"text/plain", "TXT"}, {"text/calendar", "DAT"}, {"image/jpeg", "JPG"},
        {"image/gif", "GIF"},  {"image/bmp", "BMP"},  {"image/x-png", "PNG"},   {"video/mpeg", "MPG"},
        {"audio/mpeg", "MPG"}, {"image/tiff", "DAT"}, {"application/pdf", "DAT"},
    };
    for (const auto& [type, extension] : cases)
        EXPECT_EQ(PartWith(std::string("Content-Type: ") + type).GetTypeExtension(), extension) << type;
}

TEST(AttachmentName, ReceivedNames) {
    struct Case {
        const char* headers;
        const char* name;
        bool isInline;
    };
    const std::vector<Case> cases = {
        {"Content-Disposition: attachment; filename=\"my report.pdf\"\r\nContent-Type: application/pdf", "my report.pdf", false},
        {"Content-Disposition: INLINE; filename=pic.gif; size=3\r\nContent-Type: image/gif", "pic.gif", true},
        {"Content-Type: application/pdf; name=\"x.pdf\"", "x.pdf", false},
        {"Content-Disposition: attachment\r\nContent-Type: application/pdf; name=  y.pdf", "y.pdf", false},
        // filename= comes before name=
        {"Content-Disposition: attachment; filename=a.doc\r\nContent-Type: application/msword; name=b.doc", "a.doc", false},
        {"Content-Disposition: attachment; filename=\"say \\\"hi\\\".txt\"", "say \"hi\".txt", false},
        {"Content-Disposition: attachment; filename=readme\r\nContent-Type: text/html", "readme.HTM", false},
        {"Content-Disposition: attachment; filename=readme\r\nContent-Type: application/octet-stream", "readme", false},
        {"Content-Disposition: attachment; filename=readme.\r\nContent-Type: text/plain", "readme.TXT", false},
        {"Content-Disposition: attachment; filename=\"=?utf-8?B?w6ljb2xlLnR4dA==?=\"", "\xe9" "cole.txt", false},
        {"Content-Type: text/plain; charset=iso-8859-1; name=\"caf\xe9.txt\"", "caf\xe9.txt", false},
    };
    for (const Case& c : cases) {
        // Both flags start as the opposite of what is expected, so a call that leaves one of them
        // untouched fails the test.
        bool isInline = !c.isInline, generated = true;
        // An extension is added only when the name has none and the type suggests one: "readme" as
        // text/html becomes "readme.HTM", "readme." gains just "TXT", and application/octet-stream
        // leaves "readme" as it is.
        EXPECT_EQ(PartWith(c.headers).GetAttachmentName(&isInline, &generated), c.name) << c.headers;
        EXPECT_EQ(isInline, c.isInline) << c.headers;
        EXPECT_FALSE(generated) << c.headers;
    }
}

TEST(AttachmentName, ExtendedParameters) {
    // RFC 2231: a charset and language, percent-encoded bytes, numbered pieces of either kind.
    struct Case {
        const char* headers;
        const char* name;
    };
    // Names come back in a single-byte code page whatever charset they arrived in: the UTF-8 bytes
    // E2 82 AC become 80, the euro sign in Windows-1252. In numbered pieces only those marked with
    // a trailing * are percent-decoded, and the first one supplies the charset for the rest.
    const std::vector<Case> cases = {
        {"Content-Disposition: attachment; filename*=utf-8''caf%C3%A9%20menu.pdf", "caf\xe9 menu.pdf"},
        {"Content-Disposition: attachment; filename*=UTF-8'en'%E2%82%AC.txt", "\x80.txt"},
        {"Content-Disposition: attachment; filename*=iso-8859-1''%E9t%E9.doc", "\xe9t\xe9.doc"},
        {"Content-Disposition: attachment;\r\n filename*0*=utf-8''%C3%BCber; filename*1=\" lang \";\r\n"
         " filename*2*=%2Etxt",
         "\xfc" "ber lang .txt"},
        {"Content-Disposition: attachment; filename*1=\"b.txt\"; filename*0=\"a\"", "ab.txt"},  // in number order
        {"Content-Disposition: attachment; filename*0=\"a\"; filename*2=\"c\"", "a"},  // the pieces stop at a gap
        // The extended form comes before the plain one; the Content-Type's name* after the disposition.
        {"Content-Disposition: attachment; filename=\"plain.txt\"; filename*=utf-8''ext.txt", "ext.txt"},
        {"Content-Disposition: attachment\r\nContent-Type: application/pdf; name*=utf-8''r%C3%A9sum%C3%A9.pdf",
         "r\xe9sum\xe9.pdf"},
        // An unknown charset keeps the bytes.
        {"Content-Disposition: attachment; filename*=x-unknown''abc.txt", "abc.txt"},
    };
    for (const Case& c : cases) {
        bool generated = true;
        const std::string headers = std::string(c.headers) + "\r\nContent-Type: application/octet-stream";
        // A case with its own Content-Type is used unchanged, because a second such header would
        // replace the first and lose its name* parameter. The others get application/octet-stream,
        // which adds no extension.
        const std::string own = std::string(c.headers).find("Content-Type") != std::string::npos ? c.headers : headers;
        EXPECT_EQ(PartWith(own).GetAttachmentName(nullptr, &generated), c.name) << c.headers;
        EXPECT_FALSE(generated) << c.headers;
    }
    // Decoded bytes still meet the safe-name rules.
    for (const char* unsafe : {"filename*=utf-8''..%2F..%2F.bashrc", "filename*=utf-8''a%00b.txt",
                               "filename*=utf-8''%2Ehidden", "filename*0*=utf-8''a%2F; filename*1=b"}) {
        bool generated = false;
        const std::string made =
            PartWith(std::string("Content-Disposition: attachment; ") + unsafe + "\r\nContent-Type: text/plain")
                .GetAttachmentName(nullptr, &generated);
        // The rules have to run on the decoded and joined name: "%2Ehidden" becomes ".hidden", and
        // the pieces "a%2F" and "b" only together make "a/b". Checking the raw parameter would
        // miss both.
        EXPECT_TRUE(generated) << unsafe;
        EXPECT_EQ(made.substr(0, 3), "ATT") << unsafe;
    }
}

TEST(AttachmentName, GeneratedNamesCountAndReplaceUnsafeNames) {
    bool generated = false;
    const std::string first = PartWith("Content-Type: image/gif").GetAttachmentName(nullptr, &generated);
    EXPECT_TRUE(generated);
    EXPECT_EQ(first.substr(8), ".GIF");
    const int number = GeneratedNumber(first);
    // The next part takes the next number, padded to five digits: after 12 this expects "ATT" +
    // "000" + "13" + ".DAT". The padding works for numbers of up to five digits.
    EXPECT_EQ(PartWith("Content-Type: application/octet-stream").GetAttachmentName(),
              "ATT" + std::string(5 - std::to_string(number + 1).size(), '0') + std::to_string(number + 1) + ".DAT");

    // Names that would leave the folder, hide, break a line or exceed a file name's length.
    const std::vector<std::string> unsafe = {
        "../../.bashrc", "a/b.txt", "dir\\\\file.txt", ".hidden", "a..b.txt", "tab\there.txt", "\x7f.txt",
        std::string(252, 'n') + ".txt", std::string(200, '\xe9') + ".txt", "=?utf-8?B?Li4vZXZpbC50eHQ=?=", "\"\"",
    };
    // Two numbers are used up by now. Each refused name must take exactly one more, so a call that
    // drew two would shift every later row.
    int expected = number + 2;
    for (const std::string& name : unsafe) {
        generated = false;
        const std::string made = PartWith("Content-Disposition: attachment; filename=\"" + name +
                                          "\"\r\nContent-Type: text/plain")
                                     .GetAttachmentName(nullptr, &generated);
        EXPECT_TRUE(generated) << name;
        EXPECT_EQ(GeneratedNumber(made), expected++) << name;
        EXPECT_EQ(made.substr(8), ".TXT") << name;
    }
    // 255 bytes are still a name.
    const std::string longest = std::string(251, 'n') + ".txt";
    // The limit is inclusive: 251 + 4 = 255 bytes pass, while the 256-byte name above is refused.
    // The name of 200 accented letters is only 204 bytes in this code page but would need 404 in
    // UTF-8.
    EXPECT_EQ(PartWith("Content-Type: text/plain; name=" + longest).GetAttachmentName(), longest);
}

TEST(AttachmentName, MadeAttachmentsReadBack) {
    CInternetMessagePart part;
    part.SetHeader("Subject", "dropped");
    part.SetBody("old");
    const std::string bytes = "%PDF-1.4 \x01\x02\xff";
    // The subtype goes under "application/", the name is put in both headers and quoted, and the
    // bytes are stored as base64. An empty description creates no header at all.
    part.MakeAttachment("octet-stream", "report 1.pdf", "", bytes);
    EXPECT_EQ(part.GetHeader("Content-Type"), "application/octet-stream; name=\"report 1.pdf\"");
    EXPECT_EQ(part.GetHeader("Content-Disposition"), "attachment; filename=\"report 1.pdf\"");
    EXPECT_EQ(part.GetHeader("Content-Transfer-Encoding"), "base64");
    EXPECT_EQ(part.GetHeader("Subject"), "dropped");  // the headers stay; only the body goes
    EXPECT_TRUE(part.Headers().Find("Content-Description") == nullptr);
    EXPECT_EQ(DecodeBase64(part.Body()), bytes);

    // An 8-bit name and description leave as encoded words and come back as they were.
    CInternetMessagePart accented;
    accented.MakeAttachment("pdf", "r\xe9sum\xe9.pdf", "Lebenslauf f\xfcr", "x");
    for (const char* header : {"Content-Type", "Content-Disposition", "Content-Description"}) {
        // The cast matters where char is signed: there 0xE9 is negative and would pass the
        // comparison with 0x80 unnoticed.
        for (char c : accented.GetHeader(header)) EXPECT_LT(static_cast<unsigned char>(c), 0x80) << header;
    }
    std::string text;
    accented.GetAsText(text);
    CInternetMessagePart back(text, nullptr);
    bool generated = true;
    EXPECT_EQ(back.GetAttachmentName(nullptr, &generated), "r\xe9sum\xe9.pdf");
    EXPECT_FALSE(generated);
    std::string description = back.GetHeader("Content-Description");
    // GetHeader returns the encoded words as stored, so the description has to be decoded in place
    // first, whereas GetAttachmentName decodes the name by itself.
    DecodeEncodedWords(description, 0);
    EXPECT_EQ(description, "Lebenslauf f\xfcr");
}

}  // namespace
