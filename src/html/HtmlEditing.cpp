/*
 * Maps editor commands and menu rows to what the editing component, the document and the code page
 * functions use, and rewrites the HTML text of a page. The commands and encodings sit in constant
 * tables that small lookup functions search or index, and no function here keeps state between
 * calls. The page functions work on the whole text in memory, so a caller can read a page file,
 * change the string and write it back, or hand it to StorePageInField, which makes it the field's
 * content. The image functions judge an address by its text alone and never open the file it
 * names.
 */
#include "html/HtmlEditing.h"
#include "html/HtmlPolicy.h"

#include <cctype>
#include <cstdio>
#include <fstream>
#include <iterator>

#include "elements/ElemTypes.h"
#include "forms/HtmlField.h"
#include "foundation/UtilText.h"
#include "html/HtmlImages.h"
#include "html/HtmlSupport.h"
#include "platform/CodePage.h"
#include "platform/SafeFile.h"
#include "platform/AsciiText.h"

namespace {

// Searched by the first column, the program's number, which is a different numbering from EditCmd:
// the 40 of the hyperlink row is a program command that merely equals EditCmd::Hyperlink. A
// program command without a row here is unknown to FindEditCommand.
constexpr CEditCommandRow kEditCommands[] = {
    {61494, EditCmd::InsertImage, true}, {40, EditCmd::Hyperlink, true},    {700, EditCmd::RemoveFormat, false},
    {697, EditCmd::FontDialog, true},    {702, EditCmd::Bold, false},       {698, EditCmd::Italic, false},
    {701, EditCmd::Underline, false},    {57635, EditCmd::Cut, false},      {57634, EditCmd::Copy, false},
    {57637, EditCmd::Paste, false},      {1542, EditCmd::NumberList, false}, {1543, EditCmd::BulletList, false},
};

// Pairs a component command with the name execCommand knows it by.
struct CScriptName {
    int component;
    const char* name;
};
// Holds commands that have no row in kEditCommands, such as the alignments and the font name.
// FontDialog, BrowseMode and EditMode have no name here, so EditCommandScriptName answers them
// with an empty string.
const CScriptName kScriptNames[] = {
    {EditCmd::Bold, "bold"},
    {EditCmd::Copy, "copy"},
    {EditCmd::Cut, "cut"},
    {EditCmd::FontName, "fontName"},
    {EditCmd::FontSize, "fontSize"},
    {EditCmd::TextColor, "foreColor"},
    {EditCmd::Hyperlink, "createLink"},
    {EditCmd::InsertImage, "insertImage"},
    {EditCmd::Indent, "indent"},
    {EditCmd::Italic, "italic"},
    {EditCmd::Center, "justifyCenter"},
    {EditCmd::Left, "justifyLeft"},
    {EditCmd::Right, "justifyRight"},
    {EditCmd::NumberList, "insertOrderedList"},
    {EditCmd::Unindent, "outdent"},
    {EditCmd::Paste, "paste"},
    {EditCmd::RemoveFormat, "removeFormat"},
    {EditCmd::Underline, "underline"},
    {EditCmd::BulletList, "insertUnorderedList"},
};

// One line of the encoding menu: the code page that converts the text, the text shown, and the
// charset name written into a page.
struct CEncodingRow {
    int32_t codePage;
    const char* text;
    const char* charset;
};
// Marks a separator row and also serves as the answer for a row outside the table, so a caller
// needs only one test for "no encoding here".
constexpr int32_t kSeparator = -1;
// A row's position is its menu command (kFirstEncodingCommand + row), so inserting or moving a row
// renumbers those below it. Row 3, for example, is 4013 and gives 1256. Code pages occur once, but
// a charset name need not: 50220 and 50222 both write iso-2022-jp, so a name cannot be turned back
// into one row.
const CEncodingRow kEncodings[] = {
    {708, "Arabic ASMO-708", "ASMO-708"},
    {720, "Arabic (DOS)", "DOS-720"},
    {28596, "Arabic (ISO)", "iso-8859-6"},
    {1256, "Arabic (Windows)", "windows-1256"},
    {kSeparator, "", ""},
    {28594, "Baltic (ISO)", "iso-8859-4"},
    {1257, "Baltic (Windows)", "windows-1257"},
    {kSeparator, "", ""},
    {852, "Central European (DOS)", "ibm852"},
    {28592, "Central European (ISO)", "iso-8859-2"},
    {1250, "Central European (Windows)", "windows-1250"},
    {kSeparator, "", ""},
    {936, "Chinese Simplified (GB2312)", "gb2312"},
    {52936, "Chinese Simplified (HZ)", "hz-gb-2312"},
    {kSeparator, "", ""},
    {950, "Chinese Traditional", "big5"},
    {kSeparator, "", ""},
    {866, "Cyrillic (DOS)", "cp866"},
    {28595, "Cyrillic (ISO)", "iso-8859-5"},
    {1251, "Cyrillic (Windows)", "windows-1251"},
    {20866, "Cyrillic (KOI8-R)", "koi8-r"},
    {21866, "Cyrillic (KOI8-U)", "koi8-u"},
    {kSeparator, "", ""},
    {1252, "Western European (ISO)", "iso-8859-1"},
    {kSeparator, "", ""},
    {28597, "Greek (ISO)", "iso-8859-7"},
    {1253, "Greek (Windows)", "Windows-1253"},
    {kSeparator, "", ""},
    {862, "Hebrew (DOS)", "DOS-862"},
    {28598, "Hebrew (ISO)", "iso-8859-8"},
    {1255, "Hebrew (Windows)", "windows-1255"},
    {kSeparator, "", ""},
    {932, "Japanese (Shift-JIS)", "shift_jis"},
    {50220, "Japanese (JIS)", "iso-2022-jp"},
    {50221, "Japanese (JIS-Allow 1-byte Kana)", "csISO2022JP"},
    {50222, "Japanese (JIS-Allow 1-byte Kana - SO/SI)", "iso-2022-jp"},
    {51932, "Japanese (EUC)", "euc-jp"},
    {kSeparator, "", ""},
    {949, "Korean", "ks_c_5601-1987"},
    {50225, "Korean (ISO)", "iso-2022-kr"},
    {kSeparator, "", ""},
    {874, "Thai (Windows)", "iso-8859-11"},
    {kSeparator, "", ""},
    {28599, "Turkish (ISO)", "iso-8859-9"},
    {1254, "Turkish (Windows)", "Windows-1254"},
    {kSeparator, "", ""},
    {1258, "Vietnamese (Windows)", "windows-1258"},
    {kSeparator, "", ""},
    {28593, "Latin 3 (ISO)", "iso-8859-3"},
    {kSeparator, "", ""},
    {65000, "Unicode (UTF-7)", "utf-7"},
    {65001, "Unicode (UFT-8)", "utf-8"},
};
// Counts the separators too, because they take up a menu position.
constexpr int kEncodingRows = int(sizeof kEncodings / sizeof kEncodings[0]);

// The bounds check shared by the row getters; null covers negative rows as well as those past the
// end.
const CEncodingRow* EncodingRow(int row) { return row >= 0 && row < kEncodingRows ? &kEncodings[row] : nullptr; }

// ChangePageCharset searches for this exact text, so double quotes and the single blank after the
// semicolon are part of the match. A META written with single quotes is not found.
std::string CharsetMeta(const std::string& name) { return "=\"text/html; charset=" + name + "\""; }

} // namespace

const CEditCommandRow* FindEditCommand(int programCommand)
{
    for (const CEditCommandRow& row : kEditCommands)
        if (row.program == programCommand)
            return &row;
    return nullptr;
}

std::string EditCommandScriptName(int componentCommand)
{
    for (const CScriptName& row : kScriptNames)
        if (row.component == componentCommand)
            return row.name;
    return std::string();
}

// Compares only the first five characters, with case counted, so "HTTP:" is taken as a file path.
// A text shorter than five characters cannot match either and is a file.
SitePageKind ClassifySitePage(const std::string& page)
{
    if (page.empty())
        return SitePageKind::Empty;
    if (page.compare(0, 5, "file:") == 0 || page.compare(0, 5, "http:") == 0)
        return SitePageKind::Address;
    return SitePageKind::File;
}

std::string SitePageAddress(const std::string& page)
{
    switch (ClassifySitePage(page)) {
    case SitePageKind::Empty: return "about:blank";
    case SitePageKind::Address: return page;
    case SitePageKind::File: break;
    }
    // Characters that end or change an address's path are written as escapes.
    std::string address = "file://";
    for (const char c : page) {
        if (c == '%' || c == '#' || c == '?' || c == ' ') {
            // Room for "%", two hex digits and the terminating zero. The cast to unsigned char
            // keeps the value within two digits.
            char escaped[4];
            std::snprintf(escaped, sizeof escaped, "%%%02X", static_cast<unsigned char>(c));
            address += escaped;
        } else {
            address += c;
        }
    }
    return address;
}

// With the noted tags {"B", "P"} the text before the marker is followed by "</B></P></DIV>", the
// breaks, the new division and "<P><B>". Only the first marker is handled. No closing tag is
// written for the new division, so the text after the marker has to supply it, as it did for the
// division closed here.
bool SplitReplyQuoteAtMarker(std::string& page, const std::vector<std::string>& notedTagsInnermostFirst,
                             unsigned long tick)
{
    const size_t marker = page.find(kReplyMarker);
    if (marker == std::string::npos)
        return false;
    std::string split = page.substr(0, marker);
    for (const std::string& tag : notedTagsInnermostFirst)
        split += "</" + tag + ">";
    split += "</DIV><BR><BR><div ";
    char id[48];
    std::snprintf(id, sizeof id, "id='KV_ReplyLine%ld'", long(tick));
    split += id;
    split += " style='border:none;border-left:solid blue 1.5pt;padding:0cm 0cm 0cm 0.3cm;margin-left:0.5cm'>";
    // Opened in reverse, outermost first, so that the nesting after the split matches the nesting
    // before it.
    for (auto tag = notedTagsInnermostFirst.rbegin(); tag != notedTagsInnermostFirst.rend(); ++tag)
        split += "<" + *tag + ">";
    // The array size counts the terminating zero, hence the minus one; the marker itself drops out
    // of the page.
    split.append(page, marker + sizeof kReplyMarker - 1, std::string::npos);
    page = std::move(split);
    return true;
}

// True says that the code pages differ, not that a charset name was found and replaced.
bool ChangePageCharset(std::string& page, const std::string& oldCharset, UINT oldCodePage,
                       const std::string& newCharset, UINT newCodePage)
{
    if (oldCodePage == newCodePage)
        return false;
    if (IsCodePageSupported(oldCodePage) && IsCodePageSupported(newCodePage))
        page = ConvertCodePage(page, newCodePage, oldCodePage);
    // Done even when the bytes were not converted, so the page names the new charset in either
    // case.
    ReplaceAll(page, CharsetMeta(oldCharset), CharsetMeta(newCharset), true);
    return true;
}

void NameCharsetInPage(std::string& page, const std::string& charset)
{
    // The search runs on a lower-case copy. Only ASCII letters change and no byte is added, so a
    // position found in the copy is valid in the page.
    std::string lower = page;
    for (char& c : lower)
        c = LowerAscii(c);
    // Stays 0, the start of the page, when neither tag is found with its closing ">". The head is
    // tried before the html tag: in "<HTML><HEAD><TITLE>" the META goes in at 12, behind "<HEAD>".
    size_t at = 0;
    for (const char* tag : {"<head", "<html"}) {
        const size_t found = lower.find(tag);
        const size_t close = found == std::string::npos ? found : lower.find('>', found);
        if (close != std::string::npos) {
            at = close + 1;
            break;
        }
    }
    page.insert(at, "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=" + charset + "\">");
}

// Works on its own copy of the page, so the caller's text stays as it was. With an external body
// in force it returns before anything is collected, stored or marked.
void StorePageInField(CHTMLField& field, std::string page, const std::string& pagePath, const std::string& charset)
{
    if (field.HasState(State::ExternalInForce))
        return;
    // Taken out first, so the charset test below looks at the page as it will be stored.
    page = WithoutPicturePolicy(page);
    if (!charset.empty() && FindHtmlCharset(page).empty())
        NameCharsetInPage(page, charset);
    // Must come before SetHtml, so that whatever gathering the pictures does to the page is in the
    // stored text.
    CollectHtmlImages(page, field.GetImageTopic(), pagePath, false);
    field.SetHtml(page);
    field.SetChanged(true, true);
}

// Opened as binary, so line ends and bytes of any code page arrive as they are in the file. A file
// that cannot be opened leaves the text untouched.
bool ReadPageFile(const std::string& path, std::string& text)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

bool WritePageFile(const std::string& path, const std::string& text) { return WriteWholeFile(path, text); }

// The number of menu positions, separators included, not the number of encodings.
int GetEncodingMenuRowCount() { return kEncodingRows; }

int32_t GetHtmlEncodingCodePage(int row)
{
    const CEncodingRow* entry = EncodingRow(row);
    return entry ? entry->codePage : kSeparator;
}

std::string GetEncodingMenuText(int row)
{
    const CEncodingRow* entry = EncodingRow(row);
    return entry ? entry->text : "";
}

std::string GetHtmlEncodingCharset(int row)
{
    const CEncodingRow* entry = EncodingRow(row);
    return entry ? entry->charset : "";
}

// The reverse of GetHtmlEncodingCharset: 65001 gives "utf-8" and 1252 gives "iso-8859-1".
// Separators are skipped before the cast, which would otherwise turn -1 into a large code page
// number.
std::string CodePageCharsetName(UINT codePage)
{
    for (const CEncodingRow& row : kEncodings)
        if (row.codePage != kSeparator && UINT(row.codePage) == codePage)
            return row.charset;
    return std::string();
}

// ---- Save Image As -------------------------------------------------------------------------------

namespace {

// The address without its query and fragment, %XX read; false for a broken escape.
bool AddressPath(const std::string& address, std::string& out)
{
    // Cut before the escapes are read, so a "?" or "#" written as %3F or %23 stays part of the
    // file name.
    const std::string bare = address.substr(0, address.find_first_of("?#"));
    out.clear();
    for (size_t i = 0; i < bare.size(); ++i) {
        if (bare[i] != '%') {
            out += bare[i];
            continue;
        }
        // Both digits must lie inside the text: "a%20b" reads as "a b", while "a%2" and "a%zz"
        // fail. On failure the output holds only the part read so far.
        if (i + 2 >= bare.size() || !std::isxdigit(static_cast<unsigned char>(bare[i + 1])) ||
            !std::isxdigit(static_cast<unsigned char>(bare[i + 2])))
            return false;
        out += char(std::stoi(bare.substr(i + 1, 2), nullptr, 16));
        i += 2;
    }
    return true;
}

} // namespace

CSavedImageSource ClassifySavedImage(const std::string& address, const std::string& imageFolder)
{
    CSavedImageSource source;
    if (StartsWithNoCase(address, "http://") || StartsWithNoCase(address, "https://")) {
        source.kind = CSavedImageSource::Web;
        return source;
    }
    std::string path;
    if (imageFolder.empty() || !StartsWithNoCase(address, "file://") || !AddressPath(address.substr(7), path))
        return source;
    // Nine characters go, not ten, so the slash that begins the path stays.
    if (StartsWithNoCase(path, "localhost/"))
        path.erase(0, 9);
    if (path.compare(0, imageFolder.size(), imageFolder) != 0)
        return source;
    const std::string name = path.substr(imageFolder.size());
    // Tested after the escapes are read, so a slash or zero byte written as %2F or %00 is caught
    // too. What remains is a plain name directly in the folder.
    if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos ||
        name.find('\0') != std::string::npos)
        return source;
    source.kind = CSavedImageSource::FieldImage;
    source.name = name;
    return source;
}

std::string ImageAddressExtension(const std::string& address)
{
    std::string path = address.substr(0, address.find_first_of("?#"));
    const size_t scheme = path.find("://");
    // Drops the scheme and host, so that an address without a path gives no extension instead of
    // the end of its host name.
    if (scheme != std::string::npos) {
        const size_t slash = path.find('/', scheme + 3);
        path = slash == std::string::npos ? std::string() : path.substr(slash);
    }
    const size_t slash = path.rfind('/');
    const std::string last = slash == std::string::npos ? path : path.substr(slash + 1);
    const size_t dot = last.rfind('.');
    return dot == std::string::npos ? std::string() : last.substr(dot);
}

// "pic.jpg" with ".png" becomes "pic.jpg.png", while "pic.PNG" is kept. A dot in a folder name
// does not count, so "/a.b/pic" becomes "/a.b/pic.png".
std::string WithImageExtension(const std::string& path, const std::string& extension)
{
    const size_t slash = path.rfind('/');
    const size_t dot = path.rfind('.');
    const std::string own = dot == std::string::npos || (slash != std::string::npos && dot < slash) ? std::string()
                                                                                                  : path.substr(dot);
    // Equal length plus a matching start is equality without regard to case.
    const bool same = own.size() == extension.size() && StartsWithNoCase(own, extension);
    return extension.empty() || same ? path : path + extension;
}

// Pairs of shown text and pattern parted by "|", the list closed by "||". An empty extension makes
// the first pattern "*".
std::string SaveImageFilter(const std::string& extension)
{
    return "Image files (*" + extension + ")|*" + extension + "|All files (*.*)|*.*||";
}
