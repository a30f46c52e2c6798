// The HTML exporter: the document writer's table of cases, the page of a note, a small tree
// exported to «My notes.htm» (files, image numbers, ids, "_hid" rows, escaped captions, every
// page clean for tidy) and a calendar's data page.
#include <gtest/gtest.h>

#include <tidy/tidy.h>
#include <tidy/tidybuffio.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "attachments/Attachment.h"
#include "calendar/CalData.h"
#include "document/DocAttachments.h"
#include "calendar/CalDataRecurrence.h"
#include "calendar/CalDataTask.h"
#include "document/DocCmd.h"
#include "document/DocData.h"
#include "forms/FieldData.h"
#include "forms/FormData.h"
#include "foundation/Threads.h"
#include "html/HtmlExport.h"
#include "html/HtmlExportHost.h"
#include "html/HtmlExportItems.h"
#include "html/HtmlExportScripts.h"
#include "html/HtmlSupport.h"
#include "platform/CodePage.h"
#include "support/FileSizeLimit.h"
#include "support/PageAsBrowser.h"
#include "platform/TempFolder.h"
#include "topics/CollData.h"

namespace {

namespace fs = std::filesystem;
using namespace page_as_browser;

std::string ReadFile(const fs::path& path)
{
    // Binary mode keeps the bytes as they are on disk. A file that cannot be opened gives an empty
    // text, so a check that something is absent also passes for a missing file; pair it with one
    // that something is present.
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// tidy's errors (not its warnings on the attributes old browsers took) in a page.
int TidyErrors(const std::string& html, std::string& report)
{
    TidyDoc doc = tidyCreate();
    TidyBuffer errors{};
    tidyBufInit(&errors);
    tidySetErrorBuffer(doc, &errors);
    tidyOptSetBool(doc, TidyShowWarnings, no);
    tidyParseString(doc, html.c_str());
    const int count = int(tidyErrorCount(doc));
    // bp stays null when tidy wrote nothing, and a string cannot be built from null. The text is
    // copied here because tidyBufFree below releases it.
    report = errors.bp ? reinterpret_cast<const char*>(errors.bp) : "";
    tidyBufFree(&errors);
    tidyRelease(doc);
    return count;
}

// A font command of the face in the character set.
std::string FontIn(const std::string& face, int charset)
{
    // A command runs from \x01 to \x02. The literal is split after \x01 because a hex escape takes
    // in every hex digit that follows, so "\x01F" would be the single character 0x1F.
    std::string command = "\x01" "F---:" + face + "\x02";
    FontCmdSetCharset(command, charset);
    return command;
}

// Each test gets a thread context, the registered document, calendar and form classes, and a
// folder named after the process, which TearDown deletes. The private temp folder lies inside it,
// so a listing of m_folder also shows "temp". Attachments are not registered here; the test that
// needs them does so itself.
class HtmlExportTest : public testing::Test
{
protected:
    void SetUp() override
    {
        SetThreadContext(&m_context);
        RegisterDocumentModel();
        RegisterCalendars();
        RegisterForms();
        m_folder = fs::path(testing::TempDir()) / ("kv-htmlexport-" + std::to_string(getpid()));
        fs::create_directories(m_folder);
        SetPrivateTempFolder((m_folder / "temp").string() + "/");
        fs::create_directories(m_folder / "temp");
    }
    void TearDown() override
    {
        SetPrivateTempFolder(std::string());
        fs::remove_all(m_folder);
        SetThreadContext(nullptr);
    }
    // Returns a note with no parent: the caller keeps it in a unique_ptr or hands it to
    // AppendChild.
    static CDocData* Note(const std::string& caption, const std::string& text)
    {
        auto* note = new CDocData;
        note->SetCaption(caption);
        note->SetText(text, false);
        return note;
    }
    // The exporter gets no tree and no target path, since WriteDocumentHtml only fills out; the
    // result is the note's markup without the html and body tags around it.
    static std::string Html(const std::string& text)
    {
        CDocData note;
        note.SetText(text, false);
        CHTMLExport exporter(nullptr, std::string(), nullptr);
        std::string out;
        WriteDocumentHtml(note, exporter, out);
        return out;
    }

    // SetThreadContext gets this member's address, so it must live until TearDown has put null
    // back.
    CGlobalData m_context;
    fs::path m_folder;
};

TEST_F(HtmlExportTest, DocumentWriterCases)
{
    const std::string bold = "\x01" "F---B:-\x02", plain = "\x01" "F---:-\x02";
    const struct { const char* what; std::string text; std::string html; } cases[] = {
        {"blanks and tabs", "a  b\tc", "a&nbsp; b&nbsp;&nbsp;&nbsp; c"},
        {"markup characters", "x<y & \"z\"", "x&lt;y &amp; &quot;z&quot;"},
        {"paragraph end", "a\rb", "a<BR>b"},
        {"end mark", "ab\x17", "ab"},
        {"empty note", "", "&nbsp;"},
        {"link without scheme", "\x01" "CH:site\x03" "example.org\x02", "<A href=\"http://example.org\">site</A>"},
        {"link text escaped", "\x01" "CH:a <b>\x03" "http://x.org/?a=1&b=2\x02",
         "<A href=\"http://x.org/?a=1&amp;b=2\">a&nbsp;&lt;b&gt;</A>"},
        {"script address", "\x01" "CH:x\x03" "javascript:alert(1)\x02", "<A href=\"#\">x</A>"},
        {"recipient", "\x01" "CR:someone\x03" "someone\x02", "<A href=\"mailto:someone\">someone</A>"},
        {"centred then left", "\x01" "LC000000\x02" "a\r\x01" "LL000000\x02" "b", "<div align=center>a<BR></div>b"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Html(c.text), c.html) << c.what;

    // The marks @, ~ and ^ stand for the three runs and occur in no tag, so their positions show
    // where bold is switched on and off.
    const std::string fonts = Html(bold + "@" + plain + "~" + bold + "^");
    const size_t first = fonts.find("<b>"), off = fonts.find("</b>"), again = fonts.rfind("<b>");
    ASSERT_NE(first, std::string::npos) << fonts;
    EXPECT_LT(first, fonts.find("@"));
    EXPECT_GT(off, fonts.find("@"));
    EXPECT_LT(off, fonts.find("~"));
    EXPECT_LT(again, fonts.find("^"));
    // The last run is still bold when the text ends, so the writer closes both open tags itself,
    // the inner one first. 11 is the length of the two closing tags, 7 + 4.
    EXPECT_EQ(fonts.substr(fonts.size() - 11), "</font></b>") << fonts;
}

TEST_F(HtmlExportTest, HelpersEscapeForScriptsAndNumberImages)
{
    // The CR and LF pair comes out as one \n escape, and the slash of the closing tag gets a
    // backslash so that the text cannot end the script element it is written into.
    EXPECT_EQ(JsEscape("it's \"a\"\r\n\\</script>"), "it\\'s \\\"a\\\"\\n\\\\<\\/script>");
    EXPECT_EQ(HtmlIdAttribute(3, true), "id=\"3_hid\"");
    EXPECT_EQ(HtmlIdAttribute(-1, false), "");
    EXPECT_EQ(HtmlColor(RGB(255, 0, 16)), "#FF0010");
    // The folder takes the last part of the path, with blanks and dots as underscores, and adds
    // "_files"; the slash at the end of the next path is ignored.
    EXPECT_EQ(HtmlExportFolderName("/x/My notes.htm"), "My_notes_htm_files");
    EXPECT_EQ(HtmlExportFolderName("/x/a.b.html/"), "a_b_html_files");
    // With false the dot before the extension becomes an underscore and .png is added, so
    // report.doc gives report_doc.png; with true the name is kept.
    EXPECT_EQ(GetAttachmentImageName("report.doc", false), "report_doc.png");
    EXPECT_EQ(GetAttachmentImageName("a.png", true), "a.png");

    CHTMLExport exporter(nullptr, std::string(), nullptr);
    CRgbBitmap bitmap(4, 4, RGB(1, 2, 3));
    std::string named, first, second;
    // An image written under its own name returns 0 and uses up no number, so the next unnamed one
    // is still img1.png.
    EXPECT_EQ(exporter.WriteImage(bitmap, "own.png", &named), 0);
    EXPECT_EQ(exporter.WriteImage(bitmap, nullptr, &first), 1);
    EXPECT_EQ(exporter.WriteImage(bitmap, nullptr, &second), 2);
    EXPECT_EQ(fs::path(first).filename(), "img1.png");
    EXPECT_EQ(fs::path(second).filename(), "img2.png");
    EXPECT_EQ(ReadFile(first).substr(1, 3), "PNG");
    EXPECT_EQ(exporter.WriteImage(CRgbBitmap(), nullptr, nullptr), -1);
}

TEST_F(HtmlExportTest, NoteAsSpanPage)
{
    std::unique_ptr<CDocData> note(Note("n", "Hi <there>"));
    std::string page;
    ConvertDocumentToHtmlSpan(*note, page);
    // rfind with position 0 looks at the start of the page only, so this means the page begins
    // with these tags.
    EXPECT_EQ(page.rfind("<html><head>", 0), 0u) << page;
    EXPECT_NE(page.find("<SPAN "), std::string::npos);
    EXPECT_NE(page.find("Hi &lt;there&gt;</SPAN>"), std::string::npos) << page;
    EXPECT_EQ(page.find("<STYLE>"), std::string::npos);
    std::string report;
    EXPECT_EQ(TidyErrors(page, report), 0) << report;
}

TEST_F(HtmlExportTest, NoteWithoutAttachmentsIsOnePage)
{
    std::unique_ptr<CDocData> note(Note("n", "only text"));
    const fs::path target = m_folder / "a.htm";
    CHTMLExport exporter(note.get(), target.string(), nullptr);
    ASSERT_TRUE(exporter.ExportToFile());
    EXPECT_NE(ReadFile(target).find("only text"), std::string::npos);
    EXPECT_FALSE(fs::exists(m_folder / "a_htm_files"));
}

// A write that fails part way (the file-size limit stands for a full disk) keeps the old file,
// for an exported page and for a page copied from a local address.
TEST_F(HtmlExportTest, AFailedWriteKeepsTheOldFile)
{
    // 20000 bytes against the limit of 4096 below: a write can start and then fail, which is the
    // case that could leave a cut file behind.
    const std::string longText(20000, 'x');
    const fs::path source = m_folder / "source.htm";
    std::ofstream(source, std::ios::binary) << longText;
    const fs::path page = m_folder / "page.htm";
    const fs::path copy = m_folder / "copy.htm";
    for (const fs::path& target : {page, copy})
        std::ofstream(target, std::ios::binary) << "old contents";
    std::unique_ptr<CDocData> note(Note("n", longText));
    CHTMLExport exporter(note.get(), page.string(), nullptr);
    CHTMLParsedDocument document(false, true);
    {
        // Made only after the source and the two old files are written, so that those writes are
        // not cut short themselves.
        const CFileSizeLimit full(4096);
        EXPECT_FALSE(exporter.ExportToFile());
        EXPECT_FALSE(document.CopyToFile(source.string(), copy.string()));
    }
    EXPECT_EQ(ReadFile(page), "old contents");
    EXPECT_EQ(ReadFile(copy), "old contents");
}

TEST_F(HtmlExportTest, SmallTreeGivesTheFolderOfPages)
{
    CCollectionData root;
    root.SetCaption("Notes & <b>things</b>");
    // The topic's last child is its top line.
    auto* empty = new CCollectionData;
    empty->SetCaption("empty");
    // Appended from the bottom up, so the numbers run down the selector: root 0, "first" 1,
    // "second" 2, this empty topic 3. The file names and row ids below rest on that.
    root.AppendChild(empty);
    root.AppendChild(Note("second", "Two"));
    root.AppendChild(Note("first <b>", "One \x01" "LC000000\x02" "centred"));

    const fs::path target = m_folder / "My notes.htm";
    CHTMLExport exporter(&root, target.string(), nullptr);
    ASSERT_TRUE(exporter.ExportToFile());

    const fs::path folder = m_folder / "My_notes_htm_files";
    EXPECT_NE(ReadFile(target).find("SRC=\"My_notes_htm_files/Selector.htm\""), std::string::npos);
    for (const char* name : {"calendar.js", "TopBar.htm", "NsTopBar.htm", "MonthBar.htm", "NsMonthBar.htm", "DayBar.htm",
                             "NsDayBar.htm", "done.png", "doneGr.png", "execGr.png", "btnDTime.png", "btnGoToLink.png",
                             "img22.png", "img23.png", "img24.png", "img25.png", "kv.css", "Selector.htm", "Data.js",
                             "1.htm", "2.htm"})
        EXPECT_TRUE(fs::exists(folder / name)) << name;
    EXPECT_FALSE(fs::exists(folder / "img22png"));
    EXPECT_FALSE(fs::exists(folder / "0.htm")) << "a plain topic has no page";
    EXPECT_FALSE(fs::exists(folder / "3.htm")) << "nor has the empty topic";

    const std::string selector = ReadFile(folder / "Selector.htm");
    // The two topics that have no page, 0 and 3, get a row id with "_hid"; the notes 1 and 2 get
    // the bare number.
    EXPECT_NE(selector.find("<tr id=\"0_hid\">"), std::string::npos);
    EXPECT_NE(selector.find("<tr id=\"1\">"), std::string::npos);
    EXPECT_NE(selector.find("<tr id=\"2\">"), std::string::npos);
    EXPECT_NE(selector.find("<tr id=\"3_hid\">"), std::string::npos);
    EXPECT_NE(selector.find("<DIV id=0_children"), std::string::npos);
    EXPECT_NE(selector.find("src=\"img23.png\""), std::string::npos) << "the root has items";
    EXPECT_NE(selector.find("src=\"img24.png\""), std::string::npos) << "the empty topic";
    EXPECT_NE(selector.find("Notes &amp; &lt;b&gt;things&lt;/b&gt;"), std::string::npos);
    EXPECT_NE(selector.find("first &lt;b&gt;"), std::string::npos);
    EXPECT_EQ(selector.find("<b>things"), std::string::npos);

    const std::string pages = ReadFile(folder / "1.htm") + ReadFile(folder / "2.htm");
    EXPECT_NE(pages.find("<div align=center>centred"), std::string::npos);
    EXPECT_NE(pages.find("Two"), std::string::npos);
    EXPECT_NE(pages.find("<LINK REL=stylesheet HREF='kv.css'>"), std::string::npos);

    for (const auto& entry : fs::directory_iterator(folder)) {
        if (entry.path().extension() != ".htm")
            continue;
        std::string report;
        EXPECT_EQ(TidyErrors(ReadFile(entry.path()), report), 0) << entry.path() << "\n" << report;
    }
    std::string report;
    EXPECT_EQ(TidyErrors(ReadFile(target), report), 0) << report;
}

TEST_F(HtmlExportTest, FormPageHoldsItsFieldCellsAndFieldsHaveRowsOnly)
{
    CCollectionData root;
    auto* form = new CFormData;
    form->SetCaption("Form");
    ASSERT_GE(root.AppendChild(form), 0);
    // Added in reverse because the last child is on top: root 0, form 1, then "one" 2, "two" 3 and
    // "three" 4.
    for (const char* text : {"three", "two", "one"}) {
        auto* field = new CFieldData;
        field->SetCaption(std::string("field ") + text);
        field->SetText(text, false);
        ASSERT_GE(form->AppendChild(field), 0);
    }
    CHTMLExport exporter(&root, (m_folder / "f.htm").string(), nullptr);
    ASSERT_TRUE(exporter.ExportToFile());
    const fs::path folder = m_folder / "f_htm_files";
    const std::string page = ReadFile(folder / "1.htm");
    // The blank after the number keeps h_2 from also matching h_20 and the like.
    for (const char* cell : {"id=h_2 ", "id=h_3 ", "id=h_4 "})
        EXPECT_NE(page.find(cell), std::string::npos) << cell << "\n" << page;
    for (const char* text : {">one<", ">two<", ">three<"})
        EXPECT_NE(page.find(text), std::string::npos) << text;
    // The fields use up the numbers 2 to 4 and have rows in the selector, yet the only page that
    // shows them is the form's.
    for (const char* name : {"2.htm", "3.htm", "4.htm"})
        EXPECT_FALSE(fs::exists(folder / name)) << name;
    const std::string selector = ReadFile(folder / "Selector.htm");
    EXPECT_NE(selector.find("<tr id=\"4\">"), std::string::npos);
    std::string report;
    EXPECT_EQ(TidyErrors(page, report), 0) << report;
}

TEST_F(HtmlExportTest, NoteAttachmentsGoIntoTheFolderByTheirBaseNames)
{
    RegisterAttachments();
    // The angle brackets in the name would read as a tag if the name went into the page unescaped.
    const fs::path picture = m_folder / "sub" / "pic <1>.png";
    fs::create_directories(picture.parent_path());
    // Not a real picture: the word "fake" only serves to find the copy again by its contents.
    std::ofstream(picture, std::ios::binary) << "\x89PNG fake";
    const fs::path document = m_folder / "sub" / "report.doc";
    std::ofstream(document, std::ios::binary) << "doc";
    CCollectionData root;
    CDocData* note = Note("with files", "x");
    root.AppendChild(note);
    IDocAttachmentList* list = note->EnsureAttachments();
    ASSERT_NE(list, nullptr);
    const int first = list->AddFile(picture.string(), true);
    const int second = list->AddFile(document.string(), false);
    ASSERT_GT(first, 0);
    ASSERT_GT(second, 0);
    // Set after the files are added, because each command carries the number AddFile returned.
    note->SetText("a" + FormatAttachmentCommand(first) + "b" + FormatAttachmentCommand(second) + "c", false);

    CHTMLExport exporter(&root, (m_folder / "att.htm").string(), nullptr);
    ASSERT_TRUE(exporter.ExportToFile());
    const fs::path folder = m_folder / "att_htm_files";
    const std::string page = ReadFile(folder / "1.htm");
    EXPECT_EQ(page.find(m_folder.string()), std::string::npos) << "no path of the disk in the page";
    EXPECT_EQ(page.find("<1>"), std::string::npos) << page;
    // The copy is looked up by its bytes, so the test leaves its exported name open; the name
    // found on disk must then be the one in the page's src. One hit means the picture was written
    // once.
    size_t pictures = 0;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path().extension() == ".png" && ReadFile(entry.path()).find("fake") != std::string::npos) {
            ++pictures;
            EXPECT_NE(page.find("src=\"" + entry.path().filename().string() + "\""), std::string::npos) << page;
        }
    EXPECT_EQ(pictures, 1u);
    std::string report;
    EXPECT_EQ(TidyErrors(page, report), 0) << report;
}

class CCancellingHost : public IHtmlExportHost
{
public:
    // False for the first two questions and true from the third on, so the export is stopped after
    // it has begun.
    bool IsEscapePending() override { return ++m_asked > 2; }
    int m_asked = 0;
};

TEST_F(HtmlExportTest, EscStopsTheExport)
{
    CCollectionData root;
    for (int i = 0; i < 10; ++i)
        root.AppendChild(Note("n" + std::to_string(i), "x"));
    CCancellingHost host;
    // The host lives on the stack, so it must be uninstalled before the test returns. The failed
    // export is therefore checked with EXPECT: an ASSERT would return past Uninstall.
    HtmlHost().exportHost.Install(&host);
    CHTMLExport exporter(&root, (m_folder / "c.htm").string(), nullptr);
    EXPECT_FALSE(exporter.ExportToFile());
    HtmlHost().exportHost.Uninstall();
    EXPECT_FALSE(fs::exists(m_folder / "c_htm_files" / "Selector.htm"));
}

// A tree of topics and formatted notes for the export's bytes.
void FillTree(CCollectionData& root)
{
    root.SetCaption("Notes & <b>things</b>");
    // Three topics of four notes each; t * 4 + n numbers the notes 0 to 11. A change to this tree
    // can change the file count and the digest that TheExportTreeKeepsItsBytes expects.
    for (int t = 0; t < 3; ++t) {
        auto* topic = new CCollectionData;
        topic->SetCaption("Topic " + std::to_string(t));
        for (int n = 0; n < 4; ++n) {
            auto* note = new CDocData;
            note->SetCaption("Note " + std::to_string(t * 4 + n) + " <of the tree>");
            // Each note covers a bold heading, a return to the plain font, a link, a centred part,
            // two bytes above 0x7F and a tail of 0, 40, 80 or 120 letters, so the pages differ in
            // length.
            note->SetText("\x01" "F12-B:Arial\x02" "Heading " + std::to_string(n) + "\r\x01" "F---:-\x02" +
                              "Some text with a link \x01" "CH:site\x03" "example.org\x02 and \x01" "LC000000\x02" +
                              "centred words \xe9\xe8 " + std::string(size_t(40 * n), 'x'),
                          false);
            topic->AppendChild(note);
        }
        if (t == 1)
            topic->AppendChild(new CCollectionData); // an empty topic inside
        root.AppendChild(topic);
    }
}

// Every file of the export (the page and its folder, sorted by path) with its bytes, as one
// 64-bit FNV-1a digest; files holds the relative paths.
uint64_t TreeDigest(const fs::path& page, const fs::path& folder, std::vector<std::string>& files)
{
    files.clear();
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        files.push_back(fs::relative(entry.path(), folder.parent_path()).string());
    // Only the file name is kept, and the path is rebuilt below from the folder's parent, so the
    // page must lie beside the folder.
    files.push_back(page.filename().string());
    // The order of a directory walk is not specified; sorting makes the digest the same on each
    // run.
    std::sort(files.begin(), files.end());
    uint64_t digest = 1469598103934665603ull;
    auto add = [&](const std::string& bytes) {
        // unsigned char matters: a signed one would widen bytes from 0x80 up to negative numbers
        // and flip the upper bits of the digest.
        for (unsigned char c : bytes)
            digest = (digest ^ c) * 1099511628211ull;
        // Closes each string with one more byte, so that "ab" then "c" does not digest like "a"
        // then "bc".
        digest = (digest ^ 0xFF) * 1099511628211ull;
    };
    for (const std::string& name : files) {
        add(name);
        const fs::path path = folder.parent_path() / name;
        // A directory has no bytes of its own, so a fixed word stands in and its presence still
        // counts.
        add(fs::is_directory(path) ? std::string("<dir>") : ReadFile(path));
    }
    return digest;
}

// The export's bytes as the exporter wrote them through the safe-file writer a page at a time:
// the same tree, page for page and byte for byte, whether the folder is new or replaced.
TEST_F(HtmlExportTest, TheExportTreeKeepsItsBytes)
{
    CCollectionData root;
    FillTree(root);
    const fs::path page = m_folder / "My notes.htm";
    const fs::path folder = m_folder / "My_notes_htm_files";
    // Round 0 makes the folder and round 1 exports over it; the same count and digest in both show
    // that nothing is left over from the first.
    for (int round = 0; round < 2; ++round) {
        CHTMLExport exporter(&root, page.string(), nullptr);
        ASSERT_TRUE(exporter.ExportToFile());
        EXPECT_EQ(exporter.GetTargetPath(), folder.string());
        std::vector<std::string> files;
        const uint64_t digest = TreeDigest(page, folder, files);
        EXPECT_EQ(files.size(), 50u) << "round " << round;
        // Covers the file names and the bytes of the images too, so a wanted change in any output
        // needs a new value here; a failure prints it in hex.
        EXPECT_EQ(digest, 0x09c1438455780b9dull) << std::hex << digest << " round " << round;
    }
}

// An export over an earlier one replaces its folder whole (a file of the old folder goes with
// it); a cancelled one leaves the old folder as it was. Nothing is left beside the folder.
TEST_F(HtmlExportTest, AnExportReplacesTheOldFolderWhole)
{
    const fs::path folder = m_folder / "c_htm_files";
    fs::create_directories(folder);
    // One file the export does not write and one it does, so the test sees both removal and
    // replacement.
    std::ofstream(folder / "stale.txt") << "left from before";
    std::ofstream(folder / "Selector.htm") << "old selector";
    CCollectionData root;
    for (int i = 0; i < 10; ++i)
        root.AppendChild(Note("n" + std::to_string(i), "x"));
    {
        CCancellingHost host;
        HtmlHost().exportHost.Install(&host);
        CHTMLExport exporter(&root, (m_folder / "c.htm").string(), nullptr);
        EXPECT_FALSE(exporter.ExportToFile());
        HtmlHost().exportHost.Uninstall();
    }
    EXPECT_EQ(ReadFile(folder / "Selector.htm"), "old selector");
    EXPECT_TRUE(fs::exists(folder / "stale.txt"));
    // The cancelled run must not write the page either, or it would stand beside a folder it does
    // not belong to.
    EXPECT_FALSE(fs::exists(m_folder / "c.htm"));

    CHTMLExport exporter(&root, (m_folder / "c.htm").string(), nullptr);
    ASSERT_TRUE(exporter.ExportToFile());
    EXPECT_FALSE(fs::exists(folder / "stale.txt"));
    EXPECT_NE(ReadFile(folder / "Selector.htm").find("<tr id=\"1\">"), std::string::npos);
    // A listing of everything beside the folder shows any working copy the two exports left;
    // "temp" comes from SetUp.
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(m_folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"c.htm", "c_htm_files", "temp"}));
}

// A file where the folder goes is no folder to replace: reported, and the file stays.
TEST_F(HtmlExportTest, AFileInTheFolderPlaceStays)
{
    std::ofstream(m_folder / "d_htm_files") << "a file";
    CCollectionData root;
    root.AppendChild(Note("n", "x"));
    CHTMLExport exporter(&root, (m_folder / "d.htm").string(), nullptr);
    EXPECT_FALSE(exporter.ExportToFile());
    EXPECT_EQ(ReadFile(m_folder / "d_htm_files"), "a file");
}

TEST_F(HtmlExportTest, CalendarDataPageDeclaresTasksRepeatsAndDiary)
{
    CCollectionData root;
    auto* calendar = new CCalendarData;
    calendar->SetCaption("Calendar");
    // CCalDate takes day, month, year, while CTime starts with the year: this is 5 March 2026, as
    // the start variables checked below show.
    calendar->SetCurrentDate(CCalDate(5, 3, 2026));
    // Start and end are the same midnight, which the page gives as the hours and minutes 0, 0, 0,
    // 0.
    auto* allDay = new CTask(CTime(2026, 3, 2, 0, 0, 0), CTime(2026, 3, 2, 0, 0, 0));
    // An apostrophe, a line feed and a closing script tag: each would break the string or the
    // script of the data page if written as it is.
    allDay->SetText("Bob's\nday </script>");
    allDay->SetFlags(TF_TICKLER | 16 | TF_MONTHLY);
    calendar->GetTaskList().InsertSorted(allDay);
    auto* weekly = new CTask(CTime(2026, 3, 2, 9, 30, 0), CTime(2026, 3, 2, 10, 15, 0));
    weekly->SetText("meeting");
    weekly->SetFlags(3 | TF_ALARM);
    auto rule = std::make_unique<CTaskRecurrence>();
    // A repeat every 2 weeks; the day bits 0x02 and 0x20 come out as Mon and Fri in the page.
    rule->SetRule(1, 2, 0x02 | 0x20);
    rule->SetUntil(CCalDate(31, 12, 2026));
    weekly->SetRecurrence(std::move(rule));
    calendar->GetTaskList().InsertSorted(weekly);
    auto* emptyTask = new CTask(CTime(2026, 3, 4, 9, 0, 0), CTime(2026, 3, 4, 9, 0, 0));
    emptyTask->SetText("gone");
    emptyTask->SetFlags(TF_EMPTY);
    calendar->GetTaskList().InsertSorted(emptyTask);
    calendar->GetDiary().SetText(CCalDate(3, 3, 2026), "diary 'entry'");
    ASSERT_GE(root.AppendChild(calendar), 0);
    ASSERT_EQ(calendar->GetParentElement(), &root);

    CHTMLExport exporter(&root, (m_folder / "cal.htm").string(), nullptr);
    ASSERT_TRUE(exporter.ExportToFile());
    const fs::path folder = m_folder / "cal_htm_files";
    EXPECT_NE(ReadFile(folder / "1.htm").find("SRC='calendardata1.htm'"), std::string::npos);
    const std::string data = ReadFile(folder / "calendardata1.htm");
    EXPECT_NE(data.find("newTask(2026, 3, 2, 'Bob\\'s\\nday <\\/script>', "), std::string::npos) << data;
    EXPECT_NE(data.find(", 0, 0, 0, 0, false, true, false, false);"), std::string::npos) << data;
    EXPECT_NE(data.find("'meeting', '"), std::string::npos);
    EXPECT_NE(data.find(", 9, 30, 10, 15, false, false, true, false);"), std::string::npos) << data;
    // JavaScript's Date counts months from 0, so March is 2 and December 11, while newTask and
    // addReccurance get the month counted from 1.
    EXPECT_NE(data.find("oReccur = new recWeekly(new Date(2026, 2, 2), new Date(2026, 11, 31), 2);"), std::string::npos)
        << data;
    EXPECT_NE(data.find("oReccur.Sun=false; oReccur.Mon=true; oReccur.Tue=false; oReccur.Wed=false; oReccur.Thu=false; "
                        "oReccur.Fri=true; oReccur.Sat=false;"),
              std::string::npos);
    EXPECT_NE(data.find("addReccurance(2026, 3, 2, oReccur);"), std::string::npos);
    EXPECT_EQ(data.find("gone"), std::string::npos);
    EXPECT_NE(data.find("newDiary(2026, 3, 3, 'diary \\'entry\\'');"), std::string::npos);
    EXPECT_NE(data.find("var g_nStartYear = 2026;\nvar g_nStartMonth = 3;\nvar g_nStartDay = 5;"), std::string::npos);
    std::string report;
    EXPECT_EQ(TidyErrors(data, report), 0) << report;
}

// The text of every font's character set reaches the reader as it was written: each page
// declares the charset of its bytes under the header's real name, and the runs of a note are
// converted from their fonts' code pages (the symbol faces to the characters they show).
TEST_F(HtmlExportTest, NoteTextOfEveryCharacterSetArrivesAsWritten)
{
    const std::string plain = "\x01" "F---:-\x02";
    // The texts are bytes of the font's own code page, so one byte means different characters:
    // 0xE8 is и with character set 204 and č with 238, 0xE9 is ι with 161 and é with 0. The mixed
    // case changes the set inside one paragraph.
    const struct { const char* what; std::string text; const char* shown; } cases[] = {
        {"Cyrillic font", FontIn("Arial", 204) + "\xCF\xF0\xE8\xE2\xE5\xF2", "Привет"},
        {"Greek font", FontIn("Arial", 161) + "\xC3\xE5\xE9\xDC", "Γειά"},
        {"Central European font", FontIn("Arial", 238) + "\x9Elu\x9Dou\xE8k\xFD", "žluťoučký"},
        {"Western font", FontIn("Arial", 0) + "caf\xE9", "café"},
        {"scripts mixed", FontIn("Arial", 204) + "\xCF\xF0\xE8\xE2\xE5\xF2 " + FontIn("Arial", 0) + "caf\xE9 " +
                              FontIn("Arial", 161) + "\xC3\xE5\xE9\xDC" + plain + " end",
         "Привет café Γειά end"},
        {"Symbol face", FontIn("Symbol", 2) + "abg", "αβγ"},
        {"markup in a Cyrillic run", FontIn("Arial", 204) + "\xE0<\xE1 & \"\xE2\"", "а<б & \"в\""},
    };
    for (const auto& c : cases) {
        CCollectionData root;
        root.AppendChild(Note("note", c.text));
        const fs::path target = m_folder / "cs.htm";
        CHTMLExport exporter(&root, target.string(), nullptr);
        ASSERT_TRUE(exporter.ExportToFile()) << c.what;
        const std::string bytes = ReadFile(m_folder / "cs_htm_files" / "1.htm");
        const CReadPage page = ReadAsBrowser(bytes);
        EXPECT_EQ(page.charset, "utf-8") << c.what;
        EXPECT_TRUE(IsUtf8(bytes)) << c.what;
        EXPECT_NE(page.text.find(c.shown), std::string::npos) << c.what << ": " << page.text;

        // The span page of the note (an e-mail's HTML body) stays in the system code page and says so.
        std::unique_ptr<CDocData> note(Note("note", c.text));
        std::string span;
        ConvertDocumentToHtmlSpan(*note, span);
        const CReadPage spanPage = ReadAsBrowser(span);
        EXPECT_EQ(spanPage.charset, "windows-" + std::to_string(GetSystemCodePage())) << c.what;
        // One Windows code page cannot hold the Cyrillic, the Greek and the é together, so the
        // mixed text can arrive only if the characters it lacks are written as character
        // references.
        EXPECT_NE(spanPage.text.find(c.shown), std::string::npos) << c.what << ": " << spanPage.text;
        fs::remove_all(m_folder / "cs_htm_files");
    }
}

// Every text file of the folder is UTF-8, and every page says so, the fixed pages too.
TEST_F(HtmlExportTest, EveryPageOfTheFolderDeclaresItsCharset)
{
    CCollectionData root;
    root.SetCaption("\xC9t\xE9"); // «Été» in the system code page
    root.AppendChild(Note("caf\xE9", "x"));
    root.SetNumbering(17, false, false, false); // the items' lines start with a Symbol bullet
    ASSERT_EQ(root.GetChildNumbering(), 17);
    const fs::path target = m_folder / "all.htm";
    CHTMLExport exporter(&root, target.string(), nullptr);
    ASSERT_TRUE(exporter.ExportToFile());
    EXPECT_EQ(ReadAsBrowser(ReadFile(target)).charset, "utf-8");
    // Counted so that a loop that meets no page cannot pass.
    int pages = 0;
    for (const auto& entry : fs::directory_iterator(m_folder / "all_htm_files")) {
        const std::string extension = entry.path().extension().string();
        if (extension != ".htm" && extension != ".js" && extension != ".css")
            continue;
        const std::string bytes = ReadFile(entry.path());
        EXPECT_TRUE(IsUtf8(bytes)) << entry.path();
        if (extension == ".htm") {
            ++pages;
            EXPECT_EQ(ReadAsBrowser(bytes).charset, "utf-8") << entry.path();
            EXPECT_EQ(bytes.find("ContentType"), std::string::npos) << entry.path();
            std::string report;
            EXPECT_EQ(TidyErrors(bytes, report), 0) << entry.path() << "\n" << report;
        }
    }
    EXPECT_GT(pages, 3);
    // Read as a browser does, so é and the bullet are compared as characters, whatever way the
    // page writes them.
    const std::string selector = ReadAsBrowser(ReadFile(m_folder / "all_htm_files" / "Selector.htm")).text;
    EXPECT_NE(selector.find("café"), std::string::npos) << selector;
    EXPECT_NE(selector.find("\u2022"), std::string::npos) << selector;
}

// Bulleted and numbered paragraphs keep their labels: the bullet as the character its face shows,
// numbers as the editor writes them, each label as wide as the list's indentation.
TEST_F(HtmlExportTest, ListParagraphsKeepTheirBulletsAndNumbers)
{
    auto paragraph = [](int style, int counter, const std::string& text) {
        // The paragraphs share one list id, so two in a row belong to the same list; the counter
        // is given for level 1, and the text follows the number command up to the CR.
        CNumberCmd number;
        number.SetListId(7);
        number.SetStyle(style);
        number.SetLevel(1);
        number.SetCounter(counter, 1);
        return number.GetText() + text + "\r";
    };
    // The label depends on style and counter: style 1 with counter 2 gives "2.", style 6 with
    // counter 3 gives the third letter, "(c)". Text after the last list paragraph has no label,
    // hence "1.itemafter".
    const struct { const char* what; std::string text; const char* shown; } cases[] = {
        {"Symbol bullets", paragraph(17, 1, "one") + paragraph(17, 2, "two"), "\u2022one\u2022two"},
        {"WingDings check marks", paragraph(23, 1, "done"), "\u2714done"},
        {"numbers", paragraph(1, 1, "first") + paragraph(1, 2, "second"), "1.first2.second"},
        {"letters in brackets", paragraph(6, 3, "third"), "(c)third"},
        {"list after a plain line", "intro\r" + paragraph(1, 1, "item") + "after", "intro1.itemafter"},
    };
    for (const auto& c : cases) {
        const std::string html = Html(c.text);
        // Html returns bare markup in the system code page, so a page declaring that charset is
        // put around it for the reader.
        EXPECT_NE(ReadAsBrowser("<html><head><meta charset=\"windows-" + std::to_string(GetSystemCodePage()) +
                                "\"></head><body>" + html + "</body></html>")
                      .text.find(c.shown),
                  std::string::npos)
            << c.what << ": " << html;
        EXPECT_NE(html.find("min-width:18pt"), std::string::npos) << c.what << ": " << html;
    }
}

} // namespace
