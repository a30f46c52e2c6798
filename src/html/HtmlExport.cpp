/*
 * Turns notes into HTML and writes the pages, pictures and other files of an HTML export.
 * WriteDocumentHtml walks a note's text and lets a CDocumentHtml carry the open styles and the
 * current font, while WrapPage puts head and body around the result. Text is built in the system
 * code page, with numeric references for characters it lacks, and ExportFileBytes turns it into
 * UTF-8 when it goes to a file. Files written through CHTMLExport are then passed to PublishFile,
 * which queues an upload if the export has a remote request. That request must already hold the
 * page itself, since the other addresses are derived from it.
 */
#include "html/HtmlExport.h"


#include <fcntl.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <utility>

#include "datafiles/RemoteTransfer.h"
#include "document/DocAttachments.h"
#include "document/DocCmd.h"
#include "document/DocData.h"
#include "elements/ElemData.h"
#include "foundation/FontUtil.h"
#include "foundation/LogFont.h"
#include "foundation/HtmlTidy.h"
#include "foundation/UtilText.h"
#include "foundation/UtilFiles.h"
#include "forms/HtmlField.h"
#include "html/HtmlExportFormat.h"
#include "html/HtmlExportHost.h"
#include "html/HtmlPng.h"
#include "platform/CodePage.h"
#include "platform/SafeFile.h"
#include "platform/TempFolder.h"
#include "platform/AsciiText.h"

namespace fs = std::filesystem;

namespace {


// The code pages of the fonts' character sets (the default set is the system's).
constexpr std::pair<int, UINT> kCharsetCodePages[] = {
    {0, 1252},   {77, 10000}, {128, 932},  {129, 949},  {130, 1361}, {134, 936},  {136, 950},  {161, 1253}, {162, 1254},
    {163, 1258}, {177, 1255}, {178, 1256}, {186, 1257}, {204, 1251}, {222, 874},  {238, 1250}, {255, 437},
};

// Set 204 gives 1251 when that page can be converted. A set missing from the table, such as the
// default set, and a set whose page is not supported both end at the system code page, so the
// answer is usable for conversion without a further check.
UINT CodePageOfCharset(int charset)
{
    for (const auto& [set, codePage] : kCharsetCodePages)
        if (set == charset)
            return IsCodePageSupported(codePage) ? codePage : GetSystemCodePage();
    return GetSystemCodePage();
}

// The font a run of note text is written in: its face and the code page of its bytes.
struct CRunFont {
    std::string face;
    UINT codePage = 0;
};

// The characters of a run of note text in UTF-8: the symbol faces' bytes as the glyphs they
// show, other bytes through the code page of the font's character set.
std::string RunUtf8(std::string_view run, const CRunFont& font)
{
    // For a symbol face the code page is ignored: each byte is looked up as a glyph of that face.
    if (!IsSymbolFace(font.face.c_str()))
        return CodePageToUtf8(run, font.codePage);
    std::string utf8;
    for (char c : run)
        AppendUtf8(utf8, SymbolFaceGlyph(font.face.c_str(), static_cast<unsigned char>(c)));
    return utf8;
}

// A run of note text in the page's bytes (the system code page), each character that the
// system code page lacks as a numeric reference.
std::string RunInPageBytes(std::string_view run, const CRunFont& font)
{
    // Bytes already in the page's code page pass unchanged. Neither path escapes markup
    // characters; WriteDocumentHtml has split the text at those before a run gets here.
    if (!IsSymbolFace(font.face.c_str()) && font.codePage == GetSystemCodePage())
        return std::string(run);
    return Utf8ToCodePageHtml(RunUtf8(run, font));
}

// A font command with the default character set takes the set of the note's own font. If that is
// the default set too, CodePageOfCharset falls back to the system code page.
CRunFont RunFontOf(const std::string& fontCommand, const LOGFONT& noteFont)
{
    const int charset = FontCmdGetCharset(fontCommand);
    return {FontCmdGetFaceName(fontCommand),
            CodePageOfCharset(charset == DEFAULT_CHARSET ? noteFont.lfCharSet : charset)};
}

// The arguments come in this order: face, size in points, colour, weight, font style.
// CDocumentHtml::Attachment must supply them so.
constexpr const char* kCaptionStyle = " FONT-FAMILY:%s; FONT-SIZE:%dpt; COLOR:%s; FONT-WEIGHT:%d; FONT-STYLE:%s;";

// The link texts of the document writer: blanks too become references.
std::string EscapeLinkText(const std::string& text)
{
    std::string out;
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case ' ': out += "&nbsp;"; break;
        case '"': out += "&quot;"; break;
        default: out += c;
        }
    }
    return out;
}

// One attachment of a note: a picture saved into the export folder (or named by content id in
// text mode), any other file shown by its icon, with its name as caption.
std::string AttachmentHtml(CHTMLExport& exporter, IDocAttachmentList& list, int number, COLORREF background,
                           const std::string& captionStyle)
{
    // An attachment without a file name yields an empty string, for which the caller writes
    // nothing at all.
    std::string fileName;
    if (!list.GetFileName(number, fileName))
        return std::string();
    fileName = fs::path(fileName).filename().string(); // a name, never a path
    const bool picture = IsPictureFileName(fileName);
    std::string source;
    if (exporter.IsTextMode()) {
        // Nothing is written to disk in text mode; the picture is referred to by the name
        // GetAttachmentImageName gives, so whoever supplies the picture must use that same name.
        source = "<img border=0 src=\"cid:" + HtmlEscape(GetAttachmentImageName(fileName, picture)) + "\">";
    } else {
        std::string saved;
        if (picture) {
            // The name joins the list's address with the attachment number, so two attachments of
            // one list get different files whatever they are called: a list at 0x1000 gives 1002
            // for number 2. The address holds for this run only, so the name is not the same from
            // one export to the next.
            saved = FormatPageText("%lX", static_cast<unsigned long>(reinterpret_cast<uintptr_t>(&list)) ^ unsigned(number)) +
                    fs::path(fileName).extension().string();
            const std::string path = exporter.GetTargetPath() + "/" + saved;
            if (list.SaveToFile(number, path))
                exporter.PublishFile(path);
        } else {
            // The number returned is the one WriteImage put into its "img%d.png" name, so the two
            // formats have to stay alike.
            const int image = exporter.WriteIconImage(70, background, 32, nullptr, nullptr);
            if (image >= 0)
                saved = FormatPageText("img%d.png", image);
        }
        // A picture links to its copy in the folder; other files stay on the user's disk and show by their icon.
        source = picture ? "<a href=\"" + HtmlEscape(saved) + "\"><img border=0 src=\"" + HtmlEscape(saved) + "\"></a>"
                         : "<img border=0 src=\"" + HtmlEscape(saved) + "\">";
    }
    // Preset to 0, so a list that supplies no size is treated as small.
    int32_t width = 0, height = 0;
    list.GetSize(number, width, height);
    const std::string caption = HtmlEscape(fileName);
    // Only an attachment higher than 32 gets the second row with its name; at exactly 32 the
    // picture stands alone.
    if (height > 32)
        return "<table border=0><tr><td>" + source + "</td></tr><tr><td style=\"" + captionStyle + "\">" + caption +
               "</td></tr></table>";
    return "<table border=0><tr><td>" + source + "</td></tr></table>";
}

} // namespace

// "/x/My page.v2.htm" gives "My_page_v2_htm_files". The extension stays in the name so that
// "a.htm" and "a.html" get folders of their own. Without an extension the two underscores meet:
// "page" gives "page__files".
std::string HtmlExportFolderName(const std::string& targetPath)
{
    std::string path = targetPath;
    // With a separator left at the end the path would have no file name, and the stem would come
    // out empty.
    while (!path.empty() && (path.back() == '\\' || path.back() == '/'))
        path.pop_back();
    const fs::path page(path);
    std::string stem = page.stem().string();
    for (char& c : stem)
        if (c == ' ' || c == '.')
            c = '_';
    std::string extension = page.extension().string();
    if (!extension.empty())
        extension.erase(0, 1);
    return stem + "_" + extension + "_files";
}

// A COLORREF keeps red in its lowest byte, so the parts are taken out one by one: RGB(255, 128, 0)
// gives "#FF8000".
std::string HtmlColor(COLORREF color)
{
    return FormatPageText("#%02X%02X%02X", GetRValue(color), GetGValue(color), GetBValue(color));
}

// Zero points means the size comes from the font in pixels. That needs a negative lfHeight, the
// LOGFONT form for a character height: -13 gives 13px.
std::string HtmlFontStyle(const LOGFONT& font, COLORREF text, COLORREF background, int points)
{
    const std::string size = points ? FormatPageText("%dpt", points) : FormatPageText("%dpx", int(-font.lfHeight));
    return FormatPageText("\nFONT-FAMILY:%s;\nFONT-SIZE:%s;\nFONT-WEIGHT:%d;\nCOLOR:#%02X%02X%02X;\n BACKGROUND-COLOR:#%02X%02X%02X;\n",
                  HtmlEscape(font.lfFaceName).c_str(), size.c_str(), int(font.lfWeight), GetRValue(text),
                  GetGValue(text), GetBValue(text), GetRValue(background), GetGValue(background),
                  GetBValue(background));
}

// -1 stands for no number and leaves the attribute out. Number 12 gives id="12", or id="12_hid"
// when hidden, so a shown and a hidden element can share a number.
std::string HtmlIdAttribute(int number, bool hidden)
{
    if (number == -1)
        return std::string();
    return FormatPageText("id=\"%d%s\"", number, hidden ? "_hid" : "");
}

// Makes text fit a script string in either kind of quotes. A carriage return is dropped, so a CR
// LF pair becomes a single \n.
std::string JsEscape(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\n')
            out += "\\n";
        else if (c == '\r')
            continue;
        else if (c == '\\' || c == '"' || c == '\'')
            out += '\\', out += c;
        else if (c == '<' && i + 1 < text.size() && text[i + 1] == '/')
            out += "<\\";
        else
            out += c;
    }
    return out;
}

// Expects text whose markup characters are already dealt with: "&" passes through, which keeps the
// numeric references made by RunInPageBytes intact.
void AppendHtmlText(std::string& out, std::string_view text)
{
    for (size_t i = 0; i < text.size();) {
        if (text[i] == ' ') {
            size_t run = 0;
            while (i + run < text.size() && text[i + run] == ' ')
                ++run;
            // All blanks of a run but the last become fixed ones, since a browser would fold them
            // into one; three blanks give "&nbsp;&nbsp; ". The ordinary blank at the end still
            // lets the line break there.
            for (size_t k = 1; k < run; ++k)
                out += "&nbsp;";
            out += ' ';
            i += run;
        } else if (text[i] == '\t') {
            out += "&nbsp;&nbsp;&nbsp; ";
            ++i;
        } else {
            out += text[i++];
        }
    }
}

std::string HtmlEscape(std::string_view text) { return EscapeHtmlText(std::string(text)); }

// Escaping comes after the glyph lookup and before the change to the page's code page. Done last,
// it would spoil the "&" of the numeric references. The code page given counts only when the face
// is not a symbol face.
std::string SymbolFaceHtml(std::string_view text, const std::string& face)
{
    return Utf8ToCodePageHtml(EscapeHtmlText(RunUtf8(text, CRunFont{face, GetSystemCodePage()})));
}

// Looks at the extension alone, in any letter case, not at the content. The answer decides whether
// AttachmentHtml saves the file itself or draws an icon for it.
bool IsPictureFileName(const std::string& fileName)
{
    std::string extension = fs::path(fileName).extension().string();
    for (char& c : extension)
        c = LowerAscii(c);
    return extension == ".png" || extension == ".jpg" || extension == ".jpeg" || extension == ".gif" ||
           extension == ".bmp";
}

// The image that stands for a file: "report.doc" gives "report_doc.png". Only the last dot is
// replaced, so "a.b.doc" gives "a.b_doc.png"; pictures keep their name.
std::string GetAttachmentImageName(const std::string& fileName, bool isPicture)
{
    if (fileName.empty() || isPicture)
        return fileName;
    std::string name = fileName;
    if (const size_t dot = name.rfind('.'); dot != std::string::npos)
        name[dot] = '_';
    return name + ".png";
}

// ---- The document writer ------------------------------------------------------------------

namespace {

// A note's text as HTML: the text in runs between its commands, the open styles, font and
// alignment carried from command to command.
struct CDocumentHtml {
    // runFont is worked out from noteFont, and members are initialized in the order of their
    // declaration, so noteFont must stay declared before runFont.
    CDocumentHtml(CDocData& note, CHTMLExport& exporter)
        : note(note), exporter(exporter), text(note.GetText()), defaultText(note.GetDefaultTextColor()),
          noteFont(note.SelectDefaultFont()), runFont(RunFontOf(kDefaultFontCommand, noteFont))
    {
    }
    // Writes the text from runStart up to end in the current run font. It does not move runStart;
    // the caller has to set it afterwards, or the same text is written twice. An empty run adds
    // nothing.
    void Flush(size_t end)
    {
        if (end > runStart)
            AppendHtmlText(body, RunInPageBytes(std::string_view(text).substr(runStart, end - runStart), runFont));
    }
    void Attachment(const std::string& command);
    void Comment(const std::string& command);
    void Font(const std::string& command);
    void Layout(const std::string& command);
    void CloseAll();

    CDocData& note;
    CHTMLExport& exporter;
    // A copy of the note's text that lives as long as this object; the views Flush makes point
    // into it.
    const std::string text;
    const COLORREF defaultText;
    const LOGFONT noteFont;
    // What is open in the body at this moment. Font and Layout keep these in step with the tags
    // they write, and CloseAll relies on them.
    bool bold = false, italic = false, underline = false, fontOpen = false, divOpen = false;
    // The last font command in full, empty until the first one; attachment captions take their
    // style from it.
    std::string lastFont;
    CRunFont runFont;
    std::string body;
    // The first position of the text not yet written.
    size_t runStart = 0;
};

void CDocumentHtml::Attachment(const std::string& command)
{
    IDocAttachmentList* list = note.GetAttachments();
    const int number = ParseAttachmentCommand(command.data(), command.size());
    // The attachment is left out when the export is told not to include them, the note has no
    // list, or the command yields no positive number.
    if (exporter.m_exportAttachments && list && number > 0) {
        std::string style;
        if (lastFont.empty()) {
            style = HtmlFontStyle(note.SelectDefaultFont(), defaultText, note.GetBackgroundColor(), 0);
        } else {
            // The letter "-" means no colour of its own, so the note's default text colour is
            // used.
            const char letter = FontCmdGetColorLetter(lastFont);
            style = FormatPageText(kCaptionStyle, HtmlEscape(FontCmdGetFaceName(lastFont)).c_str(),
                           FontCmdGetSize(lastFont),
                           HtmlColor(letter == '-' ? defaultText : FontColorFromLetter(letter)).c_str(),
                           FontCmdHasAttribute(lastFont, 'B') ? 700 : 400,
                           FontCmdHasAttribute(lastFont, 'I') ? "italic" : "normal");
        }
        const std::string html = AttachmentHtml(exporter, *list, number, note.GetBackgroundColor(), style);
        if (!html.empty())
            body += "<span>" + html + "</span>";
    }
}

// Handles numbering, "H" and "R" commands; any other kind leaves no trace in the page.
void CDocumentHtml::Comment(const std::string& command)
{
    CCommentCmd comment(command);
    const char sub = comment.GetKind();
    if (sub == CK_NUMBERING) {
        // The paragraph's label as the editor shows it: in the bullet's face or the text's
        // font, at least as wide as the list's indentation.
        const CNumberCmd number(command);
        // Field 4 names the bullet's face. When it is empty, the label keeps the face of the
        // surrounding text; the code page is that of the text in both cases.
        const std::string face = number.GetField(4);
        CRunFont labelFont = runFont;
        if (!face.empty())
            labelFont.face = face;
        // Turned into points at 72 to the unit and rounded: an indent of 0.25 gives 18pt.
        body += FormatPageText("<span style=\"display:inline-block;min-width:%dpt\">",
                               int(number.GetIndent() * 72 + 0.5)) +
                Utf8ToCodePageHtml(EscapeHtmlText(RunUtf8(number.GetField(0), labelFont))) + "</span>";
    } else if (sub == 'H' || sub == 'R') {
        std::string target = comment.GetField(1);
        const std::string shown = comment.GetField(0);
        std::string prefix;
        if (sub == 'H' && target.find("://") == std::string::npos)
            prefix = "http://";
        if (sub == 'R' && !StartsWithNoCase(target, "mailto:"))
            prefix = "mailto:";
        // Without a shown text there is nothing to click, so no link is written. A missing target
        // is replaced by the shown text.
        if (!shown.empty()) {
            if (target.empty())
                target = shown;
            // A link names web and mail addresses only.
            if (StartsWithNoCase(target, "javascript:") || StartsWithNoCase(target, "vbscript:") ||
                StartsWithNoCase(target, "data:"))
                target = "#";
            else
                target = prefix + target;
            body += "<A href=\"" + EscapeLinkText(target) + "\">" + EscapeLinkText(shown) + "</A>";
        }
    }
}

// The font element is closed first and opened again last, so bold, underline and italic always
// change outside it. The text before the command must have been flushed already, because runFont
// is replaced here.
void CDocumentHtml::Font(const std::string& command)
{
    if (fontOpen)
        body += "</font>";
    // Writes a tag only when the wanted state differs from the open one, so a style that goes on
    // through several font commands is neither closed nor opened twice.
    auto align = [&](bool& state, char letter, const char* on, const char* off) {
        const bool wanted = FontCmdHasAttribute(command, letter);
        if (wanted != state) {
            body += wanted ? on : off;
            state = wanted;
        }
    };
    align(bold, 'B', "<b>", "</b>");
    align(underline, 'U', "<u>", "</u>");
    align(italic, 'I', "<i>", "</i>");
    const char letter = FontCmdGetColorLetter(command);
    body += FormatPageText("<font face=\"%s\" color=%s style=\"FONT-SIZE:%dpt;\">",
                   HtmlEscape(FontCmdGetFaceName(command)).c_str(),
                   HtmlColor(letter == '-' ? defaultText : FontColorFromLetter(letter)).c_str(),
                   FontCmdGetSize(command));
    fontOpen = true;
    lastFont = command;
    runFont = RunFontOf(command, noteFont);
}

// Every layout command ends the division of the one before. A new one is opened only for centred
// or right alignment, centred being asked first; any other layout goes without a division.
void CDocumentHtml::Layout(const std::string& command)
{
    if (divOpen)
        body += "</div>";
    divOpen = false;
    CLayoutCmd layout(command);
    if (layout.IsCentered() || layout.IsRightAligned()) {
        body += layout.IsCentered() ? "<div align=center>" : "<div align=right>";
        divOpen = true;
    }
}

void CDocumentHtml::CloseAll()
{
    if (fontOpen)
        body += "</font>";
    if (bold)
        body += "</b>";
    if (italic)
        body += "</i>";
    if (underline)
        body += "</u>";
    // An empty note still gets a fixed blank, so its page or span has some content.
    if (body.empty())
        body = "&nbsp;";
    if (divOpen)
        body += "</div>";
}

} // namespace

// A command runs from \x01 to the next \x02, its kind being the character after \x01. For "a<b"
// the loop flushes "a" at index 1, adds "&lt;", sets runStart to 2, and the last Flush writes "b".
// The result is appended to what out already holds.
void WriteDocumentHtml(CDocData& note, CHTMLExport& exporter, std::string& out)
{
    CDocumentHtml html(note, exporter);
    const std::string& text = html.text;
    size_t i = 0;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        // Null means an ordinary character that stays in the run. An empty string is different: it
        // ends the run and writes nothing, which is how \x17 and a stray \x02 disappear.
        const char* entity = nullptr;
        switch (c) {
        case '<': entity = "&lt;"; break;
        case '>': entity = "&gt;"; break;
        case '"': entity = "&quot;"; break;
        case '&': entity = "&amp;"; break;
        case '\r': entity = "<BR>"; break;
        case '\x17': entity = ""; break;
        case '\x02': entity = ""; break;
        default: break;
        }
        // A zero byte ends the note; the Flush after the loop still writes the run in front of it.
        if (c == '\0')
            break;
        if (entity) {
            html.Flush(i);
            html.body += entity;
            html.runStart = i + 1;
            continue;
        }
        if (c != '\x01')
            continue;
        // Has to happen before the command is carried out, as that text belongs to the font in
        // force until now.
        html.Flush(i);
        const size_t end = text.find('\x02', i);
        // A command without its end takes the rest of the text with it. With runStart and i both
        // at the end, the last Flush has nothing to write.
        if (end == std::string::npos) {
            html.runStart = text.size();
            i = text.size();
            break;
        }
        // Holds both delimiters, so its kind is at index 1. A kind not listed below is skipped
        // together with its content.
        const std::string command = text.substr(i, end - i + 1);
        const char kind = command.size() > 1 ? command[1] : 0;
        if (kind == 'A')
            html.Attachment(command);
        else if (kind == 'C')
            html.Comment(command);
        else if (kind == 'F')
            html.Font(command);
        else if (kind == 'L')
            html.Layout(command);
        // The loop's increment then steps past the closing \x02.
        i = end;
        html.runStart = end + 1;
    }
    html.Flush(std::min(i, text.size()));
    html.CloseAll();
    out += html.body;
}

// Replaces out with a complete page, not just a span. The exporter made here has no root, target
// path or upload request; it serves only for the conversion and the wrapping.
void ConvertDocumentToHtmlSpan(CDocData& note, std::string& out)
{
    CHTMLExport exporter(nullptr, std::string(), nullptr);
    std::string html;
    WriteDocumentHtml(note, exporter, html);
    out = "<SPAN " + GetDefaultFieldFontStyle() + ">" + html + "</SPAN>";
    exporter.WrapPage(note, out);
}

// ---- The exporter ------------------------------------------------------------------------

CHTMLExport::CHTMLExport(CElementData* root, const std::string& targetPath, CRemoteFileRequest* remote)
    : m_root(root), m_pagePath(targetPath), m_remote(remote)
{
}

CHTMLExport::~CHTMLExport() = default;

// Worked out on the first call and kept. The fallback is a line break, not an empty string, so it
// too counts as worked out.
const std::string& CHTMLExport::GetCharsetLine()
{
    if (m_charsetLine.empty()) {
        // The folder's files are written as UTF-8; text mode's HTML stays in the system code page.
        const UINT codePage = GetSystemCodePage();
        if (!IsTextMode())
            m_charsetLine = std::string("\n") + kUtf8CharsetMeta + "\n";
        else if (codePage >= 1250 && codePage <= 1258)
            m_charsetLine = FormatPageText(
                "\n<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=windows-%u\">\n", unsigned(codePage));
        else
            m_charsetLine = "\n";
    }
    return m_charsetLine;
}

// Takes text in the system code page and converts it whatever the file is, so only text belongs
// here; images go through WriteFolderFile instead. Pages then get a charset declaration unless
// they have one.
std::string ExportFileBytes(const std::string& fileName, const std::string& text)
{
    std::string bytes = CodePageToUtf8(text);
    std::string extension = fs::path(fileName).extension().string();
    for (char& c : extension)
        c = LowerAscii(c);
    if (extension != ".htm" && extension != ".html")
        return bytes;
    std::string lower = bytes;
    for (char& c : lower)
        c = LowerAscii(c);
    const size_t headEnd = lower.find("</head>");
    const size_t charset = lower.find("charset=");
    // Only a declaration in the head counts; the word "charset=" in the body text must not keep
    // the META out. In a page without "</head>" it counts anywhere.
    if (charset != std::string::npos && (headEnd == std::string::npos || charset < headEnd))
        return bytes;
    // A page of its own text (the fixed bars, an HTML field's page) declares the charset first thing in its head.
    size_t at = 0;
    for (size_t head = lower.find("<head"); head != std::string::npos; head = lower.find("<head", head + 1)) {
        // The character after "<head" must end the tag's name, otherwise "<header>" would be taken
        // for the head. At the very end of the text ">" is assumed, and as no real ">" follows,
        // the META goes to the start.
        const char next = head + 5 < lower.size() ? lower[head + 5] : '>';
        if (next == '>' || next == ' ' || next == '\t' || next == '\r' || next == '\n') {
            const size_t close = lower.find('>', head);
            at = close == std::string::npos ? 0 : close + 1;
            break;
        }
    }
    bytes.insert(at, kUtf8CharsetMeta);
    return bytes;
}

// Takes the body's content in page and puts the full page in its place, so calling it twice would
// nest one page in another. Pages in the folder link to the shared style sheet and script; a text
// mode page carries its style within itself.
void CHTMLExport::WrapPage(CElementData& item, std::string& page)
{
    const std::string& charset = GetCharsetLine();
    std::string style, scripts, bodyAttribute;
    COLORREF background;
    if (!IsTextMode()) {
        style = "<LINK REL=stylesheet HREF='kv.css'>";
        scripts = "<script src='Data.js'></script>\n<script for=window event=onresize>UpdateAlignedToClient();</script>\n"
                  "<script for=window event=onload>UpdateAlignedToClient();</script>\n";
        CElementData* parent = item.GetParentElement();
        // An item that is not a collection is shown on its parent's background; a collection, or
        // an item without a parent, uses its own.
        background = parent && !item.AsCollection() ? parent->GetBackgroundColor() : item.GetBackgroundColor();
    } else {
        if (item.AsDocument()) {
            bodyAttribute = GetDefaultFieldFontStyle();
        } else {
            std::string sheet;
            BuildStyleSheet(sheet);
            style = "<STYLE>" + sheet + "</STYLE>";
        }
        background = item.GetBackgroundColor();
    }
    page = "<html><head>" + style + "\n" + charset + "</head>\n" + scripts +
           "<body topmargin=1 leftmargin=2 bottommargin=1 rightmargin=1 scroll=yes bgcolor=" + HtmlColor(background) +
           " " + bodyAttribute + ">\n" + page + "\n</body></html>";
}

// Returns the image's number, or -1 when the bitmap could not be turned into PNG, in which case no
// number is used up and fullPath is left alone. Without a target path the file goes to the private
// temporary folder.
int CHTMLExport::WriteImage(const CRgbBitmap& bitmap, const char* fileName, std::string* fullPath)
{
    std::string png;
    if (!WriteBitmapAsPng(bitmap, png))
        return -1;
    std::string folder = m_targetPath.empty() ? GetPrivateTempFolder() : m_targetPath;
    if (!folder.empty() && folder.back() != '/')
        folder += '/';
    // Images with a given name count as well, so after img0.png and one named image the next is
    // img2.png.
    const int number = m_imageCounter++;
    const std::string name = fileName ? std::string(fileName) : FormatPageText("img%d.png", number);
    const std::string path = folder + name;
    if (WriteFolderFile(path, png))
        PublishFile(path);
    if (fullPath)
        *fullPath = path;
    return number;
}

// The icon is drawn onto a square of the given background, so that colour has to be the one of the
// page it will stand on.
int CHTMLExport::WriteIconImage(int icon, COLORREF background, int size, const char* fileName, std::string* fullPath)
{
    CRgbBitmap bitmap(size, size, background);
    HtmlHost().exportHost.Get().DrawSelectorIcon(icon, size, background, bitmap);
    return WriteImage(bitmap, fileName, fullPath);
}

// Each icon is drawn once per exporter and its number reused. A result of -1 is remembered too, so
// a failed icon is not tried again.
int CHTMLExport::GetIconImage(int icon)
{
    if (auto it = m_iconImages.find(icon); it != m_iconImages.end())
        return it->second;
    const int number = WriteIconImage(icon, HtmlSlotColor("Selector Background"), 16, nullptr, nullptr);
    m_iconImages[icon] = number;
    return number;
}

// The name is relative to the target folder, and its extension decides in ExportFileBytes whether
// a charset is added. The file is published only once it is written; report affects just the
// message, not the result.
bool CHTMLExport::WriteExportFile(const std::string& name, const std::string& bytes, bool report)
{
    const std::string path = m_targetPath + "/" + name;
    const std::string written = ExportFileBytes(name, bytes);
    if (!WriteFolderFile(path, written)) {
        if (report)
            ReportFileError("Error writing file:\n    ", path.c_str(), kFileGeneric);
        return false;
    }
    PublishFile(path);
    return true;
}

// While a final path is set, the files go straight into the target folder, as the folder's
// contents are to end up elsewhere. Otherwise WriteWholeFile writes the file in place. After a
// failed direct write the part already written stays there.
bool CHTMLExport::WriteFolderFile(const std::string& path, const std::string& bytes)
{
    if (m_finalPath.empty())
        return WriteWholeFile(path, bytes);
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0)
        return false;
    size_t done = 0;
    // A write may take fewer bytes than asked, so it goes on from done until all are out. An
    // interrupted call is repeated; a result of zero counts as failure, which keeps the loop from
    // running forever.
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            ::close(fd);
            return false;
        }
        done += size_t(n);
    }
    // Some write errors are reported only on closing, so its result is part of the answer.
    return ::close(fd) == 0;
}

// Does nothing without a remote request or before the page itself is queued, because request 0
// supplies the address, port and mode for the rest.
void CHTMLExport::PublishFile(const std::string& fullPath)
{
    if (!m_remote || m_remote->GetFileCount() == 0)
        return;
    // The page's own upload names the site and folder; the export's files go beside it, in the
    // folder's name, by the same scheme (ftps stays ftps).
    const std::string& pageAddress = m_remote->GetFile(0).m_strURL;
    const size_t slash = pageAddress.rfind('/');
    if (slash == std::string::npos)
        return;
    // Keeps the slash, so the relative name can be appended directly.
    const std::string base = pageAddress.substr(0, slash + 1);
    std::string relative;
    std::string local = fullPath;
    // The slash at the end keeps a sibling such as "/tmp/ab" from passing as part of "/tmp/a".
    // With the target "/tmp/x" and the folder name "page_htm_files", "/tmp/x/img0.png" is uploaded
    // as "page_htm_files/img0.png" beside the page.
    const std::string folder = m_targetPath + "/";
    if (!m_targetPath.empty() && fullPath.compare(0, folder.size(), folder) == 0) {
        relative = m_folderName + "/" + fullPath.substr(folder.size());
        if (!m_finalPath.empty()) // uploaded from where the folder ends up
            local = m_finalPath + "/" + fullPath.substr(folder.size());
    } else {
        // A file outside the target folder goes right beside the page under its bare name.
        relative = fs::path(fullPath).filename().string();
    }
    if (base + relative == pageAddress)
        return; // the page itself is queued already
    const CRemoteFileRequest::Request& page = m_remote->GetFile(0);
    m_remote->AddRequest(base + relative, local, page.m_nPort, page.m_bPassive != 0, true, false, false);
}
