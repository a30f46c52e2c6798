#pragma once
// The HTML editor's model side: the program commands it maps onto the editing component's
// commands, how the document site takes a page, the reply-quote split and the charset change
// on the page file, and the encoding menu's table (4010 + row).

#include <cstdint>
#include <string>
#include <vector>

#include "platform/Types.h"

class CHTMLField;

// ---- commands ----------------------------------------------------------------------------------

namespace EditCmd {
// Component command numbers.
constexpr int Bold = 28, BrowseMode = 29, Copy = 30, Cut = 31, EditMode = 33, FontDialog = 35, FontName = 36,
              FontSize = 37, TextColor = 38, Hyperlink = 40, InsertImage = 41, Indent = 42, Italic = 43, Center = 44,
              Left = 45, Right = 46, NumberList = 47, Unindent = 48, Paste = 50, RemoveFormat = 53, Underline = 57,
              BulletList = 60;
} // namespace EditCmd

struct CEditCommandRow {
    int program;   // the program's command
    int component; // the editing component's command
    bool prompts;  // the component may ask the user
};

// The row of a program command in the editor's command table; null for others.
const CEditCommandRow* FindEditCommand(int programCommand);
// The document command (execCommand name) that carries out a component command; empty for none.
std::string EditCommandScriptName(int componentCommand);

// ---- the document site -------------------------------------------------------------------------

enum class SitePageKind { Empty, Address, File };
// A page starting with exactly "file:" or "http:" is loaded as an address, any other non-empty
// one as a file path, an empty one as a new document.
SitePageKind ClassifySitePage(const std::string& page);
// The address the browser loads for a page of the site (a file path as a file: address).
std::string SitePageAddress(const std::string& page);

// ---- the page file -----------------------------------------------------------------------------

constexpr const char kReplyMarker[] = "**==KV_MARKER==**";
// The marked page split at the marker: the noted elements (innermost first) closed, the reply
// division closed, two breaks, a new reply division (id from tick) with the elements opened again.
// False, page unchanged, when the marker is not in it.
bool SplitReplyQuoteAtMarker(std::string& page, const std::vector<std::string>& notedTagsInnermostFirst,
                             unsigned long tick);

// The page re-encoded for a new charset: its bytes decoded with the new code page and encoded with
// the old one (left as they are when a code page cannot be converted), then every
// ="text/html; charset=<old>" naming the new charset. False, page unchanged, when both code pages
// are the same.
bool ChangePageCharset(std::string& page, const std::string& oldCharset, UINT oldCodePage,
                       const std::string& newCharset, UINT newCodePage);

// What the editor's save does after the component wrote the page: the page's text, its pictures
// gathered into the field's image topic (relative to the page's path), becomes the field's HTML
// and the field is marked changed; nothing for a field whose body lives in an external file.
// A charset given is named in the head when the page names none (shown pages keep no META).
void StorePageInField(CHTMLField& field, std::string page, const std::string& pagePath,
                      const std::string& charset = std::string());
// The page with a META tag naming the charset at the start of its head (or of the page).
void NameCharsetInPage(std::string& page, const std::string& charset);

// The page file's text; false when it cannot be read.
bool ReadPageFile(const std::string& path, std::string& text);
// The text written to the page file in place of what it held; false when it cannot be written.
bool WritePageFile(const std::string& path, const std::string& text);

// ---- Save Image As -------------------------------------------------------------------------------

// What an image address of the field's page is when it is saved: one of the field's own images (by
// its file name in the shown images' folder), a web picture, or nothing that may be copied (other
// local files, other schemes, names that leave the folder).
struct CSavedImageSource {
    enum Kind { None, FieldImage, Web } kind = None;
    std::string name; // the field image's file name
};
CSavedImageSource ClassifySavedImage(const std::string& address, const std::string& imageFolder);
// The extension of the address's last path part, from its last "." (".png"); empty without one.
std::string ImageAddressExtension(const std::string& address);
// The chosen path, with the source's extension appended when its own differs (letter case aside).
std::string WithImageExtension(const std::string& path, const std::string& extension);
// The file chooser's filter for a picture of that extension.
std::string SaveImageFilter(const std::string& extension);

// ---- the encoding menu -------------------------------------------------------------------------

constexpr int kFirstEncodingCommand = 4010;
constexpr int kLastEncodingCommand = 4095;
int GetEncodingMenuRowCount();
// The Windows code page of a row; -1 for a separator row and rows beyond the table.
int32_t GetHtmlEncodingCodePage(int row);
std::string GetEncodingMenuText(int row);
std::string GetHtmlEncodingCharset(int row);
// The charset name of a code page (the table's first row with it); empty for none.
std::string CodePageCharsetName(UINT codePage);
