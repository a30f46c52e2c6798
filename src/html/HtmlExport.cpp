#include "html/HtmlExport.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "datafiles/RemoteTransfer.h"
#include "document/DocAttachments.h"
#include "document/DocCmd.h"
#include "document/DocData.h"
#include "elements/ElemData.h"
#include "foundation/FontUtil.h"
#include "foundation/HtmlTidy.h"
#include "foundation/UtilText.h"
#include "foundation/UtilFiles.h"
#include "forms/HtmlField.h"
#include "html/HtmlExportFormat.h"
#include "html/HtmlExportHost.h"
#include "html/HtmlPng.h"
#include "platform/CodePage.h"
#include "platform/TempFolder.h"

namespace fs = std::filesystem;

namespace {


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
    std::string fileName;
    if (!list.GetFileName(number, fileName))
        return std::string();
    fileName = fs::path(fileName).filename().string(); // a name, never a path
    const bool picture = IsPictureFileName(fileName);
    std::string source;
    if (exporter.IsTextMode()) {
        source = "<img border=0 src=\"cid:" + HtmlEscape(GetAttachmentImageName(fileName, picture)) + "\">";
    } else {
        std::string saved;
        if (picture) {
            saved = FormatPageText("%lX", static_cast<unsigned long>(reinterpret_cast<uintptr_t>(&list)) ^ unsigned(number)) +
                    fs::path(fileName).extension().string();
            const std::string path = exporter.GetTargetPath() + "/" + saved;
            if (list.SaveToFile(number, path))
                exporter.PublishFile(path);
        } else {
            const int image = exporter.WriteIconImage(70, background, 32, nullptr, nullptr);
            if (image >= 0)
                saved = FormatPageText("img%d.png", image);
        }
        // A picture links to its copy in the folder; other files stay on the user's disk and show by their icon.
        source = picture ? "<a href=\"" + HtmlEscape(saved) + "\"><img border=0 src=\"" + HtmlEscape(saved) + "\"></a>"
                         : "<img border=0 src=\"" + HtmlEscape(saved) + "\">";
    }
    int32_t width = 0, height = 0;
    list.GetSize(number, width, height);
    const std::string caption = HtmlEscape(fileName);
    if (height > 32)
        return "<table border=0><tr><td>" + source + "</td></tr><tr><td style=\"" + captionStyle + "\">" + caption +
               "</td></tr></table>";
    return "<table border=0><tr><td>" + source + "</td></tr></table>";
}

} // namespace

std::string HtmlExportFolderName(const std::string& targetPath)
{
    std::string path = targetPath;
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

std::string HtmlColor(COLORREF color)
{
    return FormatPageText("#%02X%02X%02X", GetRValue(color), GetGValue(color), GetBValue(color));
}

std::string HtmlFontStyle(const LOGFONT& font, COLORREF text, COLORREF background, int points)
{
    const std::string size = points ? FormatPageText("%dpt", points) : FormatPageText("%dpx", int(-font.lfHeight));
    return FormatPageText("\nFONT-FAMILY:%s;\nFONT-SIZE:%s;\nFONT-WEIGHT:%d;\nCOLOR:#%02X%02X%02X;\n BACKGROUND-COLOR:#%02X%02X%02X;\n",
                  HtmlEscape(font.lfFaceName).c_str(), size.c_str(), int(font.lfWeight), GetRValue(text),
                  GetGValue(text), GetBValue(text), GetRValue(background), GetGValue(background),
                  GetBValue(background));
}

std::string HtmlIdAttribute(int number, bool hidden)
{
    if (number == -1)
        return std::string();
    return FormatPageText("id=\"%d%s\"", number, hidden ? "_hid" : "");
}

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

void AppendHtmlText(std::string& out, std::string_view text)
{
    for (size_t i = 0; i < text.size();) {
        if (text[i] == ' ') {
            size_t run = 0;
            while (i + run < text.size() && text[i + run] == ' ')
                ++run;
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

bool IsPictureFileName(const std::string& fileName)
{
    std::string extension = fs::path(fileName).extension().string();
    for (char& c : extension)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return extension == ".png" || extension == ".jpg" || extension == ".jpeg" || extension == ".gif" ||
           extension == ".bmp";
}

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

void WriteDocumentHtml(CDocData& note, CHTMLExport& exporter, std::string& out)
{
    const std::string text = note.GetText();
    const COLORREF defaultText = note.GetDefaultTextColor();
    bool bold = false, italic = false, underline = false, fontOpen = false, divOpen = false;
    std::string lastFont;
    std::string body;
    size_t runStart = 0;
    auto flush = [&](size_t end) {
        if (end > runStart)
            AppendHtmlText(body, std::string_view(text).substr(runStart, end - runStart));
    };
    size_t i = 0;
    for (; i < text.size(); ++i) {
        const char c = text[i];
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
        if (c == '\0')
            break;
        if (entity) {
            flush(i);
            body += entity;
            runStart = i + 1;
            continue;
        }
        if (c != '\x01')
            continue;
        flush(i);
        const size_t end = text.find('\x02', i);
        if (end == std::string::npos) {
            runStart = text.size();
            i = text.size();
            break;
        }
        const std::string command = text.substr(i, end - i + 1);
        const char kind = command.size() > 1 ? command[1] : 0;
        if (kind == 'A') {
            IDocAttachmentList* list = note.GetAttachments();
            const int number = ParseAttachmentCommand(command.data(), command.size());
            if (exporter.m_exportAttachments && list && number > 0) {
                std::string style;
                if (lastFont.empty()) {
                    style = HtmlFontStyle(note.SelectDefaultFont(), defaultText, note.GetBackgroundColor(), 0);
                } else {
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
        } else if (kind == 'C') {
            CCommentCmd comment(command);
            const char sub = comment.GetKind();
            if (sub == 'H' || sub == 'R') {
                std::string target = comment.GetField(1);
                const std::string shown = comment.GetField(0);
                std::string prefix;
                if (sub == 'H' && target.find("://") == std::string::npos)
                    prefix = "http://";
                if (sub == 'R' && !StartsWithNoCase(target, "mailto:"))
                    prefix = "mailto:";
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
        } else if (kind == 'F') {
            if (fontOpen)
                body += "</font>";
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
        } else if (kind == 'L') {
            if (divOpen)
                body += "</div>";
            divOpen = false;
            CLayoutCmd layout(command);
            if (layout.IsCentered() || layout.IsRightAligned()) {
                body += layout.IsCentered() ? "<div align=center>" : "<div align=right>";
                divOpen = true;
            }
        }
        i = end;
        runStart = end + 1;
    }
    flush(std::min(i, text.size()));
    if (fontOpen)
        body += "</font>";
    if (bold)
        body += "</b>";
    if (italic)
        body += "</i>";
    if (underline)
        body += "</u>";
    if (body.empty())
        body = "&nbsp;";
    if (divOpen)
        body += "</div>";
    out += body;
}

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

const std::string& CHTMLExport::GetCharsetLine()
{
    if (m_charsetLine.empty()) {
        const UINT codePage = GetSystemCodePage();
        m_charsetLine = codePage >= 1250 && codePage <= 1258
                            ? FormatPageText("\n<META HTTP-EQUIV=\"ContentType\" CONTENT=\"text/html; charset=windows-%u\">\n",
                                     unsigned(codePage))
                            : std::string("\n");
    }
    return m_charsetLine;
}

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

int CHTMLExport::WriteImage(const CRgbBitmap& bitmap, const char* fileName, std::string* fullPath)
{
    std::string png;
    if (!WriteBitmapAsPng(bitmap, png))
        return -1;
    std::string folder = m_targetPath.empty() ? GetPrivateTempFolder() : m_targetPath;
    if (!folder.empty() && folder.back() != '/')
        folder += '/';
    const int number = m_imageCounter++;
    const std::string name = fileName ? std::string(fileName) : FormatPageText("img%d.png", number);
    const std::string path = folder + name;
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (file) {
        file.write(png.data(), std::streamsize(png.size()));
        file.close();
        PublishFile(path);
    }
    if (fullPath)
        *fullPath = path;
    return number;
}

int CHTMLExport::WriteIconImage(int icon, COLORREF background, int size, const char* fileName, std::string* fullPath)
{
    CRgbBitmap bitmap(size, size, background);
    HtmlHost().exportHost.Get().DrawSelectorIcon(icon, size, background, bitmap);
    return WriteImage(bitmap, fileName, fullPath);
}

int CHTMLExport::GetIconImage(int icon)
{
    if (auto it = m_iconImages.find(icon); it != m_iconImages.end())
        return it->second;
    const int number = WriteIconImage(icon, HtmlSlotColor("Selector Background"), 16, nullptr, nullptr);
    m_iconImages[icon] = number;
    return number;
}

bool CHTMLExport::WriteExportFile(const std::string& name, const std::string& bytes, bool report)
{
    const std::string path = m_targetPath + "/" + name;
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (file)
        file.write(bytes.data(), std::streamsize(bytes.size()));
    if (file)
        file.close();
    if (!file) {
        if (report)
            ReportFileError("Error writing file:\n    ", path.c_str(), kFileGeneric);
        return false;
    }
    PublishFile(path);
    return true;
}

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
    const std::string base = pageAddress.substr(0, slash + 1);
    std::string relative;
    const std::string folder = m_targetPath + "/";
    if (!m_targetPath.empty() && fullPath.compare(0, folder.size(), folder) == 0)
        relative = m_folderName + "/" + fullPath.substr(folder.size());
    else
        relative = fs::path(fullPath).filename().string();
    if (base + relative == pageAddress)
        return; // the page itself is queued already
    const CRemoteFileRequest::Request& page = m_remote->GetFile(0);
    m_remote->AddRequest(base + relative, fullPath, page.m_nPort, page.m_bPassive != 0, true, false, false);
}
