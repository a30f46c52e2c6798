/*
 * Binds the two archive commands to handlers that find their target and open a dialog through the
 * commands host. Archive Data works on the current item, while the automatic options belong to the
 * item's whole file.
 */
#include "commands/ArchiveCommands.h"

#include "commands/CommandFrame.h"
#include "commands/CommandsHost.h"
#include "datafiles/FileData.h"
#include "foundation/Messages.h"

namespace {

void RunArchiveData(int) { OnArchiveData(); }
void RunAutoArchiveOptions(int) { OnAutoArchiveOptions(); }

void UpdateArchiveData(int, CItemCommandState& state) { state.enabled = GetCurrentTarget() != nullptr; }
// Stays enabled without a file, because the handler then tells the user what to select.
void UpdateAutoArchiveOptions(int, CItemCommandState& state) { state.enabled = true; }

const CMainCommand kArchiveCommands[] = {
    {ID_ARCHIVE_DATA, &RunArchiveData, &UpdateArchiveData},
    {ID_AUTO_ARCHIVE_OPTIONS, &RunAutoArchiveOptions, &UpdateAutoArchiveOptions},
};

} // namespace

void OnArchiveData()
{
    if (CElementData* item = GetCurrentTarget())
        CommandsHost().dialogs.Get().ShowArchiveData(item);
}

void OnAutoArchiveOptions()
{
    CElementData* current = GetCurrentTarget();
    CFileData* file = current ? current->GetFileData() : nullptr;
    // Covers no target, a target without a file and a file that is not loaded.
    if (!file || !file->IsLoaded()) {
        SafeMessageBox("Please select an open file to edit the auto archiving options.", Msg::IconInformation);
        return;
    }
    CommandsHost().dialogs.Get().ShowAutoArchiveOptions(file);
}

std::span<const CMainCommand> ArchiveCommands() { return kArchiveCommands; }
