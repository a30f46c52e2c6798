// The HTML editor's model side: its command table, how the site takes a page, the reply split
// and the charset change on page files, the encoding rows, the flat tab bar's measures, and a
// saved page stored in its field.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include "forms/HtmlField.h"
#include "html/FlatTabBar.h"
#include "html/FilterHits.h"
#include "foundation/UtilText.h"
#include "html/HtmlEditing.h"
#include "platform/CodePage.h"
#include "forms/FormData.h"
#include "elements/RegularExpression.h"
#include "platform/TempFolder.h"
#include "support/ScopedHost.h"
#include "views/ViewsHost.h"

namespace {

// Gives each test a folder of its own that is removed with everything in it afterwards. The
// process id in the name keeps test programs running at the same time out of each other's files.
class PageFile : public testing::Test
{
protected:
    void SetUp() override
    {
        m_folder = std::filesystem::temp_directory_path() / ("kv-edit-" + std::to_string(::getpid()));
        std::filesystem::create_directories(m_folder);
        m_path = (m_folder / "KV_HM1.html").string();
    }
    void TearDown() override { std::filesystem::remove_all(m_folder); }
    // Returns what was read back rather than what was passed in, so callers compare text that has
    // been through the file. It uses EXPECT because the ASSERT macros return without a value and
    // so can't stand in a function that returns a string.
    std::string Written(const std::string& text)
    {
        EXPECT_TRUE(WritePageFile(m_path, text));
        std::string back;
        EXPECT_TRUE(ReadPageFile(m_path, back));
        return back;
    }
    std::filesystem::path m_folder;
    std::string m_path;
};

TEST(HtmlEditCommands, TheTableMapsProgramCommandsOntoComponentCommands)
{
    // Each row follows one command through both lookups: program number 702 leads to component
    // command 28, and 28 to the script name "bold". The last row, 697, has a component command but
    // no script name.
    struct Case {
        int program, component;
        bool prompts;
        const char* script;
    } const cases[] = {
        {702, 28, false, "bold"},        {698, 43, false, "italic"},
        {701, 57, false, "underline"},   {700, 53, false, "removeFormat"},
        {57635, 31, false, "cut"},       {57634, 30, false, "copy"},
        {57637, 50, false, "paste"},     {1542, 47, false, "insertOrderedList"},
        {1543, 60, false, "insertUnorderedList"}, {61494, 41, true, "insertImage"},
        {40, 40, true, "createLink"},    {697, 35, true, ""},
    };
    for (const Case& c : cases) {
        const CEditCommandRow* row = FindEditCommand(c.program);
        // This has to be an ASSERT, since the following lines read through the pointer.
        ASSERT_NE(row, nullptr) << c.program;
        EXPECT_EQ(row->component, c.component) << c.program;
        EXPECT_EQ(row->prompts, c.prompts) << c.program;
        EXPECT_EQ(EditCommandScriptName(row->component), c.script) << c.program;
    }
    EXPECT_EQ(FindEditCommand(1473), nullptr) << "indent is the field view's, not the table's";
    EXPECT_EQ(EditCommandScriptName(EditCmd::Indent), "indent");
    EXPECT_EQ(EditCommandScriptName(EditCmd::Unindent), "outdent");
    EXPECT_EQ(EditCommandScriptName(EditCmd::Right), "justifyRight");
    EXPECT_EQ(EditCommandScriptName(EditCmd::BrowseMode), "") << "modes are no document command";
}

TEST(HtmlEditSite, PagesLoadAsAddressesFilesOrNewDocuments)
{
    EXPECT_EQ(ClassifySitePage(""), SitePageKind::Empty);
    EXPECT_EQ(SitePageAddress(""), "about:blank");
    EXPECT_EQ(ClassifySitePage("http://example.org/a"), SitePageKind::Address);
    EXPECT_EQ(ClassifySitePage("file:///tmp/a.html"), SitePageKind::Address);
    // Only the exact lower-case schemes are addresses.
    EXPECT_EQ(ClassifySitePage("HTTP://example.org/"), SitePageKind::File);
    EXPECT_EQ(ClassifySitePage("File:/tmp/a.html"), SitePageKind::File);
    EXPECT_EQ(ClassifySitePage("https://example.org/"), SitePageKind::File);
    // A blank, # and ? in a path are escaped as %20, %23 and %3F. Left as they are, # would start
    // a fragment and ? a query, and the address would name a different file.
    EXPECT_EQ(SitePageAddress("/tmp/kv 1/KV_HM#2?.html"), "file:///tmp/kv%201/KV_HM%232%3F.html");
    EXPECT_EQ(SitePageAddress("http://example.org/a"), "http://example.org/a");
}

TEST_F(PageFile, TheReplySplitClosesTheNotedElementsAndOpensANewQuote)
{
    const std::string page = Written("<html><body><div id='KV_ReplyLine7' style='x'><p>first **==KV_MARKER==**second</p>"
                                     "</div></body></html>");
    std::string split = page;
    // The list names the elements open around the marker inside the quote's div, innermost first.
    // They are closed in front of the marker and opened again after it, so the closing tags
    // already in the page now end the new quote. The number becomes part of the new div's id.
    ASSERT_TRUE(SplitReplyQuoteAtMarker(split, {"P"}, 4242));
    const std::string back = Written(split);
    EXPECT_EQ(back, "<html><body><div id='KV_ReplyLine7' style='x'><p>first </P></DIV><BR><BR><div "
                    "id='KV_ReplyLine4242' style='border:none;border-left:solid blue 1.5pt;padding:0cm 0cm 0cm "
                    "0.3cm;margin-left:0.5cm'><P>second</p></div></body></html>");

    // Nested elements close innermost first and open outermost first.
    std::string nested = "<div id='KV_ReplyLine1'><table><tr><td><span>a**==KV_MARKER==**b</span></td></tr></table></div>";
    // The list is used in its order for closing and backwards for opening: SPAN, TD, TR, TABLE
    // close, then TABLE, TR, TD, SPAN open. The page's own lower-case end tags then match the
    // reopened elements.
    ASSERT_TRUE(SplitReplyQuoteAtMarker(nested, {"SPAN", "TD", "TR", "TABLE"}, 9));
    EXPECT_NE(nested.find("a</SPAN></TD></TR></TABLE></DIV><BR><BR><div id='KV_ReplyLine9'"), std::string::npos);
    EXPECT_NE(nested.find("margin-left:0.5cm'><TABLE><TR><TD><SPAN>b</span>"), std::string::npos);
    EXPECT_EQ(nested.find(kReplyMarker), std::string::npos);

    std::string unmarked = page;
    ReplaceAll(unmarked, kReplyMarker, "", true);
    const std::string before = unmarked;
    // The function reports false and leaves its argument alone, so a caller can tell that there
    // was nothing to split.
    EXPECT_FALSE(SplitReplyQuoteAtMarker(unmarked, {"P"}, 1));
    EXPECT_EQ(unmarked, before) << "without the marker nothing changes";
}

TEST_F(PageFile, TheCharsetChangeReencodesThePageAndRenamesItsCharset)
{
    // "Привет" as windows-1251 bytes, shown under a page that names windows-1252.
    const std::string cyrillic = Utf8ToCodePage("Привет", 1251);
    // The bytes and the named charset disagree on purpose: this is the state in which a reader
    // sees the wrong letters and picks another encoding.
    const std::string page = Written("<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; "
                                     "charset=windows-1252\"></head><body>" + cyrillic + "</body></html>");
    std::string changed = page;
    ASSERT_TRUE(ChangePageCharset(changed, "windows-1252", 1252, "windows-1251", 1251));
    const std::string back = Written(changed);
    EXPECT_NE(back.find("content=\"text/html; charset=windows-1251\""), std::string::npos);
    EXPECT_EQ(back.find("charset=windows-1252"), std::string::npos);
    // Decoded as the new code page, encoded as the old one.
    EXPECT_NE(back.find(ConvertCodePage(cyrillic, 1251, 1252)), std::string::npos);

    std::string same = page;
    // The charset names differ here, but both stand for code page 1252. The code page decides, so
    // the call returns false and even the name in the page stays.
    EXPECT_FALSE(ChangePageCharset(same, "windows-1252", 1252, "iso-8859-1", 1252));
    EXPECT_EQ(same, page) << "the charset in use changes nothing";

    // Other occurrences than the quoted content stay.
    std::string plain = "<p>text/html; charset=windows-1252</p>=\"text/html; charset=windows-1252\"";
    // Only the text with an equals sign and a quote directly before it is renamed; the same words
    // inside the paragraph are ordinary content.
    ASSERT_TRUE(ChangePageCharset(plain, "windows-1252", 1252, "utf-8", 65001));
    EXPECT_NE(plain.find("<p>text/html; charset=windows-1252</p>"), std::string::npos);
    EXPECT_NE(plain.find("=\"text/html; charset=utf-8\""), std::string::npos);
}

TEST(HtmlEncodingMenu, RowsGiveCodePagesTextsAndCharsets)
{
    // Valid rows run from 0 to 51. Row 52, row 85 and row -1 lie outside and give -1 with empty
    // texts, and so does row 4, although it lies inside the range. Callers therefore have to check
    // for -1 even with a valid row number.
    EXPECT_EQ(GetEncodingMenuRowCount(), 52);
    struct Case {
        int row;
        int32_t codePage;
        const char* text;
        const char* charset;
    } const cases[] = {
        {0, 708, "Arabic ASMO-708", "ASMO-708"}, {4, -1, "", ""},
        {19, 1251, "Cyrillic (Windows)", "windows-1251"}, {23, 1252, "Western European (ISO)", "iso-8859-1"},
        {51, 65001, "Unicode (UFT-8)", "utf-8"}, {52, -1, "", ""}, {85, -1, "", ""}, {-1, -1, "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GetHtmlEncodingCodePage(c.row), c.codePage) << c.row;
        EXPECT_EQ(GetEncodingMenuText(c.row), c.text) << c.row;
        EXPECT_EQ(GetHtmlEncodingCharset(c.row), c.charset) << c.row;
    }
    // Code page 1252 gives iso-8859-1, matching row 23 above, and an unknown code page gives an
    // empty name.
    EXPECT_EQ(CodePageCharsetName(1252), "iso-8859-1");
    EXPECT_EQ(CodePageCharsetName(50220), "iso-2022-jp");
    EXPECT_EQ(CodePageCharsetName(12345), "");
}

TEST(FlatTabBar, MeasuresClicksAndColours)
{
    CFlatTabMetrics metrics;
    metrics.textHeight = 13;
    // The bar is 14 higher than its text: 13 + 14 = 27.
    EXPECT_EQ(metrics.BarHeight(), 27);
    // The arguments are text widths, and each tab is 10 wider than its text. The first starts at
    // 10 and ends at 10 + 20 + 10 = 40; the second starts right there and ends at 40 + 30 + 10 =
    // 80. Both reach from 5 to 22, which is the text height plus 4.
    const std::vector<RECT> tabs = metrics.LayOut({20, 30});
    ASSERT_EQ(tabs.size(), 2u);
    EXPECT_EQ(tabs[0].left, 10);
    EXPECT_EQ(tabs[0].top, 5);
    EXPECT_EQ(tabs[0].right, 40);
    EXPECT_EQ(tabs[0].bottom, 22);
    EXPECT_EQ(tabs[1].left, 40);
    EXPECT_EQ(tabs[1].right, 80);
    EXPECT_TRUE(metrics.LayOut({}).empty());

    // The arguments after the rectangles are the current tab and the point. The result is the
    // index of the tab to change to, or -1 when nothing should happen.
    EXPECT_EQ(FlatTabClicked(tabs, 0, 50, 10), 1);
    EXPECT_EQ(FlatTabClicked(tabs, 0, 15, 10), -1) << "the current tab does not notify";
    EXPECT_EQ(FlatTabClicked(tabs, 0, 5, 10), -1) << "left of every tab";
    EXPECT_EQ(FlatTabClicked(tabs, 0, 50, 2), -1) << "in the strip above";
    EXPECT_EQ(FlatTabClicked({}, 0, 15, 10), -1) << "before the first paint there are no rectangles";

    // Each channel works out as 170 plus a third of its value: 240 gives 170 + 80 = 250, 30 gives
    // 180 and 0 gives 170. The largest, 255, gives 170 + 85 = 255, so no channel can overflow.
    EXPECT_EQ(FlatTabLightColor(RGB(240, 240, 240)), RGB(250, 250, 250));
    EXPECT_EQ(FlatTabLightColor(RGB(0, 30, 255)), RGB(170, 180, 255));
    // Each channel is divided by three and rounded down: 240 to 80, 100 to 33 and 2 to 0.
    EXPECT_EQ(FlatTabDimColor(RGB(240, 100, 2)), RGB(80, 33, 0));
}

TEST_F(PageFile, ASavedPageBecomesTheFieldsHtml)
{
    RegisterHtmlField();
    CFormData form;
    auto* field = new CHTMLField;
    ASSERT_EQ(form.AppendChild(field), 0);
    field->SetHtml("<html><body>old</body></html>");
    // The changed state is cleared first, so that the IsModified check further down can only be
    // met by storing the page.
    field->SetChanged(false, false);
    const std::string saved = Written("<html><head></head><body>new <b>bold</b></body></html>");
    StorePageInField(*field, saved, m_path);
    EXPECT_EQ(field->GetHtml(), saved);
    EXPECT_TRUE(field->IsModified(false));

    // The charset the field named comes back into the head of a page that names none.
    StorePageInField(*field, "<html><HEAD><title></title></HEAD><body>x</body></html>", m_path, "windows-1251");
    EXPECT_EQ(field->GetHtml(), "<html><HEAD><meta http-equiv=\"Content-Type\" content=\"text/html; "
                                "charset=windows-1251\"><title></title></HEAD><body>x</body></html>");
    std::string headless = "<p>y</p>";
    // Without a head the tag is put at the very start of the page.
    NameCharsetInPage(headless, "utf-8");
    EXPECT_EQ(headless, "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\"><p>y</p>");
    const std::string named = "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=koi8-r\">"
                              "</head><body>z</body></html>";
    StorePageInField(*field, named, m_path, "windows-1251");
    EXPECT_EQ(field->GetHtml(), named) << "a page that names its charset keeps it";
    // Brings the field back to a known text, which the last check compares with. No charset is
    // passed, so none is added to a page that names none.
    StorePageInField(*field, saved, m_path);

    // A field whose body lives in an external file is left alone.
    field->SetStateBits(State::ExternalInForce, true);
    StorePageInField(*field, "<html><body>other</body></html>", m_path);
    field->SetStateBits(State::ExternalInForce, false);
    EXPECT_EQ(field->GetHtml(), saved);
}

// Works by joining adjacent string literals, so the argument has to be a literal itself; a
// variable won't compile.
#define HIT(text) "<span style='background-color:highlight'>" text "</span>"

TEST(HtmlSearchHits, OnlyTheShownTextIsWrappedAndThePageStaysWhole)
{
    // Matching works on the text as shown, while the span goes around the page's own spelling: the
    // key R&D finds R&amp;D, but the keys amp and lt find nothing in it. A hit that runs across
    // inline tags gets one span per piece of text, so spans and tags never overlap, whereas a
    // paragraph end or a line break separates words. Attributes, comments, title, style, script
    // and textarea stay as they are.
    struct Case {
        const char* keys; // any of the words; a leading '=' one key as it stands
        bool caseSensitive;
        const char* page;
        const char* marked;
    } const cases[] = {
        {"red", false, "<p>a red cat</p>", "<p>a " HIT("red") " cat</p>"},
        {"red", false, "<p title=\"red\" class=red>x</p><img alt='red' src=\"red.png\">",
         "<p title=\"red\" class=red>x</p><img alt='red' src=\"red.png\">"},
        {"blue", false, "<font color=\"blue\">blue</font>", "<font color=\"blue\">" HIT("blue") "</font>"},
        {"red blue", false, "<p>red, then blue and red</p>", "<p>" HIT("red") ", then " HIT("blue") " and " HIT("red") "</p>"},
        {"red", false, "<P>RED Red</P>", "<P>" HIT("RED") " " HIT("Red") "</P>"},
        {"Red", true, "<p>red Red</p>", "<p>red " HIT("Red") "</p>"},
        {"=R&D", false, "<p>R&amp;D lab</p>", "<p>" HIT("R&amp;D") " lab</p>"},
        {"amp lt", false, "<p>R&amp;D &lt;b&gt;</p>", "<p>R&amp;D &lt;b&gt;</p>"},
        {"=a b", false, "<p>a&#32;b</p>", "<p>" HIT("a&#32;b") "</p>"},
        {"=<b>", false, "<p>&lt;b&gt; <b>x</b></p>", "<p>" HIT("&lt;b&gt;") " <b>x</b></p>"},
        {"red", false, "<p>re<b>d</b> r<i>e</i>d</p>",
         "<p>" HIT("re") "<b>" HIT("d") "</b> " HIT("r") "<i>" HIT("e") "</i>" HIT("d") "</p>"},
        {"red", false, "<p>re</p><p>d</p><div>re<br>d</div>", "<p>re</p><p>d</p><div>re<br>d</div>"},
        {"red", false,
         "<html><head><title>red</title><style>p { color: red }</style></head><body><!-- red -->"
         "<script>red()</script><textarea>red</textarea>red</body></html>",
         "<html><head><title>red</title><style>p { color: red }</style></head><body><!-- red -->"
         "<script>red()</script><textarea>red</textarea>" HIT("red") "</body></html>"},
        {"=1 < 2", false, "<p>1 < 2 red</p>", "<p>" HIT("1 < 2") " red</p>"},
        {"green", false, "<p>red</p>", "<p>red</p>"},
    };
    for (const Case& c : cases) {
        CFilterHits hits;
        hits.expression.m_bCaseSensitive = c.caseSensitive;
        // With a leading '=' the key is compiled from its second character on, so the sign itself
        // is not searched for and blanks are part of the key.
        ASSERT_TRUE(c.keys[0] == '=' ? hits.expression.CompileSingle(c.keys + 1) : hits.expression.CompileAnyWord(c.keys))
            << c.keys;
        // Declared after hits and therefore destroyed before it, so the object it points to
        // outlives it.
        CScopedHost<ISearchHitMarks> installed{ViewsHost().searchHits, &hits};
        EXPECT_EQ(MarkSearchHitsInPage(c.page, nullptr), c.marked) << c.keys << " in " << c.page;
    }
}

TEST(HtmlSearchHits, TheFieldsPageCarriesTheMarksOnlyWhileTheFilterMarksHits)
{
    RegisterHtmlField();
    const std::string temp =
        (std::filesystem::temp_directory_path() / ("kv-hits-" + std::to_string(::getpid()))).string() + "/";
    std::filesystem::create_directories(temp);
    // Only the owner keeps access to the folder; rights for the group and for others are dropped.
    std::filesystem::permissions(temp, std::filesystem::perms::owner_all);
    SetPrivateTempFolder(temp);
    CFormData form;
    auto* field = new CHTMLField;
    ASSERT_EQ(form.AppendChild(field), 0);
    field->SetHtml("<html><body><p class=\"needle\">a needle here</p></body></html>");
    CFilterHits hits;
    ASSERT_TRUE(hits.expression.CompileAnyWord("needle"));
    CScopedHost<ISearchHitMarks> installed{ViewsHost().searchHits, &hits};

    // Writes a fresh file on each call and returns its text, so the checks below see the current
    // state of the filter and not an earlier page.
    auto page = [field](bool markHits) {
        std::string path, text;
        std::vector<std::string> files;
        EXPECT_TRUE(WriteItemAsHtmlFile(*field, path, files, true, markHits));
        EXPECT_TRUE(ReadPageFile(path, text));
        return text;
    };
    EXPECT_NE(page(true).find("a " HIT("needle") " here"), std::string::npos) << page(true);
    EXPECT_NE(page(true).find("class=\"needle\""), std::string::npos) << "the attribute stays as it was";
    EXPECT_EQ(page(false).find("highlight"), std::string::npos) << "not asked for";
    // FindHitRanges doesn't look at this switch and would still return the hit. The marks must
    // therefore disappear because AreHitsMarked says no, even though the caller asked for them.
    hits.on = false;
    EXPECT_EQ(page(true).find("highlight"), std::string::npos) << "no filter, no marks";
    EXPECT_EQ(field->GetHtml().find("highlight"), std::string::npos) << "the field's text is never marked";
    // The setting is changed before the folder is deleted, so it never points to a folder that is
    // gone.
    SetPrivateTempFolder(std::string());
    std::filesystem::remove_all(temp);
}

TEST(HtmlSaveImage, OnlyTheFieldsOwnImagesAndWebPicturesMayBeSaved)
{
    // The folder ends in a slash, so what follows it in an address is the bare file name.
    const std::string folder = "/run/kv/private/KV_TMP/";
    // Only a file directly in the folder counts as a field image. The name is decoded before it is
    // judged, so %2E%2E%2F is refused just like ../ itself, and a broken escape such as %zz is
    // refused too. A query and a fragment are cut off first: pic%20one.gif?x#y gives "pic
    // one.gif". Web pictures are accepted with the scheme in any case, and they carry no name.
    struct Case {
        const char* address;
        CSavedImageSource::Kind kind;
        const char* name;
    } const cases[] = {
        {"file:///run/kv/private/KV_TMP/pic.png", CSavedImageSource::FieldImage, "pic.png"},
        {"file:///run/kv/private/KV_TMP/pic%20one.gif?x#y", CSavedImageSource::FieldImage, "pic one.gif"},
        {"file://localhost/run/kv/private/KV_TMP/a.jpg", CSavedImageSource::FieldImage, "a.jpg"},
        {"file:///run/kv/private/KV_TMP/../secret.png", CSavedImageSource::None, ""},
        {"file:///run/kv/private/KV_TMP/%2E%2E%2Fsecret.png", CSavedImageSource::None, ""},
        {"file:///run/kv/private/KV_TMP/sub/a.png", CSavedImageSource::None, ""},
        {"file:///run/kv/private/KV_TMP/", CSavedImageSource::None, ""},
        {"file:///run/kv/private/KV_TMP/bad%zz.png", CSavedImageSource::None, ""},
        {"file:///home/user/photo.png", CSavedImageSource::None, ""},
        {"http://example.org/a.gif", CSavedImageSource::Web, ""},
        {"HTTPS://example.org/b", CSavedImageSource::Web, ""},
        {"ftp://example.org/c.png", CSavedImageSource::None, ""},
        {"data:image/png;base64,AAAA", CSavedImageSource::None, ""},
    };
    for (const Case& c : cases) {
        const CSavedImageSource source = ClassifySavedImage(c.address, folder);
        EXPECT_EQ(source.kind, c.kind) << c.address;
        EXPECT_EQ(source.name, c.name) << c.address;
    }
    // The address was accepted above; without a folder to compare it with, it no longer counts as
    // the field's image.
    EXPECT_EQ(ClassifySavedImage("file:///run/kv/private/KV_TMP/pic.png", "").kind, CSavedImageSource::None);

    // Only a dot in the last part of the path counts, not one in the host, a folder, the query or
    // the fragment. The case is kept, and of several extensions the last one is taken.
    EXPECT_EQ(ImageAddressExtension("http://host.example/pic"), "");
    EXPECT_EQ(ImageAddressExtension("http://h/a.b/c.PNG?v=1.2#p.q"), ".PNG");
    EXPECT_EQ(ImageAddressExtension("file:///p/KV_TMP/x.tar.gz"), ".gz");
    // The extension is added unless the path already ends in it, ignoring case. A different one is
    // not replaced, so shot.jpg becomes shot.jpg.png, and the dot in the folder o.d isn't taken
    // for an extension.
    EXPECT_EQ(WithImageExtension("/out/shot", ".png"), "/out/shot.png");
    EXPECT_EQ(WithImageExtension("/out/shot.PNG", ".png"), "/out/shot.PNG");
    EXPECT_EQ(WithImageExtension("/out/shot.jpg", ".png"), "/out/shot.jpg.png");
    EXPECT_EQ(WithImageExtension("/o.d/shot", ".png"), "/o.d/shot.png");
    EXPECT_EQ(WithImageExtension("/out/x", ""), "/out/x");
    // The filter is made of pairs of a shown text and a pattern, separated by bars and ended by
    // two.
    EXPECT_EQ(SaveImageFilter(".gif"), "Image files (*.gif)|*.gif|All files (*.*)|*.*||");
}

} // namespace
