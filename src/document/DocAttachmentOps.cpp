// A note's own work with its attachments: inserting lists and files, saving them all, removing
// them all.

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <memory>

#include "document/DocAttachments.h"
#include "document/DocData.h"
#include "document/DocTextUtil.h"

using DocText::Len;
#include "elements/ElemTypes.h"
#include "foundation/AppUtil.h"
#include "foundation/ClipFormats.h"
#include "foundation/Messages.h"
#include "foundation/UtilFiles.h"
#include "foundation/WaitCursor.h"
#include "platform/DropFiles.h"

namespace {

constexpr const char* kNoFileOpened =
    "Could not open the requested file(s). Make sure they\nare not used by another program or person\nand try "
    "again.";
constexpr const char* kSomeFilesNotOpened =
    "Some of the files could not be opened. Make sure\nthey are not used by another program or person\nand "
    "try again.";

// Says that failed of the given files could not be read: all of them, or some.
void ReportFailedFiles(int failed, int given)
{
    // With three files given, one failure shows the milder message and three failures show the
    // stop message. No failures, including an empty list of files, show nothing.
    if (failed > 0 && failed == given)
        SafeMessageBox(kNoFileOpened, Msg::IconStop);
    else if (failed > 0)
        SafeMessageBox(kSomeFilesNotOpened, Msg::IconInformation);
}

// Puts the marker of a new attachment at position, past which position moves (the selection when
// negative); false, with the message, when the note holds too many attachments.
bool PlaceNewMarker(CDocData& doc, int number, int32_t& position)
{
    // A number above 99 is the list's sign that it was full and kept nothing, so there is no
    // attachment to take back here.
    if (number > kMaxNoteAttachments) {
        SafeMessageBox(kTooManyAttachmentsMessage, Msg::IconStop);
        return false;
    }
    // A negative position stays negative, so a following marker goes through the selection as
    // well. Otherwise position takes the place InsertTextAt returns, which keeps the markers of
    // several files in the order of the files.
    if (position < 0)
        doc.ReplaceSelection(FormatAttachmentCommand(number));
    else
        position = doc.InsertTextAt(FormatAttachmentCommand(number), position, false);
    return true;
}

// Each file given to the note's attachments by add (its number, 0 when it could not be read)
// with its marker placed at position; the note changed when any was, the failures reported. The
// count placed.
template <class Files, class Add>
int PlaceAddedFiles(CDocData& doc, const Files& files, int32_t position, Add add)
{
    // Of three files with the second unreadable, inserted ends at 2 and failed at 1. The loop
    // carries on past an unreadable file.
    int inserted = 0, failed = 0;
    for (const auto& file : files) {
        const int number = add(file);
        if (number == 0) {
            ++failed;
            continue;
        }
        // A full list ends the loop: the files after this one are not tried, so the message about
        // 99 attachments appears once. Markers already placed stay and still count as inserted.
        if (!PlaceNewMarker(doc, number, position))
            break;
        ++inserted;
    }
    if (inserted > 0)
        doc.SetChanged(true, true);
    ReportFailedFiles(failed, static_cast<int>(files.size()));
    return inserted;
}

} // namespace

// ---- the command ------------------------------------------------------------------------------

std::string FormatAttachmentCommand(int number)
{
    ASSERT(number >= 1 && number <= kMaxNoteAttachments);
    char buffer[16];
    // Number 7 gives the bytes 0x01, 'A', '0', '7', 0x02. The clamp keeps the number to two digits
    // even where ASSERT does nothing, because other code here relies on a length of five. The
    // literal is split after \x01 since the compiler would otherwise read the A as a further hex
    // digit.
    std::snprintf(buffer, sizeof buffer, "\x01" "A%02d\x02", std::clamp(number, 0, kMaxNoteAttachments));
    return buffer;
}

// The buffer needs room for five bytes. No terminating zero is written, so the caller must go by
// the returned length.
int WriteAttachmentCommand(char* buffer, int number)
{
    const std::string command = FormatAttachmentCommand(number);
    std::copy(command.begin(), command.end(), buffer);
    return static_cast<int>(command.size());
}

int ParseAttachmentCommand(const char* text, size_t available)
{
    // Four bytes are enough because the closing 0x02 is not checked. The casts matter: isdigit is
    // undefined for negative char values, which bytes above 127 can be.
    if (!text || available < 4 || text[0] != '\x01' || text[1] != 'A' ||
        !std::isdigit(static_cast<unsigned char>(text[2])) || !std::isdigit(static_cast<unsigned char>(text[3])))
        return 0;
    // '4' and '2' give 4 * 10 + 2 = 42. The digits "00" give 0, which callers cannot tell from
    // text that is no command.
    return (text[2] - '0') * 10 + (text[3] - '0');
}

void RemoveAttachmentCommandsFrom(std::string& text)
{
    // The search resumes at p itself, because the erase has moved the following text there and it
    // may begin with another command.
    for (size_t p = text.find("\x01" "A"); p != std::string::npos; p = text.find("\x01" "A", p)) {
        const size_t close = text.find('\x02', p);
        // In "ab", command 07, "cd", p is 2 and close is 6, so five bytes go and "abcd" remains. A
        // command without its 0x02 takes the rest of the text with it.
        text.erase(p, close == std::string::npos ? std::string::npos : close - p + 1);
    }
}

std::string SafeAttachmentFileName(const std::string& name)
{
    std::string base = GetFileNamePart(name);
    // Both names stand for folders, not files. The empty result lets a caller refuse them and an
    // empty name with one test, as SaveAllAttachments does.
    if (base == "." || base == "..")
        return {};
    return base;
}

// ---- the note's attachments -------------------------------------------------------------------

bool CDocData::IsAttachmentSelected() const
{
    if (!HasSelection())
        return false;
    const int32_t first = GetSelectionStart();
    // The selection end is exclusive: a command at 10 is selected as 10 to 15. A selection that
    // holds anything besides the one command fails the length test.
    return GetSelectionEnd() - first == 5 && DocText::IsCmd(m_strText, first, 'A');
}

// A note without a parent element can hold attachments; one inside a database or file link element
// cannot. The insert methods for lists, files and pictures ask this before they touch the
// attachment list.
bool CDocData::CanHoldAttachments() const
{
    const CElementData* parent = GetParentElement();
    return !parent || (parent->GetTypeCode() != ET_DATABASE && parent->GetTypeCode() != ET_FILE_LINK);
}

int CDocData::InsertAttachments(const IDocAttachmentList& list, int32_t position)
{
    if (!CanHoldAttachments())
        return 0;
    IDocAttachmentList* mine = EnsureAttachments();
    if (!mine)
        return 0;
    // The copies may get other numbers than they have in the source list, so the markers are built
    // from the numbers this note's list returns. They are collected first and enter the text in a
    // single insertion.
    std::string commands;
    commands.reserve(static_cast<size_t>(list.GetCount()) * 5 + 10);
    for (const int id : list.GetIds()) {
        const int number = mine->CopyAttachmentFrom(list, id);
        if (number < 1)
            continue;
        if (number > kMaxNoteAttachments) {
            SafeMessageBox(kTooManyAttachmentsMessage, Msg::IconStop);
            continue;
        }
        commands += FormatAttachmentCommand(number);
    }
    // Nothing could be copied, so the text, the selection and the changed state stay as they were.
    if (commands.empty())
        return 0;
    if (position < 0)
        ReplaceSelection(commands);
    else
        InsertTextAt(commands, position, false);
    SetChanged(true, true);
    // Each command is five bytes, so 15 bytes mean three attachments inserted.
    return static_cast<int>(commands.size() / 5);
}

int CDocData::InsertAttachmentFiles(const std::vector<std::string>& paths, bool asImages, int32_t position,
                                    bool fromOutside)
{
    if (paths.empty() || !CanHoldAttachments() || GetReadOnlySource())
        return 0;
    IDocAttachmentList* list = EnsureAttachments();
    if (!list)
        return 0;
    return PlaceAddedFiles(*this, paths, position,
                           [&](const std::string& path) { return list->AddFile(path, asImages, fromOutside); });
}

bool CDocData::InsertVirtualFiles(const COleDataSource* object, int32_t position)
{
    if (!object || !CanHoldAttachments() || GetReadOnlySource())
        return false;
    // The files are read completely before the note's list is requested, so a refused drop leaves
    // the note alone. The cause goes only to the trace; the user sees the general message.
    std::vector<CVirtualFile> files;
    std::string cause;
    if (!ReadVirtualFiles(*object, files, cause)) {
        TraceOut("Dropped files refused: %s\n", cause.c_str());
        SafeMessageBox(kNoFileOpened, Msg::IconStop);
        return false;
    }
    IDocAttachmentList* list = EnsureAttachments();
    if (!list)
        return false;
    COurWaitCursor wait("Inserting files ...");
    // One placed file is enough for true, even when others failed and were reported.
    return PlaceAddedFiles(*this, files, position,
                           [&](const CVirtualFile& file) { return list->AddVirtualFile(file.name, file.bytes, true); }) > 0;
}

bool CDocData::InsertPictureFile(const std::string& name, const std::string& bytes, int32_t position)
{
    if (!CanHoldAttachments() || GetReadOnlySource())
        return false;
    IDocAttachmentList* list = EnsureAttachments();
    if (!list)
        return false;
    const int number = list->AddVirtualFile(name, bytes, true);
    if (number == 0) {
        SafeMessageBox(kNoFileOpened, Msg::IconStop);
        return false;
    }
    if (!PlaceNewMarker(*this, number, position))
        return false;
    SetChanged(true, true);
    return true;
}

// False means only that the user cancelled. A refused name, a declined overwrite or a failed write
// moves on to the next attachment, and the result is still true.
bool CDocData::SaveAllAttachments(const std::string& folder)
{
    IDocAttachmentList* list = GetAttachments();
    if (!list || folder.empty())
        return true;
    std::string target = folder;
    if (!IsPathSeparator(target.back()))
        target += '/';
    for (const int number : list->GetIds()) {
        std::string fileName;
        if (!list->GetFileName(number, fileName))
            continue;
        // Names come from data files and mail: only the last part of one is used, and a name
        // that would leave the folder is refused.
        const std::string name = SafeAttachmentFileName(fileName);
        if (name.empty()) {
            SafeMessageBox("The attachment \"" + fileName + "\" has no name it can be saved under.",
                           Msg::IconExclamation);
            continue;
        }
        const std::string path = target + name;
        // Two attachments of the same name also meet here: once the first is written, the second
        // finds its file and asks.
        if (FileExists(path)) {
            const int answer = SafeMessageBox("File " + path + " already exists.\nDo you want to overwrite it?",
                                              Msg::YesNoCancel | Msg::IconQuestion);
            if (answer == Msg::IdCancel)
                return false;
            if (answer != Msg::IdYes)
                continue;
        }
        if (!list->SaveToFile(number, path))
            SafeMessageBox("Could not write " + path + ".", Msg::IconStop);
    }
    return true;
}

void CDocData::DeleteAllAttachments()
{
    if (IDocAttachmentList* list = GetAttachments()) {
        // The numbers are copied up front because removing markers can change the list, or end it,
        // while the loop runs.
        const std::vector<int> numbers = list->GetIds();
        for (int number : numbers) {
            // Keeps numbers that have no valid command away from FormatAttachmentCommand, which
            // asserts 1 to 99.
            if (number < 1 || number > kMaxNoteAttachments)
                continue;
            const size_t at = m_strText.find(FormatAttachmentCommand(number));
            if (at == std::string::npos)
                continue;
            const auto first = static_cast<int32_t>(at);
            RemoveRange(first, first + 4);
            SetChanged(false, true);
            if (!GetAttachments())
                break; // the last one took the list with it
        }
    }
    // Also reached for attachments the loop skipped because the text holds no marker for them.
    DeleteAttachments();
}

bool CDocData::AppendFormattedText(std::string text, IDocAttachmentList* attachments, UINT format)
{
    if (GetReadOnlySource())
        return false;
    if (text.empty())
        return true;
    // The body must be loaded before any length is taken, since the positions below are computed
    // from m_strText.
    EnsureBodyLoaded();
    CElementAutoLock lock(this);
    // A length of 1 is just the end marker, so an empty note gets no extra paragraph. For "abc"
    // plus the marker the length is 4: "\r" goes in at 3, the length becomes 5, the notice covers
    // 3 to 4, and the new text goes in at 4, still before the marker.
    if (Len(m_strText) > 1) {
        InsertRaw(Len(m_strText) - 1, "\r"); // the text starts a paragraph of its own
        NotifyTextChange(Len(m_strText) - 2, Len(m_strText) - 1, false);
    }
    return InsertClipboardText(text, attachments, Len(m_strText) - 1, format, false);
}

namespace {

std::string TextWithoutEndMarker(CDocData& note)
{
    // Works on a copy, so the other note keeps its text. An end marker left in place would land in
    // the middle of the receiving note.
    std::string text = note.GetTextRef();
    while (!text.empty() && text.back() == kEndMarker)
        text.pop_back();
    return text;
}

} // namespace

bool CDocData::AppendDocument(CDocData& other)
{
    return AppendFormattedText(TextWithoutEndMarker(other), other.GetAttachments(), ClipFormats().formattedText);
}

bool CDocData::InsertDocument(CDocData& other, int32_t position)
{
    std::string text = TextWithoutEndMarker(other);
    // Unlike AppendDocument, this adds no paragraph break: the text joins whatever stands at
    // position.
    return InsertClipboardText(text, other.GetAttachments(), position, ClipFormats().formattedText, false);
}
