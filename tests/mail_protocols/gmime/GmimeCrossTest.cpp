// Messages written by an independent MIME library read the same here, and what this code writes
// reads there to the same headers and bodies.
#include "mail_protocols/InternetMessage.h"
#include "mail_protocols/MailCharsets.h"
#include "mail_protocols/MimeCodecs.h"
#include "mail_protocols/MimePart.h"
#include "platform/CodePage.h"
#include "platform/TempFolder.h"

#include <gmime/gmime.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

namespace {

class GmimeEnvironment : public ::testing::Environment {
public:
    void SetUp() override { g_mime_init(); }
    void TearDown() override { g_mime_shutdown(); }
};
const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new GmimeEnvironment);

struct Unref {
    void operator()(void* object) const { g_object_unref(object); }
};
template <typename T>
using GPtr = std::unique_ptr<T, Unref>;

std::string DecodedContent(GMimePart* part) {
    GPtr<GMimeStream> out(g_mime_stream_mem_new());
    g_mime_data_wrapper_write_to_stream(g_mime_part_get_content(part), out.get());
    GByteArray* bytes = g_mime_stream_mem_get_byte_array(GMIME_STREAM_MEM(out.get()));
    return std::string(reinterpret_cast<const char*>(bytes->data), bytes->len);
}

// Our body of a part, decoded by its transfer encoding.
std::string DecodedBody(const CInternetMessagePart& part) {
    switch (part.Encoding()) {
        case MIME_ENC_BASE64: return DecodeBase64(part.Body());
        case MIME_ENC_QUOTED_PRINTABLE: return DecodeQuotedPrintable(part.Body());
        default: return part.Body();
    }
}

GMimeTextPart* TextPart(const char* subtype, const std::string& text, GMimeContentEncoding encoding) {
    GMimeTextPart* part = g_mime_text_part_new_with_subtype(subtype);
    g_mime_text_part_set_text(part, text.c_str());
    g_mime_part_set_content_encoding(GMIME_PART(part), encoding);
    return part;
}

// A server's response: every line beginning with "." stuffed, the end marker after it, handed out
// in blocks of 4096 bytes; the last-message file goes to a folder of the test's own.
class StuffedResponse : public IMailLineReader {
public:
    explicit StuffedResponse(const std::string& text) {
        bool lineStart = true;
        for (char c : text) {
            if (lineStart && c == '.') m_wire += '.';
            m_wire += c;
            lineStart = c == '\n';
        }
        m_wire += ".\r\n";
        std::string folder = (std::filesystem::temp_directory_path() / "kv-gmime-XXXXXX").string();
        if (::mkdtemp(folder.data())) m_folder = folder;
        SetPrivateTempFolder(m_folder + "/private");
    }
    ~StuffedResponse() override {
        SetPrivateTempFolder({});
        std::error_code ignored;
        if (!m_folder.empty()) std::filesystem::remove_all(m_folder, ignored);
    }
    size_t ReadAvailable(char* buffer, size_t size) override {
        const size_t count = std::min({size, size_t(4096), m_wire.size() - m_at});
        std::memcpy(buffer, m_wire.data() + m_at, count);
        m_at += count;
        return count;
    }
    bool ReadLine(std::string&) override { return false; }
    bool AbortRequested() override { return false; }

private:
    std::string m_wire, m_folder;
    size_t m_at = 0;
};

const std::string kLatinSubject = "Gr\xc3\xbc\xc3\x9f" "e aus K\xc3\xb6ln, \xc3\xa0 bient\xc3\xb4t: ";

TEST(GmimeCross, ItsMessageReadsTheSameHere) {
    std::string subject;
    for (int i = 0; i < 6; ++i) subject += kLatinSubject;  // long enough to be folded
    const std::string plain = "First line\nG\xc3\xbc\xc3\x9f" "e\n.\nlast line with trailing text\n";
    const std::string html = "<p>caf\xc3\xa9</p>\n";
    std::string binary;
    for (int i = 0; i < 3000; ++i) binary += static_cast<char>(i * 7);

    GPtr<GMimeMessage> message(g_mime_message_new(TRUE));
    g_mime_message_add_mailbox(message.get(), GMIME_ADDRESS_TYPE_FROM, "D\xc3\xbcrer, Albrecht", "ad@example.com");
    g_mime_message_add_mailbox(message.get(), GMIME_ADDRESS_TYPE_TO, nullptr, "to@example.com");
    g_mime_message_set_subject(message.get(), subject.c_str(), "iso-8859-1");
    GPtr<GMimeMultipart> mixed(g_mime_multipart_new_with_subtype("mixed"));
    GPtr<GMimeMultipart> alternative(g_mime_multipart_new_with_subtype("alternative"));
    GPtr<GMimeTextPart> plainPart(TextPart("plain", plain, GMIME_CONTENT_ENCODING_QUOTEDPRINTABLE));
    GPtr<GMimeTextPart> htmlPart(TextPart("html", html, GMIME_CONTENT_ENCODING_BASE64));
    g_mime_multipart_add(alternative.get(), GMIME_OBJECT(plainPart.get()));
    g_mime_multipart_add(alternative.get(), GMIME_OBJECT(htmlPart.get()));
    GPtr<GMimePart> attachment(g_mime_part_new_with_type("application", "octet-stream"));
    GPtr<GMimeStream> stream(g_mime_stream_mem_new_with_buffer(binary.data(), binary.size()));
    GPtr<GMimeDataWrapper> content(g_mime_data_wrapper_new_with_stream(stream.get(), GMIME_CONTENT_ENCODING_DEFAULT));
    g_mime_part_set_content(attachment.get(), content.get());
    g_mime_part_set_content_encoding(attachment.get(), GMIME_CONTENT_ENCODING_BASE64);
    g_mime_part_set_filename(attachment.get(), "data.bin");
    g_mime_multipart_add(mixed.get(), GMIME_OBJECT(alternative.get()));
    g_mime_multipart_add(mixed.get(), GMIME_OBJECT(attachment.get()));
    g_mime_message_set_mime_part(message.get(), GMIME_OBJECT(mixed.get()));

    GMimeFormatOptions* options = g_mime_format_options_new();
    g_mime_format_options_set_newline_format(options, GMIME_NEWLINE_FORMAT_DOS);
    char* written = g_mime_object_to_string(GMIME_OBJECT(message.get()), options);
    const std::string text = written;
    g_free(written);
    g_mime_format_options_free(options);
    ASSERT_NE(text.find("\r\n "), std::string::npos) << "the subject is folded";

    CInternetMessagePart ours(text, nullptr);
    std::string ourSubject = ours.GetHeader("Subject");
    DecodeEncodedWords(ourSubject, 0);
    // The writer drops the subject's trailing blank.
    EXPECT_EQ(ourSubject, Utf8ToCodePage(subject.substr(0, subject.size() - 1), CP_ACP));
    std::string from = ours.GetHeader("From");
    DecodeEncodedWords(from, 0);
    EXPECT_NE(from.find(Utf8ToCodePage("D\xc3\xbcrer", CP_ACP)), std::string::npos) << from;

    ASSERT_EQ(ours.MainType(), MIME_MAIN_MULTIPART);
    ASSERT_EQ(ours.Parts().size(), 2u);
    const CInternetMessagePart& alt = *ours.Parts()[0];
    EXPECT_EQ(alt.Subtype(), MIME_SUB_ALTERNATIVE);
    ASSERT_EQ(alt.Parts().size(), 2u);
    std::string crlfPlain;
    for (char c : plain) crlfPlain += c == '\n' ? std::string("\r\n") : std::string(1, c);
    // The library picks the smallest charset that holds the text.
    const int plainCodePage = alt.Parts()[0]->GetCodePage();
    EXPECT_GT(plainCodePage, 0);
    EXPECT_EQ(CodePageToUtf8(DecodedBody(*alt.Parts()[0]), static_cast<UINT>(plainCodePage)), crlfPlain);
    EXPECT_EQ(alt.Parts()[1]->Subtype(), MIME_SUB_HTML);
    const std::string htmlBody = DecodedBody(*alt.Parts()[1]);
    EXPECT_EQ(CodePageToUtf8(htmlBody, static_cast<UINT>(alt.Parts()[1]->GetCodePage())).substr(0, 13), "<p>caf\xc3\xa9</p>\n");
    EXPECT_EQ(DecodedBody(*ours.Parts()[1]), binary);
    EXPECT_EQ(ours.Parts()[1]->Parent(), &ours);
    EXPECT_EQ(ours.Parts()[1]->GetAttachmentName(), "data.bin");

    // Received from a server, the same text gives the same headers and parts.
    StuffedResponse response(text);
    CInternetMessage received;
    ASSERT_TRUE(received.ReadFrom(&response, nullptr, false, -1));
    EXPECT_EQ(received.GetErrorText(), "");
    EXPECT_EQ(received.GetHeader("Subject"), ours.GetHeader("Subject"));
    EXPECT_EQ(received.GetHeader("From"), ours.GetHeader("From"));
    ASSERT_EQ(received.Parts().size(), 2u);
    ASSERT_EQ(received.Parts()[0]->Parts().size(), 2u);
    EXPECT_EQ(received.Parts()[0]->Parts()[0]->Body(), alt.Parts()[0]->Body());
    EXPECT_EQ(received.Parts()[0]->Parts()[1]->Body(), alt.Parts()[1]->Body());
    EXPECT_EQ(DecodedBody(*received.Parts()[1]), binary);
}

TEST(GmimeCross, OurMessageReadsTheSameThere) {
    std::string subject;
    for (int i = 0; i < 8; ++i) subject += Utf8ToCodePage(kLatinSubject, CP_ACP);
    std::string binary;
    for (int i = 0; i < 5000; ++i) binary += static_cast<char>(i * 13);
    const std::string plain = "Line one\r\n.\r\nG\xfc" "n line with = sign and a long tail " + std::string(90, 'x') + "\r\n";

    for (int sending : {0, 1252, 65001, 28592, 1250}) {
        if (!IsCodePageValid(sending == 0 ? static_cast<int>(GetSystemCodePage()) : sending)) continue;
        CInternetMessagePart message;
        std::string encodedSubject = subject;
        ASSERT_TRUE(EncodeHeaderWord(encodedSubject, false, sending));
        message.SetHeader("Subject", encodedSubject);
        message.SetHeader("From", "a@example.com");
        message.SetHeader("MIME-Version", "1.0");
        message.SetHeader("Content-Type", "multipart/mixed; boundary=\"----=_outer\"");
        auto text = std::make_unique<CInternetMessagePart>();
        text->SetHeader("Content-Type", "text/plain; charset=windows-1252");
        text->SetHeader("Content-Transfer-Encoding", "quoted-printable");
        text->SetBody(EncodeQuotedPrintable(plain));
        auto nested = std::make_unique<CInternetMessagePart>();
        nested->SetHeader("Content-Type", "multipart/alternative; boundary=inner");
        auto data = std::make_unique<CInternetMessagePart>();
        data->MakeAttachment("octet-stream", Utf8ToCodePage("r\xc3\xa9sum\xc3\xa9 1.pdf", CP_ACP), "", binary, sending);
        nested->AddPart(std::move(data));
        message.AddPart(std::move(text));
        message.AddPart(std::move(nested));
        std::string wire;
        message.GetAsText(wire);

        GPtr<GMimeStream> stream(g_mime_stream_mem_new_with_buffer(wire.data(), wire.size()));
        GPtr<GMimeParser> parser(g_mime_parser_new_with_stream(stream.get()));
        GPtr<GMimeMessage> parsed(g_mime_parser_construct_message(parser.get(), nullptr));
        ASSERT_TRUE(parsed) << sending;
        // Whole: a sending charset that lacks a letter gives way to UTF-8.
        const std::string expectedSubject = CodePageToUtf8(subject, CP_ACP);
        EXPECT_EQ(g_mime_message_get_subject(parsed.get()), expectedSubject) << sending;
        GMimeObject* top = g_mime_message_get_mime_part(parsed.get());
        ASSERT_TRUE(GMIME_IS_MULTIPART(top));
        ASSERT_EQ(g_mime_multipart_get_count(GMIME_MULTIPART(top)), 2);
        GMimeObject* first = g_mime_multipart_get_part(GMIME_MULTIPART(top), 0);
        ASSERT_TRUE(GMIME_IS_PART(first));
        // The body as it was set: the line end before the delimiter is the delimiter's own.
        EXPECT_EQ(DecodedContent(GMIME_PART(first)), plain);
        GMimeObject* inner = g_mime_multipart_get_part(GMIME_MULTIPART(top), 1);
        ASSERT_TRUE(GMIME_IS_MULTIPART(inner));
        ASSERT_EQ(g_mime_multipart_get_count(GMIME_MULTIPART(inner)), 1);
        GMimePart* attachment = GMIME_PART(g_mime_multipart_get_part(GMIME_MULTIPART(inner), 0));
        EXPECT_EQ(DecodedContent(attachment), binary);
        const char* name = g_mime_part_get_filename(attachment);
        EXPECT_STREQ(name ? name : "(none)", "r\xc3\xa9sum\xc3\xa9 1.pdf") << sending;
    }
}

}  // namespace
