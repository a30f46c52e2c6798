// The Attachment item changed into other kinds: a note of its text or holding its file, an image
// of its picture, a data file of its file; its preview as an item of the file's contents and
// back; saving its file where the user chooses.

#include <new>

#include <gio/gio.h>
#include <sys/stat.h>

#include "attachments/Attachment.h"
#include "attachments/AttachmentData.h"
#include "attachments/AttachmentsHost.h"
#include "datafiles/FileData.h"
#include "document/DocData.h"
#include "elements/ContextMenu.h"
#include "elements/ElementModel.h"
#include "elements/ElementsHost.h"
#include "foundation/AppUtil.h"
#include "foundation/Messages.h"
#include "foundation/UtilFiles.h"
#include "platform/AsciiText.h"
#include "platform/File.h"
#include "topics/CollData.h"
#include "topics/ElementFactory.h"
#include "topics/TopicsHost.h"
#include "topics/Undo.h"

namespace {

// Undo codes of the conversions.
constexpr int kUndoChangeIntoNote = 6;
constexpr int kUndoChangeIntoImage = 14;
constexpr int kUndoChangeIntoFile = 15;
// One code serves both directions: PreviewAsItem records with it on the way to the preview and
// ReplaceWithAttachmentItem on the way back.
constexpr int kUndoPreview = 52;
constexpr int kTypeSharedFile = 49;
// This is 2147483647, the largest signed 32-bit value; it bounds what MoveDroppedFileToTrash reads
// from disk for its comparison.
constexpr size_t kMaxAttachmentBytes = 0x7FFFFFFF;

const char kNoRoomText[] = "There is not enough room in the Selector for the item inserted,\r\nso it's parent was "
                           "collapsed. To see the item, make your topics\r\nsmaller.";

// The item never took its place among the topics, so recording is suspended while it is destroyed.
// Null is accepted, since deleting null does nothing, and callers pass on whatever NewItemOfKind
// gave them.
void DeleteUnrecorded(CElementData* item)
{
    CUndoSuspender suspend(true);
    delete item;
}

// A new item of the kind, owned by the caller; null when the kind cannot be made.
CElementData* NewItemOfKind(int kind)
{
    return IsCreatableCode(kind) ? CreateElementOfType(kind) : nullptr;
}

// A copy of the file becomes the element's selector file (its file in the list of selector
// files); false, with none, when it cannot be copied.
bool GiveSelectorFileCopy(CElementData& element, const CFileAttachment& file)
{
    // The element's earlier file goes first, so a failed copy leaves it with no file. For the same
    // reason the file passed in must not be the element's own.
    element.ReleaseSelectorFile();
    auto* copy = new CSelectorFileAttachment(&SelectorFiles());
    copy->SetOwner(&element);
    if (!copy->CopyFrom(file) || !copy->AssignId()) {
        delete copy;
        return false;
    }
    // The id is handed over last, once the copy has its contents and an id, so the element never
    // names a file that was deleted above.
    element.SetSelectorFileId(copy->GetId());
    return true;
}

// The note shows the RTF file's contents and keeps the file as its selector file, so that the
// preview can become the Attachment item again.
bool TakeDocument(CDocData& note, const CFileAttachment& file)
{
    const std::string* bytes = file.GetBytes();
    if (!bytes)
        return false;
    // A Word document that is not RTF inside is converted first.
    std::string converted;
    // Blanks before the signature are skipped: for " \r\n{\\rtf1" start is 3 and the five
    // characters from there match. Empty or all-blank contents give npos, which must be tested
    // first because compare throws on a position past the end.
    const size_t start = bytes->find_first_not_of(" \t\r\n");
    const bool rtf = start != std::string::npos && bytes->compare(start, 5, "{\\rtf") == 0;
    // Only the extension "doc" leads to the converter. A ".doc" that holds RTF skips it, and any
    // other file is offered to the note as it is.
    if (!rtf && LowerAscii(GetExtension(file.GetFileName())) == "doc" &&
        !AttachmentsHost().documentConverter.Get().WordDocumentAsRtf(*bytes, converted))
        return false;
    if (!note.InsertRichText(converted.empty() ? *bytes : converted, 0))
        return false;
    note.SetCaret(0);
    // This comes last, and its failure fails the whole preview: the caller then deletes the note,
    // although its text was already in place.
    return GiveSelectorFileCopy(note, file);
}

} // namespace

// A text file becomes the note's own text; any other file goes into the note's body as an
// attachment. The source file is only read in both cases. After false the note may be partly
// filled and is for the caller to discard.
bool FillNoteFromFile(const CFileAttachment& file, CDocData& note)
{
    if (!file.HasData())
        return false;
    if (file.IsTextFile()) {
        std::string text;
        file.ReadAsText(text);
        // The note's lines end in a line feed alone: "a\r\nb" becomes "a\nb". A carriage return
        // standing by itself goes too, so "a\rb" becomes "ab".
        std::erase(text, '\r');
        note.SetText(text, false);
        note.SetChanged(true, true);
        return true;
    }
    CAttachmentList single;
    auto copy = std::make_unique<CFileAttachment>();
    if (!copy->CopyFrom(file) || single.AddAttachment(std::move(copy)) != 1)
        return false;
    note.GetTextLength(); // loads the body
    // The position is one less than the text's size: 9 for a size of 10. An empty text would give
    // -1, which is raised to 0 below. The size is read only after the body is loaded.
    const auto end = static_cast<int32_t>(note.GetTextRef().size()) - 1;
    return note.InsertAttachments(single, end < 0 ? 0 : end) == 1;
}

// The way back from PreviewAsItem. The new item gets its own copy of the element's file, so it
// does not depend on the element that it replaces. Null means that the change was not made.
CElementData* ReplaceWithAttachmentItem(CElementData& element)
{
    const auto* file = static_cast<const CFileAttachment*>(element.GetSelectorFile());
    // A preview is read-only for being one; any other reason keeps it.
    CElementData* parent = element.GetParentElement();
    if (!file || !element.GetParent() || element.HasAttr(Attr::ReadOnly) || (parent && parent->IsReadOnlyQuick()))
        return nullptr;
    auto* item = new (std::nothrow) CAttachmentData;
    if (!item)
        return nullptr;
    if (!item->AttachCopyOf(*file)) {
        DeleteUnrecorded(item);
        return nullptr;
    }
    return ReplaceRecorded(element, item, kUndoPreview, true, true) ? item : nullptr;
}

// ---- Conversions --------------------------------------------------------------------------------

int CAttachmentData::ConvertInto(int typeCode, int arg)
{
    // The result is 1 for a conversion done and 0 for none. The two data file kinds share one path
    // and differ only in the shared flag; kinds not listed are left to the base class.
    switch (typeCode) {
    case ET_NOTE: return ConvertToNote();
    case ET_IMAGE: return ConvertToImage();
    case ET_FILE: return ConvertToFile(false);
    case kTypeSharedFile: return ConvertToFile(true);
    default: return CElementData::ConvertInto(typeCode, arg);
    }
}

// The note is made and filled completely before the topics are touched, so a failure up to that
// point leaves this item as it was.
int CAttachmentData::ConvertToNote()
{
    const CSelectorFileAttachment* file = GetAttachment();
    if (!file || IsReadOnlyQuick())
        return 0;
    CElementData* made = NewItemOfKind(ET_NOTE);
    CDocData* note = made ? made->AsDocument() : nullptr;
    if (!note || !FillNoteFromFile(*file, *note)) {
        // It is made that is deleted, not note: note is null when the created item turns out not
        // to be a document, and that item must still go.
        DeleteUnrecorded(made);
        return 0;
    }
    return ReplaceRecorded(*this, note, kUndoChangeIntoNote, false, true) ? 1 : 0;
}

int CAttachmentData::ConvertToImage()
{
    CSelectorFileAttachment* file = GetAttachment();
    if (!file || !file->IsImage() || IsReadOnlyQuick())
        return 0;
    // The image item loads the picture from the file it is given.
    CElementData* image = NewItemOfKind(ET_IMAGE);
    // AttachFile reports success as 0, unlike the bool calls around it.
    if (!image || image->AttachFile(file) != 0) {
        DeleteUnrecorded(image);
        return 0;
    }
    image->ReleaseSelectorFile();
    // The caption is worked out before the replacement, since this item may not outlive it. An
    // item without a caption of its own passes on the one it is displayed with.
    const std::string caption = GetCaption().empty() ? GetDisplayCaption(-1, false) : GetCaption();
    if (!ReplaceRecorded(*this, image, kUndoChangeIntoImage, false, true))
        return 0;
    image->SetCaption(caption);
    return 1;
}

// The conversion goes by way of the disk: the file is saved where the user chooses, loaded from
// there as a data file item, inserted next to this item, and only then is this item removed.
// Stopping after the save leaves the saved file on disk.
int CAttachmentData::ConvertToFile(bool shared)
{
    if (IsReadOnlyQuick() || !GetAttachment())
        return 0;
    CCollectionData* parent = GetParent();
    if (!parent)
        return 0;
    std::string path;
    // The empty path makes this call ask the user. On success path holds the name really written,
    // with any extension added, and that is the name to load.
    if (!SaveAttachmentAs(path, true))
        return 0;
    CElementData* made = TopicsHost().dataFiles.Get().LoadDataFileItem(path);
    CFileData* file = made ? made->AsFile() : nullptr;
    if (!file) {
        DeleteUnrecorded(made);
        return 0;
    }
    if (shared)
        file->SetFileFlag(FDF_SHARED, true);
    // The index is taken before the insertion shifts anything; both the new item and the undo
    // record use it.
    const int index = parent->IndexOf(this, 1);
    bool recorded = false;
    {
        // The inner block ends both locks before the removal below. A lock on this item that
        // lasted longer would be released on an item that may be gone.
        CElementAutoLock parentLock(parent);
        CElementAutoLock lock(this);
        file->SetExpanded(false);
        const int inserted = parent->InsertChildWithClones(index, file, false);
        // Results below INSERT_NO_SELECTOR_ROOM are failures. That value itself means the item is
        // in but not visible, so the conversion continues after a message.
        if (inserted < INSERT_NO_SELECTOR_ROOM) {
            SafeMessageBox("Could not insert file.", Msg::IconStop);
            DeleteUnrecorded(file);
            return 0;
        }
        if (inserted == INSERT_NO_SELECTOR_ROOM)
            SafeMessageBox(kNoRoomText, Msg::IconInformation);
        file->SetStamp(GetStamp());
        // The record is made while this item still has its place; whether that worked is passed to
        // the removal.
        recorded = CreateUndoRecord(this, parent, index, kUndoChangeIntoFile, false, nullptr) != nullptr;
    }
    ClearRedoList();
    if (CElementModel::GetRootFile())
        file->MakeCurrent(false, false, 0);
    file->SetChanged(true, true);
    parent->RemoveChildWithClones(this, !recorded); // this item may be gone now
    return 1;
}

// ---- Preview ------------------------------------------------------------------------------------

int CAttachmentData::GetPreviewKind() const
{
    const CSelectorFileAttachment* file = GetAttachment();
    const int kind = file ? file->GetImportKind() : 0;
    // A kind that cannot be created at present counts as no preview, so PreviewAsItem and the
    // host's query give the same answer.
    return kind != 0 && IsCreatableCode(kind) ? kind : 0;
}

CElementData* CAttachmentData::PreviewAsItem()
{
    CSelectorFileAttachment* file = GetAttachment();
    const int kind = GetPreviewKind();
    if (!file || kind == 0 || IsReadOnlyQuick() || !GetParent() || GetParent()->IndexOf(this, 1) < 0)
        return nullptr;
    CElementData* made = NewItemOfKind(kind);
    if (!made)
        return nullptr;
    CDocData* note = made->AsDocument();
    // A document takes the contents through TakeDocument, which also gives it a copy of the file;
    // other kinds load the file themselves, with 0 for success.
    const bool taken = note ? TakeDocument(*note, *file) : made->AttachFile(file) == 0;
    if (!taken) {
        DeleteUnrecorded(made);
        return nullptr;
    }
    return ReplaceRecorded(*this, made, kUndoPreview, true, true) ? made : nullptr;
}

// ---- Saving the file ----------------------------------------------------------------------------

bool CAttachmentData::SaveAttachmentAs(std::string& path, bool askWhenEmpty)
{
    const CSelectorFileAttachment* file = GetAttachment();
    if (!file)
        return false;
    if (!file->HasData()) {
        SafeMessageBox(kNoAttachmentDataMessage, Msg::IconStop);
        return false;
    }
    // The path works both ways: an empty one is filled from the dialog, a given one may gain an
    // extension, and a failed write clears it.
    if (path.empty()) {
        if (!askWhenEmpty)
            return false;
        const std::string caption = GetCaption();
        const std::string title =
            "Save Attachment " + (caption.empty() ? std::string() : "\"" + caption + "\"") + " As";
        // The name goes into the dialog as the suggestion and comes out as the choice. It also
        // decides the filter, so it is fetched first.
        std::string chosen = GetSaveAsName();
        const std::string filter = IsDataFileName(chosen) ? "Korvane Bases (*.kvb)|*.kvb||" : "All Files (*.*)|*.*||";
        if (!AttachmentsHost().itemDialogs.Get().ChooseSaveFile(title, filter, chosen) || chosen.empty())
            return false;
        path = chosen;
    }
    // Only the last part of the path is searched for a dot. In "/home/a.b/report" the last slash
    // is at 9 and the search starts at 10, so the folder's dot does not count and a "txt" file is
    // saved as "report.txt". A name like "v1.2" is left as it is.
    const size_t slash = path.find_last_of('/');
    const std::string extension = GetExtension(file->GetFileName());
    if (path.find('.', slash == std::string::npos ? 0 : slash + 1) == std::string::npos && !extension.empty())
        path += "." + extension;
    if (!file->SaveToFile(path)) {
        SafeMessageBox(kAttachmentNotSavedMessage, Msg::IconStop);
        path.clear();
        return false;
    }
    return true;
}

// This form never asks, so an empty path gives false. It works on a copy, so the caller does not
// learn of an added extension.
bool CAttachmentData::SaveAttachmentAs(const std::string& path)
{
    std::string target = path;
    return SaveAttachmentAs(target, false);
}

// ---- State and menu -----------------------------------------------------------------------------

bool CAttachmentData::IsModified(bool contentOnly) const
{
    if (CElementData::IsModified(contentOnly))
        return true;
    const CSelectorFileAttachment* file = GetAttachment();
    // A changed temporary copy counts as a modification even when only contentOnly changes are
    // asked for.
    return file && file->HasChangedTempCopy();
}

bool CAttachmentData::BuildContextMenu(CKorvaneMenu* menu)
{
    if (!menu)
        return false;
    // The menu may already hold entries; the file's own go in after them, and the separator
    // follows only if the file added something.
    const size_t position = menu->Entries().size();
    if (const CSelectorFileAttachment* file = GetAttachment(); file && file->BuildContextMenu(*menu, position))
        menu->AppendSeparator();
    CElementData::BuildContextMenu(menu);
    return !menu->IsEmpty();
}

// ---- Files dropped with move --------------------------------------------------------------------

bool MoveDroppedFileToTrash(const CFileAttachment& file, const std::string& path)
{
    // Only a regular file whose bytes the attachment holds leaves its place, and only into the
    // desktop's trash, from where the user can take it back.
    struct stat st {};
    // lstat does not follow a symbolic link, so a link fails the regular-file test and stays. The
    // whole contents are then compared, so a file changed since it was attached stays too.
    const std::string* bytes = file.GetBytes();
    std::string onDisk;
    if (!bytes || ::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) ||
        ReadRegularFile(path, onDisk, kMaxAttachmentBytes, false) != 0 || onDisk != *bytes)
        return false;
    GFile* target = g_file_new_for_path(path.c_str());
    GError* error = nullptr;
    // A failure, such as a file system without a trash, leaves the file where it is; nothing here
    // falls back to deleting it.
    const bool trashed = g_file_trash(target, nullptr, &error);
    if (!trashed)
        TraceOut("Cannot move %s to the trash: %s\n", path.c_str(), error ? error->message : "");
    if (error)
        g_error_free(error);
    // The GFile is owned here, so it is released whether or not the file was moved.
    g_object_unref(target);
    return trashed;
}
