// The folder export of a topic tree: frameset page, fixed scripts and bar pages, pictures, style
// sheet, the selector page and the item pages.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <thread>
#include <vector>

#include "app/AppSettings.h"
#include "document/DocAttachments.h"
#include "document/DocData.h"
#include "elements/ElemData.h"
#include "foundation/UtilFiles.h"
#include "html/HtmlExport.h"
#include "html/HtmlExportFormat.h"
#include "html/HtmlExportHost.h"
#include "html/HtmlExportItems.h"
#include "platform/SafeFile.h"
#include "html/HtmlExportScripts.h"
#include "topics/CollData.h"
#include "platform/File.h"

namespace fs = std::filesystem;

namespace {


// The drawn pictures and the style sheet both take their system colours through here, so a grey
// mark and the cells coloured with the button face match within one export.
COLORREF Sys(HtmlSysColor which) { return HtmlHost().exportHost.Get().GetSystemColor(which); }

// A failed write is reported here, once; callers only pass the false on. The bytes are made from
// the path as well as the text, so the text alone does not decide what lands on the disk.
bool WriteWhole(const std::string& path, const std::string& text)
{
    const std::string bytes = ExportFileBytes(path, text);
    if (!WriteWholeFile(path, bytes)) {
        ReportFileError("Error writing file:\n    ", path.c_str(), kFileGeneric);
        return false;
    }
    return true;
}

// A new empty folder beside path, named after it and hidden, with the mode of the folder at
// path when there is one; empty when none could be made (or path is no folder).
std::string MakeSiblingFolder(const std::string& path)
{
    std::error_code error;
    const fs::path target(path);
    // A plain file of that name is refused before any parent folder is created, so this failure
    // leaves nothing behind.
    if (fs::exists(target, error) && !fs::is_directory(target, error))
        return std::string();
    if (target.has_parent_path())
        fs::create_directories(target.parent_path(), error);
    // The mode is read before the new folder exists, and a failing stat simply means there is no
    // old folder whose mode could be kept.
    struct stat old {};
    const bool replacing = ::stat(path.c_str(), &old) == 0;
    static std::atomic<unsigned> counter{0};
    for (int attempt = 0; attempt < 100; ++attempt) {
        // The same parent keeps the new folder on the old one's file system, which a later rename
        // needs. For "/data/Notes" in process 4711 the first name is "/data/.Notes.4711-0.new".
        // The counter is shared by all calls in the process, so two exports running at once never
        // try the same name.
        const std::string name = (target.parent_path() / ("." + target.filename().string() + "." +
                                  std::to_string(getpid()) + "-" + std::to_string(counter++) + ".new")).string();
        if (::mkdir(name.c_str(), 0777) == 0) {
            // The umask cuts the mode given to mkdir, so the old folder's bits, set-group and
            // sticky bits included, are set in a separate step.
            if (replacing)
                ::chmod(name.c_str(), old.st_mode & 07777);
            return name;
        }
        // Only a name already in use is worth another try with the next counter value; a missing
        // right or a full disk would fail the same way each time.
        if (errno != EEXIST)
            return std::string();
    }
    return std::string();
}

// Every file and folder of the tree at root flushed to the disk, on a few threads at once so
// that the disk sees the flushes together; false when one failed.
bool FlushTree(const std::string& root)
{
    std::vector<std::string> paths;
    std::error_code error;
    for (fs::recursive_directory_iterator it(root, error), end; !error && it != end; it.increment(error))
        if (it->is_regular_file(error) || it->is_directory(error))
            paths.push_back(it->path().string());
    if (error)
        return false;
    // Folders are flushed like files because a file's name is stored in its folder, and flushing
    // the file alone does not promise that the name survives a crash. The walk does not yield the
    // root itself, so it is added here.
    paths.push_back(root);
    std::atomic<size_t> next{0};
    std::atomic<bool> failed{false};
    auto flush = [&] {
        // The atomic counter hands each index to exactly one thread, and the path list no longer
        // changes once the threads run, so no lock is needed. After one failure the other threads
        // stop at their next turn, as the result is already false.
        for (size_t i = next++; i < paths.size() && !failed; i = next++) {
            const int fd = ::open(paths[i].c_str(), O_RDONLY | O_CLOEXEC);
            if (fd < 0 || ::fsync(fd) != 0)
                failed = true;
            if (fd >= 0)
                ::close(fd);
        }
    };
    // One thread up to 63 paths, one more for each further 64, at most 8: 64 paths give 2 threads,
    // 200 give 200 / 64 + 1 = 4, and 448 or more give 8.
    const size_t threads = std::min<size_t>(8, paths.size() / 64 + 1);
    std::vector<std::thread> workers;
    // Counting starts at 1 because the calling thread does a share of the work too; a small tree
    // starts no extra thread at all.
    for (size_t t = 1; t < threads; ++t)
        workers.emplace_back(flush);
    flush();
    for (std::thread& worker : workers)
        worker.join();
    return !failed;
}

// The two strips of the calendar pages: task marks of 11 by 11 pixels and day-list buttons of
// 16 by 15, drawn here on their key colour.
void DrawTaskMark(CRgbBitmap& b, int kind, COLORREF ink)
{
    // Points outside the bitmap are dropped. The shapes below use coordinates from 0 to 9, so they
    // fit both the 11 by 11 marks and the 16 by 15 buttons.
    auto dot = [&](int x, int y) {
        if (x >= 0 && y >= 0 && x < b.width && y < b.height)
            b.At(x, y) = ink;
    };
    switch (kind) {
    case 0: // done: a tick
        for (int i = 0; i < 4; ++i) dot(2 + i, 5 + i), dot(2 + i, 6 + i);
        // The long stroke climbs two rows per column, from (5, 8) over (6, 6) and (7, 4) to (9,
        // 0). Its second dot fills the row above, which would be -1 in the last column and is held
        // at 0.
        for (int i = 0; i < 5; ++i) dot(5 + i, 8 - i * 2 < 0 ? 0 : 8 - i * 2), dot(5 + i, 7 - i * 2 < 0 ? 0 : 7 - i * 2);
        break;
    case 1: case 2: // repeat: a ring
        for (int i = 2; i <= 8; ++i) dot(i, 1), dot(i, 9), dot(1, i), dot(9, i);
        if (kind == 2) dot(5, 5);
        break;
    case 3: // alarm: a bell
        // The bell widens by one pixel on each side every second row: y = 2 gives half width 0, so
        // x = 5 alone, and y = 7 gives 3, so x runs from 2 to 8, the width of the rim below.
        for (int y = 2; y <= 7; ++y) for (int x = 5 - (y - 1) / 2; x <= 5 + (y - 1) / 2; ++x) dot(x, y);
        for (int x = 2; x <= 8; ++x) dot(x, 8);
        dot(5, 9);
        break;
    case 4: // shown in the month view: a small grid
        for (int i = 1; i <= 9; ++i) dot(i, 1), dot(i, 5), dot(i, 9), dot(1, i), dot(5, i), dot(9, i);
        break;
    default: // launches a program: an arrow
        for (int i = 1; i <= 9; ++i) dot(i, 5);
        for (int i = 0; i < 4; ++i) dot(9 - i, 5 - i), dot(9 - i, 5 + i);
        break;
    }
}

} // namespace

// Draws every picture in memory and hands it to WriteImage under a fixed name. A mark's place in
// the name table is also the shape number given to DrawTaskMark, so reordering the names would put
// the wrong picture under a name.
void CHTMLExport::WriteCalendarImages()
{
    static const char* kMarks[] = {"done", "recur", "recurb", "alarm", "InMView", "exec"};
    const COLORREF calendarBackground = HtmlSlotColor("Calendar Background");
    const COLORREF buttonFace = Sys(HtmlSysColor::ButtonFace);
    for (int i = 0; i < 6; ++i) {
        for (int grey = 0; grey < 2; ++grey) {
            // The plain mark lies on the calendar background and its "Gr" twin on the button face,
            // the same colours the style sheet gives TD.tdDBSign and TD.tdDBSignGr.
            CRgbBitmap mark(11, 11, grey ? buttonFace : calendarBackground);
            DrawTaskMark(mark, i, i == 3 ? RGB(192, 0, 0) : RGB(0, 0, 128));
            const std::string name = std::string(kMarks[i]) + (grey ? "Gr.png" : ".png");
            WriteImage(mark, name.c_str(), nullptr);
        }
    }
    static const char* kButtons[] = {"btnDTime", "btnITime", "btnDDur",    "btnIDur",  "btnDelete",
                                     "btnLink",  "btnSnooze", "btnNoDiary", "btnDiary", "btnGoToLink"};
    for (int i = 0; i < 10; ++i) {
        CRgbBitmap button(16, 15, buttonFace);
        // The frame runs from x = 1 to 14 and y = 1 to 13, leaving a margin of one pixel in the
        // face colour all round.
        for (int x = 1; x < 15; ++x)
            button.At(x, 1) = button.At(x, 13) = Sys(HtmlSysColor::ButtonShadow);
        for (int y = 1; y < 14; ++y)
            button.At(1, y) = button.At(14, y) = Sys(HtmlSysColor::ButtonShadow);
        // Six shapes serve ten buttons, so "btnSnooze", at index 6, gets shape 0 again, the tick.
        // The shape is drawn after the frame and covers it where the two meet, as with the ring's
        // dots in row 1.
        DrawTaskMark(button, i % 6, RGB(0, 0, 0));
        WriteImage(button, (std::string(kButtons[i]) + ".png").c_str(), nullptr);
    }
}

// Stops at the first file that fails; WriteFolder then gives up, and ExportToFile removes the
// unfinished folder.
bool CHTMLExport::WriteFixedFiles()
{
    for (const CHtmlFixedFile& file : HtmlFixedFiles())
        if (!WriteExportFile(file.name, file.text))
            return false;
    return true;
}

// Chooses between two forms of export. A single document without attachments becomes one page at
// the page path; everything else becomes a folder plus a frameset page that loads from it. False
// comes back for a missing root or path, a failed write or a cancelled export.
bool CHTMLExport::ExportToFile()
{
    if (!m_root || m_pagePath.empty())
        return false;
    CDocData* note = m_root->AsDocument();
    if (note && !(note->GetAttachments() && note->GetAttachments()->GetCount() > 0)) {
        std::string body;
        int number = 1;
        ExportHtmlTable(*m_root, *this, body, number);
        WrapPage(*m_root, body);
        if (!WriteWhole(m_pagePath, body))
            return false;
        PublishFile(m_pagePath);
        return true;
    }

    std::string page = m_pagePath;
    while (!page.empty() && (page.back() == '/' || page.back() == '\\'))
        page.pop_back();
    // Trailing separators had to go first, since the file name part of a path such as
    // "/data/notes/" is empty. The folder name is kept in a member because the frameset's links
    // are built from it further down.
    m_folderName = HtmlExportFolderName(page);
    const std::string finalPath = (fs::path(page).parent_path() / m_folderName).string();
    // The folder is built beside the export folder and replaces it whole once complete.
    m_targetPath = MakeSiblingFolder(finalPath);
    if (m_targetPath.empty()) {
        m_targetPath = finalPath;
        ReportFileError("Error creating folder:\n    ", finalPath.c_str(), kFileBadPath);
        return false;
    }
    // From here until the paths are put back, m_targetPath is the hidden new folder and
    // m_finalPath the place it is meant for. CommitFolder relies on both being set.
    m_finalPath = finalPath;
    // The commit runs only after WriteFolder has succeeded, so an unfinished or cancelled export
    // never takes the place of an earlier one.
    const bool written = WriteFolder() && CommitFolder();
    if (!written) {
        std::error_code error;
        fs::remove_all(m_targetPath, error);
    }
    // Done on success and on failure alike, so that afterwards m_targetPath names the real export
    // folder and not the temporary one.
    m_targetPath = m_finalPath;
    m_finalPath.clear();
    if (!written)
        return false;

    // A collection gets two frames, the selector at 25 percent width and an empty view beside it;
    // any other root gets one frame showing 0.htm. The frameset is written after the folder is in
    // place, so a new page does not point to a folder that is still missing.
    const std::string frameset =
        m_root->AsCollection()
            ? FormatPageText("<html><head>\n%s</head>\n<FRAMESET COLS=\"%d%%, *\">\n <FRAME id=\"FrameSelector\" name=\"FrameSelector\" "
                     "SRC=\"%s/Selector.htm\">\n <FRAME id=\"FrameView\" name=\"FrameView\" SRC=\"about:blank\">\n</FRAMESET></html>",
                     GetCharsetLine().c_str(), 25, HtmlEscape(m_folderName).c_str())
            : FormatPageText("<html><head>\n%s</head>\n<FRAMESET>\n <FRAME SRC=\"%s/0.htm\">\n</FRAMESET></html>",
                     GetCharsetLine().c_str(), HtmlEscape(m_folderName).c_str());
    if (!WriteWhole(page, frameset))
        return false;
    PublishFile(page);
    return true;
}

// Puts the finished folder in place of the old one by renaming, so no file is copied. An exchange
// swaps both names in one step; without it the old folder moves aside, and for a moment nothing
// stands at the final path.
bool CHTMLExport::CommitFolder()
{
    // The contents must reach the disk before the rename; otherwise a crash could leave the final
    // name on files whose data was never stored.
    if (!FlushTree(m_targetPath)) {
        ReportFileError("Error writing file:\n    ", m_finalPath.c_str(), kFileGeneric);
        return false;
    }
    std::error_code error;
    if (!fs::exists(m_finalPath, error)) {
        if (!CFile::TryReplace(m_targetPath, m_finalPath)) {
            ReportFileError("Error creating folder:\n    ", m_finalPath.c_str(), kFileBadPath);
            return false;
        }
    } else if (!CFile::TryExchange(m_targetPath, m_finalPath)) {
        // No exchange on this file system: the old folder is moved aside first.
        const std::string aside = m_targetPath + ".old";
        // If this first move fails, nothing has changed yet: the old export still stands at its
        // place and the caller removes the new folder.
        if (!CFile::TryReplace(m_finalPath, aside)) {
            ReportFileError("Error creating folder:\n    ", m_finalPath.c_str(), kFileBadPath);
            return false;
        }
        if (!CFile::TryReplace(m_targetPath, m_finalPath)) {
            if (!CFile::TryReplace(aside, m_finalPath))
                (void)CFile::TryReplace(aside, m_targetPath);
            ReportFileError("Error creating folder:\n    ", m_finalPath.c_str(), kFileBadPath);
            return false;
        }
        (void)CFile::TryReplace(aside, m_targetPath);
    }
    (void)FlushFolderOf(m_finalPath);
    // What was the export folder now sits at the new folder's name.
    fs::remove_all(m_targetPath, error);
    // Success even if the old folder could not be deleted completely, because the new export is
    // already in place. After a first export there is nothing to delete and the removal does
    // nothing.
    return true;
}

// Fills the folder at m_targetPath and returns false at the first failed text file or when the
// user cancels. The picture names are set before the items are exported, since the selector page's
// head is filled from them.
bool CHTMLExport::WriteFolder()
{
    if (!WriteFixedFiles())
        return false;
    WriteCalendarImages();

    m_expandedImage = FormatPageText("img%d.png", GetIconImage(9));
    m_collapsedImage = FormatPageText("img%d.png", GetIconImage(2));
    m_emptyImage = FormatPageText("img%d.png", GetIconImage(10));
    m_emptyExpandedImage = FormatPageText("img%d.png", GetIconImage(11));

    std::string sheet;
    BuildStyleSheet(sheet);
    if (!WriteExportFile("kv.css", sheet))
        return false;

    const LOGFONT& font = theAppSettings.appFont;
    const COLORREF text = HtmlSlotColor("Selector Text"), background = HtmlSlotColor("Selector Background");
    const COLORREF highlight = HtmlSlotColor("Selector Highlight"), highlightText = HtmlSlotColor("Selector Highlight Text");
    CSelectorTemplateFill fill;
    fill.selectorFont = HtmlFontStyle(font, text, background, 0);
    fill.activeFont = HtmlFontStyle(font, highlightText, highlight, 0);
    fill.cellFont = fill.noBorderFont = fill.selectorFont;
    fill.activeCellFont = fill.activeFont;
    fill.cellBorderLeft = HtmlColor(Sys(HtmlSysColor::GrayText));
    // Borders in the background colour cannot be seen but still take up their space; the active
    // cell's border uses the highlight text colour instead.
    fill.cellBorder = fill.noBorderColor = HtmlColor(background);
    fill.activeBorderColor = HtmlColor(highlightText);
    fill.expanded = m_expandedImage;
    fill.collapsed = m_collapsedImage;
    fill.empty = m_emptyImage;
    fill.emptyExpanded = m_emptyExpandedImage;
    fill.charsetLine = GetCharsetLine();
    fill.background = HtmlColor(background);

    // An item whose parent is a form is exported from that form downwards. Only the local pointer
    // moves; m_root stays as it is, so ExportToFile still picks the frameset by the item first
    // chosen.
    CElementData* root = m_root;
    if (!root->AsForm() && root->GetParentElement() && root->GetParentElement()->AsForm())
        root = root->GetParentElement();
    std::string rows;
    int number = 0;
    ExportHtmlFile(*root, *this, rows, number);
    // The rows may be incomplete after a cancel, so this is checked before the selector page is
    // built from them.
    if (m_cancelled)
        return false;
    const std::string selector = SelectorPageHead(fill) + "<TABLE border=0 cellspacing=0 cellpadding=0>" + rows +
                                 "</TABLE>" + "</body></html>";
    if (!WriteExportFile("Selector.htm", selector))
        return false;
    return WriteExportFile("Data.js", DataScript(HtmlColor(Sys(HtmlSysColor::Highlight))));
}

// Rebuilds the whole sheet from the current settings and colours; whatever the string held before
// is dropped. The class names are fixed texts that the pages must use in exactly this spelling.
void CHTMLExport::BuildStyleSheet(std::string& out)
{
    const COLORREF window = Sys(HtmlSysColor::Window), windowText = Sys(HtmlSysColor::WindowText);
    const COLORREF face = Sys(HtmlSysColor::ButtonFace), buttonText = Sys(HtmlSysColor::ButtonText);
    const COLORREF highlight = Sys(HtmlSysColor::Highlight);
    const LOGFONT& message = theAppSettings.defaultLogFont;
    const std::string calBack = HtmlColor(HtmlSlotColor("Calendar Background"));
    const std::string calOutline = HtmlColor(HtmlSlotColor("Calendar Button Outline"));
    const std::string calText = HtmlColor(HtmlSlotColor("Calendar Monthly Text"));
    const std::string calHighlight = HtmlColor(HtmlSlotColor("Calendar Highlight"));
    const std::string holiday = HtmlColor(HtmlSlotColor("Calendar Holiday"));
    const std::string task = HtmlColor(HtmlSlotColor("Calendar Default Task Color"));
    // Left and top edges take the background colour and right and bottom the outline colour, so
    // cells side by side are parted by one visible line, not two.
    const std::string dayBorders = "BORDER-LEFT:solid 1px " + calBack + "; BORDER-TOP:solid 1px " + calBack +
                                   "; BORDER-RIGHT:solid 1px " + calOutline + "; BORDER-BOTTOM:solid 1px " + calOutline +
                                   "; BACKGROUND-COLOR:" + calBack + ";";
    out.clear();
    out += "TD.tdGridHeader {" + HtmlFontStyle(theAppSettings.defaultLogFont, buttonText, face, 8) +
           " BORDER:outset 1px;}\n";
    out += "TD.tdActive {BACKGROUND-COLOR:" + HtmlColor(highlight) + "; WIDTH:10px;}\n";
    out += "TD.tdInactive {BACKGROUND-COLOR:" + HtmlColor(window) + "; WIDTH:10px;}\n";
    // A negative font height gives the character height in pixels, so subtracting it adds it: -11
    // gives 6 + 11 = 17px, the text plus 6 pixels of room.
    out += "TD.deliveryField {" + HtmlFontStyle(message, windowText, window, 0) +
           " BORDER:inset 2px; WIDTH:100%; HEIGHT:" + std::to_string(6 - message.lfHeight) + "px;}\n";
    out += "TD.dlgEDIT {" + HtmlFontStyle(message, windowText, window, 0) + "}\n";
    out += "TD.dlgText {" + HtmlFontStyle(message, buttonText, face, 0) + "}\n";
    out += "TABLE.tblLISTBOX {" + HtmlFontStyle(message, windowText, window, 0) + "}\n";
    out += "SELECT.dlgCOMBOBOX {" + HtmlFontStyle(message, windowText, window, 0) + "}\n";
    out += "BODY.winDialog {BACKGROUND-COLOR:" + HtmlColor(face) + ";}\n";
    for (const char* name : {"TD.tdDBSign", "TD.tdDBSpace", "TD.tdDBTime", "TD.tdDBName"})
        out += std::string(name) + " {FONT-FAMILY:Tahoma; FONT-SIZE:8pt; " + dayBorders + "}\n";
    out += "TD.tdDBSignGr {BORDER:solid 1px " + calOutline + "; BACKGROUND-COLOR:" + HtmlColor(face) + ";}\n";
    out += "TD.tdDBDate {FONT-FAMILY:Tahoma; FONT-SIZE:10pt; FONT-WEIGHT:700; COLOR:" + calText + ";}\n";
    out += "TD.tdMBHeader {FONT-FAMILY:Tahoma; FONT-SIZE:8pt; COLOR:" + calText + ";}\n";
    out += "TD.tdMBCell {BACKGROUND-COLOR:" + HtmlColor(window) + "; WIDTH:150px; HEIGHT:50px;}\n";
    out += "TD.tdMBCurrentDay {BACKGROUND-COLOR:" + HtmlColor(window) + "; BORDER:solid 2px;}\n";
    out += "TD.tdMBCellActive {BACKGROUND-COLOR:" + calHighlight + ";}\n";
    out += "TD.tdMBCellGrayed {BORDER-LEFT:solid 1px " + HtmlColor(face) + "; BORDER-TOP:solid 1px " + HtmlColor(face) + ";}\n";
    out += "TD.tdMBCurrentDayGrayed {BORDER:solid 2px;}\n";
    out += "TD.tdMBTask {FONT-FAMILY:Arial; FONT-SIZE:8pt;}\n";
    out += "TD.tdMBDay {FONT-FAMILY:Tahoma; FONT-SIZE:8pt; WIDTH:10px;}\n";
    out += "TEXTAREA.taMBTaskEmpty {BORDER:0px; WIDTH:50px;}\n";
    out += "TD.tdMBHoliday {COLOR:" + holiday + ";}\n";
    out += "TEXTAREA.taMBTask {COLOR:" + task + "; BACKGROUND-COLOR:" + HtmlColor(window) + ";}\n";
    out += "TEXTAREA.taMBHoliday {COLOR:" + holiday + ";}\n";
    // The resting button has a border in its own face colour, as wide as the raised border of the
    // hot one, so the button does not change size when the class is switched.
    out += "INPUT.flatButton {BACKGROUND-COLOR:" + HtmlColor(face) + "; BORDER:solid 1px " + HtmlColor(face) + ";}\n";
    out += "INPUT.flatButtonHot {BACKGROUND-COLOR:" + HtmlColor(face) + "; BORDER:outset 1px " + HtmlColor(face) + ";}\n";
    out += "INPUT.iHoliday {COLOR:" + holiday + "; BACKGROUND-COLOR:" + HtmlColor(window) + ";}\n";
    out += "INPUT.iTask {COLOR:" + task + "; BACKGROUND-COLOR:" + HtmlColor(window) + ";}\n";
    // The selected forms keep the text colour of iHoliday and iTask and change only the
    // background, so holidays and tasks can still be told apart when selected.
    out += "INPUT.iHolidaySel {COLOR:" + holiday + "; BACKGROUND-COLOR:" + calHighlight + ";}\n";
    out += "INPUT.iTaskSel {COLOR:" + task + "; BACKGROUND-COLOR:" + calHighlight + ";}\n";
}
