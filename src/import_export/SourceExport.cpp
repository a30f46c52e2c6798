/*
 * Writes the texts of a topic tree into source files below the folder named by an "EXPORT:"
 * caption. The export climbs from the given item to that root, asks the user, then walks the tree
 * recursively, building the path from captions that begin with a backslash. A file is opened when
 * the first text needs it and stays open while further notes and "#" sections are appended, until
 * the item that named it ends. Flags shared along the walk carry a refused path, a skipped file or
 * a cancel. The Changed attribute decides what an unforced run may leave out.
 */
#include "import_export/SourceExport.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <memory>

#include "app/AppSettings.h"
#include "commands/CommandFrame.h"
#include "elements/ElemData.h"
#include "elements/ElemTypes.h"
#include "foundation/AppUtil.h"
#include "foundation/CommandIds.h"
#include "foundation/FoundationHost.h"
#include "foundation/Messages.h"
#include "foundation/RtfString.h"
#include "foundation/WaitCursor.h"
#include "platform/AsciiText.h"
#include "platform/File.h"
#include "platform/SafeFile.h"
#include "topics/CollData.h"

namespace fs = std::filesystem;

namespace {

// Attribute bit 25: the item was written by a source export.
constexpr uint32_t kSourceExported = 1u << 25;
constexpr int kMaxErrorLines = 20;

bool StartsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

// The overwrite question: 1 overwrite, 6 this and every later file, 7 skip, 2 stop.
constexpr int kYes = 1, kYesToAll = 6, kNo = 7, kCancel = 2;

// Any outcome other than the three known answers, including a box that was not shown, counts as
// cancel, so nothing is overwritten without a clear reply.
int AskOverwrite(const std::string& path)
{
    CQuestion question;
    question.text = "File \"" + path + "\" already exists. Overwrite?";
    question.buttons = {{"Yes", kYes, true}, {"No", kNo}, {"Yes to all", kYesToAll}, {"Cancel", kCancel}};
    question.options.title = "Warning";
    question.options.icon = Msg::IdiExclamation;
    question.escapeAnswer = kCancel;
    // The key only shows the box; the setting keeps what it says.
    question.dontAskKey = "ExportWarnFileExists";
    CAnswer answer;
    const int shown = AskOnUiThread(question.text, [&] {
        answer = FoundationHost().messages.Get().Ask(question);
        return 1;
    });
    if (shown == 0)
        return kCancel;
    // Cancel leaves the setting as it was; with the setting at 0, OpenFile no longer asks.
    if (answer.id != kCancel)
        theAppSettings.exportWarnFileExists = answer.dontAskAgain ? 0 : 1;
    return answer.id == kYes || answer.id == kNo || answer.id == kYesToAll ? answer.id : kCancel;
}

// Empty for a cause not listed; Write and CloseFile then fall back to "Disk full: ".
std::string CauseLine(int cause)
{
    switch (cause) {
    case CFileException::badPath:
    case CFileException::fileNotFound: return "Bad path: ";
    case CFileException::tooManyOpenFiles: return "Too many files are open: ";
    case CFileException::accessDenied: return "Access denied: ";
    case CFileException::sharingViolation: return "Sharing violation: ";
    case CFileException::diskFull: return "Disk full: ";
    default: return {};
    }
}

// The state of one export run. At most one file is open at a time, and a non-null m_file tells the
// items visited next to append to it instead of opening their own.
class CSourceExporter
{
public:
    CSourceExporter(bool force, CSourceExportResult& result) : m_force(force), m_result(result) {}

    // False tells ChildrenOf to leave out the remaining siblings, not that an error was recorded;
    // errors go to the result's list.
    bool ExportItem(CElementData& item);
    bool Cancelled() const { return m_cancel; }
    void CloseFile();

private:
    bool IsNoteLike(CElementData& item) { return item.GetTypeCode() == ET_NOTE || item.AsDocument(); }
    // The line carries its own CR LF because SourceExport joins the entries without separators.
    void Error(const std::string& prefix, const std::string& path, const std::string& caption)
    {
        m_result.errors.push_back(prefix + path + "(caption: " + caption + ")\r\n");
    }
    bool OpenFile(CElementData& item);
    void Write(const std::string& text);
    void MarkWritten(CElementData& item);
    bool ChildrenOf(CElementData& item);

    bool m_force;
    CSourceExportResult& m_result;
    std::string m_root;    // the export root's folder
    std::string m_folder;  // the current path below the root ("" for the root)
    // Holds for everything below the item with the bad path; OpenFile reports it once a text needs
    // a file.
    bool m_pathRefused = false;
    std::string m_outline; // the outline path of the ".cpp" headers
    std::unique_ptr<CSafeFile> m_file;
    std::string m_filePath;
    // After a failed write the rest of the file's text is dropped, and CloseFile neither commits
    // nor reports a second error.
    bool m_fileFailed = false;
    bool m_cancel = false;
    bool m_overwriteAll = false;
    // Set when the user declines to overwrite: texts meant for that file are passed over until the
    // item that named it resets this.
    bool m_skip = false;
};

// The folder of an "EXPORT:" caption: the text after the keyword, blanks skipped.
std::string RootFolder(const std::string& caption)
{
    // Seven is the length of "EXPORT:", which the callers have already found at the start. For
    // EXPORT: "/src/my dir" old, the blank and the quotes go and the result is /src/my dir.
    std::string rest = caption.substr(7);
    // With nothing but blanks the search gives npos, which min turns into the whole length, so the
    // root becomes empty and is refused later.
    rest.erase(0, std::min(rest.size(), rest.find_first_not_of(' ')));
    std::string root = SourceCaptionPath(rest);
    for (char& c : root)
        if (c == '\\')
            c = '/';
    return root;
}

std::string FullPath(const std::string& root, const std::string& relative)
{
    // Joining an empty part would add a trailing separator to the root.
    return relative.empty() ? root : (fs::path(root) / relative).string();
}

std::string PlainTextOf(CElementData& item)
{
    std::string text = item.GetText();
    StripFormatting(text);
    if (!text.empty() && text.back() == kEndMarker)
        text.pop_back();
    // Line ends as CR LF.
    std::string out;
    out.reserve(text.size() + text.size() / 16);
    for (size_t i = 0; i < text.size(); ++i) {
        // A CR, an LF and a CR LF pair each give one line end, so "a\rb\r\nc" becomes
        // "a\r\nb\r\nc"; without stepping over the LF the pair would give two.
        if (text[i] == '\r') {
            out += "\r\n";
            if (i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
        } else if (text[i] == '\n') {
            out += "\r\n";
        } else {
            out += text[i];
        }
    }
    return out;
}

bool EndsWithCpp(const std::string& path)
{
    // Guards the unsigned subtraction below, which would wrap for a shorter path.
    if (path.size() < 4)
        return false;
    return LowerAscii(path.substr(path.size() - 4)) == ".cpp";
}

// On true m_file is ready for writing. On false m_skip or m_cancel tells the caller that the user
// chose so; with neither set, the file could not be made.
bool CSourceExporter::OpenFile(CElementData& item)
{
    const std::string path = FullPath(m_root, m_folder);
    // Tested before anything touches the disk, since a refused path may lead outside the root.
    if (m_pathRefused) {
        Error("Bad path: ", path, item.GetCaption());
        return false;
    }
    std::error_code error;
    if (m_folder.empty() || fs::is_directory(path, error)) {
        // No file is named: the text has nowhere to go.
        Error("Bad path: ", path, item.GetCaption());
        return false;
    }
    if (fs::exists(path, error) && !m_overwriteAll && theAppSettings.exportWarnFileExists) {
        switch (AskOverwrite(path)) {
        case kYesToAll: m_overwriteAll = true; break;
        case kNo: m_skip = true; return false;
        case kYes: break;
        default: m_cancel = true; return false;
        }
    }
    auto file = std::make_unique<CSafeFile>(path);
    CFileException failure;
    bool created = file->Create(&failure);
    // A missing parent folder is made on demand and the creation tried once more. The error from
    // making it is not examined, because the second attempt reports its own cause.
    if (!created && (failure.m_cause == CFileException::fileNotFound || failure.m_cause == CFileException::badPath)) {
        fs::create_directories(fs::path(path).parent_path(), error);
        created = file->Create(&failure);
    }
    if (!created) {
        if (const std::string prefix = CauseLine(failure.m_cause); !prefix.empty())
            Error(prefix, path, item.GetCaption());
        return false;
    }
    // Handed to the member only after creation has worked, so a failed attempt never looks like an
    // open file.
    m_file = std::move(file);
    m_filePath = path;
    m_fileFailed = false;
    SetStatusText("Exporting ... " + FullPath(m_root, m_folder));
    return true;
}

void CSourceExporter::Write(const std::string& text)
{
    if (!m_file || m_fileFailed || text.empty())
        return;
    try {
        m_file->File().Write(text.data(), UINT(text.size()));
    } catch (const CFileException& e) {
        m_fileFailed = true;
        const std::string prefix = CauseLine(e.m_cause);
        // The item being written is not known here, so the file's name stands in the caption's
        // place.
        Error(prefix.empty() ? "Disk full: " : prefix, m_filePath, fs::path(m_filePath).filename().string());
    }
}

// Only a committed file enters the result's list. Without an open file the call does nothing, so
// it can be repeated.
void CSourceExporter::CloseFile()
{
    if (!m_file)
        return;
    CFileException failure;
    if (!m_fileFailed && m_file->Commit(&failure))
        m_result.files.push_back(m_filePath);
    else if (!m_fileFailed)
        Error(CauseLine(failure.m_cause).empty() ? "Disk full: " : CauseLine(failure.m_cause), m_filePath,
              fs::path(m_filePath).filename().string());
    m_file.reset();
}

void CSourceExporter::MarkWritten(CElementData& item)
{
    // Clearing Changed is what lets the next unforced run pass this item by.
    item.SetAttributesRaw((item.GetAttributes() & ~Attr::Changed) | kSourceExported);
    item.SetModified(false);
}

bool CSourceExporter::ChildrenOf(CElementData& item)
{
    CCollectionData* topic = item.AsCollection();
    if (!topic)
        return true;
    // Children are taken from the highest index down to 0, which fixes the order of their texts in
    // a shared file.
    for (int i = topic->GetChildCount() - 1; i >= 0 && !m_cancel; --i)
        if (CElementData* child = topic->GetChild(i); child && !ExportItem(*child))
            return false;
    return !m_cancel;
}

// Handles one item and, through ChildrenOf, everything below it. Notes and "#" sections produce
// text; other topics only add to the path and the outline.
bool CSourceExporter::ExportItem(CElementData& item)
{
    if (m_cancel)
        return false;
    CCollectionData* topic = item.AsCollection();
    const bool note = !topic && IsNoteLike(item);
    // Items of other kinds are passed over with true, so that their siblings still get their turn.
    if (!note && (!topic || item.GetTypeCode() != ET_TOPIC))
        return true;
    const std::string caption = item.GetCaption();
    const bool section = topic && StartsWith(caption, "#");
    const bool namesFile = StartsWith(caption, "\\");
    const bool isRoot = StartsWith(caption, "EXPORT:");
    // An unchanged topic is left out only while no file is open: an open file is written anew, and
    // leaving the topic out would drop its text from it.
    if (!m_force && !m_file && topic && !section && !ChangedSinceSourceExport(item))
        return true;
    if (!m_force && note && namesFile && !ChangedSinceSourceExport(item))
        return true;
    // A "//" caption takes the item and everything below it out of the export.
    if (StartsWith(caption, "//")) {
        item.SetAttributesRaw(item.GetAttributes() & ~(Attr::Changed | kSourceExported));
        return true;
    }
    // Put back at the end, so that a path part added here holds only for this item and what lies
    // below it.
    const std::string savedFolder = m_folder;
    const bool savedRefused = m_pathRefused;
    if (isRoot) {
        const std::string root = RootFolder(caption);
        m_root = root;
        m_folder.clear();
        // The root must be an absolute path: "EXPORT:src" is refused. The walk still goes on, so
        // that the texts left without a file are reported.
        m_pathRefused = root.empty() || root[0] != '/';
    } else if (namesFile) {
        std::string relative;
        if (NormalizeSourcePath(SourceCaptionPath(caption), relative)) {
            // A note "\b.h" inside a topic "\inc" gives "inc/b.h".
            m_folder = m_folder.empty() ? relative : m_folder + "/" + relative;
        } else {
            m_pathRefused = true;
            // The refused part is appended only so that the error line shows it; m_pathRefused
            // keeps it from being opened.
            m_folder += SourceCaptionPath(caption);
        }
    }
    bool goOn = true;
    if (note || section) {
        if (m_skip)
            goOn = false;
        else if (!m_file && !OpenFile(item)) {
            // A file note that failed or was skipped lets its siblings go on; inside a file topic
            // the rest of the topic is left out.
            if (namesFile)
                m_skip = false;
            goOn = namesFile && !m_cancel;
        }
        if (m_file && goOn) {
            if (section) {
                Write(caption + "\r\n");
                // The children find m_file open and write below the section's heading in the same
                // file.
                ChildrenOf(item);
            } else {
                if (EndsWithCpp(m_filePath))
                    Write("///***** " + m_outline + "\\" + caption + "\r\n\r\n");
                Write(PlainTextOf(item));
                Write("\r\n\r\n");
                if (namesFile)
                    CloseFile();
            }
            MarkWritten(item);
        }
        if (m_cancel)
            goOn = false;
    } else {
        // Remembers whether the file was open on entry: a topic closes only a file opened below
        // it, and only when it names a path itself. A plain topic leaves the file open for the
        // siblings that follow.
        const bool hadFile = m_file != nullptr;
        const std::string savedOutline = m_outline;
        m_outline += "\\" + caption;
        ChildrenOf(item);
        m_outline = savedOutline;
        if (!hadFile && m_file && (namesFile || isRoot))
            CloseFile();
        // A declined file ends with the item that named it, so the next file topic starts afresh.
        if (namesFile || isRoot)
            m_skip = false;
        // After a cancel the topic keeps its Changed attribute and remains due in the next
        // unforced run.
        if (!m_cancel)
            MarkWritten(item);
        goOn = !m_cancel;
    }
    m_folder = savedFolder;
    m_pathRefused = savedRefused;
    return goOn;
}

} // namespace

// Takes the caption up to the first blank outside quotes and drops the quotes: \"my dir"\a.cpp old
// gives \my dir\a.cpp. A quote left open lets the path run to the caption's end.
std::string SourceCaptionPath(const std::string& caption)
{
    std::string path;
    bool quoted = false;
    for (char c : caption) {
        if (c == '"') {
            quoted = !quoted;
            continue;
        }
        if (c == ' ' && !quoted)
            break;
        path += c;
    }
    return path;
}

// Gives a path with "/" separators, without empty or "." parts: "\sub\.\a.cpp" becomes
// "sub/a.cpp". On false the content of relative must not be used, as it may be untouched or partly
// filled.
bool NormalizeSourcePath(const std::string& captionPath, std::string& relative)
{
    std::string path = captionPath;
    for (char& c : path)
        if (c == '\\')
            c = '/';
    // One leading separator names the path below the folder.
    if (!path.empty() && path[0] == '/')
        path.erase(0, 1);
    // A second leading separator or a drive letter would make the path absolute, and joining it to
    // the root would then leave the root's folder.
    if (path.empty() || path[0] == '/' || (path.size() >= 2 && path[1] == ':'))
        return false;
    relative.clear();
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string::npos)
            end = path.size();
        const std::string part = path.substr(start, end - start);
        // Only a whole part counts, so a name such as "a..b" passes.
        if (part == "..")
            return false;
        if (!part.empty() && part != ".")
            relative += (relative.empty() ? "" : "/") + part;
        start = end + 1;
    }
    return !relative.empty();
}

// More than a query: when a descendant has changed, the topics on the way up to this item get the
// Changed attribute too. The search ends at the first changed child, and children captioned "//"
// don't count.
bool ChangedSinceSourceExport(CElementData& item)
{
    if (item.HasAttr(Attr::Changed))
        return true;
    CCollectionData* topic = item.AsCollection();
    if (!topic)
        return false;
    for (int i = 0; i < topic->GetChildCount(); ++i) {
        CElementData* child = topic->GetChild(i);
        if (child && !StartsWith(child->GetCaption(), "//") && ChangedSinceSourceExport(*child)) {
            item.SetAttributesRaw(item.GetAttributes() | Attr::Changed);
            return true;
        }
    }
    return false;
}

// Exports the whole tree of the nearest "EXPORT:" item at or above the given one, not just that
// item. The result's ran stays false when there is no such topic, nothing has changed or the user
// declines.
CSourceExportResult SourceExport(CElementData& item, bool force, bool quiet)
{
    CSourceExportResult result;
    CElementData* root = &item;
    while (root && !StartsWith(root->GetCaption(), "EXPORT:"))
        root = root->GetParentElement();
    if (!root || !root->AsCollection())
        return result;
    if (!force && !ChangedSinceSourceExport(*root))
        return result;
    // The root may name any folder: the user sees it before anything is written there.
    if (SafeMessageBox("Source export into the folder\n" + RootFolder(root->GetCaption()) + "\n\nWrite the files there?",
                       Msg::YesNo | Msg::IconQuestion) != Msg::IdYes)
        return result;
    result.ran = true;
    {
        // The block ends the wait cursor before the error box can appear.
        COurWaitCursor wait("Exporting ... ");
        CSourceExporter exporter(force, result);
        exporter.ExportItem(*root);
        exporter.CloseFile();
    }
    if (!result.errors.empty()) {
        std::string text = "Errors were encountered in the following situations:\r\n";
        // The heading counts as the first line, so up to 19 errors are listed and a 20th is
        // replaced by "<More...>".
        int lines = 1;
        for (const std::string& line : result.errors) {
            if (lines == kMaxErrorLines) {
                text += "<More...>";
                break;
            }
            text += line;
            ++lines;
        }
        result.message = text;
        // Quiet holds back only this box; the message is still returned, and the question about
        // the folder is asked in either case.
        if (!quiet)
            SafeMessageBox(text, Msg::IconStop);
    }
    return result;
}

bool OnUpdateSourceExport() { return GetContextOrCurrentTarget() != nullptr && !HasMultiSelection(); }

// The "all" command forces the export of unchanged items; any other command writes only what has
// changed.
void OnSourceExport(int command)
{
    LogUserAction("Source export");
    if (CElementData* item = GetContextOrCurrentTarget())
        SourceExport(*item, command == ID_SOURCE_EXPORT_ALL);
}
