// Random bytes as a browser's favourites: a bookmark file in the Netscape format read into a
// topic (even first byte), or an Internet-shortcut file of the favourites folder (odd). Every item
// made has an address; the topic stays a tree of topics and pages.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "import_export/BrowserFavorites.h"
#include "import_export/ImportExportHost.h"
#include "topics/Undo.h"

namespace {

// A web page as a note: the address its text, the caption as given.
CElementData* MakePage(const std::string& address, const std::string& caption)
{
    auto* page = new CDocData;
    page->SetCaption(caption);
    page->InsertTextAt(0, address);
    return page;
}

struct CFuzzWebPages : IWebPageKind {
    bool CanMakeWebPages() override { return true; }
    CElementData* MakeWebPage(const std::string& address, const std::string& caption) override
    {
        return MakePage(address, caption);
    }
};

struct CFavoritesFuzz : fuzz::CFuzzProcess
{
    CFavoritesFuzz() : fuzz::CFuzzProcess("kv_favorites_fuzz") { ImportExportHost().webPages.Install(&pages); }
    CFuzzWebPages pages;
};

CFavoritesFuzz& Process()
{
    static CFavoritesFuzz process;
    return process;
}

std::vector<char> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

std::vector<std::pair<std::string, std::vector<char>>> MakeSeeds()
{
    const std::string bookmarks =
        std::string(1, '\0') +
        "<!DOCTYPE NETSCAPE-Bookmark-file-1>\n<TITLE>Bookmarks</TITLE>\n<H1>Bookmarks</H1>\n<DL><p>\n"
        "    <DT><H3 ADD_DATE=\"1\">Travel</H3>\n    <DL><p>\n"
        "        <DT><A HREF=\"http://example.com/\" ADD_DATE=\"2\">Example &amp; more</A>\n    </DL><p>\n"
        "    <DT><A HREF=\"https://example.org/a?b=1\">Other</A>\n</DL><p>\n";
    const std::string shortcut = "\x01[InternetShortcut]\r\nURL=http://example.com/page\r\nIconIndex=0\r\n";
    return {{"seed-bookmarks", Bytes(bookmarks)}, {"seed-shortcut", Bytes(shortcut)}};
}

void CheckTree(CElementData* element, int depth)
{
    fuzz::Check(depth < 10000);
    for (int i = 0; i < element->GetChildCount(); ++i) {
        CElementData* child = element->GetChildAt(i);
        fuzz::Check(child && child->GetParentElement() == element);
        if (auto* page = dynamic_cast<CDocData*>(child))
            fuzz::Check(!page->GetText().empty());
        CheckTree(child, depth + 1);
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    Process();
    fuzz::PlantSeeds(*argc, *argv, MakeSeeds());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Process();
    fuzz::Begin(data, size);
    if (size < 1)
        return 0;
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    if (data[0] & 1) {
        fuzz::Check(ReadInternetShortcutUrl(text).size() <= 2048);
        return 0;
    }
    CCollectionData topic;
    CBookmarkParser parser;
    parser.ImportBookmarkText(&topic, text);
    CheckTree(&topic, 0);
    CUndoSuspender suspend(true);
    topic.DeleteAllChildren();
    return 0;
}
