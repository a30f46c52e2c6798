/*
 * Checks how CHTMLParsedDocument turns markup into note text: which pictures it takes in, how it
 * resolves their addresses, and what it agrees to fetch. Convert() parses a body and returns the
 * text, while a recording attachment list keeps the pictures added on the way and a loopback
 * server logs the requests really made. Local pictures are tried with files in a temporary folder.
 * The last part feeds clipboard data in several forms to ReadHtmlFormat and compares the page and
 * source address it finds.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/LoopbackHttpServer.h"
#include "document/DocAttachments.h"
#include "document/HtmlClipboard.h"
#include "html/HtmlSupport.h"

namespace {

// Records the pictures a conversion adds; numbers from 1, as a note's list gives them.
class CRecordingAttachments final : public IDocAttachmentList
{
public:
    // A picture added by path has no bytes here; a fetched one comes with a name and its bytes.
    struct Added {
        std::string pathOrName;
        std::string bytes;
    };
    std::vector<Added> added;

    int GetCount() const override { return int(added.size()); }
    bool Contains(int number) const override { return number >= 1 && number <= GetCount(); }
    bool HasData(int number) const override { return Contains(number); }
    void Delete(int) override {}
    bool GetFileName(int, std::string&) const override { return false; }
    bool IsModified(bool) const override { return false; }
    IDocAttachmentList* Clone() const override { return nullptr; }
    void SetOwner(CDocData*) override {}
    void Serialize(CArchive&) override {}
    int AddFile(const std::string& path, bool, bool) override { return Add({path, {}}); }
    int AddVirtualFile(const std::string& name, const std::string& bytes, bool) override { return Add({name, bytes}); }

private:
    // The count after the push is the new number, so added[0] is picture 1.
    int Add(Added picture)
    {
        added.push_back(std::move(picture));
        return GetCount();
    }
};

// The attachment list and the source address must be set on the document before this call, since
// the pictures are added during it.
std::string Convert(CHTMLParsedDocument& document, const std::string& body)
{
    document.ParseText("<html><body>" + body + "</body></html>");
    std::string out;
    document.Convert(out);
    return out;
}

TEST(HtmlImages, RelativePictureIsFetchedFromThePagesFolderOnce)
{
    CLoopbackHttpServer server;
    server.SetPage("/dir/img/a.png", {200, "PNGBYTES"});
    CHTMLParsedDocument document;
    CRecordingAttachments pictures;
    document.SetAttachmentList(&pictures);
    document.SetSourceAddress(server.Address() + "/dir/page.htm");
    const std::string out = Convert(document, "<img src=\"img/a.png\"><img src=\"IMG/A.PNG\">");
    // Each tag gets its own attachment and command, even when two tags share the same bytes.
    EXPECT_EQ(out, FormatAttachmentCommand(1) + FormatAttachmentCommand(2));
    ASSERT_EQ(pictures.added.size(), 2u);
    EXPECT_EQ(pictures.added[0].pathOrName, "a.png");
    EXPECT_EQ(pictures.added[0].bytes, "PNGBYTES");
    // The second address differs only in case: the cache answers it.
    EXPECT_EQ(server.Requests(), std::vector<std::string>{"GET /dir/img/a.png"});
}

TEST(HtmlImages, ErrorStatusIsAFailureAndAddsNothing)
{
    CLoopbackHttpServer server;
    CHTMLParsedDocument document;
    // A start value that is not empty shows that a failed Fetch clears the old bytes.
    std::string bytes = "old";
    EXPECT_FALSE(document.Fetch(server.Address() + "/missing.png", bytes));
    EXPECT_EQ(bytes, "");
    // Answered once, even with a failure.
    EXPECT_FALSE(document.Fetch(server.Address() + "/MISSING.png", bytes));
    EXPECT_EQ(server.Requests().size(), 1u);

    CRecordingAttachments pictures;
    document.SetAttachmentList(&pictures);
    document.SetSourceAddress(server.Address() + "/");
    EXPECT_EQ(Convert(document, "a<img src=\"missing.png\">b"), "ab");
    EXPECT_TRUE(pictures.added.empty());
}

TEST(HtmlImages, TheHundredthPictureIsDropped)
{
    CLoopbackHttpServer server;
    server.SetPage("/p.gif", {200, "GIF"});
    CHTMLParsedDocument document;
    CRecordingAttachments pictures;
    document.SetAttachmentList(&pictures);
    std::string body;
    for (int i = 0; i < 100; ++i)
        body += "<img src=\"" + server.Address() + "/p.gif\">";
    const std::string out = Convert(document, body);
    // The limit counts attachments, not addresses: all 100 tags name one picture, and 99 of them
    // get a number.
    EXPECT_EQ(pictures.added.size(), 99u);
    // The command of picture 99 is 5 characters long and must end the text, so the hundredth tag
    // leaves nothing behind. If it were missing, npos + 5 would wrap to 4 and fail.
    EXPECT_EQ(out.find(FormatAttachmentCommand(99)) + 5, out.size());
}

TEST(HtmlImages, NoPicturesOfflineInTextModeOrWithoutAList)
{
    CLoopbackHttpServer server;
    server.SetPage("/p.gif", {200, "GIF"});
    const std::string body = "<img src=\"" + server.Address() + "/p.gif\">";
    CRecordingAttachments pictures;
    // Each document lacks one thing: the first may not use the network, the second gives plain
    // text, the third has no list.
    CHTMLParsedDocument offline(false, true), textOnly(true, false), noList;
    offline.SetAttachmentList(&pictures);
    textOnly.SetAttachmentList(&pictures);
    EXPECT_EQ(Convert(offline, body), "");
    EXPECT_EQ(Convert(textOnly, body), "");
    EXPECT_EQ(Convert(noList, body), "");
    EXPECT_TRUE(pictures.added.empty());
    // Pictures are not even asked for: fetching one and then dropping it would fail here.
    EXPECT_TRUE(server.Requests().empty());
}

class HtmlLocalPictures : public testing::Test
{
protected:
    void SetUp() override
    {
        m_folder = std::filesystem::temp_directory_path() / ("kv-html-" + std::to_string(getpid()));
        std::filesystem::create_directories(m_folder / "page");
        Write(m_folder / "page" / "beside.png", "B");
        Write(m_folder / "outside.png", "O");
        // The page names one file beside it and one outside twice, by a relative and by a full
        // path; only the first may be taken.
        Write(m_folder / "page" / "index.htm",
              "<html><body><img src=\"beside.png\"><img src=\"../outside.png\"><img src=\"" +
                  (m_folder / "outside.png").string() + "\"></body></html>");
    }
    void TearDown() override { std::filesystem::remove_all(m_folder); }
    static void Write(const std::filesystem::path& path, const std::string& text) { std::ofstream(path) << text; }

    std::filesystem::path m_folder;
};

TEST_F(HtmlLocalPictures, OnlyFilesBesideAnOpenedPage)
{
    CHTMLParsedDocument opened(false, true);
    CRecordingAttachments pictures;
    opened.SetAttachmentList(&pictures);
    ASSERT_TRUE(opened.Load("file://" + (m_folder / "page" / "index.htm").string()));
    std::string out;
    opened.Convert(out);
    ASSERT_EQ(pictures.added.size(), 1u);
    EXPECT_EQ(pictures.added[0].pathOrName, (m_folder / "page" / "beside.png").string());
    EXPECT_EQ(out, FormatAttachmentCommand(1));

    // Pasted HTML names no files of this machine.
    CHTMLParsedDocument pasted(false, true);
    CRecordingAttachments none;
    pasted.SetAttachmentList(&none);
    Convert(pasted, "<img src=\"" + (m_folder / "page" / "beside.png").string() + "\"><img src=\"file://" +
                        (m_folder / "outside.png").string() + "\">");
    EXPECT_TRUE(none.added.empty());
}

TEST(HtmlAddresses, ResolveAgainstThePage)
{
    CHTMLParsedDocument document;
    // The query and the anchor are no part of the folder, so relative references start from
    // /dir/sub/.
    document.SetSourceAddress("https://example.com/dir/sub/page.htm?q=1#top");
    // Steps above the site's root are dropped: from /dir/sub/, ".." three times still gives
    // /d.png. A reference starting with // takes over only the scheme, and one starting with #
    // keeps the query and replaces the anchor.
    const std::pair<const char*, const char*> cases[] = {
        {"img/a.png", "https://example.com/dir/sub/img/a.png"},
        {"./b.png", "https://example.com/dir/sub/b.png"},
        {"../c.png", "https://example.com/dir/c.png"},
        {"../../../d.png", "https://example.com/d.png"},
        {"/e.png", "https://example.com/e.png"},
        {"//cdn.example.com/f.png", "https://cdn.example.com/f.png"},
        {"http://other.example/g.png", "http://other.example/g.png"},
        {"#part", "https://example.com/dir/sub/page.htm?q=1#part"},
    };
    for (const auto& [reference, expected] : cases)
        EXPECT_EQ(document.MakeAbsoluteAddress(reference), expected) << reference;
    EXPECT_EQ(document.GetSiteBase(), "https://example.com");

    CHTMLParsedDocument noPage;
    EXPECT_EQ(noPage.MakeAbsoluteAddress("img/a.png"), "img/a.png");
}

TEST(HtmlAddresses, OnlyWebAddressesAreFetched)
{
    CHTMLParsedDocument document;
    std::string bytes;
    EXPECT_FALSE(document.Fetch("file:///etc/hostname", bytes));
    EXPECT_FALSE(document.Fetch("ftp://127.0.0.1/x", bytes));
    EXPECT_TRUE(bytes.empty());
}

// An empty page means that ReadHtmlFormat must return false; an empty source only means that no
// address is expected.
struct HtmlFormatCase {
    const char* what;
    std::string data;
    std::string page;
    std::string source;
};

class HtmlFormatData : public testing::TestWithParam<HtmlFormatCase> {};

TEST_P(HtmlFormatData, GivesThePageAndItsAddress)
{
    const HtmlFormatCase& c = GetParam();
    std::string page, source;
    EXPECT_EQ(ReadHtmlFormat(c.data, page, source), !c.page.empty()) << c.what;
    EXPECT_EQ(page, c.page) << c.what;
    EXPECT_EQ(source, c.source) << c.what;
}

// A bare fragment is expected inside this page, whichever form it came in.
const std::string kWrapped = "<html><head></head><body><b>x</b></body></html>";
// The offsets count bytes from the start of the data: the header is 141 long, the two opening tags
// and the start mark add 12 + 20, so the fragment starts at 173 and its 8 bytes end at 181. An
// address of another length would shift them all.
const std::string kHeader = "Version:0.9\r\nStartHTML:0000000141\r\nEndHTML:0000000213\r\nStartFragment:0000000173\r\n"
                            "EndFragment:0000000181\r\nSourceURL:http://example.com/a.htm\r\n";

// The UTF-16 text is built with its length, since its zero bytes would end it early: 2 for the
// mark and 8 characters of 2 bytes make 18. Offsets beyond the data are not followed; the page is
// then built from what comes after the header.
INSTANTIATE_TEST_SUITE_P(
    Cases, HtmlFormatData,
    testing::Values(
        HtmlFormatCase{"desktop fragment", "<b>x</b>", kWrapped, ""},
        HtmlFormatCase{"whole page kept", "<html><body><i>y</i></body></html>", "<html><body><i>y</i></body></html>", ""},
        HtmlFormatCase{"byte order mark", "\xEF\xBB\xBF<b>x</b>", kWrapped, ""},
        HtmlFormatCase{"UTF-16", std::string("\xFF\xFE<\0b\0>\0x\0<\0/\0b\0>\0", 18), kWrapped, ""},
        HtmlFormatCase{"Windows header", kHeader + "<html><body><!--StartFragment--><b>x</b><!--EndFragment--></body></html>",
                       kWrapped, "http://example.com/a.htm"},
        HtmlFormatCase{"offsets past the end", "Version:0.9\r\nStartFragment:9999\r\nEndFragment:99999\r\n<b>x</b>",
                       kWrapped, ""},
        HtmlFormatCase{"nothing", "  \r\n", "", ""}));

} // namespace
