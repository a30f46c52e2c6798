// The received messages of the reader's tests, parsed by an independent MIME library (gmime) and
// by our message model, agree part by part: types, charsets, decoded bytes, file names, content ids
// and decoded header words.
#include <gmime/gmime.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "KvTestPaths.h"
#include "mail_protocols/InternetMessage.h"
#include "mail_protocols/MailCharsets.h"
#include "mail_protocols/MailDates.h"
#include "mail_protocols/MimeCodecs.h"
#include "mail_protocols/MimePart.h"
#include "platform/CodePage.h"

namespace {

// gmime has to be initialised before its first call and shut down after its last, so this is tied
// to the whole test run and not to a single test.
class GmimeEnvironment : public ::testing::Environment {
public:
    void SetUp() override { g_mime_init(); }
    void TearDown() override { g_mime_shutdown(); }
};
// Registering from a variable at namespace scope happens before main runs the tests. GoogleTest
// takes over the object and deletes it, so the pointer is not freed here.
const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new GmimeEnvironment);

// gmime's streams, parsers and messages are GObjects with a reference count, so the smart pointer
// gives back its one reference instead of deleting. Only objects that the caller owns belong in
// it; those obtained through getters stay with their parent.
struct Unref {
    void operator()(void* object) const { g_object_unref(object); }
};
template <typename T>
using GPtr = std::unique_ptr<T, Unref>;

std::string Fixture(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    std::stringstream bytes;
    bytes << file.rdbuf();
    const std::string raw = bytes.str();
    std::string text;  // as a server connection hands it over: CR LF line ends
    for (size_t i = 0; i < raw.size(); ++i) {
        // A CR is added only before an LF that has none, judged by the raw bytes: "a\nb\r\n"
        // becomes "a\r\nb\r\n". The file is read in binary mode, so line ends that are already
        // complete pass through unchanged.
        if (raw[i] == '\n' && (i == 0 || raw[i - 1] != '\r')) text += '\r';
        text += raw[i];
    }
    return text;
}

// Writing the content to a memory stream undoes the transfer encoding. The byte array belongs to
// that stream, so the bytes are copied into the returned string before the stream is released.
std::string GmimeDecoded(GMimePart* part)
{
    GMimeDataWrapper* content = g_mime_part_get_content(part);
    if (!content) return {};
    GPtr<GMimeStream> out(g_mime_stream_mem_new());
    g_mime_data_wrapper_write_to_stream(content, out.get());
    GByteArray* bytes = g_mime_stream_mem_get_byte_array(GMIME_STREAM_MEM(out.get()));
    return std::string(reinterpret_cast<const char*>(bytes->data), bytes->len);
}

// Applies our decoder for the part's encoding. Encodings without a case give the body as it is,
// and so does a uuencoded part in which no block can be decoded.
std::string OurDecoded(const CInternetMessagePart& part)
{
    switch (part.Encoding()) {
    case MIME_ENC_BASE64: return DecodeBase64(part.Body());
    case MIME_ENC_QUOTED_PRINTABLE: return DecodeQuotedPrintable(part.Body());
    case MIME_ENC_UUENCODE: {
        std::string text = part.Body(), bytes;
        return DecodeUuencodedBlock(text, bytes) ? bytes : part.Body();
    }
    default: return part.Body();
    }
}

// gmime hands out content ids without their angle brackets, so ours are brought to the same form:
// " <a@b> " becomes "a@b". A text of nothing but blanks and opening brackets gives an empty id.
std::string StripAngles(const std::string& id)
{
    const auto first = id.find_first_not_of(" \t<");
    const auto last = id.find_last_not_of(" \t>");
    return first == std::string::npos ? std::string() : id.substr(first, last - first + 1);
}

// gmime returns null for a missing value, and a std::string must not be built from null. Missing
// and empty thus compare as equal.
std::string Text(const char* text) { return text ? text : ""; }

// Where the two differ on purpose: fixture and what is not compared, with the reason.
struct KnownDifference {
    const char* fixture;
    const char* what;  // "subject" or "body"
};
constexpr KnownDifference kKnownDifferences[] = {
    // gmime joins adjacent base64 words before decoding, so the first word's padding ends the text.
    {"folded_b_words", "subject"},
    // A word of an unknown charset stays as it came here; gmime takes its bytes as they are.
    {"broken_unknown_charset", "subject"},
    // The model's quoted-printable decoder ends at a bad "=" sequence; gmime keeps the rest.
    {"broken_bad_qp", "body"},
};

class CCrossChecker {
public:
    explicit CCrossChecker(std::string fixture) : m_fixture(std::move(fixture)) {}

    bool Compared(std::string_view what) const
    {
        for (const auto& known : kKnownDifferences)
            if (m_fixture == known.fixture && what == known.what) return false;
        return true;
    }

    // Compares subject and first sender, then hands the message's top part to Part. Our message is
    // itself its top part, so the same object is passed on.
    void Message(GMimeMessage* theirs, const CInternetMessagePart& ours, int depth)
    {
        std::string subject = ours.GetHeader("Subject");
        DecodeEncodedWords(subject, ours.GetCodePage());
        // A listed difference in the subject concerns the outermost message only. Subjects of
        // messages nested in it are compared regardless.
        if (Compared("subject") || depth > 0) {
            EXPECT_EQ(subject, Utf8ToCodePage(Text(g_mime_message_get_subject(theirs)))) << Where();
        }
        InternetAddressList* from = g_mime_message_get_from(theirs);
        if (from && internet_address_list_length(from) > 0) {
            InternetAddress* address = internet_address_list_get_address(from, 0);
            std::string name;
            std::optional<std::string_view> rest;
            const std::string ourAddress = ParseAddress(ours.GetHeader("From"), &name, &rest, true);
            DecodeEncodedWords(name, ours.GetCodePage());
            // An entry may also be a group, which has a name but no address of its own. For a
            // group only the name is compared.
            if (INTERNET_ADDRESS_IS_MAILBOX(address)) {
                EXPECT_EQ(ourAddress, Text(internet_address_mailbox_get_addr(INTERNET_ADDRESS_MAILBOX(address)))) << Where();
            }
            // Our parser may leave quotes and blanks around the name, so they are trimmed here. A
            // name of nothing else becomes empty.
            const auto first = name.find_first_not_of(" \t\"");
            const auto last = name.find_last_not_of(" \t\"");
            name = first == std::string::npos ? std::string() : name.substr(first, last - first + 1);
            EXPECT_EQ(name, Utf8ToCodePage(Text(internet_address_get_name(address)))) << Where();
        }
        GMimeObject* body = g_mime_message_get_mime_part(theirs);
        // A fatal assertion leaves only the function it stands in. The caller goes on, so a
        // failure in one nested part does not keep its siblings from being compared.
        ASSERT_NE(body, nullptr) << Where();
        Part(body, ours, depth);
    }

    // Walks both trees together, depth first. The part is counted before anything is compared, so
    // failure texts number the parts from 1 in the order visited.
    void Part(GMimeObject* theirs, const CInternetMessagePart& ours, int depth)
    {
        ++m_parts;
        GMimeContentType* type = g_mime_object_get_content_type(theirs);
        const std::string typeText =
            Text(g_mime_content_type_get_media_type(type)) + "/" + Text(g_mime_content_type_get_media_subtype(type));
        int subtype = 0;
        std::string boundary;  // a multipart without one reads as text
        // gmime names types in words and our model in numbers. Its type is run through our own
        // parser to get comparable numbers, with an invented boundary so that a multipart is
        // recognised as one.
        const int mainType = ParseContentType(typeText + "; boundary=b", &subtype, &boundary);
        // A part without a Content-Type is text/plain in both.
        EXPECT_EQ(ours.MainType() == MIME_MAIN_NONE ? MIME_MAIN_TEXT : ours.MainType(), mainType) << Where() << typeText;
        if (ours.MainType() != MIME_MAIN_NONE) {
            EXPECT_EQ(ours.Subtype(), subtype) << Where() << typeText;
        }

        const std::string charset = Text(g_mime_content_type_get_parameter(type, "charset"));
        // No charset gives -1, and only a positive code page is compared. Parts without a charset,
        // or with one that maps to no page, skip this check and the text comparison at the end.
        const int codePage = charset.empty() ? -1 : CharsetToCodePage(charset);
        if (codePage > 0) {
            EXPECT_EQ(ours.GetCharsetCodePage(), codePage) << Where() << charset;
        }

        EXPECT_EQ(StripAngles(ours.GetHeader("Content-ID")), Text(g_mime_object_get_content_id(theirs))) << Where();

        if (GMIME_IS_MULTIPART(theirs)) {
            GMimeMultipart* multipart = GMIME_MULTIPART(theirs);
            // The loop below indexes our parts by gmime's count, so unequal counts must stop here;
            // going on could read past the end of our list.
            ASSERT_EQ(static_cast<int>(ours.Parts().size()), g_mime_multipart_get_count(multipart)) << Where();
            for (int i = 0; i < g_mime_multipart_get_count(multipart); ++i)
                Part(g_mime_multipart_get_part(multipart, i), *ours.Parts()[i], depth + 1);
            return;
        }
        if (GMIME_IS_MESSAGE_PART(theirs)) {
            GMimeMessage* inner = g_mime_message_part_get_message(GMIME_MESSAGE_PART(theirs));
            ASSERT_NE(inner, nullptr) << Where();
            // The body of an enclosed message is parsed afresh as a part with this one as its
            // parent. The constructor takes a non-const parent, hence the cast. The nested object
            // lives until the comparison below returns.
            CInternetMessagePart nested(ours.Body(), const_cast<CInternetMessagePart*>(&ours), depth + 1);
            Message(inner, nested, depth + 1);
            return;
        }
        ASSERT_TRUE(GMIME_IS_PART(theirs)) << Where();
        GMimePart* leaf = GMIME_PART(theirs);
        const std::string decoded = OurDecoded(ours);
        if (Compared("body")) {
            EXPECT_EQ(decoded, GmimeDecoded(leaf)) << Where() << typeText;
        }
        const char* theirName = g_mime_part_get_filename(leaf);
        bool generated = false;
        const std::string ourName = ours.GetAttachmentName(nullptr, &generated);
        if (theirName) {
            const std::string name = Utf8ToCodePage(theirName);
            if (!generated) {
                // Only the beginning of our name is compared, so ours may carry more text after
                // gmime's name. A name our model made up is not compared at all.
                EXPECT_EQ(ourName.substr(0, name.size()), name) << Where();
            }
        } else {
            // Where gmime finds no file name, ours must be a made-up one and be reported as such.
            EXPECT_TRUE(generated) << Where() << ourName;
        }
        if (GMIME_IS_TEXT_PART(theirs) && codePage > 0 && Compared("body")) {
            // gmime delivers text converted to UTF-8, so our decoded bytes are converted from the
            // part's code page before comparing. The returned string is a new allocation that the
            // caller frees.
            char* text = g_mime_text_part_get_text(GMIME_TEXT_PART(theirs));
            EXPECT_EQ(CodePageToUtf8(decoded, codePage), Text(text)) << Where() << charset;
            g_free(text);
        }
    }

    int Parts() const { return m_parts; }

private:
    std::string Where() const { return m_fixture + " part " + std::to_string(m_parts) + ": "; }

    std::string m_fixture;
    int m_parts = 0;
};

TEST(ReceivedMessageGmimeTest, EveryFixtureReadsTheSameInBoth)
{
    const std::filesystem::path folder = std::filesystem::path(KV_FIXTURES) / "email" / "messages";
    int messages = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string name = entry.path().stem().string();
        if (entry.path().extension() != ".eml" || name == "broken_no_header_end") continue;  // no header end: nothing to compare
        const std::string text = Fixture(entry.path());
        CInternetMessage ours(text);
        GPtr<GMimeStream> stream(g_mime_stream_mem_new_with_buffer(text.data(), text.size()));
        GPtr<GMimeParser> parser(g_mime_parser_new_with_stream(stream.get()));
        GPtr<GMimeMessage> theirs(g_mime_parser_construct_message(parser.get(), nullptr));
        ASSERT_NE(theirs.get(), nullptr) << name;
        CCrossChecker checker(name);
        checker.Message(theirs.get(), ours, 0);
        // Shows that the walk got as far as the parts and did not stop at the message's headers.
        EXPECT_GT(checker.Parts(), 0) << name;
        ++messages;
    }
    // A folder with few or no fixtures would pass the loop with little or nothing compared, so a
    // minimum number is demanded.
    EXPECT_GE(messages, 30);
}

}  // namespace
