/*
 * Moves file attachments of notes between the attachment folder on disk and the data file, and
 * runs two display commands: showing formatting codes and showing an attachment as an item. The
 * command table ties ids to small adapters. The storage command goes through OnAttachmentStorage,
 * which first makes sure of a usable folder, then switches either the one selected attachment or
 * what StoreAttachments finds in the target. Failures are counted on the way up and reach the user
 * as one message. The codes command flips a shared flag in theDocDisplay, which its menu check
 * mark reads too.
 */
#include "commands/AttachmentStorage.h"

#include "commands/CommandFrame.h"
#include "datafiles/AttachmentFolder.h"
#include "datafiles/FileData.h"
#include "document/DocAttachments.h"
#include "document/DocData.h"
#include "elements/ElementModel.h"
#include "elements/ElementsHost.h"
#include "foundation/AppUtil.h"
#include "foundation/Messages.h"
#include "foundation/UtilFiles.h"
#include "topics/CollData.h"
#include "views/DocLayout.h"

namespace {

// Child mode for both GetChildCount and GetChild in StoreAttachments; the two must agree, since
// the loop's bound comes from one and its index goes to the other.
constexpr int kEveryChild = 4;

// The attachment folder of the item's data file, made when missing; empty when the data file
// has no place on disk yet or the folder cannot be made.
std::string UsableAttachmentFolder(CElementData* item)
{
    CFileData* file = item->GetFileData();
    if (!file || file->GetPathString().empty())
        return {};
    const std::string path = file->GetFullPath();
    const std::string folder = GetAttachmentFolder(path);
    if (!FileExists(folder) && CreateFolderPath(folder) != 0)
        return {};
    return folder;
}

int StoreNoteAttachments(CDocData* note, bool onDisk)
{
    int failed = 0;
    if (IDocAttachmentList* list = note->GetAttachments())
        for (const int number : list->GetIds()) {
            std::string name;
            // An attachment counts as failed only when it has a file name, is kept the other way
            // now and ReleaseDiskCopy refuses it. The same call serves both directions.
            if (list->GetFileName(number, name) && list->IsOnDisk(number) != onDisk && !list->ReleaseDiskCopy(number))
                ++failed;
        }
    note->SetChanged(true, true);
    return failed;
}

// The number of the file attachment the note's selection is, when it is exactly one; else 0.
int SelectedAttachment(CDocData* note)
{
    if (!note->IsAttachmentSelected())
        return 0;
    const std::string& text = note->GetTextRef();
    const auto start = static_cast<size_t>(note->GetSelectionStart());
    const int number = ParseAttachmentCommand(text.c_str() + start, text.size() - start);
    IDocAttachmentList* list = note->GetAttachments();
    std::string name;
    // A number the list has no file name for also gives 0, so callers can use 0 as "nothing
    // selected".
    return list && number > 0 && list->GetFileName(number, name) ? number : 0;
}

void ReportFailures(int failed)
{
    if (failed > 0)
        SafeMessageBox(failed == 1 ? "An attachment could not be stored the new way; it is kept as it was."
                                   : "Some attachments could not be stored the new way; they are kept as they were.",
                       Msg::IconStop);
}

int RedrawIfShown(CElementData* element, void*, int)
{
    if (element->GetView())
        element->RedrawView();
    return 1;
}

void RunStorage(int command) { OnAttachmentStorage(command); }
void RunRevealCodes(int) { OnRevealCodes(); }
void UpdateRevealCodes(int, CItemCommandState& state)
{
    state.enabled = true;
    state.checked = theDocDisplay.showCodes;
}

constexpr int kPreviewAttachment = 61669;

// An Attachment item shown as an item of its file's contents, or such a preview back as the
// Attachment item.
void RunPreview(int)
{
    CElementData* item = GetContextOrCurrentTarget();
    if (!item || item->CanPreviewAttachment() == 0)
        return;
    LogUserAction("Preview the attachment contents");
    // The preview may replace the item, so it is watched by reference and looked at again only if
    // it still exists.
    CElementRef watch(item);
    if (!item->PreviewAttachment() && watch.Get() && item->CanPreviewAttachment() != 0 && !item->IsReadOnlyQuick())
        SafeMessageBox("The contents of this attachment cannot be shown as an item.", Msg::IconStop);
}

void UpdatePreview(int, CItemCommandState& state)
{
    CElementData* item = GetContextOrCurrentTarget();
    state.enabled = item && item->CanPreviewAttachment() != 0;
    // Checked while the item stands for a file but is no longer of the attachment type, which is
    // when the command turns it back.
    state.checked = item && item->HasSelectorFile() && item->GetTypeCode() != ET_ATTACHMENT;
}

const CMainCommand kAttachmentStorageCommands[] = {
    {kPreviewAttachment, &RunPreview, &UpdatePreview, true},
    {ID_REVEAL_CODES, &RunRevealCodes, &UpdateRevealCodes, true},
    {ID_ATTACHMENTS_TO_DISK, &RunStorage, nullptr},
    {ID_ATTACHMENTS_INTO_FILE, &RunStorage, nullptr},
};

} // namespace

int StoreAttachments(CElementData* item, bool onDisk)
{
    if (!item || item->IsReadOnlyQuick())
        return 0;
    if (CDocData* note = item->AsDocument())
        return StoreNoteAttachments(note, onDisk);
    int failed = 0;
    // Counts add up through the recursion: two notes with 1 and 2 failures give 3 for their topic.
    // A read-only topic gives 0 and its children are not visited.
    if (CCollectionData* topic = item->AsCollection())
        for (int i = 0; i < topic->GetChildCount(kEveryChild); ++i)
            failed += StoreAttachments(topic->GetChild(i, kEveryChild), onDisk);
    return failed;
}

void OnAttachmentStorage(int command)
{
    const bool onDisk = command == ID_ATTACHMENTS_TO_DISK;
    CElementData* target = GetCurrentTarget();
    if (!target)
        return;
    // Tested for both directions and before any attachment is touched; the test also creates the
    // folder when it is missing.
    if (UsableAttachmentFolder(target).empty()) {
        SafeMessageBox("You should set a valid directory to store the attachments.", Msg::Ok);
        return;
    }
    // The selected attachment alone, unless it already is where it is asked to be.
    CDocData* note = target->AsDocument();
    const int selected = note ? SelectedAttachment(note) : 0;
    IDocAttachmentList* list = selected ? note->GetAttachments() : nullptr;
    if (list && list->IsOnDisk(selected) != onDisk) {
        if (!note->IsReadOnlyQuick()) {
            ReportFailures(list->ReleaseDiskCopy(selected) ? 0 : 1);
            note->SetChanged(true, true);
        }
    } else {
        // Also reached when the selected attachment is already kept as asked; the command then
        // covers the whole note.
        ReportFailures(StoreAttachments(target, onDisk));
    }
    ElementsHost().selector.Get().RefreshSelectorLine(target);
    target->RedrawView();
}

void OnRevealCodes()
{
    LogUserAction("Reveal internal formatting codes");
    // Flipped before the walk, so that the views redrawn below see the new value.
    theDocDisplay.showCodes = !theDocDisplay.showCodes;
    CElementData* root = CElementModel::GetRootFile();
    if (CCollectionData* topic = root ? root->AsCollection() : nullptr)
        topic->ForEachChild(1, &RedrawIfShown, nullptr, FEC_RECURSIVE | FEC_COLLAPSED_TOO | FEC_CHILDREN);
}

std::span<const CMainCommand> AttachmentStorageCommands() { return kAttachmentStorageCommands; }
