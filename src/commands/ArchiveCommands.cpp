#include "commands/ArchiveCommands.h"

#include "commands/CommandFrame.h"
#include "datafiles/FileData.h"
#include "foundation/Messages.h"
#include "platform/HostSlot.h"

namespace {

CHostSlot<IArchiveCommandsHost> g_host("archive commands");

void RunArchiveData(int) { OnArchiveData(); }
void RunAutoArchiveOptions(int) { OnAutoArchiveOptions(); }

void UpdateArchiveData(int, CItemCommandState& state) { state.enabled = GetCurrentTarget() != nullptr; }
void UpdateAutoArchiveOptions(int, CItemCommandState& state) { state.enabled = true; }

const CMainCommand kArchiveCommands[] = {
    {ID_ARCHIVE_DATA, &RunArchiveData, &UpdateArchiveData},
    {ID_AUTO_ARCHIVE_OPTIONS, &RunAutoArchiveOptions, &UpdateAutoArchiveOptions},
};

} // namespace

IArchiveCommandsHost& GetArchiveCommandsHost() { return g_host.Get(); }
IArchiveCommandsHost* SetArchiveCommandsHost(IArchiveCommandsHost* host) { return g_host.Install(host); }

void OnArchiveData()
{
    if (CElementData* item = GetCurrentTarget())
        GetArchiveCommandsHost().ShowArchiveData(item);
}

void OnAutoArchiveOptions()
{
    CElementData* current = GetCurrentTarget();
    CFileData* file = current ? current->GetFileData() : nullptr;
    if (!file || !file->IsLoaded()) {
        SafeMessageBox("Please select an open file to edit the auto archiving options.", Msg::IconInformation);
        return;
    }
    GetArchiveCommandsHost().ShowAutoArchiveOptions(file);
}

std::span<const CMainCommand> ArchiveCommands() { return kArchiveCommands; }
