#pragma once
// The HTML exporter. In folder mode it writes a topic tree as a frameset page with a folder of
// pages, pictures, scripts and a style sheet beside it, each file queued for upload when the
// export goes to a remote site; in text mode it only turns note text into HTML. Every picture
// written takes the next image number, named "img%d.png" or not.

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "platform/Types.h"

class CDocData;
class CElementData;
class CRemoteFileRequest;
struct CRgbBitmap;
struct LOGFONT;

class CHTMLExport
{
public:
    // root null: text mode. remote: the upload request of the target page, or null.
    CHTMLExport(CElementData* root, const std::string& targetPath, CRemoteFileRequest* remote);
    virtual ~CHTMLExport();
    CHTMLExport(const CHTMLExport&) = delete;
    CHTMLExport& operator=(const CHTMLExport&) = delete;

    // The whole export; false when it failed or Esc cancelled it.
    bool ExportToFile();

    bool IsTextMode() const { return m_root == nullptr; }
    CElementData* GetRoot() const { return m_root; }
    // The export folder once the export started (no trailing separator).
    const std::string& GetTargetPath() const { return m_targetPath; }
    const std::string& GetFolderName() const { return m_folderName; }

    void WrapPage(CElementData& item, std::string& page);
    void BuildStyleSheet(std::string& out);
    const std::string& GetCharsetLine();

    // The image number, or -1 when no PNG could be made; fileName null: "img%d.png".
    int WriteImage(const CRgbBitmap& bitmap, const char* fileName, std::string* fullPath);
    int WriteIconImage(int icon, COLORREF background, int size, const char* fileName, std::string* fullPath);
    // The number of a selector icon's picture, written on first use.
    int GetIconImage(int icon);
    // Writes bytes as name in the export folder and publishes it; false (reported) on failure.
    bool WriteExportFile(const std::string& name, const std::string& bytes, bool report = true);
    // Writes a file of the folder being built: plainly, as the whole folder is flushed once and
    // put in place at the end; elsewhere (text mode's pictures) through the safe-file writer.
    bool WriteFolderFile(const std::string& path, const std::string& bytes);
    void PublishFile(const std::string& fullPath);

    // Whether attachment markers of notes are written.
    bool m_exportAttachments = true;
    // Set when Esc stopped the export.
    bool m_cancelled = false;
    // The selector's expand and collapse pictures.
    std::string m_expandedImage, m_collapsedImage, m_emptyImage, m_emptyExpandedImage;

private:
    bool WriteFixedFiles();
    void WriteCalendarImages();
    bool WriteFolder();
    // The new folder flushed to the disk and put in the place of the export folder.
    bool CommitFolder();

    CElementData* m_root;
    std::string m_targetPath;
    std::string m_pagePath;
    std::string m_folderName;
    // While the folder is built: the export folder, with m_targetPath the new folder beside it.
    std::string m_finalPath;
    CRemoteFileRequest* m_remote;
    std::map<int, int> m_iconImages;
    int m_imageCounter = 0;
    std::string m_charsetLine;
};

// The note's text as HTML (fonts, bold, links, alignment, attachments).
void WriteDocumentHtml(CDocData& note, CHTMLExport& exporter, std::string& out);
// A whole page whose body is the note's HTML in one SPAN of the default field style.
void ConvertDocumentToHtmlSpan(CDocData& note, std::string& out);

// The declaration of the export folder's pages.
inline constexpr const char* kUtf8CharsetMeta = "<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=utf-8\">";
// The bytes a text file of the export folder holds: text (the system code page) as UTF-8, and
// a page (".htm", ".html") that declares no charset gets kUtf8CharsetMeta in its head.
std::string ExportFileBytes(const std::string& fileName, const std::string& text);

// «My notes.htm» gives «My_notes_htm_files».
std::string HtmlExportFolderName(const std::string& targetPath);
std::string HtmlColor(COLORREF color);
std::string HtmlFontStyle(const LOGFONT& font, COLORREF text, COLORREF background, int points);
std::string HtmlIdAttribute(int number, bool hidden);
std::string JsEscape(std::string_view text);
void AppendHtmlText(std::string& out, std::string_view text);
// '&', '<', '>' and '"' as references (captions, names, addresses in export pages).
std::string HtmlEscape(std::string_view text);
// Text in a symbol face ("Symbol", "WingDings") escaped as the characters its glyphs show, in the
// system code page with numeric references; other faces' text only escaped.
std::string SymbolFaceHtml(std::string_view text, const std::string& face);
// The picture name of an attachment: a picture's own, else «report.doc» as «report_doc.png».
std::string GetAttachmentImageName(const std::string& fileName, bool isPicture);
bool IsPictureFileName(const std::string& fileName);

// A colour-set row by its name ("Calendar Highlight").
COLORREF HtmlSlotColor(const char* rowName);
