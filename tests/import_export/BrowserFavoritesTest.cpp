#include "import_export/BrowserFavorites.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <random>

#include "document/DocData.h"
#include "import_export/ImportExportHost.h"
#include "support/TestMessageHost.h"
#include "topics/TopicFixture.h"

namespace fs = std::filesystem;

namespace {

std::map<const CElementData*, std::string>& Addresses()
{
    static std::map<const CElementData*, std::string> addresses;
    return addresses;
}

// Web-page items cannot be kept before their kind is built: a note stands for one.
CElementData* MakeTestPage(const std::string& address, const std::string& caption)
{
    auto* page = new CDocData;
    page->SetCaption(caption);
    Addresses()[page] = address;
    return page;
}

class CTestWebPages : public IWebPageKind
{
public:
    bool CanMakeWebPages() override { return true; }
    CElementData* MakeWebPage(const std::string& address, const std::string& caption) override
    {
        return MakeTestPage(address, caption);
    }
};

class CTestFavoritesHost : public IFavoritesHost
{
public:
    CTestFavoritesHost() : m_previous(ImportExportHost().favorites.Install(this)) {}
    ~CTestFavoritesHost() override { ImportExportHost().favorites.Install(m_previous); }
    bool ChooseBookmarkFiles(std::vector<std::string>& paths) override
    {
        paths = files;
        return !files.empty();
    }
    std::string GetFavoritesFolder() override { return folder; }
    std::vector<std::string> files;
    std::string folder;

private:
    IFavoritesHost* m_previous;
};

class BrowserFavoritesTest : public TopicTest
{
protected:
    void SetUp() override
    {
        TopicTest::SetUp();
        RegisterDocumentModel();
        Addresses().clear();
        m_previousPages = ImportExportHost().webPages.Install(&pages);
        messages.showMessage = [this](const std::string& text, unsigned) {
            told.push_back(text);
            return Msg::IdOk;
        };
        base = fs::path(m_folder) / "favorites";
        fs::create_directories(base);
    }
    void TearDown() override
    {
        ImportExportHost().webPages.Install(m_previousPages);
        TopicTest::TearDown();
    }
    void Write(const fs::path& path, const std::string& text)
    {
        fs::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << text;
    }
    // The tree in line order: pages as "caption=address", topics as "caption(...)".
    static std::string Lines(CCollectionData* topic)
    {
        std::string out;
        for (int i = topic->GetChildCount() - 1; i >= 0; --i) {
            CElementData* child = topic->GetChildDirect(i);
            out += out.empty() ? "" : " ";
            out += child->GetCaption();
            if (Addresses().count(child))
                out += "=" + Addresses()[child];
            else if (CCollectionData* sub = child->AsCollection())
                out += "(" + Lines(sub) + ")";
        }
        return out;
    }
    std::string Parse(const std::string& text, bool skipTitle = true)
    {
        auto* topic = new CCollectionData;
        root->AppendChild(topic);
        CBookmarkParser parser;
        parser.m_skipNextTitle = skipTitle;
        lastResult = parser.ImportBookmarkText(topic, text);
        return Lines(topic);
    }

    CTestMessageHost messages;
    std::vector<std::string> told;
    fs::path base;
    CTestWebPages pages;
    IWebPageKind* m_previousPages = nullptr;
    bool lastResult = false;
};

const char kShortcut[] = "[InternetShortcut]\r\nURL=";

TEST_F(BrowserFavoritesTest, AFavoritesFolderGivesItsShortcutsThenItsSubfolders)
{
    Write(base / "b.url", std::string(kShortcut) + "http://b.example/\r\n");
    Write(base / "a.url", std::string(kShortcut) + "http://a.example/\r\n");
    Write(base / "News" / "c.url", std::string(kShortcut) + "http://c.example/\r\n");
    Write(base / "X.URL", std::string(kShortcut) + "http://x.example/\r\n");   // not ".url"
    Write(base / ".hidden.url", std::string(kShortcut) + "http://h.example/"); // hidden
    Write(base / "empty.url", "[Other]\r\nURL=http://o.example/\r\n");           // no address
    Write(base / "notes.txt", "URL=http://t.example/");
    auto* topic = new CCollectionData;
    root->AppendChild(topic);
    CBookmarkParser parser;
    EXPECT_TRUE(parser.ImportFavoritesFolder(topic, base.string()));
    EXPECT_EQ(Lines(topic), "a=http://a.example/ b=http://b.example/ News(c=http://c.example/)");
    EXPECT_FALSE(parser.ImportFavoritesFolder(topic, (base / "missing").string()));
    EXPECT_FALSE(parser.ImportFavoritesFolder(nullptr, base.string()));
}

TEST_F(BrowserFavoritesTest, TheShortcutsAddressIsReadLikeAnIniKey)
{
    struct Case {
        std::string text;
        std::string url;
    } cases[] = {
        {"[InternetShortcut]\nURL=http://a/", "http://a/"},
        {"[internetshortcut]\r\n  url = http://b/ \r\n", "http://b/"},
        {"[DEFAULT]\r\nBASEURL=http://no/\r\n[InternetShortcut]\r\nIconIndex=0\r\nURL=http://c/\r\n", "http://c/"},
        {"[InternetShortcut]\r\n[Next]\r\nURL=http://no/", ""},
        {"URL=http://no/", ""},
        {"[InternetShortcut", ""},
        {"", ""},
        {"[InternetShortcut]\nURL=" + std::string(5000, 'x'), std::string(2048, 'x')},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ReadInternetShortcutUrl(c.text), c.url) << c.text.substr(0, 60);
}

const char kAnnsBookmarks[] = "<!DOCTYPE NETSCAPE-Bookmark-file-1>\n"
                              "<!-- This is an automatically generated file.\n"
                              "It will be read and overwritten.\nDo Not Edit! -->\n"
                              "<TITLE>Bookmarks for Ann</TITLE>\n"
                              "<H1>Bookmarks for Ann</H1>\n\n"
                              "<DL><p>\n"
                              "    <DT><A HREF=\"http://home.example/\" ADD_DATE=\"1\">Home</A>\n"
                              "</DL><p>\n";

TEST_F(BrowserFavoritesTest, TheHeadingOfABookmarkFileHoldsItsList)
{
    EXPECT_EQ(Parse(kAnnsBookmarks), "Bookmarks for Ann(Home=http://home.example/)");
    EXPECT_TRUE(lastResult);
    // Without the skip the page title is a topic of its own.
    EXPECT_EQ(Parse(kAnnsBookmarks, false), "Bookmarks for Ann() Bookmarks for Ann(Home=http://home.example/)");
}

TEST_F(BrowserFavoritesTest, FoldersNestAndDescriptionsAndEntitiesAreRead)
{
    const std::string text = "<TITLE>Bookmarks</TITLE><H1>Menu</H1>\n<DL><p>\n"
                             "<DT><H3 ADD_DATE=\"1\">Tools &amp; Books</H3>\n"
                             "<DL><p>\n"
                             "<DT><A HREF=\"http://q.example/?a=1&amp;b=2\">Q &lt;1&gt;</A>\n"
                             "<DD>A description, not a folder\n"
                             "<DT><H3>Inner</H3>\n<DL><p><DT><A HREF=\"http://i.example/\">I</A></DL><p>\n"
                             "</DL><p>\n"
                             "<DT><A href=\"http://last.example/\">Last</A>\n"
                             "</DL>\n";
    EXPECT_EQ(Parse(text), "Menu(Tools & Books(Q <1>=http://q.example/?a=1&b=2 Inner(I=http://i.example/)) "
                           "Last=http://last.example/)");
    EXPECT_TRUE(lastResult);
}

TEST_F(BrowserFavoritesTest, DamagedBookmarkFilesKeepWhatWasReadAndNeverCrash)
{
    struct Case {
        std::string text;
        std::string tree;
        bool ok;
    } cases[] = {
        {"", "", true},
        {std::string("\0\0<\0>\0", 6), "", true},
        {"<H1>A</H1><DL><DT><A HREF=\"http://a/\">A1</A><DT><A HREF=\"http://b/\">B1", "A(A1=http://a/)", true},
        {"<H1>A</H1><DL><DT><A HREF=\"http://a/\">A1", "A()", true},          // no "</A>"
        {"<DL><DT><A HREF=\"http://a/\">A1</A></DL>", "", false},            // a list without heading
        {"<H1>A</H1><DL></DL></DL><H1>B</H1>", "A()", true},                // a spare list end ends it
        {"<H1>A</H1><DL><DT><A HREF=\"http://a/>A1</A></DL>", "A()", true},   // one quote: no address
        {"<H1>A</H1><DL><DT><A HREF=http://a/>A1</A></DL>", "A()", true},     // no quotes
        {"<H1>A</H1><DL><DT><A HREF=\"\">A1</A></DL>", "A()", true},          // empty address
        {"<H1>A</H1><DL><DT><A HREF=\"http://a/\"", "A()", true},             // cut in the tag
        {"<H1>   </H1><DL></DL>", "", false},                                 // a blank heading is none
        {"<H1>A</H1><DL><H3>B</H3><DL><H3>C</H3>", "A(B(C()))", true},        // lists never closed
        {"<H1>A</H1><DL><dt><a HREF=\"http://a/\">x</a></DL>", "A()", true}, // "</a>" is not "</A>"
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Parse(c.text, false), c.tree) << c.text;
        EXPECT_EQ(lastResult, c.ok) << c.text;
    }
    // Nesting far deeper than a tree may be: refused, the levels read so far kept.
    std::string deep;
    for (int i = 0; i < 6000; ++i)
        deep += "<H3>L</H3><DL>";
    Parse(deep, false);
    EXPECT_FALSE(lastResult);
    std::mt19937 random(11);
    const std::string pieces[] = {"<", ">", "<DL>", "</DL>", "<H3>", "x", "</A>", "<A HREF=\"", "\"", " ", "\n", "<DD>"};
    for (int round = 0; round < 200; ++round) {
        std::string noise;
        for (int i = 0; i < 60; ++i)
            noise += pieces[random() % std::size(pieces)];
        Parse(noise, false);
    }
}

TEST_F(BrowserFavoritesTest, TheCommandPutsBothPartsBelowTheCurrentItemAndTellsWhatItReached)
{
    Write(base / "ann" / "bookmarks.html", kAnnsBookmarks);
    Write(base / "bob" / "bookmarks.html",
          "<TITLE>Bookmarks</TITLE><H1>Bob</H1><DL><DT><A HREF=\"http://bob/\">Bob's</A></DL>");
    Write(base / "Favorites" / "a.url", std::string(kShortcut) + "http://a/");
    auto* above = new CCollectionData;
    above->SetCaption("Above");
    root->InsertChild(0, above);
    auto* current = new CCollectionData;
    current->SetCaption("Current");
    root->InsertChild(0, current);
    CElementData::CurrentElement = current;
    CTestFavoritesHost host;
    host.files = {(base / "ann" / "bookmarks.html").string(), (base / "bob" / "bookmarks.html").string()};
    host.folder = (base / "Favorites").string();
    EXPECT_TRUE(ImportBrowserFavorites());
    // Directly below the current item.
    EXPECT_EQ(Lines(root), "Above() Current() Favorites (imported)(Internet Explorer Favorites.(a=http://a/) "
                           "Netscape Navigator bookmarks.(Bookmarks for Ann(Home=http://home.example/) "
                           "Bob(Bob's=http://bob/)))");
    EXPECT_EQ(told, std::vector<std::string>{
                        "Bookmarks were successfully imported from Internet Explorer and Netscape Navigator."});

    struct Case {
        std::vector<std::string> files;
        std::string folder;
        std::string message;
    } cases[] = {
        {{}, host.folder, "Bookmarks were successfully imported from Internet Explorer."},
        {host.files, "", "Bookmarks were successfully imported from Netscape Navigator."},
        {{}, (base / "none").string(), "An error has occured when importing bookmarks."},
        {{(base / "none.html").string()}, "", "An error has occured when importing bookmarks."},
    };
    for (const Case& c : cases) {
        told.clear();
        host.files = c.files;
        host.folder = c.folder;
        ImportBrowserFavorites();
        EXPECT_EQ(told, std::vector<std::string>{c.message});
    }
    // Neither reached: the root topic stays with its two empty parts.
    EXPECT_EQ(Lines(root).rfind("Above() Current() Favorites (imported)(Internet Explorer Favorites.() "
                                "Netscape Navigator bookmarks.())",
                                0),
              0u);

    // The root topic without a parent takes them on its top line.
    CElementData::CurrentElement = root;
    host.files.clear();
    host.folder = (base / "Favorites").string();
    ImportBrowserFavorites();
    EXPECT_EQ(root->GetChildDirect(0)->GetCaption(), "Favorites (imported)");
}

TEST_F(BrowserFavoritesTest, WithoutWebPageItemsTheCommandIsOff)
{
    EXPECT_TRUE(OnUpdateImportFavorites());
    ImportExportHost().webPages.Uninstall();
    EXPECT_FALSE(OnUpdateImportFavorites());
    const int before = root->GetChildCount();
    OnImportFavorites();
    EXPECT_EQ(root->GetChildCount(), before);
    EXPECT_TRUE(told.empty());
}

} // namespace
