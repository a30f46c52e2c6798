/*
 * Adds new data files, local or on a site, to the insertion topic, and cancels a running remote
 * transfer. Both insert paths need a writable topic first, then a choice in a dialog, then a
 * created file; stopping at one of these steps leaves the topic without a new item. A new data
 * file is held by a smart pointer until it is created, so a failure destroys it. Several command
 * ids share one handler, and the id decides whether the file gets its shared mark.
 */
#include "commands/RemoteFileCommands.h"

#include <memory>

#include "commands/CommandFrame.h"
#include "commands/CommandsHost.h"
#include "commands/FileCommands.h"
#include "commands/InsertCommands.h"
#include "datafiles/FileData.h"
#include "datafiles/FileError.h"
#include "datafiles/RemoteFile.h"
#include "datafiles/RemoteTransfer.h"
#include "elements/ElemTypes.h"
#include "topics/CollData.h"
#include "topics/Undo.h"
#include "views/ItemCreation.h"

namespace {

constexpr int kUndoInsertFile = 65;

// The background transfer of the current data file's remote copy, or none.
CRemoteFileRequest* RunningTransfer()
{
    // Each link may be missing: no current item, not a data file, no remote copy, or a copy
    // without a running transfer. All of these give null, which also disables the cancel command.
    CElementData* target = GetCurrentTarget();
    CFileData* file = target ? target->AsFile() : nullptr;
    CRemoteFile* record = file ? file->GetRemoteFile() : nullptr;
    return record ? record->m_pRequest : nullptr;
}

void RunInsertFileOnWeb(int command) { OnInsertFileOnWeb(command == ID_INSERT_SHARED_FILE_ON_WEB); }
// ID_INSERT_FILE and ID_FILE_NEW_DATA_FILE both arrive as not shared.
void RunInsertNewFile(int command) { OnInsertNewFile(command == ID_INSERT_SHARED_FILE); }
void RunCancelRemoteTransfer(int) { OnCancelRemoteTransfer(); }

const CMainCommand kRemoteFileCommands[] = {
    {ID_INSERT_FILE, &RunInsertNewFile, &OnUpdateInsertFile},
    {ID_FILE_NEW_DATA_FILE, &RunInsertNewFile, &OnUpdateInsertFile},
    {ID_INSERT_SHARED_FILE, &RunInsertNewFile, &OnUpdateInsertFile},
    {ID_INSERT_FILE_ON_WEB, &RunInsertFileOnWeb, &OnUpdateInsert},
    {ID_INSERT_SHARED_FILE_ON_WEB, &RunInsertFileOnWeb, &OnUpdateInsert},
    {ID_CANCEL_REMOTE_TRANSFER, &RunCancelRemoteTransfer, &OnUpdateCancelRemoteTransfer},
};

} // namespace

void OnInsertNewFile(bool shared)
{
    CCollectionData* topic = GetWritableInsertTopic();
    if (!topic)
        return;
    TraceCommand("Add new file inside ", topic);
    std::string path;
    int type = FT_UNKNOWN;
    // A dialog that is confirmed but leaves the type unknown counts as cancelled.
    if (!CommandsHost().files.Get().ChooseNewFile(path, type) || type == FT_UNKNOWN)
        return;
    CElementData* item = nullptr;
    if (type == FT_KVB) {
        std::unique_ptr<CFileData> file(NewFileElement());
        if (!file)
            return;
        // Set before CreateNew, so the file already carries the mark when it is created.
        if (shared)
            file->SetFileFlag(FDF_SHARED, true);
        if (HandleError(file.get(), file->CreateNew(true, path)) < 0)
            return;
        item = file.release();
    } else {
        // The shared mark plays no part for the other kinds.
        item = CommandsHost().files.Get().CreateItemForExternalFile(path, type);
    }
    // An undo record is made only when the insertion answers INSERT_NO_SELECTOR_ROOM or more; with
    // a lower answer or no item there is none.
    if (item && InsertElementHere(item, topic, true) >= INSERT_NO_SELECTOR_ROOM)
        CreateUndoRecord(item, nullptr, -1, kUndoInsertFile, false, nullptr);
}

void OnUpdateInsertFile(int, CItemCommandState& state)
{
    state.enabled = false;
    CCollectionData* topic = GetInsertTopic();
    if (!topic)
        return;
    // These kinds of topic are refused by type code; the condition after the loop refuses by
    // state, such as read-only topics or those with a sync item.
    static const int kRefused[] = {ET_FILE_LINK, ET_DATABASE, ET_REPORT, ET_FORM, ET_RECYCLE_BIN, ET_CALENDAR_TOPIC};
    for (int code : kRefused)
        if (topic->GetTypeCode() == code)
            return;
    state.enabled = !topic->AsCalendar() && !topic->HasState(State::HoldsLockSlot) && !topic->IsReadOnly(false) &&
                    !topic->GetSyncItem();
}

void OnInsertFileOnWeb(bool shared)
{
    CCollectionData* topic = GetWritableInsertTopic();
    if (!topic)
        return;
    TraceCommand("Add new Data File on Web inside ", topic);
    auto record = std::make_unique<CRemoteFile>();
    if (!CommandsHost().files.Get().ChooseRemoteFile("Insert File Data on Web", ".kvb", *record))
        return;
    auto file = std::make_unique<CFileData>();
    if (shared)
        file->SetFileFlag(FDF_SHARED, true);
    // The cache path has to be worked out before the next line, which moves the record into the
    // file and leaves this pointer empty.
    const std::string path = GetRemoteCachePath(record->m_strURL);
    file->SetRemoteFile(std::move(record));
    const int32_t code = file->CreateNew(true, path);
    // On an error the file is destroyed here together with the remote record it took over.
    if (HandleError(file.get(), code) < 0)
        return;
    InsertElementHere(file.release(), topic, true);
}

void OnCancelRemoteTransfer()
{
    if (HasMultiSelection())
        return;
    if (CRemoteFileRequest* request = RunningTransfer())
        request->Cancel();
}

void OnUpdateCancelRemoteTransfer(int, CItemCommandState& state) { state.enabled = RunningTransfer() != nullptr; }

std::span<const CMainCommand> RemoteFileCommands() { return kRemoteFileCommands; }
