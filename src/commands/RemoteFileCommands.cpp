#include "commands/RemoteFileCommands.h"

#include <memory>

#include "commands/CommandFrame.h"
#include "commands/CommandsHost.h"
#include "commands/InsertCommands.h"
#include "datafiles/FileData.h"
#include "datafiles/FileError.h"
#include "datafiles/RemoteFile.h"
#include "datafiles/RemoteTransfer.h"
#include "topics/CollData.h"

namespace {

// The background transfer of the current data file's remote copy, or none.
CRemoteFileRequest* RunningTransfer()
{
    CElementData* target = GetCurrentTarget();
    CFileData* file = target ? target->AsFile() : nullptr;
    CRemoteFile* record = file ? file->GetRemoteFile() : nullptr;
    return record ? record->m_pRequest : nullptr;
}

void RunInsertFileOnWeb(int command) { OnInsertFileOnWeb(command == ID_INSERT_SHARED_FILE_ON_WEB); }
void RunCancelRemoteTransfer(int) { OnCancelRemoteTransfer(); }

const CMainCommand kRemoteFileCommands[] = {
    {ID_INSERT_FILE_ON_WEB, &RunInsertFileOnWeb, &OnUpdateInsert},
    {ID_INSERT_SHARED_FILE_ON_WEB, &RunInsertFileOnWeb, &OnUpdateInsert},
    {ID_CANCEL_REMOTE_TRANSFER, &RunCancelRemoteTransfer, &OnUpdateCancelRemoteTransfer},
};

} // namespace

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
    const std::string path = GetRemoteCachePath(record->m_strURL);
    file->SetRemoteFile(std::move(record));
    const int32_t code = file->CreateNew(true, path);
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
