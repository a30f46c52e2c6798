/*
 * Turns browser favourites into topics of web-page items, from a folder of shortcut files and from
 * bookmark text. ImportBrowserFavorites makes the target topics and hands them to a
 * CBookmarkParser. The folder side recurses over directories; the bookmark side loads one file
 * into m_text, and ParseList recurses over the tokens that NextToken cuts from it. NextToken
 * leaves its findings in m_address and m_title, which later tokens overwrite, so ParseList uses
 * them before asking for the next one.
 */
#include "import_export/BrowserFavorites.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "commands/CommandFrame.h"
#include "elements/ElementModel.h"
#include "elements/ElementsHost.h"
#include "foundation/AppUtil.h"
#include "foundation/Messages.h"
#include "foundation/WaitCursor.h"
#include "import_export/ImportExportHost.h"
#include "platform/CodePage.h"
#include "platform/File.h"
#include "topics/CollData.h"
#include "foundation/UtilText.h"

namespace fs = std::filesystem;

namespace {


// What is read of a bookmark or shortcut file at most.
constexpr size_t kMaxBookmarkFileSize = 64u << 20;
// A longer address is cut to this length, not refused.
constexpr size_t kMaxShortcutUrl = 2048;

// Text of nothing but blanks gives an empty string; the carriage return of a CR LF line end counts
// as a blank.
std::string Trim(const std::string& text)
{
    const char* blanks = " \t\r\n";
    const size_t first = text.find_first_not_of(blanks);
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

// The five entities the browsers write into names and addresses.
std::string DecodeEntities(const std::string& text)
{
    static const std::pair<const char*, char> entities[] = {
        {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&#39;", '\''}};
    std::string out;
    out.reserve(text.size());
    // One pass from left to right, and decoded characters are not looked at again: "&amp;lt;"
    // becomes "&lt;" and not "<". An ampersand that starts none of the five entities is copied as
    // it stands.
    for (size_t i = 0; i < text.size();) {
        bool decoded = false;
        if (text[i] == '&')
            for (const auto& [name, character] : entities)
                if (text.compare(i, std::char_traits<char>::length(name), name) == 0) {
                    out += character;
                    i += std::char_traits<char>::length(name);
                    decoded = true;
                    break;
                }
        if (!decoded)
            out += text[i++];
    }
    return out;
}

// Bookmark files and file names are UTF-8; items hold the system code page.
std::string ToCodePage(const std::string& utf8) { return Utf8ToCodePage(utf8); }

// The caller owns the topic until it is inserted into a parent.
CCollectionData* NewTopic(const std::string& caption)
{
    auto* topic = new CCollectionData;
    topic->SetCaption(caption);
    return topic;
}

// A new topic at index 0 of parent; none when the parent refused it (a tree too deep).
CCollectionData* AddTopicAtBottom(CCollectionData* parent, const std::string& caption)
{
    CCollectionData* topic = NewTopic(caption);
    // The status alone does not decide: a topic that has a parent in spite of another status
    // belongs to the tree, and deleting it would leave the parent with a dangling child.
    if (parent->InsertChildWithClones(0, topic) != INSERT_OK && !topic->GetParentElement()) {
        delete topic;
        return nullptr;
    }
    return topic;
}

} // namespace

// Goes line by line and returns the first URL key found inside the section, even when its value is
// empty. Keys before the section or in another one are passed over.
std::string ReadInternetShortcutUrl(const std::string& text)
{
    bool inSection = false;
    for (size_t start = 0; start < text.size();) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        const std::string line = Trim(text.substr(start, end - start));
        start = end + 1;
        if (!line.empty() && line.front() == '[') {
            // StartsWithNoCase compares just the beginning, so the length of 18 makes it a match
            // of the whole line: "[InternetShortcut.A]" has 20 characters and closes the section
            // instead.
            inSection = line.size() == 18 && StartsWithNoCase(line, 0, "[internetshortcut]");
            continue;
        }
        // Splitting at the first equals sign keeps later ones in the address: "URL=page?a=1" gives
        // "page?a=1". The key length of 3 keeps out longer keys that begin with "url".
        const size_t equals = line.find('=');
        if (inSection && equals != std::string::npos && Trim(line.substr(0, equals)).size() == 3 &&
            StartsWithNoCase(Trim(line.substr(0, equals)), 0, "url"))
            return Trim(line.substr(equals + 1)).substr(0, kMaxShortcutUrl);
    }
    return {};
}

// False means that no item was added. The callers here ignore it, so one bookmark without an
// address does not end the import of the others.
bool CBookmarkParser::AddWebPageItem(CCollectionData* topic, const std::string& address, const std::string& caption)
{
    // An entry without an address would be a web page that shows nothing.
    IWebPageKind& pages = ImportExportHost().webPages.Get();
    if (!pages.CanMakeWebPages() || address.empty())
        return false;
    CElementData* page = pages.MakeWebPage(address, caption);
    if (!page)
        return false;
    // As with topics, a page is deleted here just when it ended up without a parent.
    if (topic->InsertChildWithClones(0, page) != INSERT_OK && !page->GetParentElement()) {
        delete page;
        return false;
    }
    return true;
}

// The folder's own name makes no topic: its shortcuts go straight into the given topic, and its
// subfolders become topics below that.
bool CBookmarkParser::ImportFavoritesFolder(CCollectionData* topic, const std::string& folder)
{
    return topic && ImportFolder(topic, folder, 0);
}

// Adds the shortcuts of one folder first, then recurses into its subfolders. A failure below ends
// the whole walk with false, but what was added until then stays in the tree.
bool CBookmarkParser::ImportFolder(CCollectionData* topic, const std::string& folder, int depth)
{
    if (depth >= kMaxTreeDepth)
        return false;
    std::error_code error;
    std::vector<fs::directory_entry> entries;
    // The error_code overloads report a folder that cannot be listed without throwing. The listing
    // is completed before anything is added, so a folder whose listing breaks off adds nothing of
    // its own.
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
        entries.push_back(*it);
    if (error)
        return false;
    // The listing order of the file system is no order: the names' order stands in for it.
    std::sort(entries.begin(), entries.end(),
              [](const auto& a, const auto& b) { return a.path().filename() < b.path().filename(); });
    for (const fs::directory_entry& entry : entries) {
        const std::string name = entry.path().filename().string();
        // The size test comes before the compare because size() - 4 would wrap around for a
        // shorter name.
        if (name.front() == '.' || !entry.is_regular_file(error) || name.size() <= 4 ||
            name.compare(name.size() - 4, 4, ".url") != 0)
            continue;
        std::string text;
        // A shortcut that cannot be read is skipped, unlike a folder that cannot be listed, which
        // fails the import.
        if (ReadWholeFile(entry.path().string(), text, kMaxBookmarkFileSize) != 0)
            continue;
        // The caption is the file name without its four-character extension: "News.url" becomes
        // "News".
        AddWebPageItem(topic, ToCodePage(ReadInternetShortcutUrl(text)), ToCodePage(name.substr(0, name.size() - 4)));
    }
    for (const fs::directory_entry& entry : entries) {
        // A linked folder could lead back into itself.
        if (entry.is_symlink(error) || !entry.is_directory(error))
            continue;
        CCollectionData* sub = AddTopicAtBottom(topic, ToCodePage(entry.path().filename().string()));
        if (!sub || !ImportFolder(sub, entry.path().string(), depth + 1))
            return false;
    }
    return true;
}

bool CBookmarkParser::ImportNetscapeBookmarks(CCollectionData* topic, const std::vector<std::string>& files)
{
    if (!topic)
        return false;
    for (const std::string& path : files) {
        // Set again for each file, since the flag is used up by the first title of the file
        // before. Callers that go straight to ImportBookmarkFile or ImportBookmarkText get the
        // flag as they left it.
        m_skipNextTitle = true;
        if (!ImportBookmarkFile(topic, path))
            return false;
    }
    return true;
}

bool CBookmarkParser::ImportBookmarkFile(CCollectionData* topic, const std::string& path)
{
    std::string text;
    if (ReadWholeFile(path, text, kMaxBookmarkFileSize) != 0)
        return false;
    return ImportBookmarkText(topic, std::move(text));
}

// Takes the text by value to move it into m_text, where the token methods read it through m_pos.
// The member holds one text at a time, so a call must finish before the next begins.
bool CBookmarkParser::ImportBookmarkText(CCollectionData* topic, std::string text)
{
    // A text file holds no zero bytes; captions must not either.
    std::replace(text.begin(), text.end(), '\0', ' ');
    m_text = std::move(text);
    m_pos = 0;
    const bool ok = ParseList(topic, 0);
    m_text.clear();
    return ok;
}

// Reads one list into topic until its end tag or the end of the text. Both count as success, so a
// file that breaks off inside nested lists is accepted: each level asks again, gets End and
// returns true. At depth 0 a list end also ends the reading, and what follows it is ignored.
bool CBookmarkParser::ParseList(CCollectionData* topic, int depth)
{
    if (depth >= kMaxTreeDepth)
        return false;
    // The latest heading of this list, which the next list start fills. Links go to topic itself,
    // not to this folder.
    CCollectionData* folder = nullptr;
    for (;;) {
        switch (NextToken()) {
        case Token::End: return true;
        case Token::ListEnd: return true;
        case Token::Link: AddWebPageItem(topic, ToCodePage(m_address), ToCodePage(m_title)); break;
        case Token::Title:
            if (m_skipNextTitle) {
                m_skipNextTitle = false; // the page's own title
                break;
            }
            folder = AddTopicAtBottom(topic, ToCodePage(m_title));
            if (!folder)
                return false;
            break;
        case Token::ListStart:
            // A list without a heading before it has no topic to go into and fails the file. After
            // the page title is dropped, the first list therefore needs a further heading in front
            // of it.
            if (!folder || !ParseList(folder, depth + 1))
                return false;
            break;
        }
    }
}

// Finds the next token by looking for angle brackets. An opening one may start a link or a list
// tag; a closing one may be followed by a title. Each turn of the loop moves m_pos forward or
// leaves the loop.
CBookmarkParser::Token CBookmarkParser::NextToken()
{
    while (m_pos < m_text.size()) {
        const size_t at = m_text.find_first_of("<>", m_pos);
        if (at == std::string::npos)
            break;
        if (m_text[at] == '>') {
            m_pos = at + 1;
            // Any tag's end may introduce a title. ParseTitle can still refuse text that
            // IsTextAfterTag let through, such as a single tab, which trims to nothing; it has
            // moved m_pos on by then, so the scan goes on.
            if (IsTextAfterTag(at) && ParseTitle(at))
                return Token::Title;
            continue;
        }
        if (StartsWithNoCase(m_text, at, "<a href")) {
            if (!ParseLink(at))
                break; // no "</A>": the rest of the file is no bookmark
            return Token::Link;
        }
        if (StartsWithNoCase(m_text, at, "<dl>")) {
            // Stepping over the whole tag keeps its ">" from being seen as the end of a tag with a
            // title behind it.
            m_pos = at + 4;
            return Token::ListStart;
        }
        if (StartsWithNoCase(m_text, at, "</dl>")) {
            m_pos = at + 5;
            return Token::ListEnd;
        }
        // A description follows its link and names no folder.
        if (StartsWithNoCase(m_text, at, "<dd>")) {
            const size_t next = m_text.find('<', at + 4);
            m_pos = next == std::string::npos ? m_text.size() : next;
            continue;
        }
        // Other tags are passed by their "<" alone, so that their ">" is met next. In
        // "<H3>News</H3>" the first ">" leads to the title "News", while the one that ends "</H3>"
        // gives a title only if text follows it.
        m_pos = at + 1;
    }
    // Staying at the end makes further calls return End too, which the enclosing ParseList levels
    // rely on.
    m_pos = m_text.size();
    return Token::End;
}

// Takes the first quoted string of the tag as the address and the text up to the next tag as the
// title. <A HREF="x.htm" ID="7">News</A> gives "x.htm" and "News"; the later attribute is ignored.
// False leaves m_pos, m_address and m_title as they were.
bool CBookmarkParser::ParseLink(size_t tagStart)
{
    const size_t tagEnd = m_text.find('>', tagStart);
    const size_t close = m_text.find("</A>", tagStart);
    if (tagEnd == std::string::npos || close == std::string::npos)
        return false;
    // Without this, a link with no quoted address would get the address of the link before it.
    // Left empty, it makes AddWebPageItem drop the entry.
    m_address.clear();
    const size_t open = m_text.find('"', tagStart);
    // A quote that is not found gives npos, the largest size_t, so this comparison also covers a
    // missing quote, as does the one for the closing quote.
    if (open < tagEnd) {
        const size_t shut = m_text.find('"', open + 1);
        if (shut < tagEnd)
            m_address = DecodeEntities(m_text.substr(open + 1, shut - open - 1));
    }
    size_t titleEnd = m_text.find('<', tagEnd + 1);
    if (titleEnd == std::string::npos)
        titleEnd = m_text.size();
    m_title = DecodeEntities(m_text.substr(tagEnd + 1, titleEnd - tagEnd - 1));
    m_pos = close + 4;
    return true;
}

// A look ahead that changes nothing: true when something other than blanks stands between this tag
// and the next one.
bool CBookmarkParser::IsTextAfterTag(size_t tagEnd) const
{
    size_t at = tagEnd + 1;
    while (at < m_text.size() && (m_text[at] == ' ' || m_text[at] == '\r' || m_text[at] == '\n'))
        ++at;
    return at < m_text.size() && m_text[at] != '<';
}

bool CBookmarkParser::ParseTitle(size_t tagEnd)
{
    size_t end = m_text.find('<', tagEnd + 1);
    if (end == std::string::npos)
        end = m_text.size();
    m_title = DecodeEntities(Trim(m_text.substr(tagEnd + 1, end - tagEnd - 1)));
    // Moved on even when the title turns out empty, so the same text is not tried again.
    m_pos = end;
    return !m_title.empty();
}

bool ImportBrowserFavorites()
{
    COurWaitCursor wait("Importing favorites...");
    CElementData* current = GetCurrentTarget();
    if (!current)
        current = CElementModel::GetRootFile();
    // The new topic goes in at the place of the current item, among its siblings. An item without
    // a parent, such as the root file, takes the topic inside itself at index 0 if it is a
    // collection.
    CCollectionData* place = current ? current->GetParent() : nullptr;
    int index = place ? place->IndexOf(current, 1) : 0;
    if (!place) {
        place = current ? current->AsCollection() : nullptr;
        index = 0;
    }
    if (!place)
        return false;
    CCollectionData* root = NewTopic("Favorites (imported)");
    place->InsertChildWithClones(std::max(index, 0), root);
    CCollectionData* netscape = NewTopic("Netscape Navigator bookmarks.");
    root->AppendChildWithClones(netscape);
    CCollectionData* explorer = NewTopic("Internet Explorer Favorites.");
    root->AppendChildWithClones(explorer);

    CBookmarkParser parser;
    std::vector<std::string> files;
    // False when no files were chosen or one of them failed; topics and items read before a
    // failure stay.
    const bool netscapeReached =
        ImportExportHost().favorites.Get().ChooseBookmarkFiles(files) &&
        parser.ImportNetscapeBookmarks(netscape, files);
    const std::string folder = ImportExportHost().favorites.Get().GetFavoritesFolder();
    std::error_code error;
    // Being reached means that the folder exists. The result of reading it does not change the
    // closing message.
    const bool explorerReached = !folder.empty() && fs::is_directory(folder, error);
    if (explorerReached)
        parser.ImportFavoritesFolder(explorer, folder);
    // Ended before the message boxes, which wait for the user.
    wait.End();

    if (!netscapeReached && !explorerReached) {
        SafeMessageBox("An error has occured when importing bookmarks.", Msg::Ok | Msg::IconInformation);
        return false;
    }
    // Neither source being reached was dealt with above, so the last case is the bookmark files
    // alone.
    const char* parts = netscapeReached && explorerReached ? "Internet Explorer and Netscape Navigator."
                        : explorerReached                 ? "Internet Explorer."
                                                          : "Netscape Navigator.";
    SafeMessageBox(std::string("Bookmarks were successfully imported from ") + parts, Msg::Ok | Msg::IconInformation);
    return true;
}

void OnImportFavorites()
{
    // Tested here as well as in the enabling, so a call that arrives while the command is off
    // makes no topics and no log entry.
    if (!ImportExportHost().webPages.Get().CanMakeWebPages())
        return;
    LogUserAction("Imports Favorites");
    ImportBrowserFavorites();
}

bool OnUpdateImportFavorites() { return ImportExportHost().webPages.Get().CanMakeWebPages(); }
