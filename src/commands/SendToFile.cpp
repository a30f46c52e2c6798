/*
 * Copies the selected items into one or more chosen data files and, for a move, deletes them here
 * afterwards. SendItemsToFiles drives both commands: it gathers the items, lets the dialog choose
 * among the listed recipients and calls SendToPath for the chosen paths in turn. SendToPath works
 * in memory when an item of that path is loaded and on disk otherwise. One CSendRun travels
 * through these calls, so the self-send warning and the deletion come after the last path.
 */
#include "commands/SendToFile.h"

#include "commands/CommandFrame.h"
#include "commands/CommandSupport.h"
#include "commands/CommandsHost.h"
#include "commands/DeleteCommands.h"
#include "datafiles/FileData.h"
#include "datafiles/FileError.h"
#include "datafiles/FileList.h"
#include "elements/ElemData.h"
#include "foundation/AppUtil.h"
#include "foundation/Messages.h"
#include "foundation/Threads.h"
#include "foundation/UsageRecords.h"
#include "foundation/UtilFiles.h"
#include "topics/CollData.h"

namespace {

// Of the two commands only Send to File uses and updates this; a move starts with the box clear
// and leaves the remembered state alone.
bool g_leaveCopy = false;

std::string RecipientName(CFileData* file)
{
    if (!file->GetCaption().empty())
        return file->GetCaption();
    const std::string name = GetFileNamePart(file->GetFullPath());
    // "report.old.dat" gives "report"; without a dot, find answers npos and substr keeps the whole
    // name.
    return name.substr(0, name.find('.'));
}

// The items the command sends: the selected lines, else the command's target item.
std::vector<CElementData*> ItemsToSend()
{
    std::vector<CElementData*> items = GetSelectedItems();
    if (items.empty())
        if (CElementData* target = GetContextOrCurrentTarget())
            items.push_back(target);
    return items;
}

// Every data-file item of this path, loaded or not.
std::vector<CFileData*> FilesWithPath(const std::string& path)
{
    std::vector<CFileData*> files;
    for (CFileData* file : theFileList.Snapshot())
        if (file->GetFullPath() == path)
            files.push_back(file);
    return files;
}

// An item cannot go into a data file that is the item or lies inside it.
bool HoldsTarget(CElementData* item, const std::vector<CFileData*>& targets)
{
    // Tested against every item of the path, not just the loaded one: the same file may be listed
    // at several places, and any of them can lie inside the item.
    for (CFileData* file : targets)
        if (file == item || IsInside(file, item))
            return true;
    return false;
}

CFileData* FindLoadedTarget(const std::vector<CFileData*>& targets)
{
    for (CFileData* file : targets)
        if (file->IsLoaded())
            return file;
    return nullptr;
}

void RefuseTarget(const std::string& path, const std::string& reason)
{
    SafeMessageBox("Korvane can't send the items to\n" + path + "\n" + reason, Msg::IconStop);
}

// Another running copy writes the file: records appended now would be lost at its next save.
bool IsWrittenElsewhere(const std::string& path, std::string& holder) { return FindInUsageFile(path, holder); }

// State of one command, shared by all chosen paths. selfSend stays set once an item has been
// skipped; a negative lastResult is a data-file error and goes with lastPath.
struct CSendRun {
    bool leaveCopy = false;
    bool move = false;
    bool selfSend = false;
    int32_t lastResult = 0;
    std::string lastPath;
};

// Sends the items from the last selected to the first under the archiving flags (copying too when
// a copy stays), skipping those that hold the target; send answers false to stop.
template <class Send>
void SendEach(CSendRun& run, const std::vector<CElementData*>& items, const std::vector<CFileData*>& targets, Send send)
{
    CThreadContextScope archiving(IsArchivingElement, SetArchivingElement, 1);
    // When no copy stays, the flag is given its present value, so a setting made by a caller stays
    // in force.
    CThreadContextScope copying(IsFrameCopying, SetFrameCopying, run.leaveCopy ? 1 : IsFrameCopying());
    // Items A, B, C go out as C, B, A. An item that holds the target is passed over and the rest
    // still go; only a false from send ends the loop early.
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
        if (HoldsTarget(*it, targets))
            run.selfSend = true;
        else if (!send(*it))
            return;
    }
}

void SendIntoOpenFile(CSendRun& run, CFileData* file, const std::vector<CElementData*>& items,
                      const std::vector<CFileData*>& targets)
{
    SendEach(run, items, targets, [file](CElementData* item) {
        // The clone belongs to this code until the file accepts it; an answer below
        // INSERT_NO_SELECTOR_ROOM means it was not taken, so it is deleted here.
        if (CElementData* clone = item->Clone())
            if (file->AppendChildWithClones(clone) < INSERT_NO_SELECTOR_ROOM)
                delete clone;
        return true;
    });
    run.lastResult = 0;
    // The items are deleted here only once the target holds them on disk.
    if (run.move && !run.leaveCopy) {
        const int32_t code = file->Save(true);
        if (code < 0) {
            ShowFileError(file->GetFullPath(), code);
            run.lastResult = code;
        }
    }
}

void SendIntoClosedFile(CSendRun& run, const std::string& path, const std::vector<CElementData*>& items,
                        const std::vector<CFileData*>& targets)
{
    SendEach(run, items, targets, [&run, &path](CElementData* item) {
        run.lastResult = AppendElementToFile(path, item);
        // The mask clears bits 8 to 15 for the message only: 0x80001205 would be shown as
        // 0x80000005. lastResult keeps the full code, and the false answer stops the remaining
        // items for this path.
        if (run.lastResult < 0)
            ShowFileError(path, run.lastResult & ~0xFF00);
        return run.lastResult >= 0;
    });
}

void SendToPath(CSendRun& run, const std::string& path, const std::vector<CElementData*>& items)
{
    run.lastPath = path;
    const std::vector<CFileData*> targets = FilesWithPath(path);
    // A loaded file has to be found first: records appended on disk behind its back would be
    // missing from what it holds in memory.
    if (CFileData* open = FindLoadedTarget(targets)) {
        if (open->IsReadOnlyMode() || open->GetReadOnlySource()) {
            RefuseTarget(path, "The file is open read-only.");
            run.lastResult = FE_ACCESS_DENIED | FE_WRITING;
            return;
        }
        SendIntoOpenFile(run, open, items, targets);
        return;
    }
    std::string holder;
    if (IsWrittenElsewhere(path, holder)) {
        RefuseTarget(path, "The file is in use by " + (holder.empty() ? std::string("another user") : holder) + ".");
        run.lastResult = FE_ACCESS_DENIED | FE_WRITING;
        return;
    }
    SendIntoClosedFile(run, path, items, targets);
}

void TraceSend(const std::vector<CElementData*>& items)
{
    if (items.size() > 1) {
        LogUserAction("Move to file multiple elements");
        return;
    }
    if (CElementData* current = GetCurrentTarget())
        LogUserAction(("Move to file  " + current->GetTypeName()).c_str());
}

bool IsEditingCaption() { return CommandsHost().selector.Get().IsEditingInPlace(); }

void RunSend(int) { OnSendToFile(); }
void RunMove(int) { OnMoveToFile(); }

const CMainCommand kSendToFileCommands[] = {
    {ID_SEND_TO_FILE, &RunSend, &OnUpdateSendToFile, false, true},
    {ID_MOVE_TO_FILE, &RunMove, &OnUpdateMoveToFile, false, true},
};

} // namespace

bool GetSendLeaveCopy() { return g_leaveCopy; }
void SetSendLeaveCopy(bool on) { g_leaveCopy = on; }

// Walks the file items; a file need not be loaded to be listed, since SendToPath handles both
// cases. Where several items share a path, the first one met supplies the name and the image.
std::vector<CSendRecipient> ListSendRecipients()
{
    std::vector<CSendRecipient> lines;
    for (CFileData* file : theFileList.Snapshot()) {
        if (!file->HasFileFlag(FDF_ALLOW_SENDING) || file->GetReadOnlySource())
            continue;
        const std::string path = file->GetFullPath();
        bool listed = false;
        for (const CSendRecipient& line : lines)
            listed = listed || line.path == path;
        if (listed)
            continue;
        lines.push_back({RecipientName(file), path,
                         file->HasFileFlag(FDF_LOCAL_MAIL) ? kRecipientImageLocalMail : kRecipientImageDataFile});
    }
    return lines;
}

bool SendItemsToFiles(bool move)
{
    const std::vector<CElementData*> items = ItemsToSend();
    TraceSend(items);
    if (items.empty())
        return false;
    CSendToFileRequest request;
    request.recipients = ListSendRecipients();
    request.leaveCopy = move ? false : g_leaveCopy;
    // OK with nothing chosen counts as a cancel, and either way the remembered box state stays
    // unchanged.
    if (!CommandsHost().files.Get().ChooseRecipients(request) || request.chosen.empty())
        return false;
    if (!move)
        g_leaveCopy = request.leaveCopy;

    CSendRun run;
    // The dialog's answer counts for a move too: with the box ticked it becomes a copy, and
    // nothing is deleted.
    run.leaveCopy = request.leaveCopy;
    run.move = move;
    for (const std::string& path : request.chosen)
        SendToPath(run, path, items);

    if (run.selfSend)
        ShowPopupWarning("Korvane can't send an item to itself, or it's descendants");
    if (run.leaveCopy)
        if (CElementData* current = GetCurrentTarget())
            current->GetDisplayLabel(true);
    if (run.lastResult < 0) {
        ShowFileError(run.lastPath, run.lastResult & ~0xFF00);
        return false;
    }
    // DeleteSelection is given no list and works on the selection itself, so a single skipped item
    // holds back the whole deletion; otherwise an item that was never copied would be lost.
    if (move && !run.leaveCopy && !run.selfSend)
        DeleteSelection(false);
    return true;
}

void OnSendToFile()
{
    CElementData* current = CElementData::CurrentElement;
    if (!current || !current->CanDo(Op::SendAsLocalMail))
        return;
    SendItemsToFiles(false);
}

void OnMoveToFile() { SendItemsToFiles(true); }

void OnUpdateSendToFile(int, CItemCommandState& state)
{
    if (IsEditingCaption()) {
        state.enabled = false;
        return;
    }
    if (HasMultiSelection()) {
        state.enabled = true;
        return;
    }
    CElementData* current = CElementData::CurrentElement;
    state.enabled = current && current->CanDo(Op::SendAsLocalMail);
}

void OnUpdateMoveToFile(int, CItemCommandState& state)
{
    state.enabled = false;
    if (IsEditingCaption())
        return;
    if (HasMultiSelection()) {
        state.enabled = true;
        return;
    }
    CElementData* current = CElementData::CurrentElement;
    if (!current)
        return;
    CCollectionData* parent = current->GetParent();
    // An item without a parent is allowed outright; any other needs its own consent to the move
    // and its parent's.
    state.enabled = !parent || (current->CanDo(Op::MoveToFile) && parent->CanDo(Op::MoveCheck, parent));
}

std::span<const CMainCommand> SendToFileCommands() { return kSendToFileCommands; }
