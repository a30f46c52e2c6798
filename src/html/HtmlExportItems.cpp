/*
 * Turns a tree of items into linked HTML: numbered pages, and rows for the selector page that
 * opens them. ExportHtmlFile writes an item's page first, then hands over to ExportHtmlRow, which
 * renders the item's line and calls ExportHtmlFile again for a container's visible children. The
 * item number travels through this recursion by reference and ties page names, row ids and field
 * markers together. ExportHtmlTable picks the page body by kind, and many bodies pass through
 * FieldFrame. Esc is noticed in RenderSelectorLine, which sets the exporter's m_cancelled; the
 * recursion stops once it sees that flag.
 */
#include "html/HtmlExportItems.h"

#include <cstdio>
#include <filesystem>

#include "app/AppSettings.h"
#include "attachments/AttachmentData.h"
#include "calendar/CalData.h"
#include "database/ColumnData.h"
#include "database/DatabaseData.h"
#include "database/RecordData.h"
#include "datafiles/FileData.h"
#include "document/DocData.h"
#include "elements/ElemData.h"
#include "elements/ElemTypes.h"
#include "forms/HtmlField.h"
#include "forms/ListField.h"
#include "foundation/ColorPalette.h"
#include "foundation/ColorUtil.h"
#include "foundation/DisplayLine.h"
#include "foundation/HtmlSanitiser.h"
#include "foundation/UtilText.h"
#include "html/HtmlExport.h"
#include "html/HtmlExportFormat.h"
#include "html/HtmlExportHost.h"
#include "topics/CollData.h"

namespace fs = std::filesystem;

namespace {


COLORREF SysColor(HtmlSysColor which) { return HtmlHost().exportHost.Get().GetSystemColor(which); }

bool IsContainer(CElementData& item) { return item.AsCollection() != nullptr; }

// Looks at the direct parent alone. A root item has no parent and counts as not being in a grid.
bool ParentShowsColumns(CElementData& item)
{
    CElementData* parent = item.GetParentElement();
    return parent && parent->IsShownAsGrid();
}

// True just for a direct child of a form; a field nested deeper inside another collection does not
// count.
bool InForm(CElementData& item)
{
    CElementData* parent = item.GetParentElement();
    return parent && parent->AsForm();
}

// ---- The field frame ------------------------------------------------------------------------

std::string FieldFrame(CElementData& item, CHTMLExport& exporter, const std::string& body, int number)
{
    // Text mode leaves before colours, caption and position are worked out, so the result has no
    // caption and no h_ marker. Literal percent signs are doubled here because this string is a
    // format; the body goes in as an argument and may hold single ones.
    if (exporter.IsTextMode())
        return FormatPageText("<table border=0 cellspacing=1 cellpadding=1 width=100%% height=100%%>\n<tr>\n%s</tr></table>\n",
                      body.c_str());
    CElementData* parent = item.GetParentElement();
    const COLORREF background = parent ? parent->GetBackgroundColor() : SysColor(HtmlSysColor::ButtonFace);
    const int colorIndex = item.GetCaptionColorIndex();
    // Indexes below 16 pick a palette colour. Others fall back to contrast with the background:
    // white text when its lightness is under 120, black from 120 up.
    const COLORREF captionColor = colorIndex < 16 ? GetPaletteColor(colorIndex)
                                                  : (GetColorLightness(background) < 120 ? RGB(255, 255, 255) : RGB(0, 0, 0));
    const std::string captionFont = HtmlFontStyle(theAppSettings.formsLogFont, captionColor, background, 0);
    const std::string caption = HtmlEscape(item.GetCaption());
    const bool maximised = item.IsFrameMaximized();
    std::string position;
    // Maximised wins over being in a form, so a maximised field fills the page instead of taking
    // its rectangle. In a form, a rectangle with left 10, top 20, right 110 and bottom 60 gives
    // left:10px, top:20px, width:100px, height:40px. The percent signs stay single in the plain
    // strings, as they are later passed as arguments and not as a format.
    if (maximised) {
        position = "width:100%;height:100%;";
    } else if (InForm(item)) {
        const RECT r = item.GetDisplayRect();
        position = FormatPageText("left:%dpx;top:%dpx;width:%dpx;height:%dpx;position:absolute;", int(r.left), int(r.top),
                          int(r.right - r.left), int(r.bottom - r.top));
    } else {
        position = "width:100%;";
    }
    const std::string id;
    // The narrow cell with id h_<number> is what the selector's script colours when the field's
    // row is clicked; Data.js finds it by that id. A maximised frame has no such cell.
    const std::string cell = maximised ? std::string()
                                       : FormatPageText("<TD id=h_%d style=\"BACKGROUND-COLOR:%s;\" width=5px>&nbsp;</TD>",
                                                number, HtmlColor(background).c_str());
    // The caption spans two columns because the row below holds the body cell and the marker cell.
    // The body must therefore bring exactly one TD for the layout to fit.
    if (!maximised && item.HasCaptionOnTop())
        return FormatPageText("<table %s border=0 cellspacing=1 cellpadding=1\nstyle=\"%s\"><tr height=%d><td colspan=2 valign=top "
                      "align=left valign=top width=1%% style=\"%s\" nowrap>%s</td></tr><tr>%s%s</tr></table>",
                      id.c_str(), position.c_str(), 18, captionFont.c_str(), caption.c_str(), body.c_str(), cell.c_str());
    // Reached when the caption is not on top. It then takes a 100 pixel column in the same row,
    // before the body. A maximised frame passes both tests by and shows no caption.
    if (!maximised && item.HasCaptionAtLeft())
        return FormatPageText("<table %s border=0 cellspacing=1 cellpadding=1\nstyle=\"%s\"><tr><td valign=top align=right "
                      "width=100px style=\"%s\" nowrap>%s</td>%s%s</tr></table>",
                      id.c_str(), position.c_str(), captionFont.c_str(), caption.c_str(), body.c_str(), cell.c_str());
    return FormatPageText("<table %s border=0 cellspacing=1 cellpadding=1\nstyle=\"%s\"><tr>%s%s</tr></table>", id.c_str(),
                  position.c_str(), body.c_str(), cell.c_str());
}

// Returns a complete TD, the shape FieldFrame expects as its body. The inset border is the
// caller's choice; the note's own font and colours go into the cell's style.
std::string NoteCell(CDocData& note, CHTMLExport& exporter, bool inset)
{
    std::string html;
    WriteDocumentHtml(note, exporter, html);
    const std::string font = HtmlFontStyle(note.SelectDefaultFont(), note.GetDefaultTextColor(), note.GetBackgroundColor(), 0);
    return FormatPageText("<TD style=\"%s%s\" valign=top>%s</TD>\n", inset ? "border-style:inset;border-width:2px;" : "",
                  font.c_str(), html.c_str());
}

std::string NoteBody(CDocData& note, CHTMLExport& exporter, int number)
{
    const bool maximised = note.IsFrameMaximized();
    std::string body = FieldFrame(note, exporter, NoteCell(note, exporter, !exporter.IsTextMode() && !maximised), number);
    // A mail header field inside a form is returned as the bare frame. Other notes get an outer
    // DIV that carries the item's id.
    if (note.IsEMailHeaderField() && InForm(note))
        return body;
    CElementData* parent = note.GetParentElement();
    // The border has the same colour as the DIV's background, so it acts as a 2 pixel margin. A
    // maximised or parentless note uses its own background, others blend into the parent's.
    const COLORREF color = maximised || !parent ? note.GetBackgroundColor() : parent->GetBackgroundColor();
    return FormatPageText("<DIV %s style=\"BACKGROUND-COLOR:%s;BORDER:solid 2px %s;%s;\">%s</DIV>",
                  HtmlIdAttribute(number, false).c_str(), HtmlColor(color).c_str(), HtmlColor(color).c_str(),
                  maximised ? "WIDTH:100%;HEIGHT:100%" : "", body.c_str());
}

// An HTML field's page beside the form's, its text cleaned by the whitelist and its pictures in
// a folder of their own.
std::string HtmlFieldBody(CHTMLField& field, CHTMLExport& exporter, int number)
{
    // Both names derive from the item number, so fields do not overwrite one another: number 7
    // gives hf7.htm and the folder fh7_img.
    const std::string page = FormatPageText("hf%d.htm", number);
    const std::string imageFolder = FormatPageText("fh%d_img", number);
    std::string html = field.GetHtml();
    ReplaceAll(html, "KV_IMG\\", "KV_TMP\\", false); // older texts name the pictures so
    // The list of picture paths the sanitiser is told belong to the field. They are spelled with
    // the KV_TMP prefix, which is why the older prefix has to be replaced before this step.
    const std::vector<std::string> names = field.GetImageFileNames();
    CHtmlSanitiseOptions options;
    for (const std::string& name : names)
        if (!name.empty())
            options.ownImagePaths.push_back("KV_TMP\\" + name);
    // Must run before the prefix is exchanged for the picture folder: the paths in the options
    // would no longer match the text afterwards.
    html = SanitiseHtml(html, options);
    if (!names.empty()) {
        std::error_code error;
        // The error_code overload reports a failure without throwing, so the export goes on even
        // if the folder cannot be made.
        fs::create_directories(fs::path(exporter.GetTargetPath()) / imageFolder, error);
        // The new prefix is relative, so the exported folder can be moved as a whole without
        // breaking the picture links.
        ReplaceAll(html, "KV_TMP\\", imageFolder + "/", false);
        CCollectionData& images = field.GetImageTopic();
        // Child i of the image topic belongs to names[i]. The loop ends at the shorter of the two
        // lists, and children that are no attachment or have an empty name are skipped without
        // shifting the pairing.
        for (int i = 0; i < images.GetChildCount() && i < int(names.size()); ++i) {
            CAttachmentData* image = images.GetChildAt(i)->AsAttachment();
            if (!image || names[size_t(i)].empty())
                continue;
            std::string path = exporter.GetTargetPath() + "/" + imageFolder + "/" +
                               fs::path(names[size_t(i)]).filename().string();
            // PublishFile is told about a picture once it has been saved, not before.
            if (image->SaveAttachmentAs(path, false))
                exporter.PublishFile(path);
        }
    }
    // If the page cannot be written the body stays empty, so no IFRAME points at it.
    if (!exporter.WriteExportFile(page, html))
        return std::string();
    return FieldFrame(field, exporter,
                      FormatPageText("<TD><IFRAME src='%s'\n style=\"WIDTH:100%%;HEIGHT:100%%;\" FRAMEBORDER=1></IFRAME></TD>",
                             page.c_str()),
                      number);
}

std::string AttachmentItemBody(CAttachmentData& item, CHTMLExport& exporter, int number)
{
    // Keeps the last path component only, which serves as the label and decides between picture
    // and icon. With an empty name the frame is still written, around an empty cell.
    const std::string name = fs::path(item.GetAttachmentDisplayName()).filename().string();
    std::string inner;
    if (!name.empty()) {
        std::string saved;
        if (IsPictureFileName(name)) {
            // The file is named after the object's address in hex plus its own extension, not
            // after the label. A picture photo.jpg at address 1A2B is saved as 1A2B.jpg while the
            // page still shows photo.jpg.
            saved = FormatPageText("%lX", static_cast<unsigned long>(reinterpret_cast<uintptr_t>(&item))) +
                    fs::path(name).extension().string();
            std::string path = exporter.GetTargetPath() + "/" + saved;
            // A failed save clears the name, so the image's src is empty; the label row below it
            // is written either way.
            if (item.SaveAttachmentAs(path, false))
                exporter.PublishFile(path);
            else
                saved.clear();
        } else {
            // Files that are no pictures are shown by their kind's icon, 32 pixels in size. A
            // negative result means there is no image to refer to.
            const int image = exporter.WriteIconImage(item.GetKindIcon(), item.GetBackgroundColor(), 32, nullptr, nullptr);
            if (image >= 0)
                saved = FormatPageText("img%d.png", image);
        }
        inner = "<table border=0><tr><td><img border=0 src=\"" + HtmlEscape(saved) + "\"></td></tr><tr><td>" +
                HtmlEscape(name) + "</td></tr></table>";
    }
    const std::string body = FieldFrame(item, exporter, "<TD valign=top>" + inner + "</TD>", number);
    // Inside a form, or with -1 in place of a number, the DIV carries no id.
    if (number == -1 || InForm(item))
        return "<DIV>" + body + "</DIV>";
    return "<DIV " + HtmlIdAttribute(number, false) + ">" + body + "</DIV>";
}

// A cell's text through the document writer.
std::string CellHtml(CHTMLExport& exporter, const std::string& text)
{
    // A temporary document lets plain cell text take the same path as a note's text, so both come
    // out with the same HTML rules.
    CDocData cell;
    cell.SetText(text, false);
    std::string html;
    WriteDocumentHtml(cell, exporter, html);
    return html;
}

// Widths of zero or less count as unset and become 100 pixels. The header, the total and the grid
// cells must use this same value to stay aligned.
int ColumnWidth(CColumnData& column) { return column.GetWidth() > 0 ? column.GetWidth() : 100; }

// The record's cells as a form: the columns from the last index to the first (the database
// keeps them in reverse display order).
std::string RecordBody(CRecordData& record, CHTMLExport& exporter, int number)
{
    CDatabaseData* database = record.GetDatabase();
    if (!database)
        return std::string();
    // One index addresses the record's cell in every column, since the text is stored per column
    // and not in the record.
    const int index = record.GetCellIndex();
    std::string inner;
    for (int c = database->GetColumnCount() - 1; c >= 0; --c) {
        CColumnData* column = database->GetColumn(c);
        if (!column)
            continue;
        // Passes -1 because the cells of a record are not numbered items here; the record's own
        // number goes on the DIV around them.
        inner += FieldFrame(*column, exporter, "<TD valign=top>" + CellHtml(exporter, column->GetCellText(index)) + "</TD>", -1);
    }
    return FormatPageText("<div %s style=\"background-color:%s;\">%s</div>", HtmlIdAttribute(number, false).c_str(),
                  HtmlColor(database->GetBackgroundColor()).c_str(), inner.c_str());
}

// The grid of a database: the header row on the page, the records in a page of their own.
std::string DatabaseBody(CDatabaseData& database, CHTMLExport& exporter, int number)
{
    constexpr int kScrollBar = 16;
    const LOGFONT& font = theAppSettings.formsLogFont;
    const COLORREF background = database.GetBackgroundColor();
    std::string header = "<tr height=20px>\n";
    // Starts with the room kept for the scroll bar. Two columns of width 80 and 0 give 16 + 80 +
    // 100 = 196 pixels.
    int totalWidth = kScrollBar;
    const int columns = database.GetColumnCount();
    for (int c = columns - 1; c >= 0; --c) {
        CColumnData* column = database.GetColumn(c);
        if (!column)
            continue;
        totalWidth += ColumnWidth(*column);
        header += FormatPageText("<td class=\"tdGridHeader\" align=\"center\" width=%dpx>", ColumnWidth(*column)) +
                  HtmlEscape(column->GetCaption()) + "</td>";
    }
    header += FormatPageText("<td width=%dpx></td></tr>\n", kScrollBar);
    std::string rows;
    const std::string cellFont = HtmlFontStyle(font, RGB(0, 0, 0), background, 0);
    // Records run from last to first like the columns, so the page shows them in the reverse of
    // their stored order.
    for (int r = database.GetRecordCount() - 1; r >= 0; --r) {
        rows += "<TR>";
        bool first = true;
        for (int c = columns - 1; c >= 0; --c) {
            CColumnData* column = database.GetColumn(c);
            if (!column)
                continue;
            // Cells are narrower than their header by 8 pixels in the first column and 4 in the
            // others: widths of 100 become 92, then 96. The flag drops after the first column that
            // exists, so a null column does not use it up.
            rows += FormatPageText("<TD style=\"%s;border-style:solid;width:%dpx;\" valign=top>", cellFont.c_str(),
                           ColumnWidth(*column) - (first ? 8 : 4)) +
                    CellHtml(exporter, column->GetCellText(database.GetRecordCellIndex(r))) + "</TD>\n";
            first = false;
        }
        rows += "</TR>\n";
    }
    const std::string grid =
        FormatPageText("<HTML><HEAD>\n<LINK REL=stylesheet HREF='kv.css'>\n%s</HEAD><BODY topmargin=0 leftmargin=0 bottommargin=0 "
               "rightmargin=0 SCROLL=YES bgcolor=%s>\n<TABLE border=1 cellspacing=1 cellpadding=0 \n "
               "style=\"border-width:0px;width:100%%;\">\n%s</TABLE>\n</BODY></HTML>\n",
               exporter.GetCharsetLine().c_str(), HtmlColor(background).c_str(), rows.c_str());
    // The records go to grid<number>.htm, which the IFRAME below loads. As the header row stays
    // outside that frame, it remains in place while the records scroll.
    exporter.WriteExportFile(FormatPageText("grid%d.htm", number), grid);
    // The frame's cell spans one column more than the database has, to cover the scroll bar cell
    // that ends the header row.
    return FormatPageText("<div %s>\n<table border=1 cellspacing=1 cellpadding=0 style=\"border-width:0px;width:%dpx;height:100%%;\">"
                  "\n%s\n<tr><td colspan=%d style=\"height:100%%;\"><IFRAME src=\"grid%d.htm\" FRAMEBORDER=0 width=100%%  "
                  "style=\"height:100%%;\" SCROLLING=NO></IFRAME></td></tr></table></div>\n",
                  HtmlIdAttribute(number, false).c_str(), totalWidth, header.c_str(), columns + 1, number);
}

std::string FormBody(CCollectionData& form, CHTMLExport& exporter, int number)
{
    std::string inner;
    // Counts on from the form's own number, last child first. The step comes before the skip, so a
    // nested collection uses up a number though it gets no body: form 4 with a field, a collection
    // and a field numbers the fields 5 and 7.
    int childNumber = number;
    for (int index = form.GetLastVisibleChild(1); index >= 0; index = form.GetPrevVisibleChild(index, 1)) {
        CElementData* child = form.GetChild(index, 1);
        ++childNumber;
        if (!child || child->AsCollection())
            continue;
        std::string body;
        // ExportHtmlTable takes its number by reference; the copy keeps the counter in this loop's
        // hands.
        int n = childNumber;
        ExportHtmlTable(*child, exporter, body, n);
        inner += body;
    }
    return FormatPageText("<div %s style=\"background-color:%s;\">%s</div>", HtmlIdAttribute(number, false).c_str(),
                  HtmlColor(form.GetBackgroundColor()).c_str(), inner.c_str());
}

} // namespace

// The tests run from special to general, and the first match wins. Calendars, databases, forms and
// mails must come before the plain AsCollection test, which would otherwise leave them with an
// empty body. The body is cleared first, so kinds that return early hand back an empty string and
// not old text.
void ExportHtmlTable(CElementData& item, CHTMLExport& exporter, std::string& body, int& number)
{
    body.clear();
    // A calendar writes its own set of pages, so the body stays empty; ExportHtmlFile knows this
    // and writes no ordinary page for it.
    if (CCalendarData* calendar = item.AsCalendar()) {
        ExportCalendarHtml(*calendar, exporter, number);
        return;
    }
    if (CDatabaseData* database = item.AsDatabase()) {
        body = DatabaseBody(*database, exporter, number);
        return;
    }
    if (CRecordData* record = item.AsRecord()) {
        body = RecordBody(*record, exporter, number);
        return;
    }
    if (item.AsForm() || item.AsEMail()) {
        // AsCollection is dereferenced without a test, so a form or a mail has to be a collection
        // as well.
        body = FormBody(*item.AsCollection(), exporter, number);
        return;
    }
    if (CFileData* file = item.AsFile()) {
        const std::string path = HtmlEscape(file->GetFullPath());
        body = "<DIV " + HtmlIdAttribute(number, false) + "><a href=\" file://" + path + "\">" + path + "</a></DIV>";
        return;
    }
    if (item.AsCollection() || item.AsCalTask())
        return; // containers and tasks have no body of their own
    if (CAttachmentData* attachment = item.AsAttachment()) {
        body = AttachmentItemBody(*attachment, exporter, number);
        return;
    }
    // Starts with a blank option of value -1, selected when the field has no current entry. With
    // index 2 the blank one stays unmarked and the third entry is selected.
    if (CComboBoxField* list = item.AsListField()) {
        const int current = list->GetListIndex();
        std::string options = FormatPageText("<option %s value=\"-1\">\n", current < 0 ? "selected" : "");
        for (int i = 0; i < list->GetListCount(); ++i)
            options += FormatPageText("<option %s value=\"%d\">", i == current ? "selected" : "", i) +
                       HtmlEscape(list->GetListItem(i)) + "\n";
        CElementData* parent = item.GetParentElement();
        const COLORREF background = parent ? parent->GetBackgroundColor() : item.GetBackgroundColor();
        const std::string font = HtmlFontStyle(theAppSettings.formsLogFont, RGB(0, 0, 0), background, 0);
        body = FieldFrame(item, exporter,
                          "<td><SELECT style=\"" + font + ";width:100%;\">\n" + options + "</SELECT></td>\n", number);
        return;
    }
    // The type code is what justifies the static_cast below; the two must be kept in step.
    if (item.GetTypeCode() == ET_HTML_FIELD) {
        body = HtmlFieldBody(static_cast<CHTMLField&>(item), exporter, number);
        return;
    }
    if (CDocData* note = item.AsDocument()) {
        // A field gets the frame alone, while a free-standing note goes through NoteBody for its
        // DIV with id and background.
        if (item.AsField())
            body = FieldFrame(item, exporter, NoteCell(*note, exporter, !exporter.IsTextMode()), number);
        else
            body = NoteBody(*note, exporter, number);
        return;
    }
    // Kinds not matched above still get a frame with their caption; the blank keeps the cell from
    // collapsing.
    body = FieldFrame(item, exporter, "<TD>&nbsp;</TD>", number);
}

namespace {

// Writes one selector line as table cells: the display line's text and commands in order, with
// the open font tags carried from cell to cell.
class CSelectorLineHtml {
public:
    CSelectorLineHtml(CElementData& item, CHTMLExport& exporter);
    void Write(const CDisplayLinePiece& piece);
    std::string Finish();

private:
    void CloseTags();
    void ReopenTags();
    void OpenCell();
    void EndIconCell();
    void Icon(int image);
    void SetColor(COLORREF c);
    void SetFont(int flags);
    void NextColumn();

    CElementData& item;
    CHTMLExport& exporter;
    // Text in this colour needs no font tag; SetColor and ReopenTags compare against it.
    const COLORREF defaultText = HtmlSlotColor("Selector Text");
    const COLORREF separator = SysColor(HtmlSysColor::GrayText);
    const int columns;
    const bool header;
    const bool parentColumns;
    // Set from header in the constructor, so it has to be declared after it: members are
    // initialised in declaration order.
    const char* handler;
    std::string keys;
    std::string attributes;

    std::string out;
    // What is currently open in the output. The bold, italic and underline flags outlive a cell,
    // whereas colorOpen and symbolOpen describe a tag that is open right now.
    bool cellOpen = false, afterIcon = false, bold = false, italic = false, underline = false, colorOpen = false;
    bool symbolOpen = false;
    const char* symbolFace = "";
    // Takes its start value from defaultText, which must therefore be declared earlier.
    COLORREF color = defaultText;
    int column = 0;
};

CSelectorLineHtml::CSelectorLineHtml(CElementData& item, CHTMLExport& exporter)
    : item(item), exporter(exporter), columns(item.GetSelectorColumnCount()),
      header(item.IsEMailHeaderField() && InForm(item)), parentColumns(ParentShowsColumns(item)),
      handler(header ? "onClickFormSG" : "onClickSG")
{
    const bool container = IsContainer(item);
    // True when the cells sit directly in the item's row. Otherwise Finish wraps them in a table
    // of their own, and this test must stay the exact opposite of the one there.
    const bool emptyPath = parentColumns || columns > 1;
    keys = FormatPageText(" onkeydown=\"onKeyDown(this, %s, %s);\"", container ? "true" : "false",
                                    emptyPath ? "true" : "false");
    attributes = FormatPageText(" class=%s\n nowrap", columns < 2 ? "tdSelectorNoBorder" : "tdSelector");
    attributes += FormatPageText(" onclick=\"%s(this)\"", handler);
    // onExpand is handed the item's row. From a cell in the wrapped table, parentNode is the inner
    // row; four further steps climb over its TBODY, TABLE and outer TD to the outer row.
    if (container)
        attributes += FormatPageText(" ondblclick=\"onExpand(this.parentNode%s)\"",
                             emptyPath ? "" : ".parentNode.parentNode.parentNode.parentNode");
    attributes += keys;
}

// Closes in the reverse of the order ReopenTags opens, colour first and bold last. Bold, italic
// and underline keep their flags so the next cell can resume them: bold red text ends with
// </font></b> and goes on with <b><font>. A symbol font is not resumed; it takes a new font
// command.
void CSelectorLineHtml::CloseTags()
{
    if (symbolOpen)
        out += "</font>", symbolOpen = false;
    if (colorOpen)
        out += "</font>", colorOpen = false;
    if (underline)
        out += "</u>";
    if (italic)
        out += "</i>";
    if (bold)
        out += "</b>";
}

void CSelectorLineHtml::ReopenTags()
{
    if (bold)
        out += "<b>";
    if (italic)
        out += "<i>";
    if (underline)
        out += "<u>";
    if (color != defaultText)
        out += "<font style='COLOR:" + HtmlColor(color) + ";'>", colorOpen = true;
}

void CSelectorLineHtml::OpenCell()
{
    if (cellOpen)
        return;
    // The first cell under a grid parent has no border and no double click. For a header field in
    // a form the inserted word turns the handler into onClickFormSG.
    if (parentColumns && column == 0)
        out += FormatPageText("<TD class=tdSelectorNoBorder onclick=\"onClick%sSG(this)\" %s nowrap>", header ? "Form" : "",
                      keys.c_str());
    else
        out += "<TD " + attributes + " >";
    cellOpen = true;
    ReopenTags();
}

void CSelectorLineHtml::EndIconCell()
{
    if (afterIcon) {
        out += "</TD>";
        afterIcon = false;
    }
}

void CSelectorLineHtml::Icon(int image)
{
    if (image < 0)
        return;
    const std::string name = FormatPageText("img%d.png", image);
    // Icons that follow each other share one cell.
    if (afterIcon) {
        out += "<img border=0 src=\"" + name + "\">";
        return;
    }
    // An icon needs its own cell, so a text cell is ended first, with its font tags closed inside
    // it.
    if (cellOpen) {
        CloseTags();
        out += "</TD>";
        cellOpen = false;
    }
    // A click on the icon is passed to nextSibling. The text cell has to follow without a blank or
    // line break, since a text node in between would become that sibling.
    out += FormatPageText("<TD onclick=\"%s(this.nextSibling)\"><img border=0 src=\"%s\">", handler, name.c_str());
    afterIcon = true;
}

void CSelectorLineHtml::SetColor(COLORREF c)
{
    if (colorOpen)
        out += "</font>", colorOpen = false;
    // With no cell open the colour is just remembered, and ReopenTags writes it when the next cell
    // starts.
    color = c;
    if (cellOpen && color != defaultText)
        out += "<font style='COLOR:" + HtmlColor(color) + ";'>", colorOpen = true;
}

void CSelectorLineHtml::SetFont(int flags)
{
    // Font tags must lie inside a cell, so an icon cell is ended and a text cell opened before a
    // tag is written.
    EndIconCell();
    OpenCell();
    // Writes a tag just where the state changes: going from bold to bold italic adds <i> and
    // nothing else.
    auto flip = [&](bool& state, bool wanted, const char* on, const char* off) {
        if (state != wanted)
            out += wanted ? on : off, state = wanted;
    };
    flip(bold, flags & DLF_BOLD, "<b>", "</b>");
    flip(italic, flags & DLF_ITALIC, "<i>", "</i>");
    flip(underline, flags & DLF_UNDERLINE, "<u>", "</u>");
    if (symbolOpen)
        out += "</font>", symbolOpen = false;
    if (flags & (DLF_SYMBOL | DLF_WINGDINGS)) {
        // Symbol wins if both face flags are set.
        symbolFace = flags & DLF_SYMBOL ? "Symbol" : "WingDings";
        out += FormatPageText("<font face=%s>", symbolFace), symbolOpen = true;
    }
}

void CSelectorLineHtml::NextColumn()
{
    if (cellOpen && (column > 0 || parentColumns)) {
        CloseTags();
        out += "</td>";
        cellOpen = false;
    }
    ++column;
    // Dividers beyond the item's column count open no further cell.
    if (column < columns) {
        const bool lastColumn = column == columns - 1;
        // The last column also gets a right border in the separator colour, closing the grid on
        // that side.
        const std::string style =
            lastColumn ? FormatPageText("style=\"BORDER-RIGHT-COLOR:%s;%s\"", HtmlColor(separator).c_str(),
                                color != defaultText ? ("COLOR:" + HtmlColor(color) + ";").c_str() : "")
                       : (color != defaultText ? "style=\"COLOR:" + HtmlColor(color) + ";\"" : std::string());
        out += FormatPageText("<td %s %s width=%d>&nbsp;", attributes.c_str(), style.c_str(),
                      item.GetSelectorColumnWidth(column));
        cellOpen = true;
        ReopenTags();
    }
}

void CSelectorLineHtml::Write(const CDisplayLinePiece& piece)
{
    if (piece.kind == CDisplayLinePiece::Text) {
        EndIconCell();
        OpenCell();
        // Under a symbol face the characters stand for glyphs of that font, so they take a
        // conversion of their own instead of plain escaping.
        out += symbolOpen ? SymbolFaceHtml(piece.text, symbolFace) : HtmlEscape(piece.text);
        return;
    }
    if (piece.kind != CDisplayLinePiece::Command)
        return;
    switch (piece.code) {
    case DLC_SYS_COLOR:
        SetColor(SysColor(HtmlSysColor::WindowText));
        break;
    case DLC_RGB_COLOR:
        // Each parameter is cut to a byte, so 300 would become 44.
        SetColor(RGB(uint8_t(piece.UnsignedParam(0)), uint8_t(piece.UnsignedParam(1)), uint8_t(piece.UnsignedParam(2))));
        break;
    case DLC_DEFAULT_COLOR:
        SetColor(defaultText);
        break;
    case DLC_ICON: {
        const int n = piece.UnsignedParam(0);
        // These four icon numbers produce no output; others are looked up as shared images.
        if (n != 2 && n != 9 && n != 10 && n != 11)
            Icon(exporter.GetIconImage(n));
        break;
    }
    case DLC_ITEM_ICON:
        Icon(exporter.WriteIconImage(item.GetKindIcon(), HtmlSlotColor("Selector Background"), 16, nullptr, nullptr));
        break;
    case DLC_FONT:
        SetFont(piece.UnsignedParam(0));
        break;
    case DLC_VLINE:
        NextColumn();
        break;
    default:
        break;
    }
}

std::string CSelectorLineHtml::Finish()
{
    // Font tags have to be closed before the cell around them. Call this once, at the end of the
    // line, as it completes and wraps the gathered text.
    CloseTags();
    if (afterIcon && !cellOpen)
        out += "</TD>";
    if (cellOpen && columns < 2)
        out += "</TD>\n";
    else if (cellOpen)
        out += "</td>\n";
    out += "<TD>&nbsp;</TD>\n";
    // A single-column line outside a grid is packed into one cell with its own table, so icons and
    // text take just one column of the selector.
    if (!parentColumns && columns < 2)
        out = "<TD><TABLE border=0 cellspacing=0 cellpadding=0><TR>" + out + "</TR></TABLE></TD>";
    return out;
}

} // namespace

bool RenderSelectorLine(CElementData& item, CHTMLExport& exporter, std::string& cells)
{
    // Esc is polled once per line. The flag on the exporter is what ends the whole recursion;
    // cells is left untouched.
    if (HtmlHost().exportHost.Get().IsEscapePending()) {
        exporter.m_cancelled = true;
        return false;
    }
    CSelectorLineHtml writer(item, exporter);
    CSelectorLineContext context;
    const std::string line = item.GetIndentedText(context);
    CDisplayLineReader reader(line);
    CDisplayLinePiece piece;
    while (reader.Next(piece))
        writer.Write(piece);
    cells = writer.Finish();
    return true;
}

void ExportHtmlRow(CElementData& item, CHTMLExport& exporter, std::string& rows, int& number)
{
    std::string cells;
    if (!RenderSelectorLine(item, exporter, cells))
        return;
    CCollectionData* container = item.AsCollection();
    if (!container) {
        // A leaf starts with an empty cell where containers have their expand image, so the lines
        // stay aligned.
        rows += FormatPageText("<tr %s>\n <TD></TD>%s\n</tr>\n", HtmlIdAttribute(number, false).c_str(), cells.c_str());
        return;
    }
    // Kept because number moves on with the children, while the ids written after the loop still
    // need the container's own value.
    const int own = number;
    const int columns = std::max(1, item.GetSelectorColumnCount());
    const bool hasChildren = container->GetVisibleChildCount(2) > 0;
    const std::string expand = FormatPageText("<td class=tdPlus id=\"plus%d\"  onclick=\"onExpand(this.parentNode)\"><img "
                                      "id=\"img%d\" src=\"%s\"></td>%s",
                                      own, own, (hasChildren ? exporter.m_collapsedImage : exporter.m_emptyImage).c_str(),
                                      cells.c_str());
    // A plain topic has no page, as ExportHtmlFile skips it, and its row id is built with that in
    // mind.
    const bool plainTopic = item.GetTypeCode() == ET_TOPIC;
    rows += FormatPageText("<tr %s>%s</tr>", HtmlIdAttribute(own, plainTopic).c_str(), expand.c_str());
    std::string children;
    if (hasChildren) {
        for (int index = container->GetLastVisibleChild(2); index >= 0; index = container->GetPrevVisibleChild(index, 2)) {
            CElementData* child = container->GetChild(index, 2);
            // Counts before the child is exported, null or not. With root 0, a first child A with
            // two children, and then B: A is 1, its children 2 and 3, and B is 4.
            ++number;
            if (child)
                ExportHtmlFile(*child, exporter, children, number);
            // Rows gathered up to the cancel are still written below, so the table stays well
            // formed.
            if (exporter.m_cancelled)
                break;
        }
    }
    // The children live in a hidden second row. The script's onExpand finds the DIV by the id
    // <number>_children and toggles its display.
    rows += FormatPageText("<TR><TD></TD>\n    <TD colspan=%d><DIV id=%d_children style=\"display:none;\"><TABLE border=0 "
                   "cellspacing=0 cellpadding=0>\n%s\n    </TABLE></DIV></TD></TR>\n",
                   columns + 2, own, children.c_str());
}

bool ExportHtmlFile(CElementData& item, CHTMLExport& exporter, std::string& rows, int& number)
{
    if (exporter.m_cancelled)
        return false;
    const bool fieldLike = item.AsField() || item.AsListField() || item.GetTypeCode() == ET_HTML_FIELD || item.AsColumn();
    // Fields in a form, mail header fields in a form and parentless leaves get a row but no page
    // of their own; a form's fields appear on the form's page. Collections and records skip this
    // test.
    if (!item.AsCollection() && !item.AsRecord()) {
        CElementData* parent = item.GetParentElement();
        if (!parent || (parent->AsForm() && item.IsEMailHeaderField()) || (fieldLike && InForm(item))) {
            ExportHtmlRow(item, exporter, rows, number);
            return true;
        }
    }
    if (item.GetTypeCode() != ET_TOPIC) {
        std::string body;
        int n = number;
        ExportHtmlTable(item, exporter, body, n);
        // Pages are named <number>.htm, the name the selector builds from the row id. If the write
        // fails, the item and its children get no row; ExportHtmlRow does not look at the result
        // and goes on with the next sibling.
        if (!item.AsCalendar()) {
            exporter.WrapPage(item, body);
            if (!exporter.WriteExportFile(FormatPageText("%d.htm", number), body))
                return false;
        }
    }
    // Comes after the page because it advances number past the children, and the page name needs
    // the item's own number. The result is false after a cancel too.
    ExportHtmlRow(item, exporter, rows, number);
    return !exporter.m_cancelled;
}
