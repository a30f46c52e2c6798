#include "commands/FileCommands.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <strings.h>
#include <limits>

#include "app/AppSettings.h"
#include "app/ExternalRequests.h"
#include "app/Housekeeping.h"
#include "commands/CommandFrame.h"
#include "commands/CommandsHost.h"
#include "commands/ExternalFileItems.h"
#include "commands/TopicViewCommands.h"
#include "datafiles/FileData.h"
#include "datafiles/FileError.h"
#include "datafiles/FileSaving.h"
#include "datafiles/Salvage.h"
#include "datafiles/SavingThreads.h"
#include "elements/ElementModel.h"
#include "elements/ElementsHost.h"
#include "foundation/AppUtil.h"
#include "foundation/CommandIds.h"
#include "foundation/Messages.h"
#include "foundation/UtilFiles.h"
#include "foundation/UtilNumbers.h"
#include "topics/CollData.h"
#include "topics/ElementFactory.h"

namespace {

bool IsInsertOk(int result) { return result == INSERT_OK || result == INSERT_NO_SELECTOR_ROOM; }

// Inserts an item made here; a refused item is deleted. True when it went in.
bool InsertNewItem(CCollectionData* target, CElementData* item)
{
    if (IsInsertOk(InsertChecked(target, item, true, false, false, true)))
        return true;
    delete item;
    return false;
}

bool IsSeveralSelected() { return ElementsHost().selector.Get().SelectorHasMultiSelection(); }

std::string TypeNameOf(CElementData* item) { return item ? item->GetTypeName() : std::string(); }

void Trace(const std::string& text) { LogUserAction(text.c_str(), true); }

CFileData* RootFile()
{
    CElementData* root = CElementModel::GetRootFile();
    return root ? root->AsFile() : nullptr;
}

// The topic that a salvage made while loading, from its Comment note.
CElementData* SalvageRecoveryTopic()
{
    CElementData* note = GetLastRecoveryNote();
    return note ? note->GetParent() : nullptr;
}

void MakeCurrent(CElementData* item)
{
    if (item)
        item->MakeCurrent(false, false, 0);
}

// The file and all its items count as unchanged.
void ClearModifiedMarks(CFileData* file)
{
    file->ClearModified(true);
    file->SetFileFlag(FDF_CONTENT_CHANGED | FDF_OTHER_CHANGE, false);
}

void MarkLocalMail(CFileData* file) { file->SetFileFlag(FDF_SHARED | FDF_ALLOW_SENDING | FDF_LOCAL_MAIL, true); }

// No one may write the file (what a read-only attribute says elsewhere).
bool HasReadOnlyAttribute(const std::string& path)
{
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && (st.st_mode & 0222) == 0;
}

bool IsAlreadyOpen(int32_t code) { return GetFileErrorCause(code) == GetFileErrorCause(FE_ALREADY_OPEN); }
bool IsCancelled(int32_t code) { return GetFileErrorCause(code) == GetFileErrorCause(FE_CANCELED); }

// Interactive loading: missing files offer recovery, access problems ask before read-only.
constexpr int kInteractiveLoad = OF_RECOVER | OF_ASK | OF_NO_CREATE;

CFileData* NewDataFile(const std::string& path, bool readOnly, int fileType)
{
    auto* file = new CFileData;
    if (fileType == FT_KVB && readOnly)
        file->SetReadOnly(true);
    file->SetPath(path);
    return file;
}

// Why the last item for a file was not made.
std::string g_notShownReason;

CElementData* CreateItemForExternalFile(const std::string& path, int fileType)
{
    return MakeItemForExternalFile(path, fileType, true, &g_notShownReason);
}

// The type by the extension; the older data-file formats count as data files.
int FileTypeOf(const std::string& path)
{
    const std::string extension = GetExtension(path);
    if (strcasecmp(extension.c_str(), "zq") == 0 || strcasecmp(extension.c_str(), "plm") == 0)
        return FT_KVB;
    return GetFileTypeFromExtension(path);
}

void ReportNotShown(const std::string& path)
{
    std::string text = "The file\n" + path + "\ncannot be shown as an item.";
    if (!g_notShownReason.empty())
        text += "\n\n" + g_notShownReason;
    SafeMessageBox(text, Msg::IconInformation);
}

void OpenOneFile(CCollectionData* target, const std::string& path, const COpenChoice& choice, bool localMail)
{
    const int extensionType = FileTypeOf(path);
    if (IsOpenableFileType(extensionType)) {
        CElementData* item = CreateItemForExternalFile(path, choice.fileType);
        if (!item) {
            ReportNotShown(path);
            return;
        }
        if (InsertNewItem(target, item))
            MakeCurrent(item);
        return;
    }
    if (extensionType == FT_UNKNOWN) {
        // A file of a kind no item shows becomes an Attachment item holding it.
        CElementData* item = CreateElementOfType(ET_ATTACHMENT);
        if (!item || !item->AttachFileFromPath(path)) {
            delete item;
            ReportNotShown(path);
            return;
        }
        if (InsertNewItem(target, item)) {
            item->UpdateAttachmentSavingMode();
            MakeCurrent(item);
        }
        return;
    }
    CFileData* file = NewDataFile(path, choice.readOnly, extensionType);
    ClearLastRecoveryNote();
    const int32_t code = file->Load(true);
    if (code < 0 && HandleError(file, code) != 0) {
        delete file;
        if (localMail && IsAlreadyOpen(code))
            SafeMessageBox("The " + path +
                               "\nfile is currently open. To add it as a Local Mail file,\nyou must delete it "
                               "from selector and use Insert | File | Local Mail.",
                           Msg::IconInformation);
        return;
    }
    if (!InsertNewItem(target, file))
        return;
    if (localMail)
        MarkLocalMail(file);
    if (CElementData* recovery = SalvageRecoveryTopic()) {
        MakeCurrent(recovery);
    } else {
        const int last = file->GetLastVisibleChild(2);
        if (last >= 0)
            MakeCurrent(file->GetChild(last, 2));
    }
    ClearModifiedMarks(file);
}

void OpenSeveralFiles(CCollectionData* target, const COpenChoice& choice, bool localMail)
{
    if (!CheckRoomForFiles(target, choice.paths))
        return;
    CElementData* first = nullptr;
    ClearLastRecoveryNote();
    for (const std::string& path : choice.paths) {
        const int extensionType = FileTypeOf(path);
        if (IsOpenableFileType(extensionType)) {
            CElementData* item = CreateItemForExternalFile(path, choice.fileType);
            if (!item)
                ReportNotShown(path);
            else if (InsertNewItem(target, item) && !first)
                first = item;
            continue;
        }
        if (extensionType == FT_UNKNOWN) {
            ReportNotShown(path);
            continue;
        }
        CFileData* file = NewDataFile(path, choice.readOnly, extensionType);
        const int32_t code = file->Load(true);
        if (IsAlreadyOpen(code)) {
            delete file;
            if (localMail)
                SafeMessageBox("The " + path +
                                   "\nfile is currently open. To add it as a Local Mail file,\ndelete it from the "
                                   "Selector and use Insert | File | Local Mail.",
                               Msg::IconInformation);
            continue;
        }
        if (IsCancelled(code)) {
            delete file;
            break;
        }
        if (code < 0 && HandleError(file, code) < 0) {
            delete file;
            continue;
        }
        if (!InsertNewItem(target, file))
            continue;
        if (localMail)
            MarkLocalMail(file);
        ClearModifiedMarks(file);
        if (!first)
            first = file;
    }
    if (CElementData* recovery = SalvageRecoveryTopic())
        MakeCurrent(recovery);
    else
        MakeCurrent(first);
}

} // namespace

bool IsOpenableFileType(int fileType)
{
    switch (fileType) {
    case FT_TEXT: case FT_DBF: case FT_CSV: case FT_RTF: case FT_HTML: case 9: case 10:
    case FT_TAB_DELIMITED: case FT_DELIMITED: case FT_IMAGE:
        return true;
    default:
        return false;
    }
}

// ---- Open ----

CCollectionData* GetOpenTarget()
{
    // Without a current item the files go to the top of the tree.
    if (!CElementData::CurrentElement) {
        CElementData* root = CElementModel::GetRootFile();
        return root ? root->AsCollection() : nullptr;
    }
    return GetInsertionTarget();
}

bool CanOpenFiles()
{
    if (IsSeveralSelected())
        return false;
    CCollectionData* target = GetOpenTarget();
    return target && target->CanDo(Op::OpenFile);
}

bool CheckRoomForFiles(CCollectionData* target, const std::vector<std::string>& paths)
{
    std::uint64_t needed = 0;
    for (const std::string& path : paths)
        needed += GetFileSizeByName(path);
    // The files come into the data file that holds the target.
    CFileData* file = target ? target->GetFileData() : nullptr;
    const std::string where = file ? GetFolderPart(file->GetFullPath()) : GetDataFolder();
    const std::int64_t free = GetFreeDiskSpace(where.empty() ? GetDataFolder() : where, 0);
    if (free < 0 || std::uint64_t(free) >= needed)
        return true;
    const auto asNumber = [](std::uint64_t n) {
        return FormatWithThousands(std::int64_t(std::min<std::uint64_t>(n, std::numeric_limits<std::int64_t>::max())));
    };
    SafeMessageBox("You don't have enough free space on your hard drive\nto import all the files you selected\n\n"
                   "Space needed - \t" + asNumber(needed) + "\nFree space - \t" + asNumber(std::uint64_t(free)) +
                       "\n\nPlease select less files or free space on your hard drive.",
                   Msg::IconInformation);
    return false;
}

void OpenChosenFiles(CCollectionData* target, const COpenChoice& choice, bool localMail)
{
    if (!target || choice.paths.empty())
        return;
    if (localMail) {
        for (const std::string& path : choice.paths)
            if (HasReadOnlyAttribute(path)) {
                SafeMessageBox("The " + path +
                                   "\nfile is read-only. To use it as a Local Mail file,\nuncheck the read-only "
                                   "attribute for this file in Windows Explorer",
                               Msg::IconStop);
                return;
            }
    }
    if (choice.paths.size() == 1)
        OpenOneFile(target, choice.paths.front(), choice, localMail);
    else
        OpenSeveralFiles(target, choice, localMail);
}

void OpenFilesInSelector(bool localMail)
{
    CCollectionData* target = GetOpenTarget();
    if (!target)
        return;
    Trace("Open file inside \"" + TypeNameOf(target));
    if (!target->CanDo(Op::OpenFile))
        return;
    if (RaiseSavingPriority(target)) {
        CommandsHost().window.Get().Beep();
        return;
    }
    COpenChoice choice;
    RaiseHousekeepingPause();
    const bool chosen = CommandsHost().files.Get().ChooseFilesToOpen(choice);
    LowerHousekeepingPause();
    if (chosen)
        OpenChosenFiles(target, choice, localMail);
}

// ---- Save ----

void OnFileSave()
{
    Trace("Save all");
    CFileData* root = RootFile();
    if (!root)
        return;
    ElementsHost().recycleBin.Get().PurgeExpiredRecycleBinItems();
    const bool background = GetSavingOptions().async;
    const bool saved = static_cast<CRootFileData*>(root)->OnFileSave(false);
    // The received-mail backup goes once every file holding received mail is on disk.
    if (!background && saved) {
        UnsavedReceivedCount() = 0;
        const std::string localMail = GetLocalMailFilePath();
        if (!localMail.empty() && FileExists(localMail))
            unlink(localMail.c_str());
    }
}

// ---- Save As ----

CElementData* GetSaveAsTarget() { return CElementData::CurrentElement; }

namespace {

// A data-file item that can be written under a new name: loaded and not the root.
CFileData* SavableDataFile(CElementData* item)
{
    CFileData* file = item ? item->AsFile() : nullptr;
    if (!file || file->IsRoot() || !file->IsLoaded())
        return nullptr;
    return file;
}

} // namespace

bool CanSaveAs()
{
    if (IsSeveralSelected())
        return false;
    CFileData* file = SavableDataFile(GetSaveAsTarget());
    return file && !file->IsBeingSaved() && !(file->GetParent() && file->GetParent()->IsReadOnly(false));
}

void OnFileSaveAs()
{
    CElementData* target = GetSaveAsTarget();
    if (!target)
        return;
    Trace("Save file as... Element name \"" + TypeNameOf(target));
    CFileData* file = SavableDataFile(target);
    if (!file || (file->GetParent() && file->GetParent()->IsReadOnly(true)))
        return;
    if (RaiseSavingPriority(file)) {
        CommandsHost().window.Get().Beep();
        return;
    }
    // The user chooses the new path in the data-file dialog.
    const int32_t code = file->CreateNew(false, std::string());
    if (code < 0 && !IsCancelled(code))
        HandleError(file, code);
}

// ---- Reopen ----

namespace {

bool IsLoadedForWriting(CFileData* file) { return file->IsLoaded() && !file->IsReadOnlyMode(); }

// The data file Reopen works on: the file at or above the current item.
CFileData* ReopenTarget()
{
    CElementData* current = CElementData::CurrentElement;
    return current ? current->GetFileData() : nullptr;
}

bool MayReopen(CFileData* file)
{
    return file && !file->IsBeingSaved() && !file->IsInForeignRecycleBin() && !IsLoadedForWriting(file);
}

} // namespace

int32_t ReopenDataFile(CFileData* file)
{
    if (!MayReopen(file))
        return E_FAIL;
    if (file->GetParent() && file->GetParent()->IsReadOnly(true))
        return E_FAIL;
    if (file->IsLoaded()) {
        // Open read-only: nothing in it can have changed, so it is read again for writing.
        if (!file->Close(false))
            return E_FAIL;
    }
    const bool wasReadOnly = file->HasAttr(Attr::ReadOnly);
    file->SetReadOnly(false);
    const int32_t code = file->LoadWithProgress(kInteractiveLoad);
    if (code < 0) {
        file->SetReadOnly(wasReadOnly);
        if (!IsCancelled(code))
            HandleError(file, code);
        return code;
    }
    ElementsHost().selector.Get().RefreshSelectorLine(file);
    return code;
}

bool CanReopen()
{
    if (IsSeveralSelected())
        return false;
    return MayReopen(ReopenTarget());
}

void OnFileReopen()
{
    CFileData* file = ReopenTarget();
    if (!file)
        return;
    Trace("Reopen... Element name \"" + TypeNameOf(file));
    ElementsHost().selector.Get().LockSelectorRedraw(true);
    ReopenDataFile(file);
    ElementsHost().selector.Get().LockSelectorRedraw(false);
}

// ---- Recovery tool ----

std::string GetProgramFolder()
{
    const std::string program = GetProgramFilePath();
    return program.empty() ? std::string() : GetFolderPart(program);
}

std::vector<std::string> BuildRecoveryToolArguments(const std::string& programFolder, CFileData* file,
                                                    const std::string& seriesBackupPath)
{
    std::string folder = programFolder;
    AddBackslash(folder);
    return {folder + kRecoveryToolName, file ? file->GetFullPath() : std::string(), seriesBackupPath};
}

bool StartDetachedProgram(const std::vector<std::string>& arguments, const std::string& folder)
{
    if (arguments.empty() || access(arguments[0].c_str(), X_OK) != 0) {
        TraceOut("Recovery tool %s: %s\n", arguments.empty() ? "" : arguments[0].c_str(), strerror(errno));
        return false;
    }
    // Everything the child uses is made before the fork.
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    int report[2];
    if (pipe2(report, O_CLOEXEC) != 0)
        return false;
    const pid_t child = fork();
    if (child < 0) {
        close(report[0]);
        close(report[1]);
        return false;
    }
    if (child == 0) {
        // The grandchild runs the tool; the child ends at once, so no zombie is left to us.
        close(report[0]);
        setsid();
        if (fork() == 0) {
            if (!folder.empty() && chdir(folder.c_str()) != 0) {
                const int error = errno;
                (void)!write(report[1], &error, sizeof error);
                _exit(127);
            }
            execv(argv[0], argv.data());
            const int error = errno;
            (void)!write(report[1], &error, sizeof error);
            _exit(127);
        }
        _exit(0);
    }
    close(report[1]);
    int status = 0;
    waitpid(child, &status, 0);
    int error = 0;
    ssize_t got;
    do
        got = read(report[0], &error, sizeof error);
    while (got < 0 && errno == EINTR);
    close(report[0]);
    if (got > 0) {
        TraceOut("Recovery tool %s: %s\n", arguments[0].c_str(), strerror(error));
        return false;
    }
    return true;
}

bool CanRecoverFile()
{
    if (IsSeveralSelected())
        return false;
    CFileData* file = ReopenTarget();
    return file && file->CanDo(Op::RestoreBackup);
}

void OnRecoverFile()
{
    CFileData* file = ReopenTarget();
    if (!file)
        return;
    Trace("Recover file");
    if (!file->CanDo(Op::RestoreBackup))
        return;
    const std::string folder = GetProgramFolder();
    StartDetachedProgram(BuildRecoveryToolArguments(folder, file, theAppSettings.seriesBackupPath), folder);
}

namespace {

void RunOpen(int) { OpenFilesInSelector(false); }
void RunSave(int) { OnFileSave(); }
// A topic's Save As comes before the data file's.
CCollectionData* SaveAsTopic()
{
    CElementData* target = GetContextOrCurrentTarget();
    return target ? target->AsCollection() : nullptr;
}

// An Attachment item's file, when the item's window did not take the command.
CElementData* SaveAsAttachmentItem()
{
    CElementData* target = GetContextOrCurrentTarget();
    return target && target->GetTypeCode() == ET_ATTACHMENT ? target : nullptr;
}

void RunSaveAs(int)
{
    if (CElementData* item = SaveAsAttachmentItem()) {
        LogUserAction("Save File As");
        item->OnSaveFileAs();
    } else if (!RunTopicCommand(SaveAsTopic(), ID_FILE_SAVE_AS)) {
        OnFileSaveAs();
    }
}
void RunReopen(int) { OnFileReopen(); }
void RunRecover(int) { OnRecoverFile(); }
void UpdateOpen(int, CItemCommandState& state) { state.enabled = CanOpenFiles(); }
void UpdateSaveAs(int, CItemCommandState& state)
{
    if (CElementData* item = SaveAsAttachmentItem())
        state.enabled = item->GetSelectorFile() != nullptr;
    else if (!UpdateTopicCommand(SaveAsTopic(), ID_FILE_SAVE_AS, state))
        state.enabled = CanSaveAs();
}
void UpdateReopen(int, CItemCommandState& state) { state.enabled = CanReopen(); }
void UpdateRecover(int, CItemCommandState& state) { state.enabled = CanRecoverFile(); }

const CMainCommand kFileCommands[] = {
    {ID_FILE_OPEN, &RunOpen, &UpdateOpen},
    {ID_FILE_SAVE, &RunSave, nullptr},
    {ID_FILE_SAVE_AS, &RunSaveAs, &UpdateSaveAs},
    {ID_FILE_REOPEN, &RunReopen, &UpdateReopen},
    {ID_RECOVER_FILE, &RunRecover, &UpdateRecover},
};

} // namespace

std::span<const CMainCommand> FileCommands() { return kFileCommands; }
