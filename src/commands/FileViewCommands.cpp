#include "commands/FileViewCommands.h"

#include "commands/CommandsHost.h"
#include "datafiles/FileData.h"
#include "datafiles/FileSaving.h"
#include "foundation/AppUtil.h"
#include "views/ItemCommands.h"

namespace {

constexpr int kCurrentGeneration = 9;

bool IsWritable(CElementData* item) { return item && !item->IsReadOnly(false); }

// The flags kept in the parent's record of the item: a change marks the parent modified.
void ToggleRecordFlag(CFileData* file, uint32_t flag)
{
    file->SetFileFlag(flag, !file->HasFileFlag(flag));
    file->GetParentElement()->SetModified(true);
}

void ToggleGeneration(CFileData* file, int generation)
{
    if (file->HasFileFlag(FDF_KEEP_GENERATION) && file->GetFormatGeneration() == generation) {
        file->SetFileFlag(FDF_KEEP_GENERATION, false);
        file->SetFormatGeneration(kCurrentGeneration);
    } else {
        file->SetFormatGeneration(generation);
        file->SetFileFlag(FDF_KEEP_GENERATION, true);
    }
    file->GetParentElement()->SetModified(true);
}

void ReleaseAfter(CFileData* file)
{
    CFileReleaseRequest request;
    const uint8_t mode = file->GetReleaseMode();
    request.release = mode != 0;
    request.minutes = file->GetIdleMinutes();
    request.choice = mode != 0 ? mode - 1 : (file->IsShared() ? 1 : 0);
    if (!CommandsHost().dialogs.Get().AskReleaseSettings(request))
        return;
    if (request.release)
        file->SetReleaseSettings(uint8_t(request.choice == 1 ? 2 : 1), request.minutes);
    else
        file->SetReleaseSettings(0, file->GetIdleMinutes());
    file->SetChanged(true, false);
}

} // namespace

bool IsFileViewCommand(int command)
{
    switch (command) {
    case FileViewCmd::FileBackup:
    case FileViewCmd::CloseOnStartup:
    case FileViewCmd::ReleaseAfter:
    case FileViewCmd::AllowSending:
    case FileViewCmd::KeepGeneration7:
    case FileViewCmd::KeepGeneration8: return true;
    default: return false;
    }
}

void UpdateFileViewCommand(CFileData* file, int command, CItemCommandState& s)
{
    s = CItemCommandState{};
    if (!file)
        return;
    CElementData* parent = file->GetParentElement();
    const bool writable = IsWritable(file);
    switch (command) {
    case FileViewCmd::FileBackup:
        s.enabled = true;
        s.checked = file->HasFileFlag(FDF_CREATE_BAK);
        break;
    case FileViewCmd::CloseOnStartup:
        s.enabled = parent && writable;
        s.checked = parent && file->HasFileFlag(FDF_CLOSE_ON_STARTUP);
        break;
    case FileViewCmd::ReleaseAfter:
        s.enabled = parent && writable;
        s.checked = file->GetReleaseMode() != 0;
        break;
    case FileViewCmd::AllowSending:
        s.enabled = parent && writable && !file->HasFileFlag(FDF_LOCAL_MAIL);
        s.checked = file->HasFileFlag(FDF_ALLOW_SENDING);
        break;
    case FileViewCmd::KeepGeneration7:
    case FileViewCmd::KeepGeneration8: {
        const int generation = command == FileViewCmd::KeepGeneration7 ? 7 : 8;
        s.enabled = writable && !file->IsRoot();
        s.checked = file->HasFileFlag(FDF_KEEP_GENERATION) && file->GetFormatGeneration() == generation;
        break;
    }
    default: break;
    }
}

void RunFileViewCommand(CFileData* file, int command)
{
    if (!file)
        return;
    CElementData* parent = file->GetParentElement();
    switch (command) {
    case FileViewCmd::FileBackup:
        // The safe save keeps a ".bak" when the setting and this flag are both on.
        LogUserAction("Set/unset File backup enabled");
        if (parent && !IsWritable(parent))
            return;
        file->SetFileFlag(FDF_CREATE_BAK, !file->HasFileFlag(FDF_CREATE_BAK));
        (parent ? parent : file)->SetModified(true);
        break;
    case FileViewCmd::CloseOnStartup:
        LogUserAction("Set/unset Close on Start-up");
        if (parent && !parent->IsReadOnly(true))
            ToggleRecordFlag(file, FDF_CLOSE_ON_STARTUP);
        break;
    case FileViewCmd::ReleaseAfter:
        LogUserAction("Set File release after...");
        if (parent && IsWritable(parent))
            ReleaseAfter(file);
        break;
    case FileViewCmd::AllowSending:
        LogUserAction("Set/unset Allow send to file");
        if (parent && IsWritable(parent))
            ToggleRecordFlag(file, FDF_ALLOW_SENDING);
        break;
    case FileViewCmd::KeepGeneration7:
    case FileViewCmd::KeepGeneration8:
        LogUserAction(command == FileViewCmd::KeepGeneration7 ? "Set/unset Save in Korvane 7 format"
                                                               : "Set/unset Save in Korvane 8 format");
        if (parent && IsWritable(parent))
            ToggleGeneration(file, command == FileViewCmd::KeepGeneration7 ? 7 : 8);
        break;
    default: break;
    }
}

